// The specific intrinsic names: their argument lists (the one table of
// lists keyed by intrinsic index serves a specific passed for a dummy
// procedure and a specific named as an interface), the check of a function
// reference to a specific-only name and of each of its actuals, the check of
// a specific passed for a dummy procedure, and the type a specific name has
// when it is used as a procedure.
#include "intrinsics/specific_names.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "core/arrayinfo.h"
#include "core/generic_numbers.h"
#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/string_table.h"
#include "core/type_codes.h"
#include "diagnostics/diagnostics.h"
#include "symbols/symbols.h"
#include "types/kinds.h"
#include "types/shape_store.h"
#include "types/type_descriptions.h"

const Specific_argument a1list[1] = {{"A", CD_REAL4}};
const Specific_argument x1list[1] = {{"X", CD_REAL4}};
const Specific_argument z1clist[1] = {{"Z", CD_COMPLEX4}};
const Specific_argument aplist[2] = {{"A", CD_REAL4}, {"P", CD_REAL4}};
const Specific_argument yxlist[2] = {{"Y", CD_REAL4}, {"X", CD_REAL4}};
const Specific_argument xylist[2] = {{"X", CD_REAL4}, {"Y", CD_REAL4}};
const Specific_argument ablist[2] = {{"A", CD_REAL4}, {"B", CD_REAL4}};
const Specific_argument a1clist[1] = {{"A", CD_COMPLEX4}};
const Specific_argument x1clist[1] = {{"X", CD_COMPLEX4}};
const Specific_argument a1dlist[1] = {{"A", CD_REAL8}};
const Specific_argument x1dlist[1] = {{"X", CD_REAL8}};
const Specific_argument yxdlist[2] = {{"Y", CD_REAL8}, {"X", CD_REAL8}};
const Specific_argument xydlist[2] = {{"X", CD_REAL8}, {"Y", CD_REAL8}};
const Specific_argument daplist[2] = {{"A", CD_REAL8}, {"P", CD_REAL8}};
const Specific_argument dablist[2] = {{"A", CD_REAL8}, {"B", CD_REAL8}};
const Specific_argument a1ilist[1] = {{"A", CD_INTEGER4}};
const Specific_argument xyilist[2] = {{"X", CD_INTEGER4}, {"Y", CD_INTEGER4}};
const Specific_argument abilist[2] = {{"A", CD_INTEGER4}, {"B", CD_INTEGER4}};
const Specific_argument apilist[2] = {{"A", CD_INTEGER4}, {"P", CD_INTEGER4}};
const Specific_argument slist[1] = {{"STRING", CD_CHARACTER}};
const Specific_argument sslist[2] = {{"STRING", CD_CHARACTER}, {"SUBSTRING", CD_CHARACTER}};
const Specific_argument a1dclist[1] = {{"A", CD_COMPLEX8}};
const Specific_argument z1dclist[1] = {{"Z", CD_COMPLEX8}};

