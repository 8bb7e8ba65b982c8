// The grammar of print, assign and stop conditions: a recursive-descent
// parser over the lexer's tokens, one routine per precedence level, whose
// actions fold operands and operations (expr_values.cpp) and build the
// result lines of the request.
//
// Each operand or operation is an Operand record (the C expression or
// value text, form, type class, kind, length, the result lines it has
// produced, its symbol).  A failed action reports its message and makes the
// whole parse fail; nothing more is sent to gdb after it.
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
#include "core/settings.h"
#include "core/type_codes.h"
#include "diagnostics/diagnostics.h"
#include "fortran/expr_lexer.h"
#include "symbols/scopes.h"

int processing_assign;
int processing_if;
Frame_exchange evaluate_exchange = dbx_process;

namespace expr_parse {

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
    if (state_in_operation(o)) return false;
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
    if (state_in_operation(o)) return false;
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
        size_t first = result.lines.size();
        if (!parse_expr(o)) return false;
        if (o.lines == 0) result.lines.push_back(o.text + (o.text.empty() || o.text.back() != '\n' ? "\n" : ""));
        add_item(o);
        // The printer knows each item's lines by their number, never by
        // what a value holds.
        result.counts.push_back(int(result.lines.size() - first));
        if (tok == TOK_EOL) return true;
        if (tok != TOK_COMMA) return syntax();
        advance();
        result.lines.push_back("__kelvo__\n");
    }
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

} // namespace expr_parse

using namespace expr_parse;

int parseexpr(const char *line, parse_result **out)
{
    result = parse_result{};
    *out = &result;
    newstr = strbuf;
    processing_if = 0;
    processing_assign = 0;
    int ok = 0;
    // The names of the request are resolved in its own scope and gdb is
    // never moved for them (a name of another frame is written in gdb's
    // "proc::name" form), so there is no frame to return to.
    if (line != nullptr && initlex(line)) ok = yyparse();
    return ok ? int(result.lines.size()) : 0;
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

