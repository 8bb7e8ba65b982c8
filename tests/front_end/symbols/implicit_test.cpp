// IMPLICIT typing: the tables, IMPLICIT statements and IMPLICIT NONE, and
// typing symbols through them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/type_codes.h"
#include "death_test.h"
#include "symbols/host_association.h"
#include "types/kinds.h"
#include "types/value_store.h"
#include "core/parse_tree.h"
#include "symbols/scope_messages.h"
#include "symbol_fixtures.h"
#include "symbols/symbol_lookup.h"

using namespace symbol_fixtures;

namespace {


// Fixture for the IMPLICIT tests. Each test starts with a program unit UNIT directly under the
// global scope and made current. implicit_spec and implicit_none take no scope argument and act on
// the table of current_scope, so a test redirects them by assigning current_scope first.
class Implicit : public Symbols {
protected:
    // The member hides the helper function of the same name inside the class, which is why SetUp
    // has to call that helper with its namespace.
    Scope *unit_scope = nullptr;
    void SetUp() override
    {
        Symbols::SetUp();
        unit_scope = symbol_fixtures::unit_scope(global_scope, "UNIT", PK_EXTERNAL);
        current_scope = unit_scope;
    }
    // Indexes by distance from 'A', so 'C' is entry 2. The argument must be an upper-case letter
    // and the scope must own a table, which a construct scope does not. The result is a reference,
    // so tests can also set marks directly.
    Implicit_letter &letter(Scope *s, char c) { return s->implicit->letter[c - 'A']; }
    // The length comes before the kind: spec(DT_CHARACTER, 10) is CHARACTER of length 10 with kind
    // 0.
    Type_spec spec(uint32_t type, int64_t len = 0, int64_t kind = 0) { return {type, len, kind}; }
    // The numbers and classes of the queued messages, in queue order.
    static std::vector<std::pair<int, int>> queued(Queued_message *q)
    {
        // Walks the list without consuming it, so a test can inspect the queue and still pass it
        // to process_symbol_messages, which leaves the pointer null for the next use.
        std::vector<std::pair<int, int>> out;
        for (; q != nullptr; q = q->next) out.push_back({int(q->number), int(q->msg_class)});
        return out;
    }
};

TEST_F(Implicit, TheGlobalTableMapsIToNToIntegerAndTheRestToReal)
{
    Implicit_table *t = global_scope->implicit;
    for (char c = 'A'; c <= 'Z'; ++c) {
        const Implicit_letter &m = t->letter[c - 'A'];
        EXPECT_EQ(m.type, c >= 'I' && c <= 'N' ? DT_INTEGER : DT_REAL) << c;
        EXPECT_EQ(m.len, 0);
        EXPECT_EQ(m.kind, 0);
        EXPECT_EQ(m.used + m.specified + m.changed_after_use + m.polymorphic, 0);
    }
    EXPECT_EQ(t->none_given, 0u);

    // Initialising again with u_option set leaves every letter with type 0 but marked as
    // specified, the same letter state that IMPLICIT NONE produces. The loop reads the table
    // through global_scope again instead of relying on t from before the call.
    u_option = 1;
    inisym_();
    u_option = 0;
    for (const Implicit_letter &m : global_scope->implicit->letter) {
        EXPECT_EQ(m.type, 0u);
        EXPECT_EQ(m.specified, 1);
    }
}

TEST_F(Implicit, NamesOfANewSubprogramTakeTheDefaultMapping)
{
    Symbol *kount = sym("KOUNT", S_VARIABLE, unit_scope);
    Symbol *alpha = sym("ALPHA", S_VARIABLE, unit_scope);
    implicit_type(kount, nullptr);
    implicit_type(alpha, nullptr);
    EXPECT_EQ(kount->type, DT_INTEGER);
    EXPECT_EQ(alpha->type, DT_REAL);
    EXPECT_EQ(kount->kind, 0);
    EXPECT_EQ(alpha->kind, 0);
    EXPECT_EQ(letter(unit_scope, 'K').used, 1);
    EXPECT_EQ(letter(unit_scope, 'A').used, 1);
    // The use is recorded in the unit's own copy; a mark in the global table would make one unit's
    // names count as uses elsewhere.
    EXPECT_EQ(letter(global_scope, 'K').used, 0);
    EXPECT_TRUE(recorded().empty());
}

// A new scope inherits type, length and the polymorphic mark, but starts with the specified and
// used marks cleared, because those describe statements and names of the host alone.
TEST_F(Implicit, ATableIsACopyOfTheHostsWithoutItsStatementMarks)
{
    // The first two arguments are the ends of a letter range, here C to D. A second argument of 0,
    // as in the next call, maps a single letter, and a last argument of 1 makes the mapping
    // polymorphic.
    implicit_spec(S("C"), S("D"), spec(DT_CHARACTER, 10), 0);
    implicit_spec(S("P"), 0, spec(DT_INTEGER), 1);
    letter(unit_scope, 'K').used = 1;
    Scope *inner = create_new_scope(unit_scope, SCOPE_PROGRAM_UNIT, nullptr);
    EXPECT_EQ(letter(inner, 'C').type, DT_CHARACTER);
    EXPECT_EQ(letter(inner, 'D').len, 10);
    EXPECT_EQ(letter(inner, 'C').specified, 0);
    EXPECT_EQ(letter(inner, 'K').used, 0);
    EXPECT_EQ(letter(inner, 'P').polymorphic, 1);
    // The inner scope's own IMPLICIT for a letter the host specified is
    // no duplicate.
    current_scope = inner;
    implicit_spec(S("C"), 0, spec(DT_REAL), 0);
    EXPECT_TRUE(recorded().empty());
    EXPECT_EQ(letter(inner, 'C').type, DT_REAL);
    // The tables are separate copies, so the inner statement must not write through to the host.
    EXPECT_EQ(letter(unit_scope, 'C').type, DT_CHARACTER);
    // Through a construct scope (no table of its own) to a BLOCK scope.
    Scope *c = create_new_scope(inner, SCOPE_CONSTRUCT, nullptr);
    EXPECT_EQ(c->implicit, nullptr);
    // REAL here shows that the BLOCK scope copied the table of the nearest scope that has one,
    // inner, and not UNIT's, where C is still CHARACTER.
    Scope *blk = create_new_scope(c, SCOPE_BLOCK, nullptr);
    EXPECT_EQ(letter(blk, 'C').type, DT_REAL);
    // A name of a construct scope is typed by the enclosing table.
    Symbol *x = sym("CX", S_VARIABLE, c);
    current_scope = c;
    implicit_type(x, nullptr);
    EXPECT_EQ(x->type, DT_REAL);
}

// IMPLICIT NONE complains about names already typed by a letter and about named constants, even
// explicitly typed ones such as PAR. Explicitly typed variables, subroutines and references to
// other symbols pass, although REFD carries a type without the explicit flag.
TEST_F(Implicit, ImplicitNone)
{
    Symbol *before = sym("BEFORE", S_VARIABLE, unit_scope);
    implicit_type(before, nullptr);
    Symbol *typed = sym("TYPED", S_VARIABLE, unit_scope);
    typed->type = DT_INTEGER;
    typed->flags = ATTR_EXPLICIT_TYPE;
    Symbol *sub = sym("SUBR", S_PROCEDURE, unit_scope);
    sub->type = DT_SUBROUTINE;
    Symbol *ref = reference("REFD", unit_scope, typed);
    ref->type = DT_REAL;
    Symbol *par = sym("PAR", S_PARAMETER, unit_scope);
    par->type = DT_REAL;
    par->flags = ATTR_EXPLICIT_TYPE;
    implicit_none();
    // In hash-slot order: 1542 for the name typed before, 1545 for the
    // named constant.
    std::vector<int> got = numbers();
    // The order of the two messages depends on where the names hash, so the numbers are sorted
    // before comparing.
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<int>{1542, 1545}));
    for (const Recorded &r : recorded())
        if (r.number == 1542) {
            EXPECT_EQ(r.args[0], reinterpret_cast<uint64_t>(before));
        }
    for (const Implicit_letter &m : unit_scope->implicit->letter) {
        EXPECT_EQ(m.type, 0u);
        EXPECT_EQ(m.specified, 1);
    }
    EXPECT_EQ(unit_scope->implicit->none_given, 1u);

    // An untyped name now reports, on the queue, and becomes of type Error.
    Queued_message *q = nullptr;
    // LATE is created after the statement, so its letter has no type: it gets 1543 on the queue,
    // where a name typed earlier gets 1542 from the statement itself.
    Symbol *late = sym("LATE", S_VARIABLE, unit_scope);
    implicit_type(late, &q);
    EXPECT_EQ(late->type, DT_ERROR);
    EXPECT_EQ(queued(q), (std::vector<std::pair<int, int>>{{1543, MC_ERROR}}));
    process_symbol_messages(&q);

    // Again: 1544 first; LATE (now of type Error) is reported too.
    recorded().clear();
    // The repeated statement gives 1544, then 1542 for BEFORE and for LATE and 1545 for PAR. The
    // IMPLICIT for A that follows IMPLICIT NONE adds 1547, which makes five.
    implicit_none();
    implicit_spec(S("A"), 0, spec(DT_REAL), 0);
    got = numbers();
    ASSERT_EQ(got.size(), 5u);
    EXPECT_EQ(got.front(), 1544);
    EXPECT_EQ(got.back(), 1547);
    // Only the middle three depend on hash order. The first and last numbers stay in place so that
    // their positions are still checked.
    std::sort(got.begin() + 1, got.end() - 1);
    EXPECT_EQ(got, (std::vector<int>{1544, 1542, 1542, 1545, 1547}));
}

