// Operator, assignment and defined input/output interfaces.
//
// Each specific of an operator or assignment generic is checked in a
// fixed order; the first check that rejects the specific as a whole (not
// a procedure, a wrong argument count, an alternate return, a SUBROUTINE
// for an operator, a function or a wrong count for assignment) ends its
// checks, and such a specific takes no part in the ambiguity check, on
// either side: a later specific is screened by the same tests, silently,
// before it is compared.  The other problems (a clash with the intrinsic
// meaning, the attributes of the arguments) are reported and the checks
// go on.
//
// Defined input/output procedures are found through the USE lists as
// generic names are, except that a rename hides nothing (only a local
// name that is the generic's name counts) and that the first specific
// whose first dummy accepts the type is taken.

#include "semantics/operator_interfaces.h"

#include <vector>

#include "core/cycle_check.h"
#include "core/string_table.h"
#include "core/type_codes.h"
#include "diagnostics/diagnostics.h"
#include "semantics/distinguishability.h"
#include "semantics/generic_resolution.h"
#include "semantics/type_compatibility.h"
#include "symbols/scopes.h"
#include "symbols/symbol_lookup.h"
#include "symbols/symbols.h"
#include "types/type_descriptions.h"

namespace {

std::vector<Symbol *> dummies_of(const Symbol *p)
{
    std::vector<Symbol *> v;
    Cycle_check<Symbol_cell> check;
    for (Symbol_cell *c = p->proc.dummies; c != nullptr; c = c->next) {
        if (check.circle(c)) Panic("Dummy-argument list of $X runs in a circle", p);
        v.push_back(c->sym);
    }
    return v;
}

bool is_procedure_or_entry(const Symbol *p)
{
    return p != nullptr && (p->sclass == S_PROCEDURE || p->sclass == S_ENTRY);
}

bool nopass_binding(const Symbol *s) { return s->sclass == S_TBP && s->tbp.pass_name == PASS_NONE; }

bool numeric(uint32_t t) { return t == DT_INTEGER || t == DT_REAL || t == DT_COMPLEX || t == DT_DOUBLE; }
bool ordered(uint32_t t) { return t == DT_INTEGER || t == DT_REAL || t == DT_DOUBLE; }

int rank_of(const Symbol *s) { return s->ai != nullptr ? s->ai->rank : 0; }
// A scalar on either side, or equal ranks.
bool same_rank(const Symbol *a, const Symbol *b)
{
    return rank_of(a) == 0 || rank_of(b) == 0 || rank_of(a) == rank_of(b);
}
bool same_character(const Symbol *a, const Symbol *b)
{
    return a->type == DT_CHARACTER && b->type == DT_CHARACTER && a->cdtype == b->cdtype;
}

// What a specific of an operator generic is, beside its own operator.
enum Clash { CLASH_NONE, CLASH_INTRINSIC, CLASH_NEEDS_TWO, CLASH_NOT_TWO };

Clash operator_clash(Stringptr op, const Symbol *d1, const Symbol *d2)
{
    if (op == op_not_string) {
        if (d2 != nullptr) return CLASH_NOT_TWO;
        return d1->type == DT_LOGICAL ? CLASH_INTRINSIC : CLASH_NONE;
    }
    if (op == plus_string || op == minus_string) {
        if (d2 == nullptr) return numeric(d1->type) ? CLASH_INTRINSIC : CLASH_NONE;
        return numeric(d1->type) && numeric(d2->type) && same_rank(d1, d2) ? CLASH_INTRINSIC : CLASH_NONE;
    }
    bool logical = op == op_eqv_string || op == op_neqv_string || op == op_or_string || op == op_and_string;
    bool equality = op == op_eq_string || op == op_ne_string;
    bool relation = op == op_lt_string || op == op_le_string || op == op_gt_string || op == op_ge_string;
    bool arithmetic = op == star_string || op == slash_string || op == expon_string;
    bool concatenation = op == concat_string;
    if (!logical && !equality && !relation && !arithmetic && !concatenation) return CLASH_NONE;
    if (d2 == nullptr) return CLASH_NEEDS_TWO;
    bool clash = false;
    if (logical) clash = d1->type == DT_LOGICAL && d2->type == DT_LOGICAL;
    else if (equality) clash = (numeric(d1->type) && numeric(d2->type)) || same_character(d1, d2);
    else if (relation) clash = (ordered(d1->type) && ordered(d2->type)) || same_character(d1, d2);
    else if (arithmetic) clash = numeric(d1->type) && numeric(d2->type);
    else clash = same_character(d1, d2);
    return clash && same_rank(d1, d2) ? CLASH_INTRINSIC : CLASH_NONE;
}

// The rank of an assignment dummy: 0 for a scalar or for a dummy that is
// no data entity.
int assignment_rank(const Symbol *d) { return d->sclass == S_VARIABLE ? rank_of(d) : 0; }

bool assignment_clash(const Symbol *d1, const Symbol *d2)
{
    int r1 = assignment_rank(d1), r2 = assignment_rank(d2);
    if (r1 != r2 && r2 != 0) return false;
    return (d1->type == DT_LOGICAL && d2->type == DT_LOGICAL) || same_character(d1, d2) ||
           (numeric(d1->type) && numeric(d2->type));
}

struct Operator_context {
    Symbol *generic;
    const char *kind;  // "OPERATOR" or "ASSIGNMENT"
    const char *op;    // the generic's name
    bool assignment;
};

// The tests that reject a specific as a whole, in their order, with the
// message each gives; 0 when the specific passes them.  Nothing is
// reported.
int rejection_of(const Operator_context &c, Symbol *s)
{
    if (nopass_binding(s)) return 4838;
    Symbol *p = procedure_of_specific(s);
    if (!is_procedure_or_entry(p)) return 3306;
    if (p->proc.n_dummies != 1 && p->proc.n_dummies != 2) return 3307;
    if (p->type == DT_SUBROUTINE_2) return 3308;
    if (!c.assignment && p->type == DT_SUBROUTINE) return 3309;
    if (c.assignment && p->type != DT_SUBROUTINE) return 3310;
    if (c.assignment && p->proc.n_dummies != 2) return 3311;
    return 0;
}

void report_rejection(const Operator_context &c, Symbol *s, int number)
{
    Symbol *p = procedure_of_specific(s);
    switch (number) {
    case 4838: display_error_message(MC_ERROR, 4838, c.kind, c.generic, s); break;
    case 3306: display_error_message(MC_ERROR, 3306, (p != nullptr ? p : s)->name, c.kind, c.op); break;
    case 3307: display_error_message(MC_ERROR, 3307, int32_t(p->proc.n_dummies), p->name, c.kind, c.op); break;
    case 3308: display_error_message(MC_ERROR, 3308, p->name, c.kind, c.op); break;
    case 3309: display_error_message(MC_ERROR, 3309, p->name, c.op); break;
    default: display_error_message(MC_ERROR, number, p->name); break;  // 3310, 3311
    }
}

// The attributes of one argument: not a procedure, not OPTIONAL, and the
// INTENT the operation gives it.  false when the argument is a procedure.
bool check_argument(const Operator_context &c, Symbol *p, Symbol *d, bool first)
{
    if (d->sclass == S_PROCEDURE) {
        display_error_message(MC_ERROR, 3296, d, p, c.kind, c.op);
        return false;
    }
    if (d->flags & ATTR_OPTIONAL) display_error_message(MC_ERROR, 3297, d, p, c.kind, c.op);
    if (c.assignment && first) {
        if (d->intent != 2 && d->intent != 3) display_error_message(MC_ERROR, 3298, d, p);
    } else if (d->intent != 1) {
        if (d->eflags & EATTR_VALUE) display_error_message(MC_EXTENSION_F2018, 3300, d, p, c.kind, c.op);
        else display_error_message(MC_ERROR, 3299, d, p, c.kind, c.op);
    }
    return true;
}

void check_specific(const Operator_context &c, Symbol *s)
{
    Symbol *p = procedure_of_specific(s);
    std::vector<Symbol *> d = dummies_of(p);
    Symbol *d1 = d.empty() ? nullptr : d[0];
    Symbol *d2 = d.size() > 1 ? d[1] : nullptr;
    if (d1 == nullptr) return;
    if (!c.assignment) {
        if (d1->sclass == S_VARIABLE && (d2 == nullptr || d2->sclass == S_VARIABLE)) {
            switch (operator_clash(c.generic->name, d1, d2)) {
            case CLASH_INTRINSIC: display_error_message(MC_ERROR, 3303, p, c.generic->name); break;
            case CLASH_NEEDS_TWO: display_error_message(MC_ERROR, 3302, p, c.generic->name); break;
            case CLASH_NOT_TWO: display_error_message(MC_ERROR, 3304, p); break;
            case CLASH_NONE: break;
            }
        }
    } else if (d2 != nullptr && assignment_clash(d1, d2)) {
        display_error_message(MC_ERROR, 3305, p->name);
    }
    if (check_argument(c, p, d1, true) && d2 != nullptr) check_argument(c, p, d2, false);
}

bool ambiguous_pairs(const std::vector<Symbol *> &d1, const std::vector<Symbol *> &d2)
{
    if (d1.size() != d2.size()) {
        // A dummy beyond the other's list always tells them apart; a
        // shorter first list leaves them unequal in number.
        return false;
    }
    for (size_t k = 0; k < d1.size(); ++k)
        if (args_differ(d1[k], d2[k]) != ARGS_SAME) return false;
    for (size_t k = 0; k < d1.size(); ++k)
        if (args_differ(d2[k], d1[k]) != ARGS_SAME) return false;
    return true;
}

Scope *scope_of_symbol(const Symbol *s) { return s->scope_id != 0 ? get_scope(s->scope_id) : nullptr; }

} // namespace

