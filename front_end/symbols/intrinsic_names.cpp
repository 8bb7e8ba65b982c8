// Intrinsic name lookup.
#include "symbols/intrinsic_names.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string_view>

#include "core/type_codes.h"
#include "diagnostics/diagnostics.h"
#include "types/kinds.h"
#include "symbols/scope_messages.h"
#include "core/settings.h"
#include "core/string_table.h"
#include "symbols/symbol_classes.h"
#include "symbols/symbols.h"

namespace {

// Type classes of the tables' specific types.

// The cdtype of the default CHARACTER kind.
constexpr uint32_t DEFAULT_CHARACTER_CODE = 10;

} // namespace

// The Fortran 95 names; the generic numbers 1 to 113 are its generic names
// in table order.
constexpr Intrinsic_name intrinsic_table[INTRINSIC_TABLE_SIZE] = {
    {"ABS", DT_REAL, 1},
    {"ACHAR", DT_CHARACTER, 2},
    {"ACOS", DT_REAL, 3},
    {"ADJUSTL", 0, 4},
    {"ADJUSTR", 0, 5},
    {"AIMAG", DT_REAL, 6},
    {"AINT", DT_REAL, 7},
    {"ALL", 0, 8},
    {"ALLOCATED", DT_LOGICAL, 9},
    {"ALOG", DT_REAL, 0},
    {"ALOG10", DT_REAL, 0},
    {"AMAX0", DT_REAL, 0},
    {"AMAX1", DT_REAL, 0},
    {"AMIN0", DT_REAL, 0},
    {"AMIN1", DT_REAL, 0},
    {"AMOD", DT_REAL, 0},
    {"ANINT", DT_REAL, 10},
    {"ANY", 0, 11},
    {"ASIN", DT_REAL, 12},
    {"ASSOCIATED", DT_LOGICAL, 13},
    {"ATAN", DT_REAL, 14},
    {"ATAN2", DT_REAL, 15},
    {"BIT_SIZE", DT_INTEGER, 16},
    {"BTEST", DT_LOGICAL, 17},
    {"CABS", DT_REAL, 0},
    {"CCOS", DT_COMPLEX, 0},
    {"CEILING", 0, 18},
    {"CEXP", DT_COMPLEX, 0},
    {"CHAR", DT_CHARACTER, 19},
    {"CLOG", DT_COMPLEX, 0},
    {"CMPLX", 0, 20},
    {"CONJG", DT_COMPLEX, 21},
    {"COS", DT_REAL, 22},
    {"COSH", DT_REAL, 23},
    {"COUNT", DT_INTEGER, 24},
    {"CSHIFT", 0, 25},
    {"CSIN", DT_COMPLEX, 0},
    {"CSQRT", DT_COMPLEX, 0},
    {"DABS", DT_DOUBLE, 0},
    {"DACOS", DT_DOUBLE, 0},
    {"DASIN", DT_DOUBLE, 0},
    {"DATAN", DT_DOUBLE, 0},
    {"DATAN2", DT_DOUBLE, 0},
    {"DATE_AND_TIME", DT_SUBROUTINE, 26},
    {"DBLE", DT_DOUBLE, 27},
    {"DCOS", DT_DOUBLE, 0},
    {"DCOSH", DT_DOUBLE, 0},
    {"DDIM", DT_DOUBLE, 0},
    {"DEXP", DT_DOUBLE, 0},
    {"DIGITS", DT_INTEGER, 28},
    {"DIM", DT_REAL, 29},
    {"DINT", DT_DOUBLE, 0},
    {"DLOG", DT_DOUBLE, 0},
    {"DLOG10", DT_DOUBLE, 0},
    {"DMAX1", DT_DOUBLE, 0},
    {"DMIN1", DT_DOUBLE, 0},
    {"DMOD", DT_DOUBLE, 0},
    {"DNINT", DT_DOUBLE, 0},
    {"DOT_PRODUCT", 0, 30},
    {"DPROD", DT_DOUBLE, 31},
    {"DSIGN", DT_DOUBLE, 0},
    {"DSIN", DT_DOUBLE, 0},
    {"DSINH", DT_DOUBLE, 0},
    {"DSQRT", DT_DOUBLE, 0},
    {"DTAN", DT_DOUBLE, 0},
    {"DTANH", DT_DOUBLE, 0},
    {"EOSHIFT", 0, 32},
    {"EPSILON", 0, 33},
    {"EXP", DT_REAL, 34},
    {"EXPONENT", DT_INTEGER, 35},
    {"FLOAT", DT_REAL, 0},
    {"FLOOR", 0, 36},
    {"FRACTION", 0, 37},
    {"HUGE", 0, 38},
    {"IABS", DT_INTEGER, 0},
    {"IACHAR", DT_INTEGER, 39},
    {"IAND", 0, 40},
    {"IBCLR", 0, 41},
    {"IBITS", 0, 42},
    {"IBSET", 0, 43},
    {"ICHAR", DT_INTEGER, 44},
    {"IDIM", DT_INTEGER, 0},
    {"IDINT", DT_INTEGER, 0},
    {"IDNINT", DT_INTEGER, 0},
    {"IEOR", 0, 45},
    {"IFIX", DT_INTEGER, 0},
    {"INDEX", DT_INTEGER, 46},
    {"INT", DT_INTEGER, 47},
    {"IOR", 0, 48},
    {"ISHFT", 0, 49},
    {"ISHFTC", 0, 50},
    {"ISIGN", DT_INTEGER, 0},
    {"KIND", DT_INTEGER, 51},
    {"LBOUND", DT_INTEGER, 52},
    {"LEN", DT_INTEGER, 53},
    {"LEN_TRIM", DT_INTEGER, 54},
    {"LGE", DT_LOGICAL, 55},
    {"LGT", DT_LOGICAL, 56},
    {"LLE", DT_LOGICAL, 57},
    {"LLT", DT_LOGICAL, 58},
    {"LOG", 0, 59},
    {"LOG10", 0, 60},
    {"LOGICAL", 0, 61},
    {"MATMUL", 0, 62},
    {"MAX", 0, 63},
    {"MAX0", DT_INTEGER, 0},
    {"MAX1", DT_INTEGER, 0},
    {"MAXEXPONENT", DT_INTEGER, 64},
    {"MAXLOC", DT_INTEGER, 65},
    {"MAXVAL", 0, 66},
    {"MERGE", 0, 67},
    {"MIN", 0, 68},
    {"MIN0", DT_INTEGER, 0},
    {"MIN1", DT_INTEGER, 0},
    {"MINEXPONENT", DT_INTEGER, 69},
    {"MINLOC", DT_INTEGER, 70},
    {"MINVAL", 0, 71},
    {"MOD", DT_INTEGER, 72},
    {"MODULO", 0, 73},
    {"MVBITS", DT_SUBROUTINE, 74},
    {"NEAREST", 0, 75},
    {"NINT", DT_INTEGER, 76},
    {"NOT", 0, 77},
    {"PACK", 0, 78},
    {"PRECISION", DT_INTEGER, 79},
    {"PRESENT", DT_LOGICAL, 80},
    {"PRODUCT", 0, 81},
    {"RADIX", DT_INTEGER, 82},
    {"RANDOM_NUMBER", DT_SUBROUTINE, 83},
    {"RANDOM_SEED", DT_SUBROUTINE, 84},
    {"RANGE", DT_INTEGER, 85},
    {"REAL", DT_REAL, 86},
    {"REPEAT", 0, 87},
    {"RESHAPE", 0, 88},
    {"RRSPACING", 0, 89},
    {"SCALE", 0, 90},
    {"SCAN", DT_INTEGER, 91},
    {"SELECTED_INT_KIND", DT_INTEGER, 92},
    {"SELECTED_REAL_KIND", DT_INTEGER, 93},
    {"SET_EXPONENT", 0, 94},
    {"SHAPE", DT_INTEGER, 95},
    {"SIGN", DT_REAL, 96},
    {"SIN", DT_REAL, 97},
    {"SINH", DT_REAL, 98},
    {"SIZE", DT_INTEGER, 99},
    {"SNGL", DT_REAL, 0},
    {"SPACING", 0, 100},
    {"SPREAD", 0, 101},
    {"SQRT", DT_REAL, 102},
    {"SUM", 0, 103},
    {"SYSTEM_CLOCK", DT_SUBROUTINE, 104},
    {"TAN", DT_REAL, 105},
    {"TANH", DT_REAL, 106},
    {"TINY", 0, 107},
    {"TRANSFER", 0, 108},
    {"TRANSPOSE", 0, 109},
    {"TRIM", 0, 110},
    {"UBOUND", DT_INTEGER, 111},
    {"UNPACK", 0, 112},
    {"VERIFY", DT_INTEGER, 113},
};

