// The leaf evaluation: the frame every leaf shares, and the binding of name
// leaves to their symbols.
//
// evleaf dispatches on the node type of the leaf.  A name (171) or a
// component name (207) is bound here: reference symbols are followed to
// the entity they stand for and the leaf is re-pointed at it; two tree
// shapes that the tree builders cannot tell apart are repaired (an array
// written like a function reference becomes an array element, a derived-
// type name written like one a structure constructor); the type, kind,
// length, cdtype, shape, rank, corank and the pointer and allocatable
// attributes are taken from the symbol (the "type source": the symbol
// itself, or the interface of a function whose result is a procedure
// pointer); then the handler of the symbol's class finishes the leaf.
//
// The attribute set of one evaluation (leaf_handlers.h) is written into the
// node only by the common exits, so that a leaf that fails keeps the
// attributes it had.  What a failing binding leaves behind is listed in the
// header of evleaf: a parent's node type, the leaf re-pointed along a
// reference chain, the corank byte and the cdtype cached in the symbol.
//
// Trees read from information files reach here in forms that no parser
// makes: a name whose role was never settled (class 13, typed), an
// associate name as created (23), a derived-type name leaf (163).  None of
// them may end the program: a name of a class that cannot stand in an
// expression is an error in this system's words, and a derived-type name
// leaf is bound as a name of a derived type is.
#include "expr/leaves.h"

#include <algorithm>
#include <iterator>

#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/settings.h"
#include "core/type_spec.h"
#include "diagnostics/diagnostics.h"
#include "expr/leaf_handlers.h"
#include "expr/tree_queries.h"
#include "semantics/tp_value_stack.h"
#include "semantics/type_rules.h"
#include "symbols/intrinsic_names.h"
#include "symbols/symbols.h"
#include "types/kinds.h"
#include "types/shape_store.h"
#include "types/type_params.h"

// ---------------------------------------------------------------------------
// The common exits.

int leaf_epilogue(Leaf &l)
{
    SET_TYPE_INFO(l.node, l.cdtype, l.type, uint32_t(l.kind), uint32_t(l.length), l.rank);
    Tree_node *p = tree_node(l.node);
    p->shape = l.shape;
    uint32_t flags = p->flags & ~(NODE_FLAG_CONSTANT | NODE_FLAG_POLYMORPHIC | NODE_FLAG_PROCEDURE |
                                  NODE_FLAG_POINTER | NODE_FLAG_ALLOCATABLE);
    if (l.constant) flags |= NODE_FLAG_CONSTANT;
    if (l.polymorphic) flags |= NODE_FLAG_POLYMORPHIC;
    if (l.procedure) flags |= NODE_FLAG_PROCEDURE;
    if (l.pointer) flags |= NODE_FLAG_POINTER;
    if (l.allocatable) flags |= NODE_FLAG_ALLOCATABLE;
    p->flags = flags;
    return 1;
}

int leaf_not_constant(Leaf &l)
{
    l.constant = l.polymorphic = l.procedure = false;
    return leaf_epilogue(l);
}

int leaf_constant(Leaf &l)
{
    l.constant = true;
    l.polymorphic = l.procedure = false;
    return leaf_epilogue(l);
}

int literal_epilogue(Leaf &l)
{
    l.rank = 0;
    l.shape = 0;
    l.constant = true;
    l.polymorphic = l.procedure = l.pointer = l.allocatable = false;
    return leaf_epilogue(l);
}

uint32_t parent_type(Inode leaf)
{
    Inode up = UP(leaf);
    return up == 0 ? 0 : tree_node(up)->ntype;
}

bool is_first_daughter(Inode node)
{
    Inode up = UP(node);
    return up != 0 && DOWN(up) == int64_t(node);
}

