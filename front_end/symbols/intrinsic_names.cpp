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
    {"ABS", DT_REAL, GENERIC_ABS},
    {"ACHAR", DT_CHARACTER, GENERIC_ACHAR},
    {"ACOS", DT_REAL, GENERIC_ACOS},
    {"ADJUSTL", 0, GENERIC_ADJUSTL},
    {"ADJUSTR", 0, GENERIC_ADJUSTR},
    {"AIMAG", DT_REAL, GENERIC_AIMAG},
    {"AINT", DT_REAL, GENERIC_AINT},
    {"ALL", 0, GENERIC_ALL},
    {"ALLOCATED", DT_LOGICAL, GENERIC_ALLOCATED},
    {"ALOG", DT_REAL, GENERIC_NONE},
    {"ALOG10", DT_REAL, GENERIC_NONE},
    {"AMAX0", DT_REAL, GENERIC_NONE},
    {"AMAX1", DT_REAL, GENERIC_NONE},
    {"AMIN0", DT_REAL, GENERIC_NONE},
    {"AMIN1", DT_REAL, GENERIC_NONE},
    {"AMOD", DT_REAL, GENERIC_NONE},
    {"ANINT", DT_REAL, GENERIC_ANINT},
    {"ANY", 0, GENERIC_ANY},
    {"ASIN", DT_REAL, GENERIC_ASIN},
    {"ASSOCIATED", DT_LOGICAL, GENERIC_ASSOCIATED},
    {"ATAN", DT_REAL, GENERIC_ATAN},
    {"ATAN2", DT_REAL, GENERIC_ATAN2},
    {"BIT_SIZE", DT_INTEGER, GENERIC_BIT_SIZE},
    {"BTEST", DT_LOGICAL, GENERIC_BTEST},
    {"CABS", DT_REAL, GENERIC_NONE},
    {"CCOS", DT_COMPLEX, GENERIC_NONE},
    {"CEILING", 0, GENERIC_CEILING},
    {"CEXP", DT_COMPLEX, GENERIC_NONE},
    {"CHAR", DT_CHARACTER, GENERIC_CHAR},
    {"CLOG", DT_COMPLEX, GENERIC_NONE},
    {"CMPLX", 0, GENERIC_CMPLX},
    {"CONJG", DT_COMPLEX, GENERIC_CONJG},
    {"COS", DT_REAL, GENERIC_COS},
    {"COSH", DT_REAL, GENERIC_COSH},
    {"COUNT", DT_INTEGER, GENERIC_COUNT},
    {"CSHIFT", 0, GENERIC_CSHIFT},
    {"CSIN", DT_COMPLEX, GENERIC_NONE},
    {"CSQRT", DT_COMPLEX, GENERIC_NONE},
    {"DABS", DT_DOUBLE, GENERIC_NONE},
    {"DACOS", DT_DOUBLE, GENERIC_NONE},
    {"DASIN", DT_DOUBLE, GENERIC_NONE},
    {"DATAN", DT_DOUBLE, GENERIC_NONE},
    {"DATAN2", DT_DOUBLE, GENERIC_NONE},
    {"DATE_AND_TIME", DT_SUBROUTINE, GENERIC_DATE_AND_TIME},
    {"DBLE", DT_DOUBLE, GENERIC_DBLE},
    {"DCOS", DT_DOUBLE, GENERIC_NONE},
    {"DCOSH", DT_DOUBLE, GENERIC_NONE},
    {"DDIM", DT_DOUBLE, GENERIC_NONE},
    {"DEXP", DT_DOUBLE, GENERIC_NONE},
    {"DIGITS", DT_INTEGER, GENERIC_DIGITS},
    {"DIM", DT_REAL, GENERIC_DIM},
    {"DINT", DT_DOUBLE, GENERIC_NONE},
    {"DLOG", DT_DOUBLE, GENERIC_NONE},
    {"DLOG10", DT_DOUBLE, GENERIC_NONE},
    {"DMAX1", DT_DOUBLE, GENERIC_NONE},
    {"DMIN1", DT_DOUBLE, GENERIC_NONE},
    {"DMOD", DT_DOUBLE, GENERIC_NONE},
    {"DNINT", DT_DOUBLE, GENERIC_NONE},
    {"DOT_PRODUCT", 0, GENERIC_DOT_PRODUCT},
    {"DPROD", DT_DOUBLE, GENERIC_DPROD},
    {"DSIGN", DT_DOUBLE, GENERIC_NONE},
    {"DSIN", DT_DOUBLE, GENERIC_NONE},
    {"DSINH", DT_DOUBLE, GENERIC_NONE},
    {"DSQRT", DT_DOUBLE, GENERIC_NONE},
    {"DTAN", DT_DOUBLE, GENERIC_NONE},
    {"DTANH", DT_DOUBLE, GENERIC_NONE},
    {"EOSHIFT", 0, GENERIC_EOSHIFT},
    {"EPSILON", 0, GENERIC_EPSILON},
    {"EXP", DT_REAL, GENERIC_EXP},
    {"EXPONENT", DT_INTEGER, GENERIC_EXPONENT},
    {"FLOAT", DT_REAL, GENERIC_NONE},
    {"FLOOR", 0, GENERIC_FLOOR},
    {"FRACTION", 0, GENERIC_FRACTION},
    {"HUGE", 0, GENERIC_HUGE},
    {"IABS", DT_INTEGER, GENERIC_NONE},
    {"IACHAR", DT_INTEGER, GENERIC_IACHAR},
    {"IAND", 0, GENERIC_IAND},
    {"IBCLR", 0, GENERIC_IBCLR},
    {"IBITS", 0, GENERIC_IBITS},
    {"IBSET", 0, GENERIC_IBSET},
    {"ICHAR", DT_INTEGER, GENERIC_ICHAR},
    {"IDIM", DT_INTEGER, GENERIC_NONE},
    {"IDINT", DT_INTEGER, GENERIC_NONE},
    {"IDNINT", DT_INTEGER, GENERIC_NONE},
    {"IEOR", 0, GENERIC_IEOR},
    {"IFIX", DT_INTEGER, GENERIC_NONE},
    {"INDEX", DT_INTEGER, GENERIC_INDEX},
    {"INT", DT_INTEGER, GENERIC_INT},
    {"IOR", 0, GENERIC_IOR},
    {"ISHFT", 0, GENERIC_ISHFT},
    {"ISHFTC", 0, GENERIC_ISHFTC},
    {"ISIGN", DT_INTEGER, GENERIC_NONE},
    {"KIND", DT_INTEGER, GENERIC_KIND},
    {"LBOUND", DT_INTEGER, GENERIC_LBOUND},
    {"LEN", DT_INTEGER, GENERIC_LEN},
    {"LEN_TRIM", DT_INTEGER, GENERIC_LEN_TRIM},
    {"LGE", DT_LOGICAL, GENERIC_LGE},
    {"LGT", DT_LOGICAL, GENERIC_LGT},
    {"LLE", DT_LOGICAL, GENERIC_LLE},
    {"LLT", DT_LOGICAL, GENERIC_LLT},
    {"LOG", 0, GENERIC_LOG},
    {"LOG10", 0, GENERIC_LOG10},
    {"LOGICAL", 0, GENERIC_LOGICAL},
    {"MATMUL", 0, GENERIC_MATMUL},
    {"MAX", 0, GENERIC_MAX},
    {"MAX0", DT_INTEGER, GENERIC_NONE},
    {"MAX1", DT_INTEGER, GENERIC_NONE},
    {"MAXEXPONENT", DT_INTEGER, GENERIC_MAXEXPONENT},
    {"MAXLOC", DT_INTEGER, GENERIC_MAXLOC},
    {"MAXVAL", 0, GENERIC_MAXVAL},
    {"MERGE", 0, GENERIC_MERGE},
    {"MIN", 0, GENERIC_MIN},
    {"MIN0", DT_INTEGER, GENERIC_NONE},
    {"MIN1", DT_INTEGER, GENERIC_NONE},
    {"MINEXPONENT", DT_INTEGER, GENERIC_MINEXPONENT},
    {"MINLOC", DT_INTEGER, GENERIC_MINLOC},
    {"MINVAL", 0, GENERIC_MINVAL},
    {"MOD", DT_INTEGER, GENERIC_MOD},
    {"MODULO", 0, GENERIC_MODULO},
    {"MVBITS", DT_SUBROUTINE, GENERIC_MVBITS},
    {"NEAREST", 0, GENERIC_NEAREST},
    {"NINT", DT_INTEGER, GENERIC_NINT},
    {"NOT", 0, GENERIC_NOT},
    {"PACK", 0, GENERIC_PACK},
    {"PRECISION", DT_INTEGER, GENERIC_PRECISION},
    {"PRESENT", DT_LOGICAL, GENERIC_PRESENT},
    {"PRODUCT", 0, GENERIC_PRODUCT},
    {"RADIX", DT_INTEGER, GENERIC_RADIX},
    {"RANDOM_NUMBER", DT_SUBROUTINE, GENERIC_RANDOM_NUMBER},
    {"RANDOM_SEED", DT_SUBROUTINE, GENERIC_RANDOM_SEED},
    {"RANGE", DT_INTEGER, GENERIC_RANGE},
    {"REAL", DT_REAL, GENERIC_REAL},
    {"REPEAT", 0, GENERIC_REPEAT},
    {"RESHAPE", 0, GENERIC_RESHAPE},
    {"RRSPACING", 0, GENERIC_RRSPACING},
    {"SCALE", 0, GENERIC_SCALE},
    {"SCAN", DT_INTEGER, GENERIC_SCAN},
    {"SELECTED_INT_KIND", DT_INTEGER, GENERIC_SELECTED_INT_KIND},
    {"SELECTED_REAL_KIND", DT_INTEGER, GENERIC_SELECTED_REAL_KIND},
    {"SET_EXPONENT", 0, GENERIC_SET_EXPONENT},
    {"SHAPE", DT_INTEGER, GENERIC_SHAPE},
    {"SIGN", DT_REAL, GENERIC_SIGN},
    {"SIN", DT_REAL, GENERIC_SIN},
    {"SINH", DT_REAL, GENERIC_SINH},
    {"SIZE", DT_INTEGER, GENERIC_SIZE},
    {"SNGL", DT_REAL, GENERIC_NONE},
    {"SPACING", 0, GENERIC_SPACING},
    {"SPREAD", 0, GENERIC_SPREAD},
    {"SQRT", DT_REAL, GENERIC_SQRT},
    {"SUM", 0, GENERIC_SUM},
    {"SYSTEM_CLOCK", DT_SUBROUTINE, GENERIC_SYSTEM_CLOCK},
    {"TAN", DT_REAL, GENERIC_TAN},
    {"TANH", DT_REAL, GENERIC_TANH},
    {"TINY", 0, GENERIC_TINY},
    {"TRANSFER", 0, GENERIC_TRANSFER},
    {"TRANSPOSE", 0, GENERIC_TRANSPOSE},
    {"TRIM", 0, GENERIC_TRIM},
    {"UBOUND", DT_INTEGER, GENERIC_UBOUND},
    {"UNPACK", 0, GENERIC_UNPACK},
    {"VERIFY", DT_INTEGER, GENERIC_VERIFY},
};

