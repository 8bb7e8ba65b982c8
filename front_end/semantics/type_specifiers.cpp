// Derived-type specifiers with type parameters.
//
// The values of a list are paired with the type's parameters (in the
// order of its parameter list: the parent's first): positional values by
// position up to the first keyword, keyword values by name.  The list's
// type word is set to DT_TYPE_PARAMS_CHECKED once its values have passed,
// so that the initial-value checks, which decode a declaration's specifier
// again, do not repeat the checks and their messages.
#include "semantics/type_specifiers.h"

#include <cstdlib>
#include <vector>

#include "core/alloc.h"
#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/type_codes.h"
#include "diagnostics/diagnostics.h"
#include "expr/expr.h"
#include "semantics/descriptions.h"
#include "semantics/instance_evaluation.h"
#include "semantics/type_rules.h"
#include "symbols/symbols.h"
#include "types/kinds.h"
#include "types/type_descriptions.h"
#include "types/type_params.h"
#include "types/value_store.h"

namespace {

// The type word of a list whose values have passed the checks.
constexpr uint32_t DT_TYPE_PARAMS_CHECKED = 30;

// DOWN is signed: a positive value is the first daughter's node number, and a negative one marks a
// leaf that carries a symbol or name. Leaves and empty nodes both give 0 here, so loops over
// daughters end at once on them.
Inode first_daughter(Inode n)
{
    int64_t d = DOWN(n);
    return d > 0 ? Inode(d) : 0;
}

uint32_t ntype_of(Inode n) { return tree_node(n)->ntype; }

// Both node types have the same layout, the keyword as first daughter and the value as its sister,
// so the list walks treat them alike.
bool keyword_node(Inode n) { return ntype_of(n) == N_KEYWORD_ARGUMENT || ntype_of(n) == N_TYPE_SPEC_PART_2; }

// The keyword text of a keyword node, 0 when it has none.
Stringptr keyword_text(Inode n)
{
    Inode k = first_daughter(n);
    return k != 0 && DOWN(k) < 0 ? SYMPTR(k) : 0;
}

bool statement_of_type_guard(int statement) { return statement == N_CLASS_IS || statement == N_TYPE_IS; }

// One of kind_index and len_index is nonzero, and it picks the array that holds the value. For a
// list of k (KIND), n (LEN), m (LEN) the positions are 1, 2, 3, the kind indices 1, 0, 0 and the
// len indices 0, 1, 2. Messages quote the position.
struct Parameter {
    Symbol *symbol = nullptr;
    int position = 0;     // in the type's list, from 1
    int kind_index = 0;   // among the KIND parameters, from 1 (0 for a LEN one)
    int len_index = 0;    // among the LEN parameters
};

// The parameters of the type in list order.
std::vector<Parameter> parameters_of(const Symbol *type)
{
    std::vector<Parameter> list;
    int k = 0, l = 0, n = 0;
    for (const Symbol_cell *c = type->dt.type_params; c != nullptr; c = c->next) {
        // A cell without a symbol takes no position, so the numbering stays dense.
        if (c->sym == nullptr) continue;
        Parameter p{c->sym, ++n, 0, 0};
        if (c->sym->tparam.param_kind == TP_KIND) p.kind_index = ++k;
        else p.len_index = ++l;
        list.push_back(p);
    }
    return list;
}

// The pointer returned points into the list, which must stay unchanged while it is used.
const Parameter *named(const std::vector<Parameter> &list, Stringptr name)
{
    for (const Parameter &p : list)
        if (p.symbol->name == name) return &p;
    return nullptr;
}

// Step 3: every value checked and evaluated.
int check_values(Symbol *type, Inode list, const std::vector<Parameter> &params, int mode, int statement)
{
    // Positional values are matched in step with params until a keyword appears. Decoding may
    // rewrite a value node in place but leaves it in the list, so NEXT still works and take_values
    // later meets the rewritten node.
    Inode d = first_daughter(list);
    size_t n = 0;
    for (; d != 0 && !keyword_node(d) && n < params.size(); d = NEXT(d), ++n)
        if (!decode_type_param(d, type, params[n].symbol, params[n].position, mode, statement)) return 0;
    Stringptr previous = 0;
    for (; d != 0; d = NEXT(d)) {
        // A value without a keyword may not follow one with a keyword; the message names the last
        // keyword seen.
        if (!keyword_node(d)) {
            display_error_message(MC_ERROR, 4854, previous, type);
            return 0;
        }
        previous = keyword_text(d);
        const Parameter *p = named(params, previous);
        if (p == nullptr) {
            display_error_message(MC_ERROR, 1835, previous, type);
            return 0;
        }
        Inode value = NEXT(first_daughter(d));
        if (!decode_type_param(value, type, p->symbol, p->position, mode, statement)) return 0;
    }
    return 1;
}

// The values of an instance, with what has been given.
struct Values {
    // The arrays belong to this object until decode_type_and_type_params hands them over and nulls
    // the pointers, so the destructor frees them only on the error returns. Pass it by reference,
    // since a copy would free the same arrays again.
    Kind_param *kinds;
    Len_param *lens;
    std::vector<char> kind_given, len_given;
    int32_t n_kinds, n_lens;

