// Folding of 10^6-element constant arrays: INTEGER(4) +, a REAL(8) .LT.,
// a REAL(8) to INTEGER(4) conversion and a CHARACTER(8) .LT.  Each
// iteration folds into the same result node and releases the value it
// made; the counter ns_per_element is the time of one element.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "bench_support.h"
#include "arith/compare.h"
#include "arith/convert.h"
#include "arith/integer_fold.h"
#include "core/alloc.h"
#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/string_table.h"
#include "core/type_codes.h"
#include "types/kinds.h"
#include "types/shape_store.h"
#include "types/value_store.h"

namespace {

using bench_support::set_up;

// Times four constant folds by building the operand nodes and one result node without a value
// first, so that the loop holds just the fold and the release of what it made. array_node makes a
// shaped node flagged constant, constant_array adds the elements, and per_element turns elapsed
// time into the reported figure. Each benchmark calls set_up before it makes a node and seeds its
// generator with a fixed number, so repeated runs fold the same data.
constexpr int64_t N = 1000000;
constexpr int32_t CHARACTER_LENGTH = 8;

Inode array_node(uint32_t ntype, uint32_t code, uint32_t type, uint32_t length = 0)
{
    Inode n = bench_support::typed_node(ntype, code, type, mkvshape(N), 1, length);
    tree_node(n)->flags = NODE_FLAG_CONSTANT;
    return n;
}

// Copies v into a malloc90 block that the node then points to, so v need not outlive the call. The
// caller must pair T with code, int32_t with CD_INTEGER4 and double with CD_REAL8; nothing here
// checks it.
template <class T> Inode constant_array(uint32_t code, uint32_t type, const std::vector<T> &v)
{
    Inode n = array_node(N_ARRAY_CONSTRUCTOR, code, type);
    void *p = malloc90(v.size() * sizeof(T));
    std::memcpy(p, v.data(), v.size() * sizeof(T));
    store_valuep(n, p);
    return n;
}

void per_element(benchmark::State &state)
{
    // The rate counts N elements for every iteration and kInvert turns it over into seconds per
    // element: an iteration of 2 ms gives 2e-3 / 1e6 = 2e-9, printed as 2n.
    state.counters["ns_per_element"] =
        benchmark::Counter(double(N), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_integer4_plus(benchmark::State &state)
{
    set_up();
    std::mt19937 rng(1);
    std::vector<int32_t> a(N), b(N);
    // Shifting 32 random bits right by 2 leaves 0 to 2**30-1, and b is then moved down by 2**29.
    // The largest possible sum is 1610612734, below 2147483647, so no element overflows.
    for (int64_t i = 0; i < N; ++i) a[i] = int32_t(rng() >> 2), b[i] = int32_t(rng() >> 2) - (1 << 29);
    Inode l = constant_array(CD_INTEGER4, DT_INTEGER, a), r = constant_array(CD_INTEGER4, DT_INTEGER, b);
    const Inode res = array_node(N_PLUS, CD_INTEGER4, DT_INTEGER);
    for (auto _ : state) {
        benchmark::DoNotOptimize(i3_aa_op2(res, l, r));
        free_valuep(res);
    }
    per_element(state);
}

void BM_real8_less_than(benchmark::State &state)
{
    set_up();
    std::mt19937_64 rng(2);
    std::uniform_real_distribution<double> u(-1e6, 1e6);
    std::vector<double> a(N), b(N);
    for (int64_t i = 0; i < N; ++i) a[i] = u(rng), b[i] = u(rng);
    Inode l = constant_array(CD_REAL8, DT_REAL, a), r = constant_array(CD_REAL8, DT_REAL, b);
    const Inode res = array_node(N_LT, CD_LOGICAL4, DT_LOGICAL);
    for (auto _ : state) {
        test_comparison(res, l, r);
        free_valuep(res);
    }
    per_element(state);
}

void BM_double_to_integer4(benchmark::State &state)
{
    set_up();
    std::mt19937_64 rng(3);
    std::uniform_real_distribution<double> u(-2e9, 2e9);
    std::vector<double> a(N);
    // Whole numbers within 2e9 of zero fit INTEGER(4), so the conversion meets neither a fraction
    // nor a value out of range.
    for (double &x : a) x = std::trunc(u(rng));
    Inode source = constant_array(CD_REAL8, DT_REAL, a);
    const Inode res = array_node(N_FUNCTION_REFERENCE, CD_INTEGER4, DT_INTEGER);
    for (auto _ : state) {
        node_convert_value(source, res);
        free_valuep(res);
    }
    per_element(state);
}

void BM_character_less_than(benchmark::State &state)
{
    set_up();
    std::mt19937 rng(4);
    std::vector<char> a(size_t(N) * CHARACTER_LENGTH), b(a.size());
    for (size_t i = 0; i < a.size(); ++i) {
        // With four letters to draw from, the character redrawn below at index 6 matches in about
        // a quarter of the elements, which are then equal in all eight characters.
        a[i] = char('A' + rng() % 4);
        b[i] = a[i];
    }
    // Differ late in each element, so the comparison reads most of it.
    for (int64_t i = 0; i < N; ++i) b[size_t(i) * CHARACTER_LENGTH + 6] = char('A' + rng() % 4);
    // constant_array passes no length, so the character operands are put together here with the
    // length in the node.
    Inode l = array_node(N_ARRAY_CONSTRUCTOR, CD_CHARACTER, DT_CHARACTER, CHARACTER_LENGTH);
    Inode r = array_node(N_ARRAY_CONSTRUCTOR, CD_CHARACTER, DT_CHARACTER, CHARACTER_LENGTH);
    void *pa = malloc90(a.size()), *pb = malloc90(b.size());
    std::memcpy(pa, a.data(), a.size());
    std::memcpy(pb, b.data(), b.size());
    store_valuep(l, pa);
    store_valuep(r, pb);
    const Inode res = array_node(N_LT, CD_LOGICAL4, DT_LOGICAL);
    for (auto _ : state) {
        test_comparison(res, l, r);
        free_valuep(res);
    }
    per_element(state);
}

} // namespace

BENCHMARK(BM_integer4_plus)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_real8_less_than)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_double_to_integer4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_character_less_than)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