// Further Fortran 95 names.
constexpr Intrinsic_name f95_intrinsic_table[F95_INTRINSIC_TABLE_SIZE] = {
    {"CPU_TIME", DT_SUBROUTINE, GENERIC_CPU_TIME},
    {"NULL", 0, GENERIC_NULL},
};

// The double-complex specific names, known only with dci_option.
constexpr Intrinsic_name dci_intrinsic_table[DCI_INTRINSIC_TABLE_SIZE] = {
    {"CDABS", DT_DOUBLE, GENERIC_NONE},
    {"DCMPLX", DT_COMPLEX, GENERIC_DCMPLX},
    {"DCONJG", DT_COMPLEX, GENERIC_NONE},
    {"DIMAG", DT_DOUBLE, GENERIC_NONE},
    {"DREAL", DT_DOUBLE, GENERIC_NONE},
};

// Names added by Fortran 2003.
constexpr Intrinsic_name f2003_intrinsic_table[F2003_INTRINSIC_TABLE_SIZE] = {
    {"COMMAND_ARGUMENT_COUNT", DT_INTEGER, GENERIC_COMMAND_ARGUMENT_COUNT},
    {"EXTENDS_TYPE_OF", DT_LOGICAL, GENERIC_EXTENDS_TYPE_OF},
    {"GET_COMMAND", DT_SUBROUTINE, GENERIC_GET_COMMAND},
    {"GET_COMMAND_ARGUMENT", DT_SUBROUTINE, GENERIC_GET_COMMAND_ARGUMENT},
    {"GET_ENVIRONMENT_VARIABLE", DT_SUBROUTINE, GENERIC_GET_ENVIRONMENT_VARIABLE},
    {"IS_IOSTAT_END", DT_LOGICAL, GENERIC_IS_IOSTAT_END},
    {"IS_IOSTAT_EOR", DT_LOGICAL, GENERIC_IS_IOSTAT_EOR},
    {"MOVE_ALLOC", DT_SUBROUTINE, GENERIC_MOVE_ALLOC},
    {"NEW_LINE", DT_CHARACTER, GENERIC_NEW_LINE},
    {"SAME_TYPE_AS", DT_LOGICAL, GENERIC_SAME_TYPE_AS},
    {"SELECTED_CHAR_KIND", DT_INTEGER, GENERIC_SELECTED_CHAR_KIND},
};

