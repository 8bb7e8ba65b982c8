// The result type and character-length comparisons of procedures: one
// table per operation, with what the comparison leaves on undecided
// procedures.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/string_table.h"
#include "core/type_spec.h"
#include "semantics/procedure_comparisons.h"
#include "semantics_fixture.h"
#include "symbols/implicit.h"
#include "symbols/scopes.h"

namespace {

using namespace semantics_fixture;
using expr_builder::set_attributes;
using symbol_fixtures::unit_scope;

// Builds pairs of procedure symbols or expression nodes, hands them to the comparison functions
// and checks the verdict together with what the call left behind. SetUp prepares one scope where
// names starting with C are implicitly CHARACTER*8 and one under IMPLICIT NONE. proc() makes a
// procedure without a decided type unless a type and flags are given, and character_function() one
// with a declared length. The length queries must leave the symbols as they were, whereas
// wrong_proc_data_type may write a settled type into them, so its test also checks both symbols
// afterwards.
class ProcedureComparisons : public Semantics {
protected:
    // Current when SetUp ends, so a symbol made without switching scope gets its implicit type
    // from the CHARACTER*8 (C) rule or the default letters.
    Scope *unit = nullptr;
    Scope *no_implicit = nullptr;
    void SetUp() override
    {
        Semantics::SetUp();
        // A unit with IMPLICIT CHARACTER*8 (C), and one with IMPLICIT NONE.
        no_implicit = unit_scope(global_scope, "NONE", PK_EXTERNAL);
        // implicit_none() and implicit_spec() take no scope argument and act on the current one,
        // so current_scope has to be switched before each of them.
        current_scope = no_implicit;
        implicit_none();
        unit = unit_scope(global_scope, "SUB", PK_EXTERNAL);
        current_scope = unit;
        implicit_spec(mkstring("C"), 0, Type_spec{DT_CHARACTER, 8, 0}, 0);
    }
    // A procedure of a kind; type 8 (no type yet) unless given.
    Symbol *proc(const std::string &name, int pkind, uint32_t type = DT_SUBROUTINE, int32_t len = 0,
                 uint32_t flags = 0)
    {
        // Only CHARACTER gets a cdtype here. An INTEGER or REAL procedure starts with cdtype 0,
        // which is why the After rows further down give 0 for it.
        Symbol *p = entity(name, S_PROCEDURE, type, type == DT_CHARACTER ? uint32_t(CD_CHARACTER) : 0u);
        p->pkind = uint8_t(pkind);
        p->len = len;
        // Overwrites the whole flag word. With the default 0 the procedure lacks
        // ATTR_EXPLICIT_TYPE, which together with type 8 makes it undecided.
        p->flags = flags;
        return p;
    }
    // Sets ATTR_EXPLICIT_TYPE along with the length, so the procedure counts as typed and its own
    // length is compared instead of one derived from its first letter.
    Symbol *character_function(const std::string &name, int32_t len)
    {
        return proc(name, PK_EXTERNAL, DT_CHARACTER, len, ATTR_EXPLICIT_TYPE);
    }
};

// Pins down is_same_proc_chrlen as a test of character lengths, not of types: INTEGER against
// REAL, or implicit INTEGER against CHARACTER, still answers 1. An undecided external takes its
// implicit length first, so CEXT counts as length 8 and agrees with F8 but not with F4. An
// undecided dummy against a typed CHARACTER function answers 0 from either side.
TEST_F(ProcedureComparisons, SameProcedureCharacterLength)
{
    Symbol *c5 = character_function("F5", 5);
    Symbol *c5b = character_function("G5", 5);
    Symbol *c7 = character_function("F7", 7);
    Symbol *c8 = character_function("F8", 8);
    Symbol *c4 = character_function("F4", 4);
    Symbol *cext = proc("CEXT", PK_IMPLICIT_EXTERNAL);  // implicitly CHARACTER*8
    Symbol *iext = proc("IEXT", PK_IMPLICIT_EXTERNAL);  // implicitly INTEGER
    Symbol *cdummy = proc("CDUMMY", PK_DUMMY);          // undecided, not external
    Symbol *sub1 = proc("S1", PK_EXTERNAL);
    Symbol *sub2 = proc("S2", PK_EXTERNAL);
    Symbol *i = proc("IFUN", PK_EXTERNAL, DT_INTEGER, 0, ATTR_EXPLICIT_TYPE);
    Symbol *r = proc("RFUN", PK_EXTERNAL, DT_REAL, 0, ATTR_EXPLICIT_TYPE);
    // CNONE starts with C like CEXT, so it has to be created in the IMPLICIT NONE scope to escape
    // the CHARACTER*8 rule. The scope is switched back straight afterwards.
    current_scope = no_implicit;
    Symbol *none = proc("CNONE", PK_IMPLICIT_EXTERNAL);  // its letter maps to nothing
    current_scope = unit;

    // The implicit and undecided procedures appear once as p and once as q, because the answer
    // must not depend on which side has to be worked out.
    struct Row {
        const char *what;
        Symbol *p, *q;
        int same;
    } rows[] = {
        {"lengths 5 and 7", c5, c7, 0},
        {"lengths 5 and 5", c5, c5b, 1},
        {"implicit CHARACTER*8 against 8", cext, c8, 1},
        {"implicit CHARACTER*8 against 4", cext, c4, 0},
        {"8 against implicit CHARACTER*8", c8, cext, 1},
        {"4 against implicit CHARACTER*8", c4, cext, 0},
        {"a letter without a usable mapping keeps type 8", none, c8, 1},
        {"implicitly INTEGER against CHARACTER", iext, c8, 1},
        {"typed against undecided dummy procedure", c8, cdummy, 0},
        {"undecided dummy procedure against typed", cdummy, c8, 0},
        {"two subroutines", sub1, sub2, 1},
        {"INTEGER and REAL functions", i, r, 1},
    };
    for (const Row &row : rows) EXPECT_EQ(is_same_proc_chrlen(row.p, row.q), row.same) << row.what;
    // Nothing was written into the symbols.
    EXPECT_EQ(cext->type, uint32_t(DT_SUBROUTINE));
    // CEXT was compared as length 8, yet its own length is still 0: the implicit type was applied
    // to copies.
    EXPECT_EQ(cext->len, 0);
}

// Checks get_symbol_implicit_chrlen, whose type and length arguments are both read and written. It
// answers 1 and fills in the implicit type only if the caller's type is 8 and the symbol is an
// external without an explicit type; otherwise it answers 0 and leaves both words alone.
TEST_F(ProcedureComparisons, SymbolImplicitLength)
{
    Symbol *cext = proc("CEXT", PK_IMPLICIT_EXTERNAL);
    // Same letter and kind as CEXT, so ATTR_EXPLICIT_TYPE alone makes the query refuse it.
    Symbol *typed = proc("CTYPED", PK_IMPLICIT_EXTERNAL, DT_SUBROUTINE, 0, ATTR_EXPLICIT_TYPE);
    Symbol *dummy = proc("CDUMMY", PK_DUMMY);
    uint32_t type = DT_SUBROUTINE;
    // 3 is neither the symbol's length 0 nor the implicit 8, so an unwanted write shows up as well
    // as a missing one.
    int32_t len = 3;
    EXPECT_EQ(get_symbol_implicit_chrlen(cext, &type, &len), 1);
    EXPECT_EQ(type, uint32_t(DT_CHARACTER));
    EXPECT_EQ(len, 8);
    // The caller's type word decides, not the symbol's.
    type = DT_REAL;
    len = 3;
    EXPECT_EQ(get_symbol_implicit_chrlen(cext, &type, &len), 0);
    EXPECT_EQ(type, uint32_t(DT_REAL));
    EXPECT_EQ(len, 3);
    // len is not set again in this loop. It still holds the 3 from before, since none of the
    // refused calls may write to it.
    for (Symbol *s : {typed, dummy}) {
        type = DT_SUBROUTINE;
        EXPECT_EQ(get_symbol_implicit_chrlen(s, &type, &len), 0);
        EXPECT_EQ(type, uint32_t(DT_SUBROUTINE));
        EXPECT_EQ(len, 3);
    }
    EXPECT_EQ(cext->type, uint32_t(DT_SUBROUTINE));
}

// Checks the same comparison on expression nodes, where a length may be unknown. Two known lengths
// must match, and a negative length on a data node agrees with any length tried here, but for
// nodes flagged as procedures 5 against -1 differs. A name of type 8 is first resolved through its
// symbol, so cext behaves as length 8.
TEST_F(ProcedureComparisons, NodeCharacterLengths)
{
    // The returned pointers are dropped because the nodes below reach these symbols by name.
    proc("CEXT", PK_IMPLICIT_EXTERNAL);
    proc("CDUMMY", PK_DUMMY);
    // A node of a type class and length word, with the procedure flag when
    // asked; names keep their node type.
    auto node = [](const std::string &text, uint32_t type, int32_t len, bool procedure = false) {
        Inode n = build(text);
        // The word order is cdtype, type, kind, length, two unused zeros and flags. A negative
        // length is stored as its unsigned bit pattern, so -1 goes in as 0xFFFFFFFF.
        set_attributes(n, {type == DT_CHARACTER ? uint32_t(CD_CHARACTER) : 0u, type, 0, uint32_t(len), 0, 0,
                           procedure ? NODE_FLAG_PROCEDURE : 0u});
        return n;
    };
    entity("A", S_VARIABLE, DT_CHARACTER, CD_CHARACTER);
    entity("B", S_VARIABLE, DT_CHARACTER, CD_CHARACTER);
    entity("K", S_VARIABLE);
    struct Row {
        const char *what;
        // Callables instead of finished nodes, so that a row's nodes are built when the row is
        // compared.
        std::function<Inode()> a, b;
        int same;
    } rows[] = {
        {"known lengths 5 and 7", [&] { return node("a", DT_CHARACTER, 5); },
         [&] { return node("b", DT_CHARACTER, 7); }, 0},
        {"known lengths 7 and 7", [&] { return node("a", DT_CHARACTER, 7); },
         [&] { return node("b", DT_CHARACTER, 7); }, 1},
        {"a data length not known agrees", [&] { return node("a", DT_CHARACTER, -1); },
         [&] { return node("b", DT_CHARACTER, 7); }, 1},
        {"either side not known", [&] { return node("a", DT_CHARACTER, 7); },
         [&] { return node("b", DT_CHARACTER, -4); }, 1},
        {"procedures of known and assumed length differ", [&] { return node("a", DT_CHARACTER, 5, true); },
         [&] { return node("b", DT_CHARACTER, -1, true); }, 0},
        {"an untyped value that is no name differs", [&] { return node("(call cdummy)", DT_SUBROUTINE, 0); },
         [&] { return node("k", DT_INTEGER, 0); }, 0},
        {"an untyped name that is no untyped external agrees", [&] { return node("cdummy", DT_SUBROUTINE, 0); },
         [&] { return node("a", DT_CHARACTER, 5); }, 1},
        {"implicit CHARACTER*8 against 8", [&] { return node("cext", DT_SUBROUTINE, 0); },
         [&] { return node("a", DT_CHARACTER, 8); }, 1},
        {"implicit CHARACTER*8 against 4", [&] { return node("cext", DT_SUBROUTINE, 0); },
         [&] { return node("a", DT_CHARACTER, 4); }, 0},
        {"4 against implicit CHARACTER*8", [&] { return node("a", DT_CHARACTER, 4); },
         [&] { return node("cext", DT_SUBROUTINE, 0); }, 0},
        {"implicit CHARACTER*8 against a procedure of assumed length",
         [&] { return node("cext", DT_SUBROUTINE, 0); }, [&] { return node("b", DT_CHARACTER, -1, true); }, 0},
        {"both untyped", [&] { return node("cext", DT_SUBROUTINE, 0); },
         [&] { return node("cdummy", DT_SUBROUTINE, 0); }, 1},
        {"INTEGER and REAL", [&] { return node("k", DT_INTEGER, 0); }, [&] { return node("a", DT_REAL, 0); }, 1},
    };
    // C++ leaves open whether a() or b() runs first. Neither builder depends on the other, so the
    // order does not matter.
    for (const Row &row : rows) EXPECT_EQ(is_same_data_or_proc_chrlen(row.a(), row.b()), row.same) << row.what;

    // The leaf query: only a name of type 8 answers, and only an untyped
    // external changes the caller's copies.
    uint32_t type = DT_SUBROUTINE;
    int32_t len = 0;
    EXPECT_EQ(get_node_implicit_chrlen(node("cext", DT_SUBROUTINE, 0), &type, &len), 1);
    EXPECT_EQ(type, uint32_t(DT_CHARACTER));
    EXPECT_EQ(len, 8);
    type = DT_SUBROUTINE;
    len = 0;
    // The answer is 1 although nothing is changed: for a dummy procedure it only says that the
    // node is a name of type 8. get_symbol_implicit_chrlen answers 0 for the same kind of symbol.
    EXPECT_EQ(get_node_implicit_chrlen(node("cdummy", DT_SUBROUTINE, 0), &type, &len), 1);
    EXPECT_EQ(type, uint32_t(DT_SUBROUTINE));
    // The type is 8 here too, but the node is a call and not a name leaf, so the query answers 0.
    EXPECT_EQ(get_node_implicit_chrlen(node("(call cdummy)", DT_SUBROUTINE, 0), &type, &len), 0);
    EXPECT_EQ(get_node_implicit_chrlen(node("a", DT_CHARACTER, 3), &type, &len), 0);
    // The node just queried has length 3, and len is still 0: a refused query does not copy the
    // node's length either.
    EXPECT_EQ(len, 0);
}

// Checks the verdict of wrong_proc_data_type and the state it writes. An undecided dummy facing an
// undecided external becomes a subroutine and is marked as explicitly typed. Facing an INTEGER
// function it takes its implicit type without that mark: RDUMMY turns REAL and is wrong, IDUMMY
// turns INTEGER and matches. Invoked procedures, and an external on the receiving side, keep type
// 8.
TEST_F(ProcedureComparisons, WrongProcedureDataTypeSettlesUndecidedProcedures)
{
    // The state expected of one symbol after the call. A cdtype of 0 means that the field is not
    // checked, and typed stands for ATTR_EXPLICIT_TYPE.
    struct After {
        uint32_t type;
        uint32_t cdtype;
        bool typed;
    };
    struct Row {
        const char *what;
        // Makers instead of symbols, because the symbols have to be created after the loop has
        // opened the row's scope; several rows reuse names such as IFUN, XEXT and RPTR.
        std::function<Symbol *()> d, a;
        int wrong;
        After d_after, a_after;
    } rows[] = {
        {"undecided dummy with undecided external: the dummy is a subroutine",
         [&] { return proc("DUMMY", PK_DUMMY); }, [&] { return proc("EXT", PK_IMPLICIT_EXTERNAL); }, 0,
         {DT_SUBROUTINE, 0, true}, {DT_SUBROUTINE, 0, false}},
        {"undecided dummy (implicitly REAL) with an INTEGER function: it keeps REAL",
         [&] { return proc("RDUMMY", PK_DUMMY); },
         [&] { return proc("IFUN", PK_EXTERNAL, DT_INTEGER, 0, ATTR_EXPLICIT_TYPE); }, 1,
         {DT_REAL, CD_REAL4, false}, {DT_INTEGER, 0, true}},
        {"undecided dummy (implicitly INTEGER) with an INTEGER function",
         [&] { return proc("IDUMMY", PK_DUMMY); },
         [&] { return proc("JFUN", PK_EXTERNAL, DT_INTEGER, 0, ATTR_EXPLICIT_TYPE); }, 0,
         {DT_INTEGER, CD_INTEGER4, false}, {DT_INTEGER, 0, true}},
        {"typed INTEGER receiver: an undecided external takes its implicit REAL",
         [&] { return proc("IPTR", PK_DUMMY, DT_INTEGER, 0, ATTR_EXPLICIT_TYPE); },
         [&] { return proc("XEXT", PK_IMPLICIT_EXTERNAL); }, 1, {DT_INTEGER, 0, true}, {DT_REAL, CD_REAL4, false}},
        {"typed REAL receiver with an undecided external of implicit REAL",
         [&] { return proc("RPTR", PK_DUMMY, DT_REAL, 0, ATTR_EXPLICIT_TYPE); },
         [&] { return proc("YEXT", PK_IMPLICIT_EXTERNAL); }, 0, {DT_REAL, 0, true}, {DT_REAL, CD_REAL4, false}},
        {"an undecided dummy procedure as target is settled too",
         [&] { return proc("RPTR", PK_DUMMY, DT_REAL, 0, ATTR_EXPLICIT_TYPE); },
         [&] { return proc("ZDUMMY", PK_DUMMY); }, 0, {DT_REAL, 0, true}, {DT_REAL, CD_REAL4, false}},
        {"CLASS(*) receiver leaves the external undecided",
         [&] { return proc("STAR", PK_DUMMY, DT_CLASS_STAR, 0, ATTR_EXPLICIT_TYPE); },
         [&] { return proc("XEXT", PK_IMPLICIT_EXTERNAL); }, 1, {DT_CLASS_STAR, 0, true},
         {DT_SUBROUTINE, 0, false}},
        {"an invoked external is not settled",
         [&] { return proc("IPTR", PK_DUMMY, DT_INTEGER, 0, ATTR_EXPLICIT_TYPE); },
         [&] { return proc("XEXT", PK_IMPLICIT_EXTERNAL, DT_SUBROUTINE, 0, ATTR_INVOKED); }, 1,
         {DT_INTEGER, 0, true}, {DT_SUBROUTINE, 0, false}},
        {"an invoked dummy is not settled", [&] { return proc("RDUMMY", PK_DUMMY, DT_SUBROUTINE, 0, ATTR_INVOKED); },
         [&] { return proc("IFUN", PK_EXTERNAL, DT_INTEGER, 0, ATTR_EXPLICIT_TYPE); }, 1,
         {DT_SUBROUTINE, 0, false}, {DT_INTEGER, 0, true}},
        {"an undecided external receiver is not settled",
         [&] { return proc("REXT", PK_IMPLICIT_EXTERNAL); },
         [&] { return proc("IFUN", PK_EXTERNAL, DT_INTEGER, 0, ATTR_EXPLICIT_TYPE); }, 1,
         {DT_SUBROUTINE, 0, false}, {DT_INTEGER, 0, true}},
        {"undecided dummy with a subroutine of the second form (the same result type)",
         [&] { return proc("DUMMY", PK_DUMMY); },
         [&] { return proc("SUB2", PK_EXTERNAL, DT_SUBROUTINE_2, 0, ATTR_EXPLICIT_TYPE); }, 0,
         {DT_SUBROUTINE, 0, true}, {DT_SUBROUTINE_2, 0, true}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        // Each row in a scope of its own, so that names do not meet.
        current_scope = unit_scope(global_scope, std::string("U") + std::to_string(&row - rows), PK_EXTERNAL);
        Symbol *d = row.d();
        Symbol *a = row.a();
        // This call may settle d or a, so the symbols are inspected after it and the comparison is
        // then repeated on the settled pair.
        EXPECT_EQ(wrong_proc_data_type(d, a), row.wrong);
        EXPECT_EQ(d->type, row.d_after.type);
        EXPECT_EQ(a->type, row.a_after.type);
        if (row.d_after.cdtype) {
            EXPECT_EQ(d->cdtype, row.d_after.cdtype);
        }
        if (row.a_after.cdtype) {
            EXPECT_EQ(a->cdtype, row.a_after.cdtype);
        }
        // An implicitly settled symbol has a new type but no ATTR_EXPLICIT_TYPE. Checking the flag
        // apart from the type tells that state from a declared type.
        EXPECT_EQ((d->flags & ATTR_EXPLICIT_TYPE) != 0, row.d_after.typed);
        EXPECT_EQ((a->flags & ATTR_EXPLICIT_TYPE) != 0, row.a_after.typed);
        // A second comparison sees the decided state and gives the same.
        EXPECT_EQ(wrong_proc_data_type(d, a), row.wrong);
    }
}

} // namespace
