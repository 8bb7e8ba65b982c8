// DO loops with constant limits against gfortran 12 (do_golden.inc, made
// by front_end/tools/make_do_golden.py): whether the loop is refused, and
// its iteration count.  Messages are this system's; the verdicts and
// counts are compared.
//
// Deliberate differences:
//   - an INTEGER(8) loop whose end minus start does not fit 64 bits is an
//     overflow here (5643), however few times it runs (gfortran counts 3
//     for -HUGE to HUGE by HUGE, 0 for HUGE to -HUGE);
//   - a loop whose count, or whose variable's value after the last
//     iteration, lies outside the variable's kind is reported (5644, 5645,
//     5646); gfortran accepts it, and at -O0 its loop even runs away when
//     the step is 1 or -1 and the end is the kind's limit (the count the
//     table holds is then the cap of the generator, not a count).
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "../expr/expr_fixture.h"
#include "semantics/do_control.h"

namespace {

using namespace expr_fixture;

struct Do_golden {
    const char *name;
    int kind;
    int64_t start, end;
    int has_step;
    int64_t step;
    int refused;
    int64_t count;
};

const Do_golden golden[] = {
#include "do_golden.inc"
};

constexpr int64_t RUNAWAY = 20000000;

// The loops of 64-bit spans reported as overflows.
const std::set<std::string> overflow_here = {"k8_huge_span_huge_step", "k8_huge_to_min_by_minus_huge",
                                             "k8_zero_trip_huge_span", "k8_zero_trip_min_to_huge_down"};
// The loops gfortran runs to their end whose count or exit value is
// reported here.
const std::set<std::string> range_reported = {
    "default_span_big_step", "default_span_down", "k1_by_100", "k2_by_1000", "k8_zero_to_huge_by_2_62",
    "k8_zero_to_min_by_min", "k8_edge_0", "k8_edge_2", "k8_edge_4", "k8_edge_6", "random_17"};

class Do_golden_loops : public Expr {
protected:
    void TearDown() override
    {
        reset_do_and_association_stacks();
        Expr::TearDown();
    }
    // A limit written as the generator writes it: a default INTEGER
    // literal where the value fits, else one with the suffix _8; negative
    // values by a unary minus, the least value as minus HUGE minus 1.
    static Inode limit(int64_t v)
    {
        auto literal = [](uint64_t magnitude) {
            std::string digits = std::to_string(magnitude);
            if (magnitude <= uint64_t(INT32_MAX)) return build(digits);
            return PT_new2(N_KIND_LITERAL, PT_leaf(N_INTEGER_LITERAL, mkstring(digits.c_str())), build("8"));
        };
        if (v == INT64_MIN) return PT_new2(N_MINUS, PT_new(N_UMINUS, literal(uint64_t(INT64_MAX))), build("1"));
        if (v == INT32_MIN) return PT_new2(N_MINUS, PT_new(N_UMINUS, literal(uint64_t(INT32_MAX))), build("1"));
        if (v < 0) return PT_new(N_UMINUS, literal(uint64_t(-v)));
        return literal(uint64_t(v));
    }
};

TEST_F(Do_golden_loops, VerdictsAndCounts)
{
    const uint32_t codes[] = {0, CD_INTEGER1, CD_INTEGER2, 0, CD_INTEGER4, 0, 0, 0, CD_INTEGER8};
    std::set<std::string> overflows, reported;
    int compared = 0;
    for (const Do_golden &g : golden) {
        SCOPED_TRACE(g.name);
        Symbol *v = variable(std::string("v_") + g.name, DT_INTEGER, codes[g.kind]);
        v->kind = g.kind;
        Inode leaf = build(strptr_to_charp(v->name), {{strptr_to_charp(v->name), v}});
        Inode spec = g.has_step ? PT_new4(N_IMPLIED_DO_CONTROL, leaf, limit(g.start), limit(g.end), limit(g.step))
                                : PT_new3(N_IMPLIED_DO_CONTROL, leaf, limit(g.start), limit(g.end));
        recorded().clear();
        decode_do_spec(spec, 0);
        std::set<int> numbers_seen;
        bool error = false;
        for (const auto &r : recorded()) {
            numbers_seen.insert(r.number);
            if (r.msg_class == MC_ERROR) error = true;
        }
        EXPECT_EQ(error, g.refused != 0) << lines();
        if (g.refused) continue;
        bool range = numbers_seen.count(5644) || numbers_seen.count(5645) || numbers_seen.count(5646);
        int64_t count = 0;
        bool span_fits = g.kind != 8 || !__builtin_sub_overflow(g.end, g.start, &count);
        if (!span_fits || !do_iteration_count(g.start, g.end, g.step, &count)) {
            EXPECT_TRUE(numbers_seen.count(5643)) << lines();
            overflows.insert(g.name);
            continue;
        }
        if (g.count > RUNAWAY) {
            // gfortran's loop ran past the kind's limit: reported here.
            EXPECT_TRUE(range) << lines();
            continue;
        }
        ++compared;
        EXPECT_EQ(count > 0 ? count : 0, g.count);
        EXPECT_EQ(numbers_seen.count(3627) != 0, g.count == 0) << lines();
        if (range) reported.insert(g.name);
    }
    EXPECT_EQ(overflows, overflow_here);
    EXPECT_EQ(reported, range_reported);
    EXPECT_GT(compared, 40);
}

} // namespace
