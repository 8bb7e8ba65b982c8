// The value images of named constants against gfortran 12's constants of
// the same declarations and values (initial_value_golden.inc, written by
// front_end/tools/make_initial_value_golden.py): CHARACTER values cut and
// padded, INTEGER from REAL, REAL from INTEGER(8), broadcast arrays and
// arrays of other kinds.  Values are compared, not messages.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "constant_fold_driver.h"
#include "pdt_fixture.h"
#include "semantics/initial_values.h"
#include "types/kinds.h"
#include "types/shape_store.h"
#include "types/sizes.h"
#include "types/value_store.h"

namespace {

using namespace pdt_fixture;

struct Golden {
    const char *name;
    uint32_t type;
    int32_t kind, len;
    int64_t count;
    uint32_t value_cdtype;
    int64_t value_count;
    std::vector<uint64_t> bits;
    const char *text;
    const char *image;
};

const Golden goldens[] = {
#include "initial_value_golden.inc"
};

std::string hex(const void *p, int64_t n)
{
    std::string s;
    char b[4];
    for (int64_t i = 0; i < n; ++i) {
        std::snprintf(b, sizeof b, "%02x", static_cast<const unsigned char *>(p)[i]);
        s += b;
    }
    return s;
}

// The value node as the evaluator would leave it.
Inode value_of(const Golden &g)
{
    if (g.text != nullptr) return fold_driver::text_scalar(g.text);
    int64_t size = cdtype_size(g.value_cdtype, 0);
    std::vector<unsigned char> bytes;
    for (uint64_t w : g.bits)
        for (int64_t k = 0; k < size; ++k) bytes.push_back(static_cast<unsigned char>(w >> (8 * k)));
    if (g.value_count > 0) {
        Inode n = fold_driver::node(N_ARRAY_CONSTRUCTOR, g.value_cdtype, mkvshape(g.value_count));
        void *p = malloc90(bytes.size());
        std::memcpy(p, bytes.data(), bytes.size());
        store_valuep(n, p);
        return n;
    }
    Inode n = fold_driver::node(N_REAL_LITERAL, g.value_cdtype);
    if (g.value_cdtype == CD_REAL4) {
        float f;
        std::memcpy(&f, bytes.data(), sizeof f);
        store_fscalar(n, f);
    } else if (g.value_cdtype == CD_REAL8) {
        double d;
        std::memcpy(&d, bytes.data(), sizeof d);
        store_dscalar(n, d);
    } else {
        store_iscalar(n, int64_t(g.bits[0]));
    }
    return n;
}

class Initial_value_golden : public Pdt {};

TEST_F(Initial_value_golden, ImagesOfNamedConstants)
{
    int checked = 0;
    for (const Golden &g : goldens) {
        Symbol *s = symbol_fixtures::sym(g.name, S_PARAMETER, current_scope);
        s->type = g.type;
        s->kind = g.kind;
        s->len = g.len;
        s->cdtype = resolve_kind(g.type, g.kind);
        s->flags = ATTR_EXPLICIT_TYPE;
        if (g.count > 0) {
            arrayinfo *ai = array_spec(s, 1, SHAPE_EXPLICIT);
            ai->dims[0] = Dimension_entry{1, g.count, BOUND_CONSTANT, BOUND_CONSTANT, {0, 0, 0}};
            ai->size = g.count;
        }
        ASSERT_EQ(check_initial_value(s, value_of(g)), 1) << g.name;
        int64_t bytes = cdtype_kind_len_size(s->cdtype, uint32_t(g.kind), uint32_t(g.len)) * (g.count > 0 ? g.count : 1);
        std::string image = s->param.value_copy ? hex(s->param.value_copy, bytes) : "";
        EXPECT_EQ(image, g.image) << g.name;
        ++checked;
    }
    EXPECT_GT(checked, 100);
    // Only warnings of the conversions (a REAL value for an INTEGER
    // constant, a value cut short).
    for (const auto &r : recorded()) EXPECT_TRUE(r.number == 3666 || r.number == 3671) << r.line;
}

} // namespace
