// C_SIZEOF of variables and constants against gfortran 12: whether the
// argument is accepted and the size it folds to (the table and its cases
// are described by its generator, front_end/tools/make_c_sizeof_golden.py).
// The messages are this system's own.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "../expr_fixture.h"
#include "expr/known_functions.h"
#include "symbols/known_codes.h"

namespace {

using namespace expr_fixture;

struct Golden {
    const char *type;
    int kind;
    const char *form;
    int accepted;
    int64_t size;
};

const Golden golden[] = {
#include "c_sizeof_golden.inc"
};

struct Type_of {
    const char *type;
    int kind;
    uint32_t dtype, cdtype;
} const types[] = {
    {"INTEGER", 1, DT_INTEGER, CD_INTEGER1}, {"INTEGER", 2, DT_INTEGER, CD_INTEGER2},
    {"INTEGER", 4, DT_INTEGER, CD_INTEGER4}, {"INTEGER", 8, DT_INTEGER, CD_INTEGER8},
    {"REAL", 4, DT_REAL, CD_REAL4}, {"REAL", 8, DT_REAL, CD_REAL8},
    {"COMPLEX", 4, DT_COMPLEX, CD_COMPLEX4}, {"COMPLEX", 8, DT_COMPLEX, CD_COMPLEX8},
    {"LOGICAL", 1, DT_LOGICAL, CD_LOGICAL1}, {"LOGICAL", 2, DT_LOGICAL, CD_LOGICAL2},
    {"LOGICAL", 4, DT_LOGICAL, CD_LOGICAL4}, {"LOGICAL", 8, DT_LOGICAL, CD_LOGICAL8},
    {"CHARACTER", 1, DT_CHARACTER, CD_CHARACTER},
};

// The literal constants of the table, in the tree builder's words.
struct Literal {
    const char *type;
    int kind;
    const char *tree;
} const literals[] = {
    {"INTEGER", 1, "(kind 1 1)"}, {"INTEGER", 4, "1"}, {"INTEGER", 8, "(kind 1 8)"},
    {"REAL", 4, "1.0"}, {"REAL", 8, "(kind 1.0 8)"}, {"COMPLEX", 4, "(cplx 1.0 2.0)"},
    {"LOGICAL", 1, "(kind .true. 1)"}, {"LOGICAL", 4, ".true."}, {"CHARACTER", 1, "'a'"},
};

bool same(const char *a, const char *b) { return std::strcmp(a, b) == 0; }

using CSizeof = Expr;

// The argument of the row: a literal, or a variable x of the type and form.
Inode argument(const Golden &g)
{
    if (same(g.form, "literal")) {
        for (const Literal &l : literals)
            if (same(l.type, g.type) && l.kind == g.kind) return build(l.tree);
        ADD_FAILURE() << "no literal for " << g.type << g.kind;
        return 0;
    }
    static int serial = 0;
    for (const Type_of &t : types) {
        if (!same(t.type, g.type) || t.kind != g.kind) continue;
        Symbol *x = variable("x" + std::to_string(++serial), t.dtype, t.cdtype);
        if (t.dtype != DT_CHARACTER && t.kind != 4) x->kind = t.kind;
        if (t.dtype == DT_CHARACTER) x->len = 1;
        if (same(g.form, "vector")) bounds(x, {{1, 5}});
        if (same(g.form, "matrix")) bounds(x, {{1, 3}, {1, 4}});
        if (same(g.form, "empty")) bounds(x, {{1, 2}, {1, 0}});
        if (same(g.form, "pointer")) x->flags |= ATTR_POINTER;
        return build(strptr_to_charp(x->name));
    }
    ADD_FAILURE() << "no type " << g.type << g.kind;
    return 0;
}

// The differences by design: only C's bool kind of LOGICAL is
// interoperable here; a POINTER argument is an Error here (the size still
// folds, to gfortran's value); a CHARACTER literal is only a Fortran 2018
// report here (not a named variable).
enum Difference { NONE, LOGICAL_KIND, POINTER_ARGUMENT, CHARACTER_LITERAL };
Difference difference(const Golden &g)
{
    if (same(g.type, "LOGICAL") && g.kind != 1) return LOGICAL_KIND;
    if (same(g.form, "pointer")) return POINTER_ARGUMENT;
    if (same(g.type, "CHARACTER") && same(g.form, "literal")) return CHARACTER_LITERAL;
    return NONE;
}

TEST_F(CSizeof, AgreesWithGfortran)
{
    Symbol *p = entity("C_SIZEOF_I8", S_PROCEDURE, DT_INTEGER, CD_INTEGER8);
    p->pkind = PK_MODULE;
    p->kind = 8;
    p->proc.known_code = KNOWN_C_SIZEOF;
    Symbol *g = entity("C_SIZEOF", S_GENERIC, DT_UNKNOWN, 0);
    int rows = 0, differences[4] = {};
    for (const Golden &row : golden) {
        ++rows;
        recorded().clear();
        Inode x = argument(row);
        ASSERT_NE(x, 0u);
        ASSERT_TRUE(eval(x)) << row.type << row.kind << " " << row.form << lines();
        Inode ref = PT_new(N_FUNCTION_REFERENCE, PT_leaf(N_NAME, int64_t(find_symptr(g))));
        PT_appsub(ref, x);
        SET_TYPE_INFO(ref, CD_INTEGER8, DT_INTEGER, 8, 0, 0);
        const int errors = ypnerr_();
        const int result = ev_known_function(ref, p, g, EXPR_ORDINARY);
        const int accepted = result == 1 && ypnerr_() == errors;
        const int64_t size = is_constant(ref) ? get_iscalar(ref) : -1;
        const std::string what = std::string(row.type) + "(" + std::to_string(row.kind) + ") " + row.form;
        const Difference d = difference(row);
        ++differences[d];
        switch (d) {
        case NONE:
            EXPECT_EQ(accepted, row.accepted) << what << "\n" << lines();
            EXPECT_EQ(size, row.size) << what;
            break;
        case LOGICAL_KIND:
            EXPECT_EQ(row.accepted, 1) << what;
            EXPECT_EQ(accepted, 0) << what;
            // A LOGICAL literal has no description here: the twin text.
            EXPECT_EQ(numbers(), (std::vector<int>{5066, same(row.form, "literal") ? 5068 : 5067})) << what;
            break;
        case POINTER_ARGUMENT:
            EXPECT_EQ(row.accepted, 1) << what;
            EXPECT_EQ(accepted, 0) << what;
            EXPECT_EQ(numbers(), (std::vector<int>{5066, 5071})) << what;
            EXPECT_EQ(size, row.size) << what;
            break;
        case CHARACTER_LITERAL:
            EXPECT_EQ(row.accepted, 0) << what;
            EXPECT_EQ(accepted, 1) << what;
            EXPECT_EQ(numbers(), (std::vector<int>{5066, 5477})) << what;
            EXPECT_EQ(size, 1) << what;
            break;
        }
    }
    EXPECT_EQ(rows, 65);
    EXPECT_EQ(differences[LOGICAL_KIND], 13);
    EXPECT_EQ(differences[POINTER_ARGUMENT], 4);
    EXPECT_EQ(differences[CHARACTER_LITERAL], 1);
}

} // namespace
