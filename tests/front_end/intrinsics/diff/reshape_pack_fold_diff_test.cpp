// RESHAPE and PACK against gfortran 12's own constant folding
// (reshape_pack_fold_golden.inc, written by
// front_end/tools/make_reshape_pack_fold_golden.py).  Each RESHAPE case is
// matched, checked and folded by evaluate_reshape with the final flag; each
// PACK case is accepted by check_transformational and folded by
// evaluate_pack.  Outcomes agree when both refused the reference, or when
// both folded it to the same rank, extents and bytes.  Every case where they
// differ falls into one row of the deviation table, with its count.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "constant_fold_driver.h"
#include "element_row_diff.h"
#include "intrinsic_reference.h"
#include "intrinsics/arg_checks.h"
#include "intrinsics/array_folding.h"
#include "types/shape_store.h"
#include "types/sizes.h"
#include "types/value_store.h"

using namespace fold_driver;

namespace {

struct Golden_rearrange {
    const char *function;
    const char *type;
    const char *extents;   // of SOURCE or ARRAY
    const char *elements;  // hexadecimal words of the elements' bytes
    const char *second;    // SHAPE, or MASK's kind and elements ("s v" a scalar)
    const char *third;     // PAD or VECTOR elements, "-" absent
    const char *fourth;    // ORDER, "-" absent
    int diagnostic;        // 0 folded, 6 refused
    const char *result;    // rank, extents, "|", bytes
};
const Golden_rearrange golden[] = {
#include "reshape_pack_fold_golden.inc"
};

class ReshapePackFoldDiff : public Fold {
protected:
    void SetUp() override
    {
        Fold::SetUp();
        std::memset(arg, 0, sizeof arg);
        std::memset(arg_present, 0, sizeof arg_present);
    }
};

using element_row_diff::Element_type;
using element_row_diff::element_type;
using element_row_diff::fields;
using element_row_diff::numbers_of;
using element_row_diff::shape_of;

// The bytes of words of big-endian hexadecimal digits, each reversed into
// element (little-endian) order.
std::vector<unsigned char> bytes_of_words(const std::string &text)
{
    std::vector<unsigned char> out;
    for (const std::string &w : fields(text)) {
        std::vector<unsigned char> b;
        for (size_t k = 0; k + 1 < w.size(); k += 2) b.push_back(uint8_t(std::stoul(w.substr(k, 2), nullptr, 16)));
        out.insert(out.end(), b.rbegin(), b.rend());
    }
    return out;
}

Inode constant_array(const Element_type &t, const std::string &words, Shapeptr shape)
{
    return array<unsigned char>(t.cdtype, bytes_of_words(words), shape, t.length);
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

Inode mask_of(const std::string &text, Shapeptr array_shape)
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
    return array<unsigned char>(code, bytes, array_shape);
}

struct Outcome {
    enum { REFUSED, UNFOLDED, FOLDED } kind;
    std::vector<int64_t> extents;
    std::vector<unsigned char> bytes;
};

Outcome fold_case(const Golden_rearrange &g)
{
    const Element_type t = element_type(g.type);
    const std::vector<int64_t> extents = numbers_of(g.extents);
    const Shapeptr shape = shape_of(extents);
    Inode first = constant_array(t, g.elements, shape);
    const bool third = std::string(g.third) != "-";
    Inode ref;
    int32_t ok;
    if (std::string(g.function) == "RESHAPE") {
        std::vector<int32_t> s;
        for (int64_t v : numbers_of(g.second)) s.push_back(int32_t(v));
        Inode shape_arg = array<int32_t>(CD_INTEGER4, s);
        Inode pad = third ? constant_array(t, g.third, mkvshape(int64_t(fields(g.third).size()))) : 0;
        std::vector<int32_t> o;
        for (int64_t v : numbers_of(std::string(g.fourth) == "-" ? "" : g.fourth)) o.push_back(int32_t(v));
        Inode order = o.empty() ? 0 : array<int32_t>(CD_INTEGER4, o);
        if (pad && order)
            ref = intrinsic_reference::reference("RESHAPE", {first, shape_arg, {"PAD", pad}, {"ORDER", order}});
        else if (pad)
            ref = intrinsic_reference::reference("RESHAPE", {first, shape_arg, {"PAD", pad}});
        else if (order)
            ref = intrinsic_reference::reference("RESHAPE", {first, shape_arg, {"ORDER", order}});
        else
            ref = intrinsic_reference::reference("RESHAPE", {first, shape_arg});
        ok = evaluate_reshape(ref, 1);
    } else {
        Inode mask = mask_of(g.second, shape);
        Symbol *pack = intrinsic_reference::intrinsic("PACK");
        ref = third ? intrinsic_reference::reference(
                          pack, {first, mask, constant_array(t, g.third, mkvshape(int64_t(fields(g.third).size())))})
                    : intrinsic_reference::reference(pack, {first, mask});
        ok = check_transformational(pack, ref, 1, pack_interface) ? evaluate_pack(ref) : 0;
    }
    Outcome o{Outcome::REFUSED, {}, {}};
    if (!ok) return o;
    if ((tree_node(ref)->flags & NODE_FLAG_CONSTANT) == 0) {
        o.kind = Outcome::UNFOLDED;
        return o;
    }
    o.kind = Outcome::FOLDED;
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
void gfortran_result(const Golden_rearrange &g, std::vector<int64_t> &extents, std::vector<unsigned char> &bytes)
{
    const std::string text = g.result;
    const size_t bar = text.find('|');
    std::vector<int64_t> head = numbers_of(text.substr(0, bar));
    extents.assign(head.begin() + 1, head.end());
    bytes.clear();
    for (const std::string &w : fields(text.substr(bar + 1))) bytes.push_back(uint8_t(std::stoul(w, nullptr, 16)));
}

TEST_F(ReshapePackFoldDiff, AgreesWithGfortranOutsideTheDeviations)
{
    // No deviation is expected: RESHAPE and PACK move bytes, and the
    // references gfortran refuses (SOURCE too small, ORDER out of range
    // or duplicated, a negative extent, VECTOR too short) are errors here.
    const std::map<std::string, int> expected = {};
    std::map<std::string, int> found;
    int compared = 0, refused = 0;
    for (const Golden_rearrange &g : golden) {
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
            else if (bytes != o.bytes) why = std::string(g.function) + " " + g.type + ": value";
            ++compared;
        }
        if (!why.empty()) {
            ++found[why];
            ADD_FAILURE() << why << ": " << g.function << " " << g.type << " [" << g.extents << "] " << g.second
                          << " / " << g.third << " / " << g.fourth;
        }
    }
    EXPECT_EQ(found, expected);
    for (const auto &[why, count] : found) std::printf("deviation %s: %d\n", why.c_str(), count);
    EXPECT_GT(compared, 500);
    EXPECT_GE(refused, 7);
}

}  // namespace