// Names added by Fortran 2008.
constexpr Intrinsic_name f2008_intrinsic_table[F2008_INTRINSIC_TABLE_SIZE] = {
    {"ACOSH", DT_REAL, GENERIC_ACOSH},
    {"ASINH", DT_REAL, GENERIC_ASINH},
    {"ATANH", DT_REAL, GENERIC_ATANH},
    {"ATOMIC_DEFINE", DT_SUBROUTINE, GENERIC_ATOMIC_DEFINE},
    {"ATOMIC_REF", DT_SUBROUTINE, GENERIC_ATOMIC_REF},
    {"BESSEL_J0", DT_REAL, GENERIC_BESSEL_J0},
    {"BESSEL_J1", DT_REAL, GENERIC_BESSEL_J1},
    {"BESSEL_JN", DT_REAL, GENERIC_BESSEL_JN},
    {"BESSEL_Y0", DT_REAL, GENERIC_BESSEL_Y0},
    {"BESSEL_Y1", DT_REAL, GENERIC_BESSEL_Y1},
    {"BESSEL_YN", DT_REAL, GENERIC_BESSEL_YN},
    {"BGE", DT_LOGICAL, GENERIC_BGE},
    {"BGT", DT_LOGICAL, GENERIC_BGT},
    {"BLE", DT_LOGICAL, GENERIC_BLE},
    {"BLT", DT_LOGICAL, GENERIC_BLT},
    {"DSHIFTL", DT_INTEGER, GENERIC_DSHIFTL},
    {"DSHIFTR", DT_INTEGER, GENERIC_DSHIFTR},
    {"ERF", DT_REAL, GENERIC_ERF},
    {"ERFC", DT_REAL, GENERIC_ERFC},
    {"ERFC_SCALED", DT_REAL, GENERIC_ERFC_SCALED},
    {"EXECUTE_COMMAND_LINE", DT_SUBROUTINE, GENERIC_EXECUTE_COMMAND_LINE},
    {"FINDLOC", DT_INTEGER, GENERIC_FINDLOC},
    {"GAMMA", DT_REAL, GENERIC_GAMMA},
    {"HYPOT", DT_REAL, GENERIC_HYPOT},
    {"IALL", DT_INTEGER, GENERIC_IALL},
    {"IANY", DT_INTEGER, GENERIC_IANY},
    {"IMAGE_INDEX", DT_INTEGER, GENERIC_IMAGE_INDEX},
    {"IPARITY", DT_INTEGER, GENERIC_IPARITY},
    {"IS_CONTIGUOUS", DT_LOGICAL, GENERIC_IS_CONTIGUOUS},
    {"LCOBOUND", DT_INTEGER, GENERIC_LCOBOUND},
    {"LEADZ", DT_INTEGER, GENERIC_LEADZ},
    {"LOG_GAMMA", DT_REAL, GENERIC_LOG_GAMMA},
    {"MASKL", DT_INTEGER, GENERIC_MASKL},
    {"MASKR", DT_INTEGER, GENERIC_MASKR},
    {"MERGE_BITS", DT_INTEGER, GENERIC_MERGE_BITS},
    {"NORM2", DT_REAL, GENERIC_NORM2},
    {"NUM_IMAGES", DT_INTEGER, GENERIC_NUM_IMAGES},
    {"PARITY", DT_INTEGER, GENERIC_PARITY},
    {"POPCNT", DT_INTEGER, GENERIC_POPCNT},
    {"POPPAR", DT_INTEGER, GENERIC_POPPAR},
    {"SHIFTA", DT_INTEGER, GENERIC_SHIFTA},
    {"SHIFTL", DT_INTEGER, GENERIC_SHIFTL},
    {"SHIFTR", DT_INTEGER, GENERIC_SHIFTR},
    {"STORAGE_SIZE", DT_INTEGER, GENERIC_STORAGE_SIZE},
    {"THIS_IMAGE", DT_INTEGER, GENERIC_THIS_IMAGE},
    {"TRAILZ", DT_INTEGER, GENERIC_TRAILZ},
    {"UCOBOUND", DT_INTEGER, GENERIC_UCOBOUND},
};

