// Dummy arguments, alternate returns, RESULT variables, initial values,
// ASSIGNed labels and PROCEDURE(...) interfaces.
#include "symbols/dummy_arguments.h"

#include <string>

#include "core/alloc.h"
#include "core/cycle_check.h"
#include "diagnostics/diagnostics.h"
#include "symbols/host_association.h"
#include "symbols/implicit.h"
#include "symbols/name_entry.h"
#include "core/parse_tree.h"
#include "symbols/scopes.h"
#include "core/string_table.h"
#include "symbols/symbol_classes.h"
#include "symbols/symbols.h"
#include "symbols/type_declarations.h"

namespace {

// Type classes of a subroutine, and of one with alternate returns.
constexpr uint32_t TYPE_SUBROUTINE = 8;
// alternate_return moves a subroutine from 8 to this type, together with the ENTRY points of the
// same subprogram.
constexpr uint32_t TYPE_SUBROUTINE_ALT_RETURN = 17;

// Node type of a name leaf.
constexpr uint32_t NAME_LEAF = 171;

// Storage classes of a variable.
// The procedure status byte of a procedure that is a function result.
constexpr uint8_t STATUS_RESULT = 4;

// What an ENTRY takes over from its RESULT variable.
constexpr uint32_t RESULT_TO_ENTRY = ATTR_EXPLICIT_TYPE | ATTR_POINTER | ATTR_ALLOCATABLE;
// These bits and RESULT_TO_ENTRY are copied only when the RESULT variable already has a type.
constexpr uint32_t RESULT_TO_ENTRY_EE = EEATTR_CLASS | EEATTR_CONTIGUOUS;

bool is_proc_or_entry(const Symbol *s)
{
    return s != nullptr && (s->sclass == S_PROCEDURE || s->sclass == S_ENTRY);
}

// The class a host-reference link was asked for as (none counts as any
// entity).
uint32_t asked_class(const Symbol *link)
{
    uint32_t p = link->hostref.pending_class;
    return p == 0 ? uint32_t(S_NAME) : p;
}

// The dummy list and count of a procedure or ENTRY.
Symbol_cell **dummies_of(Symbol *s)
{
    // The two classes keep their lists in different fields, and whatever is not an ENTRY is read
    // as a procedure. The caller must therefore have made sure that s is one of the two.
    return s->sclass == S_ENTRY ? &s->entry.dummies : &s->proc.dummies;
}
uint16_t *dummy_count_of(Symbol *s)
{
    return s->sclass == S_ENTRY ? &s->entry.n_dummies : &s->proc.n_dummies;
}

// Appends a cell holding d to the owner's dummy list and counts it.
void append_dummy(Symbol *owner, Symbol *d)
{
    // Walking to the tail keeps the arguments in the order they were written. The cycle check
    // turns a damaged list into a Panic instead of an endless loop.
    Symbol_cell **at = dummies_of(owner);
    Cycle_check<Symbol_cell> check;
    for (; *at != nullptr; at = &(*at)->next)
        if (check.circle(*at)) Panic("Dummy arguments of $X run in a circle", owner);
    Symbol_cell *c = static_cast<Symbol_cell *>(malloc90(sizeof(Symbol_cell)));
    c->sym = d;
    c->next = nullptr;
    *at = c;
    ++*dummy_count_of(owner);
}

// The subprogram an ENTRY scope's own symbol belongs to.
Symbol *subprogram_of_entry(const Symbol *e, const Scope *entry_scope)
{
    // The ENTRY's own link is preferred; without one, the symbol that owns the parent scope is
    // taken, which may be null.
    if (e != nullptr && e->sclass == S_ENTRY && e->entry.procedure != nullptr) return e->entry.procedure;
    return own_of(entry_scope->parent);
}

// A dummy's name already met in the scope (a use, a reference, or in an
// ENTRY scope a name of the subprogram): the symbol that becomes the dummy
// argument.
Symbol *settle_known_name(Symbol *s, Stringptr name, int k, const Scope *cur)
{
    if (s->sclass == S_NAME) {
        if ((s->flags & ATTR_ACTUAL_ARG) && s->type == 0) implicit_type(s, nullptr);
        return s;
    }
    bool link13 = s->sclass == S_HOSTREF && asked_class(s) == S_NAME;
    // Only references and links asked for as a plain name need settling. Any other class is
    // returned unchanged, for check_dummy_role to judge.
    if (s->sclass != S_REFERENCE && !link13) return s;
    if (k != SCOPE_ENTRY) {
        // Outside an ENTRY scope a dummy argument is an entity of its own, so the link is dropped
        // and the symbol starts again as a bare name. Empty flags become ATTR_REFERENCED, so that
        // the earlier use is not forgotten.
        s->sclass = S_NAME;
        clear_class_fields(s);
        if (s->flags == 0) s->flags = ATTR_REFERENCED;
        if (s->type == 0) implicit_type(s, nullptr);
        return s;
    }
    // A name of the subprogram met in the ENTRY scope before this list:
    // the subprogram's symbol is the dummy argument.
    Symbol *target = s->target;
    // The target must belong directly to the subprogram that contains the ENTRY and must not be a
    // host link itself. Otherwise 1827 is reported and the ENTRY scope's own symbol is used.
    if (target != nullptr && cur->parent != nullptr && target->scope_id == cur->parent->id &&
        target->sclass != S_HOSTREF) {
        if (s->sclass != S_REFERENCE) {
            s->sclass = S_REFERENCE;
            clear_class_fields(s);
            s->target = target;
        }
        return target;
    }
    display_error_message(MC_ERROR, 1827, name);
    return s;
}

// Whether what the symbol already is lets it be a dummy argument; a
// host-reference link that was only used becomes a local symbol.
void check_dummy_role(Symbol *d)
{
    // This only reports and settles links; new_dummy_arg marks and lists the argument whatever is
    // found here. The allocatable message stands outside the chain, so it can come together with
    // one error from the chain.
    uint32_t a = d->flags;
    if (a & ATTR_ALLOCATABLE) display_error_message(MC_EXTENSION_F2003_98, 1043, find_symptr(d));
    bool link = d->sclass == S_HOSTREF;
    uint32_t asked = link ? asked_class(d) : 0;
    if (a & ATTR_INITIALISED) {
        display_error_message(MC_ERROR, 1044, find_symptr(d));
    } else if (a & ATTR_SAVE) {
        display_error_message(MC_ERROR, 1045, find_symptr(d));
    } else if (d->sclass == S_VARIABLE && d->storage_class == STG_RESULT) {
        display_error_message(MC_ERROR, 1047, find_symptr(d));
    } else if (d->sclass == S_VARIABLE && d->storage_class == STG_COMMON) {
        display_error_message(MC_ERROR, 1048, find_symptr(d));
    } else if (d->sclass == S_ENTRY) {
        display_error_message(MC_ERROR, 1049, d->name);
    } else if (link && (asked == S_NAME || asked == S_VARIABLE) &&
               (a & ~(ATTR_REFERENCED | ATTR_ACTUAL_ARG)) == 0) {
        // The mask leaves 0 when the link has no flags beyond having been referenced or passed as
        // an actual argument, and it then becomes a local variable. With a further flag set, the
        // link skips this branch and is tested for EQUIVALENCE and type binding below.
        resolve_as_local(d, S_VARIABLE);
    } else if (link && asked == S_PROCEDURE) {
        resolve_as_local(d, S_PROCEDURE);
    } else if (d->sclass == S_NAME || d->sclass == S_VARIABLE || d->sclass == S_PROCEDURE ||
               (link && (asked == S_NAME || asked == S_VARIABLE))) {
        if (a & ATTR_EQUIVALENCE) display_error_message(MC_ERROR, 1051, find_symptr(d));
        else if (d->eeflags & EEATTR_TYPE_BOUND) display_error_message(MC_ERROR, 1621, d);
    } else {
        display_error_message(MC_ERROR, 1050, find_symptr(d));
    }
}

} // namespace

