// The dispatcher cases of the image and co-array inquiries (the image
// status and team intrinsics are in cases_teams.cpp).
//
// NUM_IMAGES, THIS_IMAGE, IMAGE_INDEX and COSHAPE are checked and typed,
// never folded: the number of images, the executing image and a coarray's
// coshape are known only when the program runs.  NUM_IMAGES and
// THIS_IMAGE recognise their actuals themselves, their argument lists
// having several forms (a second positional argument of THIS_IMAGE is
// TEAM when it is of TEAM_TYPE and DIM otherwise); IMAGE_INDEX and COSHAPE
// match theirs with get_actuals.  LCOBOUND and UCOBOUND are the coarray
// enquiries' own (they fold constant cobounds).
//
// A TEAM argument is of TEAM_TYPE only once ISO_FORTRAN_ENV's TEAM_TYPE is
// loaded; before that every derived-type TEAM is of the wrong type.  In the
// cases here a trial returns at the point of every error without its
// message, except the messages a trial also gives: 4423 of THIS_IMAGE,
// 5289 of IMAGE_INDEX, 5164 and 4405 of COSHAPE.
#include "intrinsics/cases.h"

#include <cstring>

#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/string_table.h"
#include "core/type_codes.h"
#include "diagnostics/diagnostics.h"
#include "intrinsics/arg_checks.h"
#include "intrinsics/folding.h"
#include "reader/info_reader.h"
#include "symbols/symbols.h"
#include "types/kinds.h"
#include "types/shape_store.h"
#include "types/type_descriptions.h"
#include "types/value_store.h"

