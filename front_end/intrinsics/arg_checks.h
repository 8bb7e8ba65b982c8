// Intrinsic argument checking: the argument-description tables of the
// intrinsic procedures, the matched-argument arrays they fill, and the
// matchers and checkers that pair a reference's actual arguments with an
// intrinsic's keywords, check them and write the result's type, kind,
// length, rank and shape into the reference node.
//
// A matcher fills `arg` and `arg_present` for the entries of the table it
// was given; a folder that follows reads them.  They are valid from one
// match until the next.  The final flag (0 while generic resolution tries
// an intrinsic as a candidate, 1 for the reference itself) silences a
// matcher's own messages but changes neither its matching nor the
// attributes it writes.
//
// Where two descriptions of a routine here disagree, the routine keeps the
// form of the one that specifies it; the notes beside the declarations say
// which reading was taken.
#pragma once

#include <cstdint>

#include "core/uindex.h"

struct Symbol;

// ---------------------------------------------------------------------------
// Matched arguments.

constexpr int32_t matched_argument_slots = 104;

// The node matched to entry i of the table in use (for a keyword argument
// its value node, not the keyword node); meaningful only where
// arg_present[i] is nonzero.
extern int32_t arg[matched_argument_slots];
// Nonzero where entry i of the table in use was matched by the reference.
extern int32_t arg_present[matched_argument_slots];

// Where the matchers of the reductions, the location functions and FINDLOC
// leave their arguments, whichever descriptor matched.  Entry 1 of a
// reduction is DIM when its node is INTEGER and MASK when it is LOGICAL.
enum Reduction_slot : int32_t { RED_ARRAY = 0, RED_DIM_OR_MASK = 1, RED_MASK = 2 };
enum Location_slot : int32_t { LOC_ARRAY = 0, LOC_DIM = 1, LOC_MASK = 2, LOC_KIND = 3, LOC_BACK = 4 };
enum Findloc_slot : int32_t {
    FINDLOC_ARRAY = 0,
    FINDLOC_VALUE = 1,
    FINDLOC_DIM = 2,
    FINDLOC_MASK = 3,
    FINDLOC_KIND = 4,
    FINDLOC_BACK = 5
};

// 1 when the actual is a null actual: flagged as a disassociated pointer or
// an unallocated allocatable and known to be one at compile time (a
// constant, a component of a constant, or a reference to the intrinsic
// NULL).  Only null actuals are refused as disassociated or unallocated; a
// pointer or allocatable variable of unknown state is not.
int32_t is_null_actual(Inode actual);

// ---------------------------------------------------------------------------
// Record types of the argument tables.  Every table is constant data;
// descriptors are passed by value.

// Type codes of the actuals tables and of the special and interface
// entries (the interface entries add their own codes 24, 26, 32 and 33).
enum Argument_type_code : int32_t {
    ATC_INTEGER = 1,
    ATC_REAL = 2,
    ATC_CHARACTER = 3,
    ATC_LOGICAL = 4,
    ATC_COMPLEX = 5,
    ATC_NUMERIC = 16,
    ATC_INTEGER_OR_REAL = 23,  // a BOZ constant included
    ATC_ANY = 25,
    ATC_NUMERIC_OR_LOGICAL = 35
};

// One entry of an actuals table (the tables named *_actuals).
struct Actuals_entry {
    const char *keyword;  // upper case
    int32_t required;     // 1 required, 0 optional
    int32_t type_code;    // Argument_type_code
};

// One entry of a specific argument list: the keyword and the cdtype of
// the argument, a default kind of its type as the list writes it.
struct Specific_argument {
    const char *keyword;
    uint32_t cdtype;  // CD_INTEGER4, CD_REAL4, CD_REAL8, CD_COMPLEX4, CD_COMPLEX8 or CD_CHARACTER
};

// Flag bits of a special argument entry.
constexpr int32_t SPECIAL_OPTIONAL = 0x1;
constexpr int32_t SPECIAL_CONSTANT_KIND = 0x100;
constexpr int32_t SPECIAL_DEFAULT_KIND = 0x10000;
constexpr int32_t SPECIAL_LENGTH_ONE = 0x1000000;