// Adds the name to the scope, settles which symbol it stands for, checks and marks that symbol,
// and appends it to the owner's dummy list. The result is the handle addsym gave, even when the
// listed symbol is the subprogram's one that an ENTRY name refers to.
Symptr new_dummy_arg(Stringptr name)
{
    Scope *cur = current_scope;
    Symbol *p = cur->own_symbol;
    int k = cur->kind;

    int errors = ypnerr_();
    Symptr sp = addsym(name, S_NAME, 0, 0, 0);
    if (sp == 0) return 0;
    // A higher error count means addsym has already complained about this name. It is returned
    // unlisted, which avoids follow-on messages.
    if (ypnerr_() != errors) return sp;
    Symbol *s = symptr_to_symbolptr(sp);

    // An ENTRY scope whose own symbol is not an ENTRY has no dummy list, so the name is marked as
    // a dummy argument and nothing more is checked.
    if (k == SCOPE_ENTRY && (p == nullptr || p->sclass != S_ENTRY)) {
        if (s->sclass >= S_NAME) s->flags |= ATTR_DUMMY;
        return sp;
    }
    Symbol *sub = k == SCOPE_ENTRY ? subprogram_of_entry(p, cur) : p;

    Symbol *d = s;
    // An argument may not have the name of its procedure or, in an ENTRY, of the ENTRY or the
    // subprogram around it. After the error the symbol is used as it is, without settling.
    if ((p != nullptr && name == p->name) || (k == SCOPE_ENTRY && sub != nullptr && name == sub->name))
        display_error_message(MC_ERROR, 1052, name);
    else
        d = settle_known_name(s, name, k, cur);

    check_dummy_role(d);
    uint32_t before = d->flags;
    d->flags |= ATTR_DUMMY;

    // An ELEMENTAL procedure takes no alternate returns, dummy procedures, arrays or pointers. An
    // argument that passes these tests is fixed as a variable and marked elemental too.
    if (sub != nullptr && sub->sclass >= S_NAME && (sub->eflags & EATTR_ELEMENTAL)) {
        if (d->sclass == S_LABEL) display_error_message(MC_ERROR, 1054, sub->name);
        else if (d->sclass == S_PROCEDURE) display_error_message(MC_ERROR, 1053, sub->name, d->name);
        else if (d->ai != nullptr) display_error_message(MC_ERROR, 1055, sub->name);
        else if (before & ATTR_POINTER) display_error_message(MC_ERROR, 1056, sub->name);
        else {
            symbol_set_type(d, S_VARIABLE);
            sym_eflag(d, EATTR_ELEMENTAL);
        }
    }

    // Only undecided states are turned into dummy ones. A class that was settled earlier, such as
    // the COMMON storage reported with 1048, stays as it was.
    if (d->sclass == S_PROCEDURE && d->pkind == PK_IMPLICIT_EXTERNAL) d->pkind = PK_DUMMY;
    else if (d->sclass == S_VARIABLE && d->storage_class == STG_UNDECIDED) d->storage_class = STG_DUMMY;

    bool listed = (k == SCOPE_PROGRAM_UNIT && p != nullptr && p->sclass == S_PROCEDURE &&
                   p->pkind != PK_MAIN && p->pkind != PK_BLOCK_DATA) ||
                  k == SCOPE_ENTRY;
    if (!listed) {
        // A program unit without a procedure to hold the list is accepted quietly if errors have
        // been reported already; with none, it is an internal error.
        if (k == SCOPE_PROGRAM_UNIT && ypnerr_() > 0) return sp;
        Panic("Invalid scope type of $X to add dummy arg $S", p, sp);
    }

    // Earlier cells are counted before the new one is appended. For the list (X, X, X), the second
    // X finds 1 and gets 1057, and the third finds 2 and gets 1058. Each still gets a cell, so the
    // later arguments keep their positions.
    int seen = 0;
    Cycle_check<const Symbol_cell> check;
    for (const Symbol_cell *c = *dummies_of(p); c != nullptr; c = c->next) {
        if (check.circle(c)) Panic("Dummy arguments of $X run in a circle", p);
        if (c->sym == d) ++seen;
    }
    if (seen == 1) display_error_message(MC_ERROR, 1057, d->name);
    else if (seen > 1) display_error_message(MC_ERROR, 1058, d->name);
    append_dummy(p, d);
    return sp;
}