    Values(int32_t nk, int32_t nl)
        : kinds(nk > 0 ? static_cast<Kind_param *>(malloc90(uint64_t(nk) * sizeof(Kind_param))) : nullptr),
          lens(nl > 0 ? static_cast<Len_param *>(malloc90(uint64_t(nl) * sizeof(Len_param))) : nullptr),
          kind_given(size_t(nk), 0), len_given(size_t(nl), 0), n_kinds(nk), n_lens(nl)
    {
    }
    ~Values()
    {
        std::free(kinds);
        std::free(lens);
    }
    // The flags, not the entries, tell whether the list supplied a value; complete_values relies
    // on this to choose the defaults.
    bool given(const Parameter &p) const
    {
        return p.kind_index ? kind_given[size_t(p.kind_index - 1)] : len_given[size_t(p.len_index - 1)];
    }
    void take(const Parameter &p, Inode value)
    {
        const Tree_node *v = tree_node(value);
        bool constant = (v->flags & NODE_FLAG_CONSTANT) != 0;
        // A constant 8 is stored as {0, 8}, and a node 120 that is not constant as {120, 0}; a
        // zero expr therefore means that the value is known.
        if (p.kind_index) {
            kind_given[size_t(p.kind_index - 1)] = 1;
            kinds[p.kind_index - 1] = constant ? Kind_param{0, get_iscalar(value)} : Kind_param{value, 0};
            return;
        }
        len_given[size_t(p.len_index - 1)] = 1;
        Len_param &e = lens[p.len_index - 1];
        // The constant flag is tested first; the star and deferred forms are told by node type and
        // carry no value. Anything else keeps its node number in the value word, to be evaluated
        // per instance.
        if (constant) e = Len_param{LEN_CONSTANT, get_iscalar(value)};
        else if (v->ntype == N_TS_STAR) e = Len_param{int32_t(LEN_ASSUMED), 0};
        else if (v->ntype == N_DEFERRED_TYPE_PARAM) e = Len_param{int32_t(LEN_DEFERRED), 0};
        else e = Len_param{LEN_EXPRESSION, int64_t(value)};
    }
};

// Step 4: the values given, positional then by keyword.
int take_values(Symbol *type, Inode list, const std::vector<Parameter> &params, Values &values)
{
    Inode d = list != 0 ? first_daughter(list) : 0;
    size_t n = 0;
    for (; d != 0 && !keyword_node(d) && n < params.size(); d = NEXT(d), ++n) values.take(params[n], d);
    for (; d != 0; d = NEXT(d)) {
        // check_values has already refused a stray positional value or an unknown keyword, in this
        // call or in the one that marked the list, so either one here is an internal error.
        if (!keyword_node(d)) Panic("Impossible");
        const Parameter *p = named(params, keyword_text(d));
        if (p == nullptr) Panic("Impossible");
        // Only a keyword can repeat a parameter. In t(8, k=4) with k first in the list, 8 has
        // already filled position 1, so k=4 is reported as a duplicate.
        if (values.given(*p)) {
            display_error_message(MC_ERROR, 4855, keyword_text(d), p->position, type);
            return 0;
        }
        values.take(*p, NEXT(first_daughter(d)));
    }
    return 1;
}

// Step 5: defaults for the values not given, and the range of constant
// values.
int complete_values(Symbol *type, const std::vector<Parameter> &params, Values &values, int statement)
{
    for (const Parameter &p : params) {
        const Type_param_fields &f = p.symbol->tparam;
        bool missing = false;
        int64_t value = 0;
        bool constant = false;
        // Only a constant written in the list sets `constant`, so defaults and unevaluated
        // expressions skip the range test below.
        if (p.kind_index) {
            Kind_param &e = values.kinds[p.kind_index - 1];
            if (!values.given(p)) {
                e = Kind_param{0, f.default_value};
                missing = f.default_expr == 0;
            } else if (e.expr == 0) {
                constant = true;
                value = e.value;
            }
        } else {
            Len_param &e = values.lens[p.len_index - 1];
            if (!values.given(p)) {
                // A LEN default is stored as a constant. A type guard accepts only an assumed LEN
                // value, so leaving the parameter to its default is reported there, just as
                // decode_type_param reports an explicit value.
                if (f.default_expr != 0) {
                    e = Len_param{LEN_CONSTANT, f.default_value};
                    if (statement_of_type_guard(statement))
                        display_error_message(MC_ERROR, 4866, p.symbol, p.position, type, stmt_name(statement));
                } else {
                    missing = true;
                }
            } else if (e.code == LEN_CONSTANT) {
                constant = true;
                value = e.value;
            }
        }
        if (constant) {
            // A parameter whose declaration was already reported fails without a second message,
            // before its cdtype is used for the range.
            if (p.symbol->eflags & EATTR_ERROR_REPORTED) return 0;
            int64_t h = ihuge_intrinsic(p.symbol->cdtype);
            // With a largest value h of 127 the range is -128 to 127. Writing the lower limit as
            // -h - 1 keeps it within int64_t even when h is the largest 64-bit integer.
            if (value < -h - 1 || value > h) {
                display_error_message(MC_ERROR, 4857, value, p.symbol, p.position, type, -h - 1, h,
                                      describe_type_and_kind_of_symbol(p.symbol));
                return 0;
            }
        }
        if (missing) {
            display_error_message(MC_ERROR, 4856, type, p.symbol, p.position);
            return 0;
        }
    }
    return 1;
}

int32_t daughters(Inode list)
{
    int32_t n = 0;
    for (Inode d = list != 0 ? first_daughter(list) : 0; d != 0; d = NEXT(d)) ++n;
    return n;
}

} // namespace

