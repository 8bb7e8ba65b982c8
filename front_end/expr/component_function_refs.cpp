// Function references made through an object, x%f(...): the binding or
// procedure pointer component f names and the procedure behind it, the
// object moved into the actual arguments as the passed object (and put
// back afterwards), the rules on invocation through an object (abstract
// parents, data components and type parameters named as procedures,
// polymorphic coindexed objects, NOPASS bindings invoked through arrays),
// and references through a procedure pointer component that has no
// interface, whose actual arguments are checked as for a procedure
// without explicit interface.
#include "expr/function_reference_steps.h"

#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/type_codes.h"
#include "diagnostics/diagnostics.h"
#include "expr/operands.h"
#include "semantics/descriptions.h"
#include "semantics/designators.h"
#include "semantics/passed_object.h"
#include "symbols/symbols.h"
#include "types/type_descriptions.h"

namespace {

uint32_t ntype_of(Inode n) { return tree_node(n)->ntype; }
bool has_flag(Inode n, uint32_t f) { return (tree_node(n)->flags & f) != 0; }
bool named_leaf(Inode n) { return n != 0 && DOWN(n) < 0 && ntype_of(n) == N_COMPONENT_NAME; }
Symbol *leaf_symbol(Inode leaf) { return symptr_to_symbolptr(SYMPTR(leaf)); }

// The component part of a component reference, past a procedure-designator
// leaf an earlier resolution put before it.
Inode component_part(Inode designator)
{
    Inode base = first_daughter_of(designator);
    Inode part = base != 0 ? NEXT(base) : 0;
    if (part != 0 && ntype_of(part) == N_PROCEDURE_NAME) part = NEXT(part);
    return part;
}

// x%p%f() with p the parent component of an abstract type.
int abstract_parent(Inode object)
{
    if (ntype_of(object) != N_COMPONENT) return 0;
    Inode part = component_part(object);
    if (!named_leaf(part)) return 0;
    Symbol *type = leaf_symbol(part);
    if (type->sclass != S_TYPE || !(type->dt.type_flags & TF_ABSTRACT)) return 0;
    display_error_message(MC_ERROR, 4513, describable(object) ? description_of(object) : type->name, type);
    return 1;
}

// A value known to be a disassociated pointer or an unallocated
// allocatable: 3091 or 3092.
bool absent_actual(Inode actual, int32_t position, Stringptr procedure)
{
    if (!known_absent_value(actual)) return false;
    display_error_message(MC_ERROR, has_flag(actual, NODE_FLAG_POINTER) ? 3091 : 3092, position, procedure);
    return true;
}

// A binding named as an actual argument: 4425.
bool binding_actual(Inode actual)
{
    if (!has_flag(actual, NODE_FLAG_PROCEDURE) || ntype_of(actual) != N_COMPONENT) return false;
    Inode part = component_part(actual);
    if (!named_leaf(part) || leaf_symbol(part)->sclass != S_TBP) return false;
    display_error_message(MC_ERROR, 4425, describable(actual) ? description_of(actual) : leaf_symbol(part)->name);
    return true;
}

// CLASS(*) and TYPE(*) actuals: 4524, 4525, 5515.
bool unlimited_actual(Inode actual, int32_t position, Stringptr procedure)
{
    if (tree_node(actual)->type != DT_CLASS_STAR || has_flag(actual, NODE_FLAG_PROCEDURE)) return false;
    if (!has_flag(actual, NODE_FLAG_POLYMORPHIC))
        display_error_message(MC_ERROR, 5515, description_of(actual), position, procedure);
    else if (describable(actual))
        display_error_message(MC_ERROR, 4524, description_of(actual), position, procedure);
    else
        display_error_message(MC_ERROR, 4525, position, procedure);
    return true;
}

// An actual of a parameterised derived type: 4867 or 4868.
bool parameterised_actual(Inode actual, int32_t position, Stringptr procedure)
{
    const Tree_node *p = tree_node(actual);
    if (!is_derived_type_code(p->type) || (p->kind == 0 && p->length == 0)) return false;
    const char *type_text = describe_type_and_kind_of_node(actual);
    if (describable(actual))
        display_error_message(MC_ERROR, 4867, description_of(actual), type_text, position, procedure);
    else
        display_error_message(MC_ERROR, 4868, position, procedure, type_text);
    return true;
}

} // namespace