// A link to a host entity is settled by IMPLICIT NONE: the entity was typed
// by its own scope's mapping, which the statement does not touch.
TEST_F(Implicit, ImplicitNoneSettlesHostLinks)
{
    Symbol *hv = sym("HV", S_VARIABLE, unit_scope);
    implicit_type(hv, nullptr);
    Scope *inner = create_new_scope(unit_scope, SCOPE_PROGRAM_UNIT, nullptr);
    // The link starts as S_HOSTREF. IMPLICIT NONE in the inner scope must turn it into a plain
    // reference that still leads to HV, and must not report HV as a name typed by the inner scope.
    Symbol *link = host_associate(S("HV"), S_HOSTREF, inner, hv, 1, 0, inner);
    ASSERT_EQ(link->sclass, S_HOSTREF);
    current_scope = inner;
    implicit_none();
    EXPECT_EQ(link->sclass, S_REFERENCE);
    EXPECT_EQ(ultimate_target(link), hv);
    EXPECT_TRUE(numbers().empty());
}

TEST_F(Implicit, AHostNameWithoutMappingNamesTheHost)
{
    Symbol *hostvar = sym("HV", S_VARIABLE, unit_scope);
    implicit_none();
    Scope *inner = create_new_scope(unit_scope, SCOPE_PROGRAM_UNIT, nullptr);
    current_scope = inner;
    Queued_message *q = nullptr;
    // HV belongs to UNIT but is typed while the inner scope is current. The message is then 1542
    // instead of 1543, and its extra field carries the symbol of the host, UNIT.
    implicit_type(hostvar, &q);
    EXPECT_EQ(queued(q), (std::vector<std::pair<int, int>>{{1542, MC_ERROR}}));
    EXPECT_EQ(q->extra, unit_scope->own_symbol);
    process_symbol_messages(&q);
    // After a syntax error nothing is reported, but the type is Error.
    syntax_error = 1;
    Symbol *quiet = sym("QUIET", S_VARIABLE, inner);
    implicit_none();
    // Drops whatever implicit_none recorded, so that the final check covers only the typing of
    // QUIET.
    recorded().clear();
    implicit_type(quiet, nullptr);
    EXPECT_EQ(quiet->type, DT_ERROR);
    EXPECT_TRUE(recorded().empty());
    syntax_error = 0;
}

