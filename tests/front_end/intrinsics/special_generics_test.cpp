// The matcher of the special descriptors: one table of references, each
// checked with the final flag 1 and then again with 0, which must give the
// same result, the same matched arguments and the same typing of the
// reference, and no message except those of the kind check.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "intrinsic_fixture.h"
#include "intrinsic_reference.h"
#include "intrinsics/arg_checks.h"
#include "core/settings.h"
#include "symbols/symbols.h"
#include "types/shape_store.h"
#include "types/type_descriptions.h"

namespace {

using fold_driver::array;
using fold_driver::boz_scalar;
using fold_driver::complex_scalar;
using fold_driver::dcomplex_scalar;
using fold_driver::double_scalar;
using fold_driver::int_scalar;
using fold_driver::real_scalar;
using fold_driver::text_scalar;
using intrinsic_reference::flagged;
using intrinsic_reference::reference;
using intrinsic_reference::variable;

using Numbered = std::pair<int, int>;  // message number, class

// The value stays an int64_t and only the type code differs, so i4(2) and i8(2) are the same
// number with different kinds. Rows use that to bring out agreement: MERGE(1, 2_8, M) is refused,
// MERGE(1_8, 2_8, M) is not.
Inode i4(int64_t v) { return int_scalar(CD_INTEGER4, v); }
Inode i8(int64_t v) { return int_scalar(CD_INTEGER8, v); }
// The code is a parameter because the rows need two LOGICAL kinds: a result that wrongly took its
// kind from a CD_LOGICAL1 mask would show up against the INTEGER(8) sources beside it.
Inode logical(uint32_t code, int64_t v) { return int_scalar(code, v); }
// A rank-one INTEGER(4) array whose extent is the length of the list, so ivector({1, 2, 3}) has
// extent 3.
Inode ivector(std::vector<int32_t> v) { return array<int32_t>(CD_INTEGER4, v); }

// A variable of assumed type (TYPE(*), not polymorphic) named by a symbol.
Inode assumed_type_variable()
{
    Symbol *s = symbol_fixtures::sym("T", S_VARIABLE, nullptr);
    // The leaf carries the symbol's Symptr as its value. MessageInsertions reads it back with
    // SYMPTR to check which variable the message names.
    Inode n = PT_leaf(N_NAME, int64_t(find_symptr(s)));
    // NODE_FLAG_POLYMORPHIC is deliberately not set here. class_star_variable() gives its node the
    // same type with the flag, and the MERGE rows expect message 5518 for this node but a match
    // for that one.
    tree_node(n)->type = DT_CLASS_STAR;
    return n;
}

// A value of a derived type (the symbol's Symptr as its type and cdtype).
Inode derived_value(Symbol *type)
{
    Inode n = variable(CD_NONE);
    // Both fields get the same Symptr, since the derived-type test expects to find it in both the
    // type and the cdtype of the MERGE reference.
    tree_node(n)->type = tree_node(n)->cdtype = find_symptr(type);
    return n;
}

// An unlimited polymorphic variable.
Inode class_star_variable()
{
    Inode n = variable(CD_NONE);
    tree_node(n)->type = DT_CLASS_STAR;
    // Without this flag the node would have the type of a TYPE(*) argument, which MERGE refuses.
    tree_node(n)->flags |= NODE_FLAG_POLYMORPHIC;
    return n;
}

// An INTEGER variable whose cdtype is not yet resolved and whose kind word
// names a constant kind expression.
Inode integer_of_kind_expression(int64_t kind)
{
    // The cdtype starts as CD_NONE and is not filled in below, so a matcher that looked only at
    // the cdtype would learn neither the type nor the kind of this argument.
    Inode n = variable(CD_NONE);
    tree_node(n)->type = DT_INTEGER;
    // The kind field holds the word for an expression node, not the kind number. With kind 8 the
    // matcher has to evaluate the expression to reach 8, which is what lets IAND(I, 2) come out as
    // CD_INTEGER8.
    tree_node(n)->kind = uint32_t(expression_word(i4(kind)));
    return n;
}

// A descriptor whose LOGICAL entry sits between two entries that must
// agree: the LOGICAL argument is recorded anew, so the third argument is
// compared with it and not with the first, and the recorded kind that
// types the result is the LOGICAL one.
const Special_argument relogged_args[] = {
    {"A", ATC_INTEGER, 0, 0, 0}, {"L", ATC_LOGICAL, 0, 0, 0}, {"B", ATC_ANY, 0, 0, 0}};
// The third value is the entry count and must stay equal to the size of relogged_args, because
// run() reads that many matched slots. The keywords A, L and B are not those of IAND, whose symbol
// the rows borrow, so these rows pass positional actuals only. With A INTEGER(4) and L LOGICAL(1),
// an INTEGER(4) B is refused although it agrees with A; a LOGICAL(1) B matches and the result is
// INTEGER of kind 1.
const Special_descriptor relogged = {DT_INTEGER, -1, 3, 0, relogged_args};

// Rows are filled by position, so the order of the fields matters and a new one belongs at the
// end. The fields after quiet have defaults, which lets a row for a refused reference stop there.
struct Row {
    const char *what;
    // The name used to look up the symbol. It need not be unique to the descriptor: CMPLX serves
    // both special_cmplx and special_cmplx2, and LGE stands in for the string comparisons.
    const char *intrinsic;
    const Special_descriptor *descriptor;
    // A function rather than a node, so that making the table creates no nodes. The test calls it
    // once per row, when it has the symbol, and uses the one reference for both runs.
    std::function<Inode(Symbol *)> build;  // the reference
    // 1 for a match and 0 for a refusal. It also selects the checks the test makes, as the fields
    // from matched onward are compared only for 1.
    int32_t result;
    // The complete list in order, not a subset: an additional message fails the row. A match may
    // still have an entry here, as LEN of a disassociated pointer does with its extension message.
    std::vector<Numbered> loud;   // messages with the final flag 1
    // Empty except for INT(A, KIND=3), whose 4042 is expected with either flag. KIND=2**40 expects
    // the same number, but only with the flag 1.
    std::vector<Numbered> quiet;  // messages with the final flag 0
    // For a result of 1: the actual (0-based, in source order) matched to
    // each entry, -1 for none, and the attributes of the reference.
    std::vector<int> matched = {};
    // Zero can be the right answer for a match too: MERGE of CLASS(*) expects the type
    // DT_CLASS_STAR with cdtype and kind 0.
    uint32_t cdtype = 0;
    uint32_t type = 0;
    uint32_t kind = 0;
    // Nonzero only for CHARACTER results: ADJUSTL of the seven characters "  abcde" expects 7,
    // CHAR(65) expects 1.
    uint32_t length = 0;
    // The test turns this into a rank and a shape: 3 becomes rank 1 with mkvshape(3). As 0 means a
    // scalar, a row cannot describe a zero-sized array.
    int64_t extent = 0;  // rank one of this extent; 0 a scalar
};

using A = intrinsic_reference::Actual;

std::vector<Row> rows()
{
    // Short names for errors of the rows below: e3871 for more actuals than entries, e3612 for an
    // unknown keyword, e4042 for a kind value that is not accepted, e4320 for arguments whose
    // types or kinds disagree.
    const Numbered e3871{3871, MC_ERROR}, e3612{3612, MC_ERROR}, e4042{4042, MC_ERROR}, e4320{4320, MC_ERROR};
    // After the result come the loud messages, the quiet messages and the matched list, so "1, {},
    // {}, {0, 2, 1}" is a silent match. The matched list is in entry order and its numbers in
    // source order: for CMPLX(X=1.0, KIND=8, Y=2) the entries are X, Y, KIND, so Y finds actual 2
    // and KIND finds actual 1, giving {0, 2, 1}.
    return {
        // Kind rule 0: the default kind whatever the arguments.
        {"LEADZ(1_8)", "LEADZ", &special_leadz, [](Symbol *s) { return reference(s, {i8(1)}); }, 1, {}, {}, {0},
         CD_INTEGER4, DT_INTEGER, 4, 0},
        {"BGE(1_1, 2_8) both free", "BGE", &special_bge,
         [](Symbol *s) { return reference(s, {int_scalar(CD_INTEGER1, 1), i8(2)}); }, 1, {}, {}, {0, 1},
         CD_LOGICAL4, DT_LOGICAL, 4, 0},
        {"STRING_A, STRING_B", "LGE", &special_string_compare,
         [](Symbol *s) { return reference(s, {text_scalar("ab"), text_scalar("abc")}); }, 1, {}, {}, {0, 1},
         CD_LOGICAL4, DT_LOGICAL, 4, 0},
        // Kind rule -1: the recorded kind.
        {"IAND(1_4, 2_8): J is free", "IAND", &special_iand, [](Symbol *s) { return reference(s, {i4(1), i8(2)}); },
         1, {}, {}, {0, 1}, CD_INTEGER4, DT_INTEGER, 4, 0},
        {"IAND(1_8, 2)", "IAND", &special_iand, [](Symbol *s) { return reference(s, {i8(1), i4(2)}); }, 1, {}, {},
         {0, 1}, CD_INTEGER8, DT_INTEGER, 8, 0},
        {"ADJUSTL(S) has S's length and kind", "ADJUSTL", &special_adjustl,
         [](Symbol *s) { return reference(s, {text_scalar("  abcde")}); }, 1, {}, {}, {0}, CD_CHARACTER,
         DT_CHARACTER, 1, 7},
        {"HYPOT(1.0, 2.0D0)", "HYPOT", &special_hypot,
         [](Symbol *s) { return reference(s, {real_scalar(1), double_scalar(2)}); }, 0, {e4320}, {}},
        {"AIMAG(Z) of COMPLEX(8)", "AIMAG", &special_aimag,
         [](Symbol *s) { return reference(s, {dcomplex_scalar(1, 2)}); }, 1, {}, {}, {0}, CD_REAL8, DT_REAL, 8, 0},
        {"NEAREST(1.0D0, -1.0): S free", "NEAREST", &special_nearest,
         [](Symbol *s) { return reference(s, {double_scalar(1), real_scalar(-1)}); }, 1, {}, {}, {0, 1}, CD_REAL8,
         DT_REAL, 8, 0},
        {"MERGE(1, 2_8, M)", "MERGE", &special_merge,
         [](Symbol *s) { return reference(s, {i4(1), i8(2), logical(CD_LOGICAL4, 1)}); }, 0, {e4320}, {}},
        {"MERGE(1_8, 2_8, .TRUE._1): MASK free", "MERGE", &special_merge,
         [](Symbol *s) { return reference(s, {i8(1), i8(2), logical(CD_LOGICAL1, 1)}); }, 1, {}, {}, {0, 1, 2},
         CD_INTEGER8, DT_INTEGER, 8, 0},
        {"MERGE of a BOZ TSOURCE is INTEGER", "MERGE", &special_merge,
         [](Symbol *s) { return reference(s, {boz_scalar(CD_INTEGER4, 1, "Z'1'"), i4(2), logical(CD_LOGICAL4, 0)}); },
         1, {}, {}, {0, 1, 2}, CD_INTEGER4, DT_INTEGER, 4, 0},
        {"MERGE of TYPE(*)", "MERGE", &special_merge,
         [](Symbol *s) {
             // Two arguments are of assumed type, yet the row expects a single 5518: the match
             // ends at the first one.
             return reference(s, {assumed_type_variable(), assumed_type_variable(), logical(CD_LOGICAL4, 1)});
         },
         0, {{5518, MC_ERROR}}, {}},
        {"MERGE of CLASS(*)", "MERGE", &special_merge,
         [](Symbol *s) { return reference(s, {class_star_variable(), class_star_variable(), logical(CD_LOGICAL4, 1)}); },
         1, {}, {}, {0, 1, 2}, 0, DT_CLASS_STAR, 0, 0},
        {"IAND(I, 2_8) with I's kind an expression", "IAND", &special_iand,
         [](Symbol *s) { return reference(s, {integer_of_kind_expression(8), i4(2)}); }, 1, {}, {}, {0, 1},
         CD_INTEGER8, DT_INTEGER, 8, 0},
        {"MERGE(I, 2_8, M) with I's kind an expression of 8", "MERGE", &special_merge,
         [](Symbol *s) { return reference(s, {integer_of_kind_expression(8), i8(2), logical(CD_LOGICAL4, 1)}); }, 1,
         {}, {}, {0, 1, 2}, CD_INTEGER8, DT_INTEGER, 8, 0},
        {"MERGE(I, 2, M) with I's kind an expression of 8", "MERGE", &special_merge,
         [](Symbol *s) { return reference(s, {integer_of_kind_expression(8), i4(2), logical(CD_LOGICAL4, 1)}); }, 0,
         {e4320}, {}},
        {"MERGE length: last CHARACTER matched, keywords after positionals", "MERGE", &special_merge,
         [](Symbol *s) {
             // "de" fills TSOURCE by position and "abc" fills FSOURCE by keyword, although MASK
             // stands between them in the source. FSOURCE is the later CHARACTER entry, so the
             // length is 3; taking it from TSOURCE would give 2. The matched list is {0, 2, 1}
             // because the entries run TSOURCE, FSOURCE, MASK.
             return reference(s, {text_scalar("de"), {"MASK", logical(CD_LOGICAL4, 1)}, {"FSOURCE", text_scalar("abc")}});
         },
         1, {}, {}, {0, 2, 1}, CD_CHARACTER, DT_CHARACTER, 1, 3},
        {"LOGICAL entry recorded anew", "IAND", &relogged,
         [](Symbol *s) { return reference(s, {i4(1), logical(CD_LOGICAL1, 1), i4(2)}); }, 0, {e4320}, {}},
        {"LOGICAL entry recorded anew, then agreed", "IAND", &relogged,
         [](Symbol *s) { return reference(s, {i4(1), logical(CD_LOGICAL1, 1), logical(CD_LOGICAL1, 0)}); }, 1, {},
         {}, {0, 1, 2}, CD_INTEGER1, DT_INTEGER, 1, 0},
        // Kind rule -2: KIND= else the default.
        {"CHAR(65)", "CHAR", &special_char, [](Symbol *s) { return reference(s, {i4(65)}); }, 1, {}, {}, {0, -1},
         CD_CHARACTER, DT_CHARACTER, 1, 1},
        {"INT(2.5, KIND=8)", "INT", &special_int,
         [](Symbol *s) { return reference(s, {real_scalar(2.5f), {"KIND", i4(8)}}); }, 1, {}, {}, {0, 1},
         CD_INTEGER8, DT_INTEGER, 8, 0},
        {"INT(A, KIND=-1) is the default kind", "INT", &special_int,
         [](Symbol *s) { return reference(s, {real_scalar(2.5f), i4(-1)}); }, 1, {}, {}, {0, 1}, CD_INTEGER4,
         DT_INTEGER, 4, 0},
        {"INT(A, KIND=K) K not constant", "INT", &special_int,
         [](Symbol *s) { return reference(s, {real_scalar(2.5f), variable(CD_INTEGER4)}); }, 0, {{3887, MC_ERROR}},
         {}},
        {"INT(A, KIND=[4, 8])", "INT", &special_int,
         [](Symbol *s) { return reference(s, {real_scalar(2.5f), ivector({4, 8})}); }, 0, {{3886, MC_ERROR}}, {}},
        {"INT(A, KIND=3) through the kind check", "INT", &special_int,
         [](Symbol *s) { return reference(s, {real_scalar(2.5f), i4(3)}); }, 0, {e4042}, {e4042}},
        {"INT(A, KIND=2**40) beyond 32 bits", "INT", &special_int,
         [](Symbol *s) { return reference(s, {real_scalar(2.5f), i8(int64_t(1) << 40)}); }, 0, {e4042}, {}},
        {"INT(A, KIND=Z'8') noted", "INT", &special_int,
         [](Symbol *s) { return reference(s, {real_scalar(2.5f), boz_scalar(CD_INTEGER4, 8, "Z'8'")}); }, 1,
         {{4803, MC_EXTENSION_ZUN}}, {}, {0, 1}, CD_INTEGER8, DT_INTEGER, 8, 0},
        {"INT(.TRUE.)", "INT", &special_int, [](Symbol *s) { return reference(s, {logical(CD_LOGICAL4, 1)}); }, 0,
         {{4317, MC_ERROR}}, {}},
        {"INT(1.0, KIND=1.0)", "INT", &special_int,
         [](Symbol *s) { return reference(s, {real_scalar(1), real_scalar(1)}); }, 0, {{4318, MC_ERROR}}, {}},
        {"LOGICAL(L, 1)", "LOGICAL", &special_logical,
         [](Symbol *s) { return reference(s, {logical(CD_LOGICAL4, 1), i4(1)}); }, 1, {}, {}, {0, 1}, CD_LOGICAL1,
         DT_LOGICAL, 1, 0},
        {"AIMAG(1.0)", "AIMAG", &special_aimag, [](Symbol *s) { return reference(s, {real_scalar(1)}); }, 0,
         {{4319, MC_ERROR}}, {}},
        // Kind rule -3: KIND= else the recorded kind.
        {"AINT(2.5D0)", "AINT", &special_aint, [](Symbol *s) { return reference(s, {double_scalar(2.5)}); }, 1, {},
         {}, {0, -1}, CD_REAL8, DT_REAL, 8, 0},
        {"AINT(2.5D0, KIND=4)", "AINT", &special_aint,
         [](Symbol *s) { return reference(s, {double_scalar(2.5), {"KIND", i4(4)}}); }, 1, {}, {}, {0, 1}, CD_REAL4,
         DT_REAL, 4, 0},
        // Kind rule -4: KIND= else a COMPLEX argument's kind else the default.
        {"REAL(Z) of COMPLEX(8)", "REAL", &special_real, [](Symbol *s) { return reference(s, {dcomplex_scalar(1, 2)}); },
         1, {}, {}, {0, -1}, CD_REAL8, DT_REAL, 8, 0},
        {"REAL(I)", "REAL", &special_real, [](Symbol *s) { return reference(s, {i8(3)}); }, 1, {}, {}, {0, -1},
         CD_REAL4, DT_REAL, 4, 0},
        {"REAL(1.0D0) takes the default, not X's kind", "REAL", &special_real,
         [](Symbol *s) { return reference(s, {double_scalar(1)}); }, 1, {}, {}, {0, -1}, CD_REAL4, DT_REAL, 4, 0},
        {"REAL(I, KIND=8)", "REAL", &special_real, [](Symbol *s) { return reference(s, {i4(3), {"KIND", i4(8)}}); },
         1, {}, {}, {0, 1}, CD_REAL8, DT_REAL, 8, 0},
        // Kind rule -5, and a positive rule through DPROD's DOUBLE PRECISION.
        {"DCMPLX(1.0, 2_8)", "DCMPLX", &special_dcmplx, [](Symbol *s) { return reference(s, {real_scalar(1), i8(2)}); },
         1, {}, {}, {0, 1}, CD_COMPLEX8, DT_COMPLEX, 8, 0},
        {"DPROD(1.0, 2.0) is REAL of the double kind", "DPROD", &special_dprod,
         [](Symbol *s) { return reference(s, {real_scalar(1), real_scalar(2)}); }, 1, {}, {}, {0, 1}, CD_REAL8,
         DT_REAL, 8, 0},
        {"DPROD(1.0D0, 2.0)", "DPROD", &special_dprod,
         [](Symbol *s) { return reference(s, {double_scalar(1), real_scalar(2)}); }, 0, {{3885, MC_ERROR}}, {}},
        // CMPLX: entries checked in entry order, not source order.
        {"CMPLX(X=1.0, KIND=8, Y=2)", "CMPLX", &special_cmplx,
         [](Symbol *s) { return reference(s, {{"X", real_scalar(1)}, {"KIND", i4(8)}, {"Y", i4(2)}}); }, 1, {}, {},
         {0, 2, 1}, CD_COMPLEX8, DT_COMPLEX, 8, 0},
        {"CMPLX(X=1.0, KIND=1.5, Y=.TRUE.) reports Y first", "CMPLX", &special_cmplx,
         [](Symbol *s) {
             // KIND and Y are both of a wrong type, and KIND comes first in the source. The
             // entries run X, Y, KIND, so the check reaches Y first and stops there, and the one
             // message is 4316. A check in source order would have stopped at KIND.
             return reference(s, {{"X", real_scalar(1)}, {"KIND", real_scalar(1.5f)}, {"Y", logical(CD_LOGICAL4, 1)}});
         },
         0, {{4316, MC_ERROR}}, {}},
        {"CMPLX(Y=2) lacks X", "CMPLX", &special_cmplx, [](Symbol *s) { return reference(s, {{"Y", i4(2)}}); }, 0,
         {{3892, MC_ERROR}}, {}},
        {"CMPLX2(Z, 8)", "CMPLX", &special_cmplx2, [](Symbol *s) { return reference(s, {complex_scalar(1, 2), i4(8)}); },
         1, {}, {}, {0, 1}, CD_COMPLEX8, DT_COMPLEX, 8, 0},
        // Length one.
        {"ICHAR('ab')", "ICHAR", &special_ichar, [](Symbol *s) { return reference(s, {text_scalar("ab")}); }, 0,
         {{3884, MC_ERROR}}, {}},
        {"ICHAR(C) of unknown length", "ICHAR", &special_ichar,
         [](Symbol *s) { return reference(s, {variable(CD_CHARACTER, 0, uint32_t(-1))}); }, 1, {}, {}, {0, -1},
         CD_INTEGER4, DT_INTEGER, 4, 0},
        {"IACHAR('a', KIND=2)", "IACHAR", &special_iachar,
         [](Symbol *s) { return reference(s, {text_scalar("a"), i4(2)}); }, 1, {}, {}, {0, 1}, CD_INTEGER2,
         DT_INTEGER, 2, 0},
        // Pairing.
        {"COMMAND_ARGUMENT_COUNT()", "COMMAND_ARGUMENT_COUNT", &special_command_argument_count,
         [](Symbol *s) { return reference(s, {}); }, 1, {}, {}, {}, CD_INTEGER4, DT_INTEGER, 4, 0},
        {"COMMAND_ARGUMENT_COUNT(1)", "COMMAND_ARGUMENT_COUNT", &special_command_argument_count,
         [](Symbol *s) { return reference(s, {i4(1)}); }, 0, {e3871}, {}},
        {"COMMAND_ARGUMENT_COUNT(N=1)", "COMMAND_ARGUMENT_COUNT", &special_command_argument_count,
         [](Symbol *s) { return reference(s, {{"N", i4(1)}}); }, 0, {e3871}, {}},
        {"IAND(1, 2, 3)", "IAND", &special_iand, [](Symbol *s) { return reference(s, {i4(1), i4(2), i4(3)}); }, 0,
         {e3871}, {}},
        {"IAND(1, 2, J=3): keyword after every entry", "IAND", &special_iand,
         [](Symbol *s) { return reference(s, {i4(1), i4(2), {"J", i4(3)}}); }, 0, {e3871}, {}},
        {"IAND(1)", "IAND", &special_iand, [](Symbol *s) { return reference(s, {i4(1)}); }, 0, {{3890, MC_ERROR}},
         {}},
        {"IAND(J=1, I=2_8)", "IAND", &special_iand,
         [](Symbol *s) { return reference(s, {{"J", i4(1)}, {"I", i8(2)}}); }, 1, {}, {}, {1, 0}, CD_INTEGER8,
         DT_INTEGER, 8, 0},
        {"IAND(I=1, K=2) unknown keyword", "IAND", &special_iand,
         [](Symbol *s) { return reference(s, {{"I", i4(1)}, {"K", i4(2)}}); }, 0, {e3612}, {}},
        {"IAND(1, I=2)", "IAND", &special_iand, [](Symbol *s) { return reference(s, {i4(1), {"I", i4(2)}}); }, 0,
         {{3891, MC_ERROR}}, {}},
        {"IAND(J=1, J=2)", "IAND", &special_iand, [](Symbol *s) { return reference(s, {{"J", i4(1)}, {"J", i4(2)}}); },
         0, {{3891, MC_ERROR}}, {}},
        {"IAND(1.0, 1)", "IAND", &special_iand, [](Symbol *s) { return reference(s, {real_scalar(1), i4(1)}); }, 0,
         {{4318, MC_ERROR}}, {}},
        {"ISHFTC(1, 2) without SIZE", "ISHFTC", &special_ishftc, [](Symbol *s) { return reference(s, {i4(1), i4(2)}); },
         1, {}, {}, {0, 1, -1}, CD_INTEGER4, DT_INTEGER, 4, 0},
        // Procedures and null actuals.
        {"IAND(procedure, 1)", "IAND", &special_iand,
         [](Symbol *s) { return reference(s, {flagged(variable(CD_INTEGER4), NODE_FLAG_PROCEDURE), i4(1)}); }, 0,
         {{3874, MC_ERROR}}, {}},
        {"IAND(disassociated, 1)", "IAND", &special_iand,
         [](Symbol *s) { return reference(s, {flagged(i4(1), NODE_FLAG_POINTER), i4(1)}); }, 0, {{3875, MC_ERROR}},
         {}},
        {"IAND(unallocated, 1)", "IAND", &special_iand,
         [](Symbol *s) { return reference(s, {flagged(i4(1), NODE_FLAG_ALLOCATABLE), i4(1)}); }, 0,
         {{3876, MC_ERROR}}, {}},
        {"IAND(pointer variable, 1) of unknown state", "IAND", &special_iand,
         [](Symbol *s) { return reference(s, {flagged(variable(CD_INTEGER4), NODE_FLAG_POINTER), i4(1)}); }, 1, {},
         {}, {0, 1}, CD_INTEGER4, DT_INTEGER, 4, 0},
        {"LEN(disassociated) is noted", "LEN", &special_len,
         [](Symbol *s) { return reference(s, {flagged(text_scalar("abc"), NODE_FLAG_POINTER)}); }, 1,
         {{3875, MC_EXTENSION_F2003}}, {}, {0, -1}, CD_INTEGER4, DT_INTEGER, 4, 0},
        {"STORAGE_SIZE(unallocated) silently", "STORAGE_SIZE", &special_storage_size,
         [](Symbol *s) { return reference(s, {flagged(real_scalar(1), NODE_FLAG_ALLOCATABLE), {"KIND", i4(8)}}); }, 1,
         {}, {}, {0, 1}, CD_INTEGER8, DT_INTEGER, 8, 0},
        // Shapes.
        {"IAND([1, 2, 3], 1)", "IAND", &special_iand, [](Symbol *s) { return reference(s, {ivector({1, 2, 3}), i4(1)}); },
         1, {}, {}, {0, 1}, CD_INTEGER4, DT_INTEGER, 4, 0, 3},
        {"IAND(1, J=[1, 2])", "IAND", &special_iand,
         [](Symbol *s) { return reference(s, {i4(1), {"J", ivector({1, 2})}}); }, 1, {}, {}, {0, 1}, CD_INTEGER4,
         DT_INTEGER, 4, 0, 2},
        {"IAND([1, 2, 3], [1, 2])", "IAND", &special_iand,
         [](Symbol *s) { return reference(s, {ivector({1, 2, 3}), ivector({1, 2})}); }, 0, {{4005, MC_ERROR}}, {}},
    };
}

// A copy of what one run left behind. It is needed because the second run works on the same node
// and overwrites both its typing and the matched arguments.
struct Snapshot {
    int32_t result;
    std::vector<int> matched;  // per entry: the actual's index, -1 not matched
    uint32_t cdtype, type, kind, length, rank, shape;
};

// Runs the matcher once from a known state and records the outcome. It does not touch the message
// list, so the caller must clear that first if it wants the messages of this run alone.
Snapshot run(Symbol *s, Inode ref, const Special_descriptor &d, int32_t final_flag)
{
    // The pointer is used again after the matcher returns, so it depends on the node staying in
    // place during the call.
    Tree_node *r = tree_node(ref);
    // Without this reset the second run could pass on the typing left by the first, and a zero
    // cdtype after a refusal would prove nothing. It also hides whether the matcher clears an old
    // shape itself, which is why ScalarResultClearsAnEarlierShape does not go through run().
    r->cdtype = r->type = r->kind = r->length = r->rank = r->shape = 0;
    // The match is recorded in arrays shared between calls. Filling every slot with odd values
    // beforehand keeps a slot from an earlier run from passing for a match of this one.
    for (int32_t i = 0; i < matched_argument_slots; ++i) arg[i] = -7, arg_present[i] = 7;
    Snapshot out{};
    out.result = check_special_generic(s, ref, final_flag, d);
    // Must follow the call, which fills the slots, and precede the next run, which resets them. A
    // descriptor with no entries gives an empty list, as the COMMAND_ARGUMENT_COUNT() row expects.
    out.matched = intrinsic_fixture::matched_actuals(ref, d.count);
    out.cdtype = r->cdtype, out.type = r->type, out.kind = r->kind, out.length = r->length, out.rank = r->rank,
    out.shape = r->shape;
    return out;
}

using intrinsic_fixture::recorded;

// DCMPLX is known only with the double-complex names.
class SpecialGenerics : public intrinsic_fixture::Fold_double_complex {};

// The first run is compared with the row, the second with the first run. Only the messages of the
// second run are checked against the row again, since they are what the final flag may change.
TEST_F(SpecialGenerics, TableOfReferences)
{
    for (const Row &row : rows()) {
        // One test body covers the whole table, so the row's text has to be attached to a failure
        // to tell which reference it came from.
        SCOPED_TRACE(row.what);
        Symbol *s = intrinsic_reference::intrinsic(row.intrinsic);
        // A name that yields no symbol ends this row only; the rows after it are still checked.
        if (s == nullptr) continue;
        Inode ref = row.build(s);
        // Placed after the build, so that a message raised while making the reference is not
        // counted as the matcher's.
        fold_driver::messages().clear();
        Snapshot loud = run(s, ref, *row.descriptor, 1);
        EXPECT_EQ(recorded(), row.loud);
        EXPECT_EQ(loud.result, row.result);
        // The typing of the reference has a meaning only for a match. For a refusal the row gives
        // no values, and the check is that the cdtype is still zero.
        if (row.result == 1) {
            EXPECT_EQ(loud.matched, row.matched);
            EXPECT_EQ(loud.cdtype, row.cdtype);
            EXPECT_EQ(loud.type, row.type);
            EXPECT_EQ(loud.kind, row.kind);
            EXPECT_EQ(loud.length, row.length);
            EXPECT_EQ(loud.rank, row.extent ? 1u : 0u);
            // This compares shape handles, not extents, so it relies on mkvshape giving the same
            // handle for the same extent. IAND(1, J=[1, 2]) has extent 2 and must carry the handle
            // of mkvshape(2), though its first argument is a scalar.
            EXPECT_EQ(loud.shape, row.extent ? mkvshape(row.extent) : Shapeptr(0));
        } else {
            // run() zeroed the field just before the call, so a nonzero value here was written by
            // the matcher.
            EXPECT_EQ(loud.cdtype, 0u) << "a failed match leaves the reference untyped";
        }

        // The loud messages would otherwise still be in the list and be taken for those of the
        // quiet run.
        fold_driver::messages().clear();
        Snapshot quiet = run(s, ref, *row.descriptor, 0);
        EXPECT_EQ(recorded(), row.quiet);
        // From here on the comparison is with the loud run and not with the row. That way refused
        // references are covered too, for which the row holds no matched list or typing.
        EXPECT_EQ(quiet.result, loud.result);
        // This holds for refusals as well: both runs must stop with the same slots filled, so the
        // flag may not change how far the matching gets.
        EXPECT_EQ(quiet.matched, loud.matched);
        EXPECT_EQ(quiet.cdtype, loud.cdtype);
        EXPECT_EQ(quiet.type, loud.type);
        EXPECT_EQ(quiet.kind, loud.kind);
        EXPECT_EQ(quiet.length, loud.length);
        EXPECT_EQ(quiet.rank, loud.rank);
        EXPECT_EQ(quiet.shape, loud.shape);
    }
}

// The insertions of the agreement message name the keyword, the position
// and the two types; those of the TYPE(*) message the first entry and the
// variable.
TEST_F(SpecialGenerics, MessageInsertions)
{
    Symbol *hypot = intrinsic_reference::intrinsic("HYPOT");
    Inode ref = reference(hypot, {real_scalar(1), double_scalar(2)});
    // Called directly and not through run(), since only the message matters here. The count of one
    // below depends on the list being empty when the test starts.
    EXPECT_EQ(check_special_generic(hypot, ref, 1, special_hypot), 0);
    // An ASSERT, because the next line takes element 0 and must not be reached with an empty list.
    ASSERT_EQ(fold_driver::messages().size(), 1u);
    // A reference into the message list, valid only until the list is cleared below. The second
    // half of the test therefore binds a new one.
    const fold_driver::Message &m = fold_driver::messages()[0];
    ASSERT_EQ(m.args.size(), 5u);
    // Insertions are stored as integers, so a text is reached by casting the value back to a
    // pointer, while numbers and handles are compared as they are.
    EXPECT_STREQ(reinterpret_cast<const char *>(m.args[0]), "Y");
    // Positions count from one: Y is the second argument of HYPOT and gives 2, TSOURCE the first
    // of MERGE and gives 1.
    EXPECT_EQ(m.args[1], 2u);
    // The first child of the reference is not an argument. One NEXT leads to X and the second to
    // Y, the argument at fault, whose type is the one described here.
    EXPECT_STREQ(reinterpret_cast<const char *>(m.args[2]), describe_type_and_kind_of_node(NEXT(NEXT(Inode(DOWN(ref))))));
    // The type Y was compared with: that of X, REAL(4), which was recorded first.
    EXPECT_STREQ(reinterpret_cast<const char *>(m.args[3]), cdtype_name(CD_REAL4));
    // The intrinsic is passed as the symbol's name value and compared as a number. The TYPE(*)
    // message below passes the name as text instead.
    EXPECT_EQ(m.args[4], uint64_t(hypot->name));

    fold_driver::messages().clear();
    Symbol *merge = intrinsic_reference::intrinsic("MERGE");
    // Kept in a variable so that its symbol can be compared with the last insertion.
    Inode t = assumed_type_variable();
    ref = reference(merge, {t, assumed_type_variable(), logical(CD_LOGICAL4, 1)});
    EXPECT_EQ(check_special_generic(merge, ref, 1, special_merge), 0);
    ASSERT_EQ(fold_driver::messages().size(), 1u);
    const fold_driver::Message &n = fold_driver::messages()[0];
    ASSERT_EQ(n.args.size(), 4u);
    EXPECT_STREQ(reinterpret_cast<const char *>(n.args[0]), "TSOURCE");
    EXPECT_EQ(n.args[1], 1u);
    EXPECT_STREQ(reinterpret_cast<const char *>(n.args[2]), "MERGE");
    // The variable is identified by its Symptr, the value assumed_type_variable() stored in the
    // leaf.
    EXPECT_EQ(n.args[3], uint64_t(SYMPTR(t)));
}

// MERGE of a derived type takes the type as its result, and its kind is
// not checked as an intrinsic type's would be.
TEST_F(SpecialGenerics, MergeOfADerivedType)
{
    Symbol *merge = intrinsic_reference::intrinsic("MERGE");
    // One symbol serves both sources, so their types agree. Its Symptr is kept because that is the
    // form in which the result's type is expected.
    Symptr type = find_symptr(symbol_fixtures::sym("POINT", S_NAME, nullptr));
    // A new reference is built for each flag. These calls bypass run(), so on a shared node the
    // typing from the first pass could satisfy the checks of the second.
    for (int32_t final_flag : {1, 0}) {
        Inode ref = reference(merge, {derived_value(symptr_to_symbolptr(type)),
                                      derived_value(symptr_to_symbolptr(type)), logical(CD_LOGICAL4, 1)});
        EXPECT_EQ(check_special_generic(merge, ref, final_flag, special_merge), 1);
        EXPECT_EQ(tree_node(ref)->type, type);
        EXPECT_EQ(tree_node(ref)->cdtype, type);
        // No CHARACTER argument takes part, so there is no length to pass on.
        EXPECT_EQ(tree_node(ref)->length, 0u);
        // The list is not cleared between the passes, so the second check covers both.
        EXPECT_TRUE(fold_driver::messages().empty());
    }
}

// A scalar result leaves no shape from an earlier typing of the node
// beside its rank 0.
TEST_F(SpecialGenerics, ScalarResultClearsAnEarlierShape)
{
    Symbol *s = intrinsic_reference::intrinsic("IAND");
    Inode ref = reference(s, {i4(1), i4(2)});
    // Stands for an earlier typing of the node as an array of extent 4. Both arguments are
    // scalars, so the matcher has to undo the shape as well as the rank.
    tree_node(ref)->shape = mkvshape(4);
    tree_node(ref)->rank = 1;
    // A direct call is essential: run() would zero the shape and rank first, and the test would
    // pass whatever the matcher did.
    EXPECT_EQ(check_special_generic(s, ref, 1, special_iand), 1);
    EXPECT_EQ(tree_node(ref)->rank, 0u);
    EXPECT_EQ(tree_node(ref)->shape, Shapeptr(0));
}

// Every descriptor a dispatcher case names has the entries its intrinsic
// takes, in keyword order.
TEST(SpecialDescriptors, EntriesInKeywordOrder)
{
    struct Expect {
        const Special_descriptor *d;
        std::vector<std::string> keywords;
    };
    // The lists are written out by hand, so a change to a descriptor's entries or their order has
    // to be repeated here. The order matters to callers because positional actuals are paired with
    // entries by it, and the empty list stands for a descriptor of count 0.
    const Expect table[] = {
        {&special_achar, {"I", "KIND"}}, {&special_char, {"I", "KIND"}}, {&special_adjustl, {"STRING"}},
        {&special_aimag, {"Z"}}, {&special_aint, {"A", "KIND"}}, {&special_nint, {"A", "KIND"}},
        {&special_bge, {"I", "J"}}, {&special_cmplx, {"X", "Y", "KIND"}}, {&special_cmplx2, {"X", "KIND"}},
        {&special_dcmplx, {"X", "Y"}}, {&special_dprod, {"X", "Y"}}, {&special_dshift, {"I", "J", "SHIFT"}},
        {&special_hypot, {"X", "Y"}}, {&special_iachar, {"C", "KIND"}}, {&special_ichar, {"C", "KIND"}},
        {&special_iand, {"I", "J"}}, {&special_ibclr, {"I", "POS"}}, {&special_ibits, {"I", "POS", "LEN"}},
        {&special_index, {"STRING", "SUBSTRING", "BACK", "KIND"}}, {&special_scan, {"STRING", "SET", "BACK", "KIND"}},
        {&special_int, {"A", "KIND"}}, {&special_ishft, {"I", "SHIFT"}}, {&special_ishftc, {"I", "SHIFT", "SIZE"}},
        {&special_leadz, {"I"}}, {&special_len, {"STRING", "KIND"}}, {&special_string_compare, {"STRING_A", "STRING_B"}},
        {&special_logical, {"L", "KIND"}}, {&special_maskl, {"I", "KIND"}},
        {&special_merge, {"TSOURCE", "FSOURCE", "MASK"}}, {&special_merge_bits, {"I", "J", "MASK"}},
        {&special_nearest, {"X", "S"}}, {&special_real, {"A", "KIND"}}, {&special_scale, {"X", "I"}},
        {&special_set_exponent, {"X", "I"}}, {&special_storage_size, {"A", "KIND"}},
        {&special_command_argument_count, {}},
    };
    for (const Expect &e : table) {
        // The loop below indexes keywords by the descriptor's count, so a mismatch has to end the
        // test before it can read past the end of the list.
        ASSERT_EQ(e.d->count, int32_t(e.keywords.size()));
        for (int32_t i = 0; i < e.d->count; ++i) {
            // The expected side is a std::string, so the texts are compared and not pointers.
            EXPECT_EQ(e.d->entries[i].keyword, e.keywords[size_t(i)]);
            // Every KIND entry is optional and takes a constant.
            if (e.keywords[size_t(i)] == "KIND") {
                // An exact comparison: a KIND entry with a further flag fails just as one lacking
                // either of these does. SPECIAL_OPTIONAL is what lets INT(A) match with -1 in the
                // KIND slot, and a KIND that is not constant is refused with 3887.
                EXPECT_EQ(e.d->entries[i].flags, SPECIAL_OPTIONAL | SPECIAL_CONSTANT_KIND);
            }
        }
    }
}

}  // namespace
