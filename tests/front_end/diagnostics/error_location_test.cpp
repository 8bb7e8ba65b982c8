// The current message location, the error-context stack and location words.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "death_test.h"
#include "diagnostics/diagnostics.h"
#include "diagnostics/error_location.h"
#include "core/parse_tree.h"
#include "core/string_table.h"
#include "symbols/symbols.h"

namespace {

uint64_t location_word(uint32_t file_index, uint32_t line)
{
    return (uint64_t(line) << 32) | file_index;
}

struct Saved_location {
    Stringptr file;
    int32_t line, column;
};

Saved_location current() { return {efile, eline, ecolno}; }

} // namespace

TEST(ErrorLocation, SetForgetsTokens)
{
    // Values other than the expected ones are planted first, so the -2 and the zeros checked below
    // must come from the call and not from the state at start-up.
    elstyp = 5;
    elstxt = 7;
    etktyp = 9;
    etktxt = 11;
    set_error_file_line(STRINGPTR_BASE + 3, 7, 3);
    EXPECT_EQ(efile, STRINGPTR_BASE + 3);
    EXPECT_EQ(eline, 7);
    EXPECT_EQ(ecolno, 3);
    EXPECT_EQ(elstyp, -2);
    EXPECT_EQ(elstxt, 0u);
    EXPECT_EQ(etktyp, 0);
    EXPECT_EQ(etktxt, 0u);
    // The location globals are shared by tests that run in one process, so each such test clears
    // them at its end. EXPECT checks do not return early, so this runs even after a failed check.
    set_error_file_line(0, 0, 0);
}

TEST(ErrorLocation, MessageIsLocated)
{
    Child_result r = run_in_child([] {
        inistr_();
        set_error_file_line(mkstring("src/a.f90"), 7, 3);
        semerr("E: here");
        push_error_file_line(mkstring("b.f90"), 2, 0);
        semerr("W: there");
        pop_error_context();
        semerr("E: back");
    });
    EXPECT_EQ(r.err, "Error: src/a.f90, line 7: here\nWarning: b.f90, line 2: there\n"
                     "Error: src/a.f90, line 7: back\n");
}

TEST(ErrorLocation, StackDepthIsThree)
{
    // Three pushes fit and the fourth panics. The next check expects a bare pop to underflow,
    // which holds only if these pushes leave this process's own stack empty.
    EXPECT_PANIC(
        {
            push_error_file_line(0, 1, 0);
            push_error_file_line(0, 2, 0);
            push_error_file_line(0, 3, 0);
            push_error_file_line(0, 4, 0);
        },
        "Error context stack overflow");
    EXPECT_PANIC(pop_error_context(), "Error context stack underflow");
    // One push and one pop balance, so the second pop finds the stack empty although a slot was
    // used before.
    EXPECT_PANIC(
        {
            push_error_file_line(0, 1, 0);
            pop_error_context();
            pop_error_context();
        },
        "Error context stack underflow");
}

TEST(ErrorLocation, PushAndPopRestoreExactly)
{
    set_error_file_line(STRINGPTR_BASE + 9, 40, 6);
    Saved_location before = current();
    push_error_file_line(STRINGPTR_BASE + 1, 1, 1);
    push_error_file_line(STRINGPTR_BASE + 2, 2, 2);
    push_error_file_line(STRINGPTR_BASE + 3, 3, 3);
    // ecsp is the index of the top entry, -1 when the stack is empty, so three pushes leave it at
    // 2.
    EXPECT_EQ(ecsp, 2);
    EXPECT_EQ(eline, 3);
    pop_error_context();
    EXPECT_EQ(eline, 2);
    pop_error_context();
    EXPECT_EQ(eline, 1);
    pop_error_context();
    EXPECT_EQ(ecsp, -1);
    EXPECT_EQ(efile, before.file);
    EXPECT_EQ(eline, before.line);
    EXPECT_EQ(ecolno, before.column);
    set_error_file_line(0, 0, 0);
}