int component_designator(Function_reference &f)
{
    Inode d = f.designator;
    Inode object = first_daughter_of(d);
    Inode name = component_part(d);
    if (object == 0) Panic("P: Component proc not a tbp?");
    if (abstract_parent(object)) return -1;
    if (!named_leaf(name)) {
        // x%c(i)(...) and the like: the designator names an object, no
        // binding or component.
        display_error_message(MC_ERROR, 3111, description_of(d));
        return -1;
    }
    Symbol *s = leaf_symbol(name);
    f.designated = f.procedure = s;
    switch (s->sclass) {
    case S_GENERIC: f.object = object; break;
    case S_TYPE_PARAM: display_error_message(MC_ERROR, 4427, s, tree_node(object)->type); return -1;
    case S_COMPONENT: display_error_message(MC_ERROR, 4426, s, tree_node(object)->type); return -1;
    case S_TBP: case S_PROC_COMPONENT: {
        Stringptr pass = reorder_passed_object(&f.procedure, d);
        if (pass != PASS_NONE && pass != 0) f.passed = object;
        else if (s->sclass == S_TBP) f.object = object;
        break;
    }
    default: Panic("P: Component proc not a tbp?");
    }
    if ((s->sclass == S_TBP || s->sclass == S_GENERIC) && has_flag(object, NODE_FLAG_POLYMORPHIC) &&
        has_flag(object, NODE_FLAG_COINDEXED)) {
        if (describable(object)) display_error_message(MC_ERROR, 5249, s, description_of(object));
        else display_error_message(MC_ERROR, 5250, s);
        return 0;
    }
    return 1;
}

int check_nopass_binding_object(const Function_reference &f)
{
    if (f.designated->sclass != S_TBP || f.object == 0 || tree_node(f.object)->rank == 0) return 1;
    if (describable(f.object)) display_error_message(MC_ERROR, 4972, f.designated, description_of(f.object));
    else display_error_message(MC_ERROR, 4973, f.designated);
    return 0;
}

int check_nopass_generic_object(const Function_reference &f)
{
    const Symbol *b = f.first_binding;
    if (b == nullptr || b->tbp.pass_name != PASS_NONE || f.object == 0 || tree_node(f.object)->rank == 0) return 1;
    if (describable(f.object))
        display_error_message(MC_ERROR, 4974, f.procedure, description_of(f.object), b);
    else
        display_error_message(MC_ERROR, 4975, f.procedure, b);
    return 0;
}

int evaluate_component_without_interface(const Function_reference &f)
{
    const Tree_node *d = tree_node(f.designator);
    SET_TYPE_INFO(f.reference, d->cdtype, d->type, d->kind, d->length, d->rank);
    // The designator's shape goes with its rank.
    tree_node(f.reference)->shape = d->rank != 0 ? d->shape : 0;
    Symbol *component = f.procedure;
    if (component->type == DT_SUBROUTINE) {
        display_error_message(MC_ERROR, 4381, component);
        return 0;
    }
    const Stringptr procedure = describable(f.designator) ? description_of(f.designator) : component->name;
    int ok = 1;
    int32_t position = 0;
    for (Inode a = first_actual_of(f); a != 0; a = NEXT(a)) {
        ++position;
        if (ntype_of(a) == N_KEYWORD_ARGUMENT) {
            display_error_message(MC_ERROR, 3123);
            ok = 0;
        } else if (absent_actual(a, position, procedure) || binding_actual(a) ||
                   unlimited_actual(a, position, procedure) || parameterised_actual(a, position, procedure)) {
            ok = 0;
        }
    }
    return ok;
}

void restore_passed_object(Function_reference &f)
{
    if (f.passed == 0) return;
    put_back_passed_object(f.designator, f.passed);
    f.passed = 0;
}
