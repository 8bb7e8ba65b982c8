// Evaluation of operands and operations, and the values read back from gdb
// and from the debuggee's run-time routines.
//
// Outside a stop condition every complete operand is folded into a value
// text as soon as it is parsed: a scalar variable is printed by gdb (a
// CHARACTER scalar by the run-time routine), an array, a section or an
// element by the run-time routines of its group, a REAL literal by gdb so
// that it shows as the back end writes it.  An operation joins its
// operands' value texts into a C expression and has gdb fold it.  Inside a
// condition the texts are only joined, every operation parenthesised, and
// gdb tests the whole condition at the breakpoint.
//
// A value text keeps its type: gdb writes a REAL value of 3.0 as "3", which
// it would read back as an int, and reads any number with a point as a
// double.  So a REAL value text is cast to the value's C type wherever it
// becomes an operand ("(float)3", "(double)0.10000000000000001"): gdb
// writes every digit a float or a double needs, so the cast gives back the
// value itself, and C's conversions then follow Fortran's (REAL with
// INTEGER is REAL, REAL(4) with REAL(8) is REAL(8)).  A default REAL
// literal is a C float literal ("0.1f", rounded once from its digits, as
// the compiler rounds it), a DOUBLE PRECISION literal a double as typed.
//
// Values: a reply of exactly one line is a value (the text after its first
// "="); a one-line reply without "=" is gdb's error, reported as "E: ...".
// Replies of several lines stay in the result as the item's lines.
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
#include "commands/command_table.h"
#include "core/settings.h"
#include "core/type_codes.h"
#include "diagnostics/diagnostics.h"
#include "fortran/expr_lexer.h"
#include "printers/runtime_calls.h"
#include "reader/info_reader.h"
#include "symbols/symbols.h"

