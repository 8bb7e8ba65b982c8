// The OPERATION argument of REDUCE and CO_REDUCE: whether the procedure
// named is usable as a reduction operation.  It must be a function whose
// result is a scalar that is neither a pointer nor allocatable, with two
// dummy arguments, each a scalar data object of the type and type
// parameters of the intrinsic's first argument that is not a pointer, not
// allocatable, not optional, not polymorphic and not a coarray, the two
// alike in ASYNCHRONOUS, TARGET and VALUE.  An intrinsic function is never
// accepted; the message says why.  Nothing is changed on any node or
// symbol, and a refusal is exactly one error.
#include "intrinsics/array_folding.h"

#include <cstring>
#include <iterator>

#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/string_table.h"
#include "core/type_codes.h"
#include "diagnostics/diagnostics.h"
#include "semantics/descriptions.h"
#include "semantics/designators.h"
#include "semantics/type_compatibility.h"
#include "symbols/intrinsic_names.h"
#include "symbols/symbols.h"
#include "types/kinds.h"
#include "types/type_descriptions.h"

namespace {

const char *const OPERATION_KEYWORD = "OPERATION";
constexpr int32_t OPERATION_NUMBER = 2;

// What every message of one check inserts: the intrinsic's name, its first
// argument's keyword, and the procedure's designation.
struct Operation_call {
    Inode operation;
    const char *intrinsic_name;
    const char *first_keyword;
    Stringptr designation;
};

// The symbol the argument names: a name's, or a component reference's
// component.
Symbol *named_symbol(Inode operation)
{
    const Tree_node *p = tree_node(operation);
    if (p->ntype == N_NAME) return symptr_to_symbolptr(SYMPTR(operation));
    if (p->ntype == N_COMPONENT && p->down > 0) {
        Inode part = NEXT(Inode(p->down));
        if (part != 0) return symptr_to_symbolptr(SYMPTR(part));
    }
    semerr("P: Unrecog operation?");
    return nullptr;
}

// The description of the argument when it has one, else the name of the
// symbol it names.
Stringptr designation_of(Inode operation, const Symbol *named)
{
    return describable(operation) ? description_of(operation) : named->name;
}

// The intrinsic functions refused with one reason each, by name.
bool one_of(const char *name, const char *const *names, size_t count)
{
    for (size_t k = 0; k < count; ++k)
        if (std::strcmp(name, names[k]) == 0) return true;
    return false;
}

const char *const one_argument_functions[] = {
    "ABS",   "ACOS",  "AIMAG", "AINT",  "ALOG",   "ALOG10", "ANINT",  "ASIN",   "ATAN",  "CABS",  "CCOS",
    "CEXP",  "CLOG",  "CONJG", "COS",   "COSH",   "CSIN",   "CSQRT",  "DABS",   "DACOS", "DASIN", "DATAN",
    "DCOS",  "DCOSH", "DEXP",  "DINT",  "DLOG",   "DLOG10", "DNINT",  "DSIN",   "DSINH", "DSQRT", "DTAN",
    "DTANH", "EXP",   "IABS",  "IDNINT", "LEN",   "NINT",   "SIN",    "SINH",   "SQRT",  "TAN",   "TANH"};
const char *const not_associative[] = {"AMOD", "ATAN2", "DATAN2", "DDIM", "DIM", "DMOD", "IDIM", "MOD"};
const char *const not_commutative[] = {"DSIGN", "ISIGN", "SIGN"};

// The refusal of an intrinsic function given as OPERATION, by its index in
// the table of the Fortran 95 intrinsic procedures.
void refuse_intrinsic(const Operation_call &c, int32_t index)
{
    const char *name = index >= INTRINSIC_TABLE_BASE && index < INTRINSIC_TABLE_BASE + INTRINSIC_TABLE_SIZE
                           ? intrinsic_table[index - INTRINSIC_TABLE_BASE].name
                           : "";
    if (one_of(name, one_argument_functions, std::size(one_argument_functions))) {
        display_error_message(MC_ERROR, 5568, OPERATION_KEYWORD, OPERATION_NUMBER, c.intrinsic_name,
                              c.designation, int32_t(1));
    } else if (one_of(name, not_associative, std::size(not_associative))) {
        display_error_message(MC_ERROR, 5578, OPERATION_KEYWORD, OPERATION_NUMBER, c.intrinsic_name,
                              c.designation);
    } else if (one_of(name, not_commutative, std::size(not_commutative))) {
        display_error_message(MC_ERROR, 5579, OPERATION_KEYWORD, OPERATION_NUMBER, c.intrinsic_name,
                              c.designation);
    } else if (std::strcmp(name, "DPROD") == 0 || std::strcmp(name, "INDEX") == 0) {
        bool dprod = name[0] == 'D';
        display_error_message(MC_ERROR, 5580, c.first_keyword, int32_t(1), c.intrinsic_name,
                              describe_type_and_kind_of_node(c.operation), OPERATION_KEYWORD, OPERATION_NUMBER,
                              c.designation, dprod ? "X" : "STRING", int32_t(1),
                              cdtype_name(uint32_t(dprod ? default_real : default_character)));
    } else {
        semerr("P: iprocno $I", index);
    }
}

// The declared type of a dummy argument as 5571 shows it.
const char *dummy_type_text(const Symbol *dummy)
{
    if (is_derived_type_code(dummy->type))
        return describe_type_and_type_params(dummy->type, uint32_t(dummy->kind), uint32_t(dummy->len));
    return describe_type_kind(dummy->type, dummy->kind, int32_t(dummy->cdtype));
}

// The attribute that rules a dummy out (ALLOCATABLE before POINTER before
// OPTIONAL), or null.
const char *excluded_attribute(const Symbol *dummy)
{
    if (dummy->flags & ATTR_ALLOCATABLE) return "ALLOCATABLE";
    if (dummy->flags & ATTR_POINTER) return "POINTER";
    if (dummy->flags & ATTR_OPTIONAL) return "OPTIONAL";
    return nullptr;
}

// The attributes the two dummies must share, in the order they are
// compared.
struct Shared_attribute {
    const char *name;
    bool (*has)(const Symbol *);
};
const Shared_attribute shared_attributes[] = {
    {"ASYNCHRONOUS", [](const Symbol *s) { return (s->eeflags & EEATTR_ASYNCHRONOUS) != 0; }},
    {"TARGET", [](const Symbol *s) { return (s->flags & ATTR_TARGET) != 0; }},
    {"VALUE", [](const Symbol *s) { return (s->eflags & EATTR_VALUE) != 0; }},
};

// 1 when the dummy (numbered from 1) passes every test; else 0 after the
// message of the first that fails.  `first` is the first dummy, null while
// it is itself checked.
int check_dummy(const Operation_call &c, const Symbol *dummy, int32_t number, const Symbol *first)
{
    const Tree_node *op = tree_node(c.operation);
    if (dummy->sclass == S_PROCEDURE) {
        display_error_message(MC_ERROR, 5570, OPERATION_KEYWORD, OPERATION_NUMBER, c.intrinsic_name,
                              c.designation, dummy, number);
        return 0;
    }
    if (!same_type_and_params(op->type, op->kind, op->length, dummy->type, uint32_t(dummy->kind),
                              uint32_t(dummy->len))) {
        display_error_message(MC_ERROR, 5571, c.first_keyword, int32_t(1), c.intrinsic_name,
                              describe_type_and_kind_of_node(c.operation), OPERATION_KEYWORD, OPERATION_NUMBER,
                              c.designation, dummy, number, dummy_type_text(dummy));
        return 0;
    }
    if (dummy->coai != nullptr) {
        display_error_message(MC_ERROR, 5572, OPERATION_KEYWORD, OPERATION_NUMBER, c.intrinsic_name,
                              c.designation, dummy, number);
        return 0;
    }
    if (dummy->ai != nullptr) {
        display_error_message(MC_ERROR, 5573, OPERATION_KEYWORD, OPERATION_NUMBER, c.intrinsic_name,
                              c.designation, dummy, number);
        return 0;
    }
    if (const char *attribute = excluded_attribute(dummy)) {
        display_error_message(MC_ERROR, 5574, OPERATION_KEYWORD, OPERATION_NUMBER, c.intrinsic_name,
                              c.designation, dummy, number, attribute);
        return 0;
    }
    if (dummy->eeflags & EEATTR_CLASS) {
        display_error_message(MC_ERROR, 5575, OPERATION_KEYWORD, OPERATION_NUMBER, c.intrinsic_name,
                              c.designation, dummy, number);
        return 0;
    }
    if (first == nullptr) return 1;
    for (const Shared_attribute &a : shared_attributes) {
        bool in_first = a.has(first);
        if (in_first == a.has(dummy)) continue;
        const Symbol *with = in_first ? first : dummy;
        const Symbol *without = in_first ? dummy : first;
        display_error_message(MC_ERROR, 5577, OPERATION_KEYWORD, OPERATION_NUMBER, c.intrinsic_name,
                              c.designation, with, in_first ? int32_t(1) : number, a.name, without,
                              in_first ? number : int32_t(1));
        return 0;
    }
    return 1;
}

// The two dummies of a two-argument function, in list order.  A list
// shorter than its count has nothing more to check.
int check_two_dummies(const Operation_call &c, const Symbol_cell *dummies)
{
    const Symbol *first = nullptr;
    int32_t number = 1;
    for (const Symbol_cell *cell = dummies; cell != nullptr && number <= 2; cell = cell->next, ++number) {
        if (cell->sym == nullptr) continue;
        if (!check_dummy(c, cell->sym, number, first)) return 0;
        if (number == 1) first = cell->sym;
    }
    return 1;
}

}  // namespace