// A reversed range gives 1546 and maps nothing. A range with equal ends also gives 1546 but still
// maps its letter, and an empty last name stands for a single letter.
TEST_F(Implicit, LetterRanges)
{
    struct Case {
        std::string first, last;
        std::vector<int> messages;
        std::string mapped;  // letters mapped to INTEGER afterwards
    };
    const std::vector<Case> cases = {
        {"A", "C", {}, "ABC"},
        {"C", "A", {1546}, ""},
        {"A", "A", {1546}, "A"},
        {"Q", "", {}, "Q"},
    };
    for (const Case &c : cases) {
        // A fresh scope for each case keeps the specified marks of earlier cases out of the
        // result, since the mapped letters are collected from those marks.
        Scope *s = create_new_scope(global_scope, SCOPE_PROGRAM_UNIT, nullptr);
        current_scope = s;
        recorded().clear();
        implicit_spec(S(c.first), c.last.empty() ? 0 : S(c.last), spec(DT_INTEGER), 0);
        EXPECT_EQ(numbers(), c.messages) << c.first << "-" << c.last;
        std::string mapped;
        for (char l = 'A'; l <= 'Z'; ++l)
            if (letter(s, l).specified) mapped += l;
        EXPECT_EQ(mapped, c.mapped) << c.first << "-" << c.last;
        for (char l : c.mapped) EXPECT_EQ(letter(s, l).type, DT_INTEGER);
    }
    // The current scope is still that of the last case, which mapped only Q, so a mark on Z could
    // come only from this call.
    implicit_spec(0, S("Z"), spec(DT_INTEGER), 0);  // no first letter: nothing
    EXPECT_EQ(letter(current_scope, 'Z').specified, 0);
}

