// Test support for the constant folding and conversion tests: constant
// operand nodes built through the value store, a result node with its
// type, kind, rank and shape, and a recording message sink (number, class,
// insertions) in place of standard error.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "symbols/front_end_reset.h"
#include "core/alloc.h"
#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/settings.h"
#include "core/string_table.h"
#include "core/type_codes.h"
#include "diagnostics/diagnostics.h"
#include "kind_state.h"
#include "types/kinds.h"
#include "types/shape_store.h"
#include "types/value_store.h"

namespace fold_driver {

struct Message {
    int number;
    int msg_class;
    std::vector<uint64_t> args;
    bool operator==(const Message &) const = default;
};

inline std::vector<Message> &messages()
{
    static std::vector<Message> m;
    return m;
}

inline void record(const Message_record &m)
{
    Message r{m.number, m.effective_class, {}};
    for (int k = 0; k < m.n_args; ++k) r.args.push_back(m.args[k]);
    messages().push_back(r);
}

inline std::vector<int> numbers()
{
    std::vector<int> n;
    for (const Message &m : messages()) n.push_back(m.number);
    return n;
}

inline std::string describe(const std::vector<Message> &ms)
{
    std::string s;
    for (const Message &m : ms) {
        s += std::to_string(m.number) + "/" + std::to_string(m.msg_class) + "(";
        for (uint64_t a : m.args) s += std::to_string(int64_t(a)) + ",";
        s += ") ";
    }
    return s;
}

// The type class of each cdtype.
inline uint32_t type_of(uint32_t code)
{
    if (is_integer_cdtype(code)) return DT_INTEGER;
    if (is_logical_cdtype(code)) return DT_LOGICAL;
    if (is_real_cdtype(code)) return DT_REAL;
    if (is_complex_cdtype(code)) return DT_COMPLEX;
    if (is_character_cdtype(code) || code == CD_CHARACTER_24) return DT_CHARACTER;
    return DT_UNKNOWN;
}

// A node of the given node type, cdtype and shape (0 scalar), constant.
inline Inode node(uint32_t ntype, uint32_t code, Shapeptr shape = 0, uint32_t length = 0)
{
    Inode n = PT_create(ntype, 0);
    SET_TYPE_INFO(n, code, type_of(code), 0, length, shape == 0 ? 0 : rank_from_shape(shape));
    Tree_node *p = tree_node(n);
    p->shape = shape;
    p->flags = NODE_FLAG_CONSTANT;
    return n;
}

// Constant scalars, each stored the way the value store holds its kind.
inline Inode int_scalar(uint32_t code, int64_t v)
{
    Inode n = node(N_INTEGER_LITERAL, code);
    store_iscalar(n, v);
    return n;
}
inline Inode real_scalar(float v)
{
    Inode n = node(N_REAL_LITERAL, CD_REAL4);
    store_fscalar(n, v);
    return n;
}
inline Inode double_scalar(double v)
{
    Inode n = node(N_DOUBLE_LITERAL, CD_REAL8);
    store_dscalar(n, v);
    return n;
}
inline Inode ddreal_scalar(double hi, double lo)
{
    Inode n = node(N_REAL_LITERAL, CD_DDREAL);
    store_ddscalar(n, hi, lo);
    return n;
}
// A half scalar held as the single given (which need not be a half value).
inline Inode half_scalar(float v, uint32_t ntype = N_REAL_LITERAL)
{
    Inode n = node(ntype, CD_HREAL);
    store_hscalar(n, v);
    return n;
}
inline Inode complex_scalar(float re, float im)
{
    Inode n = node(N_REAL_LITERAL, CD_COMPLEX4);
    store_cscalar(n, Complex{re, im});
    return n;
}
inline Inode dcomplex_scalar(double re, double im)
{
    Inode n = node(N_REAL_LITERAL, CD_COMPLEX8);
    store_dcscalar(n, re, im);
    return n;
}
inline Inode ddcomplex_scalar(DDComplex v)
{
    Inode n = node(N_REAL_LITERAL, CD_DDCOMPLEX);
    store_ddcscalar(n, v);
    return n;
}
inline Inode hcomplex_scalar(uint16_t re, uint16_t im)
{
    Inode n = node(N_REAL_LITERAL, CD_HCOMPLEX);
    store_hcscalar(n, HComplex(re | uint32_t(im) << 16));
    return n;
}
inline Inode char_scalar(uint32_t code, const void *units, uint32_t length, size_t unit_size)
{
    Inode n = node(N_CHARACTER_LITERAL, code, 0, length);
    void *p = malloc90(length * unit_size);
    if (length) std::memcpy(p, units, length * unit_size);
    store_valuep(n, p);
    return n;
}
inline Inode text_scalar(const std::string &s)
{
    return char_scalar(CD_CHARACTER, s.data(), uint32_t(s.size()), 1);
}

// A constant array of elements of T (the element form), rank one unless
// a shape is given.
template <class T>
Inode array(uint32_t code, const std::vector<T> &elements, Shapeptr shape = 0, uint32_t length = 0)
{
    if (shape == 0) shape = elements.empty() ? mkshape(Shape_record{1, {0}}) : mkvshape(int64_t(elements.size()));
    Inode n = node(N_ARRAY_CONSTRUCTOR, code, shape, length);
    void *p = malloc90(elements.size() * sizeof(T));
    if (!elements.empty()) std::memcpy(p, elements.data(), elements.size() * sizeof(T));
    store_valuep(n, p);
    return n;
}

// The elements of a node's array value, read as T.
template <class T> std::vector<T> elements(Inode n, int64_t count)
{
    std::vector<T> v(static_cast<size_t>(count));
    if (count > 0) std::memcpy(v.data(), get_valuep(n), size_t(count) * sizeof(T));
    return v;
}

// A BOZ literal of text `text` (its first character the letter) held as
// an integer of the given code.
inline Inode boz_scalar(uint32_t code, int64_t v, const char *text)
{
    Inode n = node(N_BOZ_LITERAL, code);
    tree_node(n)->type = DT_BOZ;
    tree_node(n)->down = -int64_t(mkstring(text));
    store_iscalar(n, v);
    return n;
}

// A result node of a cdtype with its kind word, and a shape for an array.
inline Inode result_node(uint32_t code, Shapeptr shape = 0, uint32_t length = 0, uint32_t ntype = N_FUNCTION_REFERENCE)
{
    Inode n = node(ntype, code, shape, length);
    tree_node(n)->kind = uint32_t(find_kind(code));
    return n;
}

// The bytes of one element in element format.
template <class T> std::vector<unsigned char> bytes_of(const T &v)
{
    std::vector<unsigned char> b(sizeof(T));
    std::memcpy(b.data(), &v, sizeof(T));
    return b;
}

inline void fix_kinds(bool byte_numbering)
{
    reset_kinds();
    if (byte_numbering) set_byte_kinds();
    else set_sequential_kinds();
    set_default_kinds();
}

class Fold : public testing::Test {
protected:
    void SetUp() override
    {
        reset_front_end();
        inistr_();
        fix_kinds(true);
        messages().clear();
        message_sink = record;
        static FILE *quiet = std::fopen("/dev/null", "w");
        if (quiet) message_stream = quiet;
        overflow_warnings = 1;
        round_hreal_option = 0;
        Warn_subnormal = 0;
    }
    void TearDown() override
    {
        message_stream = stderr;
        message_sink = nullptr;
        overflow_warnings = 1;
        round_hreal_option = 0;
        Warn_subnormal = 0;
        i8_option = 0;
        reset_front_end();
    }
};

} // namespace fold_driver