// Names added by Fortran 2018.
constexpr Intrinsic_name f2018_intrinsic_table[F2018_INTRINSIC_TABLE_SIZE] = {
    {"ATOMIC_ADD", DT_SUBROUTINE, GENERIC_ATOMIC_ADD},
    {"ATOMIC_AND", DT_SUBROUTINE, GENERIC_ATOMIC_AND},
    {"ATOMIC_CAS", DT_SUBROUTINE, GENERIC_ATOMIC_CAS},
    {"ATOMIC_FETCH_ADD", DT_SUBROUTINE, GENERIC_ATOMIC_FETCH_ADD},
    {"ATOMIC_FETCH_AND", DT_SUBROUTINE, GENERIC_ATOMIC_FETCH_AND},
    {"ATOMIC_FETCH_OR", DT_SUBROUTINE, GENERIC_ATOMIC_FETCH_OR},
    {"ATOMIC_FETCH_XOR", DT_SUBROUTINE, GENERIC_ATOMIC_FETCH_XOR},
    {"ATOMIC_OR", DT_SUBROUTINE, GENERIC_ATOMIC_OR},
    {"ATOMIC_XOR", DT_SUBROUTINE, GENERIC_ATOMIC_XOR},
    {"COSHAPE", DT_INTEGER, GENERIC_COSHAPE},
    {"CO_BROADCAST", DT_SUBROUTINE, GENERIC_CO_BROADCAST},
    {"CO_MAX", DT_SUBROUTINE, GENERIC_CO_MAX},
    {"CO_MIN", DT_SUBROUTINE, GENERIC_CO_MIN},
    {"CO_REDUCE", DT_SUBROUTINE, GENERIC_CO_REDUCE},
    {"CO_SUM", DT_SUBROUTINE, GENERIC_CO_SUM},
    {"EVENT_QUERY", DT_SUBROUTINE, GENERIC_EVENT_QUERY},
    {"FAILED_IMAGES", DT_INTEGER, GENERIC_FAILED_IMAGES},
    {"GET_TEAM", 0, GENERIC_GET_TEAM},
    {"IMAGE_STATUS", DT_INTEGER, GENERIC_IMAGE_STATUS},
    {"RANK", DT_INTEGER, GENERIC_RANK},
    {"REDUCE", 0, GENERIC_REDUCE},
    {"STOPPED_IMAGES", DT_INTEGER, GENERIC_STOPPED_IMAGES},
    {"TEAM_NUMBER", DT_INTEGER, GENERIC_TEAM_NUMBER},
};