void analyse_symbol_operator(Symbol *g)
{
    Operator_context c{g, nullptr, strptr_to_charp(g->name), g->name == equals_string};
    c.kind = c.assignment ? "ASSIGNMENT" : "OPERATOR";
    std::vector<Symbol *> specifics;
    Cycle_check<Symbol_cell> check;
    for (Symbol_cell *cell = g->gen.specifics; cell != nullptr; cell = cell->next) {
        if (check.circle(cell)) Panic("Specifics of $X run in a circle", g);
        specifics.push_back(cell->sym);
    }
    for (size_t k = 0; k < specifics.size(); ++k) {
        Symbol *s = specifics[k];
        if (int number = rejection_of(c, s)) {
            report_rejection(c, s, number);
            continue;
        }
        check_specific(c, s);
        for (size_t j = k + 1; j < specifics.size(); ++j)
            if (rejection_of(c, specifics[j]) == 0) check_opr_procs_for_ambiguity(c.kind, c.op, s, specifics[j]);
    }
}

void check_opr_procs_for_ambiguity(const char *kind, const char *op, Symbol *s1, Symbol *s2)
{
    Symbol *p1 = procedure_of_specific(s1), *p2 = procedure_of_specific(s2);
    if (!is_procedure_or_entry(p2) || p1 == nullptr) return;
    if (!ambiguous_pairs(dummies_of(p1), dummies_of(p2))) return;
    bool b1 = s1->sclass == S_TBP, b2 = s2->sclass == S_TBP;
    if (!b1 && !b2) {
        display_error_message(MC_ERROR, 3301, s1->name, s2->name, kind, op);
    } else if (b1 && b2) {
        display_error_message(MC_ERROR, 4559, s1, s2, kind, op, scope_of_symbol(s2));
    } else {
        Symbol *binding = b1 ? s1 : s2;
        Symbol *other = b1 ? p2 : p1;
        display_error_message(MC_ERROR, 4145, other, kind, op, binding, kind, op, scope_of_symbol(binding));
    }
}