// Checks one value against its parameter and evaluates it in place; 1 means accepted. The order
// matters: the star and deferred forms have no value and must be settled before
// evaluate_expression is reached.
int decode_type_param(Inode value, Symbol *type, Symbol *parameter, int number, int mode, int statement)
{
    bool kind = parameter->tparam.param_kind == TP_KIND;
    // A triplet is accepted only with exactly two N_DF daughters, and then becomes a deferred
    // parameter in place. Both daughters are looked up before either is deleted, and the node
    // keeps its place among its sisters.
    if (ntype_of(value) == N_TRIPLET) {
        Inode a = first_daughter(value), b = a != 0 ? NEXT(a) : 0;
        if (a == 0 || b == 0 || NEXT(b) != 0 || ntype_of(a) != N_DF || ntype_of(b) != N_DF) {
            display_error_message(MC_ERROR, 1504, find_symptr(type));
            return 0;
        }
        PT_delete(b);
        PT_delete(a);
        PT_settype(value, N_DEFERRED_TYPE_PARAM);
    }
    // This comes before the type guard test because a star is the one LEN form a guard allows.
    if (ntype_of(value) == N_TS_STAR) {
        if (!kind) return 1;
        display_error_message(MC_ERROR, 4858, parameter, number, type);
        return 0;
    }
    if (!kind && statement_of_type_guard(statement)) {
        display_error_message(MC_ERROR, 4866, parameter, number, type, stmt_name(statement));
        return 0;
    }
    // A deferred value is for LEN parameters only, and neither ALLOCATE nor a structure
    // constructor may use one, as both need an actual length.
    if (ntype_of(value) == N_DEFERRED_TYPE_PARAM) {
        if (kind) display_error_message(MC_ERROR, 4859, parameter, number, type);
        else if (statement == N_ALLOCATE) display_error_message(MC_ERROR, 4864, parameter, number, type);
        else if (statement == N_STRUCTURE_CONSTRUCTOR) display_error_message(MC_ERROR, 4865, parameter, number, type);
        else return 1;
        return 0;
    }
    // An evaluation that failed without a counted error gives a value that
    // is not known; the checks below still apply to what it left.
    if (!evaluate_expression(value, kind ? EXPR_CONSTANT : mode)) return 0;
    // The node is read after the evaluation, so the tests see its result. A type word of 0 passes
    // the integer test, which avoids a second complaint about a value whose type is unknown.
    const Tree_node *v = tree_node(value);
    if (v->flags & NODE_FLAG_PROCEDURE) {
        display_error_message(MC_ERROR, 4860, parameter, number, type);
        return 0;
    }
    if (v->rank > 0) {
        display_error_message(MC_ERROR, 4861, parameter, number, type);
        return 0;
    }
    if (v->type != 0 && v->type != DT_INTEGER) {
        display_error_message(MC_ERROR, 4862, parameter, number, type, describe_type_and_kind_of_node(value));
        return 0;
    }
    return 1;
}