namespace {

Inode matched(int32_t slot) { return arg_present[slot] ? Inode(uint32_t(arg[slot])) : 0; }

// The symbol of a name leaf; null for a leaf that names none.
Symbol *leaf_symbol(Inode leaf) { return SYMPTR(leaf) != 0 ? symptr_to_symbolptr(SYMPTR(leaf)) : nullptr; }

bool is_keyword_argument(Inode n) { return tree_node(n)->ntype == N_KEYWORD_ARGUMENT; }
Stringptr keyword_of(Inode keyword_argument) { return Stringptr(SYMPTR(Inode(DOWN(keyword_argument)))); }
Inode keyword_value(Inode keyword_argument) { return NEXT(Inode(DOWN(keyword_argument))); }

Inode first_actual(Inode reference) { return NEXT(Inode(DOWN(reference))); }

bool is_team_type(Inode n) { return team_type_symptr != 0 && tree_node(n)->type == team_type_symptr; }
bool has_flag(Inode n, uint32_t flag) { return (tree_node(n)->flags & flag) != 0; }

// 1 when the argument is known to be a disassociated pointer or an
// unallocated allocatable; the message names which.
int refused_as_null(Inode actual, const char *keyword, const Intrinsic_call &c)
{
    if (!is_null_actual(actual)) return 0;
    if (c.final_flag)
        display_error_message(MC_ERROR, has_flag(actual, NODE_FLAG_POINTER) ? 3875 : 3876, keyword, c.intrinsic);
    return 1;
}

// An error of the case: its message only with the final flag, and the
// reference invalid.
template <typename... Args>
int32_t refuse(const Intrinsic_call &c, int number, Args... args)
{
    if (c.final_flag) display_error_message(MC_ERROR, number, args...);
    return 0;
}

// ---------------------------------------------------------------------------
// NUM_IMAGES.

// Recognises the one actual of NUM_IMAGES: its value, and whether it is
// TEAM_NUMBER (else TEAM); 0 after the message.
int recognise_num_images_argument(const Intrinsic_call &c, Inode actual, Inode *value, bool *team_number)
{
    if (!is_keyword_argument(actual)) {
        *value = actual;
        if (tree_node(actual)->type == DT_INTEGER) {
            *team_number = true;
            return 1;
        }
        if (is_team_type(actual)) {
            *team_number = false;
            return 1;
        }
        return refuse(c, 5237, describe_type_and_kind_of_node(actual));
    }
    const Stringptr keyword = keyword_of(actual);
    *value = keyword_value(actual);
    if (keyword == kwd_team) {
        *team_number = false;
        if (is_team_type(*value)) return 1;
        return refuse(c, 5236, "TEAM", c.intrinsic, describe_type_and_kind_of_node(*value), "TEAM_TYPE");
    }
    if (keyword == kwd_team_number) {
        *team_number = true;
        if (tree_node(*value)->type == DT_INTEGER) return 1;
        return refuse(c, 4318, "TEAM_NUMBER", describe_type_and_kind_of_node(*value), c.intrinsic->name);
    }
    return refuse(c, 3872, keyword, c.intrinsic);
}

int32_t num_images(const Intrinsic_call &c)
{
    Inode actual = first_actual(c.reference);
    if (actual != 0) {
        if (NEXT(actual) != 0) return refuse(c, 3871, c.intrinsic);
        Inode value = 0;
        bool team_number = false;
        if (!recognise_num_images_argument(c, actual, &value, &team_number)) return 0;
        const char *keyword = team_number ? "TEAM_NUMBER" : "TEAM";
        if (c.final_flag) display_error_message(MC_EXTENSION_F2018, 4396, keyword, "NUM_IMAGES");
        if (has_flag(value, NODE_FLAG_PROCEDURE)) return refuse(c, 3874, keyword, c.intrinsic);
        if (refused_as_null(value, keyword, c)) return 0;
        if (tree_node(value)->rank != 0) return refuse(c, 3951, keyword, "NUM_IMAGES");
        if (has_flag(value, NODE_FLAG_CONSTANT)) {
            if (!team_number) return refuse(c, 5238, c.intrinsic);
            // -1 names the parent team and a positive number a sibling.
            const int64_t number = get_iscalar(value);
            if (number == 0 || number < -1) return refuse(c, 5239, number, "TEAM_NUMBER", "NUM_IMAGES");
        }
    }
    SET_TYPE_INFO(c.reference, uint32_t(default_integer), DT_INTEGER, uint32_t(default_integer_kind), 0, 0);
    tree_node(c.reference)->shape = 0;
    return 1;
}

// ---------------------------------------------------------------------------
// THIS_IMAGE.

// The roles of THIS_IMAGE's actuals, 0 for one not given.
struct Image_roles {
    Inode coarray = 0;
    Inode dim = 0;
    Inode team = 0;
};

// Walks the actuals and gives each its role; 0 after the message.
int recognise_this_image_arguments(const Intrinsic_call &c, Image_roles *roles)
{
    Inode positional[3] = {0, 0, 0};
    int32_t positionals = 0;
    bool first_followed = false, second_followed = false;
    bool coarray_keyword = false, dim_keyword = false, team_keyword = false;
    int32_t count = 0;
    for (Inode a = first_actual(c.reference); a != 0; a = NEXT(a)) {
        if (++count > 3) return refuse(c, 3871, c.intrinsic);
        // Every positional place taken before this argument is followed by it.
        if (positional[0] != 0) first_followed = true;
        if (positional[1] != 0) second_followed = true;
        if (!is_keyword_argument(a)) {
            if (positionals < 3) positional[positionals++] = a;
            continue;
        }
        const Stringptr keyword = keyword_of(a);
        const Inode value = keyword_value(a);
        if (keyword == name_dim) {
            if (dim_keyword || second_followed) return refuse(c, 3891, keyword, c.intrinsic);
            dim_keyword = true;
            roles->dim = value;
        } else if (keyword == kwd_team) {
            if (team_keyword) return refuse(c, 3891, keyword, c.intrinsic);
            team_keyword = true;
            roles->team = value;
        } else if (std::strcmp(strptr_to_charp(keyword), "COARRAY") == 0) {
            if (coarray_keyword || first_followed) return refuse(c, 3891, keyword, c.intrinsic);
            coarray_keyword = true;
            roles->coarray = value;
        } else {
            return refuse(c, 3872, keyword, c.intrinsic);
        }
    }
    if (first_followed) roles->coarray = positional[0];
    if (second_followed) {
        roles->dim = positional[1];
        if (positional[2] != 0) roles->team = positional[2];
    } else if (positional[1] != 0 && roles->dim == 0 && roles->team == 0) {
        if (is_team_type(positional[1])) roles->team = positional[1];
        else roles->dim = positional[1];
    }
    if (count == 1 && positional[0] != 0 && roles->coarray == 0 && roles->team == 0) {
        if (is_team_type(positional[0])) roles->team = positional[0];
        else roles->coarray = positional[0];
    }
    return 1;
}

int check_this_image_dim(const Intrinsic_call &c, Inode dim, int32_t corank)
{
    const Tree_node *d = tree_node(dim);
    if (d->flags & NODE_FLAG_PROCEDURE) return refuse(c, 3874, "DIM", c.intrinsic);
    if (d->type != DT_INTEGER)
        return refuse(c, 4318, "DIM", describe_type_and_kind_of_node(dim), c.intrinsic->name);
    if (d->rank != 0) return refuse(c, 3951, "DIM", "THIS_IMAGE");
    if (refused_as_null(dim, "DIM", c)) return 0;
    if (d->flags & NODE_FLAG_CONSTANT) {
        const int64_t value = get_iscalar(dim);
        if (value < 1 || value > corank) return refuse(c, 3933, "DIM", value, "THIS_IMAGE", 1, corank);
    }
    if (tree_node(dim)->ntype == N_NAME) {
        Symbol *s = leaf_symbol(dim);
        if (s != nullptr && (s->flags & ATTR_OPTIONAL) && (s->flags & ATTR_DUMMY) && c.final_flag)
            display_error_message(MC_EXTENSION_F2018, 5242, c.intrinsic, s);
    }
    if (tree_node(dim)->cdtype != uint32_t(default_integer))
        display_error_message(MC_EXTENSION_F2018, 4423, "DIM", 2, c.intrinsic->name, int32_t(tree_node(dim)->kind));
    return 1;
}

int check_this_image_team(const Intrinsic_call &c, Inode team)
{
    if (has_flag(team, NODE_FLAG_PROCEDURE)) return refuse(c, 3874, "TEAM", c.intrinsic);
    if (!is_team_type(team))
        return refuse(c, 5236, "TEAM", c.intrinsic, describe_type_and_kind_of_node(team), "TEAM_TYPE");
    if (tree_node(team)->rank != 0) return refuse(c, 3951, "TEAM", "THIS_IMAGE");
    if (refused_as_null(team, "TEAM", c)) return 0;
    if (has_flag(team, NODE_FLAG_CONSTANT)) return refuse(c, 5238, c.intrinsic);
    return 1;
}

int32_t this_image(const Intrinsic_call &c)
{
    if (first_actual(c.reference) == 0) return 1;
    Image_roles roles;
    if (!recognise_this_image_arguments(c, &roles)) return 0;
    if (c.final_flag && roles.team != 0) display_error_message(MC_EXTENSION_F2018, 4396, "TEAM", "THIS_IMAGE");
    int32_t corank = 0;
    if (roles.coarray == 0) {
        if (roles.dim != 0) return refuse(c, 5240, "THIS_IMAGE", "DIM", "COARRAY");
    } else {
        const Tree_node *a = tree_node(roles.coarray);
        if (a->flags & NODE_FLAG_PROCEDURE) return refuse(c, 3874, "COARRAY", c.intrinsic);
        if (a->corank == 0) return refuse(c, 5163, "COARRAY", "THIS_IMAGE");
        if (a->ntype == N_COMPONENT && a->down > 0) {
            const Inode part = NEXT(Inode(a->down));
            if (part != 0 && tree_node(part)->corank == 0) return refuse(c, 5241, "THIS_IMAGE");
        }
        corank = int32_t(a->corank);
        if (roles.dim != 0 && !check_this_image_dim(c, roles.dim, corank)) return 0;
    }
    if (roles.team != 0 && !check_this_image_team(c, roles.team)) return 0;
    if (roles.coarray != 0 && roles.dim == 0) {
        Tree_node *r = tree_node(c.reference);
        r->rank = 1;
        r->shape = mkvshape(corank);
    }
    return 1;
}

// ---------------------------------------------------------------------------
// IMAGE_INDEX and COSHAPE.

enum Image_index_slot : int32_t { INDEX_COARRAY_SLOT = 0, INDEX_SUB_SLOT = 1 };
enum Coshape_slot : int32_t { COSHAPE_COARRAY_SLOT = 0, COSHAPE_KIND_SLOT = 1 };

int32_t image_index(const Intrinsic_call &c)
{
    if (!get_actuals(c.reference, 2, image_index_actuals, c.final_flag)) return 0;
    const Inode coarray = matched(INDEX_COARRAY_SLOT);
    const Inode sub = matched(INDEX_SUB_SLOT);
    const int32_t corank = int32_t(tree_node(coarray)->corank);
    if (corank == 0) return refuse(c, 5163, "COARRAY", "IMAGE_INDEX");
    if (tree_node(sub)->rank != 1) return refuse(c, 3961, "SUB", "IMAGE_INDEX");
    const Shapeptr shape = tree_node(sub)->shape;
    if (!constant_shapep(shape)) return 1;
    const int64_t size = nelts_from_shape(shape);
    if (size == corank) return 1;
    display_error_message(MC_ERROR, 5289, corank, size);
    return 0;
}

// The coarray's declaration not yet seen: a name whose symbol has no
// co-shape yet (or no co-array information at all, which a name the
// declaration has not reached also lacks).
bool before_declaration(Inode coarray)
{
    if (tree_node(coarray)->ntype != N_NAME) return false;
    const Symbol *s = leaf_symbol(coarray);
    return s == nullptr || s->coai == nullptr || s->coai->coshape_kind == 0;
}

int32_t coshape(const Intrinsic_call &c)
{
    if (!get_actuals(c.reference, 2, coshape_actuals, c.final_flag)) return 0;
    const Inode coarray = matched(COSHAPE_COARRAY_SLOT);
    const Inode kind_argument = matched(COSHAPE_KIND_SLOT);
    const int32_t corank = int32_t(tree_node(coarray)->corank);
    if (corank == 0) return refuse(c, 5163, "COARRAY", "COSHAPE");
    if (before_declaration(coarray)) {
        display_error_message(MC_ERROR, 5164, "COSHAPE", leaf_symbol(coarray));
        return 0;
    }
    uint32_t cdtype = 0;
    if (kind_argument != 0) {
        if (!set_kind_from_argument(c.intrinsic, c.reference, kind_argument, c.final_flag)) return 0;
        const int32_t kind = int32_t(tree_node(c.reference)->kind);
        if (c.final_flag && !check_kind(DT_INTEGER, kind)) return 0;
        cdtype = resolve_kind(DT_INTEGER, kind);
        if (cdtype != 0) {
            Tree_node *r = tree_node(c.reference);
            r->cdtype = cdtype;
            r->type = DT_INTEGER;
            r->length = 0;
        }
    }
    // A KIND that names no INTEGER kind leaves the default (a trial only:
    // the final evaluation has refused it above).
    if (cdtype == 0)
        SET_TYPE_INFO(c.reference, uint32_t(default_integer), DT_INTEGER, uint32_t(default_integer_kind), 0, 0);
    Tree_node *r = tree_node(c.reference);
    r->rank = 1;
    r->shape = mkvshape(corank);
    if (kind_argument != 0 && (cdtype == CD_INTEGER1 || cdtype == CD_INTEGER2))
        display_error_message(MC_QUESTIONABLE, 4405, "COSHAPE");
    return 1;
}

} // namespace

int32_t case_num_images(const Intrinsic_call &call) { return num_images(call); }
int32_t case_this_image(const Intrinsic_call &call) { return this_image(call); }
int32_t case_lcobound(const Intrinsic_call &call)
{
    return evaluate_lcobound(call.intrinsic, call.reference, call.mode, call.final_flag);
}
int32_t case_ucobound(const Intrinsic_call &call)
{
    return evaluate_ucobound(call.intrinsic, call.reference, call.mode, call.final_flag);
}
int32_t case_image_index(const Intrinsic_call &call) { return image_index(call); }
int32_t case_coshape(const Intrinsic_call &call) { return coshape(call); }