// Further Fortran 95 names.
constexpr Intrinsic_name f95_intrinsic_table[F95_INTRINSIC_TABLE_SIZE] = {
    {"CPU_TIME", DT_SUBROUTINE, 117},
    {"NULL", 0, 118},
};

// The double-complex specific names, known only with dci_option.
constexpr Intrinsic_name dci_intrinsic_table[DCI_INTRINSIC_TABLE_SIZE] = {
    {"CDABS", DT_DOUBLE, 0},
    {"DCMPLX", DT_COMPLEX, 119},
    {"DCONJG", DT_COMPLEX, 0},
    {"DIMAG", DT_DOUBLE, 0},
    {"DREAL", DT_DOUBLE, 0},
};

// Names added by Fortran 2003.
constexpr Intrinsic_name f2003_intrinsic_table[F2003_INTRINSIC_TABLE_SIZE] = {
    {"COMMAND_ARGUMENT_COUNT", DT_INTEGER, 121},
    {"EXTENDS_TYPE_OF", DT_LOGICAL, 122},
    {"GET_COMMAND", DT_SUBROUTINE, 123},
    {"GET_COMMAND_ARGUMENT", DT_SUBROUTINE, 124},
    {"GET_ENVIRONMENT_VARIABLE", DT_SUBROUTINE, 125},
    {"IS_IOSTAT_END", DT_LOGICAL, 126},
    {"IS_IOSTAT_EOR", DT_LOGICAL, 127},
    {"MOVE_ALLOC", DT_SUBROUTINE, 131},
    {"NEW_LINE", DT_CHARACTER, 128},
    {"SAME_TYPE_AS", DT_LOGICAL, 129},
    {"SELECTED_CHAR_KIND", DT_INTEGER, 130},
};