Symptr alternate_return()
{
    Scope *cur = current_scope;
    Symbol *p = cur->own_symbol;

    // The subprogram's scope: its ENTRY scopes are the ones that share
    // its list of alternate returns.
    Scope *sub_scope = cur->kind == SCOPE_ENTRY ? cur->parent : cur;
    if (cur->kind == SCOPE_ENTRY) {
        // An alternate return in an ENTRY also changes the type of the subprogram, whose own
        // symbol the loop over the ENTRY scopes below does not reach.
        Symbol *sub = subprogram_of_entry(p, cur);
        if (sub != nullptr && sub->type == TYPE_SUBROUTINE) sub->type = TYPE_SUBROUTINE_ALT_RETURN;
    }
    if (p == nullptr) {
        // No subprogram to take the alternate return: the label alone.
    } else if (p->type == TYPE_SUBROUTINE) {
        // Scope ids run from 1 to scope_number. Each ENTRY directly under this subprogram is
        // switched, so that its entry points agree on having alternate returns. Once p has the new
        // type, later calls skip the loop.
        for (uint32_t id = 1; id <= scope_number; ++id) {
            Scope *s = get_scope(id);
            if (s->kind != SCOPE_ENTRY || s->parent != sub_scope) continue;
            Symbol *e = s->own_symbol;
            if (e != nullptr && e->type == TYPE_SUBROUTINE) e->type = TYPE_SUBROUTINE_ALT_RETURN;
        }
        p->type = TYPE_SUBROUTINE_ALT_RETURN;
    } else if (p->type != TYPE_SUBROUTINE_ALT_RETURN) {
        // A procedure that is not a subroutine gets the error, but the label is still made and
        // listed below.
        display_error_message(MC_ERROR, 1059, p->name);
    }

    // Only a procedure or an ENTRY has a dummy list to hold the label.
    bool has_list = is_proc_or_entry(p);
    // Labels are numbered among the labels alone, not among all arguments. With (A, *, B, *) on
    // the list, n ends at 3 and the next label is named "*3". The asterisk keeps it apart from any
    // name a program can declare.
    int n = 1;
    if (has_list) {
        Cycle_check<const Symbol_cell> check;
        for (const Symbol_cell *c = *dummies_of(p); c != nullptr; c = c->next) {
            if (check.circle(c)) Panic("Dummy arguments of $X run in a circle", p);
            if (c->sym != nullptr && c->sym->sclass == S_LABEL) ++n;
        }
    }
    std::string label = "*" + std::to_string(n);
    Symptr lp = addsym(addchs_(label.data(), int32_t(label.size())), S_LABEL, 0, 0, 0);
    Symbol *l = symptr_to_symbolptr(lp);
    l->label.alt_return = -1;
    if (has_list) append_dummy(p, l);
    return lp;
}

