// TRANSFER against gfortran's compile-time folding: each golden row a
// reference whose SOURCE (a scalar or an array of INTEGER, REAL, COMPLEX,
// LOGICAL or CHARACTER, built from the row's image), MOLD and SIZE are
// constant, evaluated through the intrinsic entry on a trial and on the
// final evaluation.  Every row folds with MOLD's type to gfortran's image,
// except the deviation rows, counted, of a LOGICAL result whose bits are
// neither 0 nor 1: gfortran warns, and keeps the bits of a scalar but only
// the lowest bit of each array element; here every bit is kept, a scalar
// result being the error 4290 (the value kept), an array not checked.  The partly
// undefined result (3981) and the LOGICAL result from another type (4291)
// are warnings here that gfortran does not give; they are counted, not
// deviations of outcome.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "constant_fold_driver.h"
#include "intrinsic_fixture.h"
#include "intrinsic_reference.h"
#include "types/sizes.h"

namespace {

struct Golden_row {
    const char *source_letter;
    int source_kind;
    int source_count;  // 0 a scalar
    int source_length;
    const char *source_image;
    const char *mold_letter;
    int mold_kind;
    int mold_array;
    int mold_length;
    int size;  // -1 absent
    int result_count;  // 0 a scalar
    int diagnostic;    // gfortran's: 0 none, 6 an invalid LOGICAL, 7 partly undefined
    const char *result_image;
};

const Golden_row golden[] = {
#include "transfer_golden.inc"
};

constexpr int gfortran_invalid_logical = 6;

std::vector<unsigned char> from_hex(const char *h)
{
    std::vector<unsigned char> b;
    for (size_t k = 0; h[k] != '\0' && h[k + 1] != '\0'; k += 2) {
        unsigned v = 0;
        std::sscanf(h + k, "%2x", &v);
        b.push_back((unsigned char)v);
    }
    return b;
}

uint32_t cdtype_of(const char *letter, int kind)
{
    switch (letter[0]) {
    case 'I': return kind == 1 ? CD_INTEGER1 : kind == 2 ? CD_INTEGER2 : kind == 4 ? CD_INTEGER4 : CD_INTEGER8;
    case 'R': return kind == 4 ? CD_REAL4 : CD_REAL8;
    case 'Z': return kind == 4 ? CD_COMPLEX4 : CD_COMPLEX8;
    case 'L': return kind == 1 ? CD_LOGICAL1 : CD_LOGICAL4;
    default: return CD_CHARACTER;
    }
}

int64_t sign_extended(const unsigned char *p, size_t n)
{
    uint64_t v = 0;
    std::memcpy(&v, p, n);
    if (n < 8 && (v >> (8 * n - 1)) != 0) v |= ~uint64_t(0) << (8 * n);
    return int64_t(v);
}

// A constant scalar of the cdtype from its image.
Inode scalar_node(uint32_t code, const std::vector<unsigned char> &b, int length)
{
    if (code == CD_CHARACTER) return fold_driver::char_scalar(CD_CHARACTER, b.data(), uint32_t(length), 1);
    Inode n = fold_driver::node(N_INTEGER_LITERAL, code);
    switch (code) {
    case CD_REAL4: { float f; std::memcpy(&f, b.data(), 4); store_fscalar(n, f); break; }
    case CD_REAL8: { double d; std::memcpy(&d, b.data(), 8); store_dscalar(n, d); break; }
    case CD_COMPLEX4: { Complex c; std::memcpy(&c, b.data(), 8); store_cscalar(n, c); break; }
    case CD_COMPLEX8: {
        double re, im;
        std::memcpy(&re, b.data(), 8);
        std::memcpy(&im, b.data() + 8, 8);
        store_dcscalar(n, re, im);
        break;
    }
    default: store_iscalar(n, sign_extended(b.data(), b.size())); break;
    }
    return n;
}

// A constant rank-one array of the cdtype holding the image.
Inode array_node(uint32_t code, const std::vector<unsigned char> &b, int count, int length)
{
    Inode n = fold_driver::node(N_ARRAY_CONSTRUCTOR, code, mkvshape(count), uint32_t(length));
    void *p = malloc90(b.size());
    if (!b.empty()) std::memcpy(p, b.data(), b.size());
    store_valuep(n, p);
    return n;
}

// The image of a folded result.
std::vector<unsigned char> image_of(Inode r)
{
    const uint32_t code = tree_node(r)->cdtype;
    const size_t e = size_t(node_datum_size(r));
    if (tree_node(r)->shape != 0 || code == CD_CHARACTER) {
        const int64_t n = tree_node(r)->shape != 0 ? nelts_from_shape(tree_node(r)->shape) : 1;
        std::vector<unsigned char> b(size_t(n) * e);
        if (!b.empty()) std::memcpy(b.data(), get_valuep(r), b.size());
        return b;
    }
    std::vector<unsigned char> b(e);
    switch (code) {
    case CD_REAL4: { float f = get_fscalar(r); std::memcpy(b.data(), &f, 4); break; }
    case CD_REAL8: { double d = get_dscalar(r); std::memcpy(b.data(), &d, 8); break; }
    case CD_COMPLEX4: { Complex c = get_cscalar(r); std::memcpy(b.data(), &c, 8); break; }
    case CD_COMPLEX8: { DComplex c = get_dcscalar(r); std::memcpy(b.data(), &c, 16); break; }
    default: { int64_t v = get_iscalar(r); std::memcpy(b.data(), &v, e); break; }
    }
    return b;
}

// A deviation of outcome: what gfortran gives, what is given here, and in
// how many rows (the trial and the final evaluation agree).
struct Deviation {
    const char *gfortran;
    const char *here;
    int count;
};

// gfortran's image of a LOGICAL result of invalid bits: the lowest bit of
// each element.
std::vector<unsigned char> lowest_bits(const std::vector<unsigned char> &image, size_t element)
{
    std::vector<unsigned char> b(image.size(), 0);
    for (size_t k = 0; k < image.size(); k += element) b[k] = image[k] & 1u;
    return b;
}

class TransferGolden : public intrinsic_fixture::Fold_written {};

TEST_F(TransferGolden, EveryRowFoldsToGfortransImage)
{
    const Deviation deviations[] = {
        {"a warning, every bit kept", "4290 (an error), every bit kept (scalar results)", 17},
        {"a warning, the lowest bit of each element kept", "no message or 4291, every bit kept (arrays)", 19},
    };
    int deviating[2] = {0, 0};
    std::map<int, int> warnings;  // 3981 and 4291, by number, final evaluations
    int rows = 0;
    for (const Golden_row &row : golden) {
        ++rows;
        const uint32_t source_code = cdtype_of(row.source_letter, row.source_kind);
        const uint32_t mold_code = cdtype_of(row.mold_letter, row.mold_kind);
        const std::vector<unsigned char> source = from_hex(row.source_image);
        const std::vector<unsigned char> want = from_hex(row.result_image);
        const size_t mold_bytes = size_t(mold_code == CD_CHARACTER ? row.mold_length
                                         : mold_code == CD_COMPLEX4 ? 8
                                         : mold_code == CD_COMPLEX8 ? 16
                                                                     : row.mold_kind);
        const std::vector<unsigned char> mold_image(mold_bytes, mold_code == CD_CHARACTER ? ' ' : 0);
        const bool invalid_logical = row.diagnostic == gfortran_invalid_logical;
        for (int32_t final_flag : {1, 0}) {
            SCOPED_TRACE("row " + std::to_string(rows) + " (" + row.source_image + " into " + row.mold_letter +
                         std::to_string(row.mold_kind) + ") final " + std::to_string(final_flag));
            intrinsic_fixture::written().clear();
            Inode s = row.source_count == 0 ? scalar_node(source_code, source, row.source_length)
                                            : array_node(source_code, source, row.source_count, row.source_length);
            Inode m = row.mold_array ? array_node(mold_code, mold_image, 1, row.mold_length)
                                     : scalar_node(mold_code, mold_image, row.mold_length);
            std::vector<intrinsic_reference::Actual> actuals = {s, m};
            if (row.size >= 0) actuals.emplace_back("SIZE", fold_driver::int_scalar(CD_INTEGER4, row.size));
            Inode r = intrinsic_fixture::reference_of(intrinsic_reference::intrinsic("TRANSFER"), actuals);
            ASSERT_EQ(intrinsic_reference::evaluate(r, 0, final_flag), 1) << intrinsic_fixture::lines();
            ASSERT_TRUE(intrinsic_fixture::is_constant(r));
            EXPECT_EQ(tree_node(r)->cdtype, mold_code);
            if (row.result_count == 0) {
                EXPECT_EQ(tree_node(r)->shape, 0u);
            } else {
                EXPECT_EQ(nelts_from_shape(tree_node(r)->shape), row.result_count);
            }
            const std::vector<unsigned char> image = image_of(r);
            if (invalid_logical && row.result_count != 0) {
                EXPECT_EQ(lowest_bits(image, mold_bytes), want);
                EXPECT_NE(image, want);
            } else {
                EXPECT_EQ(image, want);
            }
            bool error = false;
            for (int n : intrinsic_fixture::written_numbers()) {
                if (n == 4290) {
                    error = true;
                } else {
                    EXPECT_TRUE(n == 3981 || n == 4291) << intrinsic_fixture::lines();
                    if (final_flag) ++warnings[n];
                }
            }
            EXPECT_EQ(error, invalid_logical && row.result_count == 0);
            if (final_flag && invalid_logical) ++deviating[row.result_count == 0 ? 0 : 1];
        }
    }
    std::printf("%d rows\n", rows);
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(deviating[k], deviations[k].count);
        std::printf("deviation: gfortran %s; here %s: %d rows\n", deviations[k].gfortran, deviations[k].here,
                    deviating[k]);
    }
    for (const auto &[n, c] : warnings) std::printf("warning %d (not given by gfortran): %d rows\n", n, c);
}

}  // namespace