int32_t check_operation(Inode operation, const char *intrinsic_name, const char *first_keyword)
{
    Symbol *named = ultimate_entity(named_symbol(operation));
    Operation_call c{operation, intrinsic_name, first_keyword, designation_of(operation, named)};

    // A procedure pointer component is checked through its interface.  One
    // declared without an interface procedure shows no dummy arguments, so
    // nothing proves it a two-argument function: it is refused as having
    // none rather than taken for an inconsistency of the symbol store.
    const Symbol *procedure = named->sclass == S_PROC_COMPONENT ? named->comp.interface : named;
    if (procedure == nullptr) {
        display_error_message(MC_ERROR, 5568, OPERATION_KEYWORD, OPERATION_NUMBER, intrinsic_name, c.designation,
                              int32_t(0));
        return 0;
    }
    if (procedure->sclass != S_ENTRY && procedure->sclass != S_PROCEDURE) semerr("P: Not proc/entry?");
    bool entry = procedure->sclass == S_ENTRY;
    int32_t count = int16_t(entry ? procedure->entry.n_dummies : procedure->proc.n_dummies);
    const Symbol_cell *dummies = entry ? procedure->entry.dummies : procedure->proc.dummies;

    if (procedure->ai != nullptr) {
        display_error_message(MC_ERROR, 5567, OPERATION_KEYWORD, OPERATION_NUMBER, intrinsic_name, c.designation);
        return 0;
    }
    if (count == 2) {
        if (procedure->flags & (ATTR_ALLOCATABLE | ATTR_POINTER)) {
            display_error_message(MC_ERROR, 5569, OPERATION_KEYWORD, OPERATION_NUMBER, intrinsic_name,
                                  c.designation, (procedure->flags & ATTR_ALLOCATABLE) ? "ALLOCATABLE" : "POINTER");
            return 0;
        }
        return check_two_dummies(c, dummies);
    }
    if (count == 0 && is_intrinsic_proc(named)) {
        refuse_intrinsic(c, int32_t(named->proc.intrinsic_index));
        return 0;
    }
    display_error_message(MC_ERROR, 5568, OPERATION_KEYWORD, OPERATION_NUMBER, intrinsic_name, c.designation,
                          count);
    return 0;
}
