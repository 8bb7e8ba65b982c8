// assign: the target designator's commands.  A scalar is set by "set var"
// commands on its C access expression (a COMPLEX one part by part, a
// CHARACTER one character by character, a REAL(16) one double by double);
// a whole array, a section or an element takes its value through the
// debuggee's scratch variable of the target's cdtype and the assigning
// routine of the array's group.  The commands are the request's result
// lines, which set_variable sends in order, stopping at the first reply.
//
// Nothing is stored unless all of it can be: before the first command is
// built, every part of the value (both parts of a COMPLEX one) is known as
// a number and checked against the target's kind, so that a value the
// target cannot hold is refused rather than wrapped, rounded to infinity
// or stored in part.  A literal, or a value gdb has computed, is read from
// its text; a C expression (a component reference, which an assignment
// keeps as C) is read from gdb first.  The commands themselves keep the
// value's own text, so that nothing is lost by reading it back.
#include "fortran/expr_parser_internal.h"

#include <cctype>
#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>

#include "backend/conversation.h"
#include "core/type_codes.h"
#include "diagnostics/diagnostics.h"
#include "fortran/expr_lexer.h"
#include "printers/runtime_calls.h"
#include "symbols/symbols.h"

namespace expr_parse {

// The value of a character literal as the program is to hold it: a
// backslash takes the character after it.
std::string literal_value(const std::string &text)
{
    std::string v;
    for (size_t k = 0; k < text.size(); ++k) {
        if (text[k] == '\\' && k + 1 < text.size()) ++k;
        v += text[k];
    }
    return v;
}

// The length of a CHARACTER target; a run-time length (assumed or
// deferred) is the program's own, asked of gdb: the reply must be the one
// line of a non-negative number.
bool character_length(Symbol *s, int32_t &len)
{
    len = s->len;
    if (len >= 0) return true;
    std::vector<std::string> replies;
    dbx_evaluate("print " + produce_char_length(s) + "\n", replies);
    size_t eq = replies.size() == 1 ? replies[0].find("= ") : std::string::npos;
    char *end = nullptr;
    errno = 0;
    long long got = eq == std::string::npos ? -1 : std::strtoll(replies[0].c_str() + eq + 2, &end, 10);
    if (got < 0 || got > INT32_MAX || errno != 0 || end == replies[0].c_str() + eq + 2 ||
        (*end != '\n' && *end != 0))
        return fail("E: Problem working out length of assumed-size character string");
    len = int32_t(got);
    return true;
}

std::string trimmed(const std::string &t)
{
    size_t a = t.find_first_not_of(' ');
    if (a == std::string::npos) return std::string();
    return t.substr(a, t.find_last_not_of(' ') - a + 1);
}

// The ")" that closes the "(" at `open`, and the first "," at the depth
// just inside it (npos when there is none).
size_t closing_paren(const std::string &t, size_t open, size_t &comma)
{
    comma = std::string::npos;
    int depth = 0;
    for (size_t k = open; k < t.size(); ++k) {
        if (t[k] == '(') ++depth;
        else if (t[k] == ')' && --depth == 0) return k;
        else if (t[k] == ',' && depth == 1 && comma == std::string::npos) comma = k;
    }
    return std::string::npos;
}

// The two parts of a COMPLEX value text: "(re,im)" as the constructor
// writes it, "{re = X, im = Y}" as gdb prints a complex variable, or a C
// lvalue of the complex structure (a component reference, which an
// assignment keeps as C), whose parts are its members.
bool complex_value_parts(const std::string &text, std::string &re, std::string &im)
{
    std::string v = trimmed(text);
    if (!v.empty() && v[0] == '{') {
        size_t r = v.find("re");
        size_t eq = r == std::string::npos ? r : v.find('=', r);
        size_t comma = eq == std::string::npos ? eq : v.find(',', eq);
        if (comma == std::string::npos) return fail("E: Cannot find real part of complex");
        size_t i = v.find("im", comma);
        size_t eq2 = i == std::string::npos ? i : v.find('=', i);
        size_t close = eq2 == std::string::npos ? eq2 : v.find('}', eq2);
        if (close == std::string::npos) return fail("E: Cannot find imaginary part of complex");
        re = trimmed(v.substr(eq + 1, comma - eq - 1));
        im = trimmed(v.substr(eq2 + 1, close - eq2 - 1));
        return true;
    }
    size_t comma = std::string::npos;
    if (!v.empty() && v[0] == '(' && closing_paren(v, 0, comma) == v.size() - 1 && comma != std::string::npos) {
        re = trimmed(v.substr(1, comma - 1));
        im = trimmed(v.substr(comma + 1, v.size() - comma - 2));
        return true;
    }
    if (v.empty()) return fail("E: Cannot find real part of complex");
    std::string lvalue = v[0] == '*' ? "(" + v + ")" : v;
    re = lvalue + ".re";
    im = lvalue + ".im";
    return true;
}

// A value text that is a number as it stands: a literal, or a value gdb
// has written (its inf and nan included); false for a C expression.
bool number_text(const std::string &text, long double &v)
{
    std::string t = trimmed(text);
    if (t.empty()) return false;
    char *end = nullptr;
    errno = 0;
    v = std::strtold(t.c_str(), &end);
    return end != t.c_str() && *end == 0;
}

// The number a part of the value stands for: its text, or gdb's value of
// the C expression it is (read as a 64-bit integer or a double, which hold
// every value of the program's INTEGER and REAL kinds exactly).  gdb's
// memory error is its answer here (a component reached through a null
// pointer), and is kept.
bool part_number(const std::string &text, bool integer, long double &v)
{
    if (number_text(text, v)) return true;
    std::vector<std::string> replies;
    int kept = keep_memory_errors;
    keep_memory_errors = 1;
    dbx_evaluate(std::string("print ") + (integer ? "(long long)(" : "(double)(") + text + ")\n", replies);
    keep_memory_errors = kept;
    std::string line = replies.size() == 1 ? without_newline(replies[0]) : std::string();
    size_t eq = line.find('=');
    if (eq != std::string::npos && number_text(line.substr(eq + 1), v)) return true;
    if (replies.empty()) return fail_c("E: No value for $C", text);
    return fail_c("E: $C", without_newline(replies[0]));
}

// What a target of each numeric cdtype holds: an INTEGER kind's range
// (exact in a long double), or a REAL kind's precision (of each part of a
// COMPLEX one).
enum Kind_class { KIND_INTEGER, KIND_SINGLE, KIND_DOUBLE };

struct Kind_limits {
    uint32_t cdtype;
    const char *name;
    Kind_class kind_class;
    long double lowest, highest;
};

const Kind_limits kind_limits[] = {
    {CD_INTEGER1, "INTEGER(1)", KIND_INTEGER, -128.0L, 127.0L},
    {CD_INTEGER2, "INTEGER(2)", KIND_INTEGER, -32768.0L, 32767.0L},
    {CD_INTEGER4, "INTEGER(4)", KIND_INTEGER, -2147483648.0L, 2147483647.0L},
    {CD_INTEGER8, "INTEGER(8)", KIND_INTEGER, -0x1p63L, 0x1p63L - 1.0L},
    {CD_REAL4, "REAL(4)", KIND_SINGLE, 0, 0},
    {CD_REAL8, "REAL(8)", KIND_DOUBLE, 0, 0},
    {CD_COMPLEX4, "COMPLEX(4)", KIND_SINGLE, 0, 0},
    {CD_COMPLEX8, "COMPLEX(8)", KIND_DOUBLE, 0, 0},
};

// Whether one part's number fits the target: an INTEGER target takes it
// truncated toward zero, as Fortran converts; a REAL part must be finite
// and must not round to infinity in the target's precision (a value too
// small for it becomes zero or a subnormal, as the program's own
// conversion would make it, and is taken).
bool part_fits(const Kind_limits &k, long double v)
{
    if (k.kind_class == KIND_INTEGER) {
        long double t = std::trunc(v);
        if (!std::isfinite(v) || t < k.lowest || t > k.highest) return fail_c("E: Value out of range for $C", k.name);
        return true;
    }
    if (!std::isfinite(v)) return fail("E: Cannot assign a value that is not finite");
    bool overflows = k.kind_class == KIND_SINGLE ? std::isinf(static_cast<float>(v)) : std::isinf(static_cast<double>(v));
    if (overflows) return fail_c("E: Value out of range for $C", k.name);
    return true;
}

// A REAL literal (a part of a complex constructor of literals) whose
// digits are a finite number that its own kind cannot hold: gdb gives it
// as an infinity, and it is refused as out of range rather than as a value
// that is not finite.
bool literal_overflowed(const Operand &value, int part)
{
    if (exact_sign(value) == 0 || value.exact_dd || value.exact_literal[part].empty()) return false;
    long double typed = 0;
    return number_text(value.exact_literal[part], typed) && std::isfinite(typed);
}

// Every part of the value that the target will hold, checked against the
// target's kind before anything is sent: the real part alone for an
// INTEGER or REAL target, both parts for a COMPLEX one.
bool value_fits(uint32_t target_type, uint32_t target_cdtype, const Operand &value)
{
    const Kind_limits *k = nullptr;
    for (const Kind_limits &l : kind_limits)
        if (l.cdtype == target_cdtype) k = &l;
    if (k == nullptr || !is_numeric(value.type)) return true;
    // Every value of the program's INTEGER kinds is within the range of
    // its REAL kinds.
    if (value.type == DT_INTEGER && k->kind_class != KIND_INTEGER) return true;
    // The value text itself, not its C operand form: a REAL value is the
    // number gdb wrote (the operand form casts it to its C type).
    std::string parts[2] = {value.named_constant && value.type == DT_LOGICAL ? c_operand(value) : value.text,
                            std::string()};
    int n = 1;
    if (value.type == DT_COMPLEX) {
        std::string whole = parts[0];
        if (!complex_value_parts(whole, parts[0], parts[1])) return false;
        n = target_type == DT_COMPLEX ? 2 : 1;
    }
    for (int p = 0; p < n; ++p) {
        long double v = 0;
        if (!part_number(parts[p], value.type == DT_INTEGER, v)) return false;
        if (!std::isfinite(v) && k->kind_class != KIND_INTEGER && literal_overflowed(value, p))
            return fail_c("E: Value out of range for $C",
                          k->kind_class == KIND_SINGLE ? k->name : value.kind == 2 ? "REAL(8)" : "REAL(4)");
        if (!part_fits(*k, v)) return false;
    }
    return true;
}

// An INTEGER value as a REAL of the target's precision: a literal's digits
// become a floating literal; any other text (a C expression) is cast, so
// that gdb converts its value.
std::string integer_as_real(uint32_t target_cdtype, const std::string &v)
{
    size_t digits = v[0] == '-' || v[0] == '+' ? 1 : 0;
    if (digits < v.size() && v.find_first_not_of("0123456789", digits) == std::string::npos) return v + ".0";
    bool dbl = target_cdtype == CD_REAL8 || target_cdtype == CD_COMPLEX8;
    return std::string(dbl ? "(double)(" : "(float)(") + v + ")";
}

// The value converted for the target: one text, or for a COMPLEX target
// the texts of its two parts.  False after a message.
bool convert_parts(uint32_t target_type, uint32_t target_cdtype, uint32_t value_type, const std::string &value_text,
                   std::string parts[2])
{
    std::string v = trimmed(value_text);
    if (v.empty()) return fail("E: Syntax error in expression");
    std::string re, im;
    if (value_type == DT_COMPLEX && !complex_value_parts(v, re, im)) return false;
    parts[1].clear();
    if (target_type == DT_INTEGER) {
        // The cast follows the target's cdtype, whatever the kind numbering.
        const char *cast = target_cdtype == CD_INTEGER1 ? "(signed char)"
                           : target_cdtype == CD_INTEGER2 ? "(short)"
                           : target_cdtype == CD_INTEGER8 ? "(long)"
                                                          : "(int)";
        parts[0] = is_real(value_type)          ? std::string(cast) + "(" + v + ")"
                   : value_type == DT_COMPLEX ? std::string(cast) + "(" + re + ")"
                                              : v;
        return true;
    }
    if (is_real(target_type)) {
        parts[0] = value_type == DT_INTEGER ? integer_as_real(target_cdtype, v) : value_type == DT_COMPLEX ? re : v;
        return true;
    }
    if (target_type == DT_COMPLEX) {
        parts[0] = value_type == DT_INTEGER ? integer_as_real(target_cdtype, v) : value_type == DT_COMPLEX ? re : v;
        parts[1] = value_type == DT_COMPLEX ? im : "0.0";
        return true;
    }
    return fail("E: Invalid type passed to convert_asgn");
}

// The value checked against the target's kind and converted for it.
bool assigned_value(const Operand &target, const Operand &value, std::string parts[2])
{
    if (!is_numeric(value.type)) return fail("E: Type mismatch in assignment");
    return value_fits(target.type, target.sym->cdtype, value) &&
           convert_parts(target.type, target.sym->cdtype, value.type, c_operand(value), parts);
}

// The value of a REAL(16) or COMPLEX(16) target as the double-double of
// each part, exact; refused unless numeric and finite.
bool double_double_parts(const Operand &value, DDReal parts[2])
{
    if (!is_numeric(value.type)) return fail("E: Type mismatch in assignment");
    if (!exact_parts(value, parts)) return false;
    for (int k = 0; k < 2; ++k)
        if (!std::isfinite(parts[k].hi) || !std::isfinite(parts[k].lo))
            return fail("E: Cannot assign a value that is not finite");
    return true;
}

// The value for a CHARACTER target of symbol s, blank-padded or truncated
// to the target's length; refused unless a character value, and for a
// target longer than MAX_STRING characters.
bool character_target_value(Symbol *s, const Operand &value, std::string &v)
{
    if (value.type != DT_CHARACTER) return fail("E: Type mismatch in assignment");
    int32_t len = 0;
    if (!character_length(s, len)) return false;
    constexpr int32_t MAX_STRING = 10000;
    if (len > MAX_STRING) return fail("E: Character value too long to assign");
    v = character_value(value);
    v.resize(size_t(len), ' ');
    return true;
}

// The value of a whole array, a section or an element target is placed in
// the debuggee's scratch variable of the target's cdtype, then stored by
// the run-time routine of the array's group.  Every command is a result
bool assign_array(Operand &target, const Operand &value)
{
    Symbol *s = target.sym;
    uint32_t tt = target.type;
    uint32_t cd = s->cdtype;
    Command_list commands;
    if (cd == CD_DDREAL || cd == CD_DDCOMPLEX) {
        // The double-double scratch takes each double of the value's exact
        // double-double (gdb cannot set the structure from a literal).
        DDReal parts[2];
        if (!double_double_parts(value, parts)) return false;
        if (cd == CD_DDCOMPLEX) {
            set_double_double("__ZUNf90_qc.re", parts[0]);
            set_double_double("__ZUNf90_qc.im", parts[1]);
        } else {
            set_double_double("__ZUNf90_qpr", parts[0]);
        }
    } else if (is_numeric(tt)) {
        std::string parts[2];
        if (!assigned_value(target, value, parts)) return false;
        if (tt == DT_COMPLEX) {
            // The parts are stored one by one into the scratch variable of
            // the target's cdtype: gdb cannot convert one complex structure
            // into another.
            const char *scratch = cd == CD_COMPLEX8 ? "__ZUNf90_dc" : "__ZUNf90_c";
            commands.push_back(std::string("set var ") + scratch + ".re = " + parts[0] + "\n");
            commands.push_back(std::string("set var ") + scratch + ".im = " + parts[1] + "\n");
        } else if (!set_symbol_var(cd, parts[0], commands)) {
            return false;
        }
    } else if (tt == DT_LOGICAL) {
        if (value.type != DT_LOGICAL) return fail("E: Type mismatch in assignment");
        if (!set_symbol_var(cd, c_operand(value), commands)) return false;
    } else if (tt == DT_CHARACTER) {
        std::string v;
        if (!character_target_value(s, value, v)) return false;
        if (v.empty()) return fail("E: This assignment is not supported");
        if (!set_symbol_var(CD_CHARACTER, v, commands)) return false;
    } else {
        return fail("E: This assignment is not supported");
    }
    int n = target.form == FORM_WHOLE_ARRAY ? asgn_whole_array(s, write_var(s), commands)
                                            : asgn_array_section(s, write_var(s) + subscripts_of(target), commands);
    if (n == 0) return false;
    for (std::string &c : commands) result.lines.push_back(c);
    add_item(target);
    return true;
}
// The "set var" commands that store a double-double into an lvalue, each
// part written so that it reads back as the same double.
void set_double_double(const std::string &lvalue, DDReal d)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.17g", d.hi);
    result.lines.push_back("set var " + lvalue + ".hi = " + buffer + "\n");
    std::snprintf(buffer, sizeof buffer, "%.17g", d.lo == 0.0 ? 0.0 : d.lo);  // no "-0" for a zero low part
    result.lines.push_back("set var " + lvalue + ".lo = " + buffer + "\n");
}

