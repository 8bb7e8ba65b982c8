// MERGE, PACK, UNPACK and SPREAD against gfortran 12's own constant folding
// (masked_fold_golden.inc, written by
// front_end/tools/make_masked_fold_golden.py).  Each case is a reference
// evaluated through evaluate_intrinsic_function with the final flag, its
// actuals constant scalars and arrays.  Outcomes agree when both refused
// the reference, or when both folded it to the same rank, extents and
// bytes.  Every case where they differ falls into one row of the deviation
// table, with its count.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "constant_fold_driver.h"
#include "element_row_diff.h"
#include "intrinsic_fixture.h"
#include "intrinsic_reference.h"
#include "intrinsics/arg_checks.h"
#include "types/shape_store.h"
#include "types/value_copy.h"
#include "types/value_store.h"

using namespace fold_driver;

namespace {

struct Golden_masked {
    const char *function;
    const char *type;
    const char *extents;  // "-" a scalar (MERGE: all scalar)
    const char *first;    // TSOURCE, ARRAY, VECTOR or SOURCE ("s w" a scalar)
    const char *second;   // FSOURCE, MASK ("kind elements", "kind s v") or DIM
    const char *third;    // MASK, VECTOR ("-" absent), FIELD or NCOPIES
    int diagnostic;       // 0 folded, 6 refused
    const char *result;   // rank, extents, "|", bytes
};
const Golden_masked golden[] = {
#include "masked_fold_golden.inc"
};

class MaskedFoldDiff : public intrinsic_fixture::Fold_clear_args {};

using element_row_diff::Element_type;
using element_row_diff::element_type;
using element_row_diff::fields;
using element_row_diff::numbers_of;
using element_row_diff::shape_of;

// The bytes of words of big-endian hexadecimal digits, each reversed into
// element (little-endian) order.
std::vector<unsigned char> bytes_of_words(const std::vector<std::string> &words)
{
    std::vector<unsigned char> out;
    for (const std::string &w : words) {
        std::vector<unsigned char> b;
        for (size_t k = 0; k + 1 < w.size(); k += 2) b.push_back(uint8_t(std::stoul(w.substr(k, 2), nullptr, 16)));
        out.insert(out.end(), b.rbegin(), b.rend());
    }
    return out;
}

uint64_t little_endian(const std::vector<unsigned char> &b)
{
    uint64_t v = 0;
    for (size_t k = 0; k < b.size() && k < 8; ++k) v |= uint64_t(b[k]) << (8 * k);
    return v;
}

// A scalar of the type from its element bytes, stored as the value store
// holds its kind.
Inode scalar_of(const Element_type &t, const std::vector<unsigned char> &b)
{
    switch (t.cdtype) {
    case CD_INTEGER1: return int_scalar(t.cdtype, int8_t(b[0]));
    case CD_INTEGER2: return int_scalar(t.cdtype, int16_t(little_endian(b)));
    case CD_INTEGER4: return int_scalar(t.cdtype, int32_t(little_endian(b)));
    case CD_INTEGER8: return int_scalar(t.cdtype, int64_t(little_endian(b)));
    case CD_LOGICAL1:
    case CD_LOGICAL4: return int_scalar(t.cdtype, int64_t(little_endian(b)));
    case CD_REAL4: {
        float f;
        std::memcpy(&f, b.data(), 4);
        return real_scalar(f);
    }
    case CD_REAL8: {
        double d;
        std::memcpy(&d, b.data(), 8);
        return double_scalar(d);
    }
    case CD_COMPLEX4: {
        float p[2];
        std::memcpy(p, b.data(), 8);
        return complex_scalar(p[0], p[1]);
    }
    case CD_COMPLEX8: {
        double p[2];
        std::memcpy(p, b.data(), 16);
        return dcomplex_scalar(p[0], p[1]);
    }
    default: return char_scalar(CD_CHARACTER, b.data(), t.length, 1);
    }
}

// An operand: "s w" a scalar, else an array of the words in the shape.
Inode operand(const Element_type &t, const std::string &text, Shapeptr shape)
{
    std::vector<std::string> f = fields(text);
    if (!f.empty() && f[0] == "s") return scalar_of(t, bytes_of_words({f[1]}));
    return array<unsigned char>(t.cdtype, bytes_of_words(f), shape, t.length);
}

uint32_t logical_code(int64_t kind)
{
    switch (kind) {
    case 1: return CD_LOGICAL1;
    case 2: return CD_LOGICAL2;
    case 8: return CD_LOGICAL8;
    default: return CD_LOGICAL4;
    }
}

Inode mask_of(const std::string &text, Shapeptr shape)
{
    std::vector<std::string> f = fields(text);
    const int64_t kind = std::stoll(f[0]);
    const uint32_t code = logical_code(kind);
    if (f.size() == 3 && f[1] == "s") return int_scalar(code, std::stoll(f[2]));
    std::vector<unsigned char> bytes;
    for (size_t k = 1; k < f.size(); ++k) {
        const uint64_t v = std::stoull(f[k]);
        for (int64_t b = 0; b < kind; ++b) bytes.push_back(uint8_t(v >> (8 * b)));
    }
    return array<unsigned char>(code, bytes, shape);
}

struct Outcome {
    enum { REFUSED, UNFOLDED, FOLDED } kind;
    std::vector<int64_t> extents;
    std::vector<unsigned char> bytes;
};

Inode reference_of(const Golden_masked &g)
{
    const Element_type t = element_type(g.type);
    const std::string fn = g.function;
    const bool scalar = std::string(g.extents) == "-";
    const Shapeptr shape = scalar ? 0 : shape_of(numbers_of(g.extents));
    if (fn == "MERGE")
        return intrinsic_reference::reference("MERGE", {operand(t, g.first, shape), operand(t, g.second, shape),
                                                        mask_of(g.third, shape)});
    if (fn == "PACK") {
        Inode a = operand(t, g.first, shape), m = mask_of(g.second, shape);
        if (std::string(g.third) == "-") return intrinsic_reference::reference("PACK", {a, m});
        return intrinsic_reference::reference("PACK", {a, m, operand(t, g.third, mkvshape(int64_t(fields(g.third).size())))});
    }
    if (fn == "UNPACK") {
        const int64_t v = int64_t(fields(g.first).size());
        Inode vector = operand(t, g.first, v == 0 ? mkshape(Shape_record{1, {0}}) : mkvshape(v));
        return intrinsic_reference::reference("UNPACK", {vector, mask_of(g.second, shape), operand(t, g.third, shape)});
    }
    Inode source = scalar ? scalar_of(t, bytes_of_words(fields(g.first))) : operand(t, g.first, shape);
    return intrinsic_reference::reference(
        "SPREAD", {source, int_scalar(CD_INTEGER4, std::stoll(g.second)), int_scalar(CD_INTEGER4, std::stoll(g.third))});
}

Outcome fold_case(const Golden_masked &g)
{
    const Element_type t = element_type(g.type);
    Inode ref = reference_of(g);
    Outcome o{Outcome::REFUSED, {}, {}};
    if (!intrinsic_reference::evaluate(ref, intrinsic_reference::intrinsic(g.function), 0, 1)) return o;
    if ((tree_node(ref)->flags & NODE_FLAG_CONSTANT) == 0) {
        o.kind = Outcome::UNFOLDED;
        return o;
    }
    o.kind = Outcome::FOLDED;
    if (tree_node(ref)->shape == 0) {
        // A scalar result (MERGE of three scalars) in element form.
        o.bytes.resize(t.bytes);
        value_copy(ref, o.bytes.data());
        return o;
    }
    Shape_record r;
    get_shape(&r, tree_node(ref)->shape);
    o.extents.assign(r.extent, r.extent + r.rank);
    const int64_t n = nelts_from_shape(tree_node(ref)->shape) * int64_t(t.bytes);
    if (n > 0) {
        const unsigned char *p = static_cast<const unsigned char *>(get_valuep(ref));
        o.bytes.assign(p, p + n);
    }
    return o;
}

// gfortran's result: its extents and bytes.
void gfortran_result(const Golden_masked &g, std::vector<int64_t> &extents, std::vector<unsigned char> &bytes)
{
    const std::string text = g.result;
    const size_t bar = text.find('|');
    std::vector<int64_t> head = numbers_of(text.substr(0, bar));
    extents.assign(head.begin() + 1, head.end());
    bytes.clear();
    for (const std::string &w : fields(text.substr(bar + 1))) bytes.push_back(uint8_t(std::stoul(w, nullptr, 16)));
}

// The deviation row of a case whose values differ.  gfortran 12 folds
// SPREAD of a source of rank 2 or more along a DIM after the first and
// within the rank wrongly: SPREAD(RESHAPE([a, b, c, d], [2, 2]), 2, 3) comes
// out a b c d c d c d 0 0 0 0 there, where each column is repeated three
// times (a b a b a b c d c d c d), as here and as the unit tests show.
std::string value_deviation(const Golden_masked &g)
{
    const int64_t rank = std::string(g.extents) == "-" ? 0 : int64_t(fields(g.extents).size());
    if (std::string(g.function) == "SPREAD") {
        const int64_t dim = std::stoll(g.second);
        if (rank >= 2 && dim > 1 && dim <= rank) return "SPREAD of rank 2 or more along an inner DIM: gfortran's value";
    }
    return std::string(g.function) + " " + g.type + ": value";
}

TEST_F(MaskedFoldDiff, AgreesWithGfortranOutsideTheDeviations)
{
    // The four move element bytes, and the reference gfortran refuses (an
    // UNPACK VECTOR too short) is an error here; the one deviation is
    // gfortran's SPREAD along an inner DIM (value_deviation).
    const std::map<std::string, int> expected = {
        {"SPREAD of rank 2 or more along an inner DIM: gfortran's value", 23}};
    std::map<std::string, int> found;
    std::map<std::string, int> compared;
    int refused = 0;
    for (const Golden_masked &g : golden) {
        messages().clear();
        const Outcome o = fold_case(g);
        std::string why;
        if (g.diagnostic != 0) {
            if (o.kind != Outcome::REFUSED) why = std::string(g.function) + ": refused by gfortran only";
            ++refused;
        } else if (o.kind == Outcome::REFUSED) {
            why = std::string(g.function) + ": refused here only";
        } else if (o.kind == Outcome::UNFOLDED) {
            why = std::string(g.function) + ": not folded here";
        } else {
            std::vector<int64_t> extents;
            std::vector<unsigned char> bytes;
            gfortran_result(g, extents, bytes);
            if (extents != o.extents) why = std::string(g.function) + ": extents";
            else if (bytes != o.bytes) why = value_deviation(g);
            ++compared[g.function];
        }
        if (!why.empty()) {
            ++found[why];
            if (expected.count(why) == 0)
                ADD_FAILURE() << why << ": " << g.function << " " << g.type << " [" << g.extents << "] " << g.first
                          << " / " << g.second << " / " << g.third;
        }
    }
    EXPECT_EQ(found, expected);
    for (const auto &[why, count] : found) std::printf("deviation %s: %d\n", why.c_str(), count);
    for (const auto &[fn, count] : compared) std::printf("compared %s: %d\n", fn.c_str(), count);
    EXPECT_GT(compared["MERGE"], 100);
    EXPECT_GT(compared["PACK"], 50);
    EXPECT_GT(compared["UNPACK"], 80);
    EXPECT_GT(compared["SPREAD"], 100);
    EXPECT_GE(refused, 1);
}

}  // namespace
