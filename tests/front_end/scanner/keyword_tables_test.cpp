// The keyword tables: every table in ascending byte order with its row
// count and its closing empty row, and look-ups of the rows the
// classifiers depend on.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "scanner/keyword_tables.h"

namespace {

// What a table should look like. The row count is written out by hand, so a row added to or taken
// from a table must be counted here as well.
struct Table_shape {
    const keyword_table_ref *table;
    int rows;
    // Where this is false, the row behind the last counted one is not read at all.
    bool empty_row_after;
};

// Checks one table against its shape. The bisection of find_keyword depends on the ascending order
// checked here, so a row put in the wrong place can hide itself or others from a look-up.
void expect_sorted_and_counted(const Table_shape &shape)
{
    const keyword_table_ref &t = *shape.table;
    SCOPED_TRACE(t.name);
    EXPECT_EQ(t.n_rows, shape.rows);
    for (int k = 0; k < t.n_rows; k++) {
        // An assertion rather than an expectation, because strcmp and the look-up below need a
        // text. It leaves only this helper, so the caller's loop still goes on to the next table.
        ASSERT_NE(t.rows[k].text, nullptr) << "row " << k;
        EXPECT_NE(t.rows[k].text[0], '\0') << "row " << k;
        // Strictly less, so a word entered twice fails too. strcmp goes by byte values: "_" (95)
        // comes after "Z" (90), which puts DIST_SCHEDULE behind a word beginning with DISTR.
        if (k > 0) {
            EXPECT_LT(std::strcmp(t.rows[k - 1].text, t.rows[k].text), 0) << t.rows[k].text;
        }
        // Every row is found by the bisection, at itself.
        EXPECT_EQ(find_keyword(t, t.rows[k].text), &t.rows[k]);
    }
    // The closing row is not part of n_rows. With 133 rows the last word is at index 132 and the
    // closing row at index 133.
    if (shape.empty_row_after) {
        EXPECT_EQ(t.rows[t.n_rows].text, nullptr);
        EXPECT_EQ(t.rows[t.n_rows].token, 0);
        EXPECT_EQ(t.rows[t.n_rows].action, 0);
    }
}

TEST(Keyword_tables, FreeFormTablesAreSortedWithTheirRowCounts)
{
    using namespace free_form;
    const Table_shape shapes[] = {
        {&keyword_table, 133, true},        {&end_followers, 20, false},
        {&type_name, 6, false},             {&data_types, 10, false},
        {&intrinsic_type_name, 7, true},    {&fun_prefix_followers, 7, true},
        {&subfun_prefix_followers, 9, true}, {&type_followers, 27, true},
        {&io_keywords, 4, false},           {&OpenMP_directives, 99, true},
        {&OpenMP_end_followers, 41, true},  {&OpenMP_clauses, 70, false},
    };
    // Compares only the number of tables. It fails when a table joins all_tables without a shape
    // above, but does not tell which one.
    EXPECT_EQ(n_all_tables, int(std::size(shapes)));
    for (const Table_shape &s : shapes) expect_sorted_and_counted(s);
}

TEST(Keyword_tables, FixedFormTablesAreSortedWithTheirRowCounts)
{
    using namespace fixed_form;
    // Several names occur in both namespaces with different rows: end_followers has 7 here and 20
    // in free form. The using directive therefore stays inside each test.
    const Table_shape shapes[] = {
        {&type_name, 6, false},          {&data_types, 9, true},
        {&type_followers, 25, true},     {&io_keywords, 4, false},
        {&end_followers, 7, true},       {&sub_fun_prefix, 8, false},
        {&OpenMP_directives, 22, false}, {&OpenMP_end_followers, 15, true},
        {&OpenMP_clauses, 56, false},    {&OpenMP_cancel_clauses, 4, false},
    };
    EXPECT_EQ(n_all_tables, int(std::size(shapes)));
    for (const Table_shape &s : shapes) expect_sorted_and_counted(s);
}

TEST(Keyword_tables, LookUps)
{
    // One look-up. For a word that should be missed, the codes, the flag and the action are not
    // compared.
    struct Case {
        const keyword_table_ref *table;
        const char *word;
        bool found;
        int first, second;
        // Tells apart rows whose codes agree: TARGETENTER and TARGETENTERDATA both give TTARGET,
        // TENTER and action 906, and differ only in this flag, which stands for the third token.
        bool then_data;
        int action;
    };
    const Case cases[] = {
        // Byte order, not alphabetical order of the words.
        {&free_form::OpenMP_clauses, "DIST_SCHEDULE", true, TDIST_SCHEDULE, 0, false, 44},
        {&free_form::keyword_table, "NON_RECURSIVE", true, TNON_RECURSIVE, 0, false, 24},
        // Special cases and the words that are never keywords alone.
        {&free_form::keyword_table, "GO", true, 0, 0, false, -6},
        {&free_form::keyword_table, "SELECT", true, 0, 0, false, -5},
        {&free_form::keyword_table, "DOUBLE", true, TDOUBLE, 0, false, -7},
        {&free_form::keyword_table, "DOUBLEPRECISION", true, TDOUBLE, 0, false, 18},
        {&free_form::keyword_table, "BLOCK", true, TBLOCKDATA, 0, false, -3},
        {&free_form::keyword_table, "ERROR", true, TERRORSTOP, 0, false, -11},
        // Run-together keywords handed on as two tokens.
        {&free_form::keyword_table, "ENDSUBROUTINE", true, TEND, TSUBROUTINE, false, 900},
        {&free_form::keyword_table, "SELECTTYPE", true, TSELECT, TTYPE, false, 911},
        {&free_form::end_followers, "WHERE", true, TENDWHERE, 0, false, -10},
        {&free_form::end_followers, "BLOCKDATA", true, TEND, TBLOCKDATA, false, 900},
        // ... and as three.
        {&free_form::OpenMP_directives, "TARGETENTERDATA", true, TTARGET, TENTER, true, 906},
        {&free_form::OpenMP_directives, "TARGETEXITDATA", true, TTARGET, TEXIT, true, 906},
        {&free_form::OpenMP_directives, "TARGETENTER", true, TTARGET, TENTER, false, 906},
        {&free_form::OpenMP_directives, "TARGETTEAMSDISTRIBUTEPARALLELDOSIMD", true, TTARGET,
         TTEAMS, false, 918},
        {&free_form::OpenMP_end_followers, "TEAMSDISTRIBUTESIMD", true, TENDTEAMS, TDISTRIBUTE,
         false, 913},
        {&free_form::OpenMP_clauses, "TEAMSDISTRIBUTEPARALLELDOSIMD", true, TTEAMS, TDISTRIBUTE,
         false, 922},
        {&free_form::type_followers, "KIND", true, TKIND_KEYWORD, 0, false, 186},
        {&free_form::type_followers, "IEEE_FEATURE", true, TFEATURE, 0, false, 186},
        {&free_form::fun_prefix_followers, "MODULE", true, TMODULEX, 0, false, 263},
        {&free_form::io_keywords, "FMT", true, TNAME, 0, false, 103},
        {&fixed_form::OpenMP_clauses, "MAP", true, TMAP, 0, false, 400},
        {&fixed_form::OpenMP_clauses, "WORKSHARE", true, TWORKSHARE, 0, false, 41},
        {&fixed_form::sub_fun_prefix, "SUBROUTINE", true, TSUBROUTINE, 0, false, 478},
        {&fixed_form::end_followers, "BLOCKDATA", true, TBLOCKDATA, 0, false, 0},
        // Misses: a word of another table, a prefix of a row, words before
        // the first and after the last row, the empty word, lower case.
        {&free_form::keyword_table, "TEAMS", false, 0, 0, false, 0},
        {&free_form::keyword_table, "ENDSUB", false, 0, 0, false, 0},
        {&free_form::keyword_table, "A", false, 0, 0, false, 0},
        {&free_form::keyword_table, "ZZZ", false, 0, 0, false, 0},
        {&free_form::keyword_table, "", false, 0, 0, false, 0},
        {&free_form::keyword_table, "call", false, 0, 0, false, 0},
        {&fixed_form::OpenMP_clauses, "DEFAULTMAP", false, 0, 0, false, 0},
        {&fixed_form::type_followers, "CODIMENSION", false, 0, 0, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.table->name) + " " + c.word);
        const keyword_entry *e = find_keyword(*c.table, c.word);
        // Stops the whole test at the first wrong hit or miss, so a null entry gets past this line
        // only when a miss was expected.
        ASSERT_EQ(e != nullptr, c.found);
        if (e == nullptr) continue;
        // Set anew for each case, so that a flag raised by one row cannot carry over to the next.
        bool then_data = false;
        EXPECT_EQ(keyword_first(*e), c.first);
        EXPECT_EQ(keyword_second(*e, &then_data), c.second);
        EXPECT_EQ(then_data, c.then_data);
        EXPECT_EQ(e->action, c.action);
    }
}

TEST(Keyword_tables, EveryCodeIsAToken)
{
    // The codes of every row are token codes; code 324 and above is none.
    for (const keyword_table_ref *tables : {free_form::all_tables, fixed_form::all_tables}) {
        // The two sets differ in length, 12 tables against 10, so the count has to be chosen by
        // the array being walked; the free-form count would run past the end of the fixed-form
        // array.
        int n = tables == free_form::all_tables ? free_form::n_all_tables : fixed_form::n_all_tables;
        for (int t = 0; t < n; t++) {
            for (int k = 0; k < tables[t].n_rows; k++) {
                const keyword_entry &e = tables[t].rows[k];
                bool then_data = false;
                // Only the upper bound is tested. A code of 0, as in the row for GO, passes.
                EXPECT_LT(keyword_first(e), N_TOKEN_CODES) << e.text;
                EXPECT_LT(keyword_second(e, &then_data), N_TOKEN_CODES) << e.text;
            }
        }
    }
    // 324 is the first number past the token codes, so this pins the edge of the range; the text
    // returned carries the number itself.
    EXPECT_STREQ(token_name(324), "Invalid token type (324)");
    EXPECT_STREQ(token_name(TTARGET), "TTARGET");
}

} // namespace