namespace {

// The first specific of the defined input/output generic whose first
// dummy accepts the type.
Symbol *defio_specific(Symbol *g, uint32_t type, uint32_t kind)
{
    Cycle_check<Symbol_cell> check;
    for (Symbol_cell *c = g->gen.specifics; c != nullptr; c = c->next) {
        if (check.circle(c)) Panic("Specifics of $X run in a circle", g);
        Symbol *p = procedure_of_specific(c->sym);
        if (!is_procedure_or_entry(p) || p->proc.dummies == nullptr) continue;
        const Symbol *d = p->proc.dummies->sym;
        if (type_and_params_compatible(d->type, uint32_t(d->kind), 0, type, kind, 0)) return c->sym;
    }
    return nullptr;
}

void report_defio_ambiguity(Symbol *best, Symbol *found, Stringptr name, uint32_t type, uint32_t kind,
                            uint32_t len)
{
    const char *text = describe_type_and_type_params(type, kind, len);
    if (best->name == found->name) display_error_message(MC_ERROR, 5650, best, found, name, text);
    else display_error_message(MC_ERROR, 5651, best, found, name, text);
}

Symbol *defio_in_use(Use_node *uses, Stringptr name, uint32_t type, uint32_t kind, uint32_t len, uint32_t depth)
{
    if (depth > scope_number) Panic("USE lists of modules lead back to themselves");
    Symbol *best = nullptr;
    Cycle_check<Use_node> check;
    for (Use_node *u = uses; u != nullptr; u = u->next) {
        if (check.circle(u)) Panic("USE list runs in a circle");
        // Only a local name that is the generic's name counts.
        bool visible = true;
        Symbol *symbol = nullptr;
        bool renamed = false;
        Cycle_check<Rename> renames;
        for (Rename *r = u->renames; r != nullptr; r = r->next) {
            if (renames.circle(r)) Panic("Rename list of a USE runs in a circle");
            if (r->local_name == name) {
                symbol = r->entity;
                renamed = true;
                break;
            }
        }
        if (!renamed) {
            if (u->only) visible = false;
            else if (u->module != nullptr) symbol = find_in_scope(name, S_GENERIC, u->module, 1, 1);
        }
        Symbol *found = nullptr;
        if (symbol != nullptr) {
            if (symbol->sclass != S_GENERIC) Panic("defio not g?");
            found = defio_specific(symbol, type, kind);
        }
        Scope *module = u->module;
        if (visible && module != nullptr && module->use_list != nullptr &&
            use_search_goes_deeper(module, name, symbol != nullptr)) {
            if (found == nullptr || found == best)
                found = defio_in_use(module->use_list, name, type, kind, len, depth + 1);
        }
        if (best != nullptr && found != nullptr && found != best) {
            report_defio_ambiguity(best, found, name, type, kind, len);
            return best;
        }
        if (found != nullptr) best = found;
    }
    return best;
}

} // namespace

Symbol *find_defio_in_use(Use_node *uses, Stringptr name, uint32_t type, uint32_t kind, uint32_t len)
{
    return defio_in_use(uses, name, type, kind, len, 0);
}
