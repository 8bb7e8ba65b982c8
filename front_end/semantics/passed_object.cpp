// The passed object of a reference through a binding or a procedure pointer
// component, and the choice of a type-bound generic's specific binding.
//
// A reference x%b(a1, a2) is a designator (x%b, whose first daughter is
// the object x) followed by the actuals.  The object goes into the actual
// list at the position of the PASS dummy: positionally when every actual
// before that position is positional, else as a keyword actual naming the
// PASS dummy.  Dummies whose names begin with "_" are hidden and take no
// position.  put_back_passed_object is the only routine that takes the
// object out of the list again; it deletes the keyword actual made for it.
//
// A type-bound generic tries its bindings in list order, the
// non-elemental ones first when an array follows the first actual.  Each
// trial moves the object in and, when the binding does not fit, puts it
// back, so that a failed resolution leaves the tree as it found it.

#include "semantics/passed_object.h"

#include <cctype>

#include "core/cycle_check.h"
#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/settings.h"
#include "core/string_table.h"
#include "diagnostics/diagnostics.h"
#include "openmp/openmp_uses.h"
#include "semantics/descriptions.h"
#include "semantics/generic_matching.h"
#include "symbols/symbols.h"

namespace {

bool is_hidden_dummy(const Symbol *d) { return d->name != 0 && strptr_to_charp(d->name)[0] == '_'; }

Symbol_cell *dummies_of(const Symbol *p)
{
    if (p == nullptr) return nullptr;
    if (p->sclass == S_PROCEDURE) return p->proc.dummies;
    if (p->sclass == S_ENTRY) return p->entry.dummies;
    return nullptr;
}

bool is_elemental_target(const Symbol *t) { return t != nullptr && (t->eflags & EATTR_ELEMENTAL); }

bool is_keyword_actual(Inode a) { return tree_node(a)->ntype == N_KEYWORD_ARGUMENT; }

// The PASS word and the target of a binding or procedure pointer component.
Stringptr pass_word(const Symbol *b)
{
    if (b->sclass == S_TBP) return b->tbp.pass_name;
    if (b->sclass == S_PROC_COMPONENT) return b->comp.pass_name;
    return PASS_NONE;
}

Symbol *target_of(Symbol *b)
{
    Symbol *t = b;
    if (b->sclass == S_TBP) t = b->tbp.procedure != nullptr ? b->tbp.procedure : b->tbp.interface;
    else if (b->sclass == S_PROC_COMPONENT && b->comp.interface != nullptr) t = b->comp.interface;
    return t != nullptr ? ultimate_entity(t) : b;
}

// PASS without a name is 0 in a declaration and PASS_DEFAULT as the
// information files store it; both name the first dummy.
bool unnamed_pass(Stringptr pass) { return pass == 0 || pass == PASS_DEFAULT; }

struct Pass_place {
    Stringptr name = 0;   // the PASS dummy's name, 0 when the target has no dummy
    int position = 1;     // 1-based, hidden dummies not counted
};

// The position and name of the passed-object dummy.  PASS without a name
// is the first dummy that is not hidden.  A named PASS that names no dummy
// (only a binding that failed its declaration checks) counts past the last
// visible dummy, so that the object goes in as a keyword actual.
Pass_place pass_place(const Symbol *target, Stringptr pass)
{
    Pass_place place;
    Cycle_check<Symbol_cell> check;
    int visible = 0;
    for (Symbol_cell *c = dummies_of(target); c != nullptr; c = c->next) {
        if (check.circle(c)) Panic("Dummy-argument list runs in a circle");
        const Symbol *d = c->sym;
        if (unnamed_pass(pass)) {
            if (is_hidden_dummy(d)) continue;
            place.name = d->name;
            return place;
        }
        if (d->name == pass) {
            place.name = pass;
            place.position = visible + 1;
            return place;
        }
        if (!is_hidden_dummy(d)) ++visible;
    }
    if (!unnamed_pass(pass)) {
        place.name = pass;
        place.position = visible + 1;
    }
    return place;
}

// The object put in the list after `at`, wrapped in a keyword actual that
// names the PASS dummy.
void insert_as_keyword(Inode at, Inode object, Stringptr name)
{
    Inode keyword = PT_leaf(N_ARGUMENT_KEYWORD, int64_t(name));
    Inode wrapper = PT_new2(N_KEYWORD_ARGUMENT, keyword, object);
    PT_setplace(wrapper, tree_node(object)->place);
    PT_addnext(at, wrapper);
}

// Moves the designator's object into the actual list at the position.
void move_object(Inode designator, int position, Stringptr name)
{
    if (DOWN(designator) <= 0) return;
    Inode object = Inode(DOWN(designator));
    Inode first = NEXT(designator);
    PT_detach(object);
    if (position == 1) {
        PT_addnext(designator, object);
        return;
    }
    // With no actual at all the object goes in by keyword, as when the
    // list ends before the PASS position: positionally it would be
    // associated with the first dummy.
    if (first == 0) {
        insert_as_keyword(designator, object, name);
        return;
    }
    Inode at = first;
    int k = 1;
    uint32_t steps = 0;
    for (;;) {
        if (++steps > TREE_MAX_NODE) Panic("Actual-argument list runs in a circle");
        if (is_keyword_actual(at) || NEXT(at) == 0 || k + 1 == position) break;
        at = NEXT(at);
        ++k;
    }
    if (!is_keyword_actual(at) && k + 1 == position)
        PT_addnext(at, object);
    else
        insert_as_keyword(at, object, name);
}

bool is_named_generic(const Symbol *g)
{
    return std::isalpha(static_cast<unsigned char>(strptr_to_charp(g->name)[0])) != 0;
}

// A reference inside a WORKSHARE region through a type-bound generic to a
// procedure that is not elemental and pure.
void check_workshare_reference(const Symbol *generic, Symbol *binding)
{
    if (!openmp_option || OpenMP_workshare_region_node == 0) return;
    Symbol *t = target_of(binding);
    if (t->sclass != S_PROCEDURE || is_intrinsic_proc(t)) return;
    bool elemental = t->eflags & EATTR_ELEMENTAL;
    bool impure = t->eflags & EATTR_IMPURE;
    if (elemental && !impure) return;
    const char *phrase = construct_name(int(tree_node(OpenMP_workshare_region_node)->ntype));
    display_error_message(MC_ERROR, elemental ? 4931 : 4932, generic, t, phrase);
}

// Tries one binding; on a match the object stays in the list and its PASS
// result is stored.
bool try_binding(Symbol *b, bool named, Inode first, Inode object, Stringptr *pass)
{
    Symbol *procedure = b;
    Stringptr p = 0;
    Inode list = first;
    if (named) {
        p = reorder_passed_object(&procedure, first);
        list = NEXT(first);
    } else {
        procedure = target_of(b);
    }
    // An elemental binding is matched at the rank of the reference (the
    // object included): at rank 0 it would take no array at all.
    int rank = is_elemental_target(procedure) ? first_array_arg_rank(list) : 0;
    if (specific_procedure_matches(dummies_of(procedure), list, rank)) {
        *pass = p;
        return true;
    }
    if (named && p != PASS_NONE && p != 0) put_back_passed_object(first, object);
    return false;
}

} // namespace

