// Intrinsic name lookup.
#include "symbols/intrinsic_names.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string_view>

#include "diagnostics/diagnostics.h"
#include "types/kinds.h"
#include "symbols/scope_messages.h"
#include "core/settings.h"
#include "core/string_table.h"
#include "symbols/symbol_classes.h"
#include "symbols/symbols.h"

namespace {

// Type classes of the tables' specific types.
constexpr int32_t T_INTEGER = 1, T_REAL = 2, T_CHARACTER = 3, T_LOGICAL = 4, T_COMPLEX = 5,
                  T_DOUBLE = 6, T_SUBROUTINE = 8;

// The cdtype of the default CHARACTER kind.
constexpr uint32_t DEFAULT_CHARACTER_CODE = 10;

} // namespace

// The Fortran 95 names; the generic numbers 1 to 113 are its generic names
// in table order.
constexpr Intrinsic_name intrinsic_table[INTRINSIC_TABLE_SIZE] = {
    {"ABS", T_REAL, 1},
    {"ACHAR", T_CHARACTER, 2},
    {"ACOS", T_REAL, 3},
    {"ADJUSTL", 0, 4},
    {"ADJUSTR", 0, 5},
    {"AIMAG", T_REAL, 6},
    {"AINT", T_REAL, 7},
    {"ALL", 0, 8},
    {"ALLOCATED", T_LOGICAL, 9},
    {"ALOG", T_REAL, 0},
    {"ALOG10", T_REAL, 0},
    {"AMAX0", T_REAL, 0},
    {"AMAX1", T_REAL, 0},
    {"AMIN0", T_REAL, 0},
    {"AMIN1", T_REAL, 0},
    {"AMOD", T_REAL, 0},
    {"ANINT", T_REAL, 10},
    {"ANY", 0, 11},
    {"ASIN", T_REAL, 12},
    {"ASSOCIATED", T_LOGICAL, 13},
    {"ATAN", T_REAL, 14},
    {"ATAN2", T_REAL, 15},
    {"BIT_SIZE", T_INTEGER, 16},
    {"BTEST", T_LOGICAL, 17},
    {"CABS", T_REAL, 0},
    {"CCOS", T_COMPLEX, 0},
    {"CEILING", 0, 18},
    {"CEXP", T_COMPLEX, 0},
    {"CHAR", T_CHARACTER, 19},
    {"CLOG", T_COMPLEX, 0},
    {"CMPLX", 0, 20},
    {"CONJG", T_COMPLEX, 21},
    {"COS", T_REAL, 22},
    {"COSH", T_REAL, 23},
    {"COUNT", T_INTEGER, 24},
    {"CSHIFT", 0, 25},
    {"CSIN", T_COMPLEX, 0},
    {"CSQRT", T_COMPLEX, 0},
    {"DABS", T_DOUBLE, 0},
    {"DACOS", T_DOUBLE, 0},
    {"DASIN", T_DOUBLE, 0},
    {"DATAN", T_DOUBLE, 0},
    {"DATAN2", T_DOUBLE, 0},
    {"DATE_AND_TIME", T_SUBROUTINE, 26},
    {"DBLE", T_DOUBLE, 27},
    {"DCOS", T_DOUBLE, 0},
    {"DCOSH", T_DOUBLE, 0},
    {"DDIM", T_DOUBLE, 0},
    {"DEXP", T_DOUBLE, 0},
    {"DIGITS", T_INTEGER, 28},
    {"DIM", T_REAL, 29},
    {"DINT", T_DOUBLE, 0},
    {"DLOG", T_DOUBLE, 0},
    {"DLOG10", T_DOUBLE, 0},
    {"DMAX1", T_DOUBLE, 0},
    {"DMIN1", T_DOUBLE, 0},
    {"DMOD", T_DOUBLE, 0},
    {"DNINT", T_DOUBLE, 0},
    {"DOT_PRODUCT", 0, 30},
    {"DPROD", T_DOUBLE, 31},
    {"DSIGN", T_DOUBLE, 0},
    {"DSIN", T_DOUBLE, 0},
    {"DSINH", T_DOUBLE, 0},
    {"DSQRT", T_DOUBLE, 0},
    {"DTAN", T_DOUBLE, 0},
    {"DTANH", T_DOUBLE, 0},
    {"EOSHIFT", 0, 32},
    {"EPSILON", 0, 33},
    {"EXP", T_REAL, 34},
    {"EXPONENT", T_INTEGER, 35},
    {"FLOAT", T_REAL, 0},
    {"FLOOR", 0, 36},
    {"FRACTION", 0, 37},
    {"HUGE", 0, 38},
    {"IABS", T_INTEGER, 0},
    {"IACHAR", T_INTEGER, 39},
    {"IAND", 0, 40},
    {"IBCLR", 0, 41},
    {"IBITS", 0, 42},
    {"IBSET", 0, 43},
    {"ICHAR", T_INTEGER, 44},
    {"IDIM", T_INTEGER, 0},
    {"IDINT", T_INTEGER, 0},
    {"IDNINT", T_INTEGER, 0},
    {"IEOR", 0, 45},
    {"IFIX", T_INTEGER, 0},
    {"INDEX", T_INTEGER, 46},
    {"INT", T_INTEGER, 47},
    {"IOR", 0, 48},
    {"ISHFT", 0, 49},
    {"ISHFTC", 0, 50},
    {"ISIGN", T_INTEGER, 0},
    {"KIND", T_INTEGER, 51},
    {"LBOUND", T_INTEGER, 52},
    {"LEN", T_INTEGER, 53},
    {"LEN_TRIM", T_INTEGER, 54},
    {"LGE", T_LOGICAL, 55},
    {"LGT", T_LOGICAL, 56},
    {"LLE", T_LOGICAL, 57},
    {"LLT", T_LOGICAL, 58},
    {"LOG", 0, 59},
    {"LOG10", 0, 60},
    {"LOGICAL", 0, 61},
    {"MATMUL", 0, 62},
    {"MAX", 0, 63},
    {"MAX0", T_INTEGER, 0},
    {"MAX1", T_INTEGER, 0},
    {"MAXEXPONENT", T_INTEGER, 64},
    {"MAXLOC", T_INTEGER, 65},
    {"MAXVAL", 0, 66},
    {"MERGE", 0, 67},
    {"MIN", 0, 68},
    {"MIN0", T_INTEGER, 0},
    {"MIN1", T_INTEGER, 0},
    {"MINEXPONENT", T_INTEGER, 69},
    {"MINLOC", T_INTEGER, 70},
    {"MINVAL", 0, 71},
    {"MOD", T_INTEGER, 72},
    {"MODULO", 0, 73},
    {"MVBITS", T_SUBROUTINE, 74},
    {"NEAREST", 0, 75},
    {"NINT", T_INTEGER, 76},
    {"NOT", 0, 77},
    {"PACK", 0, 78},
    {"PRECISION", T_INTEGER, 79},
    {"PRESENT", T_LOGICAL, 80},
    {"PRODUCT", 0, 81},
    {"RADIX", T_INTEGER, 82},
    {"RANDOM_NUMBER", T_SUBROUTINE, 83},
    {"RANDOM_SEED", T_SUBROUTINE, 84},
    {"RANGE", T_INTEGER, 85},
    {"REAL", T_REAL, 86},
    {"REPEAT", 0, 87},
    {"RESHAPE", 0, 88},
    {"RRSPACING", 0, 89},
    {"SCALE", 0, 90},
    {"SCAN", T_INTEGER, 91},
    {"SELECTED_INT_KIND", T_INTEGER, 92},
    {"SELECTED_REAL_KIND", T_INTEGER, 93},
    {"SET_EXPONENT", 0, 94},
    {"SHAPE", T_INTEGER, 95},
    {"SIGN", T_REAL, 96},
    {"SIN", T_REAL, 97},
    {"SINH", T_REAL, 98},
    {"SIZE", T_INTEGER, 99},
    {"SNGL", T_REAL, 0},
    {"SPACING", 0, 100},
    {"SPREAD", 0, 101},
    {"SQRT", T_REAL, 102},
    {"SUM", 0, 103},
    {"SYSTEM_CLOCK", T_SUBROUTINE, 104},
    {"TAN", T_REAL, 105},
    {"TANH", T_REAL, 106},
    {"TINY", 0, 107},
    {"TRANSFER", 0, 108},
    {"TRANSPOSE", 0, 109},
    {"TRIM", 0, 110},
    {"UBOUND", T_INTEGER, 111},
    {"UNPACK", 0, 112},
    {"VERIFY", T_INTEGER, 113},
};

