// Intrinsic subroutine calls (intrinsics/arg_checks.h): the argument
// tables of the subroutines whose arguments follow simple rules, the
// matcher that pairs a CALL's actuals with such a table and checks each
// actual against its entry, and check_intrinsic_subroutine, which chooses
// the table or the subroutine's own rules by generic number (MVBITS,
// RANDOM_NUMBER, CPU_TIME, MOVE_ALLOC, EVENT_QUERY, the kind rules of
// SYSTEM_CLOCK) and hands the atomic and collective subroutines to their
// checkers.
//
// With the final flag 0 (a silent trial during generic resolution)
// nothing is reported and the checks that belong to the reference itself
// are not made; the answer is otherwise the same.
#include "intrinsics/arg_checks.h"

#include <cstdint>
#include <cstring>

#include "core/arrayinfo.h"
#include "core/generic_numbers.h"
#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/string_table.h"
#include "core/type_codes.h"
#include "diagnostics/diagnostics.h"
#include "semantics/definability.h"
#include "semantics/descriptions.h"
#include "semantics/designators.h"
#include "semantics/purity.h"
#include "semantics/type_compatibility.h"
#include "symbols/symbols.h"
#include "types/kinds.h"
#include "types/shape_store.h"
#include "types/value_store.h"

// Type codes of a subroutine argument entry besides an exact cdtype.
enum Subroutine_type_code : int32_t {
    // Codes 3 and 7 are selectors only: type_fits compares the actual's cdtype with
    // default_integer and default_logical, not with these numbers.
    SUB_DEFAULT_INTEGER = 3,
    SUB_DEFAULT_LOGICAL = 7,
    // This is the real cdtype, so it needs no case in type_fits; the default branch there compares
    // it directly.
    SUB_DEFAULT_CHARACTER = CD_CHARACTER,
    // From here on a code accepts a type class rather than one cdtype, so an actual of a
    // non-default kind passes and note_extensions may remark on it.
    SUB_ANY_INTEGER = 30,
    SUB_INTEGER_OR_REAL = 31,
    SUB_ANY_LOGICAL = 32
};
// SUB_OUT and SUB_INOUT both make check_intrinsic_argument demand a definable actual and differ
// only in the message text; SUB_IN skips that test.
enum Subroutine_intent : int32_t { SUB_IN = 1, SUB_OUT = 2, SUB_INOUT = 3 };

// The columns are keyword, type code, least character length, shape code and intent. A length
// below the third column is accepted with an extension note. Shape code 0 demands a scalar, and -8
// a rank-one array of at least 8 elements, so a VALUES of constant shape with 7 elements is
// refused.
const Subroutine_argument date_and_time[4] = {
    {"DATE", SUB_DEFAULT_CHARACTER, 8, 0, SUB_OUT},
    {"TIME", SUB_DEFAULT_CHARACTER, 10, 0, SUB_OUT},
    {"ZONE", SUB_DEFAULT_CHARACTER, 5, 0, SUB_OUT},
    {"VALUES", SUB_DEFAULT_INTEGER, 0, -8, SUB_OUT},
};
// Entry order is the positional order of the arguments. A least length of 0 sets no minimum, since
// no known length lies below it. That COMMAND must be present is not recorded here;
// check_table_then_first sees to it.
const Subroutine_argument execute_command_line[5] = {
    {"COMMAND", SUB_DEFAULT_CHARACTER, 0, 0, SUB_IN},
    {"WAIT", SUB_DEFAULT_LOGICAL, 0, 0, SUB_IN},
    {"EXITSTAT", SUB_DEFAULT_INTEGER, 0, 0, SUB_INOUT},
    {"CMDSTAT", SUB_DEFAULT_INTEGER, 0, 0, SUB_OUT},
    {"CMDMSG", SUB_DEFAULT_CHARACTER, 0, 0, SUB_INOUT},
};
// All three arguments may be left out: the matcher accepts an empty list and no check for a
// required argument follows for this table.
const Subroutine_argument get_command[3] = {
    {"COMMAND", SUB_DEFAULT_CHARACTER, 0, 0, SUB_OUT},
    {"LENGTH", SUB_DEFAULT_INTEGER, 0, 0, SUB_OUT},
    {"STATUS", SUB_DEFAULT_INTEGER, 0, 0, SUB_OUT},
};
const Subroutine_argument get_command_argument[4] = {
    {"NUMBER", SUB_DEFAULT_INTEGER, 0, 0, SUB_IN},
    {"VALUE", SUB_DEFAULT_CHARACTER, 0, 0, SUB_OUT},
    {"LENGTH", SUB_DEFAULT_INTEGER, 0, 0, SUB_OUT},
    {"STATUS", SUB_DEFAULT_INTEGER, 0, 0, SUB_OUT},
};
// TRIM_NAME takes a LOGICAL of any kind, whereas WAIT of EXECUTE_COMMAND_LINE must have the
// default kind.
const Subroutine_argument get_environment_variable[5] = {
    {"NAME", SUB_DEFAULT_CHARACTER, 0, 0, SUB_IN},
    {"VALUE", SUB_DEFAULT_CHARACTER, 0, 0, SUB_OUT},
    {"LENGTH", SUB_DEFAULT_INTEGER, 0, 0, SUB_OUT},
    {"STATUS", SUB_DEFAULT_INTEGER, 0, 0, SUB_OUT},
    {"TRIM_NAME", SUB_ANY_LOGICAL, 0, 0, SUB_IN},
};
// Shape code -1 asks for a rank-one array with at least one element, so a constant shape of size
// zero is refused. The limit on how many of the three may appear together is kept by
// check_random_seed.
const Subroutine_argument random_seed[3] = {
    {"SIZE", SUB_DEFAULT_INTEGER, 0, 0, SUB_OUT},
    {"PUT", SUB_DEFAULT_INTEGER, 0, -1, SUB_IN},
    {"GET", SUB_DEFAULT_INTEGER, 0, -1, SUB_OUT},
};
// Each entry is tested alone here; rules that compare the kinds of several arguments are in
// check_system_clock_kinds, which uses the same slot numbers and takes its keywords from this
// table.
const Subroutine_argument system_clock[3] = {
    {"COUNT", SUB_ANY_INTEGER, 0, 0, SUB_OUT},
    {"COUNT_RATE", SUB_INTEGER_OR_REAL, 0, 0, SUB_OUT},
    {"COUNT_MAX", SUB_ANY_INTEGER, 0, 0, SUB_OUT},
};