// Names added by Fortran 2008.
constexpr Intrinsic_name f2008_intrinsic_table[F2008_INTRINSIC_TABLE_SIZE] = {
    {"ACOSH", DT_REAL, 132},
    {"ASINH", DT_REAL, 133},
    {"ATANH", DT_REAL, 134},
    {"ATOMIC_DEFINE", DT_SUBROUTINE, 135},
    {"ATOMIC_REF", DT_SUBROUTINE, 136},
    {"BESSEL_J0", DT_REAL, 137},
    {"BESSEL_J1", DT_REAL, 138},
    {"BESSEL_JN", DT_REAL, 139},
    {"BESSEL_Y0", DT_REAL, 140},
    {"BESSEL_Y1", DT_REAL, 141},
    {"BESSEL_YN", DT_REAL, 142},
    {"BGE", DT_LOGICAL, 143},
    {"BGT", DT_LOGICAL, 144},
    {"BLE", DT_LOGICAL, 145},
    {"BLT", DT_LOGICAL, 146},
    {"DSHIFTL", DT_INTEGER, 147},
    {"DSHIFTR", DT_INTEGER, 148},
    {"ERF", DT_REAL, 149},
    {"ERFC", DT_REAL, 150},
    {"ERFC_SCALED", DT_REAL, 151},
    {"EXECUTE_COMMAND_LINE", DT_SUBROUTINE, 152},
    {"FINDLOC", DT_INTEGER, 153},
    {"GAMMA", DT_REAL, 154},
    {"HYPOT", DT_REAL, 155},
    {"IALL", DT_INTEGER, 156},
    {"IANY", DT_INTEGER, 157},
    {"IMAGE_INDEX", DT_INTEGER, 178},
    {"IPARITY", DT_INTEGER, 158},
    {"IS_CONTIGUOUS", DT_LOGICAL, 159},
    {"LCOBOUND", DT_INTEGER, 176},
    {"LEADZ", DT_INTEGER, 160},
    {"LOG_GAMMA", DT_REAL, 161},
    {"MASKL", DT_INTEGER, 162},
    {"MASKR", DT_INTEGER, 163},
    {"MERGE_BITS", DT_INTEGER, 164},
    {"NORM2", DT_REAL, 165},
    {"NUM_IMAGES", DT_INTEGER, 166},
    {"PARITY", DT_INTEGER, 167},
    {"POPCNT", DT_INTEGER, 168},
    {"POPPAR", DT_INTEGER, 169},
    {"SHIFTA", DT_INTEGER, 170},
    {"SHIFTL", DT_INTEGER, 171},
    {"SHIFTR", DT_INTEGER, 172},
    {"STORAGE_SIZE", DT_INTEGER, 173},
    {"THIS_IMAGE", DT_INTEGER, 174},
    {"TRAILZ", DT_INTEGER, 175},
    {"UCOBOUND", DT_INTEGER, 177},
};