// Further Fortran 95 names.
constexpr Intrinsic_name f95_intrinsic_table[F95_INTRINSIC_TABLE_SIZE] = {
    {"CPU_TIME", T_SUBROUTINE, 117},
    {"NULL", 0, 118},
};

// The double-complex specific names, known only with dci_option.
constexpr Intrinsic_name dci_intrinsic_table[DCI_INTRINSIC_TABLE_SIZE] = {
    {"CDABS", T_DOUBLE, 0},
    {"DCMPLX", T_COMPLEX, 119},
    {"DCONJG", T_COMPLEX, 0},
    {"DIMAG", T_DOUBLE, 0},
    {"DREAL", T_DOUBLE, 0},
};

// Names added by Fortran 2003.
constexpr Intrinsic_name f2003_intrinsic_table[F2003_INTRINSIC_TABLE_SIZE] = {
    {"COMMAND_ARGUMENT_COUNT", T_INTEGER, 121},
    {"EXTENDS_TYPE_OF", T_LOGICAL, 122},
    {"GET_COMMAND", T_SUBROUTINE, 123},
    {"GET_COMMAND_ARGUMENT", T_SUBROUTINE, 124},
    {"GET_ENVIRONMENT_VARIABLE", T_SUBROUTINE, 125},
    {"IS_IOSTAT_END", T_LOGICAL, 126},
    {"IS_IOSTAT_EOR", T_LOGICAL, 127},
    {"MOVE_ALLOC", T_SUBROUTINE, 131},
    {"NEW_LINE", T_CHARACTER, 128},
    {"SAME_TYPE_AS", T_LOGICAL, 129},
    {"SELECTED_CHAR_KIND", T_INTEGER, 130},
};