// Ties a RESULT variable to the function or ENTRY that owns the current scope. The tests run in a
// fixed order and the first failure returns; after them, attributes pass from the variable to an
// ENTRY, but from a function to its variable.
void declare_result(Symptr rp)
{
    Scope *cur = current_scope;
    Symbol *f = cur->own_symbol;
    if (cur->kind != SCOPE_PROGRAM_UNIT && cur->kind != SCOPE_ENTRY)
        Panic("RESULT called in non-subprogram scope $X", f);
    Symbol *r = symptr_to_symbolptr(rp);
    if (!is_proc_or_entry(f)) {
        // There is no procedure to take the result, so no message is given here and the name is
        // only marked as already reported.
        if (r->sclass >= S_NAME) r->eflags |= EATTR_ERROR_REPORTED;
        return;
    }
    bool entry = f->sclass == S_ENTRY;

    if (is_subroutine_type(f->type)) {
        display_error_message(MC_ERROR, 1343);
        return;
    }
    if (r == f) {
        display_error_message(MC_ERROR, entry ? 1345 : 1344, r->name);
        return;
    }
    if (r->coai != nullptr) {
        display_error_message(MC_ERROR, 1895, r);
        return;
    }
    // A name so far only passed as an actual argument may still be a link to the host. It is made
    // a local variable here, since the result has to belong to the subprogram.
    if (r->sclass == S_HOSTREF && asked_class(r) == S_NAME && (r->flags & ATTR_ACTUAL_ARG)) {
        resolve_as_local(r, S_VARIABLE);
    } else if (r->sclass != S_VARIABLE) {
        display_error_message(MC_ERROR, 1346, r->name);
        return;
    }

    if (result_variable(f) != nullptr) {
        // The message about a second RESULT is held back for a function already marked with a
        // reported error, but not for an ENTRY.
        if (entry || (f->eflags & EATTR_ERROR_REPORTED) == 0) display_error_message(MC_ERROR, 1713);
        return;
    }
    // The result variable of an ENTRY is looked for among the subprogram's own symbols, so one
    // from another scope is refused.
    if (entry && (cur->parent == nullptr || r->scope_id != cur->parent->id)) {
        display_error_message(MC_ERROR, 1826, r);
        return;
    }

    // From here on f names r as its result, even if a test below fails. Those failures return
    // before r's storage class and result_of are touched.
    f->target = r;
    bool variable = r->sclass == S_VARIABLE;
    if (r->access != ACCESS_NONE) {
        display_error_message(MC_ERROR, 1347, rp);
        return;
    }
    if (r->flags & ATTR_DUMMY) {
        display_error_message(MC_ERROR, 1348, rp);
        return;
    }
    if (r->flags & ATTR_INITIALISED) {
        display_error_message(MC_ERROR, 1825, r);
        r->eflags |= EATTR_ERROR_REPORTED;
        return;
    }
    if (r->flags & ATTR_SAVE) {
        display_error_message(MC_ERROR, 1349, rp);
        r->eflags |= EATTR_ERROR_REPORTED;
        return;
    }
    if (variable && r->storage_class == STG_COMMON) {
        display_error_message(MC_ERROR, 1350, rp);
        return;
    }
    if (r->flags & ATTR_EQUIVALENCE) {
        display_error_message(MC_ERROR, 1351, rp);
        return;
    }
    // Storage that is already decided is an error, except that an ENTRY may name a variable which
    // is a result already: a function and its ENTRY points can share one.
    if (variable && r->storage_class != STG_UNDECIDED && !(r->storage_class == STG_RESULT && cur->kind == SCOPE_ENTRY)) {
        display_error_message(MC_ERROR, 1352, rp);
        return;
    }

    if (entry) {
        // The ENTRY should bring no attributes of its own, because they come from the variable.
        // Only the first conflict is reported, and the copying below goes on all the same.
        if (f->type != 0) display_error_message(MC_ERROR, 1356, f->name);
        else if (f->ai != nullptr) display_error_message(MC_ERROR, 1357, f->name);
        else if (f->flags & ATTR_POINTER) display_error_message(MC_ERROR, 1860, f, "POINTER");
        else if (f->flags & ATTR_ALLOCATABLE) display_error_message(MC_ERROR, 1860, f, "ALLOCATABLE");
        else if (f->flags & ATTR_TARGET) display_error_message(MC_ERROR, 1860, f, "TARGET");
        else if (f->eeflags & EEATTR_CONTIGUOUS) display_error_message(MC_ERROR, 1860, f, "CONTIGUOUS");
        if (r->type != 0) {
            f->type = r->type;
            f->kind = r->kind;
            f->len = r->len;
            f->flags |= r->flags & RESULT_TO_ENTRY;
            f->eeflags |= r->eeflags & RESULT_TO_ENTRY_EE;
        }
        if (r->ai != nullptr) f->ai = r->ai;
        // A shared variable keeps its first owner; later ENTRY points refer to it through their
        // target alone.
        if (r->result_of == nullptr) {
            if (r->sclass == S_PROCEDURE) r->proc.status = STATUS_RESULT;
            else r->storage_class = STG_RESULT;
            r->result_of = f;
        }
        return;
    }

    // For the function itself, the type comes from the FUNCTION statement. A variable typed before
    // this point is an error and keeps its own type.
    if (r->type != 0) {
        display_error_message(MC_ERROR, 1353, r->name);
    } else {
        r->type = f->type;
        r->len = f->len;
        r->kind = f->kind;
        r->eeflags |= f->eeflags & EEATTR_CLASS;
    }
    if (r->ai != nullptr) display_error_message(MC_ERROR, 1354, r->name);
    else r->ai = f->ai;
    // This is an assignment, not an OR: the variable's earlier flags are dropped and only the
    // function's ATTR_EXPLICIT_TYPE, if set, is left.
    if (r->flags & ATTR_RESULT_EXCLUDED) display_error_message(MC_ERROR, 1355, r->name);
    else r->flags = f->flags & ATTR_EXPLICIT_TYPE;
    if (r->sclass == S_PROCEDURE) r->proc.status = STATUS_RESULT;
    else r->storage_class = STG_RESULT;
    // Through this link, set_array_dimensions and set_override_chrlen pass bounds and a character
    // length given later to the variable on to the function.
    r->result_of = f;
}