// One entry of a special descriptor.
struct Special_argument {
    const char *keyword;
    int32_t type_code;       // Argument_type_code
    int32_t flags;           // SPECIAL_* bits
    int32_t kind_agreement;  // 0: type and kind must equal the first argument's; 1: free
    int32_t unused;          // 0
};

// A special descriptor: the result's type class, its kind rule (0 the
// default kind, -1 the first argument's, -2 KIND= else the default, -3
// KIND= else the first argument's, and the rules of the conversion
// descriptors), and the entries.
struct Special_descriptor {
    int32_t result_type;
    int32_t kind_rule;
    int32_t count;
    int32_t unused;  // 0
    const Special_argument *entries;
};

// Rank rules of an interface argument entry.
enum Interface_rank_rule : int32_t {
    RANK_ANY = 0,
    RANK_ARRAY = 1,
    RANK_CONFORM_FIRST = 2,
    RANK_CONFORM_SECOND = 3,
    RANK_CONSTANT_SCALAR = 4,  // a KIND
    RANK_SCALAR = 5,
    RANK_SHIFT = 6,
    RANK_BOUNDARY = 7,
    RANK_VECTOR = 8,
    RANK_PROCEDURE = 9
};

// One entry of an interface descriptor.
struct Interface_argument {
    const char *keyword;
    int32_t type_code;  // Argument_type_code or one of the interface codes
    int32_t required;   // 1 required, 0 optional
    int32_t rank_rule;  // Interface_rank_rule
    int32_t unused;     // 0
};

// An interface descriptor: the entry count, the result type (a type class;
// -1 the first argument's, -2 the first two combined as a binary operation,
// -3 the third argument's), the result shape rule (0 scalar, -1 reduction
// along DIM, -2 vector of rank(ARRAY) elements, -3 vector, -4 rank plus
// one, -5 the first argument's shape, -6 the second's, -7 location with
// DIM, -8 N2-N1+1 elements), the 1-based DIM position (0 none), the
// entries.
struct Interface_descriptor {
    int32_t count;
    int32_t result_type;
    int32_t shape_rule;
    int32_t dim_position;
    const Interface_argument *entries;
};

// One entry of a subroutine argument table.  Type code 3 default INTEGER,
// 7 default LOGICAL, 30 INTEGER of any kind, 31 INTEGER, REAL or DOUBLE
// PRECISION of any kind, 32 LOGICAL of any kind, any other value exactly
// that cdtype.  Shape code 0 scalar, -1 vector, -n vector of at least n
// elements.  Intent 1 IN, 2 OUT, 3 INOUT.
struct Subroutine_argument {
    const char *keyword;
    int32_t type_code;
    int32_t length;  // for type code 10: the length that receives the whole value; 0 none
    int32_t shape_code;
    int32_t intent;
};

// Where an atomic subroutine's arguments sit in the matched list.
struct Atomic_descriptor {
    const Interface_descriptor *interface;
    int32_t atom_position;
    int32_t value_position;   // the argument whose type must be ATOM's
    int32_t stat_position;
    int32_t result_position;  // OLD, or -1
    const char *name;
    int32_t stat_extension;  // 1: a STAT argument is noted as an extension
    const char *first_intent;  // "INTENT(INOUT)" or "INTENT(OUT)"
};

// Where a collective subroutine's arguments sit in the matched list.
struct Collective_descriptor {
    const Interface_descriptor *interface;
    int32_t image_position;  // SOURCE_IMAGE or RESULT_IMAGE
    int32_t stat_position;
    int32_t errmsg_position;
    const char *name;
};

// A pair of arguments that must agree in being polymorphic.
struct Polymorphic_pair {
    int32_t first;
    int32_t second;
    const char *first_keyword;
    const char *second_keyword;
    const char *intrinsic;
};

// ---------------------------------------------------------------------------
// Actual-argument matching.