namespace {

// The set of used entries is one 32-bit word.
constexpr int32_t max_table_entries = 31;

const char *const intent_out_text = "INTENT(OUT)";
const char *const intent_inout_text = "INTENT(INOUT)";

// What the checkers with rules of their own share about one call. They test report before each
// message, and turn it back into 1 or 0 for the matchers that take a final flag.
struct Call {
    Symbol *intrinsic;
    Inode first;  // 0 for a call without arguments
    bool report;
};

bool is_keyword_argument(Inode actual) { return tree_node(actual)->ntype == N_KEYWORD_ARGUMENT; }
// The leaf below a keyword argument holds the keyword's string pointer in its symbol field, and
// the value is the leaf's next sibling; keyword_of and value_of both rely on this layout.
Inode keyword_leaf(Inode actual) { return Inode(DOWN(actual)); }
Stringptr keyword_of(Inode actual) { return Stringptr(SYMPTR(keyword_leaf(actual))); }
// The value of an actual: itself, or a keyword argument's value.
Inode value_of(Inode actual) { return is_keyword_argument(actual) ? NEXT(keyword_leaf(actual)) : actual; }

// The type class of a node, taken from its cdtype so that a BOZ constant
// counts as the INTEGER its cdtype says; a derived type's Symptr as it is.
int32_t type_class_of(Inode node)
{
    uint32_t code = tree_node(node)->cdtype;
    // find_dtype is asked only for codes from 1 to CDTYPE_CODES - 1; for 0 or anything larger the
    // node's own type word is the answer.
    if (code > 0 && code < uint32_t(CDTYPE_CODES)) return find_dtype(code);
    return int32_t(tree_node(node)->type);
}
bool is_integer(Inode node) { return type_class_of(node) == DT_INTEGER; }
bool is_real(Inode node)
{
    int32_t t = type_class_of(node);
    // DOUBLE PRECISION is a type class of its own, so both must be named for a real argument of
    // either precision to pass.
    return t == DT_REAL || t == DT_DOUBLE;
}
bool is_array(Inode node) { return tree_node(node)->rank != 0; }
bool is_constant_scalar(Inode node)
{
    // Arrays are excluded because the callers go on to read one integer with get_iscalar.
    return (tree_node(node)->flags & NODE_FLAG_CONSTANT) != 0 && !is_array(node);
}
bool is_coindexed(Inode node) { return (tree_node(node)->flags & NODE_FLAG_COINDEXED) != 0; }
bool is_procedure(Inode node) { return (tree_node(node)->flags & NODE_FLAG_PROCEDURE) != 0; }
// A known character length: the length word read as signed is not
// negative.
int32_t length_of(Inode node) { return int32_t(tree_node(node)->length); }

// The symbol a bare name designates, or null.
Symbol *bare_name_symbol(Inode node)
{
    // The symbol field is read only when the down link is negative; a name node with any other
    // link gives null.
    if (tree_node(node)->ntype != N_NAME || tree_node(node)->down >= 0) return nullptr;
    return symptr_to_symbolptr(SYMPTR(node));
}
Symbol *assumed_size_name(Inode node)
{
    // An element or a section is not a bare name, so only the whole array is caught. A symbol
    // without array information gives null as well.
    Symbol *s = bare_name_symbol(node);
    if (s == nullptr || s->ai == nullptr) return nullptr;
    uint8_t k = s->ai->shape_kind;
    return k == SHAPE_ASSUMED_SIZE || k == SHAPE_ASSUMED_SIZE_VARIABLE ? s : nullptr;
}

// Null when the node may be defined (and is then marked as defined);
// otherwise the phrase that says why not.
const char *not_definable(Inode node)
{
    const char *reason = nullptr;
    if (set_node_is_writable(node, &reason, 0)) return nullptr;
    // Callers test the pointer, not the text, so a refusal that comes without a reason must still
    // return something other than null.
    return reason != nullptr ? reason : "";
}

// Called only after a definability failure, which arises for SUB_OUT and SUB_INOUT alone, so
// whatever is not SUB_OUT must be INTENT(INOUT).
const char *intent_text(int32_t intent) { return intent == SUB_OUT ? intent_out_text : intent_inout_text; }

bool default_integer_code(uint32_t code) { return code == uint32_t(default_integer); }

// ---------------------------------------------------------------------------
// One actual against one table entry.

bool type_fits(Inode actual, int32_t type_code)
{
    // The default-kind codes and the exact codes compare the whole cdtype, kind included; the
    // three wider codes look only at the type class, so the kind does not matter.
    uint32_t code = tree_node(actual)->cdtype;
    switch (type_code) {
    case SUB_DEFAULT_INTEGER: return default_integer_code(code);
    case SUB_DEFAULT_LOGICAL: return code == uint32_t(default_logical);
    case SUB_ANY_INTEGER: return is_integer(actual);
    case SUB_INTEGER_OR_REAL: return is_integer(actual) || is_real(actual);
    case SUB_ANY_LOGICAL: return type_class_of(actual) == DT_LOGICAL;
    default: return code == uint32_t(type_code);
    }
}

// The notes on accepted actuals that use a language extension.
void note_extensions(int32_t number, Inode actual, Symbol *intrinsic, const Subroutine_argument &entry)
{
    // Reached only from a reporting run and after every test of the entry has passed, so nothing
    // here changes the answer.
    const Tree_node *p = tree_node(actual);
    bool integer = is_integer(actual);
    if ((entry.type_code == SUB_ANY_INTEGER || entry.type_code == SUB_INTEGER_OR_REAL) && integer &&
        !default_integer_code(p->cdtype))
        display_error_message(MC_EXTENSION_F2003, 4423, entry.keyword, number, intrinsic->name, int32_t(p->kind));
    // An actual accepted for this code that is not INTEGER must be REAL or DOUBLE PRECISION, as
    // type_fits allows nothing else.
    if (entry.type_code == SUB_INTEGER_OR_REAL && !integer)
        display_error_message(MC_EXTENSION_F2003, 4424, entry.keyword, number, intrinsic->name);
    // A negative length is not known at compile time and draws no note. For DATE a length of 6
    // gives one, since 6 < 8, while 8 or more does not.
    if (entry.type_code == SUB_DEFAULT_CHARACTER && length_of(actual) >= 0 && length_of(actual) < entry.length)
        display_error_message(MC_EXTENSION_F2003, 4341, length_of(actual), entry.length, entry.keyword, number,
                              intrinsic->name);
}

// Matches the actuals that remain after the positional ones by keyword.
int32_t match_keywords(const Subroutine_argument *table, int32_t count, Inode actual, Symbol *intrinsic,
                       int32_t final_flag, uint32_t &used)
{
    // The used set arrives with the bits of the positional actuals already on, which is how a
    // keyword that repeats a positional argument is found.
    for (; actual != 0; actual = NEXT(actual)) {
        // A positional actual after a keyword one is not written by the
        // parser; it is one argument more than the list can place.
        if (!is_keyword_argument(actual)) {
            if (final_flag) display_error_message(MC_ERROR, 3871, intrinsic);
            return 0;
        }
        Stringptr k = keyword_of(actual);
        // The comparison below is exact, so a keyword matches only in the upper-case spelling of
        // the tables.
        const char *text = strptr_to_charp(k);
        int32_t j = 0;
        while (j < count && std::strcmp(table[j].keyword, text) != 0) ++j;
        if (j == count) {
            if (final_flag) display_error_message(MC_ERROR, 3612, k, intrinsic->name);
            return 0;
        }
        // Bit j stands for table slot j. In CALL GET_COMMAND(c, COMMAND=d) the positional c has
        // set bit 0, the keyword finds j = 0, and the call is refused as giving COMMAND twice.
        if (used & (1u << j)) {
            if (final_flag) display_error_message(MC_ERROR, 3891, k, intrinsic);
            return 0;
        }
        Inode value = value_of(actual);
        // The number in messages is the table position, not the place in the call: STATUS= of
        // GET_COMMAND is argument 3 even when written first.
        if (!check_intrinsic_argument(j + 1, value, intrinsic, final_flag, table[j])) return 0;
        // Values are stored by table slot, so later checks can read arg in table order however the
        // call was written.
        arg[j] = int32_t(value);
        arg_present[j] = 1;
        used |= 1u << j;
    }
    return 1;
}

// ---------------------------------------------------------------------------
// The subroutines with rules of their own.

// The one argument of RANDOM_NUMBER or CPU_TIME, matched by position or by
// its keyword; 0 after the message.
Inode single_argument(const Call &c, const char *keyword)
{
    if (c.first == 0) {
        if (c.report) display_error_message(MC_ERROR, 3892, keyword, c.intrinsic);
        return 0;
    }
    // A second actual is refused before any keyword is looked at, so the keyword test below deals
    // with a lone argument.
    if (NEXT(c.first) != 0) {
        if (c.report) display_error_message(MC_ERROR, 3871, c.intrinsic);
        return 0;
    }
    if (is_keyword_argument(c.first) && std::strcmp(strptr_to_charp(keyword_of(c.first)), keyword) != 0) {
        if (c.report) display_error_message(MC_ERROR, 3872, keyword_of(c.first), c.intrinsic);
        return 0;
    }
    return value_of(c.first);
}

// Type comes first, then the assumed-size test, then definability; the last also marks the array
// as defined, so it must not run for an actual already refused.
int32_t check_random_number(const Call &c)
{
    Inode harvest = single_argument(c, "HARVEST");
    if (harvest == 0) return 0;
    if (!is_real(harvest)) {
        if (c.report) display_error_message(MC_ERROR, 3868);
        return 0;
    }
    // A whole assumed-size array has no known last extent, so the count of numbers to store could
    // not be determined.
    if (Symbol *array = assumed_size_name(harvest)) {
        if (c.report) display_error_message(MC_ERROR, 4891, array, mkstring("RANDOM_NUMBER"));
        return 0;
    }
    // A whole array given by its bare name is tested too: an INTENT(IN)
    // dummy array cannot receive the numbers any more than its elements.
    if (const char *why = not_definable(harvest)) {
        if (c.report) display_error_message(MC_ERROR, 3994, why, intent_out_text, "HARVEST", 1, c.intrinsic);
        return 0;
    }
    return 1;
}

// The tests form one chain, so just the first fault is reported. Definability stands last because
// success there marks TIME as defined.
int32_t check_cpu_time(const Call &c)
{
    Inode time = single_argument(c, "TIME");
    if (time == 0) return 0;
    int number = 0;
    // Set only by the last test of the chain, hence not null exactly when the number is 3867, the
    // one message that prints it.
    const char *why = nullptr;
    if (!is_real(time)) number = 3865;
    else if (is_array(time)) number = 3866;
    else if (is_procedure(time)) number = 3874;
    else if ((why = not_definable(time)) != nullptr) number = 3867;
    if (number == 0) return 1;
    if (c.report) {
        // The branches differ because each message takes its own arguments: keyword and symbol for
        // 3874, the reason for 3867, none for 3865 and 3866.
        if (number == 3874) display_error_message(MC_ERROR, number, "TIME", c.intrinsic);
        else if (number == 3867) display_error_message(MC_ERROR, number, why);
        else display_error_message(MC_ERROR, number);
    }
    return 0;
}

// The reference node of a call matched by get_actuals: the parent of the
// first actual.  With no actual there is none, and the first required
// argument is reported missing.
int32_t match_by_actuals_table(const Call &c, int32_t count, const Actuals_entry *table)
{
    if (c.first == 0) {
        if (c.report) display_error_message(MC_ERROR, 3892, table[0].keyword, c.intrinsic);
        return 0;
    }
    // On success the actuals lie in arg by slot, and the callers read them there through their
    // slot enumerations.
    return get_actuals(UP(c.first), count, table, c.report ? 1 : 0);
}

// The values index arg after the match, so they must follow the entry order of mvbits_actuals.
// check_mvbits also loops from MV_FROM to MV_TOPOS and needs them to stay contiguous.
enum Mvbits_slot : int32_t { MV_FROM = 0, MV_FROMPOS = 1, MV_LEN = 2, MV_TO = 3, MV_TOPOS = 4 };

// A constant scalar argument that is negative.
bool negative_constant(Inode node) { return is_constant_scalar(node) && get_iscalar(node) < 0; }

// The first fault of the bit ranges, reported; 0 when the call must be
// refused (LEN beyond the bit size), else 1.
int32_t check_mvbits_ranges(const Call &c)
{
    // Called only in a reporting run, which is why the messages below are not guarded by c.report.
    Inode from = Inode(arg[MV_FROM]), frompos = Inode(arg[MV_FROMPOS]), len = Inode(arg[MV_LEN]),
          to = Inode(arg[MV_TO]), topos = Inode(arg[MV_TOPOS]);
    // A fault that returns 1 has been reported but does not refuse the call; the caller still goes
    // on to the purity check of TO.
    if (negative_constant(frompos)) {
        display_error_message(MC_ERROR, 3909, "FROMPOS", c.intrinsic);
        return 1;
    }
    if (negative_constant(len)) {
        display_error_message(MC_ERROR, 3909, "LEN", c.intrinsic);
        return 1;
    }
    // When TO is definable this call marks it as defined, so it has an effect beyond the test.
    if (not_definable(to) != nullptr) {
        display_error_message(MC_ERROR, 3910);
        return 1;
    }
    if (negative_constant(topos)) {
        display_error_message(MC_ERROR, 3909, "TOPOS", c.intrinsic);
        return 1;
    }
    // MVBITS is elemental: with any array argument there is one result per element, and a scalar
    // TO could not hold them.
    if (!is_array(to) && (is_array(from) || is_array(frompos) || is_array(len) || is_array(topos))) {
        display_error_message(MC_ERROR, 3913);
        return 1;
    }
    uint32_t code = tree_node(from)->cdtype;
    bool integer_code = code == CD_INTEGER1 || code == CD_INTEGER2 || code == CD_INTEGER4 || code == CD_INTEGER8;
    // Without a constant LEN or one of the four known integer codes there is no limit to compare
    // with, so the remaining tests are skipped.
    if (!is_constant_scalar(len) || !integer_code) return 1;
    int64_t n = get_iscalar(len);  // not negative: refused above
    int32_t bits = bit_size_intrinsic(code);
    // LEN equal to the bit size is allowed. With 32 bits and LEN = 8 a position may be at most 24:
    // FROMPOS = 25 is reported, 24 is not. At most one of the two position messages appears.
    if (n > bits) {
        display_error_message(MC_ERROR, 4839, n, bits);
        return 0;
    }
    // Compared as POS > BITS - LEN, which cannot overflow where the sum
    // of a position near HUGE and LEN would.
    if (is_constant_scalar(frompos) && get_iscalar(frompos) > bits - n)
        display_error_message(MC_ERROR, 3911);
    else if (is_constant_scalar(topos) && get_iscalar(topos) > bits - n)
        display_error_message(MC_ERROR, 3912);
    return 1;
}

int32_t check_mvbits(const Call &c)
{
    if (!match_by_actuals_table(c, 5, mvbits_actuals)) return 0;
    Shapeptr shape = 0;
    // A separate flag records that a first array was seen, so the shape value itself never has to
    // mean "none yet".
    bool have_shape = false;
    for (int32_t k = MV_FROM; k <= MV_TOPOS; ++k) {
        Inode a = Inode(arg[k]);
        // Scalars conform with any shape, so only the arrays are compared, each with the first one
        // found.
        if (!is_array(a)) continue;
        if (!have_shape) {
            shape = Shapeptr(tree_node(a)->shape);
            have_shape = true;
        } else if (neqshape(shape, Shapeptr(tree_node(a)->shape), 0)) {
            if (c.report) display_error_message(MC_ERROR, 3907);
            return 0;
        }
    }
    Inode from = Inode(arg[MV_FROM]), to = Inode(arg[MV_TO]);
    // Equal cdtypes mean that type and kind must both agree; an INTEGER(4) FROM with an INTEGER(8)
    // TO is refused.
    if (tree_node(from)->cdtype != tree_node(to)->cdtype) {
        if (c.report)
            display_error_message(MC_ERROR, 4321, "FROM", cdtype_name(tree_node(from)->cdtype), "TO",
                                  cdtype_name(tree_node(to)->cdtype), "MVBITS");
        return 0;
    }
    // A silent trial ends here, before the range, definability and purity checks, which concern
    // only the reference itself.
    if (!c.report) return 1;
    if (!check_mvbits_ranges(c)) return 0;
    check_pure_variable(to, 3838);
    return 1;
}

// Slots of arg after the match; they must keep the entry order of move_alloc_actuals. MA_STAT and
// MA_ERRMSG plus one also serve as argument numbers in messages.
enum Move_alloc_slot : int32_t { MA_FROM = 0, MA_TO = 1, MA_STAT = 2, MA_ERRMSG = 3 };

// The symbol of a whole object: a bare name, or the component named last
// in a component reference; null for anything else.
Symbol *whole_object_symbol(Inode node)
{
    const Tree_node *p = tree_node(node);
    if (p->ntype == N_NAME) return bare_name_symbol(node);
    if (p->ntype != N_COMPONENT || p->down <= 0) return nullptr;
    // Below a component reference comes the base and then, as its sibling, the component: for a%b
    // the answer is the symbol of b. An element such as a%b(1) is not a component node at the top
    // and gives null.
    Inode part = NEXT(Inode(p->down));
    if (part == 0 || tree_node(part)->ntype != N_COMPONENT_NAME || tree_node(part)->down >= 0) return nullptr;
    return symptr_to_symbolptr(SYMPTR(part));
}

// STAT or ERRMSG of MOVE_ALLOC: scalar, of a usable type, definable, not
// coindexed.
int32_t check_move_alloc_status(const Call &c, int32_t slot)
{
    bool stat = slot == MA_STAT;
    const char *keyword = stat ? "STAT" : "ERRMSG";
    Inode a = Inode(arg[slot]);
    // Given before the tests, so the extension remark appears even when the argument is then
    // refused.
    if (c.report) display_error_message(MC_EXTENSION_F2018, 4396, keyword, "MOVE_ALLOC");
    if (is_array(a)) {
        if (c.report) display_error_message(MC_ERROR, 3951, keyword, "MOVE_ALLOC");
        return 0;
    }
    // The standard asks for a status variable with a decimal range of at least four digits, which
    // a one-byte integer does not have.
    if (stat && tree_node(a)->cdtype == CD_INTEGER1) {
        if (c.report) display_error_message(MC_ERROR, 5147, c.intrinsic);
        return 0;
    }
    if (!stat && tree_node(a)->cdtype != CD_CHARACTER) {
        if (c.report) display_error_message(MC_ERROR, 5245, keyword, "MOVE_ALLOC");
        return 0;
    }
    if (const char *why = not_definable(a)) {
        // The slot counts from 0 and the message from 1, so STAT is argument 3 and ERRMSG argument
        // 4.
        if (c.report) display_error_message(MC_ERROR, 3994, why, intent_out_text, keyword, slot + 1, c.intrinsic);
        return 0;
    }
    if (is_coindexed(a)) {
        if (c.report) display_error_message(MC_ERROR, 5173, keyword, "MOVE_ALLOC");
        return 0;
    }
    return 1;
}

// Each rule is tried on FROM and TO before the next rule begins. If FROM is coindexed and TO is
// not definable, the message is therefore about TO.
int32_t check_move_alloc_objects(const Call &c, Inode from, Inode to)
{
    const char *const keywords[2] = {"FROM", "TO"};
    const Inode objects[2] = {from, to};
    // FROM must be definable as well as TO, because MOVE_ALLOC leaves it deallocated.
    for (int k = 0; k < 2; ++k)
        if (const char *why = not_definable(objects[k])) {
            if (c.report) display_error_message(MC_ERROR, 4411, keywords[k], why);
            return 0;
        }
    for (int k = 0; k < 2; ++k)
        if (is_coindexed(objects[k])) {
            if (c.report) display_error_message(MC_ERROR, 5173, keywords[k], "MOVE_ALLOC");
            return 0;
        }
    for (int k = 0; k < 2; ++k) {
        Symbol *s = whole_object_symbol(objects[k]);
        if (s == nullptr) {
            if (c.report) display_error_message(MC_ERROR, 4363, keywords[k], "MOVE_ALLOC");
            return 0;
        }
        // For a component reference this is the flag of the component, so in a%b it is b that must
        // be allocatable, whatever a is.
        if ((s->flags & ATTR_ALLOCATABLE) == 0) {
            if (c.report) display_error_message(MC_ERROR, 4364, keywords[k], k + 1, "MOVE_ALLOC");
            return 0;
        }
    }
    return 1;
}

int32_t check_move_alloc_types(const Call &c, Inode from, Inode to)
{
    const Tree_node *f = tree_node(from), *t = tree_node(to);
    if (f->rank != t->rank) {
        if (c.report) display_error_message(MC_ERROR, 4412, int32_t(f->rank), int32_t(t->rank));
        return 0;
    }
    if (f->corank != t->corank) {
        if (c.report) display_error_message(MC_ERROR, 5243, int32_t(f->corank), int32_t(t->corank));
        return 0;
    }
    bool from_polymorphic = node_is_polymorphic(from) != 0, to_polymorphic = node_is_polymorphic(to) != 0;
    // A polymorphic FROM may hold an extension of its declared type, which a TO of fixed type
    // could not take over.
    if (from_polymorphic && !to_polymorphic) {
        if (c.report) display_error_message(MC_ERROR, 4413, "FROM", "TO");
        return 0;
    }
    // TO's type goes first because compatibility has a direction: a polymorphic TO may receive an
    // extension of its type, but not the reverse. A TO that is not polymorphic needs the very same
    // type and kind.
    int fits = to_polymorphic ? type_compatible(t->type, t->kind, f->type, f->kind)
                              : same_data_type(f->type, f->kind, t->type, t->kind);
    if (!fits) {
        if (c.report) display_error_message(MC_ERROR, 4414);
        return 0;
    }
    // Lengths are compared only when both are known, that is, not negative: 5 against 8 is
    // refused, while a deferred length against 8 passes.
    if (f->type == DT_CHARACTER && t->type == DT_CHARACTER && length_of(from) >= 0 && length_of(to) >= 0 &&
        length_of(from) != length_of(to)) {
        if (c.report)
            display_error_message(MC_ERROR, 3953, int64_t(length_of(from)), int64_t(length_of(to)), "MOVE_ALLOC");
        return 0;
    }
    return 1;
}

int32_t check_move_alloc(const Call &c)
{
    if (!match_by_actuals_table(c, 4, move_alloc_actuals)) return 0;
    Inode from = Inode(arg[MA_FROM]), to = Inode(arg[MA_TO]);
    // The object tests come first, so the type comparison sees only whole allocatable objects.
    if (!check_move_alloc_objects(c, from, to) || !check_move_alloc_types(c, from, to)) return 0;
    // Both arguments are optional, and their slots of arg may be read only where arg_present is
    // set.
    bool stat = arg_present[MA_STAT] != 0, errmsg = arg_present[MA_ERRMSG] != 0;
    if (stat && !check_move_alloc_status(c, MA_STAT)) return 0;
    if (errmsg && !check_move_alloc_status(c, MA_ERRMSG)) return 0;
    if (!c.report) return 1;
    check_pure_variable(from, 3838);
    check_pure_variable(to, 3837);
    if (stat) check_pure_variable(Inode(arg[MA_STAT]), 3837);
    if (errmsg) check_pure_variable(Inode(arg[MA_ERRMSG]), 3838);
    // Without STAT an error ends the program, so the text for ERRMSG would never be seen; this is
    // a warning and the call stands.
    if (errmsg && !stat) display_error_message(MC_WARNING, 5244, "MOVE_ALLOC");
    return 1;
}

// Slots of arg after the match, in the argument order of event_query_interface.
enum Event_query_slot : int32_t { EQ_EVENT = 0, EQ_COUNT = 1, EQ_STAT = 2 };

int32_t check_event_query(const Call &c)
{
    // Besides reporting the missing argument, this protects the next step, which takes the
    // reference node from the first actual.
    if (c.first == 0) {
        if (c.report) display_error_message(MC_ERROR, 5308, c.intrinsic);
        return 0;
    }
    // The EVENT entry's type is EVENT_TYPE as the reader has loaded it,
    // read when the check runs; before it is loaded no type matches.
    if (!check_transformational(c.intrinsic, UP(c.first), c.report ? 1 : 0, event_query_interface)) return 0;
    // Read without a look at arg_present, so this relies on the match above having placed COUNT.
    Inode count = Inode(arg[EQ_COUNT]);
    if (const char *why = not_definable(count)) {
        if (c.report) display_error_message(MC_ERROR, 3994, why, intent_out_text, "COUNT", 2, c.intrinsic);
        return 0;
    }
    uint32_t code = tree_node(count)->cdtype;
    // COUNT needs at least the decimal range of a default integer, which one and two bytes do not
    // give. STAT below has the weaker rule and is refused only for one byte.
    if (code == CD_INTEGER1 || code == CD_INTEGER2) {
        if (c.report) display_error_message(MC_ERROR, 5444, "COUNT", 2, c.intrinsic);
        return 0;
    }
    bool stat_present = arg_present[EQ_STAT] != 0;
    // 0 stands for an absent STAT and makes the loop over the coindexed objects pass it by.
    Inode stat = stat_present ? Inode(arg[EQ_STAT]) : 0;
    if (stat_present) {
        if (const char *why = not_definable(stat)) {
            if (c.report) display_error_message(MC_ERROR, 3994, why, intent_out_text, "STAT", 3, c.intrinsic);
            return 0;
        }
        if (tree_node(stat)->cdtype == CD_INTEGER1) {
            if (c.report) display_error_message(MC_ERROR, 5147, c.intrinsic);
            return 0;
        }
    }
    if (!c.report) return 1;
    const char *const keywords[2] = {"EVENT", "STAT"};
    const Inode objects[2] = {Inode(arg[EQ_EVENT]), stat};
    for (int k = 0; k < 2; ++k)
        if (objects[k] != 0 && is_coindexed(objects[k])) {
            display_error_message(MC_ERROR, 5173, keywords[k], "EVENT_QUERY");
            return 0;
        }
    return 1;
}

// RANDOM_SEED takes at most one argument; a bare name of an OPTIONAL
// dummy is not counted, since it may be absent.
int32_t check_random_seed(const Call &c)
{
    // A call without arguments is valid and asks the processor to choose the seed.
    if (c.first == 0) return 1;
    int32_t counted = 0;
    int32_t walked = 0;
    for (Inode a = c.first; a != 0 && walked < matched_argument_slots; a = NEXT(a), ++walked) {
        Symbol *s = bare_name_symbol(value_of(a));
        // With PUT=p and GET=g, two ordinary variables count 2 and are refused; if p is an
        // OPTIONAL dummy the count is 1 and the call goes on to the table.
        if (s == nullptr || (s->flags & ATTR_OPTIONAL) == 0) ++counted;
    }
    // The walk stops at the slot limit, and reaching it refuses the call even when every actual
    // was an uncounted OPTIONAL dummy.
    if (counted > 1 || walked == matched_argument_slots) {
        if (c.report) display_error_message(MC_ERROR, 3871, c.intrinsic);
        return 0;
    }
    return check_intrinsic_interface(random_seed, 3, c.first, c.intrinsic, c.report ? 1 : 0);
}

// The kinds of SYSTEM_CLOCK's arguments, after a successful match and only
// for the reference itself.
int32_t check_system_clock_kinds()
{
    // Reads arg and arg_present as the interface match has just left them, so no other match may
    // come between. The first argument of one or two bytes refuses the call.
    for (int32_t k = 0; k < 3; ++k) {
        if (!arg_present[k]) continue;
        Inode a = Inode(arg[k]);
        uint32_t code = tree_node(a)->cdtype;
        if (code != CD_INTEGER1 && code != CD_INTEGER2) continue;
        if (describable(a))
            display_error_message(MC_ERROR, 5544, system_clock[k].keyword, k + 1, description_of(a));
        else
            display_error_message(MC_ERROR, 5545, system_clock[k].keyword, k + 1);
        return 0;
    }
    uint32_t kind_code = 0;
    // The slot of the first INTEGER argument, or -1 while there is none; its kind is the one the
    // others are measured against.
    int32_t first = -1;
    for (int32_t k = 0; k < 3; ++k) {
        if (!arg_present[k]) continue;
        Inode a = Inode(arg[k]);
        // Only COUNT_RATE can be of another type, and it is treated after the loop.
        if (!is_integer(a)) continue;
        uint32_t code = tree_node(a)->cdtype;
        if (first < 0) {
            first = k;
            kind_code = code;
        } else if (code != kind_code) {
            display_error_message(MC_WARNING, 5552, system_clock[first].keyword, first + 1, cdtype_name(kind_code),
                                  system_clock[k].keyword, k + 1, cdtype_name(code));
            // One mismatch is enough: with COUNT of INTEGER(8) and COUNT_MAX of INTEGER(4) the
            // warning is given at k = 2, the call is accepted and the remarks on the kind below
            // are left out.
            return 1;
        }
    }
    // A real COUNT_RATE given alone supplies the kind for the final note; beside an integer
    // argument it draws the mixed-kinds remark, and the integer kind is kept.
    if (arg_present[1] && !is_integer(Inode(arg[1]))) {
        uint32_t rate = tree_node(Inode(arg[1]))->cdtype;
        if (first < 0)
            kind_code = rate;
        else
            display_error_message(MC_QUESTIONABLE, 5552, system_clock[first].keyword, first + 1,
                                  cdtype_name(kind_code), "COUNT_RATE", 2, cdtype_name(rate));
    }
    if (kind_code == CD_INTEGER8) return 1;
    // The kind is still 0 only when no argument was given.
    if (kind_code == 0)
        display_error_message(MC_QUESTIONABLE, 5553);
    else
        display_error_message(MC_NOTE, 5554, cdtype_name(kind_code));
    return 1;
}

// A table check followed by the required first argument.
int32_t check_table_then_first(const Call &c, const Subroutine_argument *table, int32_t count,
                               const char *first_keyword)
{
    int32_t final_flag = c.report ? 1 : 0;
    // The table match does not complain of missing arguments: CALL GET_COMMAND_ARGUMENT(VALUE=v)
    // passes it, and the second step is what looks for NUMBER.
    if (!check_intrinsic_interface(table, count, c.first, c.intrinsic, final_flag)) return 0;
    return check_for_argument(c.first, first_keyword, c.intrinsic, final_flag);
}

// Null means the number is not that of an atomic subroutine and lets the caller try the collective
// ones.
const Atomic_descriptor *atomic_descriptor(int32_t generic)
{
    switch (generic) {
    case GENERIC_ATOMIC_DEFINE: return &atomic_define_sub;
    case GENERIC_ATOMIC_REF: return &atomic_ref_sub;
    case GENERIC_ATOMIC_ADD: return &atomic_add_sub;
    case GENERIC_ATOMIC_AND: return &atomic_and_sub;
    case GENERIC_ATOMIC_CAS: return &atomic_cas_sub;
    case GENERIC_ATOMIC_FETCH_ADD: return &atomic_fetch_add_sub;
    case GENERIC_ATOMIC_FETCH_AND: return &atomic_fetch_and_sub;
    case GENERIC_ATOMIC_FETCH_OR: return &atomic_fetch_or_sub;
    case GENERIC_ATOMIC_FETCH_XOR: return &atomic_fetch_xor_sub;
    case GENERIC_ATOMIC_OR: return &atomic_or_sub;
    case GENERIC_ATOMIC_XOR: return &atomic_xor_sub;
    default: return nullptr;
    }
}

// Null here leaves the caller with no candidate, and it ends in the internal error.
const Collective_descriptor *collective_descriptor(int32_t generic)
{
    switch (generic) {
    case GENERIC_CO_BROADCAST: return &co_broadcast_sub;
    case GENERIC_CO_MAX: return &co_max_sub;
    case GENERIC_CO_MIN: return &co_min_sub;
    case GENERIC_CO_REDUCE: return &co_reduce_sub;
    case GENERIC_CO_SUM: return &co_sum_sub;
    default: return nullptr;
    }
}

}  // namespace