// Each label is listed once per variable, so assigning it again adds no cell. The flag is set
// before the class test, so a symbol that is not a variable is still flagged, and null is
// returned.
Symbol_cell *set_assign_value(Symptr vp, Symptr lp)
{
    flag(vp, ATTR_ASSIGN_TARGET);
    Symbol *v = symptr_to_symbolptr(vp);
    if (v->sclass != S_VARIABLE) return nullptr;
    Symbol *l = symptr_to_symbolptr(lp);
    Symbol_cell **at = &v->var.assigned_labels;
    Cycle_check<Symbol_cell> check;
    for (; *at != nullptr; at = &(*at)->next) {
        if (check.circle(*at)) Panic("Labels assigned to $X run in a circle", v);
        if ((*at)->sym == l) return (*at)->next;
    }
    Symbol_cell *c = static_cast<Symbol_cell *>(malloc90(sizeof(Symbol_cell)));
    c->sym = l;
    c->next = nullptr;
    *at = c;
    return c;
}

namespace {

// A POINTER initialised to a name: that name's variable is the target of a
// pointer initialisation.
void mark_pointer_init_target(Inode value)
{
    if (value == 0) return;
    Inode n = value;
    // A positive DOWN leads to the first daughter, and a name leaf has a negative one. A proper
    // path cannot have more steps than there are nodes, so passing tree_top means a circle.
    for (uint32_t steps = 0; DOWN(n) > 0; n = Inode(DOWN(n)))
        if (++steps > tree_top) Panic("First daughters of node $N run in a circle", value);
    if (tree_node(n)->ntype != NAME_LEAF || DOWN(n) >= 0) return;
    // The flag goes on the variable at the end of the links, which is the one pointed to, and not
    // on a link met in this scope.
    Symbol *v = ultimate_link_target(symptr_to_symbolptr(SYMPTR(n)));
    if (v->sclass == S_VARIABLE) flag(find_symptr(v), ATTR_PTR_INIT_TARGET);
}

// The definition of a statement function.  Its place may have been
// recorded already, without a node, when the name was first taken for a
// statement function; the node then joins that first entry.
void record_stmtfn_definition(Symbol *s, Inode value)
{
    Place_cell *first = s->proc.stmtfn_defn;
    if (first != nullptr) {
        if (first->node != 0) Panic("stmt fn info set already?");
        first->node = value;
        return;
    }
    first = static_cast<Place_cell *>(malloc90(sizeof(Place_cell)));
    // No place was recorded earlier for this definition, so file and line stay 0 and only the node
    // is filled in.
    first->file = 0;
    first->line = 0;
    first->next = nullptr;
    first->node = value;
    s->proc.stmtfn_defn = first;
}

} // namespace

