// DOT_PRODUCT and MATMUL against gfortran 12's own constant folding
// (dot_matmul_fold_golden.inc, written by
// front_end/tools/make_dot_matmul_fold_golden.py): equal and mixed pairs
// of the INTEGER kinds 1 to 8, REAL and COMPLEX 4 and 8 and LOGICAL 1 to 8,
// vectors of several lengths and the three product forms with an empty
// inner extent.  Every row agrees bit for bit or is one of the deliberate
// differences below, each held by its count: DOT_PRODUCT's integer
// overflow is refused here where gfortran wraps; an infinite DOT_PRODUCT
// or MATMUL result is refused here where gfortran folds the infinity; and
// gfortran refuses MATMUL of two INTEGER kinds whenever MATRIX_B's
// elements do not fit MATRIX_A's kind (it converts them to that kind),
// where this system folds the product in the wider kind, checked here
// against the exact product.
//
// Every row is evaluated twice: matched and typed as the dispatcher does
// it and folded by the folder, and as a reference through
// evaluate_intrinsic_function (a final evaluation in a constant
// expression).  Both routes must give the same outcomes.  The rows marked
// in the table's last column give their arguments by keyword, in the
// reverse order, on both routes.
#include <gtest/gtest.h>

#include <bit>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "constant_fold_driver.h"
#include "fold_row_diff.h"
#include "core/type_codes.h"
#include "expr/expr.h"
#include "intrinsic_reference.h"
#include "intrinsics/arg_checks.h"
#include "intrinsics/array_folding.h"
#include "types/kinds.h"

using namespace fold_driver;
using fold_row_diff::complex_part_error;