namespace {

// ---------------------------------------------------------------------------
// Repairs of the tree.

// An array written like a function reference: the reference becomes an
// element; a reference without subscripts, or with a keyword argument, is
// reported and the binding goes on.
void function_reference_as_element(Inode leaf, Inode reference, const Symbol *s)
{
    PT_settype(reference, N_ARELM);
    if (NEXT(leaf) == 0) {
        display_error_message(MC_ERROR, 3035, s->name);
        return;
    }
    for (Inode a = NEXT(leaf); a != 0; a = NEXT(a))
        if (tree_node(a)->ntype == N_KEYWORD_ARGUMENT) {
            display_error_message(MC_ERROR, 3036, s->name);
            return;
        }
}

bool under_function_reference_first(Inode leaf)
{
    return parent_type(leaf) == N_FUNCTION_REFERENCE && is_first_daughter(leaf);
}

// Follows the leaf's symbol through reference symbols, repairing the
// parent and re-pointing the leaf; the entity reached.
Symbol *follow_references(Inode leaf, Symbol *s)
{
    if (s->sclass != S_REFERENCE && s->sclass != S_MODPROC && s->sclass != S_HOSTREF) return s;
    s = ultimate_entity(s);
    if (s->sclass == S_TYPE && parent_type(leaf) == N_FUNCTION_REFERENCE)
        PT_settype(UP(leaf), N_STRUCTURE_CONSTRUCTOR);
    else if ((s->sclass == S_VARIABLE || s->sclass == S_PARAMETER) && s->ai != nullptr &&
             under_function_reference_first(leaf))
        function_reference_as_element(leaf, UP(leaf), s);
    PT_set_symptr(leaf, int64_t(find_symptr(s)));
    return s;
}

// ---------------------------------------------------------------------------
// The context of an assumed-rank name.

// The intrinsics an assumed-rank entity may be an argument of.
constexpr int32_t assumed_rank_intrinsics[] = {
    GENERIC_ALLOCATED, GENERIC_ASSOCIATED, GENERIC_BIT_SIZE, GENERIC_DIGITS, GENERIC_EPSILON,
    GENERIC_HUGE, GENERIC_KIND, GENERIC_LBOUND, GENERIC_LEN, GENERIC_MAXEXPONENT,
    GENERIC_MINEXPONENT, GENERIC_PRECISION, GENERIC_PRESENT, GENERIC_RADIX, GENERIC_RANGE,
    GENERIC_SHAPE, GENERIC_SIZE, GENERIC_TINY, GENERIC_UBOUND, GENERIC_EXTENDS_TYPE_OF,
    GENERIC_NEW_LINE, GENERIC_SAME_TYPE_AS, GENERIC_IS_CONTIGUOUS, GENERIC_STORAGE_SIZE,
    GENERIC_RANK};

// The other parents under which it may stand: SELECT RANK, an assignment,
// the intrinsic arithmetic operators (which may still resolve to defined
// operations) and the defined operators.
constexpr uint32_t assumed_rank_parents[] = {
    N_SELECT_RANK, N_ASSIGNMENT_STMT, N_PLUS,  N_MINUS,        N_TIMES,     N_DIVIDE,
    N_UPLUS,       N_UMINUS,          N_POWER, N_USER_BINARY, N_USER_UNARY};

// The procedure a reference or CALL names by its first daughter: a name,
// or the component of a component reference; null when it names none.
Symbol *called_procedure(Inode reference)
{
    int64_t d = DOWN(reference);
    if (d <= 0) return nullptr;
    Inode f = Inode(d);
    uint32_t t = tree_node(f)->ntype;
    if (t == N_COMPONENT) {
        Inode c = DOWN(f) > 0 ? NEXT(Inode(DOWN(f))) : 0;
        if (c == 0 || tree_node(c)->ntype != N_COMPONENT_NAME) return nullptr;
        f = c;
    } else if (t != N_NAME) {
        return nullptr;
    }
    return SYMPTR(f) == 0 ? nullptr : symptr_to_symbolptr(SYMPTR(f));
}

bool assumed_rank_context(Inode leaf)
{
    Inode p = UP(leaf);
    if (p != 0 && (tree_node(p)->ntype == N_KEYWORD_ARGUMENT ||
                   tree_node(p)->ntype == N_ASSOCIATION))
        p = UP(p);
    if (p == 0) return false;
    uint32_t t = tree_node(p)->ntype;
    if (t == N_FUNCTION_REFERENCE || t == N_CALL) {
        const Symbol *f = called_procedure(p);
        if (f == nullptr) return false;
        if (f->sclass == S_PROCEDURE &&
            (f->pkind == PK_DUMMY || f->pkind == PK_IMPLICIT_EXTERNAL || f->pkind == PK_STMT_FN))
            return false;
        if (f->pkind == PK_INTRINSIC &&
            std::find(std::begin(assumed_rank_intrinsics), std::end(assumed_rank_intrinsics), f->len) ==
                std::end(assumed_rank_intrinsics))
            return false;
        return true;
    }
    return std::find(std::begin(assumed_rank_parents), std::end(assumed_rank_parents), t) !=
           std::end(assumed_rank_parents);
}

// The parents under which a TYPE(*) entity may stand: as an actual argument.
constexpr uint32_t assumed_type_parents[] = {
    N_FUNCTION_REFERENCE, N_FUNCTION_REFERENCE_2, N_CALL,       N_DEFINED_ASSIGNMENT,
    N_SUBROUTINE_CALL_RESOLVED, N_DEFINED_OPERATION, N_KEYWORD_ARGUMENT};

// ---------------------------------------------------------------------------
// The attributes of the type source.

// The symbol whose type the leaf takes: a function whose result is a
// procedure pointer takes its type from the result's interface.  The
// result record names the interface when it is a procedure pointer with a
// declared interface (a procedure record whose interface field is set).
Symbol *type_source(Symbol *s)
{
    // Files also carry the bit on data objects (an interface body seen for
    // the name): only a procedure takes its type from a result interface.
    if (!(s->eeflags & EEATTR_RETURNS_PROC_PTR) || s->sclass != S_PROCEDURE) return s;
    Symbol *r = s->target;
    if (r != nullptr && r->sclass == S_PROCEDURE && r->proc.interface != 0)
        return symptr_to_symbolptr(r->proc.interface);
    return s;
}

// The nearest component reference above the leaf; 0 when there is none.
Inode enclosing_component_reference(Inode leaf)
{
    Inode n = UP(leaf);
    for (uint32_t steps = 0; n != 0 && steps <= TREE_MAX_NODE; ++steps, n = UP(n))
        if (tree_node(n)->ntype == N_COMPONENT) return n;
    return 0;
}

// Type parameters of a component that depend on the object it is a
// component of (the nearest component reference above the leaf names the
// object): KIND or LEN values given by expressions of the type's
// parameters are evaluated for the object's instance, and a cdtype held
// per instance is read from the instance's vector.
void object_type_parameters(Leaf &l)
{
    const Symbol *c = l.source;
    if (c->sclass != S_COMPONENT) return;
    Inode ref = enclosing_component_reference(l.node);
    const Tree_node *o = ref != 0 && DOWN(ref) > 0 ? tree_node(Inode(DOWN(ref))) : nullptr;
    bool depends = is_derived_type_code(l.type) && (l.length != 0 || l.kind != 0) &&
                   ((l.kind != 0 && !all_kind_params_known(uint32_t(l.kind))) ||
                    (l.length != 0 && first_variable_len_param(uint32_t(l.length)) != 0));
    if (depends) {
        if (o == nullptr) return;
        Symbol *type = o->type == DT_CLASS_STAR || !is_derived_type_code(o->type) ? nullptr
                                                                                  : symptr_to_symbolptr(o->type);
        if (type == nullptr) return;
        establish_type_param_values(type, o->kind, o->length, nullptr);
        uint32_t kpp = 0, lpp = 0;
        if (eval_component_type_params(l.source, &kpp, &lpp)) {
            l.kind = int32_t(kpp);
            l.length = int32_t(lpp);
        }
        unestablish_type_param_values();
        return;
    }
    if (l.kind >= 0 || tree_node(l.node)->ntype != N_COMPONENT_NAME || c->comp.icdtype_dtpi == 0) return;
    if (o == nullptr || !is_derived_type_code(o->type)) return;
    const int64_t *dtp = maybe_dtp_for_unique_kind_len(symptr_to_symbolptr(o->type), o->kind, o->length);
    if (dtp == nullptr) Panic("P: Missing dtp for kind?");
    l.cdtype = uint32_t(dtp[c->comp.icdtype_dtpi]);
    l.kind = find_kind(l.cdtype);
}

// The corank of a coarray: the recorded one, or the number of codimension
// nodes while none is recorded.
uint32_t corank_of(const coarrayinfo *coai)
{
    if (coai->corank != 0) return coai->corank;
    uint32_t n = 0;
    if (coai->codimension_word != UINT32_MAX)
        for (Inode d = coai->codimension_word; d != 0 && n < 255; d = NEXT(d)) ++n;
    return n;
}

// Takes the type, kind, length, cdtype, shape, rank, corank and the pointer
// and allocatable attributes from the type source; 0 when the leaf fails.
int take_attributes(Leaf &l)
{
    Symbol *src = l.source = type_source(l.sym);
    l.type = src->type;
    if (l.type == DT_CLASS_STAR && !(src->eeflags & EEATTR_CLASS)) {
        uint32_t pt = parent_type(l.node);
        if (std::find(std::begin(assumed_type_parents), std::end(assumed_type_parents), pt) ==
                std::end(assumed_type_parents) &&
            !compile_intrinsic_modules) {
            display_error_message(MC_ERROR, 5516, src);
            return 0;
        }
    }
    if (l.type == DT_UNKNOWN && src->sclass != S_TBP && !is_intrinsic_proc(src)) return 0;

    int64_t v;
    l.length = src->len;
    if (l.type == DT_CHARACTER && len_is_expression(l.length) &&
        integer_constant_value(expression_of(l.length), &v))
        l.length = len_word(std::max<int64_t>(v, 0));
    l.kind = src->kind;
    if (!is_derived_type_code(l.type) && kind_is_expression(l.kind) &&
        integer_constant_value(expression_of(l.kind), &v)) {
        if (v < 0) return 0;
        l.kind = kind_word(v);
    }
    if ((src->eflags & EATTR_ERROR_REPORTED) && is_derived_type_code(l.type)) {
        const Symbol *t = symptr_to_symbolptr(l.type);
        if ((t->dt.n_kind_params != 0 && l.kind == 0) || (t->dt.n_len_params != 0 && l.length == 0))
            return 0;
    }
    l.cdtype = src->cdtype;
    if (l.type != DT_UNKNOWN && l.cdtype == 0) l.cdtype = src->cdtype = resolve_kind(l.type, l.kind);
    object_type_parameters(l);

    if (src->ai != nullptr && src->ai->shape_kind == SHAPE_ASSUMED_RANK) {
        Shape_record r{};
        r.rank = -1;
        l.shape = mkshape(r);
        l.rank = RANK_ASSUMED;
        if (!assumed_rank_context(l.node)) {
            display_error_message(MC_ERROR, 5627, src);
            return 0;
        }
    } else {
        l.shape = shapeptr_from_symbol(src);
        l.rank = uint32_t(rank_from_shape(l.shape));
        if (l.rank != 0 && (src->ai->flags & AI_IN_ERROR)) return 0;
    }
    if (src->coai != nullptr) tree_node(l.node)->corank = corank_of(src->coai);
    l.allocatable = (src->flags & ATTR_ALLOCATABLE) != 0;
    l.pointer = !l.allocatable && (src->flags & ATTR_POINTER) != 0;
    return 1;
}

// The class dispatch.
int class_handler(Leaf &l)
{
    switch (l.sym->sclass) {
    case S_TYPE:
        l.type = DT_TYPE_NAME;
        l.kind = l.length = 0;
        l.cdtype = find_symptr(l.sym);
        l.rank = 0;
        l.shape = 0;
        l.pointer = l.allocatable = false;
        return leaf_not_constant(l);
    case S_NAMELIST:
        display_error_message(MC_ERROR, 3042, l.sym->name);
        return 0;
    case S_GENERIC:
        l.type = DT_GENERIC;
        return procedure_designator(l);
    case S_VARIABLE: return variable_leaf(l);
    case S_PARAMETER: return parameter_leaf(l);
    case S_COMPONENT: return component_leaf(l);
    case S_IDOVAR: return implied_do_variable_leaf(l);
    case S_TYPE_PARAM: return type_parameter_leaf(l);
    case S_ENTRY: return entry_leaf(l);
    case S_PROCEDURE: return procedure_leaf(l);
    case S_TBP: return procedure_designator(l);
    case S_PROC_COMPONENT: return procedure_component_leaf(l);
    default:
        // A name whose role was never settled, an associate name as
        // created, a reference that leads nowhere: nothing an expression
        // can take a value from.
        semerr("E: $T cannot be used in an expression", l.sym->name);
        return 0;
    }
}

} // namespace