void set_initial_value(Symptr sp, Inode value)
{
    Symbol *s = symptr_to_symbolptr(sp);
    // A bare name that is given a value can only be a variable, so its class is settled before the
    // switch.
    if (s->sclass == S_NAME) symbol_set_type(s, S_VARIABLE);
    switch (s->sclass) {
    case S_VARIABLE:
        s->flags |= ATTR_HAS_INIT_NODE;
        s->var.init = value;
        flag(sp, ATTR_INITIALISED);
        if (s->flags & ATTR_POINTER) mark_pointer_init_target(value);
        return;
    case S_PARAMETER:
        // The first value stays: a second one for the same PARAMETER does not replace it.
        if (s->param.value == 0) s->param.value = value;
        flag(sp, ATTR_INITIALISED);
        return;
    case S_COMPONENT:
    case S_PROC_COMPONENT: {
        s->comp.default_init = value;
        Symbol *own = current_scope->own_symbol;
        // One initialised component marks the whole type. addto_common relies on this when it
        // refuses, with 1079, a member of a SEQUENCE or BIND(C) type.
        if (own != nullptr && own->sclass == S_TYPE) own->dt.type_flags |= TF_DEFAULT_INIT;
        if (s->flags & ATTR_ALLOCATABLE) display_error_message(MC_ERROR, 1095, sp);
        return;
    }
    case S_PROCEDURE:
        // For a statement function the node is its body and not an initial value, so
        // ATTR_INITIALISED is not set.
        if (s->pkind == PK_STMT_FN) {
            record_stmtfn_definition(s, value);
            return;
        }
        s->proc.init = value;
        flag(sp, ATTR_INITIALISED);
        return;
    default: flag(sp, ATTR_INITIALISED); return;
    }
}