TEST(ErrorLocation, LocationWords)
{
    // A location with all three values nonzero makes a stray push or pop visible in the checks
    // that follow.
    set_error_file_line(STRINGPTR_BASE + 9, 40, 6);
    // A zero word neither pushes nor pops.
    push_error_location_if_set(0);
    EXPECT_EQ(ecsp, -1);
    pop_error_context_if_location_set(0);
    EXPECT_EQ(ecsp, -1);
    EXPECT_EQ(eline, 40);
    // File index 0, line 12: the empty table gives no file.
    push_error_location_if_set(location_word(0, 12));
    EXPECT_EQ(ecsp, 0);
    EXPECT_EQ(efile, 0u);
    EXPECT_EQ(eline, 12);
    EXPECT_EQ(ecolno, 0);
    // The pop gets the same word as the push, because the word alone decides whether either acts.
    // Different words could leave the stack unbalanced.
    pop_error_context_if_location_set(location_word(0, 12));
    EXPECT_EQ(ecsp, -1);
    EXPECT_EQ(efile, STRINGPTR_BASE + 9);
    EXPECT_EQ(eline, 40);
    EXPECT_EQ(ecolno, 6);
    set_error_file_line(0, 0, 0);
}

TEST(ErrorLocation, LineWithoutFileIsWrittenAlone)
{
    Child_result r = run_in_child([] {
        push_error_location_if_set(location_word(0, 12));
        semerr("E: decoded");
        pop_error_context_if_location_set(location_word(0, 12));
        semerr("E: none");
    });
    EXPECT_EQ(r.err, "Error: line 12: decoded\nError: none\n");
}

TEST(ErrorLocation, Decoding)
{
    struct Case {
        uint32_t file_index;
        int32_t line;
        Stringptr file;
        int32_t decoded;
    };
    yyinfc[3] = {100, STRINGPTR_BASE + 5};
    const Case cases[] = {
        {0, 12, 0, 12},
        {3, 12, STRINGPTR_BASE + 5, 112},
        {4095, 1, 0, 1},
        {4096, 12, 0, 12},         // outside the table: no file
        {0xFFFFFFFFu, 12, 0, 12},  // likewise
    };
    for (const Case &c : cases) {
        // The outputs start at values that no row expects, so a decode that leaves either of them
        // unwritten fails.
        Stringptr file = 1;
        int32_t line = -1;
        EXPECT_EQ(decode_lineno_info(c.file_index, c.line, &file, &line), c.file) << c.file_index;
        EXPECT_EQ(file, c.file) << c.file_index;
        EXPECT_EQ(line, c.decoded) << c.file_index;
    }
    EXPECT_EQ(set_error_context(3, 1, 4), STRINGPTR_BASE + 5);
    EXPECT_EQ(eline, 101);
    EXPECT_EQ(ecolno, 4);
    EXPECT_EQ(location_not_in_include_file(3), 0);
    EXPECT_EQ(location_not_in_include_file(4), 1);  // both entries empty
    // An index beyond the table gives 0 as well, so a 0 does not by itself mean that an include
    // file was found.
    EXPECT_EQ(location_not_in_include_file(9999), 0);
    // The table is process-wide too. Later tests expect it to be empty, as the symbol context test
    // does when it checks for file 0.
    yyinfc[3] = {0, 0};
    set_error_file_line(0, 0, 0);
}

TEST(ErrorLocation, LexerInterfaceHasNoPosition)
{
    set_error_file_line(STRINGPTR_BASE + 9, 40, 6);
    set_error_context_from_parser();
    EXPECT_EQ(efile, 0u);
    EXPECT_EQ(eline, 0);
    EXPECT_EQ(ecolno, 0);
    // This path leaves elstyp at 0, whereas set_error_file_line leaves it at -2.
    EXPECT_EQ(elstyp, 0);
    EXPECT_EQ(etktyp, 0);
    EXPECT_EQ(get_place(), 0u);
    EXPECT_EQ(yy_lookahead_label(), 0);
    // Entry 0 is filled first so that the zeros below show init_lexer clearing it.
    yyinfc[0] = {3, STRINGPTR_BASE + 1};
    init_lexer(nullptr);
    EXPECT_EQ(yyinfc[0].file, 0u);
    EXPECT_EQ(yyinfc[0].line_offset, 0);
    int dummy = 0;
    EXPECT_PANIC(init_lexer(&dummy), "Invalid init_lexer call");
}

