// assign: the target designator's commands.  A scalar is set by "set var"
// commands on its C access expression (a COMPLEX one part by part, a
// CHARACTER one character by character, a REAL(16) one double by double);
// a whole array, a section or an element takes its value through the
// debuggee's scratch variable of the target's cdtype and the assigning
// routine of the array's group.  The commands are the request's result
// lines, which set_variable sends in order, stopping at the first reply.
#include "fortran/expr_parser_internal.h"

#include <cctype>
#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>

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
        if (!is_numeric(value.type)) return fail("E: Type mismatch in assignment");
        DDReal parts[2];
        if (!exact_parts(value, parts)) return false;
        for (const DDReal &d : parts)
            if (!std::isfinite(d.hi) || !std::isfinite(d.lo)) return fail("E: Cannot assign a value that is not finite");
        if (cd == CD_DDCOMPLEX) {
            set_double_double("__ZUNf90_qc.re", parts[0]);
            set_double_double("__ZUNf90_qc.im", parts[1]);
        } else {
            set_double_double("__ZUNf90_qpr", parts[0]);
        }
    } else if (is_numeric(tt)) {
        if (!is_numeric(value.type)) return fail("E: Type mismatch in assignment");
        std::string converted = convert_asgn(tt, cd, value.type, c_operand(value));
        if (converted.empty()) return false;
        if (tt == DT_COMPLEX) {
            // The parts are stored one by one into the scratch variable of
            // the target's cdtype: gdb cannot convert one complex structure
            // into another.
            const char *scratch = cd == CD_COMPLEX8 ? "__ZUNf90_dc" : "__ZUNf90_c";
            size_t comma = converted.find(',');
            commands.push_back(std::string("set var ") + scratch + ".re = " + converted.substr(0, comma) + "\n");
            commands.push_back(std::string("set var ") + scratch + ".im = " + converted.substr(comma + 1) + "\n");
        } else if (!set_symbol_var(cd, converted, commands)) {
            return false;
        }
    } else if (tt == DT_LOGICAL) {
        if (value.type != DT_LOGICAL) return fail("E: Type mismatch in assignment");
        if (!set_symbol_var(cd, c_operand(value), commands)) return false;
    } else if (tt == DT_CHARACTER) {
        if (value.type != DT_CHARACTER) return fail("E: Type mismatch in assignment");
        int32_t len = 0;
        if (!character_length(s, len)) return false;
        constexpr int32_t MAX_STRING = 10000;
        if (len > MAX_STRING) return fail("E: Character value too long to assign");
        std::string v = character_value(value);
        v.resize(size_t(len), ' ');
        if (len == 0) return fail("E: This assignment is not supported");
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
    if (!is_numeric(value.type)) return fail("E: Type mismatch in assignment");
    DDReal parts[2];
    if (!exact_parts(value, parts)) return false;
    for (const DDReal &d : parts)
        if (!std::isfinite(d.hi) || !std::isfinite(d.lo)) return fail("E: Cannot assign a value that is not finite");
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
        if (!is_numeric(value.type)) return fail("E: Type mismatch in assignment");
        std::string converted = convert_asgn(tt, s->cdtype, value.type, c_operand(value));
        if (converted.empty()) return false;
        if (tt == DT_COMPLEX) {
            // The parts are stored directly: converted is "re,im".
            size_t comma = converted.find(',');
            result.lines.push_back("set var " + target.text + ".re = " + converted.substr(0, comma) + "\n");
            result.lines.push_back("set var " + target.text + ".im = " + converted.substr(comma + 1) + "\n");
        } else {
            result.lines.push_back("set var " + target.text + " = " + converted + "\n");
        }
    } else if (tt == DT_LOGICAL) {
        if (value.type != DT_LOGICAL) return fail("E: Type mismatch in assignment");
        result.lines.push_back("set var " + target.text + " = " + c_operand(value) + "\n");
    } else if (tt == DT_CHARACTER) {
        if (value.type != DT_CHARACTER) return fail("E: Type mismatch in assignment");
        int32_t len = 0;
        if (!character_length(s, len)) return false;
        constexpr int32_t MAX_STRING = 10000;
        if (len > MAX_STRING) return fail("E: Character value too long to assign");
        std::string v = character_value(value);
        v.resize(size_t(len), ' ');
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
    size_t from = value_text.find_first_not_of(' ');
    std::string v = from == std::string::npos ? std::string() : value_text.substr(from);
    auto real_part = [&](std::string &re, std::string &im) {
        size_t comma = v.find(',');
        if (comma == std::string::npos) return fail("E: Cannot find real part of complex");
        size_t close = v.find(')', comma);
        if (close == std::string::npos) return fail("E: Cannot find imaginary part of complex");
        re = v.substr(1, comma - 1);
        im = v.substr(comma + 1, close - comma - 1);
        return true;
    };
    std::string re, im;
    if (value_type == DT_COMPLEX && !real_part(re, im)) return std::string();
    if (target_type == DT_INTEGER) {
        // The cast follows the target's cdtype, whatever the kind numbering.
        const char *cast = target_cdtype == CD_INTEGER1 ? "(signed char)"
                           : target_cdtype == CD_INTEGER2 ? "(short)"
                           : target_cdtype == CD_INTEGER8 ? "(long)"
                                                          : "(int)";
        if (is_real(value_type)) return std::string(cast) + "(" + v + ")";
        if (value_type == DT_COMPLEX) return std::string(cast) + "(" + re + ")";
        return v;
    }
    if (is_real(target_type)) {
        if (value_type == DT_INTEGER) return v + ".0";
        if (value_type == DT_COMPLEX) return re;
        return v;
    }
    if (target_type == DT_COMPLEX) {
        if (value_type == DT_INTEGER) return v + ".0,0.0";
        if (is_real(value_type)) return v + ",0.0";
        return re + "," + im;
    }
    semerr("E: Invalid type passed to convert_asgn");
    return std::string();
}
