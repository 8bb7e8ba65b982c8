// The argument information of procedures without explicit interface: the
// records the first reference writes into the procedure, the rejections of
// actuals that cannot be passed without an explicit interface, and the
// comparison of each later reference with the records, which refines them.
//
// A procedure's vector holds exactly as many records as its argument count
// (when that count is 1 or more): a record past the count, and any record
// of a procedure without a vector (a loaded procedure whose file gave no
// argument information), does not exist.
#include "semantics/implicit_interfaces.h"

#include <cstdlib>
#include <cstring>

#include "core/alloc.h"
#include "core/generic_numbers.h"
#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/settings.h"
#include "core/type_codes.h"
#include "diagnostics/diagnostics.h"
#include "semantics/contiguity.h"
#include "semantics/definability.h"
#include "semantics/descriptions.h"
#include "semantics/designators.h"
#include "semantics/procedure_references.h"
#include "semantics/program_units.h"
#include "symbols/symbol_attributes.h"
#include "symbols/symbols.h"
#include "types/kinds.h"
#include "types/shape_store.h"
#include "types/type_descriptions.h"

namespace {

// Classes from this one on are entities (data objects and procedures).
constexpr uint8_t FIRST_ENTITY_CLASS = S_NAME;

Inode first_daughter(Inode n)
{
    int64_t d = DOWN(n);
    return d > 0 ? Inode(d) : 0;
}

Inode second_daughter(Inode n)
{
    Inode d = first_daughter(n);
    return d ? NEXT(d) : 0;
}

uint32_t ntype_of(Inode n) { return tree_node(n)->ntype; }

Symbol *leaf_symbol(Inode n) { return symptr_to_symbolptr(SYMPTR(n)); }

bool has_flag(Inode n, uint32_t flag) { return (tree_node(n)->flags & flag) != 0; }

int32_t length_word(Inode n) { return int32_t(tree_node(n)->length); }

// The cdtypes whose storage a Hollerith constant may stand for: INTEGER,
// REAL of single, double and double-double precision, and LOGICAL.
bool hollerith_may_stand_for(uint32_t code)
{
    switch (code) {
    case CD_INTEGER1: case CD_INTEGER2: case CD_INTEGER4: case CD_INTEGER8:
    case CD_REAL4: case CD_REAL8: case CD_DDREAL:
    case CD_LOGICAL1: case CD_LOGICAL2: case CD_LOGICAL4: case CD_LOGICAL8:
        return true;
    default:
        return false;
    }
}

// A name or procedure-name leaf naming the intrinsic NULL.
bool names_null(Inode leaf)
{
    if (leaf == 0) return false;
    uint32_t t = ntype_of(leaf);
    if (t != N_NAME && t != N_PROCEDURE_NAME) return false;
    const Symbol *s = leaf_symbol(leaf);
    return is_intrinsic_proc(s) && s->len == GENERIC_NULL;
}

// A pointer or allocatable actual that can only be disassociated or
// unallocated: a constant, a component of a constant, or a reference to
// NULL.
bool is_null_actual(Inode a)
{
    if (!has_flag(a, NODE_FLAG_POINTER | NODE_FLAG_ALLOCATABLE)) return false;
    if (has_flag(a, NODE_FLAG_CONSTANT)) return true;
    uint32_t t = ntype_of(a);
    if (t == N_COMPONENT) {
        Inode base = first_daughter(a);
        return base && has_flag(base, NODE_FLAG_CONSTANT);
    }
    if (t == N_FUNCTION_REFERENCE || t == N_FUNCTION_REFERENCE_2 || t == N_DEFINED_OPERATION)
        return names_null(first_daughter(a));
    return false;
}

// The type-bound procedure a procedure actual selects as a component, or
// null.
Symbol *bound_procedure_actual(Inode a)
{
    if (!has_flag(a, NODE_FLAG_PROCEDURE) || ntype_of(a) != N_COMPONENT) return nullptr;
    Inode part = second_daughter(a);
    if (part == 0 || ntype_of(part) != N_COMPONENT_NAME) return nullptr;
    Symbol *s = leaf_symbol(part);
    return s->sclass == S_TBP ? s : nullptr;
}

bool is_derived(uint32_t type) { return is_derived_type_code(type); }

// Reports the first rejection that applies to actual number i of p; 1 when
// one was reported.  The parameterised-type rejection is made only at the
// first reference.
int reject_actual(Symbol *p, Inode a, int32_t i, bool parameterised_types)
{
    const Tree_node *n = tree_node(a);
    if (is_null_actual(a)) {
        display_error_message(MC_ERROR, (n->flags & NODE_FLAG_POINTER) ? 3091 : 3092, i, p->name);
        return 1;
    }
    if (Symbol *binding = bound_procedure_actual(a)) {
        display_error_message(MC_ERROR, 4425, describable(a) ? description_of(a) : binding->name);
        return 1;
    }
    if (n->type == DT_CLASS_STAR && !(n->flags & NODE_FLAG_PROCEDURE)) {
        if (!(n->flags & NODE_FLAG_POLYMORPHIC))
            display_error_message(MC_ERROR, 5515, description_of(a), i, p->name);
        else if (describable(a))
            display_error_message(MC_ERROR, 4524, description_of(a), i, p->name);
        else
            display_error_message(MC_ERROR, 4525, i, p->name);
        return 1;
    }
    if (parameterised_types && is_derived(n->type) && (n->kind != 0 || n->length != 0)) {
        const char *type_text = describe_type_and_kind_of_node(a);
        if (describable(a))
            display_error_message(MC_ERROR, 4867, description_of(a), type_text, i, p->name);
        else
            display_error_message(MC_ERROR, 4868, i, p->name, type_text);
        return 1;
    }
    if ((n->flags & NODE_FLAG_COINDEXED) && is_derived(n->type)) {
        Symbol *type = symptr_to_symbolptr(n->type);
        int with_text = 5233, without_text = 5234;
        Symbol *c = ultimate_pointer_component(type);
        if (c == nullptr) {
            c = has_a_polymorphic_allocatable_component(type);
            with_text = 5695;
            without_text = 5696;
        }
        if (c == nullptr) return 0;
        if (describable(a))
            display_error_message(MC_ERROR, with_text, description_of(a), i, p, type, c);
        else
            display_error_message(MC_ERROR, without_text, i, p, type, c);
        return 1;
    }
    return 0;
}

// A name of an entity passed as an actual argument gets the mark.
void mark_passed_name(Inode a)
{
    if (ntype_of(a) != N_NAME) return;
    Symbol *s = leaf_symbol(a);
    if (s->sclass >= FIRST_ENTITY_CLASS) s->eeflags |= EEATTR_PASSED_AS_ARGUMENT;
}

bool not_definable(Inode a) { return node_is_writable(a, nullptr, 0) == 0; }

// The class and element-sequence size of a first reference's actual.  No
// size applies to scalars, procedures and labels: they record AA_NO_SIZE,
// the size "when no size applies" that the size-lowering checks start from.
void classify_first_actual(Inode a, aainfo *r)
{
    const Tree_node *n = tree_node(a);
    r->asize = AA_NO_SIZE;
    if (n->flags & NODE_FLAG_PROCEDURE) {
        r->actual_class = AA_PROCEDURE;
    } else if (n->rank != 0) {
        r->actual_class = AA_ARRAY;
        if (constant_shapep(n->shape)) r->asize = nelts_from_shape(n->shape);
    } else if (n->ntype == N_LABEL_REFERENCE) {
        r->actual_class = AA_LABEL;
    } else if (is_contig_array_element(a)) {
        r->actual_class = AA_ELEMENT_SEQUENCE;
        r->asize = arelm_slice_size(a);
    } else if (n->type == DT_HOLLERITH) {
        r->actual_class = AA_ELEMENT_SEQUENCE;
        r->asize = length_word(a);
    } else {
        r->actual_class = AA_SCALAR;
    }
}

void record_first_actual(Inode a, aainfo *r)
{
    const Tree_node *n = tree_node(a);
    r->type = n->type;
    r->kind = n->kind;
    mark_passed_name(a);
    classify_first_actual(a, r);
    int32_t length = length_word(a);
    r->chrlen = length >= 0 || (n->flags & NODE_FLAG_PROCEDURE) ? int64_t(length) : AA_NO_SIZE;
    r->not_definable = not_definable(a) ? 1 : 0;
}

// The class of a later reference's actual (a label before an array here).
uint8_t later_actual_class(Inode a)
{
    const Tree_node *n = tree_node(a);
    if (n->flags & NODE_FLAG_PROCEDURE) return AA_PROCEDURE;
    if (n->ntype == N_LABEL_REFERENCE) return AA_LABEL;
    if (n->rank != 0) return AA_ARRAY;
    if (is_contig_array_element(a)) return AA_ELEMENT_SEQUENCE;
    if (n->type == DT_HOLLERITH) return AA_ELEMENT_SEQUENCE;
    return AA_SCALAR;
}

void lower_asize(aainfo *r, int64_t size)
{
    if (size < r->asize) r->asize = size;
}

// The array an element actual is an element of has a rank and a constant
// shape.
bool element_of_constant_array(Inode a)
{
    Inode array = first_daughter(a);
    if (array == 0) return false;
    const Tree_node *n = tree_node(array);
    return n->rank != 0 && constant_shapep(n->shape);
}

bool has_constant_shape(Inode a) { return constant_shapep(tree_node(a)->shape) != 0; }

// The structure of a later actual of class c against record r (argument
// i, from 1): true when it is accepted, after refining the record.
bool structure_accepted(Symbol *p, aainfo *vector, int32_t i, Inode a, uint8_t c)
{
    aainfo *r = &vector[i - 1];
    bool default_character = tree_node(a)->cdtype == CD_CHARACTER;
    bool wmismatched = symbol_is_wmismatched(p) != 0;
    switch (r->actual_class) {
    case AA_SCALAR:
        if (c == AA_ARRAY && default_character) {
            // Sequence association of characters: the length stands in for
            // the element count.
            display_error_message(MC_EXTENSION_F2003, 4159, i, p->name);
            r->asize = r->chrlen;
            r->actual_class = AA_ARRAY;
            return true;
        }
        if (c == AA_SCALAR || c == AA_ELEMENT_SEQUENCE) return true;
        if (c == AA_ARRAY) return wmismatched;
        return false;
    case AA_ELEMENT_SEQUENCE:
        if (c == AA_PROCEDURE || c == AA_LABEL) return false;
        if (c != AA_ELEMENT_SEQUENCE) r->actual_class = c;
        if (ntype_of(a) == N_HOLLERITH)
            lower_asize(r, length_word(a));
        else if (c == AA_ARRAY && has_constant_shape(a))
            adjust_aainfo_asize(vector, i - 1, a);
        else if (c == AA_ELEMENT_SEQUENCE && element_of_constant_array(a))
            adjust_aainfo_asize(vector, i - 1, a);
        return true;
    case AA_ARRAY:
        switch (c) {
        case AA_ARRAY:
            if (has_constant_shape(a)) lower_asize(r, nelts_from_shape(tree_node(a)->shape));
            return true;
        case AA_ELEMENT_SEQUENCE:
            if (ntype_of(a) == N_HOLLERITH)
                lower_asize(r, length_word(a));
            else if (element_of_constant_array(a))
                adjust_aainfo_asize(vector, i - 1, a);
            return true;
        case AA_SCALAR:
            if (!default_character) return wmismatched;
            display_error_message(MC_EXTENSION_F2003, 4160, i, p->name);
            if (length_word(a) >= 0) lower_asize(r, length_word(a));
            return true;
        default:
            return false;
        }
    case AA_PROCEDURE:
        return c == AA_PROCEDURE;
    case AA_LABEL:
        return c == AA_LABEL;
    default:
        return true;
    }
}

// The class of the inconsistencies between references: Warnings that let
// the checking go on when mismatches are tolerated, else Errors.
int inconsistency_class() { return mismatch_option ? MC_WARNING : MC_ERROR; }

// Where the comparison of one actual goes after a step.
enum class Step { next_actual, go_on, fail };

// Steps of one later actual against its record that compare the types;
// Step::go_on when the rest of the comparison follows.
Step compare_types(Symbol *p, aainfo *r, int32_t i, Inode a)
{
    const Tree_node *n = tree_node(a);
    uint32_t recorded = resolve_kind(r->type, int32_t(r->kind));
    if (n->type == DT_HOLLERITH && (r->type == DT_HOLLERITH || hollerith_may_stand_for(recorded))) {
        r->type = DT_HOLLERITH;
        return Step::next_actual;
    }
    if (r->type == DT_HOLLERITH && hollerith_may_stand_for(n->cdtype)) return Step::next_actual;
    if (n->cdtype != recorded && !symbol_is_wmismatched(p)) {
        display_error_message(inconsistency_class(), 4312, describe_type_and_kind_of_node(a),
                              describe_type_kind(r->type, int32_t(r->kind), 0), i, p);
        return mismatch_option ? Step::next_actual : Step::fail;
    }
    return Step::go_on;
}

} // namespace

