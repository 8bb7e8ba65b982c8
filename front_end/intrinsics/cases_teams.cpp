// The dispatcher cases of the image status and team inquiries:
// FAILED_IMAGES, STOPPED_IMAGES, IMAGE_STATUS, GET_TEAM and TEAM_NUMBER.
//
// Their values exist only while the program runs, so none is ever folded:
// the cases check the arguments and type the reference.  A TEAM argument
// must be of the derived type TEAM_TYPE of ISO_FORTRAN_ENV, whose handle
// the reader keeps in team_type_symptr once it has loaded that module;
// until then every TEAM argument is of another type.  Only GET_TEAM, whose
// result is of that type, loads the module (from the library directory,
// on every evaluation that needs the type while it is unknown).
//
// A failing check answers 0, with its message on the final evaluation and
// silently on a trial; GET_TEAM's invalid LEVEL value is reported on trials
// too.  When the module was loaded but did not define TEAM_TYPE, GET_TEAM's
// reference is invalid with an Error naming both: a reference of type word
// and cdtype 0 would fail in the next query of its size or type.
#include "intrinsics/cases.h"

#include <cstdint>
#include <cstring>

#include "core/parse_tree.h"
#include "core/string_table.h"
#include "core/type_codes.h"
#include "core/type_spec.h"
#include "diagnostics/diagnostics.h"
#include "intrinsics/arg_checks.h"
#include "intrinsics/fold_support.h"
#include "intrinsics/folding.h"
#include "reader/info_reader.h"
#include "symbols/symbols.h"
#include "types/kinds.h"
#include "types/type_descriptions.h"
#include "types/value_store.h"

namespace {

using fold_support::is_constant;

Inode matched(int32_t slot) { return arg_present[slot] ? Inode(uint32_t(arg[slot])) : 0; }

bool of_team_type(Inode node) { return team_type_symptr != 0 && tree_node(node)->type == team_type_symptr; }

// A failed check: its message has been given when the final flag is set.
int32_t refused(const Intrinsic_call &call, int32_t number, const char *what, const char *name)
{
    if (call.final_flag) display_error_message(MC_ERROR, number, what, name);
    return 0;
}

int32_t procedure_refused(const Intrinsic_call &call, const char *what)
{
    if (call.final_flag) display_error_message(MC_ERROR, 3874, what, call.intrinsic);
    return 0;
}

}  // namespace

int32_t case_failed_images(const Intrinsic_call &call)
{
    return check_failed_stopped_images(call.intrinsic, call.reference, call.final_flag);
}

int32_t case_stopped_images(const Intrinsic_call &call)
{
    return check_failed_stopped_images(call.intrinsic, call.reference, call.final_flag);
}

int32_t case_image_status(const Intrinsic_call &call)
{
    if (!get_actuals(call.reference, 2, image_status_actuals, call.final_flag)) return 0;
    const Inode image = matched(0), team = matched(1);
    const Tree_node *i = tree_node(image);
    if (call.final_flag && i->rank == 0 && is_constant(image)) {
        const int64_t v = get_iscalar(image);
        if (v <= 0) {
            display_error_message(MC_ERROR, 5239, v, "IMAGE", "IMAGE_STATUS");
            return 0;
        }
    }
    if (team != 0) {
        if (!of_team_type(team)) {
            if (call.final_flag)
                display_error_message(MC_ERROR, 5236, "TEAM", call.intrinsic, describe_type_and_kind_of_node(team),
                                      "TEAM_TYPE");
            return 0;
        }
        if (tree_node(team)->rank != 0) return refused(call, 3951, "TEAM", "IMAGE_STATUS");
        if (tree_node(team)->flags & NODE_FLAG_PROCEDURE) return procedure_refused(call, "TEAM");
    }
    SET_TYPE_INFO(call.reference, uint32_t(default_integer), DT_INTEGER, uint32_t(default_integer_kind), 0, i->rank);
    tree_node(call.reference)->shape = i->rank != 0 ? i->shape : 0;
    return 1;
}

int32_t case_get_team(const Intrinsic_call &call)
{
    if (!get_actuals(call.reference, 1, get_team_actuals, call.final_flag)) return 0;
    if (const Inode level = matched(0)) {
        const Tree_node *l = tree_node(level);
        if (l->rank != 0) return refused(call, 3951, "LEVEL", strptr_to_charp(call.intrinsic->name));
        if (l->flags & NODE_FLAG_PROCEDURE) return procedure_refused(call, "LEVEL");
        if (is_constant(level)) {
            const int64_t v = get_iscalar(level);
            if (v < -3 || v > -1) {
                display_error_message(MC_ERROR, 5239, v, "LEVEL", "GET_TEAM");
                return 0;
            }
        }
    }
    if (team_type_symptr == 0) load_module(name_iso_fortran_env, 1);
    if (team_type_symptr == 0) {
        if (call.final_flag) semerr("E: Intrinsic module ISO_FORTRAN_ENV does not define TEAM_TYPE");
        return 0;
    }
    Tree_node *r = tree_node(call.reference);
    r->type = team_type_symptr;
    r->cdtype = team_type_symptr;
    return 1;
}

int32_t case_team_number(const Intrinsic_call &call)
{
    if (!get_actuals(call.reference, 1, team_number_actuals, call.final_flag)) return 0;
    const Inode team = matched(0);
    if (team == 0) return 1;
    const Tree_node *t = tree_node(team);
    if (t->rank != 0) return refused(call, 3951, "TEAM", "TEAM_NUMBER");
    if (of_team_type(team)) return 1;
    if (!call.final_flag) return 0;

    // A user's type named TEAM_TYPE is told apart from the intrinsic
    // module's by its full name.
    const char *found = describe_type_and_kind_of_node(team);
    const char *expected = "TEAM_TYPE";
    if (std::strcmp(found, "TEAM_TYPE") == 0 && type_is_derived(t->type)) {
        found = describe_derived_type(symptr_to_symbolptr(t->type), t->kind, t->length, 1);
        expected = "ISO_FORTRAN_ENV:TEAM_TYPE";
    }
    display_error_message(MC_ERROR, 5236, "TEAM", call.intrinsic, found, expected);
    return 0;
}
