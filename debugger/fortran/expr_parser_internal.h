// The expression parser's own records and routines, shared by its files:
//   expr_grammar.cpp      the token state, the precedence levels, the print
//                         list, the condition and the entry point parseexpr;
//   expr_designators.cpp  names, scopes and frames, subscripts, named-constant
//                         elements and component paths;
//   expr_values.cpp       operands and operations folded into values, the
//                         values read back from gdb and the run-time routines;
//   expr_quad.cpp         REAL(16) and COMPLEX(16) values and operations;
//   expr_assign.cpp       assign's commands and the conversion of its value;
//   named_constants.cpp   named constants from the value store.
// Nothing outside these files includes this header: the parser's interface
// is fortran/expr_parser.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/type_codes.h"
#include "fortran/expr_parser.h"
#include "printers/derived_values.h"
#include "printers/runtime_calls.h"
#include "zunf90.h"

struct Symbol;

namespace expr_parse {

// One operand or operation of the expression being parsed.
struct Operand {
    std::string text;
    uint32_t form = FORM_VALUE;
    uint32_t type = DT_UNKNOWN;
    int32_t kind = 0;
    int32_t len = 0;
    // The C type of an operation's value (CD_NONE elsewhere: a literal's
    // from its kind, an entity's from its symbol; see value_cdtype).
    uint32_t cd = CD_NONE;
    int lines = 0;           // result lines the operand has produced
    Symbol *sym = nullptr;
    bool named_constant = false;
    bool has_subscripts = false;
    // The value is the entity's state line (a null pointer, an absent
    // dummy), the operand's one result line; its text is that line.
    bool state = false;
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

// The request's result and the current token (expr_grammar.cpp).
extern parse_result result;
extern int tok;
void advance();
bool fail(const char *message);
bool fail_c(const char *message, const std::string &insertion);
bool syntax();
bool parse_expr(Operand &o);
bool is_relop(int t);
int exact_sign(const Operand &v);
void add_item(const Operand &o);

// Names, frames and designators (expr_designators.cpp).
std::string symbol_name(const Symbol *s);
bool parse_subscript(std::string &text, bool &section, bool *integer = nullptr);
bool parse_designator(Operand &o);
Operand entity_operand(Symbol *s);
bool evaluate_dt(Operand &o);

// Operands, operations and values read back (expr_values.cpp).
bool is_numeric(uint32_t t);
bool is_real(uint32_t t);
int32_t integer_kind(const std::string &text);
std::string operand_text(const std::string &t);
std::string without_newline(std::string line);
bool take_value(Operand &o, std::vector<std::string> &replies);
bool evaluate_text(Operand &o);
bool evaluate_operand(Operand &o);
std::string subscripts_of(const Operand &o);
uint32_t value_cdtype(const Operand &o);
std::string typed_real(const Operand &o, const std::string &text);
std::string literal_c_text(const Operand &o);
std::string c_operand(const Operand &o);
bool is_array_form(const Operand &o);
bool state_in_operation(const Operand &o);
std::string character_value(const Operand &o);
bool operation(Operand &l, int op, Operand &r);

// REAL(16) and COMPLEX(16) (expr_quad.cpp).
bool take_double_double(Operand &o);
bool take_element_double_double(Operand &o, const std::string &subscripts);
bool exact_parts(const Operand &v, DDReal parts[2]);
bool is_quad(const Operand &o);
bool quad_operation(Operand &l, int op, Operand &r);
bool negate_quad_complex(Operand &o);

// assign (expr_assign.cpp).
std::string literal_value(const std::string &text);
bool parse_assignment();
void set_double_double(const std::string &lvalue, DDReal d);

// Named constants (named_constants.cpp).
std::string array_element(uint32_t cd, const unsigned char *p, int64_t size);
const unsigned char *constant_values(Symbol *s, int64_t &element);
// A section of a named-constant array from the value store, as the value
// text of an array (the subscript list as parse_subscript writes it).
bool constant_section(Symbol *s, const std::string &list, Operand &o);
std::string constant_element_text(uint32_t cd, const unsigned char *p, int64_t size);

} // namespace expr_parse
