// Component references x%c: the node takes the component's attributes,
// with the rules on part-references of non-zero rank, the parent
// component, the shape, length and kind a parameterised instance gives a
// component, references to type parameters, procedures used as bases,
// abstract parents and the components of coindexed objects.
//
// The reference node has two daughters, the base and the component part.
// The component part is the component-name leaf itself, or an element,
// section or substring whose first daughter leads to it; a
// procedure-designator leaf may stand before it.  The name leaf is always
// reached by following first daughters from the part.
//
// The instance's shape, length and kind are written into the name leaf and
// the part as well as the node, so that a later evaluation of the same
// subtree sees them.  A dtp vector created here only to read one length
// is released at once unless the type records it.
#include "expr/component_refs.h"

#include <initializer_list>

#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/type_codes.h"
#include "core/type_spec.h"
#include "diagnostics/diagnostics.h"
#include "expr/operands.h"
#include "expr/seams.h"
#include "expr/tp_enquiries.h"
#include "reader/info_reader.h"
#include "semantics/descriptions.h"
#include "semantics/designators.h"
#include "semantics/type_rules.h"
#include "symbols/symbols.h"
#include "types/shape_store.h"
#include "types/type_descriptions.h"
#include "types/type_params.h"

namespace {

bool flag(Inode node, uint32_t f) { return (tree_node(node)->flags & f) != 0; }
uint32_t ntype_of(Inode node) { return tree_node(node)->ntype; }
Symbol *symbol_of(Inode leaf) { return symptr_to_symbolptr(SYMPTR(leaf)); }

bool element_section_or_substring(uint32_t t)
{
    return t == N_ARELM || t == N_SUBSTRING || t == N_SECTION || t == N_AM;
}

// The component-name leaf reached from the part by first daughters; 0 when
// the walk meets a leaf of another kind.  The walk is bounded by the
// depth of the part's tree.
Inode name_leaf_of(Inode part)
{
    Inode n = part;
    if (n != 0 && ntype_of(n) == N_PROCEDURE_NAME) n = NEXT(n);
    while (n != 0 && ntype_of(n) != N_COMPONENT_NAME) {
        if (DOWN(n) <= 0) return 0;
        n = Inode(DOWN(n));
    }
    return n;
}

// The recorded dtp vector of the instance (kpp, no lengths); null when
// there is none.
int64_t *kind_only_dtp(Symbol *type, uint32_t kpp)
{
    for (int32_t i = 0; i < type->dt.n_pdt_instances; ++i)
        if (type->dt.pdt_instance_lpp[i] == 0 && eq_kind_params(type->dt.pdt_instance_kpp[i], kpp))
            return type->dt.pdt_instance_dtp[i];
    return nullptr;
}

void select_parent(Inode node, Inode part, Symbol *type, uint32_t kind, uint32_t length)
{
    const Symptr parent = tree_node(part)->cdtype;
    if (kind != 0 || length != 0) {
        int64_t *dtp = maybe_dtp_for_unique_kind_len(type, kind, length);
        if (dtp == nullptr) Panic("P: Missing dtp for kind?");
        uint32_t pk = 0, pl = 0;
        set_parent_kind_len(type, kind, length, dtp, symptr_to_symbolptr(parent), &pk, &pl);
        kind = pk;
        length = pl;
    }
    SET_TYPE_INFO(node, parent, parent, kind, length, 0);
    Tree_node *n = tree_node(node);
    n->shape = 0;
    n->flags = (n->flags & ~(NODE_FLAG_POINTER | NODE_FLAG_ALLOCATABLE)) |
               (tree_node(part)->flags & (NODE_FLAG_POINTER | NODE_FLAG_ALLOCATABLE));
}

int procedure_base(Inode base, Inode part)
{
    Inode named = part;
    const uint32_t t = ntype_of(part);
    if (element_section_or_substring(t)) named = first_daughter_of(part);
    else if (t == N_COMPONENT) {
        Inode d = first_daughter_of(part);
        if (d != 0 && NEXT(d) != 0 && ntype_of(NEXT(d)) == N_COMPONENT_NAME) named = NEXT(d);
    }
    const bool described = describable(base);
    if (named != 0 && ntype_of(named) == N_COMPONENT_NAME) {
        if (described) display_error_message(MC_ERROR, 4822, symbol_of(named), description_of(base));
        else display_error_message(MC_ERROR, 4823, symbol_of(named));
    } else if (described) {
        display_error_message(MC_ERROR, 4824, description_of(base));
    } else {
        display_error_message(MC_ERROR, 4825);
    }
    return 0;
}

// The rules on a part that follows a part-reference of non-zero rank.
int check_after_array_base(Inode part)
{
    const uint32_t t = ntype_of(part);
    if (tree_node(part)->rank != 0) {
        display_error_message(MC_ERROR, 3068);
        return 0;
    }
    if (t == N_COMPONENT_NAME && flag(part, NODE_FLAG_POINTER)) {
        display_error_message(MC_ERROR, 3069, SYMPTR(part));
        return 0;
    }
    if (t == N_ARELM) {
        Inode d = first_daughter_of(part);
        if (d != 0 && flag(d, NODE_FLAG_POINTER)) {
            if (ntype_of(d) != N_COMPONENT_NAME) Panic("P: Unexpected node type $I for component", int32_t(t));
            display_error_message(MC_ERROR, 3069, SYMPTR(d));
            return 0;
        }
        if (d != 0 && flag(d, NODE_FLAG_ALLOCATABLE)) {
            display_error_message(MC_ERROR, 3070, ntype_of(d) == N_COMPONENT_NAME ? SYMPTR(d) : Symptr(0));
            return 0;
        }
    }
    if (t == N_COMPONENT_NAME && flag(part, NODE_FLAG_ALLOCATABLE)) {
        display_error_message(MC_ERROR, 3070, SYMPTR(part));
        return 0;
    }
    return 1;
}

void instance_shape(Inode node, Inode part, Inode leaf, Symbol *type, uint32_t kind, uint32_t length)
{
    const Tree_node *l = tree_node(leaf);
    if (l->rank == 0 || flag(leaf, NODE_FLAG_POINTER | NODE_FLAG_ALLOCATABLE) || constant_shapep(l->shape)) return;
    Symbol *component = symbol_of(leaf);
    const bool kinds_known = kind == 0 || all_kind_params_known(kind);
    const bool parameterised = component->ai != nullptr && component->ai->shape_kind == SHAPE_PARAMETERISED;
    if (!kinds_known || !(parameterised || length == 0 || constant_len_params(length))) return;
    const Shapeptr s = component_shape_with_tp(component, type, kind, length);
    tree_node(leaf)->shape = s;
    if (leaf == part) tree_node(node)->shape = s;
}

void instance_length(Inode node, Inode part, Inode leaf, Symbol *type, uint32_t kind, uint32_t length)
{
    const Tree_node *l = tree_node(leaf);
    if (l->type != DT_CHARACTER || int32_t(l->length) >= 0 || l->length == LEN_DEFERRED ||
        flag(leaf, NODE_FLAG_PROCEDURE))
        return;
    int64_t *dtp = nullptr;
    if (length != 0 || kind == 0) dtp = create_dtp_vector(type, kind, length, nullptr);
    else if ((dtp = kind_only_dtp(type, kind)) == nullptr) dtp = create_dtp_vector(type, kind, 0, nullptr);
    Symbol *component = symbol_of(leaf);
    if (component->comp.len_dtpi == 0) Panic("P: No comp chrlen dtpi for $X", component);
    const uint32_t word = dtp != nullptr ? uint32_t(dtp[component->comp.len_dtpi]) : uint32_t(LEN_NONE);
    release_dtp_vector(type, dtp);
    tree_node(leaf)->length = word;
    const uint32_t t = ntype_of(part);
    const bool whole_or_subscripted = t == N_COMPONENT_NAME || t == N_ARELM || t == N_SECTION || t == N_AM;
    if (leaf != part && whole_or_subscripted) tree_node(part)->length = word;
    if (leaf == part || whole_or_subscripted) tree_node(node)->length = word;
}

void instance_kind(Inode node, Inode part, Inode leaf, Symbol *type, uint32_t kind)
{
    const Tree_node *l = tree_node(leaf);
    if (is_derived_type_code(l->type) || int32_t(l->kind) >= 0) return;
    int64_t *dtp = kind != 0 ? kind_only_dtp(type, kind) : nullptr;
    if (dtp == nullptr) Panic("P: Missing dtp for kind?");
    Symbol *component = symbol_of(leaf);
    if (component->sclass != S_COMPONENT && component->comp.interface != nullptr) return;
    const uint32_t cdtype = uint32_t(dtp[component->comp.icdtype_dtpi]);
    const uint32_t k = uint32_t(dtp[component->comp.kdtpi]);
    for (Inode n : {part, node, leaf}) {
        tree_node(n)->cdtype = cdtype;
        tree_node(n)->kind = k;
    }
}

int abstract_parent(Inode node, Inode part)
{
    if (ntype_of(part) != N_COMPONENT_NAME) return 1;
    Symbol *s = symbol_of(part);
    if (s->sclass != S_TYPE || (s->dt.type_flags & TF_ABSTRACT) == 0) return 1;
    const Inode up = UP(node);
    if (up != 0 && ntype_of(up) == N_COMPONENT) return 1;
    display_error_message(MC_ERROR, 4513, describable(node) ? description_of(node) : s->name, s);
    return 0;
}

int coindexed_rules(Inode node, Inode base, Inode part)
{
    if (!flag(base, NODE_FLAG_COINDEXED)) return 1;
    if (ntype_of(part) == N_COMPONENT_NAME && symbol_of(part)->sclass == S_PROC_COMPONENT) {
        if (describable(base)) display_error_message(MC_ERROR, 5206, symbol_of(part), description_of(base));
        else display_error_message(MC_ERROR, 5207, symbol_of(part));
        return 0;
    }
    const uint32_t t = tree_node(node)->type;
    if (!is_derived_type_code(t)) return 1;
    const char *module = nullptr;
    if (t == c_ptr_symptr || t == c_funptr_symptr) module = "ISO_C_BINDING";
    else if (t == team_type_symptr) module = "ISO_FORTRAN_ENV";
    if (module == nullptr) return 1;
    if (describable(node)) display_error_message(MC_ERROR, 5380, description_of(node), t, module);
    else display_error_message(MC_ERROR, 5381, t, module);
    return 0;
}

} // namespace

