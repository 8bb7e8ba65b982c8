// The notation of the golden tables of procedure references: fields split
// at a separator and trimmed, type codes as the tables write them.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "../interface_fixture.h"

namespace golden_text {

inline std::string trim(const std::string &s)
{
    size_t b = s.find_first_not_of(' '), e = s.find_last_not_of(' ');
    return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

// The non-empty trimmed parts of s between separators.
inline std::vector<std::string> split(const std::string &s, char separator)
{
    std::vector<std::string> parts;
    std::stringstream in(s);
    for (std::string part; std::getline(in, part, separator);)
        if (!trim(part).empty()) parts.push_back(trim(part));
    return parts;
}

struct Type_code {
    const char *code;
    uint32_t type, cdtype;
    int32_t kind;
};

// The intrinsic type codes of the tables (ch: CHARACTER of default kind).
inline const Type_code *type_code(const std::string &code)
{
    static const Type_code codes[] = {
        {"i4", DT_INTEGER, CD_INTEGER4, 0}, {"i8", DT_INTEGER, CD_INTEGER8, 8}, {"r4", DT_REAL, CD_REAL4, 0},
        {"r8", DT_REAL, CD_REAL8, 8},       {"c4", DT_COMPLEX, CD_COMPLEX4, 0}, {"c8", DT_COMPLEX, CD_COMPLEX8, 8},
        {"l4", DT_LOGICAL, CD_LOGICAL4, 0}, {"ch", DT_CHARACTER, CD_CHARACTER, 0},
    };
    for (const Type_code &t : codes)
        if (code == t.code) return &t;
    ADD_FAILURE() << "type code " << code;
    return &codes[0];
}

// A dummy NAME:TYPE[:RANK][?] ("?" OPTIONAL); "*" an alternate return.
inline interface_fixture::Dummy dummy(const std::string &text)
{
    if (text == "*") return interface_fixture::label();
    bool is_optional = text.back() == '?';
    std::vector<std::string> f = split(is_optional ? text.substr(0, text.size() - 1) : text, ':');
    const Type_code *t = type_code(f.at(1));
    interface_fixture::Dummy d{f[0], t->type, t->cdtype, f.size() > 2 ? std::stoi(f[2]) : 0};
    d.kind = t->kind;
    d.intent = 1;
    return is_optional ? interface_fixture::optional(d) : d;
}

// An actual [KEYWORD=]TYPE[:RANK].
inline interface_fixture::Actual actual(const std::string &text)
{
    std::string kw, rest = text;
    if (size_t eq = text.find('='); eq != std::string::npos) {
        kw = text.substr(0, eq);
        rest = text.substr(eq + 1);
    }
    std::vector<std::string> f = split(rest, ':');
    const Type_code *t = type_code(f.at(0));
    interface_fixture::Actual a{t->type, t->cdtype, f.size() > 1 ? std::stoi(f[1]) : 0};
    a.kind = uint32_t(t->kind);
    a.keyword = kw;
    return a;
}

} // namespace golden_text