// Names added by Fortran 2008.
constexpr Intrinsic_name f2008_intrinsic_table[F2008_INTRINSIC_TABLE_SIZE] = {
    {"ACOSH", T_REAL, 132},
    {"ASINH", T_REAL, 133},
    {"ATANH", T_REAL, 134},
    {"ATOMIC_DEFINE", T_SUBROUTINE, 135},
    {"ATOMIC_REF", T_SUBROUTINE, 136},
    {"BESSEL_J0", T_REAL, 137},
    {"BESSEL_J1", T_REAL, 138},
    {"BESSEL_JN", T_REAL, 139},
    {"BESSEL_Y0", T_REAL, 140},
    {"BESSEL_Y1", T_REAL, 141},
    {"BESSEL_YN", T_REAL, 142},
    {"BGE", T_LOGICAL, 143},
    {"BGT", T_LOGICAL, 144},
    {"BLE", T_LOGICAL, 145},
    {"BLT", T_LOGICAL, 146},
    {"DSHIFTL", T_INTEGER, 147},
    {"DSHIFTR", T_INTEGER, 148},
    {"ERF", T_REAL, 149},
    {"ERFC", T_REAL, 150},
    {"ERFC_SCALED", T_REAL, 151},
    {"EXECUTE_COMMAND_LINE", T_SUBROUTINE, 152},
    {"FINDLOC", T_INTEGER, 153},
    {"GAMMA", T_REAL, 154},
    {"HYPOT", T_REAL, 155},
    {"IALL", T_INTEGER, 156},
    {"IANY", T_INTEGER, 157},
    {"IMAGE_INDEX", T_INTEGER, 178},
    {"IPARITY", T_INTEGER, 158},
    {"IS_CONTIGUOUS", T_LOGICAL, 159},
    {"LCOBOUND", T_INTEGER, 176},
    {"LEADZ", T_INTEGER, 160},
    {"LOG_GAMMA", T_REAL, 161},
    {"MASKL", T_INTEGER, 162},
    {"MASKR", T_INTEGER, 163},
    {"MERGE_BITS", T_INTEGER, 164},
    {"NORM2", T_REAL, 165},
    {"NUM_IMAGES", T_INTEGER, 166},
    {"PARITY", T_INTEGER, 167},
    {"POPCNT", T_INTEGER, 168},
    {"POPPAR", T_INTEGER, 169},
    {"SHIFTA", T_INTEGER, 170},
    {"SHIFTL", T_INTEGER, 171},
    {"SHIFTR", T_INTEGER, 172},
    {"STORAGE_SIZE", T_INTEGER, 173},
    {"THIS_IMAGE", T_INTEGER, 174},
    {"TRAILZ", T_INTEGER, 175},
    {"UCOBOUND", T_INTEGER, 177},
};