TEST_F(Implicit, AMappingChangedAfterUse)
{
    Symbol *a = sym("AVAL", S_VARIABLE, unit_scope);
    implicit_type(a, nullptr);
    // A compatible change after use is not reported at once. The letter keeps the type it had at
    // first use beside the new one, and 4048 appears only when check_for_implicit_preuse runs.
    implicit_spec(S("A"), 0, spec(DT_DOUBLE), 0);  // compatible with REAL
    EXPECT_TRUE(recorded().empty());
    const Implicit_letter &m = letter(unit_scope, 'A');
    EXPECT_EQ(m.changed_after_use, 1);
    EXPECT_EQ(m.type_at_use, DT_REAL);
    EXPECT_EQ(m.type, DT_DOUBLE);
    check_for_implicit_preuse(unit_scope->implicit, unit_scope->own_symbol);
    ASSERT_EQ(numbers(), std::vector<int>{4048});
    EXPECT_NE(recorded()[0].line.find("IMPLICIT setting for letter A changed after use in UNIT"),
              std::string::npos)
        << recorded()[0].line;

    recorded().clear();
    Symbol *b = sym("BVAL", S_VARIABLE, unit_scope);
    implicit_type(b, nullptr);
    // An incompatible change is reported immediately as 1548. The new mapping is stored all the
    // same, but without the changed_after_use mark that the later check relies on.
    implicit_spec(S("B"), 0, spec(DT_INTEGER), 0);  // not compatible with REAL
    EXPECT_EQ(numbers(), std::vector<int>{1548});
    EXPECT_EQ(letter(unit_scope, 'B').type, DT_INTEGER);
    EXPECT_EQ(letter(unit_scope, 'B').changed_after_use, 0);

    // The same mapping again is no change.
    recorded().clear();
    Symbol *c = sym("CVAL", S_VARIABLE, unit_scope);
    implicit_type(c, nullptr);
    implicit_spec(S("C"), 0, spec(DT_REAL), 0);
    EXPECT_EQ(letter(unit_scope, 'C').changed_after_use, 0);
    EXPECT_TRUE(recorded().empty());
}