int32_t check_intrinsic_argument(int32_t number, Inode actual, Symbol *intrinsic, int32_t final_flag,
                                 Subroutine_argument entry)
{
    const Tree_node *p = tree_node(actual);
    // The first failing test fixes the message number. Definability comes after the type and shape
    // tests because its success marks the actual as defined, which a mismatched actual should not
    // be.
    int failure = 0;
    const char *why = nullptr;
    if (!type_fits(actual, entry.type_code)) failure = 3896;
    else if (is_procedure(actual)) failure = 3874;
    else if (entry.shape_code != 0 && !is_array(actual)) failure = 3990;
    else if (entry.shape_code == 0 && is_array(actual)) failure = 3991;
    else if (is_array(actual) && p->rank != 1) failure = 3992;
    else if (is_array(actual) && constant_shapep(Shapeptr(p->shape)) &&
             nelts_from_shape(Shapeptr(p->shape)) < -int64_t(entry.shape_code))
        failure = 3993;
    else if ((entry.intent == SUB_OUT || entry.intent == SUB_INOUT) && (why = not_definable(actual)) != nullptr)
        failure = 3994;
    else if (assumed_size_name(actual) != nullptr)
        failure = 4891;
    // A silent trial has its answer here, ahead of both the messages and the extension notes.
    if (!final_flag) return failure == 0 ? 1 : 0;
    // The messages are grouped by the arguments they take: some want the intrinsic's symbol,
    // others its name, and 3994 also the reason and the intent.
    switch (failure) {
    case 0: note_extensions(number, actual, intrinsic, entry); return 1;
    case 3896:
    case 3874: display_error_message(MC_ERROR, failure, entry.keyword, intrinsic); break;
    case 3994:
        display_error_message(MC_ERROR, failure, why, intent_text(entry.intent), entry.keyword, number, intrinsic);
        break;
    case 4891: display_error_message(MC_ERROR, failure, assumed_size_name(actual), intrinsic->name); break;
    default: display_error_message(MC_ERROR, failure, entry.keyword, number, intrinsic->name); break;
    }
    return 0;
}

