// The atomic subroutines (ATOMIC_ADD ... ATOMIC_XOR) and the collective
// subroutines (CO_BROADCAST, CO_MAX, CO_MIN, CO_REDUCE, CO_SUM): their
// argument lists are matched against an interface descriptor, then the
// rules of the family are applied to the matched arguments at the places
// a small descriptor of each subroutine gives: the kind and definability
// of ATOM, the agreement of ATOM and VALUE, the STAT and ERRMSG arguments,
// coarrays and coindexed objects, the image index, and CO_REDUCE's
// OPERATION.
//
// With the final flag 0 nothing is reported and the checks that only the
// call itself makes (coarrays, coindexed objects, notes and warnings,
// image indices) are not made; the answer of the checks before them is
// the same.
#include "intrinsics/arg_checks.h"

#include "core/parse_tree.h"
#include "core/type_codes.h"
#include "diagnostics/diagnostics.h"
#include "intrinsics/array_folding.h"
#include "semantics/definability.h"
#include "symbols/symbols.h"
#include "types/sizes.h"
#include "types/type_descriptions.h"
#include "types/value_store.h"

// Where each subroutine's arguments sit in the list its interface matches:
// ATOM, the argument whose type must be ATOM's, STAT, the argument that
// receives the old value (or -1), the name, whether STAT is noted as an
// extension, and the intent shown for argument 1.
const Atomic_descriptor atomic_add_sub = {&atomic_add_interface, 0, 1, 2, -1, "ATOMIC_ADD", 0, "INTENT(INOUT)"};
const Atomic_descriptor atomic_and_sub = {&atomic_add_interface, 0, 1, 2, -1, "ATOMIC_AND", 0, "INTENT(INOUT)"};
const Atomic_descriptor atomic_cas_sub = {&atomic_cas_interface, 0, 2, 4, 1, "ATOMIC_CAS", 0, "INTENT(INOUT)"};
const Atomic_descriptor atomic_define_sub = {&atomic_define_interface, 0, 1, 2, -1, "ATOMIC_DEFINE", 1,
                                             "INTENT(OUT)"};
const Atomic_descriptor atomic_fetch_add_sub = {&atomic_fetch_add_interface, 0, 1, 3, 2, "ATOMIC_FETCH_ADD", 0,
                                                "INTENT(INOUT)"};
const Atomic_descriptor atomic_fetch_and_sub = {&atomic_fetch_add_interface, 0, 1, 3, 2, "ATOMIC_FETCH_AND", 0,
                                                "INTENT(INOUT)"};
const Atomic_descriptor atomic_fetch_or_sub = {&atomic_fetch_add_interface, 0, 1, 3, 2, "ATOMIC_FETCH_OR", 0,
                                               "INTENT(INOUT)"};
const Atomic_descriptor atomic_fetch_xor_sub = {&atomic_fetch_add_interface, 0, 1, 3, 2, "ATOMIC_FETCH_XOR", 0,
                                                "INTENT(INOUT)"};
const Atomic_descriptor atomic_or_sub = {&atomic_add_interface, 0, 1, 2, -1, "ATOMIC_OR", 0, "INTENT(INOUT)"};
const Atomic_descriptor atomic_ref_sub = {&atomic_ref_interface, 1, 0, 2, -1, "ATOMIC_REF", 1, "INTENT(OUT)"};
const Atomic_descriptor atomic_xor_sub = {&atomic_add_interface, 0, 1, 2, -1, "ATOMIC_XOR", 0, "INTENT(INOUT)"};

// The image argument (SOURCE_IMAGE or RESULT_IMAGE), STAT, ERRMSG, name.
const Collective_descriptor co_broadcast_sub = {&co_broadcast_interface, 1, 2, 3, "CO_BROADCAST"};
const Collective_descriptor co_max_sub = {&co_max_interface, 1, 2, 3, "CO_MAX"};
const Collective_descriptor co_min_sub = {&co_max_interface, 1, 2, 3, "CO_MIN"};
const Collective_descriptor co_reduce_sub = {&co_reduce_interface, 2, 3, 4, "CO_REDUCE"};
const Collective_descriptor co_sum_sub = {&co_sum_interface, 1, 2, 3, "CO_SUM"};

