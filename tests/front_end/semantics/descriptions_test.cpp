// The texts messages insert: the sides of an assignment, argument counts,
// statement and construct names, and the types of nodes and symbols.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "declarations/statement_names.h"
#include "semantics/descriptions.h"
#include "semantics_fixture.h"
#include "types/type_descriptions.h"
#include "types/type_params.h"

namespace {

using namespace semantics_fixture;

// Fixture for the texts that messages insert. Most tests build a tree or a symbol, or pass a bare
// code or count, and compare the returned characters. The statement and construct name tables are
// globals that stay filled once a test has filled them, so both are set back to null around each
// test. The test of names before filling depends on this, whatever ran earlier in the same
// process.
class Descriptions : public Semantics {
protected:
    void SetUp() override
    {
        Semantics::SetUp();
        empty_tables();
    }
    void TearDown() override
    {
        // Clears again so that tests of other fixtures don't inherit the filled tables.
        empty_tables();
        Semantics::TearDown();
    }
    // The tables as the declaration analysis leaves them before its first
    // call.
    static void empty_tables()
    {
        std::fill(std::begin(statement_name), std::end(statement_name), nullptr);
        std::fill(std::begin(constr_name), std::end(constr_name), nullptr);
    }
};

// Copies into a std::string so that EXPECT_EQ compares characters, not pointers.
std::string text(Stringptr s) { return strptr_to_charp(s); }

TEST_F(Descriptions, SidesOrTheirDescriptions)
{
    entity("a");
    entity("b");
    struct Case {
        const char *tree;
        const char *rhs;
        const char *lhs;
    };
    // Where an expression has a source-like text, both functions give the same one, as a-b here. A
    // logical operation or a unary plus has none, and only then does the side's own phrase appear.
    const Case cases[] = {
        {"(elem a 1)", "a(1)", "a(1)"},
        {"(.and. a b)", "right-hand side", "left-hand side"},
        {"(+ a)", "right-hand side", "left-hand side"},
        {"(- a b)", "a-b", "a-b"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(text(rhs_or_description(build(c.tree))), c.rhs) << c.tree;
        EXPECT_EQ(text(lhs_or_description(build(c.tree))), c.lhs) << c.tree;
    }
    // A long describable expression is cut as description_of cuts it.
    Symbol *longname = entity(std::string(90, 'q'));
    (void)longname;
    // The 90 characters become 77 plus three dots, so 80 in all.
    EXPECT_EQ(text(rhs_or_description(build(std::string(90, 'q')))), std::string(77, 'q') + "...");
}

TEST_F(Descriptions, ArgumentCounts)
{
    // Negative counts read like zero, and only 1 takes the singular. The largest int gives ten
    // digits and " arguments", 20 characters plus the terminator, which ARGUMENT_TEXT_SIZE must
    // hold.
    const std::pair<int, const char *> cases[] = {
        {-2, "no argument"}, {0, "no argument"}, {1, "1 argument"}, {3, "3 arguments"},
        {2147483647, "2147483647 arguments"}};
    for (const auto &[count, expected] : cases) {
        char buffer[ARGUMENT_TEXT_SIZE];
        // Filled with x so that a missing terminator would show up as trailing characters in the
        // comparison.
        std::memset(buffer, 'x', sizeof buffer);
        write_argument_text(buffer, count);
        EXPECT_STREQ(buffer, expected) << count;
    }
}

TEST_F(Descriptions, StatementNamesBeforeAndAfterTheTablesAreFilled)
{
    // Never filled: every type gives the fallback text, which the next
    // call overwrites.
    const char *first = stmt_name(49);
    EXPECT_STREQ(first, "Unknown statement node type 49");
    EXPECT_STREQ(construct_name(83), "Unknown statement node type 83");
    // Both functions write the fallback into one shared buffer, so the pointer kept from type 49
    // now reads the text for 83. A caller must use or copy the text before calling either again.
    EXPECT_STREQ(first, "Unknown statement node type 83");
    EXPECT_STREQ(construct_name(135), "Unknown statement node type 135");
    // Types outside the tables have no entry.
    EXPECT_STREQ(stmt_name(-1), "Unknown statement node type -1");
    // STATEMENT_CODES is 388, the first index past the tables, so the range has to be checked
    // before the lookup.
    EXPECT_STREQ(stmt_name(STATEMENT_CODES), "Unknown statement node type 388");

    fill_statement_name_tables();
    struct Case {
        int type;
        const char *statement;
        const char *construct;
    };
    // construct_name takes the construct phrase first, then the statement name, then the fallback.
    // Type 83 has both entries, 49 only a statement name, 283 only a phrase, and 2 neither.
    const Case cases[] = {
        {49, "Assignment statement", "Assignment statement"},
        {83, "DO construct", "a DO CONCURRENT construct"},
        {135, "WHERE statement", "a WHERE construct"},
        {220, "FORALL construct", "a FORALL construct"},
        {244, "ASSOCIATE statement", "an ASSOCIATE construct"},
        {283, "Unknown statement node type 283", "a DO CONCURRENT construct"},
        {324, "OpenMP CANCELLATION POINT directive", "OpenMP CANCELLATION POINT directive"},
        {361, "OpenMP PARALLEL directive", "an OpenMP PARALLEL construct"},
        {362, "OpenMP PARALLELDO directive", "an OpenMP PARALLELDO construct"},
        {382, "OpenMP WORKSHARE directive", "an OpenMP WORKSHARE construct"},
        {7, "PROGRAM statement", "PROGRAM statement"},
        {2, "Unknown statement node type 2", "Unknown statement node type 2"},
    };
    for (const Case &c : cases) {
        EXPECT_STREQ(stmt_name(c.type), c.statement) << c.type;
        EXPECT_STREQ(construct_name(c.type), c.construct) << c.type;
    }
    int named = 0, phrases = 0;
    for (int k = 0; k < STATEMENT_CODES; ++k) {
        named += statement_name[k] != nullptr;
        phrases += constr_name[k] != nullptr;
    }
    // Totals over the whole tables catch an entry lost or added outside the sampled types; a
    // deliberate change to the tables must update them.
    EXPECT_EQ(named, 142);
    EXPECT_EQ(phrases, 23);

    // With only the statement names, a DO construct is named as a
    // statement.
    std::fill(std::begin(constr_name), std::end(constr_name), nullptr);
    EXPECT_STREQ(construct_name(83), "DO construct");
}

TEST_F(Descriptions, TypesOfSymbols)
{
    struct Case {
        uint32_t type;
        int32_t kind;
        uint32_t cdtype;
        const char *text;
    };
    // Kind 0 leaves the kind out of the text, while kind 2 of REAL and kind 4 of CHARACTER appear
    // by name instead of number.
    const Case cases[] = {
        {DT_INTEGER, 0, CD_INTEGER4, "INTEGER"},
        {DT_REAL, 2, CD_HREAL, "REAL(real16)"},
        {DT_CHARACTER, 4, CD_UCS4, "CHARACTER(KIND=UCS_4)"},
        // A symbol is never of assumed type in a message.
        {DT_CLASS_STAR, 0, 0, "CLASS(*)"},
        {DT_SUBROUTINE, 0, 0, "SUBROUTINE"},
    };
    for (const Case &c : cases) {
        Symbol *s = entity("s", S_VARIABLE, c.type, c.cdtype);
        s->kind = c.kind;
        EXPECT_STREQ(describe_type_and_kind_of_symbol(s), c.text) << c.text;
    }
    // A parameterised derived type with its KIND and LEN values.
    Symbol *t = derived_type("pt");
    Symbol *k = symbol_fixtures::sym("k", S_TYPE_PARAM, nullptr);
    // A param_kind of 1 marks a KIND parameter, 2 a LEN parameter.
    k->tparam.param_kind = 1;
    Symbol *n = symbol_fixtures::sym("n", S_TYPE_PARAM, nullptr);
    n->tparam.param_kind = 2;
    auto *cells = static_cast<Symbol_cell *>(malloc90(2 * sizeof(Symbol_cell)));
    // One block holds both cells, linked by hand with k before n, the order in the expected text.
    cells[0] = Symbol_cell{k, &cells[1]};
    cells[1] = Symbol_cell{n, nullptr};
    t->dt.type_params = cells;
    // These counts must agree with the parameters in the list, one of each sort.
    t->dt.n_kind_params = 1;
    t->dt.n_len_params = 1;
    auto *kv = static_cast<Kind_param *>(malloc90(sizeof(Kind_param)));
    kv[0] = Kind_param{0, 8};
    auto *lv = static_cast<Len_param *>(malloc90(sizeof(Len_param)));
    lv[0] = Len_param{LEN_CONSTANT, 5};
    Symbol *x = entity("x", S_VARIABLE, handle(t), handle(t));
    // For a parameterised type, kind and len hold handles to the value lists, not values: the 8
    // and the 5 are reached through them.
    x->kind = int32_t(new_kind_params(1, kv));
    x->len = int32_t(new_len_params(1, lv));
    EXPECT_STREQ(describe_type_and_kind_of_symbol(x), "pt(k=8,n=5)");
}

} // namespace