int32_t check_intrinsic_interface(const Subroutine_argument *table, int32_t count, Inode first_actual,
                                  Symbol *intrinsic, int32_t final_flag)
{
    // A count above 31 is an internal error, as each slot needs its own bit in the used word.
    if (count < 0 || count > max_table_entries) semerr("P: Too many args");
    // Only the presence marks are cleared. arg keeps old values in slots this call does not fill,
    // so readers must test arg_present first.
    for (int32_t k = 0; k < count; ++k) arg_present[k] = 0;
    uint32_t used = 0;
    int32_t i = 0;
    Inode actual = first_actual;
    // Positional actuals fill the slots from 0 upward until the first keyword argument, where
    // match_keywords takes over.
    for (; actual != 0 && !is_keyword_argument(actual); actual = NEXT(actual), ++i) {
        // Tested before the entry is read, so a fourth positional argument of GET_COMMAND is
        // refused instead of reading past the table.
        if (i == count) {
            if (final_flag) display_error_message(MC_ERROR, 3871, intrinsic);
            return 0;
        }
        if (!check_intrinsic_argument(i + 1, actual, intrinsic, final_flag, table[i])) return 0;
        arg[i] = int32_t(actual);
        arg_present[i] = 1;
        used |= 1u << i;
    }
    // Slots left empty are no fault here; callers with a required argument check for it
    // themselves.
    if (actual == 0) return 1;
    // Every slot is already taken, so a remaining keyword argument is reported as one too many
    // rather than as a repeated or unknown keyword.
    if (i == count) {
        if (final_flag) display_error_message(MC_ERROR, 3871, intrinsic);
        return 0;
    }
    return match_keywords(table, count, actual, intrinsic, final_flag, used);
}