// Pairs the actuals of the reference with the first n entries of the
// table, positionally and then by keyword, and checks each against its
// entry's type code; 1 with arg/arg_present filled for entries 0..n-1,
// else 0 after at most one message.
//
// Every message of its own, 3891 included, is given only with the final
// flag 1 (the rule of the matcher itself); the reading that a duplicate is
// reported whatever the flag is not followed.
int32_t get_actuals(Inode reference, int32_t n, const Actuals_entry *table, int32_t final_flag);
// 1 when the argument named by the keyword is in the list that starts at
// the first actual; else 0 after message 4134.
int32_t check_for_argument(Inode first_actual, const char *keyword, Symbol *intrinsic, int32_t final_flag);

// ---------------------------------------------------------------------------
// Specific intrinsic names.

// Matches a reference to a specific-only name against its list (counts
// packed: minimum in the low, maximum in the high 32 bits) and types the
// reference from the specific's own result; 1, or 0 after one message.
// It always reports.  The two counts travel packed in one word, not as
// two parameters.
int32_t check_specific_intrinsic(Symbol *intrinsic, uint64_t counts, const Specific_argument *list,
                                 Inode reference);
// Checks one actual against entry `position` (0-based) of the list,
// gathering the conforming shape in *shape; 1 or 0.
int32_t check_specific_argument(int32_t position, const Specific_argument *list, Inode actual,
                                Shapeptr *shape, Symbol *intrinsic);
// 1 when the specific intrinsic fits the dummy procedure (its argument
// count, the type of each argument, INTENT(IN)); 0 after the message that
// says why not.
int check_specific_intrinsic_procarg(Symbol *dummy_procedure, Symbol *intrinsic);
// Sets the result type word and kind word of the intrinsic used as a
// procedure name.  Type 9 (error) with kind 0 says that the intrinsic
// cannot be passed; type 9 with kind 1 that the name is no specific
// intrinsic (after message 3995).
void set_specific_intrinsic_type(Symbol *intrinsic, uint32_t *type, int32_t *kind);

// The specific argument lists, one per shape of argument list.
extern const Specific_argument a1list[1], x1list[1], z1clist[1], aplist[2], yxlist[2], xylist[2],
    ablist[2], a1clist[1], x1clist[1], a1dlist[1], x1dlist[1], yxdlist[2], xydlist[2], daplist[2],
    dablist[2], a1ilist[1], xyilist[2], abilist[2], apilist[2], slist[1], sslist[2];
extern const Specific_argument a1dclist[1], z1dclist[1];
// A1 to A100 of default INTEGER (MAX0, MIN0, AMAX0, AMIN0), default REAL
// (AMAX1, AMIN1, MAX1, MIN1) and DOUBLE PRECISION (DMAX1, DMIN1).
extern const Specific_argument a_n_list0[100], a_n_list1[100], d_n_list1[100];

// ---------------------------------------------------------------------------
// Special generic descriptors.

// Matches the actuals against the descriptor's entries and types the
// reference by its kind rule (the attributes written whatever the final
// flag); 1, or 0 after at most one message.  An unknown keyword is 3612.
int32_t check_special_generic(Symbol *intrinsic, Inode reference, int32_t final_flag,
                              Special_descriptor descriptor);
// Checks the actual at the 1-based position against one entry, updating
// the shape gathered, the KIND value found (from -1), the recorded type
// class (from 0) and the recorded kind (from -1); 1 or 0.
int32_t check_special_argument(int32_t position, Inode actual, Shapeptr *shape, int32_t *kind_value,
                               int32_t *recorded_type, int32_t *recorded_kind, Special_argument entry,
                               Symbol *intrinsic, int32_t final_flag);

extern const Special_descriptor special_int, special_real, special_logical, special_cmplx, special_cmplx2,
    special_dcmplx, special_storage_size;
extern const Special_descriptor special_aimag, special_hypot, special_aint, special_nint, special_nearest,
    special_scale, special_set_exponent, special_dprod;
extern const Special_descriptor special_achar, special_char, special_adjustl, special_bge,
    special_command_argument_count, special_dshift, special_iachar, special_ichar, special_iand, special_ibclr,
    special_ibits, special_index, special_ishft, special_ishftc, special_leadz, special_len, special_maskl,
    special_merge, special_merge_bits, special_scan, special_string_compare;

