// libFuzzer target: lines of print, assign and stop conditions through the
// expression lexer and parser, against a stand-in for gdb that answers
// every command with one value line, so that every action runs.  Each line
// of the input is one request, cut to what the command loop hands on.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "commands/command_table.h"
#include "fortran/expr_parser.h"

namespace {

int answer_one_value(int, const char *command, Reply_lines *replies)
{
    if (replies == nullptr) return 0;
    if (replies->empty() || replies->back() != nullptr) replies->push_back(nullptr);
    // A value for folds, nothing for the assignment's "set" commands.
    if (std::strncmp(command, "print ", 6) != 0) return 0;
    replies->back() = strdup("$1 = 1\n");
    replies->push_back(nullptr);
    return 1;
}

} // namespace

int expression_fuzz_one(const uint8_t *data, size_t size)
{
    static FILE *sink = std::fopen("/dev/null", "w");
    screen = sink;
    Frame_exchange saved = evaluate_exchange;
    evaluate_exchange = answer_one_value;
    std::string input(reinterpret_cast<const char *>(data), size);
    size_t at = 0;
    while (at < input.size()) {
        size_t nl = input.find('\n', at);
        size_t end = nl == std::string::npos ? input.size() : nl + 1;
        if (end - at > 1022) end = at + 1022;
        std::string line = input.substr(at, end - at);
        at = end;
        line.resize(std::strlen(line.c_str()));
        if (line.empty() || line.back() != '\n') line += '\n';
        parse_result *r = nullptr;
        parseexpr(line.c_str(), &r);
    }
    evaluate_exchange = saved;
    return 0;
}

#ifdef KELVO_FUZZ_TARGET
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return expression_fuzz_one(data, size);
}
#endif
