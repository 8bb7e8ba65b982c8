// The expression parser: a recursive-descent parser over the lexer's
// tokens, one routine per precedence level, whose actions fold operands and
// operations into value texts by asking gdb (outside a condition) and build
// the result lines of the request.
//
// Records: each operand or operation is an Operand record (the C expression
// or value text, form, type class, kind, length, the result lines it has
// produced, its symbol).  A failed action reports its message and makes the
// whole parse fail; nothing more is sent to gdb after it.
//
// Values: a reply of exactly one line is a value (the text after its first
// "="); a one-line reply without "=" is gdb's error, reported as "E: ...".
// Replies of several lines stay in the result as the item's lines.
#include "fortran/expr_parser.h"

#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "backend/conversation.h"
#include "commands/command_table.h"
#include "core/arrayinfo.h"
#include "core/settings.h"
#include "reader/info_reader.h"
#include "core/string_table.h"
#include "core/type_codes.h"
#include "diagnostics/diagnostics.h"
#include "fortran/expr_lexer.h"
#include "printers/derived_values.h"
#include "printers/runtime_calls.h"
#include "zunf90.h"
#include "symbols/scopes.h"
#include "symbols/symbols.h"
#include "types/literals.h"
#include "types/sizes.h"
#include "types/value_store.h"

int processing_assign;
int processing_if;
Frame_exchange evaluate_exchange = dbx_process;