int check_intrinsic_subroutine(Symbol *intrinsic, Inode first_actual, int report)
{
    Call c{intrinsic, first_actual, report != 0};
    int32_t final_flag = c.report ? 1 : 0;
    // For an intrinsic subroutine the symbol's len field carries the generic number.
    int32_t generic = intrinsic->len;
    switch (generic) {
    case GENERIC_DATE_AND_TIME: return check_intrinsic_interface(date_and_time, 4, first_actual, intrinsic, final_flag);
    case GENERIC_MVBITS: return check_mvbits(c);
    case GENERIC_RANDOM_NUMBER: return check_random_number(c);
    case GENERIC_RANDOM_SEED: return check_random_seed(c);
    case GENERIC_SYSTEM_CLOCK:
        // The kind rules need the slots this match fills, so they follow it, and only for the
        // reference itself.
        if (!check_intrinsic_interface(system_clock, 3, first_actual, intrinsic, final_flag)) return 0;
        return c.report ? check_system_clock_kinds() : 1;
    case GENERIC_CPU_TIME: return check_cpu_time(c);
    case GENERIC_GET_COMMAND: return check_intrinsic_interface(get_command, 3, first_actual, intrinsic, final_flag);
    case GENERIC_GET_COMMAND_ARGUMENT: return check_table_then_first(c, get_command_argument, 4, "NUMBER");
    case GENERIC_GET_ENVIRONMENT_VARIABLE: return check_table_then_first(c, get_environment_variable, 5, "NAME");
    case GENERIC_MOVE_ALLOC: return check_move_alloc(c);
    case GENERIC_EXECUTE_COMMAND_LINE: return check_table_then_first(c, execute_command_line, 5, "COMMAND");
    case GENERIC_EVENT_QUERY: return check_event_query(c);
    default: break;
    }
    // Numbers without a case above are tried as atomic, then as collective; the descriptor found
    // is what tells one shared checker which subroutine it has.
    if (const Atomic_descriptor *d = atomic_descriptor(generic))
        return check_atomic_subroutine(intrinsic, first_actual, final_flag, *d);
    if (const Collective_descriptor *d = collective_descriptor(generic))
        return check_collective(intrinsic, first_actual, final_flag, *d);
    // Reached only when the number belongs to none of the groups, which is an internal error and
    // not a fault of the user's program.
    semerr("P: Unknown intrinsic subroutine index $I name $T", generic, intrinsic->name);
    return 0;
}
