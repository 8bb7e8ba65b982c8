// libFuzzer target: the lines the run-time debugging routines and gdb write
// in answer to the calls that print and assign arrays (outside input: the
// routines print the program's data).  A small procedure with arrays of
// each group is built afresh; the input is cut at each byte 0x01 into the
// replies of the commands in order (the last reply is used again for later
// commands), and print, display-style and assign requests on the arrays
// read them, as the command loop would.  A crash, a hang or a sanitizer
// report is a finding.
//
// Build and run (a build of its own, with clang):
//   cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++
//         -DCMAKE_C_COMPILER=clang -DKELVO_FUZZ=ON -DKELVO_BENCH=OFF
//   cmake --build build-fuzz --target array_reply_fuzz
//   build-fuzz/tests/array_reply_fuzz -max_total_time=60 tests/fuzz/array_reply_corpus
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "commands/command_table.h"
#include "core/arrayinfo.h"
#include "core/string_table.h"
#include "core/type_codes.h"
#include "diagnostics/diagnostics.h"
#include "fortran/expr_parser.h"
#include "fortran/names.h"
#include "symbols/front_end_reset.h"
#include "symbols/scopes.h"
#include "symbols/symbols.h"
#include "../support/recording_gdb.h"

void print_var(char *line, char **, int *);
void set_variable(char *line, char **, int *);

namespace {

std::vector<std::string> replies;
size_t next_reply;

int answer_from_input(int, const char *, Reply_lines *lines)
{
    if (lines == nullptr) return 0;
    std::string reply;
    if (!replies.empty()) reply = replies[std::min(next_reply++, replies.size() - 1)];
    std::vector<std::string> read = recording_gdb::lines_of(reply);
    for (std::string &line : read) line = recording_gdb::as_read(line);
    return recording_gdb::hand_on(read, lines, 64);
}

Symbol *array(Scope *scope, const char *name, uint32_t type, uint32_t cdtype, uint8_t shape,
              std::initializer_list<Dimension_entry> dims, uint32_t flags = 0)
{
    Symbol *s;
    create_new_symbol(nullptr, &s, addchs_(name, int32_t(std::strlen(name))), S_VARIABLE, scope);
    s->type = type;
    s->cdtype = cdtype;
    s->kind = 4;
    s->flags |= flags;
    s->storage_class = (flags & ATTR_DUMMY) ? 3 : 2;
    s->ai = mk_ai(1);
    s->ai->rank = uint8_t(dims.size());
    s->ai->shape_kind = shape;
    int d = 0;
    for (const Dimension_entry &e : dims) s->ai->dims[d++] = e;
    return s;
}

void build_procedure()
{
    reset_front_end();
    inistr_();
    inisym_();
    Scope *sub = create_new_scope(global_scope, SCOPE_PROGRAM_UNIT, nullptr);
    Symbol *own;
    create_new_symbol(nullptr, &own, addchs_("SUB", 3), S_PROCEDURE, global_scope);
    own->pkind = PK_EXTERNAL;
    own->type = DT_SUBROUTINE;
    own->proc.own_scope_id = sub->id;
    sub->own_symbol = own;
    const Dimension_entry one_to_ten{1, 10, 1, 1, {0, 0, 0}};
    const Dimension_entry deferred{1, 0, 5, 3, {0, 0, 0}};
    array(sub, "A", DT_REAL, CD_REAL4, 1, {one_to_ten});
    array(sub, "M", DT_INTEGER, CD_INTEGER4, 1, {one_to_ten, one_to_ten});
    array(sub, "V", DT_INTEGER, CD_INTEGER4, 2, {{1, 0, 1, 2, {0, 0, 0}}}, ATTR_DUMMY);
    array(sub, "B", DT_REAL, CD_REAL8, 3, {{1, 1, 1, 4, {0, 0, 0}}}, ATTR_DUMMY);
    array(sub, "P", DT_LOGICAL, CD_LOGICAL4, 8, {deferred}, ATTR_POINTER);
    array(sub, "Z", DT_COMPLEX, CD_COMPLEX8, 5, {deferred}, ATTR_DUMMY);
    Symbol *c = array(sub, "C", DT_CHARACTER, CD_CHARACTER, 8, {deferred}, ATTR_ALLOCATABLE);
    c->len = -2;
    current_scope = sub;
}

} // namespace

int array_reply_fuzz_one(const uint8_t *data, size_t size)
{
    static FILE *sink = std::fopen("/dev/null", "w");
    FILE *saved_screen = screen;
    FILE *saved_messages = message_stream;
    Frame_exchange saved_evaluate = evaluate_exchange;
    Frame_exchange saved_frame = frame_exchange;
    screen = sink;
    message_stream = sink;
    evaluate_exchange = answer_from_input;
    frame_exchange = answer_from_input;
    build_procedure();
    replies.clear();
    std::string text(reinterpret_cast<const char *>(data), size);
    for (size_t at = 0; at <= text.size();) {
        size_t end = text.find('\1', at);
        if (end == std::string::npos) end = text.size();
        replies.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    static const char *const requests[] = {
        "print a, a(2:5), m(1,:), m(2,3)\n",
        "print v, v(3), b(7), b(2:4)\n",
        "print p, p(1), z(1:2), c, c(2)\n",
        "print a(2)+1, p(1) .and. .true.\n",
        "assign a(2:3) = 1\n",
        "assign z(1) = (1.5,2)\n",
        "assign c = 'it''s'\n",
        "assign p = .true.\n",
    };
    for (const char *r : requests) {
        next_reply = 0;
        std::string line = r;
        if (line.compare(0, 6, "assign") == 0) set_variable(line.data(), nullptr, nullptr);
        else print_var(line.data(), nullptr, nullptr);
    }
    screen = saved_screen;
    message_stream = saved_messages;
    evaluate_exchange = saved_evaluate;
    frame_exchange = saved_frame;
    return 0;
}

#ifdef KELVO_FUZZ_TARGET
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return array_reply_fuzz_one(data, size);
}
#endif
