// What the intrinsic folding diff tests share in reading a golden row and
// judging a folded case: the cdtype of a kind, a table word as a signed
// value of its kind, table words as element bytes and a result's value as
// table words, the NaN and infinity tests of a REAL word, the parts of a
// complex result and their error, gfortran's refusal by the row's
// diagnostic code, this system's error on a fold, the row of a conversion
// table and a BOZ literal of a row.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "constant_fold_driver.h"
#include "core/type_codes.h"
#include "types/value_store.h"

namespace fold_row_diff {

// The INTEGER cdtype of the kind in bytes (8 for any other).
inline uint32_t integer_code(int bytes)
{
    switch (bytes) {
    case 1: return CD_INTEGER1;
    case 2: return CD_INTEGER2;
    case 4: return CD_INTEGER4;
    default: return CD_INTEGER8;
    }
}

// The cdtype of a table's type letter ('I', 'L', 'R' or else COMPLEX) of
// the kind.
inline uint32_t numeric_code(char type, int kind)
{
    switch (type) {
    case 'I': return integer_code(kind);
    case 'L': return kind == 1 ? CD_LOGICAL1 : kind == 2 ? CD_LOGICAL2 : kind == 4 ? CD_LOGICAL4 : CD_LOGICAL8;
    case 'R': return kind == 4 ? CD_REAL4 : CD_REAL8;
    default: return kind == 4 ? CD_COMPLEX4 : CD_COMPLEX8;
    }
}

// The low `bytes` bytes of the word as a signed value.
inline int64_t sign_extended(uint64_t bits, int bytes)
{
    if (bytes >= 8) return int64_t(bits);
    const int shift = 64 - 8 * bytes;
    return int64_t(bits << shift) >> shift;
}

// The table's words as elements of `width` bytes each: the low bytes of
// each word.
inline std::vector<unsigned char> word_bytes(const uint64_t *w, int64_t n_words, size_t width)
{
    std::vector<unsigned char> b(size_t(n_words) * width);
    for (int64_t k = 0; k < n_words; ++k) std::memcpy(&b[size_t(k) * width], &w[k], width);
    return b;
}

// The `units` values of `width` bytes at `p` as the table writes them:
// integers sign-extended, anything else by its bits.
inline void append_words(std::vector<uint64_t> &out, const unsigned char *p, int64_t units, int width,
                         bool integer)
{
    for (int64_t k = 0; k < units; ++k) {
        uint64_t w = 0;
        std::memcpy(&w, p + k * width, size_t(width));
        if (integer) w = uint64_t(sign_extended(w, width));
        out.push_back(w);
    }
}

// A scalar result of the cdtype as the table writes it: reals and complex
// parts by their bits, anything else by its integer value.
inline void append_scalar_words(std::vector<uint64_t> &out, Inode r, uint32_t code)
{
    switch (code) {
    case CD_REAL4: out.push_back(std::bit_cast<uint32_t>(get_fscalar(r))); break;
    case CD_REAL8: out.push_back(std::bit_cast<uint64_t>(get_dscalar(r))); break;
    case CD_COMPLEX4:
        out.push_back(std::bit_cast<uint32_t>(get_cscalar(r).re));
        out.push_back(std::bit_cast<uint32_t>(get_cscalar(r).im));
        break;
    case CD_COMPLEX8:
        out.push_back(std::bit_cast<uint64_t>(get_dcscalar(r).re));
        out.push_back(std::bit_cast<uint64_t>(get_dcscalar(r).im));
        break;
    default: out.push_back(uint64_t(get_iscalar(r))); break;
    }
}

// Whether the word of a REAL of the kind (4 or 8) is an infinity.
inline bool infinite(uint64_t w, int kind)
{
    return kind == 4 ? std::isinf(std::bit_cast<float>(uint32_t(w))) : std::isinf(std::bit_cast<double>(w));
}

// Word k of a REAL or complex result of the kind as a double.
inline double part(const std::vector<uint64_t> &w, size_t k, int kind)
{
    return kind == 4 ? double(std::bit_cast<float>(uint32_t(w[k]))) : std::bit_cast<double>(w[k]);
}

// The error of part k of a complex result in units of the kind's epsilon
// times the magnitude of gfortran's element: each part here is formed
// from rounded products, while gfortran rounds the exact part once.
inline double complex_part_error(const std::vector<uint64_t> &ours, const std::vector<uint64_t> &theirs, size_t k,
                                 int kind)
{
    const size_t first = k & ~size_t(1);
    const double magnitude = std::hypot(part(theirs, first, kind), part(theirs, first + 1, kind));
    const double eps = kind == 4 ? 0x1p-24 : 0x1p-53;
    if (magnitude == 0) return part(ours, k, kind) == 0 ? 0 : 1e9;
    return std::fabs(part(ours, k, kind) - part(theirs, k, kind)) / (eps * magnitude);
}

// Whether the word holds a NaN: a double's bits when wide, else a float's
// in the low half.
inline bool is_nan_bits(uint64_t bits, bool wide)
{
    return wide ? std::isnan(std::bit_cast<double>(bits)) : std::isnan(std::bit_cast<float>(uint32_t(bits)));
}

// gfortran refused the constant: any diagnostic but none (0), the
// underflow warning (1) and the overflow warning (5).
inline bool gfortran_refused(int diagnostic) { return diagnostic != 0 && diagnostic != 1 && diagnostic != 5; }

// A fold is in error when it failed or gave a message of an error class.
inline bool in_error(int32_t result)
{
    if (result == 0) return true;
    for (const fold_driver::Message &m : fold_driver::messages())
        if (m.msg_class == MC_ERROR || m.msg_class == MC_ERROR_U) return true;
    return false;
}

// A row of the conversion tables (conversion_fold_golden.inc,
// conversion_kind_golden.inc): the function, X's type (Z a BOZ literal),
// X's bits (a COMPLEX X's real part), the second bits (its imaginary part,
// or Y's), Y's type, KIND (0 none), the BOZ text, gfortran's diagnostic
// code, the number of value words and the words.
struct Golden_conversion {
    const char *name;
    const char *type;
    uint64_t a, b;
    const char *y_type;
    int kind;
    const char *boz;
    int diagnostic;
    int words;
    uint64_t r0, r1;
};

// A BOZ literal of the text (its letter, then its digits) and value as the
// literal evaluator holds it: of the default INTEGER when its digits fit
// 32 bits, sign-extended from them, else INTEGER(8).
inline Inode boz_literal(const char *text, uint64_t value)
{
    const size_t digits = std::strlen(text) - 1;
    const size_t limit = text[0] == 'Z' ? 8 : text[0] == 'O' ? 10 : 32;
    if (digits <= limit) return fold_driver::boz_scalar(CD_INTEGER4, int64_t(int32_t(uint32_t(value))), text);
    return fold_driver::boz_scalar(CD_INTEGER8, int64_t(value), text);
}

}  // namespace fold_row_diff