TEST_F(Implicit, CharacterLengthsAreComparedByValue)
{
    // The host maps L to CHARACTER*10; the unit uses it and then maps L to
    // CHARACTER with a length expression.
    implicit_spec(S("L"), 0, spec(DT_CHARACTER, 10), 0);
    init_treelib();
    // 10 equals the length the host gave and 12 does not, so only 12 should count as a real
    // change.
    for (int64_t value : {10, 12}) {
        Scope *s = create_new_scope(unit_scope, SCOPE_PROGRAM_UNIT, nullptr);
        current_scope = s;
        Symbol *x = sym("LX", S_VARIABLE, s);
        implicit_type(x, nullptr);
        EXPECT_EQ(x->type, DT_CHARACTER);
        EXPECT_EQ(x->len, 10);
        Inode n = PT_create(114, 0);
        Tree_node *node = tree_node(n);
        node->type = DT_INTEGER;
        node->rank = 0;
        node->flags = NODE_FLAG_CONSTANT;
        store_iscalar(n, value);
        // expression_word turns the tree node into the length word of the type. That word is not
        // the plain 10 from the host, so the letter is marked as changed for both values;
        // comparing by value is left to the later check.
        implicit_spec(S("L"), 0, spec(DT_CHARACTER, expression_word(n)), 0);
        EXPECT_EQ(letter(s, 'L').changed_after_use, 1);
        recorded().clear();
        check_for_implicit_preuse(s->implicit, unit_scope->own_symbol);
        EXPECT_EQ(numbers(), value == 10 ? std::vector<int>{} : std::vector<int>{4048}) << value;
        // A length expression that is not constant is compared as it stands.
        node->flags = 0;
        recorded().clear();
        check_for_implicit_preuse(s->implicit, unit_scope->own_symbol);
        EXPECT_EQ(numbers(), std::vector<int>{4048});
    }
}

// A procedure without ATTR_INVOKED becomes a SUBROUTINE even though its letter maps to REAL, and
// 1541 tells the user about the assumption.
TEST_F(Implicit, ExternalsNeverInvokedAreSubroutines)
{
    Queued_message *q = nullptr;
    Symbol *ext = sym("EXT", S_PROCEDURE, unit_scope);
    ext->pkind = 4;
    implicit_type(ext, &q);
    EXPECT_EQ(ext->type, DT_SUBROUTINE);
    EXPECT_EQ(queued(q), (std::vector<std::pair<int, int>>{{1541, MC_INFO}}));
    process_symbol_messages(&q);

    // The setting changes only the class of 1541, from information to warning.
    warn_assuming_subroutine = 1;
    Symbol *dummy = sym("DUMMYP", S_PROCEDURE, unit_scope);
    dummy->pkind = 3;
    implicit_type(dummy, &q);
    EXPECT_EQ(queued(q), (std::vector<std::pair<int, int>>{{1541, MC_WARNING}}));
    process_symbol_messages(&q);
    warn_assuming_subroutine = 0;

    // An invoked one is a function typed by its letter.
    Symbol *fn = sym("FN", S_PROCEDURE, unit_scope);
    fn->pkind = 4;
    fn->flags = ATTR_INVOKED;
    implicit_type(fn, &q);
    EXPECT_EQ(fn->type, DT_REAL);
    EXPECT_EQ(q, nullptr);

    // With the letter unmapped: a SUBROUTINE without a message.
    implicit_none();
    Symbol *quiet = sym("QEXT", S_PROCEDURE, unit_scope);
    quiet->pkind = 4;
    implicit_type(quiet, &q);
    EXPECT_EQ(quiet->type, DT_SUBROUTINE);
    EXPECT_EQ(q, nullptr);
}