namespace expr_parse {

bool is_numeric(uint32_t t)
{
    return t == DT_INTEGER || t == DT_REAL || t == DT_DOUBLE || t == DT_COMPLEX;
}

bool is_real(uint32_t t) { return t == DT_REAL || t == DT_DOUBLE; }

// The smallest size class that holds an integer value.
int32_t integer_kind(const std::string &text)
{
    errno = 0;
    long long v = std::strtoll(text.c_str(), nullptr, 10);
    if (v >= -128 && v <= 127) return 1;
    if (v >= -32768 && v <= 32767) return 2;
    if (v >= INT32_MIN && v <= INT32_MAX) return 3;
    return 4;
}

// An operand text as it may stand after a binary operator in C: a negative
// value is parenthesised so that "a-" and "-3" never make "--".
std::string operand_text(const std::string &t)
{
    return !t.empty() && t[0] == '-' ? "(" + t + ")" : t;
}

// Takes the reply to one evaluation as a value: true with the value text,
// or the lines kept in the result (their count in o.lines).
bool take_value(Operand &o, std::vector<std::string> &replies)
{
    if (replies.size() == 1) {
        std::string line = replies[0];
        if (!line.empty() && line.back() == '\n') line.pop_back();
        size_t eq = line.find('=');
        if (eq == std::string::npos) return fail_c("E: $C", line);
        size_t from = eq + 1;
        while (from < line.size() && line[from] == ' ') ++from;
        o.text = line.substr(from);
        return true;
    }
    if (replies.empty()) return fail_c("E: No value for $C", o.text);
    for (std::string &r : replies) result.lines.push_back(r);
    o.lines = int(replies.size());
    o.form = FORM_PRINTED;
    return true;
}

bool evaluate_text(Operand &o)
{
    std::vector<std::string> replies;
    dbx_evaluate("print " + o.text + "\n", replies);
    return take_value(o, replies);
}

// gdb writes a character array as a C string; the printer shows it as a
// Fortran literal.
std::string fortran_string(const std::string &v)
{
    if (v.size() < 2 || v.front() != '"' || v.back() != '"') return v;
    std::string text = "'";
    for (size_t k = 1; k + 1 < v.size(); ++k) {
        if (v[k] == '\\' && k + 2 < v.size() && (v[k + 1] == '"' || v[k + 1] == '\\')) ++k;
        text += v[k];
        if (v[k] == '\'') text += '\'';  // a Fortran literal doubles its apostrophes
    }
    return text + "'";
}
// ---------------------------------------------------------------------------
// Arrays: whole arrays, sections and elements are printed by the debuggee's
// run-time routines.  The commands before the printing call only set the
// routines' state and are silent: any reply to one of them is gdb's error,
// which fails the item before anything is printed.

std::string without_newline(std::string line)
{
    if (!line.empty() && line.back() == '\n') line.pop_back();
    return line;
}

// Sends the commands in order; the replies of the last one are returned.
bool run_calls(const Command_list &commands, std::vector<std::string> &replies)
{
    for (size_t k = 0; k < commands.size(); ++k) {
        std::vector<std::string> got;
        dbx_evaluate(commands[k], got);
        if (k + 1 == commands.size()) {
            replies = got;
            return true;
        }
        if (!got.empty()) return fail_c("E: $C", without_newline(got[0]));
    }
    return true;
}

// The subscript text of a section or element operand, from its "(" on.
std::string subscripts_of(const Operand &o)
{
    std::string x = write_var(o.sym);
    return o.text.compare(0, x.size(), x) == 0 ? o.text.substr(x.size()) : o.text.substr(o.text.find('('));
}

// A line of the run-time routines that carries a message: it begins with
// the mark (a value that holds the mark is no message).
bool routine_message(const std::string &line) { return line.compare(0, 7, "*kelvo*") == 0; }

// Whether the first line the printing routine wrote is its own: a value
// list, a message or a state ("NAME = <...>", however the routine spaces
// it); anything else is gdb's answer to the call.
bool runtime_output(const std::string &line)
{
    if (line.find("(/") != std::string::npos || routine_message(line)) return true;
    size_t eq = line.find('=');
    size_t value = eq == std::string::npos ? eq : line.find_first_not_of(' ', eq + 1);
    return value != std::string::npos && line[value] == '<';
}

bool evaluate_array(Operand &o)
{
    Symbol *s = o.sym;
    if (s == nullptr) return fail("E: Array values are not available in expressions yet");
    Command_list commands;
    int n = 0;
    std::string subscripts;
    if (o.form == FORM_WHOLE_ARRAY) {
        n = show_whole_array(s, commands);
    } else if (o.form == FORM_SECTION) {
        n = show_array_section(s, subscripts_of(o), commands);
    } else {
        uint32_t error = 0;
        subscripts = subscripts_of(o);
        n = produce_array_element(s, commands, error, write_var(s) + subscripts);
        if (error) return false;
    }
    if (n == 0) return false;
    std::vector<std::string> replies;
    if (!run_calls(commands, replies)) return false;
    if (o.form == FORM_ELEMENT) {
        bool message = replies.size() == 1 && routine_message(replies[0]);
        if (message) {
            result.lines.push_back(replies[0]);
            o.lines = 1;
        } else if (!take_value(o, replies)) {
            return false;
        }
        // A value, or the routine's lines (its message), which the printer
        // writes as the lines of an element.
        o.form = o.lines == 0 ? FORM_VALUE : FORM_ELEMENT;
        if (o.lines == 0 && (s->cdtype == CD_DDREAL || s->cdtype == CD_DDCOMPLEX) &&
            !take_element_double_double(o, subscripts))
            return false;
        // A LOGICAL element is carried as gdb's 1 or 0, so that it can
        // take part in an operation; the printer writes T or F.
        if (o.lines == 0 && o.type == DT_LOGICAL) {
            if (o.text == "T" || o.text == ".TRUE.") o.text = "1";
            else if (o.text == "F" || o.text == ".FALSE.") o.text = "0";
        }
        return true;
    }
    if (replies.empty()) return fail_c("E: No value for $C", symbol_name(s));
    if (!runtime_output(replies[0])) {
        std::string line = without_newline(replies[0]);
        if (line.find_first_not_of(' ') == std::string::npos) return fail_c("E: No value for $C", symbol_name(s));
        return fail_c("E: $C", line);
    }
    for (std::string &r : replies) result.lines.push_back(r);
    o.lines = int(replies.size());
    return true;
}

// A CHARACTER scalar is printed by the run-time routine, which writes every
// character of its length (a dummy's length is the one passed beside it,
// a POINTER's or ALLOCATABLE's target is reached through its address) as
// a Fortran literal; gdb would show a dummy's first character only, a
// pointer's as a C character, and write quotes and control characters as
// C escapes.  Its one line is a value like any other: the text after the
// first "=", however the routine spaces it.
bool evaluate_scalar_char(Operand &o)
{
    Command_list commands;
    show_scalar_char(o.sym, commands);
    std::vector<std::string> replies;
    dbx_evaluate(commands[0], replies);
    if (replies.empty()) return fail_c("E: No value for $C", symbol_name(o.sym));
    if (replies.size() == 1 && routine_message(replies[0])) {
        std::string message = without_newline(replies[0]);
        return fail_c("E: $C", message.size() > 8 ? message.substr(8) : std::string());
    }
    // A value, or the routine's message and the line after it.
    return take_value(o, replies);
}

// The value of a complete operand (outside a condition).
bool evaluate_operand(Operand &o)
{
    if (o.dt) return evaluate_dt(o);
    if (processing_if) {
        if (o.form == FORM_WHOLE_ARRAY)
            return fail("E: Cannot test a whole array in an 'if' - not supported");
        if (o.form == FORM_SECTION)
            return fail("E: Cannot test an array section in an 'if' - not supported");
        if (o.form == FORM_ELEMENT)
            return fail("E: Cannot test an array element in an 'if' - not supported");
        if (o.form == FORM_PROCEDURE) return fail("E: Procedure references are not supported");
        if (o.named_constant && o.type == DT_LOGICAL) o.text = o.text == "T" ? "1" : "0";
        // A REAL literal or named constant as a C operand of its type; every
        // other operand of a condition is a C expression of its own type.
        if (o.form == FORM_VALUE && is_real(o.type))
            o.text = o.named_constant ? typed_real(o, o.text) : literal_c_text(o);
        // gdb cannot compare the double-double structure: a REAL(16)
        // scalar is tested as the sum of its parts, in double precision.
        if (o.form == FORM_SCALAR && o.sym != nullptr && o.sym->cdtype == CD_DDREAL) {
            std::string v = o.text[0] == '*' ? "(" + o.text + ")" : o.text;
            o.text = "(" + v + ".hi+" + v + ".lo)";
        }
        return true;
    }
    if (o.lines != 0) return true;
    switch (o.form) {
    case FORM_VALUE:
        if (is_real(o.type) && !o.named_constant) {
            o.text = literal_c_text(o);
            return evaluate_text(o);
        }
        return true;
    case FORM_SCALAR: {
        // A core file has no process to run the routine: gdb prints it.
        if (o.sym != nullptr && o.sym->cdtype == CD_CHARACTER && !core_active) return evaluate_scalar_char(o);
        // gdb writes a one-byte integer as a number and a character.
        bool byte = o.sym != nullptr && (o.sym->cdtype == CD_INTEGER1 || o.sym->cdtype == CD_LOGICAL1);
        std::string c_text = o.text;
        if (byte) o.text = "(int)" + c_text;
        bool ok = evaluate_text(o);
        if (byte && o.lines == 0 && !ok) o.text = c_text;
        if (!ok) return false;
        if (o.type == DT_CHARACTER && o.lines == 0) o.text = fortran_string(o.text);
        if (o.lines == 0 && o.sym != nullptr && (o.sym->cdtype == CD_DDREAL || o.sym->cdtype == CD_DDCOMPLEX))
            return take_double_double(o);
        return true;
    }
    case FORM_PROCEDURE:
        return fail("E: Procedure references are not supported");
    case FORM_WHOLE_ARRAY:
    case FORM_SECTION:
    case FORM_ELEMENT:
        return evaluate_array(o);
    default:
        return fail("E: Array values are not available in expressions yet");
    }
}

// The C type of a REAL operand's value: the one the operation that made it
// gave it, else its entity's (a variable, an element's array, a
// component), else its kind's (a literal: 0 default REAL, 2 DOUBLE
// PRECISION; an element of a named-constant array: its bytes).
uint32_t value_cdtype(const Operand &o)
{
    if (o.cd != CD_NONE) return o.cd;
    if (o.sym != nullptr) return o.sym->cdtype;
    if (o.type == DT_DOUBLE) return CD_REAL8;
    if (o.type != DT_REAL) return CD_NONE;
    return o.kind == 2 || o.kind == 8 ? CD_REAL8 : o.kind == 16 ? CD_DDREAL : CD_REAL4;
}

// A REAL value text cast to the value's C type (see the top of the file).
// A half-precision value is taken as a float: still REAL arithmetic, which
// is nearer to it than anything gdb would make of the bare text.
std::string typed_real(const Operand &o, const std::string &text)
{
    switch (value_cdtype(o)) {
    case CD_REAL4:
    case CD_HREAL: return "(float)" + text;
    case CD_REAL8: return "(double)" + text;
    default: return text;
    }
}

// A REAL literal as typed, for gdb: a default REAL one as a C float.
std::string literal_c_text(const Operand &o)
{
    return value_cdtype(o) == CD_REAL4 ? o.text + "f" : o.text;
}

// A value text as the operand of an operation or an assignment.  In a
// condition the operands are C expressions of their own types already.
std::string c_operand(const Operand &o)
{
    if (o.named_constant && o.type == DT_LOGICAL) return o.text == "T" ? "1" : "0";
    if (!processing_if && is_real(o.type) && o.lines == 0) return typed_real(o, o.text);
    return o.text;
}

const char *relational_text(int t)
{
    switch (t) {
    case TOK_AND: return "&&";
    case TOK_OR: return "||";
    case TOK_EQ: return "==";
    case TOK_NE: return "!=";
    case TOK_GT: return ">";
    case TOK_GE: return ">=";
    case TOK_LT: return "<";
    case TOK_LE: return "<=";
    case TOK_EQV: return "==";
    case TOK_NEQV: return "!=";
    default: return "";
    }
}

const char *arithmetic_text(int t)
{
    switch (t) {
    case TOK_PLUS: return "+";
    case TOK_MINUS: return "-";
    case TOK_TIMES: return "*";
    default: return "/";
    }
}

// An operand whose value is its state takes part in no operation: the
// state line is written and the request ends.
bool state_in_operation(const Operand &o)
{
    if (!o.state) return false;
    std::fputs(o.text.c_str(), screen);
    return true;
}

bool is_array_form(const Operand &o)
{
    return o.form == FORM_WHOLE_ARRAY || o.form == FORM_SECTION || o.form == FORM_ELEMENT || o.lines != 0 ||
           (o.named_constant && o.sym != nullptr && o.sym->ai != nullptr);
}

// The characters of a CHARACTER operand's value text: a literal as typed
// (a backslash takes the character after it), a named constant's value in
// apostrophes, or a value read from the program, which is written as a
// Fortran literal (an apostrophe inside doubled).
std::string character_value(const Operand &o)
{
    if (o.sym == nullptr && !o.named_constant) return literal_value(o.text);
    const std::string &t = o.text;
    if (t.size() < 2 || t.front() != '\'' || t.back() != '\'') return t;
    if (o.named_constant) return t.substr(1, t.size() - 2);
    std::string value;
    for (size_t k = 1; k + 1 < t.size(); ++k) {
        value += t[k];
        if (t[k] == '\'' && k + 2 < t.size() && t[k + 1] == '\'') ++k;
    }
    return value;
}

// The C text of the code of a CHARACTER operand of length 1, compared as an
// unsigned byte (the collating order of the codes 0 to 255); false for any
// other length.  A variable is read by gdb (a char array in the generated C,
// a dummy through its pointer); a value text is a literal as typed, a named
// constant, or a value the run-time routine wrote (an inner quote doubled).
bool character_code(const Operand &o, std::string &code)
{
    if (o.form == FORM_SCALAR && o.sym != nullptr && !o.named_constant) {
        if (o.sym->len != 1 || o.sym->cdtype != CD_CHARACTER || (o.sym->flags & ATTR_POINTER)) return false;
        std::string x = write_var(o.sym);
        code = "(unsigned char)" + (x[0] == '*' ? "(" + x + ")" : x + "[0]");
        return true;
    }
    if (o.form != FORM_VALUE || o.lines != 0) return false;
    std::string value = character_value(o);
    if (value.size() != 1) return false;
    code = std::to_string(int(static_cast<unsigned char>(value[0])));
    return true;
}

// The result of an operation whose C text is `text`: in a stop condition
// the text itself, in parentheses, for gdb to test; elsewhere the value
// gdb computes of it.
bool operation_result(Operand &l, Operand &out, const std::string &text)
{
    if (processing_if) {
        out.text = "(" + text + ")";
        return l = out, true;
    }
    out.text = text;
    out.form = FORM_VALUE;
    if (!evaluate_text(out)) return false;
    l = out;
    return true;
}

// Joins the operands of one operation and folds it.
bool operation(Operand &l, int op, Operand &r)
{
    if (state_in_operation(l) || state_in_operation(r)) return false;
    if (is_array_form(l) || is_array_form(r)) return fail("E: Array expressions not available");
    // An operation with a REAL(16) or COMPLEX(16) operand is computed here
    // at that precision (gdb would fold the printed digits as doubles); a
    // stop condition is gdb's to test, in double precision.
    if (!processing_if && op != TOK_AND && op != TOK_OR && op != TOK_EQV && op != TOK_NEQV &&
        (is_quad(l) || is_quad(r)))
        return quad_operation(l, op, r);
    bool arithmetic = op == TOK_PLUS || op == TOK_MINUS || op == TOK_TIMES || op == TOK_DIVIDE;
    bool logical = op == TOK_AND || op == TOK_OR || op == TOK_EQV || op == TOK_NEQV;
    Operand out = r;
    out.named_constant = false;
    out.sym = nullptr;
    const char *c_op;
    if (arithmetic) {
        if (l.type == DT_LOGICAL || l.type == DT_CHARACTER || r.type == DT_LOGICAL || r.type == DT_CHARACTER)
            return fail("E: Invalid operand to arithmetic operator");
        if (l.type == DT_COMPLEX || r.type == DT_COMPLEX) return fail("E: Complex arithmetic not available");
        if (!is_numeric(l.type) || !is_numeric(r.type)) return fail("E: Operands not of same type");
        if (l.type == DT_INTEGER && r.type == DT_INTEGER) {
            out.type = DT_INTEGER;
            out.kind = std::max(l.kind == 0 ? 3 : l.kind, r.kind == 0 ? 3 : r.kind);
            out.cd = CD_NONE;
        } else {
            out.type = l.type == DT_DOUBLE || r.type == DT_DOUBLE ? DT_DOUBLE : DT_REAL;
            out.kind = is_real(l.type) && is_real(r.type) ? std::max(l.kind, r.kind)
                       : is_real(l.type)                  ? l.kind
                                                          : r.kind;
            // REAL(8) with REAL(4) or INTEGER is REAL(8), as C computes it.
            bool wide = (is_real(l.type) && value_cdtype(l) == CD_REAL8) ||
                        (is_real(r.type) && value_cdtype(r) == CD_REAL8);
            out.cd = wide ? CD_REAL8 : CD_REAL4;
        }
        c_op = arithmetic_text(op);
    } else if (logical) {
        if (l.type != DT_LOGICAL || r.type != DT_LOGICAL) {
            if (r.form != FORM_VALUE || l.type == r.type) return fail("E: Type mismatch in comparison");
            return fail("E: Cannot do comparison - type mismatch");
        }
        out.type = DT_LOGICAL;
        out.cd = CD_NONE;
        c_op = relational_text(op);
    } else {
        // A comparison of INTEGER with REAL compares as REAL: gdb converts
        // the integer side, so neither text is cast.
        bool both_numeric = is_numeric(l.type) && is_numeric(r.type);
        if (r.form != FORM_VALUE) {
            if (l.type != r.type && !both_numeric) return fail("E: Type mismatch in comparison");
        } else {
            if (l.type == DT_UNKNOWN || l.type > DT_DOUBLE)
                return fail("E: Cannot do comparison - not supported");
            if (is_numeric(l.type) != is_numeric(r.type) || (!is_numeric(l.type) && l.type != r.type))
                return fail("E: Cannot do comparison - type mismatch");
        }
        if (l.type == DT_COMPLEX || r.type == DT_COMPLEX) return fail("E: Complex arithmetic not available");
        out.type = DT_LOGICAL;
        out.kind = 0;
        out.cd = CD_NONE;
        c_op = relational_text(op);
        if (l.type == DT_CHARACTER) {
            // One character against one character compares their codes;
            // longer strings have no C comparison gdb could make.
            std::string lc, rc;
            if (!character_code(l, lc) || !character_code(r, rc)) return fail("E: Cannot compare character strings");
            return operation_result(l, out, lc + c_op + rc);
        }
    }
    return operation_result(l, out, operand_text(c_operand(l)) + c_op + operand_text(c_operand(r)));
}
} // namespace expr_parse

using namespace expr_parse;

int dbx_evaluate(const std::string &command, std::vector<std::string> &replies)
{
    Reply_lines lines;
    int n = evaluate_exchange(REPLY_COLLECT, command.c_str(), &lines);
    if (debug != nullptr) std::fprintf(debug, "** processing: %s** %d Returns:\n", command.c_str(), n);
    for (size_t k = 0; k < size_t(n) && k < lines.size() && lines[k] != nullptr; ++k) {
        std::string line = lines[k];
        size_t cr = line.find('\r');
        if (cr != std::string::npos && line.compare(0, 2, "\r\n") != 0) line[cr] = ' ';
        if (debug != nullptr) std::fprintf(debug, "** %s", line.c_str());
        replies.push_back(line);
    }
    free_reply_list(lines);
    return n;
}
