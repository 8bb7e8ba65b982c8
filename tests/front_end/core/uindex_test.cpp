// The Uindex checks: every conversion of a handle to its record, and the
// generic table checks, report the first check the handle fails.

#include <cstdint>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "death_test.h"
#include "core/parse_tree.h"
#include "symbols/symbols.h"
#include "core/uindex.h"

namespace {

// Feeds handles to the checks that turn a Uindex into an index or a record pointer. A handle is a
// 32-bit word made of a tag, a table number and an index, and each row of the table below pairs
// one bad handle with the panic text it must give. The first test walks that table, and the second
// passes good handles, up to the largest index of several tables. The last three work on the live
// symbol and node stores: good handles must reach their records, handles past the fill must panic,
// and a name leaf must give its Symptr back.
constexpr uint64_t BIT_32 = uint64_t(1) << 32;

struct Check_case {
    const char *what;
    // Stored as a closure so that the panic comes when the loop calls it, not while the array is
    // being built.
    std::function<void()> check;
    const char *panic;  // the Panic text, without its class letter
};

// Several handles break more than one rule, and the expected text shows which check comes first.
// All ones also has a table number other than the Inode's, yet the high word is what gets
// reported. The "one past the last index" rows show a carry: INODE_BASE + 0x8000000 overflows the
// 27-bit index into the table number and reads as table 2, and SYMPTR_BASE + 0x800000 overflows 23
// bits and reads as table 4.
const Check_case failing_checks[] = {
    // Inode: high word, tag, big table, zero index.
    {"Inode with bit 32 set", [] { Inode_checked_INDEX(BIT_32 | (INODE_BASE + 1)); },
     "High word of Uindex must be zero"},
    {"Inode with every high bit set", [] { Inode_checked_INDEX(~uint64_t(0)); },
     "High word of Uindex must be zero"},
    {"32-bit Inode with bit 31 set", [] { Inode_checked_INDEX(0x80000000u | (INODE_BASE + 1)); },
     "High word of Uindex must be zero"},
    {"Inode of zero", [] { Inode_checked_INDEX(0); }, "Not a Uindex"},
    {"Inode with tag 010", [] { Inode_checked_INDEX(0x48000001u); }, "Not a Uindex"},
    {"Inode of big table 0", [] { Inode_checked_INDEX(0x20000001u); },
     "Uindex type 0 is not Inode"},
    {"Inode of a Stringptr", [] { Inode_checked_INDEX(STRINGPTR_BASE + 1); },
     "Uindex type 2 is not Inode"},
    {"Inode one past the last index", [] { Inode_checked_INDEX(INODE_BASE + 0x8000000u); },
     "Uindex type 2 is not Inode"},
    {"Inode of a Symptr", [] { Inode_checked_INDEX(SYMPTR_BASE + 1); },
     "Uindex type 3 is not Inode"},
    {"Inode base", [] { Inode_checked_INDEX(INODE_BASE); }, "Inode value is zero"},
    {"DOWN of the Inode base", [] { DOWN(INODE_BASE); }, "Inode value is zero"},
    {"UP of a Symptr", [] { UP(SYMPTR_BASE + 1); }, "Uindex type 3 is not Inode"},

    // Symptr: tag, medium tables, medium table 3, zero index.
    {"Symptr of zero", [] { symptr_to_symbolptr(0); }, "Not a Uindex"},
    {"Symptr with bit 31 set", [] { symptr_to_symbolptr(0x80000000u | (SYMPTR_BASE + 1)); },
     "Not a Uindex"},
    {"Symptr of an Inode", [] { symptr_to_symbolptr(INODE_BASE + 1); },
     "Big table 1 instead of medium table 3"},
    {"Symptr of a Stringptr", [] { symptr_to_symbolptr(STRINGPTR_BASE + 1); },
     "Big table 2 instead of medium table 3"},
    {"Symptr of a Shapeptr", [] { symptr_to_symbolptr(SHAPEPTR_BASE + 1); },
     "Uindex type 4 is not Symptr"},
    {"Symptr one past the last index", [] { symptr_to_symbolptr(SYMPTR_BASE + 0x800000u); },
     "Uindex type 4 is not Symptr"},
    {"Symptr of a Len_param_ptr", [] { symptr_to_symbolptr(LEN_PARAM_PTR_BASE + 1); },
     "Uindex type 6 is not Symptr"},
    {"Symptr of a Kind_param_ptr", [] { symptr_to_symbolptr(KIND_PARAM_PTR_BASE + 1); },
     "Uindex type 7 is not Symptr"},
    {"Symptr base", [] { symptr_to_symbolptr(SYMPTR_BASE); }, "Symptr value is zero"},

    // ui_check_big_index.
    {"big check of tag 000", [] { ui_check_big_index(0x08000001u, 1); }, "Not a Uindex"},
    {"big check with bit 32 set", [] { ui_check_big_index(BIT_32 | (INODE_BASE + 1), 1); },
     "Not a Uindex"},
    {"big check of a Symptr", [] { ui_check_big_index(SYMPTR_BASE + 1, 1); },
     "Medium table 3 instead of big table 1"},
    {"big check of a Kind_param_ptr", [] { ui_check_big_index(KIND_PARAM_PTR_BASE + 1, 2); },
     "Medium table 7 instead of big table 2"},
    {"big check of a Stringptr for table 1", [] { ui_check_big_index(STRINGPTR_BASE + 1, 1); },
     "Big table 2 instead of big table 1"},
    {"big check of an Inode for table 2", [] { ui_check_big_index(INODE_BASE + 7, 2); },
     "Big table 1 instead of big table 2"},
    {"big check of the Stringptr base", [] { ui_check_big_index(STRINGPTR_BASE, 2); },
     "uindex index value is zero"},

    // ui_check_medium_index.
    {"medium check of tag 110", [] { ui_check_medium_index(0xC0000000u, 3); }, "Not a Uindex"},
    {"medium check with bit 32 set", [] { ui_check_medium_index(BIT_32 | (SYMPTR_BASE + 1), 3); },
     "Not a Uindex"},
    {"medium check of a Stringptr", [] { ui_check_medium_index(STRINGPTR_BASE + 1, 3); },
     "Big table 2 instead of medium table 3"},
    {"medium check of a Kind_param_ptr",
     [] { ui_check_medium_index(KIND_PARAM_PTR_BASE + 1, 3); },
     "Tiny table 30 instead of medium table 3"},
    {"medium check of an aConst of tiny table 0",
     [] { ui_check_medium_index(aconst_base(0) + 1, 4); },
     "Tiny table 0 instead of medium table 4"},
    {"medium check of a Shapeptr for table 3", [] { ui_check_medium_index(SHAPEPTR_BASE + 1, 3); },
     "Medium table 4 instead of medium table 3"},
    {"medium check of the Symptr base", [] { ui_check_medium_index(SYMPTR_BASE, 3); },
     "uindex index value is zero"},

    // ui_check_tiny_index and TINY_checked_INDEX.
    {"tiny check of tag 011", [] { ui_check_tiny_index(0x60000000u, 30); }, "Not a Uindex"},
    {"tiny check of an Inode", [] { ui_check_tiny_index(INODE_BASE + 1, 30); },
     "Big table 1 instead of tiny table 30"},
    {"tiny check of a Symptr", [] { ui_check_tiny_index(SYMPTR_BASE + 1, 30); },
     "Medium table 3 instead of tiny table 30"},
    {"tiny check of tiny table 5", [] { ui_check_tiny_index(tiny_table_base(5) + 1, 30); },
     "Tiny table 5 instead of tiny table 30"},
    {"tiny check of the Kind_param_ptr base", [] { ui_check_tiny_index(KIND_PARAM_PTR_BASE, 30); },
     "uindex index value is zero"},
    {"aConst of a Stringptr", [] { TINY_checked_INDEX(STRINGPTR_BASE + 1, 2); },
     "Big table 2 instead of tiny table 2"},
    {"aConst of a Len_param_ptr", [] { TINY_checked_INDEX(LEN_PARAM_PTR_BASE + 1, 2); },
     "Medium table 6 instead of tiny table 2"},
    {"aConst of another tiny table", [] { TINY_checked_INDEX(aconst_base(3) + 1, 2); },
     "Tiny table 3 instead of tiny table 2"},
    {"aConst base", [] { TINY_checked_INDEX(aconst_base(2), 2); }, "aConst value is zero"},
};

TEST(UindexChecks, FirstFailingCheckIsReported)
{
    // A Kind_param_ptr appears under two numbers: the big check calls it medium table 7, while the
    // medium check looks further and calls it tiny table 30. A change to how tables are numbered
    // has to keep both views.
    for (const Check_case &c : failing_checks) {
        SCOPED_TRACE(c.what);
        // The call is written inside the macro's argument, so it runs where the panic is expected;
        // calling it beforehand would end the test.
        EXPECT_PANIC(c.check(), c.panic);
    }
}

TEST(UindexChecks, SoundHandlesPass)
{
    // Index 0 is refused in the table above, so 1 is the smallest good index. The largest are
    // 0x7FFFFFF for an Inode (27 bits), 0x7FFFFF for a medium table (23 bits) and 0x3FFFF for a
    // tiny table (18 bits).
    EXPECT_EQ(Inode_checked_INDEX(INODE_BASE + 1), 1u);
    EXPECT_EQ(Inode_checked_INDEX(INODE_BASE + 0x7FFFFFFu), 0x7FFFFFFu);
    EXPECT_EQ(Symptr_checked_INDEX(SYMPTR_BASE + 1), 1u);
    EXPECT_EQ(Symptr_checked_INDEX(SYMPTR_BASE + 0x7FFFFFu), 0x7FFFFFu);

    // The generic checks return when the handle passes.
    ui_check_big_index(INODE_BASE + 1, 1);
    ui_check_big_index(STRINGPTR_BASE + 0x7FFFFFFu, 2);
    ui_check_medium_index(SYMPTR_BASE + 1, 3);
    ui_check_medium_index(SHAPEPTR_BASE + 1, 4);
    ui_check_medium_index(LEN_PARAM_PTR_BASE + 0x7FFFFFu, 6);
    ui_check_tiny_index(KIND_PARAM_PTR_BASE + 1, 30);
    // Table 31 with its index bits all set is the top corner of the tiny tables used here.
    ui_check_tiny_index(tiny_table_base(31) + 0x3FFFFu, 31);

    EXPECT_EQ(TINY_checked_INDEX(aconst_base(2) + 9, 2), 9u);
    EXPECT_EQ(TINY_checked_INDEX(aconst_base(0) + 0x3FFFFu, 0), 0x3FFFFu);
}

TEST(UindexChecks, SymptrGivesItsRecord)
{
    while (n_symbols < 2) take_symbol_record();
    // Indexes count from 1 and records from 0, so Symptr 1 is records[0]. The loop above makes
    // sure that both records have been taken.
    EXPECT_EQ(symptr_to_symbolptr(make_symptr(1)), &symtbl[0].records[0]);
    EXPECT_EQ(symptr_to_symbolptr(make_symptr(2)), &symtbl[0].records[1]);
}

TEST(UindexChecks, HandlesPastTheFillPanic)
{
    // This handle is well formed, with the right tag and table and a nonzero index, so only the
    // comparison with the fill can refuse it. The index and the expected text both come from
    // n_symbols, because other tests may have taken records already.
    EXPECT_PANIC(symptr_to_symbolptr(make_symptr(n_symbols + 1)),
                 "Symptr " + std::to_string(n_symbols + 1) + " is past the end of the symbol store");
    // tree_top is read after this call, so any node the call adds is counted and tree_top + 1 is
    // still past the end.
    PT_create(1, 0);
    EXPECT_PANIC(NEXT(make_inode(tree_top + 1)),
                 "Inode " + std::to_string(tree_top + 1) + " is past the end of the node store");
}

TEST(UindexChecks, SymptrOfANameLeaf)
{
    // A name leaf holds minus its symbol's Symptr in its down field.
    Inode leaf = PT_leaf(126, make_symptr(5));
    // The cast comes before the minus, so the negation is done in signed 64-bit arithmetic and
    // gives a negative number to compare with DOWN. SYMPTR must undo the sign and return the plain
    // handle.
    EXPECT_EQ(DOWN(leaf), -int64_t(make_symptr(5)));
    EXPECT_EQ(SYMPTR(leaf), make_symptr(5));
}

} // namespace