// Names added by Fortran 2018.
constexpr Intrinsic_name f2018_intrinsic_table[F2018_INTRINSIC_TABLE_SIZE] = {
    {"ATOMIC_ADD", DT_SUBROUTINE, 179},
    {"ATOMIC_AND", DT_SUBROUTINE, 180},
    {"ATOMIC_CAS", DT_SUBROUTINE, 181},
    {"ATOMIC_FETCH_ADD", DT_SUBROUTINE, 182},
    {"ATOMIC_FETCH_AND", DT_SUBROUTINE, 183},
    {"ATOMIC_FETCH_OR", DT_SUBROUTINE, 184},
    {"ATOMIC_FETCH_XOR", DT_SUBROUTINE, 185},
    {"ATOMIC_OR", DT_SUBROUTINE, 186},
    {"ATOMIC_XOR", DT_SUBROUTINE, 187},
    {"COSHAPE", DT_INTEGER, 193},
    {"CO_BROADCAST", DT_SUBROUTINE, 188},
    {"CO_MAX", DT_SUBROUTINE, 189},
    {"CO_MIN", DT_SUBROUTINE, 190},
    {"CO_REDUCE", DT_SUBROUTINE, 191},
    {"CO_SUM", DT_SUBROUTINE, 192},
    {"EVENT_QUERY", DT_SUBROUTINE, 194},
    {"FAILED_IMAGES", DT_INTEGER, 195},
    {"GET_TEAM", 0, 196},
    {"IMAGE_STATUS", DT_INTEGER, 197},
    {"RANK", DT_INTEGER, 200},
    {"REDUCE", 0, 201},
    {"STOPPED_IMAGES", DT_INTEGER, 202},
    {"TEAM_NUMBER", DT_INTEGER, 203},
};