namespace {

struct Operand {
    std::string text;
    uint32_t form = FORM_VALUE;
    uint32_t type = DT_UNKNOWN;
    int32_t kind = 0;
    int32_t len = 0;
    int lines = 0;           // result lines the operand has produced
    Symbol *sym = nullptr;
    bool named_constant = false;
    bool has_subscripts = false;
    // The value at REAL(16) precision, for an assignment to a REAL(16) or
    // COMPLEX(16) target, known while the text is still exact_key (an
    // operation replaces the text, a unary minus only signs it): a
    // literal's digits as typed (one per part of a complex constructor), or
    // the parts of a REAL(16) or COMPLEX(16) value read from the program.
    std::string exact_key;
    std::string exact_literal[2];
    bool exact_dd = false;
    DDReal exact_value[2]{};
    // A reference with components, or a derived-type value: printed (or
    // translated) by the derived-type printer when the operand is complete.
    bool dt = false;
    Dt_token path;
};

parse_result result;
int tok;

void advance() { tok = yylex(); }

bool fail(const char *message)
{
    semerr(message);
    return false;
}

bool fail_c(const char *message, const std::string &insertion)
{
    semerr(message, insertion.c_str());
    return false;
}

bool syntax()
{
    syntax_error = 1;
    return fail("E: Syntax error");
}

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

std::string symbol_name(const Symbol *s);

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

// Whether the first line the printing routine wrote is its own: a value
// list, a message or a state; anything else is gdb's answer to the call.
bool runtime_output(const std::string &line)
{
    return line.find("(/") != std::string::npos || line.find("*kelvo*") != std::string::npos ||
           line.find(" = <") != std::string::npos;
}

bool evaluate_array(Operand &o)
{
    Symbol *s = o.sym;
    if (s == nullptr) return fail("E: Array values are not available in expressions yet");
    Command_list commands;
    int n = 0;
    if (o.form == FORM_WHOLE_ARRAY) {
        n = show_whole_array(s, commands);
    } else if (o.form == FORM_SECTION) {
        n = show_array_section(s, subscripts_of(o), commands);
    } else {
        uint32_t error = 0;
        n = produce_array_element(s, commands, error, write_var(s) + subscripts_of(o));
        if (error) return false;
    }
    if (n == 0) return false;
    std::vector<std::string> replies;
    if (!run_calls(commands, replies)) return false;
    if (o.form == FORM_ELEMENT) {
        bool message = replies.size() == 1 && replies[0].find("*kelvo*") != std::string::npos;
        if (message) {
            result.lines.push_back(replies[0]);
            o.lines = 1;
        } else if (!take_value(o, replies)) {
            return false;
        }
        // A value, or the routine's lines (its message), which the printer
        // writes as the lines of an element.
        o.form = o.lines == 0 ? FORM_VALUE : FORM_ELEMENT;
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

bool take_double_double(Operand &o);

// A CHARACTER scalar is printed by the run-time routine, which writes every
// character of its length (a dummy's length is the one passed beside it)
// as a Fortran literal; gdb would show a dummy's first character only and
// write quotes and control characters as C escapes.
bool evaluate_scalar_char(Operand &o)
{
    Command_list commands;
    show_scalar_char(o.sym, commands);
    std::vector<std::string> replies;
    dbx_evaluate(commands[0], replies);
    if (replies.size() == 1 && replies[0].find("*kelvo*") == std::string::npos) {
        std::string line = without_newline(replies[0]);
        size_t eq = line.find(" = '");
        if (eq == std::string::npos || line.back() != '\'') return fail_c("E: $C", line);
        o.text = line.substr(eq + 3);
        return true;
    }
    if (replies.empty()) return fail_c("E: No value for $C", symbol_name(o.sym));
    // The routine's message and the line after it.
    return take_value(o, replies);
}

// The value of a complete operand (outside a condition).
bool evaluate_dt(Operand &o);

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
        if (is_real(o.type) && !o.named_constant) return evaluate_text(o);
        return true;
    case FORM_SCALAR: {
        // A core file has no process to run the routine: gdb prints it, as
        // it does a POINTER or ALLOCATABLE scalar (reached through its
        // address in the generated C).
        if (o.sym != nullptr && o.sym->cdtype == CD_CHARACTER &&
            (o.sym->flags & (ATTR_POINTER | ATTR_ALLOCATABLE)) == 0 && !core_active)
            return evaluate_scalar_char(o);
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

// A value text as the operand of an operation.
std::string c_operand(const Operand &o)
{
    if (o.named_constant && o.type == DT_LOGICAL) return o.text == "T" ? "1" : "0";
    return o.text;
}

bool parse_expr(Operand &o);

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

bool is_array_form(const Operand &o)
{
    return o.form == FORM_WHOLE_ARRAY || o.form == FORM_SECTION || o.form == FORM_ELEMENT || o.lines != 0 ||
           (o.named_constant && o.sym != nullptr && o.sym->ai != nullptr);
}

std::string literal_value(const std::string &text);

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

bool is_quad(const Operand &o);
bool quad_operation(Operand &l, int op, Operand &r);
bool negate_quad_complex(Operand &o);

// Joins the operands of one operation and folds it.
bool operation(Operand &l, int op, Operand &r)
{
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
        } else {
            out.type = l.type == DT_DOUBLE || r.type == DT_DOUBLE ? DT_DOUBLE : DT_REAL;
            out.kind = is_real(l.type) && is_real(r.type) ? std::max(l.kind, r.kind)
                       : is_real(l.type)                  ? l.kind
                                                          : r.kind;
        }
        c_op = arithmetic_text(op);
    } else if (logical) {
        if (l.type != DT_LOGICAL || r.type != DT_LOGICAL) {
            if (r.form != FORM_VALUE || l.type == r.type) return fail("E: Type mismatch in comparison");
            return fail("E: Cannot do comparison - type mismatch");
        }
        out.type = DT_LOGICAL;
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
        c_op = relational_text(op);
        if (l.type == DT_CHARACTER) {
            // One character against one character compares their codes;
            // longer strings have no C comparison gdb could make.
            std::string lc, rc;
            if (!character_code(l, lc) || !character_code(r, rc)) return fail("E: Cannot compare character strings");
            std::string text = lc + c_op + rc;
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
    }
    std::string text = operand_text(c_operand(l)) + c_op + operand_text(c_operand(r));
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

// ---------------------------------------------------------------------------
// Designators.

Symbol *resolve_name(const std::string &typed, bool &procedure)
{
    procedure = false;
    if (current_scope == nullptr) current_scope = global_scope;
    std::string name = typed;
    if (name.find('`') != std::string::npos) name = check_for_main(name.data());
    std::string copy = name;
    Symbol *s = identify_var(copy.data());
    if (s == nullptr) {
        copy = name;
        s = identify_func(copy.data());
        procedure = s != nullptr;
    }
    return s;
}

// Moves gdb to the frame in which a host-associated entity lives.
void move_to_host(Symbol *s)
{
    char host[C_NAME_BUFFER];
    if (!host_associated(s, host)) return;
    uint32_t from = saved_frame ? jumped_to_frame : current_frame();
    if (!saved_frame) {
        frame_number = from;
        frame_saved_scope = current_scope;
    }
    saved_frame = 1;
    jump_to_frame(host, from);
    Scope *scope = unmangle_scope_name(host);
    if (scope != nullptr) current_scope = scope;
}

std::string symbol_name(const Symbol *s) { return strptr_to_charp(s->name); }

// The states of OPTIONAL, POINTER and ALLOCATABLE entities: true when the
// entity can be printed; otherwise its state line is written.
bool probe_states(Symbol *s)
{
    if ((s->flags & (ATTR_OPTIONAL | ATTR_POINTER | ATTR_ALLOCATABLE)) == 0) return true;
    char buffer[C_NAME_BUFFER];
    mangle_name(s, buffer);
    bool descriptor = s->ai != nullptr && (s->ai->shape_kind == 5 || s->ai->shape_kind == 6 || s->ai->shape_kind == 8);
    std::string name = symbol_name(s);
    auto probe = [&](const std::string &command, std::string &reply) {
        std::vector<std::string> replies;
        dbx_evaluate(command, replies);
        reply = replies.empty() ? std::string() : replies[0];
    };
    std::string reply;
    if (s->flags & ATTR_OPTIONAL) {
        probe(std::string("print ") + buffer + (descriptor ? "Dummy" : "") + "\n", reply);
        if (reply.find(" 0x0\n") != std::string::npos || reply.find(" 0x0 ") != std::string::npos ||
            (reply.size() >= 4 && reply.compare(reply.size() - 4, 4, " 0x0") == 0)) {
            std::fprintf(screen, "%s = <not present>\n", name.c_str());
            return false;
        }
    }
    if (s->flags & ATTR_POINTER) {
        probe(std::string("print ") + buffer + (descriptor ? ".addr" : "") + "\n", reply);
        if (reply.find(" 0x0\n") != std::string::npos || reply.find(" 0x0 ") != std::string::npos) {
            std::fprintf(screen, "%s = <null pointer>\n", name.c_str());
            return false;
        }
        if (reply.find("out of bounds") != std::string::npos) {
            std::fprintf(screen, "%s = <uninitialised pointer>\n", name.c_str());
            return false;
        }
        if (reply.find("0xffffffff") != std::string::npos) {
            std::fprintf(screen, "%s = <undefined pointer>\n", name.c_str());
            return false;
        }
    }
    if (s->flags & ATTR_ALLOCATABLE) {
        probe(std::string("print ") + buffer + (descriptor ? ".addr" : "") + "\n", reply);
        if (reply.find(" 0x0\n") != std::string::npos || reply.find(" 0x0 ") != std::string::npos) {
            std::fprintf(screen, "%s = <not initialised>\n", name.c_str());
            return false;
        }
    }
    return true;
}

// One subscript or triplet; `text` gets the value text or the section
// triplet text, `section` whether it is a triplet.
bool parse_subscript(std::string &text, bool &section)
{
    Operand lower, upper, stride;
    bool has_lower = false, has_upper = false, has_stride = false;
    section = false;
    if (tok != TOK_COLON) {
        if (!parse_expr(lower)) return false;
        has_lower = true;
    }
    if (tok == TOK_COLON) {
        section = true;
        advance();
        if (tok != TOK_COLON && tok != TOK_COMMA && tok != TOK_RPAREN) {
            if (!parse_expr(upper)) return false;
            has_upper = true;
        }
        if (tok == TOK_COLON) {
            advance();
            if (!parse_expr(stride)) return false;
            has_stride = true;
            if (stride.lines != 0) return fail("E: Section stride must be scalar");
            if (!stride.text.empty() && stride.text[0] == '-') return fail("E: Stride must be positive");
            if (!stride.text.empty() && std::isdigit(static_cast<unsigned char>(stride.text[0])) &&
                std::strtoll(stride.text.c_str(), nullptr, 10) == 0)
                return fail("E: Stride cannot be zero");
        }
    }
    if (!section) {
        if (lower.lines != 0) return fail("E: Subscript must be scalar");
        text = lower.text;
        return true;
    }
    for (const Operand *b : {&lower, &upper})
        if (b->lines != 0) return fail("E: Section subscript must be scalar");
    auto integer = [](bool present, const Operand &o) { return !present || o.type == DT_INTEGER; };
    if (!integer(has_lower, lower) || !integer(has_upper, upper) || !integer(has_stride, stride))
        return fail_c("E: $C", has_lower && !has_upper && !has_stride ? "Subscript must be integer expressions"
                                                                     : "Subscripts must be integer expressions");
    std::string st = has_stride ? stride.text : "1";
    if (has_lower && has_upper) text = "SEC_FIXED," + lower.text + "," + upper.text + "," + st;
    else if (has_lower) text = "SEC_FIXEDLOW," + lower.text + "," + st;
    else if (has_upper) text = "SEC_FIXEDUP," + upper.text + "," + st;
    else text = "SEC_DEFAULT," + st;
    return true;
}

std::string array_element(uint32_t cd, const unsigned char *p, int64_t size);

// The bound kind of a bound the information file gives as a number.
constexpr uint8_t CONSTANT_BOUND = 1;

// An element of a named-constant array, from the value store: the
// subscripts must be integer values within the constant bounds.
bool constant_element(Symbol *s, const std::string &list, Operand &o)
{
    const arrayinfo *ai = s->ai;
    std::vector<int64_t> subscripts;
    size_t at = 0;
    while (at <= list.size()) {
        size_t comma = list.find(',', at);
        std::string t = list.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        char *end = nullptr;
        long long v = std::strtoll(t.c_str(), &end, 10);
        if (t.empty() || *end != 0) return fail("E: Subscripts must be integer expressions");
        subscripts.push_back(v);
        if (comma == std::string::npos) break;
        at = comma + 1;
    }
    if (subscripts.size() != ai->rank) return fail_c("E: Wrong number of subscripts for $C", symbol_name(s));
    int64_t offset = 0, stride = 1;
    for (int d = 0; d < ai->rank; ++d) {
        const Dimension_entry &dim = ai->dims[d];
        if (dim.lower_kind != CONSTANT_BOUND || dim.upper_kind != CONSTANT_BOUND ||
            subscripts[size_t(d)] < dim.lower || subscripts[size_t(d)] > dim.upper)
            return fail_c("E: Subscript out of range for $C", symbol_name(s));
        offset += (subscripts[size_t(d)] - dim.lower) * stride;
        stride *= dim.upper - dim.lower + 1;
    }
    uint32_t cd = s->cdtype;
    int64_t element = cd == CD_CHARACTER ? s->len : cdtype_size(cd, uint32_t(s->kind));
    const unsigned char *p = static_cast<const unsigned char *>(get_valuep(s->param.value));
    std::string text = p != nullptr && element > 0 ? array_element(cd, p + offset * element, element) : "";
    if (text.empty()) return fail("E: Not yet implemented");
    o.text = text;
    o.form = FORM_VALUE;
    o.named_constant = true;
    // The element is a scalar value: later operations treat it as one.
    o.sym = nullptr;
    return true;
}

// ---------------------------------------------------------------------------
// Component paths: the C text grows by "." (or "->" after a scalar POINTER
// or ALLOCATABLE part) and each component's C name, with each part's
// subscript list as typed; the symbols of the parts are kept in order.

// A component's subscript list, after its "(".
bool component_subscripts(std::string &list, bool &any_section)
{
    list.clear();
    any_section = false;
    advance();
    for (;;) {
        std::string text;
        bool section = false;
        if (!parse_subscript(text, section)) return false;
        any_section = any_section || section;
        list += list.empty() ? text : "," + text;
        if (tok == TOK_COMMA) {
            advance();
            continue;
        }
        if (tok != TOK_RPAREN) return syntax();
        advance();
        return true;
    }
}

std::string upper_text(std::string t)
{
    for (char &c : t)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return t;
}

bool component_path(Symbol *s, const std::string &name, const std::string &list, bool subscripted,
                    bool any_section, Operand &o)
{
    Dt_token t;
    char buffer[C_NAME_BUFFER];
    mangle_name(s, buffer);
    t.text = buffer;
    t.base_len = t.text.size();
    t.path.push_back(s);
    if (subscripted) {
        if (s->ai == nullptr) return fail_c("E: $C is scalar, not an array", symbol_name(s));
        t.text += "(" + list + ")";
        if (any_section) t.array_part = 0;
    } else if (s->ai != nullptr) {
        t.array_part = 0;
    }
    Symbol *last = s;
    std::string part_text = name + (subscripted ? "(" + list + ")" : "");
    while (tok == TOK_PERCENT) {
        advance();
        if (tok != TOK_VAR) return syntax();
        std::string component = vatext;
        advance();
        std::string clist;
        bool csection = false, csubscripted = tok == TOK_LPAREN;
        if (csubscripted && !component_subscripts(clist, csection)) return false;
        if (!is_derived_type_code(last->type)) {
            if (last == s) return fail_c("E: Cannot get components from non-derived type $C", part_text);
            return fail_c("E: Cannot get component of non-derived component $C", symbol_name(last));
        }
        std::vector<Symbol *> parents;
        std::string upper = upper_text(component);
        Symbol *c = find_component(last->type, upper.c_str(), parents);
        if (c == nullptr) return fail_c("E: Component $C not found", upper);
        t.text += part_separator(last);
        for (Symbol *p : parents) {
            t.text += parent_part(p);
            t.path.push_back(nullptr);
        }
        t.text += c_access_expression(c);
        t.path.push_back(c);
        bool array_part = false;
        if (csubscripted) {
            if (c->ai == nullptr) return fail_c("E: $C is a scalar component, not an array", symbol_name(c));
            t.text += "(" + clist + ")";
            array_part = csection;
        } else {
            array_part = c->ai != nullptr;
        }
        if (array_part) {
            if (t.array_part >= 0) return fail("E: Only one part-ref is permitted to be an array");
            t.array_part = int(t.path.size() - 1);
        }
        last = c;
    }
    if (last->type == DT_DERIVED) return fail("E: Derived-type values are not available yet");
    o = Operand{};
    o.path = t;
    o.dt = true;
    o.sym = last;
    o.type = last->type;
    o.kind = last->kind;
    o.len = last->len;
    o.path.type = o.type;
    o.path.kind = o.kind;
    o.path.len = o.len;
    o.form = t.array_part < 0 ? FORM_SCALAR : FORM_WHOLE_ARRAY;
    return true;
}

// The value of a reference with components, from the derived-type
// printer: a value text, its lines, or (in an assignment or condition)
// its C expression.
bool evaluate_dt(Operand &o)
{
    Dt_token t = o.path;
    if (!process_dt_expr(t, result)) return false;
    o.dt = false;
    o.lines = t.lines;
    if (t.lines > 0) {
        o.form = FORM_DT_LINES;
        return true;
    }
    o.text = t.text;
    o.form = processing_assign || processing_if ? FORM_SCALAR : FORM_VALUE;
    return true;
}

bool parse_designator(Operand &o)
{
    std::string name = vatext;
    advance();
    std::string list;
    bool any_section = false, subscripted = false;
    if (tok == TOK_LPAREN) {
        subscripted = true;
        if (!component_subscripts(list, any_section)) return false;
    }
    bool procedure = false;
    Symbol *s = resolve_name(name, procedure);
    if (s == nullptr) return fail_c("E: \"$C\" is not defined.", name);
    if (s->sclass < S_VARIABLE) return fail_c("E: $C is not a variable", symbol_name(s));
    move_to_host(s);
    o = Operand{};
    o.sym = s;
    o.type = s->type;
    o.kind = s->kind;
    o.len = s->len;
    o.has_subscripts = subscripted;
    if (tok == TOK_PERCENT || is_derived_type_code(s->type)) {
        if (!probe_states(s)) return false;
        return component_path(s, name, list, subscripted, any_section, o);
    }
    if (s->type > DT_HOLLERITH || s->type == DT_DERIVED) return fail("E: Derived-type values are not available yet");
    if (!probe_states(s)) return false;
    if (subscripted && s->sclass == S_PARAMETER && s->ai != nullptr && !any_section)
        return constant_element(s, list, o);
    if (subscripted) {
        if (s->sclass == S_ENTRY || s->sclass == S_PROCEDURE) {
            o.form = FORM_PROCEDURE;
            o.text = name + "(" + list + ")";
            return true;
        }
        if (s->ai == nullptr) return fail_c("E: $C is not a function or array", symbol_name(s));
        char buffer[C_NAME_BUFFER];
        o.text = std::string(write_var(s, buffer)) + "(" + list + ")";
        o.form = any_section ? FORM_SECTION : FORM_ELEMENT;
        return true;
    }
    if (procedure || s->sclass == S_PROCEDURE || s->sclass == S_ENTRY) {
        o.form = FORM_PROCEDURE;
        o.text = name;
        return true;
    }
    if (s->sclass == S_PARAMETER) {
        o.text = named_constant_text(s);
        o.form = FORM_VALUE;
        o.named_constant = true;
        if (s->ai != nullptr) o.lines = 0;
        return true;
    }
    char buffer[C_NAME_BUFFER];
    o.text = write_var(s, buffer);
    o.form = s->ai != nullptr ? FORM_WHOLE_ARRAY : FORM_SCALAR;
    return true;
}

// ---------------------------------------------------------------------------
// The precedence levels.

// Keeps a numeric literal's digits as typed, valid while its text is the
// evaluated one.
bool keep_literal(Operand &o, bool ok, const std::string &typed)
{
    if (!ok) return false;
    o.exact_key = o.text;
    o.exact_literal[0] = typed;
    return true;
}

// 1 when the operand's text is still its key, -1 when a unary minus has
// signed it, 0 when an operation has replaced it.
int exact_sign(const Operand &v)
{
    if (v.exact_key.empty()) return 0;
    if (v.text == v.exact_key) return 1;
    if (v.type != DT_COMPLEX && (v.text == "-" + v.exact_key || "-" + v.text == v.exact_key)) return -1;
    return 0;
}

// A real or integer operand's literal digits, signed; empty when it is no
// literal (any more).
std::string signed_literal(const Operand &v)
{
    int sign = exact_sign(v);
    if (sign == 0 || v.exact_dd || v.type == DT_COMPLEX || v.exact_literal[0].empty()) return std::string();
    if (sign > 0) return v.exact_literal[0];
    return v.exact_literal[0][0] == '-' ? v.exact_literal[0].substr(1) : "-" + v.exact_literal[0];
}

// The same for a complex constructor whose parts are literals.
void keep_complex_literal(Operand &o, const Operand &re, const Operand &im)
{
    std::string r = signed_literal(re), i = signed_literal(im);
    if (r.empty() || i.empty()) return;
    o.exact_key = o.text;
    o.exact_literal[0] = r;
    o.exact_literal[1] = i;
}

bool parse_primary(Operand &o)
{
    switch (tok) {
    case TOK_LPAREN: {
        advance();
        Operand e;
        if (!parse_expr(e)) return false;
        if (tok == TOK_COMMA) {
            advance();
            Operand im;
            if (!parse_expr(im)) return false;
            if (tok != TOK_RPAREN) return syntax();
            advance();
            if (!is_numeric(e.type) || !is_numeric(im.type) || e.type == DT_COMPLEX || im.type == DT_COMPLEX)
                return fail("E: Invalid operand to arithmetic operator");
            o = Operand{};
            o.text = "(" + e.text + "," + im.text + ")";
            o.type = DT_COMPLEX;
            o.form = FORM_VALUE;
            keep_complex_literal(o, e, im);
            return true;
        }
        if (tok != TOK_RPAREN) return syntax();
        advance();
        o = e;
        if (processing_if) o.text = "(" + o.text + ")";
        return true;
    }
    case TOK_CHARCONST:
        o = Operand{};
        o.text = chtext;
        o.type = DT_CHARACTER;
        o.len = int32_t(o.text.size());
        advance();
        return true;
    case TOK_REALCONST:
    case TOK_DBLCONST:
        o = Operand{};
        o.text = tok == TOK_REALCONST ? retext : dotext;
        o.type = DT_REAL;
        o.kind = tok == TOK_REALCONST ? 0 : 2;
        advance();
        {
            std::string typed = o.text;
            bool ok = evaluate_operand(o);
            return keep_literal(o, ok, typed);
        }
    case TOK_INTCONST:
        o = Operand{};
        o.text = intext;
        o.type = DT_INTEGER;
        o.kind = integer_kind(o.text);
        advance();
        return keep_literal(o, true, o.text);
    case TOK_TRUE:
    case TOK_FALSE:
        o = Operand{};
        o.text = tok == TOK_TRUE ? "1" : "0";
        o.type = DT_LOGICAL;
        advance();
        return true;
    case TOK_VAR:
        if (!parse_designator(o)) return false;
        return evaluate_operand(o);
    default:
        return syntax();
    }
}

bool parse_unary(Operand &o)
{
    if (tok != TOK_MINUS) return parse_primary(o);
    advance();
    if (!parse_unary(o)) return false;
    if (is_array_form(o)) return fail("E: Array expressions not available");
    if (!is_numeric(o.type)) return fail("E: Invalid operand to arithmetic operator");
    if (processing_if) {
        o.text = "(-" + o.text + ")";
    } else if (o.type == DT_COMPLEX) {
        if (!is_quad(o)) return fail("E: Complex arithmetic not available");
        if (!negate_quad_complex(o)) return false;
    } else {
        o.text = !o.text.empty() && o.text[0] == '-' ? o.text.substr(1) : "-" + o.text;
    }
    o.named_constant = false;
    if (o.type == DT_INTEGER && o.form == FORM_VALUE) o.kind = integer_kind(o.text);
    return true;
}

// One level of binary operators, from the left: operands of the next
// tighter level joined by the operators the level takes.
template <bool (*Next)(Operand &), bool (*Takes)(int)>
bool parse_level(Operand &o)
{
    if (!Next(o)) return false;
    while (Takes(tok)) {
        int op = tok;
        advance();
        Operand r;
        if (!Next(r) || !operation(o, op, r)) return false;
    }
    return true;
}

bool is_mulop(int t) { return t == TOK_TIMES || t == TOK_DIVIDE; }
bool is_addop(int t) { return t == TOK_PLUS || t == TOK_MINUS; }
bool is_relop(int t)
{
    return t == TOK_EQ || t == TOK_NE || t == TOK_GT || t == TOK_GE || t == TOK_LT || t == TOK_LE;
}
bool is_and(int t) { return t == TOK_AND; }
bool is_or(int t) { return t == TOK_OR; }
bool is_equivalence(int t) { return t == TOK_EQV || t == TOK_NEQV; }

bool parse_multiplicative(Operand &o) { return parse_level<parse_unary, is_mulop>(o); }
bool parse_additive(Operand &o) { return parse_level<parse_multiplicative, is_addop>(o); }
// In an assignment the first "=" after the target is its sign; it is
// consumed by the assignment rule before this level is reached.
bool parse_relational(Operand &o) { return parse_level<parse_additive, is_relop>(o); }

bool parse_not(Operand &o)
{
    if (tok != TOK_NOT) return parse_relational(o);
    advance();
    if (!parse_not(o)) return false;
    if (o.type != DT_LOGICAL) return fail("E: Non-logical operand to .NOT.");
    if (is_array_form(o)) return fail("E: Array expressions not available");
    std::string operand = c_operand(o);
    o.named_constant = false;
    if (processing_if) {
        o.text = "(!" + operand + ")";
        return true;
    }
    o.text = "!" + operand_text(operand);
    o.form = FORM_VALUE;
    return evaluate_text(o);
}

bool parse_and(Operand &o) { return parse_level<parse_not, is_and>(o); }
bool parse_or(Operand &o) { return parse_level<parse_and, is_or>(o); }
bool parse_expr(Operand &o) { return parse_level<parse_or, is_equivalence>(o); }

// ---------------------------------------------------------------------------
// The command lines.

void add_item(const Operand &o)
{
    result.dtype.push_back(o.type);
    result.flags.push_back(o.form);
    ++result.n_items;
}

bool parse_print_list()
{
    for (;;) {
        Operand o;
        if (!parse_expr(o)) return false;
        if (o.lines == 0) result.lines.push_back(o.text + (o.text.empty() || o.text.back() != '\n' ? "\n" : ""));
        add_item(o);
        // Each item is resolved from the scope of the request: a frame
        // moved to for a host-associated name is left before the next.
        if (saved_frame) {
            jump_to_old_frame(frame_number);
            saved_frame = 0;
            current_scope = frame_saved_scope;
        }
        if (tok == TOK_EOL) return true;
        if (tok != TOK_COMMA) return syntax();
        advance();
        result.lines.push_back("__kelvo__\n");
    }
}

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
// line: set_variable sends them in order and stops at the first reply.
bool exact_parts(const Operand &v, DDReal parts[2]);
void set_double_double(const std::string &lvalue, DDReal d);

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

// ---------------------------------------------------------------------------
// REAL(16) and COMPLEX(16) values: gdb shows the double-double structure
// as "{hi = ..., lo = ...}" (a complex one as "{re = {...}, im = {...}}")
// and cannot set it from a literal, so such a value is read part by part
// and written as the printer writes REAL(16), and an assignment sets each
// double of the target from the value's exact double-double.

// The numbers after "hi =" and "lo =" in a reply, in order.
bool double_double_parts(const std::string &text, double *parts, int count)
{
    size_t at = 0;
    for (int k = 0; k < count; ++k) {
        size_t field = text.find(k % 2 == 0 ? "hi =" : "lo =", at);
        if (field == std::string::npos) return false;
        const char *start = text.c_str() + field + 4;
        char *end = nullptr;
        parts[k] = std::strtod(start, &end);
        if (end == start) return false;
        at = size_t(end - text.c_str());
    }
    return true;
}

bool take_double_double(Operand &o)
{
    bool complex_value = o.sym->cdtype == CD_DDCOMPLEX;
    double parts[4];
    if (!double_double_parts(o.text, parts, complex_value ? 4 : 2))
        return fail_c("E: Output not consistent with a REAL(16) value: $C", o.text);
    o.exact_dd = true;
    o.exact_value[0] = DDReal{parts[0], parts[1]};
    o.exact_value[1] = complex_value ? DDReal{parts[2], parts[3]} : DDReal{0.0, 0.0};
    // A complex value keeps gdb's structure form, which the printer reads.
    o.text = complex_value ? "{re = " + ddrtostr_s(parts[0], parts[1]) + ", im = " + ddrtostr_s(parts[2], parts[3]) + "}"
                           : ddrtostr_s(parts[0], parts[1]);
    o.exact_key = o.text;
    return true;
}

DDReal negated(DDReal d) { return DDReal{-d.hi, -d.lo}; }

// One literal's digits at REAL(16) precision, with the front end's
// conversion of REAL(16) literals.
bool literal_double_double(const std::string &digits, DDReal &d)
{
    bool minus = !digits.empty() && digits[0] == '-';
    if (!evaldd(mkstring(minus ? digits.c_str() + 1 : digits.c_str()), &d)) return false;
    if (minus) d = negated(d);
    return true;
}

// A value text from gdb as a double (a REAL(4) one read as gdb wrote the
// float), or as the integer it is; false when it is no number.
bool text_double_double(const std::string &text, bool single, bool integer, DDReal &d)
{
    size_t from = text.find_first_not_of(' ');
    std::string t = from == std::string::npos ? std::string() : text.substr(from);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\n')) t.pop_back();
    if (t.empty()) return false;
    if (integer) return literal_double_double(t, d);
    char *end = nullptr;
    d.hi = single ? double(std::strtof(t.c_str(), &end)) : std::strtod(t.c_str(), &end);
    d.lo = 0.0;
    return end != t.c_str() && *end == 0;
}

// The value's real and imaginary parts at REAL(16) precision.
bool exact_parts(const Operand &v, DDReal parts[2])
{
    parts[0] = parts[1] = DDReal{0.0, 0.0};
    if (v.named_constant && v.sym != nullptr && v.sym->ai == nullptr) {
        if (v.sym->cdtype == CD_DDREAL) return parts[0] = get_ddscalar(v.sym->param.value), true;
        if (v.sym->cdtype == CD_DDCOMPLEX) {
            const DDReal *c = static_cast<const DDReal *>(get_valuep(v.sym->param.value));
            if (c != nullptr) return parts[0] = c[0], parts[1] = c[1], true;
        }
    }
    bool complex_value = v.type == DT_COMPLEX;
    int sign = exact_sign(v);
    if (sign != 0 && (v.exact_dd || !v.exact_literal[0].empty())) {
        for (int k = 0; k < (complex_value ? 2 : 1); ++k) {
            if (v.exact_dd)
                parts[k] = v.exact_value[k];
            else if (!literal_double_double(v.exact_literal[k], parts[k]))
                return false;
            if (sign < 0) parts[k] = negated(parts[k]);
        }
        return true;
    }
    bool single = v.form == FORM_SCALAR && v.sym != nullptr &&
                  (v.sym->cdtype == CD_REAL4 || v.sym->cdtype == CD_COMPLEX4);
    if (!complex_value) {
        if (text_double_double(v.text, single, v.type == DT_INTEGER, parts[0])) return true;
        return fail_c("E: Cannot read the value $C", v.text);
    }
    // "(re,im)" or gdb's "{re = ..., im = ...}".
    std::string re, im;
    size_t r = v.text.find("re =");
    if (r != std::string::npos) {
        size_t comma = v.text.find(',', r);
        size_t i = v.text.find("im =", r);
        if (comma != std::string::npos && i != std::string::npos) {
            re = v.text.substr(r + 4, comma - r - 4);
            im = v.text.substr(i + 4, v.text.find('}', i) - i - 4);
        }
    } else if (!v.text.empty() && v.text[0] == '(') {
        size_t comma = v.text.find(',');
        size_t close = v.text.find(')');
        if (comma != std::string::npos && close != std::string::npos && close > comma) {
            re = v.text.substr(1, comma - 1);
            im = v.text.substr(comma + 1, close - comma - 1);
        }
    }
    if (!text_double_double(re, single, false, parts[0]) || !text_double_double(im, single, false, parts[1]))
        return fail_c("E: Cannot read the value $C", v.text);
    return true;
}

// ---------------------------------------------------------------------------
// Operations at REAL(16) precision.  An operation with a REAL(16) or
// COMPLEX(16) operand is REAL(16) or COMPLEX(16), as in Fortran: both
// operands are taken at that precision (exact_parts: a literal's digits as
// typed, a value read from the program part by part, any other number
// exactly) and the run-time library's double-double routines compute it.
// The result is kept as the exact value of its text, so that a further
// operation, a unary minus or an assignment starts from every digit.
//
// A result that is not finite (an overflow, 0/0, x/0) is printed as the
// routines give it, which is NaN for most of them: that is what the
// program's own REAL(16) arithmetic, done by the same routines, would hold,
// and hiding it behind a refusal would tell the user less.  An assignment
// of it is refused, as that of every value that is not finite.

bool is_quad(const Operand &o)
{
    if (o.lines != 0) return false;
    if (o.named_constant && o.sym != nullptr && o.sym->ai == nullptr)
        return o.sym->cdtype == CD_DDREAL || o.sym->cdtype == CD_DDCOMPLEX;
    return o.exact_dd && exact_sign(o) != 0;
}

// The operand as the REAL(16) result of an operation.
void keep_quad_result(Operand &o, DDReal re, const DDReal *im)
{
    o = Operand{};
    o.form = FORM_VALUE;
    o.type = im != nullptr ? DT_COMPLEX : DT_REAL;
    o.kind = 16;
    o.exact_dd = true;
    o.exact_value[0] = re;
    if (im != nullptr) o.exact_value[1] = *im;
    o.text = im != nullptr ? "(" + ddrtostr_s(re.hi, re.lo) + "," + ddrtostr_s(im->hi, im->lo) + ")"
                           : ddrtostr_s(re.hi, re.lo);
    o.exact_key = o.text;
}

DDReal dd_plus(DDReal a, DDReal b) { return __ZUNf90_dd_PLUS_dd(a.hi, a.lo, b.hi, b.lo); }
DDReal dd_minus(DDReal a, DDReal b) { return __ZUNf90_dd_MINUS_dd(a.hi, a.lo, b.hi, b.lo); }
DDReal dd_times(DDReal a, DDReal b) { return __ZUNf90_dd_TIMES_dd(a.hi, a.lo, b.hi, b.lo); }

// -1, 0 or 1 as a is below, equal to or above b; 2 when they are
// unordered (a NaN).  Finite values compare by the sign of their
// difference, which holds whatever split of hi and lo the program keeps;
// a difference past the range (no value from the routine) comes only from
// high parts far apart, which then decide.
int dd_compare(DDReal a, DDReal b)
{
    if (std::isnan(a.hi) || std::isnan(b.hi)) return 2;
    // Infinities, and a difference past the range, go by the high parts.
    double s = a.hi < b.hi ? -1.0 : a.hi > b.hi ? 1.0 : 0.0;
    if (std::isfinite(a.hi) && std::isfinite(b.hi)) {
        DDReal d = dd_minus(a, b);
        if (std::isfinite(d.hi)) s = d.hi != 0.0 ? d.hi : d.lo;
    }
    return s < 0 ? -1 : s > 0 ? 1 : 0;
}

bool relation_holds(int op, int order)
{
    if (order == 2) return op == TOK_NE;
    switch (op) {
    case TOK_EQ: return order == 0;
    case TOK_NE: return order != 0;
    case TOK_GT: return order > 0;
    case TOK_GE: return order >= 0;
    case TOK_LT: return order < 0;
    default: return order <= 0;
    }
}

// A COMPLEX(16) value signed by a unary minus (a real one is signed in its
// text, which stays the key of its exact value).
bool negate_quad_complex(Operand &o)
{
    DDReal parts[2];
    if (!exact_parts(o, parts)) return false;
    DDReal im = negated(parts[1]);
    keep_quad_result(o, negated(parts[0]), &im);
    return true;
}

bool quad_operation(Operand &l, int op, Operand &r)
{
    bool relational = is_relop(op);
    if (!is_numeric(l.type) || !is_numeric(r.type))
        return fail(relational ? "E: Type mismatch in comparison" : "E: Invalid operand to arithmetic operator");
    bool complex_value = l.type == DT_COMPLEX || r.type == DT_COMPLEX;
    if (relational && complex_value && op != TOK_EQ && op != TOK_NE)
        return fail("E: Complex values have no order");
    DDReal a[2], b[2];
    if (!exact_parts(l, a) || !exact_parts(r, b)) return false;
    if (relational) {
        bool holds = complex_value ? (dd_compare(a[0], b[0]) == 0 && dd_compare(a[1], b[1]) == 0) == (op == TOK_EQ)
                                   : relation_holds(op, dd_compare(a[0], b[0]));
        Operand out;
        out.form = FORM_VALUE;
        out.type = DT_LOGICAL;
        out.text = holds ? "1" : "0";
        l = out;
        return true;
    }
    if (!complex_value) {
        DDReal v;
        switch (op) {
        case TOK_PLUS: v = dd_plus(a[0], b[0]); break;
        case TOK_MINUS: v = dd_minus(a[0], b[0]); break;
        case TOK_TIMES: v = dd_times(a[0], b[0]); break;
        default: v = __ZUNf90_dd_DIVIDE_dd(a[0].hi, a[0].lo, b[0].hi, b[0].lo); break;
        }
        keep_quad_result(l, v, nullptr);
        return true;
    }
    DDComplex z{a[0], a[1]}, w{b[0], b[1]}, v;
    switch (op) {
    case TOK_PLUS: v = DDComplex{dd_plus(z.re, w.re), dd_plus(z.im, w.im)}; break;
    case TOK_MINUS: v = DDComplex{dd_minus(z.re, w.re), dd_minus(z.im, w.im)}; break;
    case TOK_TIMES:
        v = DDComplex{dd_minus(dd_times(z.re, w.re), dd_times(z.im, w.im)),
                      dd_plus(dd_times(z.re, w.im), dd_times(z.im, w.re))};
        break;
    default: v = __ZUNf90_ddc_DIVIDE_ddc(z, w); break;
    }
    keep_quad_result(l, v.re, &v.im);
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

bool parse_condition()
{
    Operand o;
    if (!parse_expr(o)) return false;
    if (tok != TOK_EOL) return syntax();
    if (o.type != DT_LOGICAL) return fail("E: <expr> in 'if <expr>' must be a logic expression");
    if (o.lines != 0) return fail("E: <expr> must be scalar");
    result.lines.push_back("if " + c_operand(o));
    o.form = FORM_PRINTED;
    add_item(o);
    return true;
}

bool yyparse()
{
    advance();
    switch (tok) {
    case TOK_PRINT:
        advance();
        return parse_print_list();
    case TOK_ASSIGN:
        processing_assign = 1;
        advance();
        return parse_assignment();
    case TOK_IF:
        processing_if = 1;
        advance();
        return parse_condition();
    case TOK_END:
        advance();
        if (tok == TOK_EOL) return fail("E: Expression not recognised");
        return syntax();
    default:
        return syntax();
    }
}

} // namespace

int dbx_evaluate(const std::string &command, std::vector<std::string> &replies)
{
    char *lines[MAX_REPLY_LINES + 1] = {};
    int n = evaluate_exchange(REPLY_COLLECT, command.c_str(), lines, 0);
    if (debug != nullptr) std::fprintf(debug, "** processing: %s** %d Returns:\n", command.c_str(), n);
    for (int k = 0; k < n && lines[k] != nullptr; ++k) {
        std::string line = lines[k];
        std::free(lines[k]);
        size_t cr = line.find('\r');
        if (cr != std::string::npos && line.compare(0, 2, "\r\n") != 0) line[cr] = ' ';
        if (debug != nullptr) std::fprintf(debug, "** %s", line.c_str());
        replies.push_back(line);
    }
    return n;
}

int parseexpr(const char *line, parse_result **out)
{
    result = parse_result{};
    *out = &result;
    newstr = strbuf;
    processing_if = 0;
    processing_assign = 0;
    int ok = 0;
    if (line != nullptr && initlex(line)) ok = yyparse();
    if (!processing_assign && saved_frame) {
        jump_to_old_frame(frame_number);
        saved_frame = 0;
        current_scope = frame_saved_scope;
    }
    return ok ? int(result.lines.size()) : 0;
}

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

std::string ddrtostr_s(double high, double low)
{
    char buffer[64];
    __ZUNf90_edit_mode mode{};
    mode.round = 0;
    mode.no_plus = 1;
    mode.decimal = '.';
    mode.separator = ',';
    double magnitude = std::fabs(high);
    // Between 0.1 and 100 inclusive, judged on both parts.
    bool f_form = high == 0.0 || ((magnitude > 0.1 || (magnitude == 0.1 && (high > 0 ? low >= 0 : low <= 0))) &&
                                  (magnitude < 100.0 || (magnitude == 100.0 && (high > 0 ? low <= 0 : low >= 0))));
    int32_t status;
    if (f_form) {
        __ZUNf90_edit_descriptor edit{31, 26, 0, 0};
        status = __ZUNf90_dd_format_F(buffer, nullptr, &edit, &mode, int32_t(sizeof buffer), high, low);
        if (status != 0) semerr("P: Unexpected error from dd_format_F");
    } else {
        __ZUNf90_edit_descriptor edit{34, 26, 3, 1};
        status = __ZUNf90_dd_format_E(buffer, nullptr, &edit, &mode, 'E', int32_t(sizeof buffer), high, low);
        if (status != 0) semerr("P: Unexpected error from dd_format_E");
    }
    buffer[sizeof buffer - 1] = 0;
    std::string text = buffer;
    size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first);
}

namespace {

std::string format(const char *f, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char *f, ...)
{
    char buffer[256];
    va_list args;
    va_start(args, f);
    std::vsnprintf(buffer, sizeof buffer, f, args);
    va_end(args);
    return buffer;
}

// One element of a named-constant array.
std::string array_element(uint32_t cd, const unsigned char *p, int64_t size)
{
    switch (cd) {
    case CD_INTEGER1: return format("%d", int(*reinterpret_cast<const int8_t *>(p)));
    case CD_INTEGER2: return format("%d", int(*reinterpret_cast<const int16_t *>(p)));
    case CD_INTEGER4: return format("%d", *reinterpret_cast<const int32_t *>(p));
    case CD_INTEGER8: return format("%" PRId64, *reinterpret_cast<const int64_t *>(p));
    case CD_REAL4: return format("%g", double(*reinterpret_cast<const float *>(p)));
    case CD_REAL8: return format("%g", *reinterpret_cast<const double *>(p));
    case CD_DDREAL: {
        const double *d = reinterpret_cast<const double *>(p);
        return ddrtostr_s(d[0], d[1]);
    }
    case CD_LOGICAL1: case CD_LOGICAL2: case CD_LOGICAL4: case CD_LOGICAL8: {
        bool zero = true;
        for (int64_t k = 0; k < size; ++k) zero = zero && p[k] == 0;
        return zero ? "F" : "T";
    }
    case CD_COMPLEX4: {
        const float *f = reinterpret_cast<const float *>(p);
        return format("(%g,%g)", double(f[0]), double(f[1]));
    }
    case CD_COMPLEX8: {
        const double *d = reinterpret_cast<const double *>(p);
        return format("(%g,%g)", d[0], d[1]);
    }
    case CD_DDCOMPLEX: {
        const double *d = reinterpret_cast<const double *>(p);
        return "(" + ddrtostr_s(d[0], d[1]) + "," + ddrtostr_s(d[2], d[3]) + ")";
    }
    case CD_CHARACTER:
        return "'" + std::string(reinterpret_cast<const char *>(p), size_t(size)) + "'";
    default:
        return std::string();
    }
}

} // namespace

std::string named_constant_text(Symbol *s)
{
    Inode node = s->param.value;
    uint32_t cd = s->cdtype;
    if (s->ai != nullptr) {
        const unsigned char *p = static_cast<const unsigned char *>(get_valuep(node));
        int64_t element = cd == CD_CHARACTER ? s->len : cdtype_size(cd, uint32_t(s->kind));
        int64_t count = s->ai->size;
        if (p == nullptr || element <= 0 || count < 0 || array_element(cd, p, element).empty()) {
            std::fprintf(stderr, "Type %d unknown\n", int(cd));
            return format("Type %d unknown\n", int(cd));
        }
        // Continuation lines start with three blanks once a line passes 75
        // columns.
        std::string text = "(/ ";
        int column = 3;
        constexpr size_t MAX_TEXT = 10000;
        for (int64_t k = 0; k < count; ++k) {
            if (k > 0) {
                text += ",";
                ++column;
                if (column > 75) {
                    text += "\n   ";
                    column = 3;
                }
            }
            std::string e = array_element(cd, p + k * element, element);
            column += int(e.size());
            text += e;
            if (text.size() > MAX_TEXT) {
                text += " ...";
                break;
            }
        }
        return text + " /)";
    }
    switch (cd) {
    case CD_INTEGER1: case CD_INTEGER2: case CD_INTEGER4:
        return format("%d", int(get_iscalar(node)));
    case CD_INTEGER8:
        return format("%" PRId64, get_iscalar(node));
    case CD_REAL4:
        return format("%.7f", double(get_fscalar(node)));
    case CD_REAL8:
        return format("%.17e", get_dscalar(node));
    case CD_DDREAL: {
        DDReal d = get_ddscalar(node);
        return ddrtostr_s(d.hi, d.lo);
    }
    case CD_LOGICAL1: case CD_LOGICAL2: case CD_LOGICAL4: case CD_LOGICAL8:
        return get_iscalar(node) == 1 ? "T" : "F";
    case CD_COMPLEX4: {
        Complex c = get_cscalar(node);
        return format("(%.7f, %.7f)", double(c.re), double(c.im));
    }
    case CD_COMPLEX8: {
        DComplex c = get_dcscalar(node);
        return format("(%.17e, %.17e)", c.re, c.im);
    }
    case CD_DDCOMPLEX: {
        DDComplex c = get_ddcscalar(node);
        return "(" + ddrtostr_s(c.re.hi, c.re.lo) + "," + ddrtostr_s(c.im.hi, c.im.lo) + ")";
    }
    case CD_CHARACTER: {
        const char *v = static_cast<const char *>(get_valuep(node));
        std::string text = v != nullptr ? std::string(v, strnlen(v, size_t(std::max(s->len, 0)))) : std::string();
        text.resize(size_t(std::max(s->len, 0)), ' ');
        return "'" + text + "'";
    }
    default:
        return "Not yet implemented";
    }
}

void expr_to_upper(char *text)
{
    bool in_single = false, in_double = false;
    for (char *p = text; *p != 0; ++p) {
        // A backslash in a literal takes the character after it.
        if ((in_single || in_double) && *p == '\\' && p[1] != 0) {
            ++p;
            continue;
        }
        if (*p == '"' && !in_single) in_double = !in_double;
        else if (*p == '\'' && !in_double) in_single = !in_single;
        else if (!in_single && !in_double) *p = char(std::toupper(static_cast<unsigned char>(*p)));
    }
}