// Typing a result variable also types the function it belongs to, unless that function has an
// explicit type: GUN stays INTEGER although RES2 maps to REAL.
TEST_F(Implicit, ResultsPolymorphicMappingsAndAssociateNames)
{
    Symbol *f = sym("FUN", S_PROCEDURE, global_scope);
    Symbol *r = sym("RES", S_VARIABLE, unit_scope);
    r->result_of = f;
    implicit_type(r, nullptr);
    EXPECT_EQ(r->type, DT_REAL);
    EXPECT_EQ(f->type, DT_REAL);
    Symbol *g = sym("GUN", S_PROCEDURE, global_scope);
    g->type = DT_INTEGER;
    g->flags = ATTR_EXPLICIT_TYPE;
    Symbol *r2 = sym("RES2", S_VARIABLE, unit_scope);
    r2->result_of = g;
    implicit_type(r2, nullptr);
    EXPECT_EQ(g->type, DT_INTEGER);

    Symbol *t = sym("T", S_TYPE, unit_scope);
    // A derived type is named in a mapping by the index of its type symbol, which find_symptr
    // yields. The polymorphic mark of the letter then becomes EEATTR_CLASS on each symbol typed
    // through it.
    implicit_spec(S("P"), 0, spec(find_symptr(t)), 1);
    Symbol *p = sym("POLY", S_VARIABLE, unit_scope);
    implicit_type(p, nullptr);
    EXPECT_EQ(p->type, find_symptr(t));
    EXPECT_EQ(p->eeflags & EEATTR_CLASS, EEATTR_CLASS);

    Symbol *assoc = sym("ASSOC", S_VARIABLE, unit_scope);
    // An associate name keeps type 0 although its letter A has a mapping.
    assoc->eeflags = EEATTR_ASSOCIATE_NAME;
    implicit_type(assoc, nullptr);
    EXPECT_EQ(assoc->type, 0u);
}

TEST_F(Implicit, AnEntryIsTypedInItsSubprogram)
{
    implicit_spec(S("E"), 0, spec(DT_INTEGER), 0);
    Symbol *e = sym("ENT", S_ENTRY, global_scope);
    e->entry.procedure = unit_scope->own_symbol;
    // Typing an entry follows its procedure to that procedure's own scope. The current scope is an
    // unrelated unit where E is REAL, so INTEGER can come only from UNIT's table.
    unit_scope->own_symbol->proc.own_scope_id = unit_scope->id;
    current_scope = create_new_scope(global_scope, SCOPE_PROGRAM_UNIT, nullptr);
    implicit_type(e, nullptr);
    EXPECT_EQ(e->type, DT_INTEGER);
    // The parent's own symbol is typed by the parent's table.
    Symbol *own = unit_scope->own_symbol;
    current_scope = create_new_scope(unit_scope, SCOPE_PROGRAM_UNIT, nullptr);
    implicit_type(own, nullptr);
    EXPECT_EQ(own->type, DT_REAL);  // U
}

TEST_F(Implicit, Queries)
{
    implicit_spec(S("P"), 0, spec(DT_INTEGER), 1);  // polymorphic: does not count
    implicit_spec(S("Q"), 0, spec(DT_CHARACTER, 7, 0), 0);
    Symbol *q = sym("QQ", S_VARIABLE, unit_scope);
    Symbol *p = sym("PP", S_VARIABLE, unit_scope);
    Symbol *gen = sym("_GEN", S_VARIABLE, unit_scope);
    // Arbitrary values that no mapping here supplies. When a query returns them, it has fallen
    // back on the symbol's own fields instead of the letter's mapping.
    for (Symbol *s : {q, p, gen}) {
        s->type = 4;
        s->len = 3;
        s->kind = 2;
    }
    uint32_t type;
    int32_t v;
    check_sym_implicit_type(q, &type, &v);
    EXPECT_EQ(type, DT_CHARACTER);
    EXPECT_EQ(v, 0);
    // The same output variable receives the kind from the type query and the length from this one,
    // hence 0 before and 7 now.
    check_sym_implicit_chrlen(q, &type, &v);
    EXPECT_EQ(v, 7);
    // PP falls back because its mapping is polymorphic, _GEN because its name does not start with
    // a letter. maybe_implicit_type leaves both unchanged.
    for (Symbol *s : {p, gen}) {
        check_sym_implicit_type(s, &type, &v);
        EXPECT_EQ(type, 4u);
        EXPECT_EQ(v, 2);
        check_sym_implicit_chrlen(s, &type, &v);
        EXPECT_EQ(v, 3);
        maybe_implicit_type(s);
        EXPECT_EQ(s->type, 4u);
    }
    maybe_implicit_type(q);
    EXPECT_EQ(q->type, DT_CHARACTER);
    EXPECT_EQ(q->len, 7);
    EXPECT_EQ(letter(unit_scope, 'Q').used, 0);  // no use recorded
    EXPECT_EQ(implicit_mapping_is_null(q), 0);
    // A name without a letter has no mapping that could be null, so the answer is 0, as it is for
    // a mapped letter.
    EXPECT_EQ(implicit_mapping_is_null(gen), 0);
    implicit_none();
    recorded().clear();
    EXPECT_EQ(implicit_mapping_is_null(q), 1);
    check_sym_implicit_type(p, &type, &v);
    EXPECT_EQ(type, 4u);
}

