// Structure constructors against gfortran 12's compile-time folding of the
// same constructors, leaf by leaf (the types, their layout here and the
// table's form are described by its generator,
// front_end/tools/make_structure_fold_golden.py).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "../constructor_fixture.h"
#include "diagnostics/diagnostics.h"
#include "types/value_store.h"

namespace {

using namespace constructor_fixture;

struct Leaf {
    int offset;
    int size;
    uint64_t bytes;
};

struct Golden {
    const char *type;
    const char *fortran;
    const char *tree;
    int accepted;
    std::vector<Leaf> leaves;
};

const Golden golden[] = {
#include "structure_fold_golden.inc"
};

// The constructors on which this system and gfortran differ by design,
// with what this system says instead.
const std::map<std::string, int> differences = {
    // A positional value goes to the parent's components in order here;
    // gfortran takes it as the whole parent.
    {"p3(p2(7, 0.5), 1)", 3164},
    // A component without an initialisation of its own needs a value here;
    // gfortran takes the default initialisation of the component's type.
    {"np(q=1)", 4576},
};

class Structure_fold : public Constructors {
protected:
    std::map<std::string, Symbol *> types;

    static Symbol *place(Symbol *c, int64_t offset, int64_t size, int kind = 0)
    {
        c->comp.comp_offset = offset;
        c->comp.comp_size = size;
        if (kind) c->kind = kind;
        return c;
    }
    Symbol *type(const std::string &name, int64_t size, Symbol *parent = nullptr)
    {
        Symbol *t = defined_type(name, parent);
        t->dt.type_size = size;
        types[name] = t;
        return t;
    }
    // A constant default initialisation of the component.
    void initialise(Symbol *owner, Symbol *c, const std::string &value)
    {
        c->comp.default_init = build(value);
        ASSERT_EQ(walk(c->comp.default_init, EXPR_CONSTANT), 1) << value << lines();
        owner->dt.type_flags |= TF_DEFAULT_INIT;
    }

    void SetUp() override
    {
        Constructors::SetUp();
        Symbol *t = type("t", 32);
        place(component(t, "i", DT_INTEGER, 0, 0, CD_INTEGER4), 0, 4);
        place(component(t, "r", DT_REAL, 0, 0, CD_REAL8), 8, 8, 8);
        bounds(place(component(t, "a", DT_INTEGER, 0, 0, CD_INTEGER4), 16, 12), {{1, 3}});

        Symbol *d = type("d", 12);
        initialise(d, place(component(d, "k", DT_INTEGER, 0, 0, CD_INTEGER2), 0, 2, 2), "(kind 5 2)");
        initialise(d, place(component(d, "x", DT_REAL, 0, 0, CD_REAL4), 4, 4), "1.5");
        place(component(d, "m", DT_INTEGER, 0, 0, CD_INTEGER4), 8, 4);

        Symbol *p1 = type("p1", 4);
        initialise(p1, place(component(p1, "u", DT_INTEGER, 0, 0, CD_INTEGER4), 0, 4), "1");
        Symbol *p2 = type("p2", 8, p1);
        initialise(p2, place(component(p2, "v", DT_REAL, 0, 0, CD_REAL4), 4, 4), "2.5");
        Symbol *p3 = type("p3", 16, p2);
        p3->dt.type_flags |= TF_DEFAULT_INIT;
        place(component(p3, "w", DT_INTEGER, 0, 0, CD_INTEGER8), 8, 8, 8);

        Symbol *c = type("c", 16);
        Symbol *s = place(component(c, "s", DT_CHARACTER, 0, 0, CD_CHARACTER), 0, 5);
        s->len = 5;
        initialise(c, s, "'ab   '");
        place(component(c, "z", DT_COMPLEX, 0, 0, CD_COMPLEX4), 8, 8);

        Symbol *k = type("k", 32);
        place(component(k, "b", DT_INTEGER, 0, 0, CD_INTEGER1), 0, 1, 1);
        place(component(k, "l", DT_INTEGER, 0, 0, CD_INTEGER8), 8, 8, 8);
        place(component(k, "f", DT_REAL, 0, 0, CD_REAL4), 16, 4);
        place(component(k, "g", DT_REAL, 0, 0, CD_REAL8), 24, 8, 8);

        Symbol *n = type("n", 40);
        place(component(n, "inner", handle(t)), 0, 32);
        initialise(n, place(component(n, "j", DT_INTEGER, 0, 0, CD_INTEGER4), 32, 4), "4");

        Symbol *np = type("np", 8);
        place(component(np, "pp", handle(p1)), 0, 4);
        place(component(np, "q", DT_INTEGER, 0, 0, CD_INTEGER4), 4, 4);
    }
};

TEST_F(Structure_fold, ConstantsAgreeWithGfortranLeafByLeaf)
{
    Bindings names(types.begin(), types.end());
    std::set<std::string> seen_differences;
    int rows = 0, agreed = 0;
    for (const Golden &g : golden) {
        ++rows;
        recorded().clear();
        Inode tree = build(g.tree, names);
        const int ok = walk(tree, EXPR_CONSTANT);
        auto difference = differences.find(g.fortran);
        if (difference != differences.end()) {
            seen_differences.insert(g.fortran);
            EXPECT_EQ(g.accepted, 1) << g.fortran;
            EXPECT_EQ(ok, 0) << g.fortran;
            std::vector<int> got = numbers();
            EXPECT_NE(std::find(got.begin(), got.end(), difference->second), got.end()) << g.fortran << lines();
            continue;
        }
        if (!g.accepted) {
            // Refused: the evaluation fails, or goes on after an Error (a
            // value its component's kind cannot hold is reported and the
            // caller reads the error count).
            const bool error = std::any_of(recorded().begin(), recorded().end(),
                                           [](const symbol_fixtures::Recorded &r) { return r.msg_class == MC_ERROR || r.msg_class == MC_ERROR_U; });
            EXPECT_TRUE(ok == 0 || error) << g.fortran << " is refused by gfortran" << lines();
            if (ok == 0 || error) ++agreed;
            continue;
        }
        ASSERT_EQ(ok, 1) << g.fortran << lines();
        ASSERT_TRUE(value_exists(tree)) << g.fortran;
        EXPECT_EQ(tree_node(tree)->type, handle(types[g.type])) << g.fortran;
        const auto *bytes = static_cast<const unsigned char *>(get_valuep(tree));
        bool same = true;
        for (const Leaf &leaf : g.leaves) {
            uint64_t got = 0;
            std::memcpy(&got, bytes + leaf.offset, size_t(leaf.size));
            EXPECT_EQ(got, leaf.bytes) << g.fortran << ": the leaf at " << leaf.offset;
            same = same && got == leaf.bytes;
        }
        if (same) ++agreed;
    }
    EXPECT_EQ(rows, 46);
    EXPECT_EQ(agreed, rows - int(differences.size()));
    EXPECT_EQ(seen_differences.size(), differences.size());
}

} // namespace