namespace {

// With 8-byte pointers the pointer and two 32-bit words add up to 8 + 4 + 4 = 16 bytes, so padding
// or an added field stops the build. On targets with another pointer size the second operand is
// true and the size goes unchecked.
static_assert(sizeof(Intrinsic_name) == 16 || sizeof(void *) != 8,
              "a name table entry is a pointer and two 32-bit words");

// Every entry of a table filled (an initialiser list shorter than the
// table's size would leave null names behind) and the names in strictly
// ascending byte order, as the binary search requires.
template <int32_t N> constexpr bool well_formed(const Intrinsic_name (&table)[N])
{
    // This loop has to run before the order check: building a string_view from a null pointer is
    // undefined, so a table with a gap must be rejected first.
    for (const Intrinsic_name &e : table)
        if (e.name == nullptr || e.name[0] == '\0') return false;
    // adjacent_find stops at the first neighbouring pair for which the lambda is true, so reaching
    // the end means that no pair is out of order. string_view is used because std::strcmp cannot
    // run in a constant expression; both compare characters as unsigned bytes, so the order
    // checked here is the order search_table relies on.
    return std::adjacent_find(std::begin(table), std::end(table),
                              [](const Intrinsic_name &a, const Intrinsic_name &b) {
                                  // Using >= rather than > also rejects a name entered twice. Byte
                                  // order puts the underscore (95) after the capital letters (65
                                  // to 90) and the digits, which is why COSHAPE stands before
                                  // CO_BROADCAST and LOG10 would stand before LOG_GAMMA.
                                  return std::string_view(a.name) >= std::string_view(b.name);
                              }) == std::end(table);
}
// These checks run at compile time, so a misplaced name stops the build instead of making the
// binary search miss entries. Each table is checked by itself: a name present in two tables is not
// noticed here. A new table needs its own assertion as well as a row in name_tables.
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
    // The next generic number expected. It advances on generic entries alone, so specific names
    // can stand between them: ALLOCATED is 9, ALOG to AMOD are passed over, and ANINT is 10.
    int32_t next = 1;
    for (const Intrinsic_name &e : intrinsic_table) {
        // GENERIC_NONE has to be 0 for this skip to work; it marks names such as ALOG that are a
        // specific and not a generic.
        if (e.generic == 0) continue;
        if (e.generic != next) return false;
        ++next;
    }
    // After generic 113 has matched, next is 114. Fewer or more generics in the table give another
    // value, so adding one in the middle means renumbering the later ones and changing this bound.
    return next == 114;
}
static_assert(generics_in_table_order());