namespace {

// The element size that ATOMIC_INT_KIND and ATOMIC_LOGICAL_KIND share: that
// of the 8-byte INTEGER.
int64_t atomic_kind_size() { return cdtype_size(CD_INTEGER8, 8); }

// The largest image index taken for plausible, and the largest an image
// index can be.
constexpr int64_t PLAUSIBLE_IMAGES = 1000;
constexpr int64_t MAX_IMAGE_INDEX = 1000000000;

Inode matched(int32_t slot)
{
    return slot >= 0 && slot < matched_argument_slots && arg_present[slot] ? Inode(uint32_t(arg[slot])) : 0;
}

bool coindexed(Inode node) { return (tree_node(node)->flags & NODE_FLAG_COINDEXED) != 0; }

// One check of a subroutine call: what every message inserts and whether
// messages are given.
struct Subroutine_call {
    Symbol *intrinsic;
    const char *name;
    const Interface_descriptor *interface;
    bool report;
};

const char *keyword_of(const Subroutine_call &c, int32_t position)
{
    return c.interface->entries[position].keyword;
}

// 1 when the argument at the position may be defined; else 0 after 3994
// with the intent shown.
int definable(const Subroutine_call &c, int32_t position, const char *intent)
{
    const char *reason = nullptr;
    if (set_node_is_writable(matched(position), &reason, 0)) return 1;
    if (c.report)
        display_error_message(MC_ERROR, 3994, reason ? reason : "", intent, keyword_of(c, position), position + 1,
                              c.intrinsic);
    return 0;
}

// A call without arguments: there is no list to match.
int no_arguments(Symbol *intrinsic, int32_t final_flag)
{
    if (final_flag) display_error_message(MC_ERROR, 5308, intrinsic);
    return 0;
}

// 1 when the STAT argument, if present, is of a kind that holds every
// status; else 0 after 5147.
int stat_kind_ok(const Subroutine_call &c, int32_t stat_position)
{
    Inode stat = matched(stat_position);
    if (stat == 0 || tree_node(stat)->cdtype != CD_INTEGER1) return 1;
    if (c.report) display_error_message(MC_ERROR, 5147, c.intrinsic);
    return 0;
}

// The kind, definability and type agreement of the atomic arguments: the
// checks made whatever the final flag.
int check_atomic_arguments(const Subroutine_call &c, const Atomic_descriptor &d)
{
    Inode atom = matched(d.atom_position);
    const Tree_node *a = tree_node(atom);
    bool integer = a->type == DT_INTEGER;
    bool kind_ok = integer ? a->cdtype == CD_INTEGER8
                           : a->type == DT_LOGICAL && node_datum_size(atom) == atomic_kind_size();
    if (!kind_ok) {
        if (c.report)
            display_error_message(MC_ERROR, 5145, "ATOM", c.intrinsic,
                                  integer ? "ATOMIC_INT_KIND" : "ATOMIC_LOGICAL_KIND");
        return 0;
    }
    if (!definable(c, 0, d.first_intent)) return 0;
    Inode value = matched(d.value_position);
    if (value != 0 && tree_node(value)->type != a->type) {
        if (c.report) display_error_message(MC_ERROR, 5146, c.intrinsic);
        return 0;
    }
    if (!stat_kind_ok(c, d.stat_position)) return 0;
    if (matched(d.stat_position) != 0 && !definable(c, d.stat_position, "INTENT(OUT)")) return 0;
    if (d.result_position >= 0 && matched(d.result_position) != 0 && !definable(c, d.result_position, "INTENT(OUT)"))
        return 0;
    return 1;
}

// The checks that only the call itself makes: ATOM a coarray, STAT, and the
// sizes of ATOM and VALUE (a warning, or a note for LOGICAL).
int check_atomic_call(const Subroutine_call &c, const Atomic_descriptor &d)
{
    Inode atom = matched(d.atom_position);
    if (!coindexed(atom) && tree_node(atom)->corank == 0) {
        display_error_message(MC_ERROR, 5172, c.name);
        return 0;
    }
    if (Inode stat = matched(d.stat_position)) {
        if (d.stat_extension) display_error_message(MC_EXTENSION_F2018, 4396, "STAT", c.name);
        if (coindexed(stat)) {
            display_error_message(MC_ERROR, 5173, "STAT", c.name);
            return 0;
        }
    }
    Inode value = matched(d.value_position);
    if (value == 0) return 1;
    int msg_class = tree_node(value)->type == DT_LOGICAL ? MC_INFO : MC_WARNING;
    int64_t atom_size = node_datum_size(atom), value_size = node_datum_size(value);
    if (d.atom_position == 0 && atom_size < value_size)
        display_error_message(msg_class, 5148, "ATOM", c.intrinsic, "VALUE");
    else if (d.atom_position != 0 && value_size < atom_size)
        display_error_message(msg_class, 5148, "VALUE", c.intrinsic, "ATOM");
    return 1;
}

// The image index, when constant: an impossible one is an error, an
// unlikely one a warning, any but 1 questionable; none fails the call.
void note_image_index(const Subroutine_call &c, int32_t position)
{
    Inode image = matched(position);
    if (image == 0) return;
    const Tree_node *p = tree_node(image);
    if (!(p->flags & NODE_FLAG_CONSTANT) || p->rank != 0 || p->type != DT_INTEGER) return;
    int64_t v = get_iscalar(image);
    int number = 0, msg_class = MC_ERROR;
    if (v < 1) number = 5537;
    else if (v > MAX_IMAGE_INDEX) number = 5538;
    else if (v > PLAUSIBLE_IMAGES) number = 5539, msg_class = MC_WARNING;
    else if (v > 1) number = 5540, msg_class = MC_QUESTIONABLE;
    if (number != 0) display_error_message(msg_class, number, keyword_of(c, position), position + 1, c.name, v);
}

// An optional STAT or ERRMSG argument of a collective: definable, and not
// coindexed.
int collective_status_argument(const Subroutine_call &c, int32_t position, const char *keyword)
{
    Inode node = matched(position);
    if (node == 0) return 1;
    if (!definable(c, position, "INTENT(OUT)")) return 0;
    if (coindexed(node)) {
        display_error_message(MC_ERROR, 5173, keyword, c.name);
        return 0;
    }
    return 1;
}

// The checks that only the call itself makes, from A to OPERATION.
int check_collective_call(const Subroutine_call &c, const Collective_descriptor &d)
{
    Inode a = matched(0);
    if (coindexed(a)) {
        display_error_message(MC_ERROR, 5173, "A", c.name);
        return 0;
    }
    if (!definable(c, 0, "INTENT(INOUT)")) return 0;
    note_image_index(c, d.image_position);
    if (!collective_status_argument(c, d.stat_position, "STAT")) return 0;
    if (matched(d.errmsg_position) != 0 && matched(d.stat_position) == 0)
        display_error_message(MC_WARNING, 5244, c.name);
    if (!collective_status_argument(c, d.errmsg_position, "ERRMSG")) return 0;
    if (tree_node(a)->flags & NODE_FLAG_POLYMORPHIC) {
        display_error_message(MC_ERROR, 5566, "A", int32_t(1), c.name);
        return 0;
    }
    Inode operation = matched(1);
    if (operation != 0 && (tree_node(operation)->flags & NODE_FLAG_PROCEDURE))
        return check_operation(operation, c.name, "A") != 0;
    return 1;
}

}  // namespace

