// The parse driver: initialisation, the grammar's run and counts, and the
// link pass that gives every node of the finished tree its parent.
#include <gtest/gtest.h>

#include <functional>

#include "core/node_types.h"
#include "core/settings.h"
#include "death_test.h"
#include "parser_support_fixture.h"

namespace {

using namespace parser_support_fixture;

// A grammar of the test's own: builds what `build_tree` builds, clears every
// parent link under the root (so that the link pass is what sets them) and
// reports `errors` errors.
std::function<void()> build_tree;
int errors_to_report = 0;
int result_to_give = 0;
int32_t in_parser_seen = -1;

void clear_links(Inode root)
{
    std::vector<Inode> pending{root};
    while (!pending.empty()) {
        Inode n = pending.back();
        pending.pop_back();
        tree_node(n)->up = 0;
        if (DOWN(n) > 0)
            for (Inode d = Inode(DOWN(n)); d != 0; d = NEXT(d)) pending.push_back(d);
    }
}

int test_grammar()
{
    in_parser_seen = in_parser;
    if (build_tree) build_tree();
    clear_links(make_inode(PT_root));
    for (int i = 0; i < errors_to_report; ++i) display_error_message(MC_ERROR, 1363);
    return result_to_give;
}

// Every node under the root names its parent, and the root itself; the
// number of nodes visited.
testing::AssertionResult linked(size_t *count)
{
    Inode root = make_inode(PT_root);
    if (UP(root) != root) return testing::AssertionFailure() << "the root does not name itself";
    std::vector<Inode> pending{root};
    *count = 0;
    while (!pending.empty()) {
        Inode n = pending.back();
        pending.pop_back();
        ++*count;
        if (DOWN(n) <= 0) continue;
        for (Inode d = Inode(DOWN(n)); d != 0; d = NEXT(d)) {
            if (UP(d) != n) return testing::AssertionFailure() << "node " << d << " names " << UP(d) << ", not " << n;
            pending.push_back(d);
        }
    }
    return testing::AssertionSuccess();
}

bool no_links()
{
    std::vector<Inode> pending{make_inode(PT_root)};
    while (!pending.empty()) {
        Inode n = pending.back();
        pending.pop_back();
        if (UP(n) != 0) return false;
        if (DOWN(n) > 0)
            for (Inode d = Inode(DOWN(n)); d != 0; d = NEXT(d)) pending.push_back(d);
    }
    return true;
}

class Parse_driver : public Parser_support {
protected:
    void SetUp() override
    {
        Parser_support::SetUp();
        build_tree = nullptr;
        errors_to_report = 0;
        result_to_give = 0;
        in_parser_seen = -1;
        current_scope = global_scope;
    }
    int parse(int32_t *errors, int32_t *warnings)
    {
        set_statement_grammar(test_grammar);
        return yparse_(errors, warnings);
    }
    // A program through the stand-in grammar.
    void stand_in_tree()
    {
        build_tree = [] {
            parse_stand_in::run({"program p", "integer i j", "logical l", "do 10 i", "if", "j = (+ i 1)",
                                 "else", "call s (elem j 1) *10", "endif", "10 continue", "associate x=(+ i j)",
                                 "endassociate", "format I5 A", "end", "subroutine s", "end"});
        };
    }
};

TEST_F(Parse_driver, CleanParseLinksEveryNode)
{
    stand_in_tree();
    int32_t errors = -1, warnings = -1;
    EXPECT_EQ(parse(&errors, &warnings), 0);
    EXPECT_EQ(errors, 0);
    EXPECT_EQ(in_parser_seen, 1);
    EXPECT_EQ(in_parser, 0);
    size_t count = 0;
    EXPECT_TRUE(linked(&count));
    EXPECT_GT(count, 30u);
    EXPECT_TRUE(messages().empty()) << joined(messages());
}

// The stand-in's own run through yparse_ links too.
TEST_F(Parse_driver, StandInThroughTheDriver)
{
    parse_stand_in::Outcome o = parse_stand_in::parse({"program p", "do", "enddo", "end"});
    EXPECT_EQ(o.result, 0);
    EXPECT_EQ(o.errors, 0);
    size_t count = 0;
    EXPECT_TRUE(linked(&count));
    EXPECT_EQ(UP(o.statements[1]), UP(o.statements[0]));
}

// A counted error skips the link pass, though the grammar accepted the
// source; the counts are given in every case.
TEST_F(Parse_driver, ErrorsSkipTheLinks)
{
    stand_in_tree();
    errors_to_report = 1;
    int32_t errors = -1, warnings = -1;
    EXPECT_EQ(parse(&errors, &warnings), 0);
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(warnings, 0);
    EXPECT_TRUE(no_links());

    // A grammar that fails.
    errors_to_report = 0;
    result_to_give = 2;
    total_errors = 0;
    build_tree = nullptr;
    EXPECT_EQ(parse(&errors, &warnings), 2);
    EXPECT_EQ(errors, 0);
    EXPECT_TRUE(no_links());
}

TEST_F(Parse_driver, NoGrammar)
{
    stand_in_tree();
    build_tree();
    clear_links(make_inode(PT_root));
    set_statement_grammar(nullptr);
    int32_t errors = -1, warnings = -1;
    EXPECT_NE(yparse_(&errors, &warnings), 0);
    EXPECT_EQ(errors, 0);
    EXPECT_TRUE(no_links());
}

TEST_F(Parse_driver, EmptyTree)
{
    int32_t errors = -1, warnings = -1;
    EXPECT_EQ(parse(&errors, &warnings), 0);
    EXPECT_EQ(UP(make_inode(PT_root)), 0u);
}

// Without init_parser, each run starts from empty tables; after it, runs
// share them.
TEST_F(Parse_driver, RunsWithoutInitialisationStartAfresh)
{
    const parse_stand_in::Program program = {"program p", "integer i", "do 10 i", "10 continue", "end"};
    parse_driver::initialised = 0;
    parse_stand_in::Outcome first = parse_stand_in::parse(program);
    uint32_t symbols = n_symbols;
    init_treelib();
    parse_stand_in::Outcome second = parse_stand_in::parse(program);
    EXPECT_EQ(first.errors, 0);
    EXPECT_EQ(second.errors, 0);
    EXPECT_EQ(n_symbols, symbols);
    EXPECT_TRUE(messages().empty()) << joined(messages());

    init_parser();
    current_scope = global_scope;
    init_treelib();
    parse_stand_in::parse(program);
    current_scope = global_scope;
    parse_stand_in::parse(program);
    EXPECT_EQ(numbers(), std::vector<int>{1335});  // the second P in the same tables
}

// A tree of a million nodes, as deep as it is long, links without
// recursion; so does one as wide.
TEST_F(Parse_driver, MillionNodes)
{
    for (bool deep : {true, false}) {
        init_treelib();
        build_tree = [deep] {
            Inode parent = make_inode(PT_root);
            for (int i = 0; i < 1000000; ++i) {
                Inode n = PT_create(N_PLUS, 0);
                PT_appsub(parent, n);
                if (deep) parent = n;
            }
        };
        int32_t errors = -1, warnings = -1;
        EXPECT_EQ(parse(&errors, &warnings), 0);
        size_t count = 0;
        EXPECT_TRUE(linked(&count)) << deep;
        EXPECT_EQ(count, 1000001u) << deep;
    }
}

TEST_F(Parse_driver, TreeWithoutRoot)
{
    parse_driver::initialised = 0;
    int32_t errors = 0;
    int32_t warnings = 0;
    EXPECT_PANIC(
        {
            PT_root = 0;
            yparse_(&errors, &warnings);
        },
        "Invalid index for Inode number");
}

} // namespace
