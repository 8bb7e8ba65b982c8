// libFuzzer target: gdb's replies to the derived-type printer.  The input
// is a list of replies separated by lines "%%"; each command the printer
// sends takes the next reply (from the start again when they run out).  A
// fixed set of print, assign and condition requests on the structures of a
// small program (its debug information loaded once) is run against them,
// so that every reply decoder meets arbitrary text: pointer states, bounds
// of descriptors, values, run-time routine lines.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "commands/command_table.h"
#include "core/string_table.h"
#include "fortran/expr_parser.h"
#include "fortran/names.h"
#include "reader/info_reader.h"
#include "symbols/scopes.h"
#include "symbols/symbols.h"
#include "../support/recording_gdb.h"

// The program's debug information (the derived fixture's types).
extern const char *const derived_fuzz_program_info;

const char *const derived_fuzz_program_info = R"(VN 0 0 4 0 0 0
PROC DERIVED 0 1 0 0 0 8 0 0 -4 0 0 0 0 0 0 0
TYPE T 0 0 0 12
  I  0 0 0 0 0 0 0 0  1 4 3 0 0 0 0 0 0 0 0 0
  R  4 0 0 0 0 0 0 0  2 4 4 0 0 0 0 0 0 0 0 0
  L  8 0 0 0 0 0 0 0  4 4 7 0 0 0 0 0 0 0 0 0
ENDTYPE
TYPE H 0 0 0 240
  A  0 0 0 0 0 0 0 0  2 4 4 0 0 1 0 0 0 (1 1 10 1 1 1 10),0 0 0
  B  40 0 0 0 0 0 0 0  1 4 3 0 0 1 0 0 0 (2 1 6 1 1 1 2 1 1 1 3),0 0 0
  P  64 0 0 0 0 0 0 0  2 4 4 0 0 1 0 20 0 (2 8 -1 5 3 1 0 5 3 1 0),0 0 0
  Q  104 0 0 0 0 0 0 0  2 4 4 0 0 1 0 400 0 (1 8 -1 5 3 1 0),0 0 0
  S  144 0 0 0 0 0 0 0  3 1 a 5 0 0 0 0 0 0 0 0
  Z  152 0 0 0 0 0 0 0  5 4 8 0 0 0 0 0 0 0 0 0
  IP  160 0 0 0 0 0 0 0  1 4 3 0 0 0 0 20 0 0 0 0
  PT  168 0 0 0 0 0 0 0  7 T 0 0 0 0 0 20 0 0 0 0
  TP  176 0 0 0 0 0 0 0  7 T 0 0 0 1 0 20 0 (1 8 -1 5 3 1 0),0 0 0
ENDTYPE
TYPE E 0 64 0 16
(T)
  K  12 0 0 0 0 0 0 0  1 4 3 0 0 0 0 0 0 0 0 0
ENDTYPE
VAR H1 2   7 H 0 0 0 0 0 0 0 0 0
VAR E1 2   7 E 0 0 0 0 0 0 0 0 0
VAR ARR 2   7 T 0 0 1 0 0 0 (1 1 3 1 1 1 3),0 0 0
ENDPROC
END
)";

namespace {

std::vector<std::string> fuzz_replies;
size_t next_reply;

int answer_from_input(int, const char *, Reply_lines *replies)
{
    if (replies == nullptr) return 0;
    if (fuzz_replies.empty()) return recording_gdb::hand_on(std::string(), replies);
    return recording_gdb::hand_on(fuzz_replies[next_reply++ % fuzz_replies.size()], replies, 8);
}

const char *const requests[] = {
    "print h1\n",
    "print h1%p\n",
    "print h1%p(1:2,2)\n",
    "print h1%q(1), h1%a(2)\n",
    "print h1%b(:,2)\n",
    "print h1%tp\n",
    "print h1%tp(2)%r\n",
    "print h1%pt%i, h1%ip, h1%s, h1%z\n",
    "print arr(1:3:2), e1\n",
    "assign h1%p(1,1) = 2\n",
    "assign h1%a(h1%b(1,1)) = h1%z\n",
    "assign h1%ip = h1%pt%i\n",
    "assign h1%z = h1%z\n",
    "if h1%q(0) .gt. 1 .and. h1%ip .eq. 2\n",
};

} // namespace

// Loads the program's debug information into the current directory's
// files and makes its scope current; 1 when loaded.
int derived_fuzz_load()
{
    return recording_gdb::load_program_info("derived", derived_fuzz_program_info, "DERIVED");
}

// Runs the requests against the replies of one input; the program's
// information must be loaded and its scope current.
int derived_reply_fuzz_one(const uint8_t *data, size_t size)
{
    static FILE *sink = std::fopen("/dev/null", "w");
    screen = sink;
    std::string input(reinterpret_cast<const char *>(data), size);
    fuzz_replies.clear();
    next_reply = 0;
    size_t at = 0;
    while (at <= input.size()) {
        size_t mark = input.find("%%\n", at);
        std::string reply = input.substr(at, mark == std::string::npos ? std::string::npos : mark - at);
        reply.resize(std::strlen(reply.c_str()));
        fuzz_replies.push_back(reply);
        if (mark == std::string::npos) break;
        at = mark + 3;
    }
    Frame_exchange saved = evaluate_exchange;
    evaluate_exchange = answer_from_input;
    Scope *scope = current_scope;
    for (const char *request : requests) {
        parse_result *r = nullptr;
        parseexpr(request, &r);
        current_scope = scope;
    }
    evaluate_exchange = saved;
    return 0;
}

#ifdef KELVO_FUZZ_TARGET
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int loaded = 0;
    if (!loaded) {
        inistr_();
        inisym_();
        char templ[] = "/tmp/kelvo_derived_fuzz_XXXXXX";
        if (mkdtemp(templ) == nullptr || chdir(templ) != 0 || !derived_fuzz_load()) std::abort();
        loaded = 1;
    }
    return derived_reply_fuzz_one(data, size);
}
#endif
