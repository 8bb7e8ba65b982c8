// Constant expressions of operators and literals through the expression
// driver against gfortran's own constant folding of the same expressions.
// Wherever both fold, the values agree word for word.  gfortran's
// diagnostics are not this system's: every case where the two differ in
// outcome falls into one row of the deviation table below, whose counts
// are part of the test, so that a new kind of difference (or a changed
// count) fails until it is understood and entered.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "../expr_fixture.h"

namespace {

using namespace expr_fixture;

struct Golden_expression {
    int type, kind;
    const char *fortran, *tree;
    int diagnostic;  // see the generator: 0 none; 1, 5, 8 warnings; the others refuse the constant
    int n_words;
    uint64_t words[64];
};
const Golden_expression golden_expressions[] = {
#include "expr_fold_golden.inc"
};

struct Golden_name {
    const char *name;
    int kind;
    const char *tree;
};
const Golden_name golden_names[] = {
#include "expr_fold_golden_names.inc"
};

class Expression_golden : public Expr {
protected:
    // The named COMPLEX constants the table's part selections name.
    void declare_names()
    {
        for (const Golden_name &g : golden_names) {
            Inode value = build(g.tree);
            ASSERT_EQ(walk(value, EXPR_CONSTANT), 1) << g.tree;
            Symbol *z = entity(g.name, S_PARAMETER, DT_COMPLEX, tree_node(value)->cdtype);
            z->kind = g.kind;
            z->param.value = value;
        }
    }
};

bool gfortran_accepts(int diagnostic) { return diagnostic == 0 || diagnostic == 1 || diagnostic == 5 || diagnostic == 8; }

template <typename T> uint64_t bits(T x)
{
    uint64_t b = 0;
    std::memcpy(&b, &x, sizeof x);
    return b;
}

// The folded value of the tree in the generator's words.
std::vector<uint64_t> words_of(Inode n)
{
    const Tree_node *p = tree_node(n);
    switch (p->type) {
    case DT_INTEGER: return {uint64_t(get_iscalar(n))};
    case DT_LOGICAL: return {get_iscalar(n) != 0 ? 1u : 0u};
    case DT_REAL: return {p->cdtype == CD_REAL4 ? bits(get_fscalar(n)) : bits(get_dscalar(n))};
    case DT_COMPLEX:
        if (p->cdtype == CD_COMPLEX4) return {bits(get_cscalar(n).re), bits(get_cscalar(n).im)};
        return {bits(get_dcscalar(n).re), bits(get_dcscalar(n).im)};
    default: {
        std::vector<uint64_t> w = {p->length};
        if (p->length == 0) return w;
        const void *v = get_valuep(n);
        for (uint32_t i = 0; i < p->length; ++i)
            w.push_back(p->cdtype == CD_UCS4 ? static_cast<const uint32_t *>(v)[i]
                                             : static_cast<const unsigned char *>(v)[i]);
        return w;
    }
    }
}

TEST_F(Expression_golden, FoldsAsGfortranDoes)
{
    // (gfortran's outcome, this system's) -> cases; the agreed outcomes
    // are the rows "folded/folded" and "refused/refused".
    declare_names();
    std::map<std::string, int> outcomes;
    for (const Golden_expression &g : golden_expressions) {
        recorded().clear();
        Inode tree = build(g.tree);
        const int errors = ypnerr_();
        const int ok = walk(tree, EXPR_CONSTANT) && is_constant(tree);
        const bool refused = !ok || ypnerr_() > errors;
        const std::string theirs = gfortran_accepts(g.diagnostic) ? "folded" : "refused " + std::to_string(g.diagnostic);
        std::string ours = refused ? "refused" : "folded";
        if (!refused) {
            ASSERT_EQ(tree_node(tree)->type, uint32_t(g.type)) << g.fortran;
            std::vector<uint64_t> want(g.words, g.words + g.n_words);
            if (gfortran_accepts(g.diagnostic) && words_of(tree) != want) ours = "folded, another value";
        }
        if (!refused && !recorded().empty()) ours += ", " + std::to_string(recorded()[0].number);
        outcomes[theirs + " / " + ours] += 1;
        if (std::string(g.fortran) == "1.00000005960464477539062500001_4") {
            EXPECT_EQ(g.words[0], 0x3F800001u);
            EXPECT_EQ(words_of(tree), std::vector<uint64_t>{0x3F800000u});
        }
    }
    const std::map<std::string, int> expected = {
        {"folded / folded", 217},
        {"refused 6 / refused", 4},  // 2**(w-1)_w alone: too big for its kind
        {"refused 7 / refused", 2},  // 1.0e39_4, 2.0e308_8: beyond the kind
        // Both fold 1.0e-50_4 to zero; gfortran's underflow warning is this
        // system's 3024.
        {"folded / folded, 3024", 1},
        // A single literal is read as a double and rounded again:
        // 1.00000005960464477539062500001_4 is 0x3F800000 here, 0x3F800001
        // from gfortran.
        {"folded / folded, another value", 1},
        // gfortran folds an INTEGER operation whose result its kind cannot
        // hold without a diagnostic; here it is the kind's overflow error.
        {"folded / refused", 19},
        // -2**(w-1)_w: gfortran refuses the literal under the minus too;
        // here it is accepted with its extension message.
        {"refused 6 / folded, 4608", 4},
    };
    EXPECT_EQ(outcomes, expected);
}

} // namespace