// The tables in the order they are searched.
struct Name_table {
    // The first element of one of the constant arrays above; the row refers to the array and holds
    // no copy.
    const Intrinsic_name *entries;
    int32_t size;
    // Added to the position found by search_table: the third entry of a table, at position 2, has
    // index base + 2. The ranges of different tables must not overlap, or one index would stand
    // for two names.
    int32_t base;        // intrinsic index of the first entry
    // When this is set and dci_option is 0, the names of the table are treated as if they did not
    // exist, which leaves them free for the program's own procedures.
    bool needs_dci;      // searched only with dci_option
};
// The first table that holds a name answers for it, so the order of the rows would matter if a
// name were ever entered twice.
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
    // Both bounds are inclusive, and a size of 0 gives high = -1, so the loop is not entered. For
    // DIMAG in the five double-complex names, the middle is first 2 (DCONJG, smaller), low becomes
    // 3, and the next middle (3 + 4) / 2 = 3 is the match.
    int32_t low = 0, high = size - 1;
    while (low <= high) {
        int32_t middle = (low + high) / 2;
        // The comparison is exact in case and length. The entries are in upper case, so a name in
        // lower case is not found.
        int c = std::strcmp(entries[middle].name, name);
        if (c < 0)
            low = middle + 1;
        else if (c > 0)
            high = middle - 1;
        else
            return middle;
    }
    // The bounds have crossed, so the name is not in this table. The value cannot be confused with
    // a position, as positions start at 0.
    return -1;
}

