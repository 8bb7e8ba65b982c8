// Procedure pointer assignment, first phase, and the entry points: the
// pointer and its text, the target and its text, the targets that cannot
// be pointed at, and the two interfaces whose characteristics stand for
// the pointer and the target, each with whether it is explicit.
//
// The records change in four places, and the changes stay: a target that
// is a generic name is rebound to its specific of the same name; an
// intrinsic target takes its result type and the interface built for it;
// an internal procedure targeted from inside an internal procedure is
// marked internally referenced.
#include "semantics/procedure_pointers.h"

#include <cstring>

#include "core/generic_numbers.h"
#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/string_table.h"
#include "core/type_codes.h"
#include "diagnostics/catalogues.h"
#include "diagnostics/diagnostics.h"
#include "intrinsics/arg_checks.h"
#include "semantics/descriptions.h"
#include "semantics/designators.h"
#include "semantics/named_interfaces.h"
#include "semantics/program_units.h"
#include "symbols/procedure_kinds.h"
#include "symbols/symbols.h"
#include "types/kinds.h"

namespace {

// The entity a name leaf stands for, through reference symbols.
Symbol *leaf_symbol(Inode leaf) { return ultimate_entity(symptr_to_symbolptr(SYMPTR(leaf))); }

uint32_t ntype_of(Inode n) { return tree_node(n)->ntype; }

// A function-name leaf: the name of a plain reference (171), or the leaf
// of the specific or binding a resolved reference calls (215), which
// stands for its symbol in the same way.
bool function_name_leaf(Inode n) { return n && (ntype_of(n) == N_NAME || ntype_of(n) == N_PROCEDURE_NAME); }

Inode first_daughter(Inode n)
{
    int64_t d = DOWN(n);
    return d > 0 ? Inode(d) : 0;
}

// The component part of a component reference, when it is a component
// name (or the function-name leaf a resolved type-bound reference keeps
// there); else 0.
Inode component_part(Inode ref, bool function_leaf_too)
{
    Inode base = first_daughter(ref);
    Inode part = base ? NEXT(base) : 0;
    if (!part) return 0;
    if (ntype_of(part) == N_COMPONENT_NAME) return part;
    if (function_leaf_too && ntype_of(part) == N_PROCEDURE_NAME) return part;
    return 0;
}

// The description of a describable node, cut to the message width; else
// the fallback.
Stringptr text_or(Inode node, Stringptr fallback) { return describable(node) ? description_of(node) : fallback; }

// Step 1: the pointer and its text.
void find_pointer(Procptr_assignment &a, Symbol *given)
{
    if (given) {
        a.pointer = given;
        a.pointer_text = given->name;
        return;
    }
    Inode lhs = a.lhs;
    if (ntype_of(lhs) == N_NAME) {
        Symbol *s = leaf_symbol(lhs);
        a.pointer_text = s->name;
        // A function returning a procedure pointer, named inside itself:
        // the pointer is its result, described by the interface.
        if (s->sclass == S_PROCEDURE && (s->eeflags & EEATTR_RETURNS_PROC_PTR) && s->proc.interface != 0)
            s = symptr_to_symbolptr(s->proc.interface);
        a.pointer = s;
    } else if (ntype_of(lhs) == N_COMPONENT && component_part(lhs, false)) {
        a.pointer = leaf_symbol(component_part(lhs, false));
        a.pointer_text = mkstring(operandtext[3]);
    } else {
        Panic("P: Unexpected LHS in procptr asgn");
    }
    a.pointer_text = text_or(lhs, a.pointer_text);
}

// A reference to the intrinsic NULL that stands for a disassociated
// pointer.
bool is_null_reference(Inode rhs)
{
    uint32_t t = ntype_of(rhs);
    if (t != N_FUNCTION_REFERENCE && t != N_FUNCTION_REFERENCE_2 && t != N_DEFINED_OPERATION) return false;
    if (!(tree_node(rhs)->flags & (NODE_FLAG_POINTER | NODE_FLAG_ALLOCATABLE))) return false;
    Inode name = first_daughter(rhs);
    if (!function_name_leaf(name)) return false;
    const Symbol *s = leaf_symbol(name);
    return is_intrinsic_proc(s) && s->len == GENERIC_NULL;
}

// The interface of the procedure pointer a function reference returns;
// null when the called entity is neither a procedure nor a procedure
// pointer component (an ENTRY, a binding, a generic not resolved): the
// comparisons are then skipped.
Symbol *returned_pointer_interface(Inode rhs)
{
    Inode called = first_daughter(rhs);
    Symbol *f = nullptr;
    if (function_name_leaf(called)) f = leaf_symbol(called);
    else if (called && ntype_of(called) == N_COMPONENT && component_part(called, true))
        f = leaf_symbol(component_part(called, true));
    else Panic("Complicated pp fun");
    if (f->sclass == S_PROCEDURE) {
        if (f->proc.interface != 0) return symptr_to_symbolptr(f->proc.interface);
        // The result variable is the procedure pointer returned.
        Symbol *result = f->target;
        if (result && result->sclass == S_PROCEDURE && result->proc.interface != 0)
            return symptr_to_symbolptr(result->proc.interface);
        Panic("Impossible no interface");
    }
    if (f->sclass == S_PROC_COMPONENT) {
        if (f->comp.interface) return f->comp.interface;
        Panic("No component interface?");
    }
    return nullptr;
}

// Step 2: the target and its interface.  0 when nothing is to be checked
// (a NULL target).
int find_target(Procptr_assignment &a)
{
    Inode rhs = a.rhs;
    if (ntype_of(rhs) == N_NAME) {
        Symbol *s = leaf_symbol(rhs);
        if (s->sclass == S_GENERIC && s->gen.specific) {
            s = s->gen.specific;
            PT_set_symptr(rhs, int64_t(find_symptr(s)));
        }
        a.target = a.target_interface = s;
    } else if (ntype_of(rhs) == N_COMPONENT) {
        Inode part = component_part(rhs, false);
        if (!part) Panic("P: Unexpected RHS component in procptr asgn");
        Symbol *c = leaf_symbol(part);
        a.target = c;
        a.target_interface = c->sclass == S_PROC_COMPONENT && c->comp.interface ? c->comp.interface : c;
    } else {
        if (is_null_reference(rhs)) return 0;
        a.target = nullptr;
        a.target_interface = returned_pointer_interface(rhs);
    }
    a.target_text = text_or(rhs, mkstring(operandtext[5]));
    return 1;
}

bool abstract_interface(const Symbol *s) { return (s->eeflags & EEATTR_ABSTRACT) || s->pkind == PK_ABSTRACT; }

// Step 3: 1 when the target may be pointed at (the check goes on), else 0.
int check_target(Procptr_assignment &a)
{
    Symbol *t = a.target;
    if (!t) return 1;
    if (t->sclass == S_TBP) {
        display_error_message(MC_ERROR, 4371, t);
        return 0;
    }
    if (t->sclass != S_PROCEDURE) return 1;
    if (t->pkind == PK_STMT_FN) {
        display_error_message(MC_ERROR, 4369, t);
        return 0;
    }
    if (t->pkind == PK_INTERNAL) {
        display_error_message(MC_EXTENSION_F2008, 4370, t);
        if (current_pu && is_proc_kind(current_pu, PK_INTERNAL)) t->flags |= ATTR_INNER_REF;
    }
    // A loaded abstract interface (kind 11) is one as much as an
    // interface with the ABSTRACT attribute.
    if (abstract_interface(t)) {
        display_error_message(MC_ERROR, 4421, t);
        return 0;
    }
    if (t->pkind == PK_IMPLICIT_EXTERNAL && !(t->flags & (ATTR_INVOKED | ATTR_DECLARED_PROC))) {
        display_error_message(MC_ERROR, 4646, t);
        return 0;
    }
    if (t->pkind == PK_INTRINSIC) {
        uint32_t type = 0;
        int32_t kind = 0;
        set_specific_intrinsic_type(t, &type, &kind);
        if (type == DT_ERROR) {
            // Kind 1: not a specific name, reported already.
            if (kind == 0) display_error_message(MC_ERROR, 4459, t);
            return 0;
        }
        t->type = type;
        t->kind = kind;
        t->cdtype = resolve_kind(type, kind);
        a.target_interface = build_intrinsic_interface(t);
    }
    return 1;
}

bool on_unit_stack(const Symbol *s)
{
    for (int32_t k = sp; k >= 0; --k)
        if (pus[k] == s) return true;
    return false;
}

// Step 4: the pointer's interface.  Kinds 13 and 14 do not give a
// pointer an explicit interface.
void choose_pointer_interface(Procptr_assignment &a)
{
    Symbol *p = a.pointer;
    a.pointer_interface = p;
    a.pointer_explicit = 0;
    if (p->sclass == S_PROCEDURE) {
        a.pointer_explicit = is_explicit_interface_kind_of_interface(p->pkind);
        if (p->proc.interface == 0) return;
        // With a result variable, or inside its own body with none: a
        // function returning a procedure pointer is described by the
        // pointer's interface.
        bool returns_here = (p->eeflags & EEATTR_RETURNS_PROC_PTR) && !p->target && on_unit_stack(p);
        if (p->target || returns_here) a.pointer_interface = symptr_to_symbolptr(p->proc.interface);
    } else if (p->sclass == S_ENTRY) {
        a.pointer_explicit = 1;
    } else if (p->sclass == S_PROC_COMPONENT && p->comp.interface) {
        Symbol *i = p->comp.interface;
        a.pointer_interface = i;
        a.pointer_explicit =
            i->sclass == S_ENTRY || (i->sclass == S_PROCEDURE && is_explicit_interface_kind_of_interface(i->pkind));
    }
}

// Steps 5 and 6: the target's explicit flag and the two result types.
void choose_types(Procptr_assignment &a)
{
    const Symbol *t = a.target_interface;
    a.target_explicit = t->sclass == S_ENTRY || (t->sclass == S_PROCEDURE && is_explicit_interface_kind(t->pkind));
    const Symbol *pi = a.pointer_explicit ? a.pointer_interface : a.lhs ? nullptr : a.pointer;
    if (pi) {
        a.pt = pi->type, a.pk = pi->kind, a.pl = pi->len;
    } else {
        const Tree_node *n = tree_node(a.lhs);
        a.pt = n->type, a.pk = int32_t(n->kind), a.pl = int32_t(n->length);
    }
    if (a.target_explicit) {
        a.tt = t->type, a.tk = t->kind, a.tl = t->len;
    } else {
        const Tree_node *n = tree_node(a.rhs);
        a.tt = n->type, a.tk = int32_t(n->kind), a.tl = int32_t(n->length);
    }
}

} // namespace