TEST(ErrorLocation, StatementFunctionHead)
{
    Child_result r = run_in_child([] {
        inistr_();
        Inode a = PT_leaf(171, make_symptr(1));
        Inode b = PT_leaf(171, make_symptr(2));
        Inode all_names = PT_new2(128, a, b);
        Inode c = PT_leaf(171, make_symptr(3));
        Inode one = PT_leaf(114, mkstring("1"));
        Inode with_literal = PT_new2(128, c, one);
        Inode no_arguments = PT_create(128, 0);
        // Two 171 leaves give 0, a 114 leaf beside a 171 leaf gives 1, and a 128 node made with no
        // children gives 0.
        std::printf("%d %d %d\n", bad_syntax_for_stmt_fn_defn(all_names),
                    bad_syntax_for_stmt_fn_defn(with_literal),
                    bad_syntax_for_stmt_fn_defn(no_arguments));
    });
    EXPECT_TRUE(r.exited && r.exit_status == 0) << r.err;
    EXPECT_EQ(r.out, "0 1 0\n");
    // The top node here is 109 instead of 128, and the call panics rather than returning 1, so
    // callers must check the node kind first.
    EXPECT_PANIC(
        {
            inistr_();
            Inode x = PT_leaf(114, mkstring("1"));
            bad_syntax_for_stmt_fn_defn(PT_new(109, x));
        },
        "Not funref");
}

// The declaration place of a symbol by its class, and the two pushes that
// use it: each pushes only when there is a place, and says so.
TEST(ErrorLocation, SymbolContextPushesTheDeclarationPlace)
{
    auto symbol = [](int sclass) {
        Symbol *s = take_symbol_record();
        s->sclass = uint8_t(sclass);
        return s;
    };
    Symbol *variable = symbol(S_VARIABLE);
    variable->loc_line = 12;
    Symbol *label = symbol(S_LABEL);
    Symbol *type = symbol(S_TYPE);
    type->dt.def_line = 7;
    type->loc_line = 99;  // not the place of a type
    Symbol *proc = symbol(S_PROCEDURE);
    proc->loc_line = 3;   // its own place is 0
    Symbol *nowhere = symbol(S_VARIABLE);

    set_error_file_line(STRINGPTR_BASE + 5, 40, 2);
    Saved_location before = current();
    // The starting depth is read rather than assumed to be -1, so the checks measure only what
    // each push adds.
    int depth = ecsp;

    struct Case {
        const char *what;
        int pushed;
        int32_t line;
        std::function<int()> push;
    };
    // With two symbols the second one's place wins and the first is the fallback: variable (12)
    // with type (7) gives 7, variable with nowhere gives 12. A procedure's loc_line counts only in
    // the two-symbol form, giving 3 there and no push in the single form.
    const Case cases[] = {
        {"variable", 1, 12, [&] { return push_symbol_error_context(variable); }},
        {"label has no place", 0, 0, [&] { return push_symbol_error_context(label); }},
        {"type: its definition", 1, 7, [&] { return push_symbol_error_context(type); }},
        {"procedure without its own place", 0, 0, [&] { return push_symbol_error_context(proc); }},
        {"second symbol's place", 1, 7, [&] { return push_symbol2_error_context(variable, type); }},
        {"first symbol's place", 1, 12, [&] { return push_symbol2_error_context(variable, nowhere); }},
        {"procedure's common place", 1, 3, [&] { return push_symbol2_error_context(nowhere, proc); }},
        {"neither has a place", 0, 0, [&] { return push_symbol2_error_context(nowhere, label); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        int pushed = c.push();
        EXPECT_EQ(pushed, c.pushed);
        // The pop depends on the returned flag, as it must in any caller: popping after a push
        // that returned 0 would remove someone else's entry. The checks after this block hold for
        // both outcomes.
        if (pushed) {
            EXPECT_EQ(ecsp, depth + 1);
            EXPECT_EQ(efile, 0u);  // the line-information table is empty
            EXPECT_EQ(eline, c.line);
            EXPECT_EQ(ecolno, 0);
            pop_error_context();
        }
        EXPECT_EQ(ecsp, depth);
        EXPECT_EQ(efile, before.file);
        EXPECT_EQ(eline, before.line);
        EXPECT_EQ(ecolno, before.column);
    }
    set_error_file_line(0, 0, 0);
}
