// A recording stand-in for gdb as the expression parser and the printers
// talk to it, and the pieces its users share: a reply text handed on as the
// reply reader hands gdb's lines (one heap copy a line, newline kept, the
// list ended by a null pointer), every command recorded, replies canned by
// command or by the start of the command, a reply of the test's own making
// for the other commands; and a fixture program's debug information read
// as kelvo reads it.  Free of GoogleTest, so that the fuzz targets use it
// as the tests do.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "fortran/expr_parser.h"
#include "fortran/names.h"
#include "reader/info_reader.h"
#include "symbols/scopes.h"
#include "symbols/symbols.h"

namespace recording_gdb {

// The lines of a text, each with its newline (the last may have none).
inline std::vector<std::string> lines_of(const std::string &text)
{
    std::vector<std::string> lines;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        end = end == std::string::npos ? text.size() : end + 1;
        lines.push_back(text.substr(at, end - at));
        at = end;
    }
    return lines;
}

// A line as the reply reader hands it on: without NUL bytes, ending in a
// newline.
inline std::string as_read(std::string line)
{
    line.erase(std::remove(line.begin(), line.end(), '\0'), line.end());
    if (line.empty() || line.back() != '\n') line += '\n';
    return line;
}

// Hands lines to an exchange's caller as gdb's reply: heap copies of the
// first `most` of them appended to the caller's list, which stays
// null-terminated; their number.  Nothing is handed where the caller gives
// no list.
inline int hand_on(const std::vector<std::string> &lines, Reply_lines *replies, size_t most = SIZE_MAX)
{
    if (replies == nullptr) return 0;
    if (!replies->empty() && replies->back() == nullptr) replies->pop_back();
    int n = 0;
    for (size_t k = 0; k < lines.size() && k < most; ++k, ++n) replies->push_back(strdup(lines[k].c_str()));
    replies->push_back(nullptr);
    return n;
}

inline int hand_on(const std::string &reply, Reply_lines *replies, size_t most = SIZE_MAX)
{
    return hand_on(lines_of(reply), replies, most);
}

// Canned replies, command (or the start of one) and reply, in the order
// given; a reply given again for the same command replaces the earlier.
struct Canned : std::vector<std::pair<std::string, std::string>> {
    using vector::vector;
    std::string &operator[](const std::string &command)
    {
        for (auto &p : *this)
            if (p.first == command) return p.second;
        emplace_back(command, std::string());
        return back().second;
    }
};

// What the stand-in was sent and has to answer.
struct Recorder {
    std::vector<std::string> sent;  // every command, newline included
    Canned canned;
    int counter = 0;  // for the "$n" of replies a test makes up
};

inline Recorder &recorder()
{
    static Recorder r;
    return r;
}

// How a canned reply's command is matched: the whole command, or its
// start.  The last canned reply that matches is the answer.
enum class Match { whole, start };

// The answer to a command without a canned reply ("" for none).
using Made_up = std::string (*)(const std::string &command, Recorder &r);

struct Answers {
    Match match = Match::whole;
    Made_up otherwise = nullptr;
};

inline Answers &answers()
{
    static Answers a;
    return a;
}

inline int recording_exchange(int, const char *command, Reply_lines *replies)
{
    Recorder &r = recorder();
    const std::string c = command != nullptr ? command : "";
    r.sent.push_back(c);
    const Answers &how = answers();
    const std::string *canned = nullptr;
    for (const auto &p : r.canned)
        if (how.match == Match::whole ? p.first == c : c.compare(0, p.first.size(), p.first) == 0) canned = &p.second;
    if (canned != nullptr) return hand_on(*canned, replies);
    return hand_on(how.otherwise != nullptr ? how.otherwise(c, r) : std::string(), replies);
}

// Puts the stand-in in gdb's place for the expression parser and the
// printers, nothing recorded or canned yet; the exchange it replaced.
inline Frame_exchange record_evaluations(Match match = Match::whole, Made_up otherwise = nullptr)
{
    recorder() = Recorder{};
    answers() = Answers{match, otherwise};
    Frame_exchange saved = evaluate_exchange;
    evaluate_exchange = recording_exchange;
    return saved;
}

// The commands sent, joined.
inline std::string sent_text()
{
    std::string s;
    for (const std::string &c : recorder().sent) s += c;
    return s;
}

// The result lines of one parse of a request, joined; "" when it failed.
inline std::string parse_lines(const char *line)
{
    parse_result *r = nullptr;
    int n = parseexpr(line, &r);
    std::string s;
    for (int k = 0; k < n; ++k) s += r->lines[size_t(k)];
    return s;
}

// Writes a program's debug information and a source for it into the
// current directory (<stem>.g90, <stem>.f90), reads them as kelvo reads
// them, and makes the scope of the program (named in upper case) current;
// 1 when loaded.
inline int load_program_info(const std::string &stem, const char *info, const char *program)
{
    std::ofstream(stem + ".g90") << info;
    std::ofstream(stem + ".f90") << "program " << stem << "\nend\n";
    if (read_stab((stem + ".f90").c_str(), 0) != 1) return 0;
    w_option = 0;
    std::string name = program;
    Symbol *p = identify_func(name.data());
    if (p == nullptr) return 0;
    current_scope = scope_named_by(p);
    return current_scope != nullptr;
}

} // namespace recording_gdb
