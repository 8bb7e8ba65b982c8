// Designators of print, assign and stop conditions: a name resolved from
// the request's scope (qualified names included), the states of OPTIONAL,
// POINTER and ALLOCATABLE entities, subscripts and triplets, elements of
// named-constant arrays from the value store, and component paths, which
// the derived-type printer evaluates when the operand is complete.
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
#include "core/arrayinfo.h"
#include "core/string_table.h"
#include "core/type_codes.h"
#include "fortran/expr_lexer.h"
#include "printers/derived_values.h"
#include "printers/runtime_calls.h"
#include "symbols/scopes.h"
#include "symbols/symbols.h"

namespace expr_parse {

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

// An entity that lives in another procedure's frame (a host's variable,
// or one named with a procedure's qualifier) is written in gdb's
// "proc::name" form, which finds that procedure's innermost frame by
// itself: gdb is never moved, so every name of the request is resolved in
// the request's scope, and a stop condition names what gdb sees from the
// breakpoint's procedure.  Outside a condition the procedure must be on
// the stack now; a condition is tested later, so nothing is asked then.
bool frame_is_active(Symbol *s)
{
    char c_proc[C_NAME_BUFFER];
    if (processing_if || !host_associated(s, c_proc)) return true;
    uint32_t frame = 0;
    if (innermost_frame_of(c_proc, frame)) return true;
    char quoted[QUOTED_NAME_BUFFER];
    return fail_c("E: $C is not active", produce_quoted_scope_name(scope_of(ultimate_target(s)), quoted));
}

std::string symbol_name(const Symbol *s) { return strptr_to_charp(s->name); }

// The states of OPTIONAL, POINTER and ALLOCATABLE entities: true when the
// entity can be printed; otherwise `state` gets its state line.
bool probe_states(Symbol *s, std::string &state)
{
    if ((s->flags & (ATTR_OPTIONAL | ATTR_POINTER | ATTR_ALLOCATABLE)) == 0) return true;
    char buffer[C_NAME_BUFFER];
    mangle_name(s, buffer);
    bool descriptor = s->ai != nullptr && (s->ai->shape_kind == SHAPE_ASSUMED || s->ai->shape_kind == SHAPE_ASSUMED_VARIABLE ||
                                           s->ai->shape_kind == SHAPE_DEFERRED);
    std::string name = symbol_name(s);
    auto probe = [&](const std::string &command, std::string &reply) {
        std::vector<std::string> replies;
        dbx_evaluate(command, replies);
        reply = replies.empty() ? std::string() : replies[0];
    };
    std::string reply;
    // gdb writes a null address as "0x0", before the line's end or a blank.
    auto null_address = [&reply]() {
        return reply.find(" 0x0\n") != std::string::npos || reply.find(" 0x0 ") != std::string::npos;
    };
    if (s->flags & ATTR_OPTIONAL) {
        probe(std::string("print ") + buffer + (descriptor ? "Dummy" : "") + "\n", reply);
        if (null_address() || (reply.size() >= 4 && reply.compare(reply.size() - 4, 4, " 0x0") == 0)) {
            state = name + " = <not present>\n";
            return false;
        }
    }
    if (s->flags & ATTR_POINTER) {
        probe(std::string("print ") + buffer + (descriptor ? ".addr" : "") + "\n", reply);
        if (null_address()) {
            state = name + " = <null pointer>\n";
            return false;
        }
        if (reply.find("out of bounds") != std::string::npos) {
            state = name + " = <uninitialised pointer>\n";
            return false;
        }
        if (reply.find("0xffffffff") != std::string::npos) {
            state = name + " = <undefined pointer>\n";
            return false;
        }
    }
    if (s->flags & ATTR_ALLOCATABLE) {
        probe(std::string("print ") + buffer + (descriptor ? ".addr" : "") + "\n", reply);
        if (null_address()) {
            state = name + " = <not initialised>\n";
            return false;
        }
    }
    return true;
}

// A subscript is typed by its declared type: it must be INTEGER.  In an
// assignment a component reference keeps its C text (the reference may be
// the target); as a subscript it is read now, since an element of a
// component array is addressed, and its bounds checked, by the subscript's
// value (gdb's memory error, for a reference through a null pointer, is
// its answer).
bool subscript_operand(Operand &o)
{
    if (!parse_expr(o)) return false;
    if (o.lines != 0 || o.type != DT_INTEGER || !processing_assign || o.form != FORM_SCALAR) return true;
    char *end = nullptr;
    std::strtoll(o.text.c_str(), &end, 10);
    if (!o.text.empty() && *end == 0) return true;
    o.text = "(long long)(" + o.text + ")";
    int kept = keep_memory_errors;
    keep_memory_errors = 1;
    bool ok = evaluate_text(o);
    keep_memory_errors = kept;
    return ok;
}

// An entity whose state is its value: in a print list the state line is
// the item's one line, and the other items are printed as well; anywhere
// else the line is written and the request ends.
bool state_item(const std::string &state, Operand &o)
{
    if (processing_assign || processing_if) {
        std::fputs(state.c_str(), screen);
        return false;
    }
    result.lines.push_back(state);
    o.text = state;
    o.lines = 1;
    o.form = FORM_DT_LINES;
    o.dt = false;
    o.state = true;
    return true;
}

// One subscript or triplet; `text` gets the value text or the section
// triplet text, `section` whether it is a triplet, `is_integer` (when given)
// whether a lone subscript is INTEGER.  A triplet's parts must be.
bool parse_subscript(std::string &text, bool &section, bool *is_integer)
{
    Operand lower, upper, stride;
    bool has_lower = false, has_upper = false, has_stride = false;
    section = false;
    if (tok != TOK_COLON) {
        if (!subscript_operand(lower)) return false;
        has_lower = true;
    }
    if (tok == TOK_COLON) {
        section = true;
        advance();
        if (tok != TOK_COLON && tok != TOK_COMMA && tok != TOK_RPAREN) {
            if (!subscript_operand(upper)) return false;
            has_upper = true;
        }
        if (tok == TOK_COLON) {
            advance();
            if (!subscript_operand(stride)) return false;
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
        if (is_integer != nullptr) *is_integer = lower.type == DT_INTEGER;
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
        if (dim.lower_kind != BOUND_CONSTANT || dim.upper_kind != BOUND_CONSTANT ||
            subscripts[size_t(d)] < dim.lower || subscripts[size_t(d)] > dim.upper)
            return fail_c("E: Subscript out of range for $C", symbol_name(s));
        offset += (subscripts[size_t(d)] - dim.lower) * stride;
        stride *= dim.upper - dim.lower + 1;
    }
    int64_t element = 0;
    const unsigned char *p = constant_values(s, element);
    std::string text = p != nullptr ? constant_element_text(s->cdtype, p + offset * element, element) : "";
    if (text.empty()) return fail("E: Not yet implemented");
    o.text = text;
    o.form = FORM_VALUE;
    o.named_constant = true;
    // The element is a scalar value: later operations treat it as one.
    o.sym = nullptr;
    return true;
}

// Component paths: the C text grows by "." (or "->" after a scalar POINTER
// or ALLOCATABLE part) and each component's C name, with each part's
// subscript list as typed; the symbols of the parts are kept in order.

// A component's subscript list, after its "(".  `integer` tells whether
// every subscript is INTEGER (the arguments of a procedure reference,
// parsed alike, need not be).
bool component_subscripts(std::string &list, bool &any_section, bool &integer)
{
    list.clear();
    any_section = false;
    integer = true;
    advance();
    for (;;) {
        std::string text;
        bool section = false, integer_one = true;
        if (!parse_subscript(text, section, &integer_one)) return false;
        any_section = any_section || section;
        integer = integer && integer_one;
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
        bool csection = false, csubscripted = tok == TOK_LPAREN, cinteger = true;
        if (csubscripted && !component_subscripts(clist, csection, cinteger)) return false;
        if (!cinteger) return fail("E: Subscripts must be integer expressions");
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
    o = entity_operand(last);
    o.path = t;
    o.dt = true;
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

// An operand naming an entity (a variable, a named constant, a
// component): the entity's symbol, with its type, kind and length.
Operand entity_operand(Symbol *s)
{
    Operand o;
    o.sym = s;
    o.type = s->type;
    o.kind = s->kind;
    o.len = s->len;
    return o;
}

bool parse_designator(Operand &o)
{
    std::string name = vatext;
    advance();
    std::string list;
    bool any_section = false, subscripted = false, integer_subscripts = true;
    if (tok == TOK_LPAREN) {
        subscripted = true;
        if (!component_subscripts(list, any_section, integer_subscripts)) return false;
    }
    bool procedure = false;
    Symbol *s = resolve_name(name, procedure);
    if (s == nullptr) return fail_c("E: \"$C\" is not defined.", name);
    if (s->sclass < S_VARIABLE) return fail_c("E: $C is not a variable", symbol_name(s));
    if (!frame_is_active(s)) return false;
    if (subscripted && !integer_subscripts && s->sclass != S_ENTRY && s->sclass != S_PROCEDURE)
        return fail("E: Subscripts must be integer expressions");
    o = entity_operand(s);
    o.has_subscripts = subscripted;
    std::string state;
    if (tok == TOK_PERCENT || is_derived_type_code(s->type)) {
        bool usable = probe_states(s, state);
        if (!component_path(s, name, list, subscripted, any_section, o)) return false;
        return usable || state_item(state, o);
    }
    if (s->type > DT_HOLLERITH || s->type == DT_DERIVED) return fail("E: Derived-type values are not available yet");
    if (!probe_states(s, state)) return state_item(state, o);
    if (subscripted && s->sclass == S_PARAMETER && s->ai != nullptr && !any_section)
        return constant_element(s, list, o);
    if (subscripted && s->sclass == S_PARAMETER && s->ai != nullptr) return constant_section(s, list, o);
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
    if (s->ai == nullptr && names_function_result(s)) {
        // Inside a function its own name is its scalar result variable.
        // (The run-time routines print arrays of variables only: an array
        // result stays a procedure reference.)
        char buffer[C_NAME_BUFFER];
        o.text = write_var(s, buffer);
        o.form = FORM_SCALAR;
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

} // namespace expr_parse