// Turns a specifier into the KIND and LEN handles of a recorded instance: count, check, take,
// complete, then record. It returns 0 after an error; once the count has passed, a failure leaves
// both words of `out` at 0. A null list is valid and takes every value from the defaults.
int decode_type_and_type_params(Symbol *type, Inode list, Type_spec *out, int mode, int statement)
{
    int32_t count = daughters(list);
    int32_t nk = type->dt.n_kind_params, nl = type->dt.n_len_params;
    if (count > nk + nl) {
        display_error_message(MC_ERROR, 4852, type, nk + nl, count);
        return 0;
    }
    out->len = 0;
    out->kind = 0;
    if (nk + nl == 0) return 1;
    std::vector<Parameter> params = parameters_of(type);
    if (list != 0) {
        Tree_node *l = tree_node(list);
        if (l->ntype != N_TYPE_PARAMS) Panic("Expected N_TYPE_PARAMS");
        // The checks are skipped only when the list is already marked and the statement is
        // STMT_INITIAL_VALUE; other statements check a marked list again. The mark is set only
        // after every value has passed.
        if (!(l->type != 0 && statement == STMT_INITIAL_VALUE)) {
            if (!check_values(type, list, params, mode, statement)) return 0;
            tree_node(list)->type = DT_TYPE_PARAMS_CHECKED;
        }
    }
    Values values(nk, nl);
    if (!take_values(type, list, params, values)) return 0;
    if (!complete_values(type, params, values, statement)) return 0;
    uint32_t kpp = 0, lpp = 0;
    if (nk > 0) kpp = new_kind_params(nk, values.kinds);
    if (nl > 0) lpp = new_len_params(nl, values.lens);
    // The parameter stores have taken the arrays, so the destructor must not free them.
    values.kinds = nullptr;
    values.lens = nullptr;
    // This must precede the stores into `out`: it replaces the new handles by those first recorded
    // for an equal instance, so that equal specifiers carry identical words.
    maybe_add_unique_tp_to_type(type, &kpp, &lpp, nullptr, nullptr);
    out->kind = int64_t(int32_t(kpp));
    out->len = int64_t(int32_t(lpp));
    // The layout is made only for a type with vector slots whose instance has no vector yet. The
    // result can be dropped because create_dtp_vector then records both vector and image, and the
    // type owns them.
    if (type->dt.dtp_size > 0 && !((kpp != 0 || lpp != 0) && recorded_dtp_vector(type, kpp, lpp) != nullptr)) {
        uint8_t *image = nullptr;
        create_dtp_vector(type, kpp, lpp, &image);
    }
    return 1;
}