// A1 to A100, all of one cdtype.
#define SPECIFIC_DECADE(d, c)                                                                            \
    {"A" #d "0", c}, {"A" #d "1", c}, {"A" #d "2", c}, {"A" #d "3", c}, {"A" #d "4", c}, {"A" #d "5", c}, \
        {"A" #d "6", c}, {"A" #d "7", c}, {"A" #d "8", c}, {"A" #d "9", c}
#define SPECIFIC_A1_TO_A100(c)                                                                           \
    {"A1", c}, {"A2", c}, {"A3", c}, {"A4", c}, {"A5", c}, {"A6", c}, {"A7", c}, {"A8", c}, {"A9", c},    \
        SPECIFIC_DECADE(1, c), SPECIFIC_DECADE(2, c), SPECIFIC_DECADE(3, c), SPECIFIC_DECADE(4, c),       \
        SPECIFIC_DECADE(5, c), SPECIFIC_DECADE(6, c), SPECIFIC_DECADE(7, c), SPECIFIC_DECADE(8, c),       \
        SPECIFIC_DECADE(9, c), {"A100", c}
const Specific_argument a_n_list0[100] = {SPECIFIC_A1_TO_A100(CD_INTEGER4)};
const Specific_argument a_n_list1[100] = {SPECIFIC_A1_TO_A100(CD_REAL4)};
const Specific_argument d_n_list1[100] = {SPECIFIC_A1_TO_A100(CD_REAL8)};
#undef SPECIFIC_A1_TO_A100
#undef SPECIFIC_DECADE

namespace {

struct Keyed_list {
    int32_t index;
    Specific_name_list list;
};

template <int32_t N> constexpr Specific_name_list of(const Specific_argument (&a)[N]) { return {a, N}; }

// By intrinsic index, ascending.
const Keyed_list keyed_lists[] = {
    {1, of(a1list)},     // ABS
    {3, of(x1list)},     // ACOS
    {6, of(z1clist)},    // AIMAG
    {7, of(a1list)},     // AINT
    {10, of(x1list)},    // ALOG
    {11, of(x1list)},    // ALOG10
    {16, of(aplist)},    // AMOD
    {17, of(a1list)},    // ANINT
    {19, of(x1list)},    // ASIN
    {21, of(x1list)},    // ATAN
    {22, of(yxlist)},    // ATAN2
    {25, of(a1clist)},   // CABS
    {26, of(x1clist)},   // CCOS
    {28, of(x1clist)},   // CEXP
    {30, of(x1clist)},   // CLOG
    {32, of(z1clist)},   // CONJG
    {33, of(x1list)},    // COS
    {34, of(x1list)},    // COSH
    {37, of(x1clist)},   // CSIN
    {38, of(x1clist)},   // CSQRT
    {39, of(a1dlist)},   // DABS
    {40, of(x1dlist)},   // DACOS
    {41, of(x1dlist)},   // DASIN
    {42, of(x1dlist)},   // DATAN
    {43, of(yxdlist)},   // DATAN2
    {46, of(x1dlist)},   // DCOS
    {47, of(x1dlist)},   // DCOSH
    {48, of(xydlist)},   // DDIM
    {49, of(x1dlist)},   // DEXP
    {51, of(xylist)},    // DIM
    {52, of(a1dlist)},   // DINT
    {53, of(x1dlist)},   // DLOG
    {54, of(x1dlist)},   // DLOG10
    {57, of(daplist)},   // DMOD
    {58, of(a1dlist)},   // DNINT
    {60, of(xylist)},    // DPROD
    {61, of(dablist)},   // DSIGN
    {62, of(x1dlist)},   // DSIN
    {63, of(x1dlist)},   // DSINH
    {64, of(x1dlist)},   // DSQRT
    {65, of(x1dlist)},   // DTAN
    {66, of(x1dlist)},   // DTANH
    {69, of(x1list)},    // EXP
    {75, of(a1ilist)},   // IABS
    {82, of(xyilist)},   // IDIM
    {84, of(a1dlist)},   // IDNINT
    {87, of(sslist)},    // INDEX
    {92, of(abilist)},   // ISIGN
    {95, of(slist)},     // LEN
    {118, of(apilist)},  // MOD
    {122, of(a1list)},   // NINT
    {142, of(ablist)},   // SIGN
    {143, of(x1list)},   // SIN
    {144, of(x1list)},   // SINH
    {149, of(x1list)},   // SQRT
    {152, of(x1list)},   // TAN
    {153, of(x1list)},   // TANH
};

} // namespace

const Specific_name_list *specific_name_list(int32_t intrinsic_index)
{
    const Keyed_list *end = std::end(keyed_lists);
    const Keyed_list *k = std::lower_bound(std::begin(keyed_lists), end, intrinsic_index,
                                           [](const Keyed_list &e, int32_t i) { return e.index < i; });
    return k != end && k->index == intrinsic_index ? &k->list : nullptr;
}

uint32_t specific_argument_type(uint32_t cdtype)
{
    switch (cdtype) {
    case CD_INTEGER4: return DT_INTEGER;
    case CD_REAL4: return DT_REAL;
    case CD_REAL8: return DT_DOUBLE;
    case CD_COMPLEX4: return DT_COMPLEX;
    case CD_CHARACTER: return DT_CHARACTER;
    default: Panic("Specific argument cdtype $I has no type class", int32_t(cdtype));
    }
}

// ---------------------------------------------------------------------------
// A function reference to a specific-only name.

namespace {

Inode first_daughter(Inode n)
{
    int64_t d = DOWN(n);
    return d > 0 ? Inode(d) : 0;
}

// The position of the keyword among the list's first `count` entries, or -1.
int32_t keyword_position(const Specific_argument *list, int32_t count, const char *keyword)
{
    for (int32_t j = 0; j < count; ++j)
        if (std::strcmp(list[j].keyword, keyword) == 0) return j;
    return -1;
}

} // namespace

int32_t check_specific_argument(int32_t position, const Specific_argument *list, Inode actual, Shapeptr *shape,
                                Symbol *intrinsic)
{
    const Specific_argument &entry = list[position];
    // The list names each type by the cdtype of its default kind; a
    // reference takes the kind that is the default now ("-i8", "-r8").
    uint32_t want = 0;
    switch (entry.cdtype) {
    case CD_INTEGER4: want = uint32_t(default_integer); break;
    case CD_REAL4: want = uint32_t(default_real); break;
    case CD_REAL8: want = uint32_t(default_double); break;
    case CD_COMPLEX4: want = uint32_t(default_complex); break;
    case CD_COMPLEX8: want = uint32_t(default_dcomplex); break;
    default: Panic("P: check_specific_argument bad cdtype");
    }
    const Tree_node *p = tree_node(actual);
    if (p->cdtype != want) {
        display_error_message(MC_ERROR, 4322, entry.keyword, describe_type_and_kind_of_node(actual),
                              cdtype_name(want), intrinsic);
        return 0;
    }
    if (p->flags & NODE_FLAG_PROCEDURE) {
        display_error_message(MC_ERROR, 3874, entry.keyword, intrinsic);
        return 0;
    }
    if (p->shape == 0) return 1;
    // A whole assumed-size array has no extent in its last dimension, so it
    // can be no argument of an elemental specific at any position (not only
    // the first array, whose shape would be taken).
    Symbol *array = nullptr;
    if (names_assumed_size_array(actual, &array)) {
        display_error_message(MC_ERROR, 4890, array, intrinsic);
        return 0;
    }
    if (*shape == 0) {
        *shape = p->shape;
        return 1;
    }
    return neqshape(*shape, p->shape, 1) ? 0 : 1;
}

int32_t check_specific_intrinsic(Symbol *intrinsic, uint64_t counts, const Specific_argument *list,
                                 Inode reference)
{
    const int32_t min = int32_t(counts & 0xFFFFFFFFu);
    const int32_t max = int32_t(counts >> 32);
    if (min < 0 || max < min || max > matched_argument_slots)
        Panic("P: Bad argument counts $I:$I of specific intrinsic $X", min, max, intrinsic);
    std::fill(arg_present, arg_present + max, 0);
    Shapeptr shape = 0;

    const Inode name = first_daughter(reference);
    if (name == 0) Panic("P: Unrecog fun node?");
    Inode a = NEXT(name);
    int32_t given = 0;
    for (; a != 0 && tree_node(a)->ntype != N_KEYWORD_ARGUMENT; a = NEXT(a), ++given) {
        if (given == max) {
            display_error_message(MC_ERROR, 3871, intrinsic);
            return 0;
        }
        if (!check_specific_argument(given, list, a, &shape, intrinsic)) return 0;
        arg_present[given] = 1;
        arg[given] = int32_t(a);
    }
    const int32_t positional = given;
    if (a != 0 && positional == max) {
        display_error_message(MC_ERROR, 3871, intrinsic);
        return 0;
    }
    const bool keywords = a != 0;
    for (; a != 0; a = NEXT(a), ++given) {
        if (tree_node(a)->ntype != N_KEYWORD_ARGUMENT) Panic("P: pos arg after keyword arg");
        const Inode keyword = first_daughter(a);
        const Inode value = keyword != 0 ? NEXT(keyword) : 0;
        if (keyword == 0 || value == 0) Panic("P: Keyword argument without a value");
        const Stringptr text = Stringptr(SYMPTR(keyword));
        const int32_t j = keyword_position(list, max, strptr_to_charp(text));
        if (j < 0) {
            display_error_message(MC_ERROR, 3872, text, intrinsic);
            return 0;
        }
        if (j < positional || arg_present[j]) {
            display_error_message(MC_ERROR, 3891, text, intrinsic);
            return 0;
        }
        arg_present[j] = 1;
        arg[j] = int32_t(value);
        if (!check_specific_argument(j, list, value, &shape, intrinsic)) return 0;
    }
    if (keywords) {
        for (int32_t j = positional; j < min; ++j) {
            if (!arg_present[j]) {
                display_error_message(MC_ERROR, 3892, list[j].keyword, intrinsic);
                return 0;
            }
        }
    }
    if (given < min) {
        display_error_message(MC_ERROR, 3890, intrinsic->name);
        return 0;
    }

    // The symbol's LEN word holds its generic number, not a length: a
    // specific-only name has no CHARACTER result, so the length is 0.
    const uint32_t code = intrinsic->cdtype != 0 ? intrinsic->cdtype : resolve_kind(intrinsic->type, intrinsic->kind);
    SET_TYPE_INFO(reference, code, intrinsic->type, uint32_t(intrinsic->kind), 0,
                  shape != 0 ? uint32_t(rank_from_shape(shape)) : 0);
    if (shape != 0) tree_node(reference)->shape = shape;
    return 1;
}

// ---------------------------------------------------------------------------
// A specific name passed for a dummy procedure.

namespace {

// The intent of a dummy argument declared INTENT(IN).
constexpr uint8_t INTENT_IN = 1;

} // namespace

int check_specific_intrinsic_procarg(Symbol *dummy_procedure, Symbol *intrinsic)
{
    // A name declared INTRINSIC that is no intrinsic has no index; it was
    // reported when it was classified and fits nothing.
    if (intrinsic->proc.intrinsic_index == 0) return 0;
    const Specific_name_list *list = specific_name_list(intrinsic->proc.intrinsic_index);
    if (list == nullptr) Panic("P: Intrinsic index $I not found", int32_t(intrinsic->proc.intrinsic_index));
    const int32_t count = dummy_procedure->proc.n_dummies;
    if (list->count > count) {
        display_error_message(MC_ERROR, 3985, intrinsic->name, dummy_procedure->name);
        return 0;
    }
    if (list->count < count) {
        display_error_message(MC_ERROR, 3986, intrinsic->name, dummy_procedure->name);
        return 0;
    }
    // Each dummy's cdtype against the list's as the list writes it, the
    // default kind of its type: under "-r8" a default REAL dummy is REAL(8)
    // and does not match a REAL specific.
    int32_t i = 0;
    for (const Symbol_cell *c = dummy_procedure->proc.dummies; c != nullptr && i < count; c = c->next, ++i) {
        const Symbol *d = c->sym;
        if (d == nullptr || d->cdtype != list->arguments[i].cdtype) {
            display_error_message(MC_ERROR, 3987, intrinsic->name, i + 1, dummy_procedure->name);
            return 0;
        }
        if (d->intent != INTENT_IN) {
            display_error_message(MC_ERROR, 3988, intrinsic->name, i + 1, dummy_procedure->name);
            return 0;
        }
    }
    return 1;
}

// ---------------------------------------------------------------------------
// The type of a specific name used as a procedure.

namespace {

// The specific-only names that cannot be passed as procedures, by
// intrinsic index.
constexpr uint8_t not_passable_specifics[] = {
    12,   // AMAX0
    13,   // AMAX1
    14,   // AMIN0
    15,   // AMIN1
    55,   // DMAX1
    56,   // DMIN1
    71,   // FLOAT
    83,   // IDINT
    86,   // IFIX
    106,  // MAX0
    107,  // MAX1
    113,  // MIN0
    114,  // MIN1
    146,  // SNGL
    165,  // CDABS
    167,  // DCONJG
    168,  // DIMAG
    169,  // DREAL
};

bool is_not_passable_specific(uint8_t index)
{
    return std::find(std::begin(not_passable_specifics), std::end(not_passable_specifics), index) !=
           std::end(not_passable_specifics);
}

} // namespace

void set_specific_intrinsic_type(Symbol *intrinsic, uint32_t *type, int32_t *kind)
{
    *type = intrinsic->type;
    *kind = intrinsic->kind;
    const int32_t generic = intrinsic->len;
    if (generic == GENERIC_NONE) {
        // A name declared INTRINSIC that is no intrinsic (no index) was
        // reported when it was classified: refused without a second word.
        if (intrinsic->proc.intrinsic_index == 0) {
            *type = DT_ERROR;
            *kind = 1;
        } else if (is_not_passable_specific(intrinsic->proc.intrinsic_index)) {
            *type = DT_ERROR;
            *kind = 0;
        }
        return;
    }
    switch (generic) {
    case GENERIC_ABS:
    case GENERIC_ACOS:
    case GENERIC_AIMAG:
    case GENERIC_AINT:
    case GENERIC_ANINT:
    case GENERIC_ASIN:
    case GENERIC_ATAN:
    case GENERIC_ATAN2:
    case GENERIC_COS:
    case GENERIC_COSH:
    case GENERIC_DIM:
    case GENERIC_EXP:
    case GENERIC_SIGN:
    case GENERIC_SIN:
    case GENERIC_SINH:
    case GENERIC_SQRT:
    case GENERIC_TAN:
    case GENERIC_TANH: *type = DT_REAL; *kind = 0; return;
    case GENERIC_CONJG: *type = DT_COMPLEX; *kind = 0; return;
    case GENERIC_DPROD: *type = DT_DOUBLE; *kind = 0; return;
    case GENERIC_INDEX:
    case GENERIC_LEN:
    case GENERIC_MOD:
    case GENERIC_NINT: *type = DT_INTEGER; *kind = 0; return;
    // Specific names, but not ones that may be passed.
    case GENERIC_CHAR:
    case GENERIC_ICHAR:
    case GENERIC_INT:
    case GENERIC_LGE:
    case GENERIC_LGT:
    case GENERIC_LLE:
    case GENERIC_LLT:
    case GENERIC_REAL: *type = DT_ERROR; *kind = 0; return;
    default:
        display_error_message(MC_ERROR, 3995, intrinsic->name);
        *type = DT_ERROR;
        *kind = 1;
        return;
    }
}

bool names_assumed_size_array(Inode actual, Symbol **array)
{
    const Tree_node *p = tree_node(actual);
    if (p->ntype != N_NAME || p->down >= 0) return false;
    Symbol *s = symptr_to_symbolptr(SYMPTR(actual));
    if (s == nullptr || s->ai == nullptr) return false;
    if (s->ai->shape_kind != SHAPE_ASSUMED_SIZE && s->ai->shape_kind != SHAPE_ASSUMED_SIZE_VARIABLE) return false;
    *array = s;
    return true;
}