int bind_name_leaf(Leaf &l)
{
    Inode leaf = l.node;
    Symbol *s = symptr_to_symbolptr(SYMPTR(leaf));
    if (s->sclass >= S_NAME && s->type == DT_ERROR && (s->eflags & EATTR_ERROR_REPORTED)) return 0;
    if (s->sclass == S_VARIABLE && s->ai != nullptr && s->storage_class == STG_PER_THREAD &&
        under_function_reference_first(leaf))
        function_reference_as_element(leaf, UP(leaf), s);
    l.sym = s = follow_references(leaf, s);
    if (s->sclass <= S_NAME - 1) {
        l.source = s;
        l.cdtype = 0;
        l.shape = 0;
        l.rank = 0;
        l.pointer = l.allocatable = false;
        return class_handler(l);
    }
    if (!take_attributes(l)) return 0;
    return class_handler(l);
}

int evleaf(Inode node, int mode, Stringptr defined_name)
{
    Leaf l{node, mode, defined_name};
    uint32_t ntype = tree_node(node)->ntype;
    switch (ntype) {
    case N_NAME:
    case N_COMPONENT_NAME:
    case N_TYPE_NAME:
        return bind_name_leaf(l);
    case N_NAME_TEXT: {
        int r = component_name_as_text(l);
        return r == TEXT_NAME_BOUND ? bind_name_leaf(l) : r;
    }
    case N_ARGUMENT_KEYWORD:
        return 1;
    case N_OPERATOR_NAME:
        l.type = DT_ERROR;
        return leaf_not_constant(l);
    case N_DF:
    case N_INTEGER_LITERAL:
    case N_LOGICAL_LITERAL:
    case N_REAL_LITERAL:
    case N_CHARACTER_LITERAL:
    case N_DOUBLE_LITERAL:
    case N_BOZ_LITERAL:
    case N_LABEL_REFERENCE:
    case N_HOLLERITH:
        return literal_leaf(l);
    default:
        Panic("P: Unrecognised leaf node (type $I)", int32_t(ntype));
    }
}