bool assign_double_double(Operand &target, const Operand &value)
{
    DDReal parts[2];
    if (!double_double_parts(value, parts)) return false;
    std::string lvalue = target.text[0] == '*' ? "(" + target.text + ")" : target.text;
    if (target.sym->cdtype == CD_DDCOMPLEX) {
        set_double_double(lvalue + ".re", parts[0]);
        set_double_double(lvalue + ".im", parts[1]);
    } else {
        set_double_double(lvalue, parts[0]);
    }
    target.form = FORM_PRINTED;
    add_item(target);
    return true;
}

bool parse_assignment()
{
    if (tok != TOK_VAR) return syntax();
    Operand target;
    if (!parse_designator(target)) return false;
    if (target.dt && !evaluate_dt(target)) return false;
    if (tok != TOK_EQ) return syntax();
    advance();
    Operand value;
    if (!parse_expr(value)) return false;
    if (tok != TOK_EOL) return syntax();
    if (value.lines != 0) return fail("E: rhs of assignment must be scalar");
    if (target.form == FORM_PROCEDURE || target.named_constant) return fail("E: This assignment is not supported");
    if (target.form == FORM_WHOLE_ARRAY || target.form == FORM_SECTION || target.form == FORM_ELEMENT)
        return assign_array(target, value);
    if (target.form != FORM_SCALAR) return fail("E: Assignment to arrays is not available yet");
    Symbol *s = target.sym;
    uint32_t tt = target.type;
    if (s->cdtype == CD_DDREAL || s->cdtype == CD_DDCOMPLEX) return assign_double_double(target, value);
    if (is_numeric(tt)) {
        std::string parts[2];
        if (!assigned_value(target, value, parts)) return false;
        if (tt == DT_COMPLEX) {
            // The parts are stored directly, into the structure itself: a
            // dummy or POINTER is reached through its pointer ("*c_"),
            // whose members are those of "(*c_)".
            std::string lvalue = target.text[0] == '*' ? "(" + target.text + ")" : target.text;
            result.lines.push_back("set var " + lvalue + ".re = " + parts[0] + "\n");
            result.lines.push_back("set var " + lvalue + ".im = " + parts[1] + "\n");
        } else {
            result.lines.push_back("set var " + target.text + " = " + parts[0] + "\n");
        }
    } else if (tt == DT_LOGICAL) {
        if (value.type != DT_LOGICAL) return fail("E: Type mismatch in assignment");
        result.lines.push_back("set var " + target.text + " = " + c_operand(value) + "\n");
    } else if (tt == DT_CHARACTER) {
        std::string v;
        if (!character_target_value(s, value, v)) return false;
        // Each character is stored by its code, so that quotes and
        // backslashes assign exactly.  A CHARACTER scalar of any length,
        // one included, is a char array in the generated C; a dummy is
        // reached through its pointer.
        std::string base = target.text[0] == '*' ? target.text.substr(1) : "&" + target.text + "[0]";
        for (size_t k = 0; k < v.size(); ++k)
            result.lines.push_back("set var (" + base + ")[" + std::to_string(k) + "] = " +
                                   std::to_string(int(static_cast<unsigned char>(v[k]))) + "\n");
    } else {
        return fail("E: This assignment is not supported");
    }
    target.form = FORM_PRINTED;
    add_item(target);
    return true;
}
} // namespace expr_parse

using namespace expr_parse;

std::string convert_asgn(uint32_t target_type, uint32_t target_cdtype, uint32_t value_type,
                         const std::string &value_text)
{
    std::string parts[2];
    if (!convert_parts(target_type, target_cdtype, value_type, value_text, parts)) return std::string();
    return target_type == DT_COMPLEX ? parts[0] + "," + parts[1] : parts[0];
}