void make_implicit_interface(Symbol *procedure, int32_t count, Inode first_actual)
{
    set_recorded_argument_count(procedure, count);
    // The vector lives as long as the symbol; the first reference makes it
    // once.  One left from before (never from this protocol) is replaced.
    std::free(procedure->proc.aainfo_vector);
    procedure->proc.aainfo_vector = nullptr;
    if (count < 1) return;
    auto *vector = static_cast<aainfo *>(malloc90(uint64_t(count) * sizeof(aainfo)));
    std::memset(static_cast<void *>(vector), 0, size_t(count) * sizeof(aainfo));
    procedure->proc.aainfo_vector = vector;
    int32_t i = 1;
    for (Inode a = first_actual; a != 0 && i <= count; a = NEXT(a), ++i) {
        reject_actual(procedure, a, i, true);
        record_first_actual(a, &vector[i - 1]);
    }
}

int check_implicit_interface(Symbol *procedure, Inode first_actual)
{
    int32_t count = recorded_argument_count(procedure);
    aainfo *vector = procedure->proc.aainfo_vector;
    int32_t i = 1;
    for (Inode a = first_actual; a != 0; a = NEXT(a), ++i) {
        if (reject_actual(procedure, a, i, false)) return 0;
        if (vector == nullptr || i > count) continue;
        aainfo *r = &vector[i - 1];
        mark_passed_name(a);
        uint8_t c = later_actual_class(a);
        Step s = compare_types(procedure, r, i, a);
        if (s == Step::fail) return 0;
        if (s == Step::next_actual) continue;
        int32_t length = length_word(a);
        if (resolve_kind(r->type, int32_t(r->kind)) == CD_CHARACTER && length >= 0 && length < r->chrlen)
            r->chrlen = length;
        if (!r->not_definable && not_definable(a)) r->not_definable = 1;
        if (structure_accepted(procedure, vector, i, a, c)) continue;
        display_error_message(inconsistency_class(), 3406, i, procedure->name);
        if (!mismatch_option) return 0;
    }
    return 1;
}
