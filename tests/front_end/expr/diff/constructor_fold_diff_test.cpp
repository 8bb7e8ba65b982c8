// Array constructors with implied DOs and type specifiers through the
// expression driver against gfortran's compile-time folding of the same
// constructors as array PARAMETERs.  Every case runs twice: with DO
// variables that are ordinary variables (a single linear INTEGER item
// takes the linear form) and with implied-DO variables (every case takes
// the general path), and both must give gfortran's elements word for
// word.  Every difference in outcome falls into one row of the deviation
// table, whose counts are part of the test.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "../expr_fixture.h"
#include "types/sizes.h"

namespace {

using namespace expr_fixture;

struct Golden_constructor {
    int type, kind;
    const char *fortran, *tree;
    int diagnostic;  // 0 none; 4 an overflow error; 6 refused (differing lengths)
    int n_words;
    uint64_t words[64];
};
const Golden_constructor golden_constructors[] = {
#include "constructor_fold_golden.inc"
};

class Constructor_golden : public Expr {};

// The constructor's elements in the generator's words: the count, then
// per element the bits (or, for CHARACTER, the length once and the
// character codes).
std::vector<uint64_t> words_of(Inode n)
{
    const Tree_node *p = tree_node(n);
    const int64_t count = nelts_from_shape(p->shape);
    std::vector<uint64_t> w = {uint64_t(count)};
    if (p->type == DT_CHARACTER) w.push_back(p->length);
    if (count == 0 || !value_exists(n)) return w;
    const auto *v = static_cast<const unsigned char *>(get_valuep(n));
    const int64_t size = p->type == DT_CHARACTER ? 1 : int64_t(node_datum_size(n));
    const int64_t per = p->type == DT_CHARACTER ? int64_t(p->length) : 1;
    for (int64_t i = 0; i < count * per; ++i) {
        uint64_t x = 0;
        std::memcpy(&x, v + i * size, size_t(size));
        // INTEGER elements are printed widened with their sign.
        if (p->type == DT_INTEGER && size < 8 && (x >> (8 * size - 1)) != 0) x |= ~uint64_t(0) << (8 * size);
        w.push_back(x);
    }
    return w;
}

std::map<std::string, int> run_table(int do_variable_class, const expr_builder::Bindings &names)
{
    std::map<std::string, int> outcomes;
    for (const Golden_constructor &g : golden_constructors) {
        recorded().clear();
        Inode tree = build(g.tree, names);
        const int errors = ypnerr_();
        const int ok = walk(tree, EXPR_CONSTANT) && is_constant(tree);
        const bool refused = !ok || ypnerr_() > errors;
        const bool accepted = g.diagnostic == 0;
        std::string ours = refused ? "refused" : "folded";
        if (!refused) {
            // DOUBLE PRECISION is a type class of its own.
            const uint32_t type = tree_node(tree)->type == DT_DOUBLE ? uint32_t(DT_REAL) : tree_node(tree)->type;
            EXPECT_EQ(type, uint32_t(g.type)) << g.fortran;
            std::vector<uint64_t> want(g.words, g.words + g.n_words);
            if (accepted && words_of(tree) != want) {
                ours = "folded, another value";
                std::string got;
                for (uint64_t x : words_of(tree)) got += " " + std::to_string(x);
                ADD_FAILURE() << g.fortran << " (class " << do_variable_class << "):" << got << " " << expr_builder::dump(tree);
            }
        }
        if (refused && !recorded().empty()) ours += " " + std::to_string(recorded().back().number);
        const std::string theirs = accepted ? "folded" : "refused " + std::to_string(g.diagnostic);
        outcomes[theirs + " / " + ours] += 1;
        EXPECT_EQ(ac_ido_sp, 0) << g.fortran;
    }
    return outcomes;
}

TEST_F(Constructor_golden, FoldsAsGfortranDoes)
{
    for (int sclass : {int(S_VARIABLE), int(S_IDOVAR)}) {
        Symbol *i = entity("i" + std::to_string(sclass), sclass);
        Symbol *j = entity("j" + std::to_string(sclass), sclass);
        const std::map<std::string, int> outcomes = run_table(sclass, {{"i", i}, {"j", j}});
        const std::map<std::string, int> expected = {
            {"folded / folded", 29},
            // [(i*1000000000, i=1,10)]: gfortran folds the implied DO's
            // products past INTEGER(4) without a word (its elements are
            // printed as 64-bit values); this system reports the overflow.
            {"folded / refused 4032", 1},
            // [INTEGER(2) :: ..., 40000]: both refuse the conversion.
            {"refused 4 / refused 4966", 1},
            // ['ab', 'cde']: differing lengths.
            {"refused 6 / refused 3078", 1},
        };
        EXPECT_EQ(outcomes, expected) << "DO variables of class " << sclass;
    }
}

} // namespace
