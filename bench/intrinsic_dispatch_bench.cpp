// Intrinsic references with constant arguments through the intrinsic
// entry, beside the same folds called directly: LEN, KIND, LBOUND, MAX,
// INT, IAND and SELECTED_INT_KIND, 100,000 references a batch (the seven
// in turn).  The entry matches the actuals, types the reference and folds
// it; the direct form sets the matched arguments and the result's type by
// hand and calls only the fold (for the inquiries, the store of the value
// they know).  The counter us_per_reference is the time of one reference;
// the ratio of the two benchmarks' counters is the dispatch's overhead.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench_support.h"
#include "core/alloc.h"
#include "core/arrayinfo.h"
#include "core/generic_numbers.h"
#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/string_table.h"
#include "core/type_codes.h"
#include "intrinsics/arg_checks.h"
#include "intrinsics/array_folding.h"
#include "intrinsics/dispatch.h"
#include "intrinsics/folding.h"
#include "symbols/intrinsic_names.h"
#include "symbols/scopes.h"
#include "symbols/symbols.h"
#include "types/kinds.h"
#include "types/shape_store.h"
#include "types/value_store.h"

namespace {

constexpr int64_t batch = 100000;

Inode constant_node(uint32_t ntype, uint32_t code, uint32_t type, Shapeptr shape = 0, int rank = 0, uint32_t length = 0)
{
    Inode n = bench_support::typed_node(ntype, code, type, shape, rank, length);
    tree_node(n)->flags = NODE_FLAG_CONSTANT;
    return n;
}

Inode integer(int64_t v)
{
    Inode n = constant_node(N_INTEGER_LITERAL, CD_INTEGER4, DT_INTEGER);
    store_iscalar(n, v);
    return n;
}

Inode real(float v)
{
    Inode n = constant_node(N_REAL_LITERAL, CD_REAL4, DT_REAL);
    store_fscalar(n, v);
    return n;
}

Inode text(const char *s)
{
    const uint32_t length = uint32_t(std::strlen(s));
    Inode n = constant_node(N_CHARACTER_LITERAL, CD_CHARACTER, DT_CHARACTER, 0, 0, length);
    char *p = static_cast<char *>(malloc90(length));
    std::memcpy(p, s, length);
    store_valuep(n, p);
    return n;
}

Symbol *intrinsic(const char *name)
{
    Symbol *named = nullptr;
    create_new_symbol(nullptr, &named, addchs_(name, int32_t(std::strlen(name))), S_NAME, nullptr);
    return look_for_intrinsic(named);
}

// A named INTEGER array A(2:11), the actual of LBOUND.
Inode array_name()
{
    Symbol *a = nullptr;
    create_new_symbol(nullptr, &a, addchs_("A", 1), S_VARIABLE, nullptr);
    a->type = DT_INTEGER;
    a->cdtype = CD_INTEGER4;
    a->ai = mk_ai(1);
    a->ai->rank = 1;
    a->ai->shape_kind = SHAPE_EXPLICIT;
    a->ai->flags = AI_EVALUATED;
    a->ai->dims[0].lower_kind = BOUND_CONSTANT;
    a->ai->dims[0].lower = 2;
    a->ai->dims[0].upper_kind = BOUND_CONSTANT;
    a->ai->dims[0].upper = 11;
    Inode n = PT_leaf(N_NAME, int64_t(find_symptr(a)));
    SET_TYPE_INFO(n, CD_INTEGER4, DT_INTEGER, uint32_t(find_kind(CD_INTEGER4)), 0, 1);
    tree_node(n)->shape = mkvshape(10);
    return n;
}

struct Reference {
    Symbol *intrinsic;
    Inode node;
    std::vector<Inode> actuals;
    int64_t known;  // the value an inquiry stores
};

Reference reference(const char *name, std::vector<Inode> actuals, int64_t known = 0)
{
    Symbol *s = intrinsic(name);
    Inode ref = PT_create(N_FUNCTION_REFERENCE, 0);
    PT_appsub(ref, PT_leaf(N_NAME, int64_t(find_symptr(s))));
    for (Inode a : actuals) PT_appsub(ref, a);
    return {s, ref, actuals, known};
}

std::vector<Reference> &references()
{
    static std::vector<Reference> r;
    if (!r.empty()) return r;
    bench_support::set_up();
    inisym_();
    r.push_back(reference("LEN", {text("abcdefg")}, 7));
    r.push_back(reference("KIND", {real(2.5f)}, 4));
    r.push_back(reference("LBOUND", {array_name(), integer(1)}, 2));
    r.push_back(reference("MAX", {integer(3), integer(17), integer(5)}));
    r.push_back(reference("INT", {real(2.7f)}));
    r.push_back(reference("IAND", {integer(12), integer(10)}));
    r.push_back(reference("SELECTED_INT_KIND", {integer(9)}));
    return r;
}

void reset(const Reference &r)
{
    Tree_node *n = tree_node(r.node);
    n->flags = 0;
    if (value_exists(r.node)) free_valuep(r.node);
}

void through_the_entry(benchmark::State &state)
{
    std::vector<Reference> &refs = references();
    for (auto _ : state) {
        for (int64_t k = 0; k < batch; ++k) {
            const Reference &r = refs[size_t(k % int64_t(refs.size()))];
            reset(r);
            SET_TYPE_INFO(r.node, 0, r.intrinsic->type, uint32_t(r.intrinsic->kind), 0, 0);
            if (evaluate_intrinsic_function(r.node, r.intrinsic, 0, nullptr, 1) == 0 ||
                !(tree_node(r.node)->flags & NODE_FLAG_CONSTANT)) {
                state.SkipWithError(("not folded: " + std::string(strptr_to_charp(r.intrinsic->name))).c_str());
                return;
            }
            benchmark::DoNotOptimize(get_iscalar(r.node));
        }
    }
    state.counters["us_per_reference"] =
        benchmark::Counter(double(batch) * 1e-6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The fold each case ends in, with the matched arguments and the result's
// type set as the case's matcher leaves them.
int32_t fold_directly(const Reference &r)
{
    std::memset(arg_present, 0, sizeof arg_present);
    for (size_t k = 0; k < r.actuals.size(); ++k) {
        arg[k] = int32_t(r.actuals[k]);
        arg_present[k] = 1;
    }
    SET_TYPE_INFO(r.node, CD_INTEGER4, DT_INTEGER, uint32_t(find_kind(CD_INTEGER4)), 0, 0);
    switch (r.intrinsic->len) {
    case GENERIC_LEN:
    case GENERIC_KIND:
    case GENERIC_LBOUND:
        store_iscalar(r.node, r.known);
        tree_node(r.node)->flags |= NODE_FLAG_CONSTANT;
        return 1;
    case GENERIC_MAX: return evaluate_max(r.node, 0);
    case GENERIC_INT: return evaluate_conversion(r.node, "INT");
    case GENERIC_IAND: return evaluate_bit2fun(r.node, r.intrinsic, iand_function);
    case GENERIC_SELECTED_INT_KIND:
        store_iscalar(r.node, iselect_intrinsic(get_iscalar(r.actuals[0])));
        tree_node(r.node)->flags |= NODE_FLAG_CONSTANT;
        return 1;
    default: return 0;
    }
}

void folds_called_directly(benchmark::State &state)
{
    std::vector<Reference> &refs = references();
    for (auto _ : state) {
        for (int64_t k = 0; k < batch; ++k) {
            const Reference &r = refs[size_t(k % int64_t(refs.size()))];
            reset(r);
            if (fold_directly(r) == 0 || !(tree_node(r.node)->flags & NODE_FLAG_CONSTANT)) {
                state.SkipWithError("not folded");
                return;
            }
            benchmark::DoNotOptimize(get_iscalar(r.node));
        }
    }
    state.counters["us_per_reference"] =
        benchmark::Counter(double(batch) * 1e-6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(through_the_entry)->Unit(benchmark::kMillisecond);
BENCHMARK(folds_called_directly)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