// ---------------------------------------------------------------------------
// Numeric generics and KIND arguments.

// Matches the one argument of a numeric generic into arg[0] (arg_present
// untouched) against the accepted-type code 1 to 14 and types the
// reference; 1, or 0 after at most one message.  Every message, the note
// 4820 on a COMPLEX argument of code 14 included, only with the final
// flag 1.
int32_t check_numeric_generic(Symbol *intrinsic, const char *keyword, int32_t type_code, Inode reference,
                              int32_t final_flag);
// Stores the KIND argument's value in the reference's kind word; 1, or 0
// after at most one message (4042 for a value that is not a positive
// 32-bit number, which the kind word could not hold as a KIND).
int32_t set_kind_from_argument(Symbol *intrinsic, Inode reference, Inode kind_argument, int32_t final_flag);

// ---------------------------------------------------------------------------
// MAX and MIN.

// Matches A1 to A100 into slots 0..99 and types the reference (common
// cdtype, largest length or -4, first array's shape); 1, or 0 after at most
// one message.  BOZ arguments are accepted (they take the other
// arguments' kind); the summary that only INTEGER, REAL and CHARACTER
// arguments pass is read as excluding the other types, not BOZ constants.
int32_t check_minmax(Symbol *intrinsic, Inode reference, int32_t final_flag);

// ---------------------------------------------------------------------------
// Transformational interface descriptors and the reductions.

// Matches against the interface descriptor, checks each argument's type,
// required flag and rank rule and a constant DIM, and types the reference
// (whatever the final flag); 1, or 0 after at most one message.
int32_t check_transformational(Symbol *intrinsic, Inode reference, int32_t final_flag,
                               Interface_descriptor descriptor);
// Chooses the descriptor with or without DIM for SUM, PRODUCT, MAXVAL,
// MINVAL, IALL, IANY and IPARITY and matches through it; 1 or 0.
int32_t f95_check_reductions(Symbol *intrinsic, Inode reference, int32_t final_flag,
                             Interface_descriptor with_dim, Interface_descriptor without_dim);
// Checks, types and (with constant arguments) folds MAXLOC or MINLOC (the
// generic number chooses); 1 valid, folded or not; 0 after an error.
int32_t check_maxminloc(Symbol *intrinsic, Inode reference, int32_t final_flag);
// Checks, types and (with constant arguments) folds FINDLOC; 1 or 0.
int32_t check_findloc(Symbol *intrinsic, Inode reference, int32_t final_flag);

extern const Interface_descriptor all_interface, count_interface, cshift_interface, dot_product_interface,
    eoshift_interface, pack_interface, spread_interface, trim_interface, unpack_interface, norm2_interface,
    reduce_dim_interface, reduce_nodim_interface, iselect_interface, rselect_interface, cselect_interface,
    bessel_jyn1n2_interface;
extern const Interface_descriptor sum_interface, f95_sum_interface, maxval_interface, f95_maxval_interface,
    iall_interface, f95_iall_interface, maxloc_interface, hpf_maxloc_interface, findloc_dim_interface,
    findloc_nodim_interface;
extern const Interface_descriptor atomic_add_interface, atomic_cas_interface, atomic_define_interface,
    atomic_fetch_add_interface, atomic_ref_interface, event_query_interface, co_broadcast_interface,
    co_max_interface, co_reduce_interface, co_sum_interface;

// The pairs of arguments of EOSHIFT, MERGE, PACK, RESHAPE and UNPACK that
// must agree in being polymorphic.
extern const Polymorphic_pair polymorphic_mismatch[5];

// ---------------------------------------------------------------------------
// Actuals tables.