int ev_component(Inode node, Inode base, Inode part, int mode)
{
    if (base == 0 || part == 0) Panic("P: ev_component - missing base or component part");
    Inode leaf = name_leaf_of(part);
    if (leaf == 0) Panic("P: ev_component - no component name in the component part");
    const Tree_node *b = tree_node(base);
    Symbol *type = is_derived_type_code(b->type) ? symptr_to_symbolptr(b->type) : nullptr;
    if (type != nullptr && (type->dt.type_flags & TF_ERRONEOUS) != 0) return 0;
    const uint32_t kind = b->kind, length = b->length;
    if (tree_node(part)->type == DT_TYPE_NAME) {
        if (type == nullptr) Panic("P: ev_component - a parent component of no derived type");
        select_parent(node, part, type, kind, length);
    } else {
        PT_copy_all_attr(part, node);
    }
    // The corank: the part's own, else the base's unless the part is a
    // vector-subscripted section or the component a pointer or allocatable.
    if (tree_node(part)->corank != 0) {
        tree_node(node)->corank = tree_node(part)->corank;
    } else if (tree_node(base)->corank != 0 && ntype_of(part) != N_AM &&
               !flag(leaf, NODE_FLAG_POINTER | NODE_FLAG_ALLOCATABLE)) {
        tree_node(node)->corank = tree_node(base)->corank;
    }
    if (flag(base, NODE_FLAG_PROCEDURE)) return procedure_base(base, part);
    if (ntype_of(part) == N_COMPONENT_NAME && symbol_of(part)->sclass == S_TYPE_PARAM) {
        PT_settype(node, N_TP_ENQUIRY);
        return ev_type_parameter_enquiry(node, mode);
    }
    if (tree_node(base)->rank != 0) {
        if (!check_after_array_base(part)) return 0;
        tree_node(node)->rank = tree_node(base)->rank;
        tree_node(node)->shape = tree_node(base)->shape;
    }
    if (type != nullptr) {
        instance_shape(node, part, leaf, type, kind, length);
        instance_length(node, part, leaf, type, kind, length);
        instance_kind(node, part, leaf, type, kind);
    }
    if (flag(base, NODE_FLAG_CONSTANT) && !flag(part, NODE_FLAG_PROCEDURE))
        maybe_constant_component(node, base, part);
    if (!abstract_parent(node, part)) return 0;
    if (!coindexed_rules(node, base, part)) return 0;
    if (flag(base, NODE_FLAG_COINDEXED) || flag(part, NODE_FLAG_COINDEXED))
        tree_node(node)->flags |= NODE_FLAG_COINDEXED;
    return 1;
}