// Names added by Fortran 2018.
constexpr Intrinsic_name f2018_intrinsic_table[F2018_INTRINSIC_TABLE_SIZE] = {
    {"ATOMIC_ADD", T_SUBROUTINE, 179},
    {"ATOMIC_AND", T_SUBROUTINE, 180},
    {"ATOMIC_CAS", T_SUBROUTINE, 181},
    {"ATOMIC_FETCH_ADD", T_SUBROUTINE, 182},
    {"ATOMIC_FETCH_AND", T_SUBROUTINE, 183},
    {"ATOMIC_FETCH_OR", T_SUBROUTINE, 184},
    {"ATOMIC_FETCH_XOR", T_SUBROUTINE, 185},
    {"ATOMIC_OR", T_SUBROUTINE, 186},
    {"ATOMIC_XOR", T_SUBROUTINE, 187},
    {"COSHAPE", T_INTEGER, 193},
    {"CO_BROADCAST", T_SUBROUTINE, 188},
    {"CO_MAX", T_SUBROUTINE, 189},
    {"CO_MIN", T_SUBROUTINE, 190},
    {"CO_REDUCE", T_SUBROUTINE, 191},
    {"CO_SUM", T_SUBROUTINE, 192},
    {"EVENT_QUERY", T_SUBROUTINE, 194},
    {"FAILED_IMAGES", T_INTEGER, 195},
    {"GET_TEAM", 0, 196},
    {"IMAGE_STATUS", T_INTEGER, 197},
    {"RANK", T_INTEGER, 200},
    {"REDUCE", 0, 201},
    {"STOPPED_IMAGES", T_INTEGER, 202},
    {"TEAM_NUMBER", T_INTEGER, 203},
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
    if (p->pkind == 0 && (p->eeflags & EEATTR_GENERIC_SPECIFIC) != 0) {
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
        accept = !(s == T_SUBROUTINE && (p->flags & ATTR_INVOKED) != 0);
    } else if (is_subroutine_type(t)) {
        accept = s == T_SUBROUTINE;
    } else if ((p->flags & ATTR_EXPLICIT_TYPE) == 0) {
        accept = true;
    } else {
        // A declared type: a KIND that names the default kind of its type
        // (or the default double precision) counts as no KIND.
        if (k > 0) {
            uint32_t code = resolve_kind(t, k);
            if (code == uint32_t(default_double)) {
                k = 0;
                t = T_DOUBLE;
            } else if (is_default_kind_code(code)) {
                k = 0;
            }
        }
        if (t == s && k == 0) {
            add_msg(list, p, 1103, MC_WARNING);
        } else if (s == T_SUBROUTINE) {
            // A data type for a subroutine intrinsic: the program's own
            // function of that name.
            p->pkind = PK_IMPLICIT_EXTERNAL;
            return;
        } else if (g != 0) {
            add_msg(list, p, 1104, MC_WARNING);
        } else if (k != 0 && (t == s || (t == T_REAL && s == T_DOUBLE))) {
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
        s == T_COMPLEX)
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