extern const Actuals_entry associated_actuals[], atan2_actuals[], bessel_jyn_elemental_actuals[],
    bit_size_actuals[], btest_actuals[], coshape_actuals[], cselect_actuals[], dim_actuals[], endeor_actuals[],
    extends_type_of_actuals[], failed_images_actuals[], get_team_actuals[], image_index_actuals[],
    image_status_actuals[], is_contiguous_actuals[], iselect_actuals[], kind_actuals[], lbound_actuals[],
    lcobound_actuals[], matmul_actuals[], mod_actuals[], move_alloc_actuals[], mvbits_actuals[],
    new_line_actuals[], not_actuals[], null_actuals[], rank_actuals[], repeat_actuals[], reshape_actuals[],
    rselect_actuals[], same_type_as_actuals[], set_exponent_actuals[], shape_actuals[], sign_actuals[],
    team_number_actuals[], transfer_actuals[], transpose_actuals[];

// ---------------------------------------------------------------------------
// Intrinsic subroutines.

// 1 when the actual arguments (the first, the others chained by next
// sibling; 0 for a call without arguments) fit the intrinsic subroutine;
// with `report` 0 nothing is reported.
int check_intrinsic_subroutine(Symbol *intrinsic, Inode first_actual, int report);
// Matches a CALL's actuals against a subroutine argument table (at most 31
// entries); 1 when every actual was matched and accepted, else 0.
int32_t check_intrinsic_interface(const Subroutine_argument *table, int32_t count, Inode first_actual,
                                  Symbol *intrinsic, int32_t final_flag);
// 1 when the actual (argument number from 1) is acceptable for the entry:
// type, character length, shape and definability; else 0.
int32_t check_intrinsic_argument(int32_t number, Inode actual, Symbol *intrinsic, int32_t final_flag,
                                 Subroutine_argument entry);
// 1 when an atomic subroutine call is valid, else 0.
int32_t check_atomic_subroutine(Symbol *intrinsic, Inode first_actual, int32_t final_flag,
                                Atomic_descriptor descriptor);
// 1 when a collective subroutine call is valid, else 0.
int32_t check_collective(Symbol *intrinsic, Inode first_actual, int32_t final_flag,
                         Collective_descriptor descriptor);

extern const Subroutine_argument date_and_time[4], execute_command_line[5], get_command[3],
    get_command_argument[4], get_environment_variable[5], random_seed[3], system_clock[3];
extern const Atomic_descriptor atomic_add_sub, atomic_and_sub, atomic_cas_sub, atomic_define_sub,
    atomic_fetch_add_sub, atomic_fetch_and_sub, atomic_fetch_or_sub, atomic_fetch_xor_sub, atomic_or_sub,
    atomic_ref_sub, atomic_xor_sub;
extern const Collective_descriptor co_broadcast_sub, co_max_sub, co_min_sub, co_reduce_sub, co_sum_sub;

// ---------------------------------------------------------------------------
// Bound, cobound and length enquiries (no final flag; class 3 messages).

// Checks that the array in arg[0] may be enquired about here; 1 or 0.
int32_t check_bounds_enquiry(const char *intrinsic_name, int32_t mode, Symbol *unit);
// Checks that the coarray's cobounds may be enquired about here; 1 or 0.
int32_t check_cobounds_enquiry(Symbol *coarray, const char *intrinsic_name, int32_t mode);
// Checks that the length of the CHARACTER object in arg[0] is known and
// does not refer to `node` itself; 1 (go on) or 0.
int32_t check_character_len_enquiry(Inode node, int32_t mode, Symbol *unit, const char *intrinsic_name);

// ---------------------------------------------------------------------------
// Compile-time contiguity.

// 1 when the contiguity of the array node is known without running the
// program, with 1 (contiguous) or 0 (not contiguous) stored through
// `contiguous`; 0 when it cannot be decided, and then nothing is stored.
// The answer is always written when the result is 1, and holds for every
// value the extents not known at compile time can take.  Gives no message.
int set_known_contiguous(Inode node, int *contiguous);

// For tests only: when set, set_known_contiguous answers what it says, so
// that the callers' branches can be exercised with any answer.  Null by
// default; nothing in the system sets it.
using Known_contiguity = int (*)(Inode node, int *contiguous);
extern Known_contiguity known_contiguity_for_tests;