Stringptr reorder_passed_object(Symbol **procedure, Inode designator)
{
    Symbol *b = *procedure;
    Stringptr pass = pass_word(b);
    Symbol *target = target_of(b);
    *procedure = target;
    if (pass == PASS_NONE) return PASS_NONE;
    Pass_place place = pass_place(target, pass);
    // A target without dummies has no passed-object dummy: nothing moves.
    if (place.name == 0 || designator == 0) return place.name;
    move_object(designator, place.position, place.name);
    return place.name;
}

void put_back_passed_object(Inode designator, Inode object)
{
    Inode parent = UP(object);
    if (parent == designator) return;  // never moved (NOPASS)
    bool wrapped = parent != 0 && tree_node(parent)->ntype == N_KEYWORD_ARGUMENT;
    PT_detach(object);
    if (DOWN(designator) > 0) PT_addprev(Inode(DOWN(designator)), object);
    else PT_addsub(designator, object);
    // The object came from the designator, so a keyword actual over it is
    // the one made when it was moved.
    if (wrapped) PT_delete(parent);
}

int resolve_tb_generic(Stringptr *pass_result, Symbol **binding, Inode first, Inode object)
{
    Symbol *generic = *binding;
    bool named = is_named_generic(generic);
    int rank = first_array_arg_rank(first != 0 ? NEXT(first) : 0);
    // Two passes when an array follows: the non-elemental bindings first.
    for (int pass_no = 0; pass_no < (rank != 0 ? 2 : 1); ++pass_no) {
        Cycle_check<Symbol_cell> check;
        for (Symbol_cell *c = generic->gen.specifics; c != nullptr; c = c->next) {
            if (check.circle(c)) Panic("Specifics of $X run in a circle", generic);
            Symbol *b = c->sym;
            if (rank != 0 && is_elemental_target(target_of(b)) != (pass_no == 1)) continue;
            Stringptr p = 0;
            if (!try_binding(b, named, first, object, &p)) continue;
            *pass_result = p;
            *binding = b;
            if (named) {
                Inode leaf = PT_leaf(N_PROCEDURE_NAME, int64_t(find_symptr(b)));
                Inode d = DOWN(first) > 0 ? Inode(DOWN(first)) : 0;
                if (p == PASS_NONE && d != 0) PT_addnext(d, leaf);
                else if (d != 0) PT_addprev(d, leaf);
                else PT_addsub(first, leaf);
            }
            check_workshare_reference(generic, b);
            return 1;
        }
    }
    return 0;
}