namespace {

struct Golden_product {
    const char *function;
    char a_type;
    int a_kind;
    int a_rank;
    int64_t a_extent[2];
    int n_a;
    uint64_t a[40];
    char b_type;
    int b_kind;
    int b_rank;
    int64_t b_extent[2];
    int n_b;
    uint64_t b[40];
    int diagnostic;
    int n_out;
    uint64_t out[24];
    int keywords;  // 1: MATRIX_B= (VECTOR_B=) first, then MATRIX_A= (VECTOR_A=)
};
const Golden_product golden[] = {
#include "dot_matmul_fold_golden.inc"
};

class DotMatmulGolden : public Fold {};

// The operand node: the table's words cut to the kind (complex parts in
// order), of the rank and extents given; an empty one has no value.
Inode operand(char type, int kind, int rank, const int64_t *extent, int n_words, const uint64_t *w)
{
    Shape_record r{rank, {}};
    for (int d = 0; d < rank; ++d) r.extent[d] = extent[d];
    const Shapeptr s = mkshape(r);
    const uint32_t code = fold_row_diff::numeric_code(type, kind);
    if (n_words == 0) return node(N_ARRAY_CONSTRUCTOR, code, s);
    return array<unsigned char>(code, fold_row_diff::word_bytes(w, n_words, size_t(kind)), s);
}

struct Outcome {
    int32_t status;
    uint32_t code;
    std::vector<uint64_t> words;  // as the table writes them
};

// A result element's words: integers sign-extended, logicals their stored
// value, reals and complex parts by their bits.
void append_words(std::vector<uint64_t> &out, const unsigned char *p, uint32_t code, int64_t elements)
{
    const int width = is_complex_cdtype(code) ? int(cdtype_info[code].size / 2) : int(cdtype_info[code].size);
    const int64_t parts = is_complex_cdtype(code) ? 2 * elements : elements;
    fold_row_diff::append_words(out, p, parts, width, is_integer_cdtype(code));
}

// How a row is evaluated: matched and typed as the dispatcher does it,
// then folded by the folder; or through the intrinsic entry.
enum Route { FOLDER, DISPATCHER };

// The reference to the row's function over its operands, by keyword in
// the reverse order when the row says so.
Inode product_reference(const Golden_product &g, Symbol *s, Inode a, Inode b)
{
    if (!g.keywords) return intrinsic_reference::reference(s, {a, b});
    const bool dot = std::string(g.function) == "DOT_PRODUCT";
    return intrinsic_reference::reference(s, {{dot ? "VECTOR_B" : "MATRIX_B", b}, {dot ? "VECTOR_A" : "MATRIX_A", a}});
}

Outcome fold_row(const Golden_product &g, Route route)
{
    std::memset(arg, 0, sizeof arg);
    std::memset(arg_present, 0, sizeof arg_present);
    Inode a = operand(g.a_type, g.a_kind, g.a_rank, g.a_extent, g.n_a, g.a);
    Inode b = operand(g.b_type, g.b_kind, g.b_rank, g.b_extent, g.n_b, g.b);
    const bool dot = std::string(g.function) == "DOT_PRODUCT";
    Symbol *s = intrinsic_reference::intrinsic(g.function);
    Inode r = product_reference(g, s, a, b);
    Outcome o{0, 0, {}};
    if (route == DISPATCHER) {
        o.status = intrinsic_reference::evaluate(r, s, EXPR_CONSTANT, 1);
        o.code = tree_node(r)->cdtype;
        // The prologue's note on a reference not allowed in a constant
        // expression is the dispatcher's own, not the fold's.
        std::erase_if(messages(), [](const Message &m) { return m.number == 4294; });
    } else if (dot) {
        EXPECT_EQ(check_transformational(s, r, 1, dot_product_interface), 1);
    } else {
        EXPECT_EQ(get_actuals(r, 2, matmul_actuals, 1), 1);
        Shape_record result{0, {}};
        if (g.a_rank == 2) result.extent[result.rank++] = g.a_extent[0];
        if (g.b_rank == 2) result.extent[result.rank++] = g.b_extent[1];
        const uint32_t code = binary_op_result(tree_node(a)->cdtype, tree_node(b)->cdtype);
        SET_TYPE_INFO(r, code, uint32_t(find_dtype(code)), uint32_t(find_kind(code)), 0, uint32_t(result.rank));
        tree_node(r)->shape = mkshape(result);
    }
    if (route == FOLDER) {
        tree_node(r)->flags = 0;
        o.code = tree_node(r)->cdtype;
        o.status = dot ? evaluate_dot_product(r) : evaluate_matmul(r);
    }
    if (o.status != 1) return o;
    EXPECT_TRUE((tree_node(r)->flags & NODE_FLAG_CONSTANT) != 0);
    if (dot) {
        fold_row_diff::append_scalar_words(o.words, r, o.code);
        return o;
    }
    const int64_t n = nelts_from_shape(tree_node(r)->shape);
    if (n > 0) append_words(o.words, static_cast<const unsigned char *>(get_valuep(r)), o.code, n);
    return o;
}

struct Product_extents {
    int64_t n, m, k;  // the rows of MATRIX_A, the inner extent, the columns of MATRIX_B
};

Product_extents product_extents(const Golden_product &g)
{
    return {g.a_rank == 2 ? g.a_extent[0] : 1, g.a_rank == 2 ? g.a_extent[1] : g.a_extent[0],
            g.b_rank == 2 ? g.b_extent[1] : 1};
}

// The exact integer product of a MATMUL row, wrapped to the result kind
// as the table writes it.
std::vector<uint64_t> exact_integer_product(const Golden_product &g, int result_kind)
{
    const auto [n, m, k] = product_extents(g);
    std::vector<uint64_t> out;
    for (int64_t j = 0; j < k; ++j)
        for (int64_t i = 0; i < n; ++i) {
            uint64_t s = 0;
            for (int64_t l = 0; l < m; ++l) s += g.a[i + l * n] * g.b[l + j * m];
            out.push_back(uint64_t(fold_row_diff::sign_extended(s, result_kind)));
        }
    return out;
}

bool beyond_integer_kind(const std::vector<uint64_t> &words, int kind)
{
    if (kind == 8) return false;
    const int64_t top = (int64_t(1) << (8 * kind - 1)) - 1;
    for (uint64_t w : words)
        if (int64_t(w) > top || int64_t(w) < -top - 1) return true;
    return false;
}

std::vector<uint64_t> wrapped(const std::vector<uint64_t> &words, int kind)
{
    std::vector<uint64_t> out;
    for (uint64_t w : words) out.push_back(uint64_t(fold_row_diff::sign_extended(w, kind)));
    return out;
}

// The double product of a MATMUL row of single MATRIX_A and double
// MATRIX_B, each sum formed in order: the singles widen exactly.
std::vector<uint64_t> double_product(const Golden_product &g)
{
    const auto [n, m, k] = product_extents(g);
    std::vector<uint64_t> out;
    for (int64_t j = 0; j < k; ++j)
        for (int64_t i = 0; i < n; ++i) {
            double s = 0;
            for (int64_t l = 0; l < m; ++l)
                s += double(std::bit_cast<float>(uint32_t(g.a[i + l * n]))) * std::bit_cast<double>(g.b[l + j * m]);
            out.push_back(std::bit_cast<uint64_t>(s));
        }
    return out;
}

struct Comparison {
    std::map<std::string, int> differences;
    std::map<std::string, std::map<int, double>> worst_complex;
    int agreeing = 0;
};

// Every row against gfortran's value, by the route: the rows that agree
// and the deliberate differences found, by reason (void for the
// assertions: a failing row ends the comparison).
void compare_rows(Route route, Comparison &c)
{
    std::map<std::string, int> &differences = c.differences;
    std::map<std::string, std::map<int, double>> &worst_complex = c.worst_complex;
    int &agreeing = c.agreeing;
    for (const Golden_product &g : golden) {
        messages().clear();
        const std::string where = std::string(g.function) + " " + g.a_type + std::to_string(g.a_kind) + " x " +
                                  g.b_type + std::to_string(g.b_kind) + " ranks " + std::to_string(g.a_rank) +
                                  std::to_string(g.b_rank) + " first word " + std::to_string(g.n_a ? g.a[0] : 0);
        const Outcome o = fold_row(g, route);
        const std::vector<uint64_t> expected(g.out, g.out + g.n_out);
        const int result_kind = int(find_kind(o.code));
        if (g.diagnostic == 4) {
            // gfortran converted MATRIX_B to MATRIX_A's integer kind.
            ASSERT_EQ(o.status, 1) << where;
            EXPECT_EQ(o.words, exact_integer_product(g, result_kind)) << where;
            EXPECT_TRUE(messages().empty()) << where << ": " << describe(messages());
            ++differences[std::string(g.function) + " refused by gfortran, mixed INTEGER kinds"];
            continue;
        }
        ASSERT_EQ(g.diagnostic, 0) << where;
        const bool matmul = std::string(g.function) == "MATMUL";
        if (o.status == 1 && matmul && g.a_type == 'R' && g.a_kind == 4 && g.b_kind == 8 && g.n_out > 0 &&
            g.n_a > 0) {
            // gfortran formed the product in MATRIX_A's kind.
            EXPECT_EQ(o.words, double_product(g)) << where;
            EXPECT_NE(o.words, expected) << where;
            ++differences["MATMUL single by double, single there"];
            continue;
        }
        if (o.status == 1 && matmul && is_integer_cdtype(o.code) && beyond_integer_kind(expected, result_kind)) {
            EXPECT_EQ(o.words, wrapped(expected, result_kind)) << where;
            ++differences["MATMUL integer wrap, beyond its kind there"];
            continue;
        }
        if (o.status == 1 && is_complex_cdtype(o.code)) {
            ASSERT_EQ(o.words.size(), expected.size()) << where;
            bool close = true;
            for (size_t k = 0; k < expected.size(); ++k) {
                const double e = complex_part_error(o.words, expected, k, result_kind);
                worst_complex[g.function][result_kind] = std::max(worst_complex[g.function][result_kind], e);
                if (e > 8) close = false;
            }
            EXPECT_TRUE(close) << where;
            EXPECT_TRUE(messages().empty()) << where << ": " << describe(messages());
            ++agreeing;
            continue;
        }
        if (o.status == 1) {
            EXPECT_EQ(o.words, expected) << where;
            EXPECT_TRUE(messages().empty()) << where << ": " << describe(messages());
            ++agreeing;
            continue;
        }
        ASSERT_EQ(messages().size(), 1u) << where;
        const int number = messages()[0].number;
        if (is_integer_cdtype(o.code)) {
            ++differences[std::string(g.function) + " integer overflow, wrapped there: " + std::to_string(number)];
        } else {
            bool some_infinite = false;
            for (uint64_t w : expected) some_infinite = some_infinite || fold_row_diff::infinite(w, result_kind);
            EXPECT_TRUE(some_infinite) << where;
            ++differences[std::string(g.function) + " infinite result, folded there: " + std::to_string(number)];
        }
    }
}

TEST_F(DotMatmulGolden, EveryRowAgreesOrIsADeliberateDifference)
{
    // DOT_PRODUCT of [HUGE, 1]·[1, 1], [-HUGE-1, 0]·[1, 1] (-HUGE-1 fits,
    // so only HUGE + 1 of each kind overflows) and [100, 100]·[1, 1] of
    // INTEGER(1); HUGE × 2 and HUGE + HUGE of REAL 4 and 8, HUGE × 2 of
    // COMPLEX 4 and 8, and MATMUL's HUGE × 2 of REAL and COMPLEX 4 and 8;
    // the mixed INTEGER MATMUL rows of (1, 4) and (2, 8), five forms each;
    // and, after each "+", the same differences among the rows repeated
    // with keywords.
    const std::map<std::string, int> expected_differences = {
        {"DOT_PRODUCT integer overflow, wrapped there: 4433", 5 + 1},
        {"DOT_PRODUCT infinite result, folded there: 4433", 6 + 1},
        {"MATMUL infinite result, folded there: 3936", 4},
        {"MATMUL refused by gfortran, mixed INTEGER kinds", 10 + 1},
        {"MATMUL single by double, single there", 5 + 1},
        {"MATMUL integer wrap, beyond its kind there", 4 + 1},
    };
    int listed = 0;
    for (const auto &[what, n] : expected_differences) listed += n;
    for (Route route : {FOLDER, DISPATCHER}) {
        SCOPED_TRACE(route == FOLDER ? "folder" : "dispatcher");
        Comparison c;
        compare_rows(route, c);
        EXPECT_EQ(c.differences, expected_differences);
        EXPECT_EQ(c.agreeing + listed, int(std::size(golden)));
    }
    int keyword_rows = 0;
    for (const Golden_product &g : golden) keyword_rows += g.keywords;
    EXPECT_GT(keyword_rows, 0);
    Comparison folder;
    compare_rows(FOLDER, folder);
    for (const auto &[function, by_kind] : folder.worst_complex)
        for (const auto &[kind, e] : by_kind)
            std::printf("largest complex %s error, units of epsilon times |element|: kind %d %.3g\n",
                        function.c_str(), kind, e);
}

}  // namespace