namespace {

// The entity an interface name stands for: a host-reference link settled
// through its host, references followed, and (with the generic allowed) a
// generic's specific of the same name.
Symbol *resolved_interface(Symbol *i, bool generic)
{
    // The host link has to be settled first, because only then does it have a target for
    // ultimate_link_target to follow.
    if (i->sclass == S_HOSTREF) resolve_as_host(i);
    i = ultimate_link_target(i);
    if (generic && i->sclass == S_GENERIC && i->gen.specific != nullptr) i = i->gen.specific;
    return i;
}

} // namespace

void set_interface_name(Symptr pp, Symptr ip)
{
    Symbol *p = symptr_to_symbolptr(pp);
    Symbol *i = symptr_to_symbolptr(ip);
    // For the procedure that owns the current scope only type, length and kind are taken over. Its
    // dummy list is its own and must not be replaced.
    if (p == current_scope->own_symbol) {
        Symbol *r = resolved_interface(i, false);
        p->type = r->type;
        p->len = r->len;
        p->kind = r->kind;
        return;
    }
    switch (p->sclass) {
    // Components and bindings keep a pointer to the interface symbol just as it was named; nothing
    // is resolved or copied here.
    case S_PROC_COMPONENT: p->comp.interface = i; return;
    case S_TBP: p->tbp.interface = i; return;
    case S_PROCEDURE: {
        p->type = i->type;
        p->len = i->len;
        p->kind = i->kind;
        Symbol *r = resolved_interface(i, true);
        // Only a procedure or an ENTRY has a dummy list to share.
        if (!is_proc_or_entry(r)) return;
        // The cells are shared, not copied, while the count is a separate number. Appending
        // through one of the two procedures would lengthen both lists but update only one count.
        p->proc.dummies = *dummies_of(r);
        p->proc.n_dummies = *dummy_count_of(r);
        Stringptr bind = r->sclass == S_ENTRY ? r->entry.bind_name : r->proc.bind_name;
        // An interface with a binding name makes p bound too, but under the default name and not
        // the interface's own. A name p already has is kept.
        if (bind != 0 && p->proc.bind_name == 0) p->proc.bind_name = BIND_C_DEFAULT_NAME;
        return;
    }
    default: return;
    }
}
