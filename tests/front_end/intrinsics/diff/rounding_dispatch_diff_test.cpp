// The rounding and real-model generics folded through the intrinsic
// dispatch entry, against gfortran 12's own constant folding: a few rows
// per function and kind taken from the committed kernel tables
// (kernel_golden.inc and kernel_golden_half.inc, written by
// front_end/tools/make_intrinsic_kernel_golden.py), without running
// gfortran again.  The rows taken are the first ones of each function and
// kind that gfortran folds silently from finite arguments away from zero
// and from the edges of the kind (AINT and ANINT from arguments of
// magnitude 1 and more, whose results have no zero sign to argue about;
// SET_EXPONENT from a positive X).
// Every function here is exact: the values agree bit for bit.  CEILING and
// FLOOR of a half argument fold through the single kernels and are
// compared with gfortran's REAL(4) results.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>

#include "constant_fold_driver.h"
#include "intrinsic_fixture.h"
#include "intrinsic_reference.h"
#include "kernel_golden.h"
#include "expr/expr.h"

using namespace fold_driver;
using intrinsic_reference::evaluate;
using intrinsic_reference::reference;

namespace {

using kernel_golden::Golden_kernel;
using kernel_golden::golden;

using kernel_golden::Golden_half;
using kernel_golden::golden_half;

constexpr int per_kind = 4;

class RoundingDispatchDiff : public intrinsic_fixture::Fold_symbols {};

bool integer_valued(const std::string &name) { return name == "CEILING" || name == "FLOOR" || name == "EXPONENT"; }
bool real_second(const std::string &name) { return name == "NEAREST"; }
bool integer_second(const std::string &name) { return name == "SCALE" || name == "SET_EXPONENT"; }

double value_of(uint64_t bits, int kind)
{
    return kind == 4 ? double(std::bit_cast<float>(uint32_t(bits))) : std::bit_cast<double>(bits);
}

// A finite argument that is neither zero nor an edge of its kind.
bool ordinary(double x) { return std::isfinite(x) && std::fabs(x) > 1e-3 && std::fabs(x) < 1e3; }

Inode real_operand(uint64_t bits, int kind)
{
    if (kind == 4) return real_scalar(std::bit_cast<float>(uint32_t(bits)));
    Inode n = double_scalar(std::bit_cast<double>(bits));
    tree_node(n)->type = DT_DOUBLE;
    return n;
}

bool taken(const Golden_kernel &g)
{
    const std::string name = g.name;
    static const char *const names[] = {"AINT",      "ANINT", "CEILING", "FLOOR",        "EXPONENT", "FRACTION",
                                        "RRSPACING", "SCALE", "SPACING", "SET_EXPONENT", "NEAREST"};
    bool ours = false;
    for (const char *n : names) ours = ours || name == n;
    if (!ours || g.diagnostic != 0 || !ordinary(value_of(g.x, g.kind))) return false;
    if ((name == "AINT" || name == "ANINT") && std::fabs(value_of(g.x, g.kind)) < 1.0) return false;
    if (real_second(name) && !ordinary(value_of(g.y, g.kind))) return false;
    if (integer_second(name) && (int64_t(g.y) < -100 || int64_t(g.y) > 100)) return false;
    // gfortran loses the sign of a negative X in SET_EXPONENT (its fault, a
    // deviation row of the kernels' own table).
    if (name == "SET_EXPONENT" && value_of(g.x, g.kind) < 0) return false;
    return true;
}

TEST_F(RoundingDispatchDiff, ExactFoldsAgreeWithGfortran)
{
    std::map<std::string, int> rows;
    for (const Golden_kernel &g : golden) {
        const std::string key = std::string(g.name) + " " + std::to_string(g.kind);
        if (!taken(g) || rows[key] >= per_kind) continue;
        ++rows[key];
        const std::string name = g.name;
        messages().clear();
        Inode ref = 0;
        if (real_second(name)) ref = reference(name, {real_operand(g.x, g.kind), real_operand(g.y, g.kind)});
        else if (integer_second(name))
            ref = reference(name, {real_operand(g.x, g.kind), int_scalar(CD_INTEGER4, int64_t(g.y))});
        else ref = reference(name, {real_operand(g.x, g.kind)});
        const std::string what = key + " " + std::to_string(value_of(g.x, g.kind));
        ASSERT_EQ(evaluate(ref, EXPR_ORDINARY, 1), 1) << what << ": " << describe(messages());
        ASSERT_TRUE((tree_node(ref)->flags & NODE_FLAG_CONSTANT) != 0) << what;
        EXPECT_TRUE(messages().empty()) << what << ": " << describe(messages());
        if (integer_valued(name)) EXPECT_EQ(get_iscalar(ref), int64_t(g.r)) << what;
        else if (g.kind == 4) EXPECT_EQ(std::bit_cast<uint32_t>(get_fscalar(ref)), uint32_t(g.r)) << what;
        else EXPECT_EQ(std::bit_cast<uint64_t>(get_dscalar(ref)), g.r) << what;
    }
    for (const auto &[key, count] : rows) std::printf("rows %s: %d\n", key.c_str(), count);
    EXPECT_EQ(rows.size(), 22u);
    int total = 0;
    for (const auto &[key, count] : rows) total += count;
    EXPECT_EQ(total, 82);
}

// A binary16 value as the single it widens to.
float half_value(uint32_t bits)
{
    const int exponent = int(bits >> 10 & 0x1F);
    const float magnitude = exponent == 0 ? std::ldexp(float(bits & 0x3FF), -24)
                                          : std::ldexp(float(0x400 | (bits & 0x3FF)), exponent - 25);
    return (bits & 0x8000) != 0 ? -magnitude : magnitude;
}

TEST_F(RoundingDispatchDiff, HalfCeilingAndFloorFoldThroughTheSingleKernels)
{
    std::map<std::string, int> rows;
    for (const Golden_half &g : golden_half) {
        const std::string name = g.name;
        if ((name != "CEILING" && name != "FLOOR") || g.diagnostic != 0) continue;
        if ((g.x >> 10 & 0x1F) == 0x1F || rows[name] >= per_kind) continue;
        const float x = half_value(g.x);
        if (!ordinary(x)) continue;
        ++rows[name];
        messages().clear();
        Inode trial = reference(name, {half_scalar(x)});
        ASSERT_EQ(evaluate(trial, EXPR_ORDINARY, 0), 1) << name << " " << x;
        EXPECT_FALSE((tree_node(trial)->flags & NODE_FLAG_CONSTANT) != 0) << name << " " << x;
        Inode ref = reference(name, {half_scalar(x)});
        ASSERT_EQ(evaluate(ref, EXPR_ORDINARY, 1), 1) << name << " " << x << ": " << describe(messages());
        ASSERT_TRUE((tree_node(ref)->flags & NODE_FLAG_CONSTANT) != 0) << name << " " << x;
        EXPECT_EQ(get_iscalar(ref), int64_t(g.single)) << name << " " << x;
        EXPECT_TRUE(messages().empty()) << describe(messages());
    }
    EXPECT_EQ(rows["CEILING"], per_kind);
    EXPECT_EQ(rows["FLOOR"], per_kind);
}

}  // namespace