Symbol_cell *procptr_dummies(const Symbol *s)
{
    if (s->sclass == S_ENTRY) return s->entry.dummies;
    return s->sclass == S_PROCEDURE ? s->proc.dummies : nullptr;
}

int procptr_dummy_count(const Symbol *s)
{
    if (s->sclass == S_ENTRY) return int16_t(s->entry.n_dummies);
    return s->sclass == S_PROCEDURE ? int16_t(s->proc.n_dummies) : 0;
}

int procptr_has_bind_c(const Symbol *s)
{
    if (s->sclass == S_ENTRY) return s->entry.bind_name != 0;
    return s->sclass == S_PROCEDURE && s->proc.bind_name != 0;
}

void check_proc_pointer_assignment(Inode lhs, Inode rhs, Symbol *pointer)
{
    Procptr_assignment a{};
    a.lhs = pointer ? 0 : lhs;
    a.rhs = rhs;
    find_pointer(a, pointer);
    if (!find_target(a)) return;
    if (!check_target(a)) return;
    if (!a.target_interface) return;
    choose_pointer_interface(a);
    choose_types(a);
    if (check_procptr_results(a)) check_procptr_arguments(a);
}

void analyse_procedure_stmt_initial_procptr(Inode first_entity)
{
    for (Inode e = first_entity; e; e = NEXT(e)) {
        if (ntype_of(e) != N_INIT_POINTER) continue;
        Inode name = first_daughter(e);
        if (!name || !NEXT(name)) continue;
        check_proc_pointer_assignment(0, NEXT(name), symptr_to_symbolptr(SYMPTR(name)));
    }
}