namespace {

static_assert(sizeof(Intrinsic_name) == 16 || sizeof(void *) != 8,
              "a name table entry is a pointer and two 32-bit words");

// Every entry of a table filled (an initialiser list shorter than the
// table's size would leave null names behind) and the names in strictly
// ascending byte order, as the binary search requires.
template <int32_t N> constexpr bool well_formed(const Intrinsic_name (&table)[N])
{
    for (const Intrinsic_name &e : table)
        if (e.name == nullptr || e.name[0] == '\0') return false;
    return std::adjacent_find(std::begin(table), std::end(table),
                              [](const Intrinsic_name &a, const Intrinsic_name &b) {
                                  return std::string_view(a.name) >= std::string_view(b.name);
                              }) == std::end(table);
}
static_assert(well_formed(intrinsic_table));
static_assert(well_formed(f95_intrinsic_table));
static_assert(well_formed(dci_intrinsic_table));
static_assert(well_formed(f2003_intrinsic_table));
static_assert(well_formed(f2008_intrinsic_table));
static_assert(well_formed(f2018_intrinsic_table));

// The generic names of the Fortran 95 table are the generics 1 to 113 in
// table order.
constexpr bool generics_in_table_order()
{
    int32_t next = 1;
    for (const Intrinsic_name &e : intrinsic_table) {
        if (e.generic == 0) continue;
        if (e.generic != next) return false;
        ++next;
    }
    return next == 114;
}
static_assert(generics_in_table_order());

// The tables in the order they are searched.
struct Name_table {
    const Intrinsic_name *entries;
    int32_t size;
    int32_t base;        // intrinsic index of the first entry
    bool needs_dci;      // searched only with dci_option
};
constexpr Name_table name_tables[] = {
    {intrinsic_table, INTRINSIC_TABLE_SIZE, INTRINSIC_TABLE_BASE, false},
    {f95_intrinsic_table, F95_INTRINSIC_TABLE_SIZE, F95_INTRINSIC_TABLE_BASE, false},
    {dci_intrinsic_table, DCI_INTRINSIC_TABLE_SIZE, DCI_INTRINSIC_TABLE_BASE, true},
    {f2003_intrinsic_table, F2003_INTRINSIC_TABLE_SIZE, F2003_INTRINSIC_TABLE_BASE, false},
    {f2008_intrinsic_table, F2008_INTRINSIC_TABLE_SIZE, F2008_INTRINSIC_TABLE_BASE, false},
    {f2018_intrinsic_table, F2018_INTRINSIC_TABLE_SIZE, F2018_INTRINSIC_TABLE_BASE, false},
};

// The position of name in a sorted table, or -1.
int32_t search_table(const Intrinsic_name *entries, int32_t size, const char *name)
{
    int32_t low = 0, high = size - 1;
    while (low <= high) {
        int32_t middle = (low + high) / 2;
        int c = std::strcmp(entries[middle].name, name);
        if (c < 0)
            low = middle + 1;
        else if (c > 0)
            high = middle - 1;
        else
            return middle;
    }
    return -1;
}

// The entry of an intrinsic name and its intrinsic index, or null.
const Intrinsic_name *find_intrinsic_name(const char *name, int32_t *index)
{
    for (const Name_table &t : name_tables) {
        if (t.needs_dci && dci_option == 0) continue;
        int32_t at = search_table(t.entries, t.size, name);
        if (at >= 0) {
            *index = t.base + at;
            return &t.entries[at];
        }
    }
    return nullptr;
}

bool is_default_kind_code(uint32_t code)
{
    return code == uint32_t(default_real) || code == uint32_t(default_integer) ||
           code == uint32_t(default_logical) || code == uint32_t(default_complex) ||
           code == DEFAULT_CHARACTER_CODE;
}

} // namespace

