// MAX and MIN by their generic names against gfortran 12's own constant
// folding of PARAMETERs (maxmin_generic_golden.inc, written by
// front_end/tools/make_maxmin_generic_golden.py): INTEGER of kinds 1 to 8
// and REAL of kinds 4 and 8, of one kind and mixed, and CHARACTER of
// different lengths, two to four arguments, some by keyword in the reverse
// order.  Each row is a reference evaluated through
// evaluate_intrinsic_function as a final evaluation in a constant
// expression: its result must have gfortran's kind (for CHARACTER its
// length) and value, bit for bit; the notes of an extension (a REAL or
// CHARACTER MAX in a constant expression, mixed kinds) are not errors.
// Every row that differs falls into a row of the deviation table, with its
// count.
#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "constant_fold_driver.h"
#include "expr/expr.h"
#include "fold_row_diff.h"
#include "intrinsic_reference.h"
#include "types/kinds.h"
#include "types/value_store.h"

using namespace fold_driver;

namespace {

struct Golden_generic {
    const char *name;
    char type;  // I, R or C
    int n;
    int kinds[4];
    uint64_t words[4];
    const char *texts[4];
    int keywords;  // 1: the arguments by keyword, the last first
    int diagnostic;
    int size;  // the result's kind; for CHARACTER its length
    uint64_t value;
    const char *text;
};
const Golden_generic golden[] = {
#include "maxmin_generic_golden.inc"
};

class MaxminGenericGolden : public Fold {};

Inode operand(const Golden_generic &g, int k)
{
    if (g.type == 'C') return text_scalar(g.texts[k]);
    if (g.type == 'I') {
        const uint32_t code = fold_row_diff::integer_code(g.kinds[k]);
        return int_scalar(code, fold_row_diff::sign_extended(g.words[k], g.kinds[k]));
    }
    Inode n = g.kinds[k] == 4 ? real_scalar(std::bit_cast<float>(uint32_t(g.words[k])))
                              : double_scalar(std::bit_cast<double>(g.words[k]));
    tree_node(n)->type = uint32_t(find_dtype(tree_node(n)->cdtype));
    return n;
}

const char *const keyword_names[4] = {"A1", "A2", "A3", "A4"};

Inode reference_of(const Golden_generic &g)
{
    Symbol *s = intrinsic_reference::intrinsic(g.name);
    Inode ref = intrinsic_reference::reference(s, {});
    for (int j = 0; j < g.n; ++j) {
        const int k = g.keywords ? g.n - 1 - j : j;
        Inode v = intrinsic_reference::with_kind(operand(g, k));
        PT_appsub(ref, g.keywords ? intrinsic_reference::keyword_argument(keyword_names[k], v) : v);
    }
    return ref;
}

// Why a row differs, or the empty text when it agrees.
std::string compare(const Golden_generic &g)
{
    messages().clear();
    Inode r = reference_of(g);
    const int32_t status = intrinsic_reference::evaluate(r, EXPR_CONSTANT, 1);
    if (fold_row_diff::in_error(status)) return "refused here: " + describe(messages());
    const Tree_node *p = tree_node(r);
    if (!(p->flags & NODE_FLAG_CONSTANT)) return "not folded";
    if (g.type == 'C') {
        if (int(p->length) != g.size) return "CHARACTER length";
        if (p->length > 0 && std::memcmp(get_valuep(r), g.text, p->length) != 0) return "CHARACTER value";
        return "";
    }
    if (find_kind(p->cdtype) != g.size) return "result kind";
    uint64_t bits = 0;
    if (g.type == 'I') bits = uint64_t(get_iscalar(r));
    else if (p->cdtype == CD_REAL4) bits = std::bit_cast<uint32_t>(get_fscalar(r));
    else bits = std::bit_cast<uint64_t>(get_dscalar(r));
    return bits == g.value ? "" : "value";
}

TEST_F(MaxminGenericGolden, AgreesWithGfortranThroughTheDispatcher)
{
    // None: gfortran and this system fold every row alike (a tie of signed
    // zeros keeps the first argument in both).
    const std::map<std::string, int> deviations = {};
    std::map<std::string, int> found;
    int agreeing = 0, keyword_rows = 0;
    for (const Golden_generic &g : golden) {
        ASSERT_EQ(g.diagnostic, 0) << "gfortran accepts every case of the table";
        keyword_rows += g.keywords;
        const std::string why = compare(g);
        if (why.empty()) {
            ++agreeing;
            continue;
        }
        ++found[std::string(g.name) + " " + g.type + ": " + why];
    }
    EXPECT_EQ(found, deviations);
    EXPECT_GT(keyword_rows, 0);
    int listed = 0;
    for (const auto &[why, count] : deviations) listed += count;
    EXPECT_EQ(agreeing + listed, int(std::size(golden)));
    std::printf("%d of %zu rows agree\n", agreeing, std::size(golden));
}

}  // namespace
