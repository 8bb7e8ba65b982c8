// The argument lists of the specific intrinsic names passed for a dummy
// procedure or named as an interface, keyed by intrinsic index, and the
// type class of an entry's cdtype.
#include "intrinsics/specific_names.h"

#include <algorithm>
#include <iterator>

#include "core/type_codes.h"
#include "diagnostics/diagnostics.h"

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