void lookup_intrinsic(Symbol *p, Queued_message **list)
{
    // A procedure named as a specific of a generic interface before its
    // kind is known is the program's own.
    if (p->pkind == PK_UNKNOWN && (p->eeflags & EEATTR_GENERIC_SPECIFIC) != 0) {
        p->pkind = PK_IMPLICIT_EXTERNAL;
        return;
    }

    int32_t index = 0;
    const Intrinsic_name *entry = find_intrinsic_name(strptr_to_charp(p->name), &index);
    if (entry == nullptr) {
        // Named INTRINSIC but no intrinsic: the name stays intrinsic so that
        // nothing else is said about it.  It is looked up again (typing it,
        // the end of its scope and of its program unit), so the symbol is
        // marked and the error given once.
        if (p->pkind == PK_INTRINSIC) {
            if ((p->eflags & EATTR_ERROR_REPORTED) == 0) {
                add_msg(list, p, 1106, MC_ERROR);
                p->eflags |= EATTR_ERROR_REPORTED;
            }
        } else
            p->pkind = PK_IMPLICIT_EXTERNAL;
        return;
    }

    const uint32_t s = uint32_t(entry->specific_type);
    const int32_t g = entry->generic;
    uint32_t t = p->type;
    int32_t k = p->kind;

    bool accept;
    if (t == 0) {
        // A subroutine intrinsic invoked as a function cannot be it.
        accept = !(s == DT_SUBROUTINE && (p->flags & ATTR_INVOKED) != 0);
    } else if (is_subroutine_type(t)) {
        accept = s == DT_SUBROUTINE;
    } else if ((p->flags & ATTR_EXPLICIT_TYPE) == 0) {
        accept = true;
    } else {
        // A declared type: a KIND that names the default kind of its type
        // (or the default double precision) counts as no KIND.
        if (k > 0) {
            uint32_t code = resolve_kind(t, k);
            if (code == uint32_t(default_double)) {
                k = 0;
                t = DT_DOUBLE;
            } else if (is_default_kind_code(code)) {
                k = 0;
            }
        }
        if (t == s && k == 0) {
            add_msg(list, p, 1103, MC_WARNING);
        } else if (s == DT_SUBROUTINE) {
            // A data type for a subroutine intrinsic: the program's own
            // function of that name.
            p->pkind = PK_IMPLICIT_EXTERNAL;
            return;
        } else if (g != 0) {
            add_msg(list, p, 1104, MC_WARNING);
        } else if (k != 0 && (t == s || (t == DT_REAL && s == DT_DOUBLE))) {
            add_msg(list, p, 1102, MC_WARNING);
        } else {
            add_msg(list, p, 1105, MC_ERROR_U);
        }
        accept = true;
    }

    if (!accept) {
        // Used the other way round: an error for a name declared INTRINSIC,
        // else the program's own procedure.  The name stays an intrinsic
        // without an index, so the end of its scope looks it up again: the
        // error is reported once and the symbol marked.
        if (p->pkind == PK_INTRINSIC && (p->flags & ATTR_DECLARED_PROC) != 0) {
            if ((p->eflags & EATTR_ERROR_REPORTED) == 0) {
                display_error_message(MC_ERROR, is_subroutine_type(t) ? 1803 : 1804, p);
                p->eflags |= EATTR_ERROR_REPORTED;
            }
        } else
            p->pkind = PK_IMPLICIT_EXTERNAL;
        return;
    }

    p->type = s;
    p->kind = 0;
    // DCMPLX and DCONJG give the default double complex.
    if (index >= DCI_INTRINSIC_TABLE_BASE + 1 && index <= DCI_INTRINSIC_TABLE_BASE + 4 &&
        s == DT_COMPLEX)
        p->kind = find_kind(uint32_t(default_dcomplex));
    p->len = g;
    p->proc.intrinsic_index = uint8_t(index);
    p->pkind = PK_INTRINSIC;
}

Symbol *look_for_intrinsic(const Symbol *named)
{
    Symbol *probe = nullptr;
    create_new_symbol(nullptr, &probe, named->name, S_PROCEDURE, nullptr);
    lookup_intrinsic(probe, nullptr);
    return probe->pkind == PK_INTRINSIC ? probe : nullptr;
}