int32_t check_atomic_subroutine(Symbol *intrinsic, Inode first_actual, int32_t final_flag,
                                Atomic_descriptor descriptor)
{
    if (first_actual == 0) return no_arguments(intrinsic, final_flag);
    if (!check_transformational(intrinsic, UP(first_actual), final_flag, *descriptor.interface)) return 0;
    Subroutine_call c{intrinsic, descriptor.name, descriptor.interface, final_flag != 0};
    if (!check_atomic_arguments(c, descriptor)) return 0;
    if (!final_flag) return 1;
    return check_atomic_call(c, descriptor);
}

int32_t check_collective(Symbol *intrinsic, Inode first_actual, int32_t final_flag,
                         Collective_descriptor descriptor)
{
    if (first_actual == 0) return no_arguments(intrinsic, final_flag);
    if (!check_transformational(intrinsic, UP(first_actual), final_flag, *descriptor.interface)) return 0;
    Subroutine_call c{intrinsic, descriptor.name, descriptor.interface, final_flag != 0};
    if (!stat_kind_ok(c, descriptor.stat_position)) return 0;
    if (Inode errmsg = matched(descriptor.errmsg_position); errmsg != 0 && tree_node(errmsg)->cdtype != CD_CHARACTER) {
        if (c.report)
            display_error_message(MC_ERROR, 5536, keyword_of(c, descriptor.errmsg_position),
                                  descriptor.errmsg_position + 1, descriptor.name,
                                  describe_type_and_kind_of_node(errmsg));
        return 0;
    }
    if (!final_flag) return 1;
    return check_collective_call(c, descriptor);
}