// A symbol in no scope (a program-unit name not yet entered) is typed by
// the global scope's table, by the queries and by implicit typing alike.
TEST_F(Implicit, ASymbolInNoScopeTakesTheGlobalMapping)
{
    // Clears every letter of the current scope's table, so a lookup that wrongly used it would
    // find no type for K or G.
    implicit_none();  // in the unit: not the table that applies
    Symbol *f = sym("KF", S_PROCEDURE, nullptr);
    f->pkind = PK_IMPLICIT_EXTERNAL;
    // Marked as invoked so that implicit typing treats KF as a function; otherwise it could be
    // taken for a subroutine.
    f->flags = ATTR_INVOKED;
    uint32_t type = 0;
    int32_t kind = -1;
    check_sym_implicit_type(f, &type, &kind);
    EXPECT_EQ(type, DT_INTEGER);
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(implicit_mapping_is_null(f), 0);
    implicit_type(f, nullptr);
    EXPECT_EQ(f->type, DT_INTEGER);
    Symbol *g = sym("G", S_VARIABLE, nullptr);
    maybe_implicit_type(g);
    EXPECT_EQ(g->type, DT_REAL);
    EXPECT_TRUE(numbers().empty());
}

// Covers the three outcomes: T has not been used and moves to the new type, U has been used and
// keeps the old one, and V maps to another type and is left alone. The whole call reports 1549
// once.
TEST_F(Implicit, ChangeImplicitRemapsHostTypeLetters)
{
    Symbol *old = sym("T", S_TYPE, global_scope);
    Symbol *fresh = sym("T", S_TYPE, unit_scope);
    implicit_spec(S("T"), 0, spec(find_symptr(old)), 0);
    implicit_spec(S("U"), 0, spec(find_symptr(old)), 0);
    implicit_spec(S("V"), 0, spec(DT_REAL), 0);
    letter(unit_scope, 'U').used = 1;
    change_implicit(find_symptr(old), find_symptr(fresh));
    EXPECT_EQ(letter(unit_scope, 'T').type, find_symptr(fresh));
    EXPECT_EQ(letter(unit_scope, 'U').type, find_symptr(old));
    EXPECT_EQ(letter(unit_scope, 'V').type, DT_REAL);
    EXPECT_EQ(numbers(), std::vector<int>{1549});
}

TEST_F(Implicit, ReinitialisingATable)
{
    implicit_spec(S("A"), 0, spec(DT_INTEGER), 0);
    Scope *inner = create_new_scope(unit_scope, SCOPE_PROGRAM_UNIT, nullptr);
    Implicit_table *t = inner->implicit;
    letter(inner, 'B').type = DT_CHARACTER;
    // Copies the host's mappings again over the existing table, so pointers to it stay valid. B
    // loses the CHARACTER set by hand, while A is INTEGER because UNIT says so, not by the
    // built-in default.
    initialise_implicit_table(inner);
    EXPECT_EQ(inner->implicit, t);  // in place
    EXPECT_EQ(letter(inner, 'B').type, DT_REAL);
    EXPECT_EQ(letter(inner, 'A').type, DT_INTEGER);
    // Resetting a letter that has already typed a name would contradict that name's type, so the
    // call panics instead; reinitialising has to come before such a use.
    letter(inner, 'K').used = 1;
    EXPECT_PANIC(initialise_implicit_table(inner), "IMPLICIT letter K already used");
}

} // namespace