// The entry of an intrinsic name and its intrinsic index, or null.
const Intrinsic_name *find_intrinsic_name(const char *name, int32_t *index)
{
    for (const Name_table &t : name_tables) {
        // The option is tested on each lookup, so a change of dci_option takes effect from the
        // next name looked up.
        if (t.needs_dci && dci_option == 0) continue;
        int32_t at = search_table(t.entries, t.size, name);
        if (at >= 0) {
            *index = t.base + at;
            // The pointer leads into a constant table and stays valid for the whole run. The index
            // is written on this path alone; when null is returned the caller's variable keeps its
            // value.
            return &t.entries[at];
        }
    }
    return nullptr;
}

// Tells whether a kind code is the default of real, integer, logical, complex or character. The
// default double precision is deliberately outside this set: lookup_intrinsic tests for it first,
// because it must change the type as well as drop the kind.
bool is_default_kind_code(uint32_t code)
{
    return code == uint32_t(default_real) || code == uint32_t(default_integer) ||
           code == uint32_t(default_logical) || code == uint32_t(default_complex) ||
           code == DEFAULT_CHARACTER_CODE;
}

} // namespace

// Settles what kind of procedure a name is by changing the symbol in place. On acceptance the
// type, kind, len and intrinsic index are all overwritten from the table entry and pkind becomes
// PK_INTRINSIC; otherwise the name becomes PK_IMPLICIT_EXTERNAL with its type untouched, or stays
// PK_INTRINSIC with an error. PK_INTRINSIC alone therefore does not prove that an index was
// stored.
void lookup_intrinsic(Symbol *p, Queued_message **list)
{
    // A procedure named as a specific of a generic interface before its
    // kind is known is the program's own.
    if (p->pkind == PK_UNKNOWN && (p->eeflags & EEATTR_GENERIC_SPECIFIC) != 0) {
        // Decided before the name is looked up, so a specific procedure that happens to be called
        // SIN is not taken for the intrinsic.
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
            // The same mark guards the error for a name used the other way round further down, so
            // one symbol gets at most one of these errors from this function.
            if ((p->eflags & EATTR_ERROR_REPORTED) == 0) {
                add_msg(list, p, 1106, MC_ERROR);
                p->eflags |= EATTR_ERROR_REPORTED;
            }
        } else
            p->pkind = PK_IMPLICIT_EXTERNAL;
        return;
    }

    // The table's type for the name, or 0 where the entry gives none, as for MAX. The generic
    // number g is likewise 0 for a name that is a specific alone, such as DSIN.
    const uint32_t s = uint32_t(entry->specific_type);
    const int32_t g = entry->generic;
    // Working copies: the declared type and kind are normalised below for comparison, while the
    // symbol keeps its own values until the name is accepted.
    uint32_t t = p->type;
    int32_t k = p->kind;

    bool accept;
    if (t == 0) {
        // A subroutine intrinsic invoked as a function cannot be it.
        accept = !(s == DT_SUBROUTINE && (p->flags & ATTR_INVOKED) != 0);
    } else if (is_subroutine_type(t)) {
        // A name already known to be a subroutine fits MVBITS but not SIN.
        accept = s == DT_SUBROUTINE;
    } else if ((p->flags & ATTR_EXPLICIT_TYPE) == 0) {
        // The type did not come from a declaration, so it says nothing against the intrinsic and
        // is replaced below. CMPLX typed REAL by its first letter ends up with type 0, the value
        // in its table entry.
        accept = true;
    } else {
        // A declared type: a KIND that names the default kind of its type
        // (or the default double precision) counts as no KIND.
        if (k > 0) {
            // Example: DSIN declared REAL with a kind that resolves to the default double
            // precision becomes DT_DOUBLE with k = 0, equals the table's type, and gets 1103
            // instead of falling through to a later message.
            uint32_t code = resolve_kind(t, k);
            if (code == uint32_t(default_double)) {
                k = 0;
                t = DT_DOUBLE;
            } else if (is_default_kind_code(code)) {
                k = 0;
            }
        }
        // Tested before the generic number, so a generic name declared with exactly its table
        // type, such as REAL ABS, gets 1103 and not 1104.
        if (t == s && k == 0) {
            add_msg(list, p, 1103, MC_WARNING);
        } else if (s == DT_SUBROUTINE) {
            // A data type for a subroutine intrinsic: the program's own
            // function of that name.
            p->pkind = PK_IMPLICIT_EXTERNAL;
            // Leaves before the common assignments at the end, so the program's function keeps its
            // declared type and kind.
            return;
        } else if (g != 0) {
            // A generic name whose declaration differs from the table: INTEGER ABS, or MAX
            // declared with a data type, since its entry has type 0.
            add_msg(list, p, 1104, MC_WARNING);
        } else if (k != 0 && (t == s || (t == DT_REAL && s == DT_DOUBLE))) {
            // Reached by specific names alone. The kind is still nonzero after the normalisation
            // above, so it names no default, while the base type agrees or is REAL against a
            // DOUBLE specific.
            add_msg(list, p, 1102, MC_WARNING);
        } else {
            // What remains is a specific name with a conflicting type, for example INTEGER DSIN.
            add_msg(list, p, 1105, MC_ERROR_U);
        }
        // Whichever of the four messages was given, the name is still taken as the intrinsic and
        // the declared type gives way to the table's.
        accept = true;
    }

    // Two cases arrive here: an untyped name invoked as a function whose entry is a subroutine,
    // and a subroutine name whose entry is not one. A name that is PK_INTRINSIC without
    // ATTR_DECLARED_PROC is not kept as an intrinsic; it becomes external like the others.
    if (!accept) {
        // Used the other way round: an error for a name declared INTRINSIC,
        // else the program's own procedure.  The name stays an intrinsic
        // without an index, so the end of its scope looks it up again: the
        // error is reported once and the symbol marked.
        if (p->pkind == PK_INTRINSIC && (p->flags & ATTR_DECLARED_PROC) != 0) {
            if ((p->eflags & EATTR_ERROR_REPORTED) == 0) {
                // 1803 is for a subroutine name matching an intrinsic that is no subroutine, 1804
                // for the reverse. t still equals p->type here, as the normalisation belongs to a
                // branch that accepts. This message does not go through the list.
                display_error_message(MC_ERROR, is_subroutine_type(t) ? 1803 : 1804, p);
                p->eflags |= EATTR_ERROR_REPORTED;
            }
        } else
            p->pkind = PK_IMPLICIT_EXTERNAL;
        return;
    }

    p->type = s;
    // The kind is cleared first and then set for two names alone. Positions 1 to 4 of the
    // double-complex table are DCMPLX, DCONJG, DIMAG and DREAL, and the test for DT_COMPLEX drops
    // the last two. An entry inserted into that table shifts these positions, so the range below
    // must be adjusted with it.
    p->kind = 0;
    // DCMPLX and DCONJG give the default double complex.
    if (index >= DCI_INTRINSIC_TABLE_BASE + 1 && index <= DCI_INTRINSIC_TABLE_BASE + 4 &&
        s == DT_COMPLEX)
        p->kind = find_kind(uint32_t(default_dcomplex));
    // For an intrinsic the len field carries the generic number, not a character length; it is 0
    // for a specific name such as ALOG.
    p->len = g;
    // The index is narrowed to eight bits, so the highest base plus position over all tables must
    // not exceed 255.
    p->proc.intrinsic_index = uint8_t(index);
    p->pkind = PK_INTRINSIC;
}

// Answers whether a name is an intrinsic without deciding anything for the symbol passed in. Its
// name alone goes into a new procedure symbol, so its declared type, kind and flags have no
// influence on the result. A non-null result is the probe, carrying the type, generic number and
// index that lookup_intrinsic stored.
Symbol *look_for_intrinsic(const Symbol *named)
{
    Symbol *probe = nullptr;
    create_new_symbol(nullptr, &probe, named->name, S_PROCEDURE, nullptr);
    lookup_intrinsic(probe, nullptr);
    // A name found in no table has been turned into PK_IMPLICIT_EXTERNAL by the lookup and gives
    // null.
    return probe->pkind == PK_INTRINSIC ? probe : nullptr;
}
