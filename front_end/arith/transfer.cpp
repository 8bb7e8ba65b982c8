// TRANSFER folding and the checks of reinterpreted floating-point values.
//
// The result's value is built in element format: SOURCE's bytes first,
// then zero bytes up to the result's total size when SOURCE is shorter;
// bytes of a longer SOURCE beyond it are not used.  Floating-point results
// of single, double and double-double precision are then checked on their
// bit patterns, never by arithmetic: a NaN is 3863, an infinity 3864, and a
// double-double pair whose low part changes its high part is not a
// well-formed value (3863).  The value stays stored.
//
// The components of a derived type are checked at the offsets the layout
// gives them in chain order: each at its alignment after the end of the
// one before.  The component records hold no offsets of their own, and
// for an instance of a parameterised type they would depend on its
// parameters, so such an instance's components are not checked.
#include "arith/transfer.h"

#include <cstdlib>
#include <cstring>

#include "arith/elements.h"
#include "core/alloc.h"
#include "core/arrayinfo.h"
#include "core/parse_tree.h"
#include "core/type_codes.h"
#include "diagnostics/diagnostics.h"
#include "symbols/symbols.h"
#include "types/shape_store.h"
#include "types/sizes.h"
#include "types/value_copy.h"
#include "types/value_store.h"
#include "zunf90.h"

namespace {

// Reinterprets the bytes of one constant as another type and classifies any floating-point bits
// that come out. node_transfer_value picks one of three routes by how the two nodes hold their
// values, stores the result, and then hands its bytes to check_element or, for derived types, to
// check_transfer_derived, which recurses through nested types. check_transfer_value enters at
// check_element with a value already on a node. The checks only report and never alter what is
// stored. pad_copy_value stands apart and does no checking.
constexpr int NOT_A_NUMBER = 3863;
constexpr int OUT_OF_RANGE = 3864;

constexpr uint32_t SINGLE_EXPONENT = 0x7f800000u, SINGLE_FRACTION = 0x007fffffu;
constexpr uint64_t DOUBLE_EXPONENT = 0x7ff0000000000000u, DOUBLE_FRACTION = 0x000fffffffffffffu;
constexpr uint16_t HALF_EXPONENT_BITS = 0x7c00u, HALF_FRACTION = 0x03ffu;

// 0 finite, 1 infinite, 2 not a number.
template <class U> int pattern(U bits, U exponent, U fraction)
{
    // An exponent field of all ones marks a non-finite value, and the fraction then tells which
    // kind. The sign bit is in neither mask, so singles 0x7f800000 and 0xff800000 both give 1,
    // while 0x7fc00000 gives 2.
    if ((bits & exponent) != exponent) return 0;
    return (bits & fraction) != 0 ? 2 : 1;
}
int single_pattern(const void *p) { return pattern<uint32_t>(load<uint32_t>(p), SINGLE_EXPONENT, SINGLE_FRACTION); }
int double_pattern(const void *p) { return pattern<uint64_t>(load<uint64_t>(p), DOUBLE_EXPONENT, DOUBLE_FRACTION); }
int half_pattern(uint16_t h) { return pattern<uint16_t>(h, HALF_EXPONENT_BITS, HALF_FRACTION); }
int double_value_pattern(double x) { return double_pattern(&x); }

void report(int worst, const char *name)
{
    if (worst == 2) display_error_message(MC_ERROR, NOT_A_NUMBER, name);
    else if (worst == 1) display_error_message(MC_ERROR, OUT_OF_RANGE, name);
}

// Works because the pattern codes rise with severity: a complex value with one infinite part and
// one NaN part gives 2, so it is reported once, as not a number.
int worse(int a, int b) { return a > b ? a : b; }

// The element check of one element of a code; false when the code is not
// one that is checked.
bool check_element(const void *p, uint32_t code, const char *name)
{
    const unsigned char *b = static_cast<const unsigned char *>(p);
    switch (code) {
    case CD_REAL4: report(single_pattern(b), name); return true;
    case CD_REAL8: report(double_pattern(b), name); return true;
    case CD_HREAL: report(half_pattern(load<uint16_t>(b)), name); return true;
    case CD_COMPLEX4: report(worse(single_pattern(b), single_pattern(b + 4)), name); return true;
    case CD_COMPLEX8: report(worse(double_pattern(b), double_pattern(b + 8)), name); return true;
    case CD_HCOMPLEX:
        report(worse(half_pattern(load<uint16_t>(b)), half_pattern(load<uint16_t>(b + 2))), name);
        return true;
    case CD_DDREAL: check_transfer_ddreal(name, load<double>(b), load<double>(b + 8)); return true;
    case CD_DDCOMPLEX:
        // The four doubles lie in the order real high, real low, imaginary high, imaginary low.
        check_transfer_ddcomplex(name, load<double>(b), load<double>(b + 8), load<double>(b + 16),
                                 load<double>(b + 24));
        return true;
    default: return false;
    }
}

// Half codes are left out, so a half result of TRANSFER is not checked, although check_element can
// handle one and check_transfer_value does pass it halves.
bool checked_by_transfer(uint32_t code)
{
    return code == CD_REAL4 || code == CD_REAL8 || code == CD_COMPLEX4 || code == CD_COMPLEX8 ||
           code == CD_DDREAL || code == CD_DDCOMPLEX;
}

// A well-formed pair: its low part does not change its high part.
bool changes_high(double hi, double lo)
{
    // The volatile store drops any extra precision a register might hold, which would make a
    // well-formed pair look changed. With hi 1.0, a lo of 2^-60 rounds away and passes, while a lo
    // of 2^-52 gives a different sum and fails.
    volatile double sum = lo + hi;  // rounded to a double, as stored
    return sum != hi;
}

Symbol *type_of_word(uint32_t type) { return symptr_to_symbolptr(type); }

bool indirect(const Symbol *c) { return (c->flags & (ATTR_POINTER | ATTR_ALLOCATABLE)) != 0; }

bool floating_point_component(const Symbol *c)
{
    // This test has to come before the recursion below: a type can contain itself only through a
    // POINTER or ALLOCATABLE component, so stopping here is what makes the recursion end.
    if (indirect(c)) return false;
    if (c->ai != nullptr && c->ai->size <= 0) return false;
    if (c->type == DT_REAL || c->type == DT_COMPLEX || c->type == DT_DOUBLE) return true;
    if (is_derived_type_code(c->type)) return type_has_floatingpoint_component(type_of_word(c->type)) != 0;
    return false;
}

// An array of no elements gives 0, which callers test before they copy anything.
int64_t value_total_size(Inode node)
{
    const Tree_node *n = tree_node(node);
    const int64_t e = node_datum_size(node);
    return n->rank != 0 ? e * nelts_from_shape(n->shape) : e;
}

// Scalars of character or derived type count as blocks along with arrays. For these nodes the
// value is reached with get_valuep and set with store_valuep.
bool held_as_block(const Tree_node *n)
{
    return n->rank != 0 || n->type == DT_CHARACTER || is_derived_type_code(n->type);
}

} // namespace

void check_transfer_ddreal(const char *name, double hi, double lo)
{
    // The bit patterns come first because the sum in changes_high tells something only for finite
    // parts. At most one message results: hi infinite with lo 0 gives 3864, and hi 1.0 with lo 1.0
    // sums to 2.0 and gives 3863.
    const int w = worse(double_value_pattern(hi), double_value_pattern(lo));
    if (w) report(w, name);
    else if (changes_high(hi, lo)) report(2, name);
}

void check_transfer_ddcomplex(const char *name, double re_hi, double re_lo, double im_hi, double im_lo)
{
    // All four parts are weighed together, so a complex value gets a single message however many
    // of its parts are bad.
    const int w = worse(worse(double_value_pattern(re_hi), double_value_pattern(re_lo)),
                        worse(double_value_pattern(im_hi), double_value_pattern(im_lo)));
    if (w) report(w, name);
    else if (changes_high(re_hi, re_lo) || changes_high(im_hi, im_lo)) report(2, name);
}

int type_has_floatingpoint_component(Symbol *type)
{
    for (Symbol *c = type->dt.first_component; c != nullptr; c = c->comp.next_component)
        if (floating_point_component(c)) return 1;
    return 0;
}

// Walks the components in chain order, rebuilding each offset as it goes. The image must hold a
// whole instance, and a nested derived component is handled by calling this again at its address.
void check_transfer_derived(const void *image, Symbol *type)
{
    if (type->dt.type_params != nullptr) return;  // offsets depend on the instance
    const unsigned char *base = static_cast<const unsigned char *>(image);
    int64_t offset = 0;
    for (Symbol *c = type->dt.first_component; c != nullptr; c = c->comp.next_component) {
        const uint32_t word = is_derived_type_code(c->type) ? c->type : c->cdtype;
        // Where doubles align to 8, a 4-byte integer followed by a double leaves offset at 4,
        // which is raised to 8 here and becomes 16 after the double.
        offset = align(offset, word, uint32_t(c->kind), uint32_t(c->len), nullptr, indirect(c) ? 1 : 0);
        const int64_t size = storage_size(c);
        // Each later offset builds on this one, so a negative result ends the walk; components
        // already passed have been checked.
        if (offset < 0 || size < 0) return;
        if (floating_point_component(c)) {
            // floating_point_component has already turned away arrays with no elements, so count
            // is at least 1 for arrays too.
            const int64_t count = c->ai != nullptr ? c->ai->size : 1;
            const bool derived = is_derived_type_code(c->type);
            const int64_t e = derived ? cdtype_kind_len_size(c->type, uint32_t(c->kind), uint32_t(c->len))
                                      : cdtype_size(c->cdtype, uint32_t(c->kind));
            for (int64_t k = 0; k < count; ++k) {
                const unsigned char *p = base + offset + k * e;
                // An element that is neither derived nor known to check_element means the
                // component's type and code disagree, hence the Panic.
                if (derived) check_transfer_derived(p, type_of_word(c->type));
                else if (!check_element(p, c->cdtype, "TRANSFER"))
                    Panic("Unrecognised type in TRANSFER");
            }
        }
        // Components that are not checked must still move the offset, or those after them would be
        // read at the wrong place.
        offset += size;
    }
}

void check_transfer_value(Inode node, const char *name)
{
    const uint32_t code = tree_node(node)->cdtype;
    // Sized for the largest case, a double-double complex of four doubles.
    unsigned char bytes[32];
    switch (code) {
    case CD_HREAL: {
        // A half scalar is held on the node as a single, so its 16 bits have to be made again
        // before they can be classified.
        const uint16_t h = uint16_t(__ZUNf90_float_to_HReal_rounded(1, get_fscalar(node)) & 0xffffu);
        put<uint16_t>(bytes, h);
        break;
    }
    case CD_REAL4: case CD_REAL8: case CD_DDREAL: case CD_COMPLEX4: case CD_COMPLEX8:
    case CD_DDCOMPLEX: case CD_HCOMPLEX:
        value_copy(node, bytes);
        break;
    default: return;
    }
    check_element(bytes, code, name);
}

void node_transfer_value(Inode source, Inode result, int32_t size_differs)
{
    const Tree_node *s = tree_node(source);
    const Tree_node *r = tree_node(result);
    const int64_t e = node_datum_size(result);
    if (held_as_block(r)) {
        const int64_t n = r->rank != 0 ? nelts_from_shape(r->shape) : 1;
        const int64_t total = n * e;
        // An empty result, with no elements or elements of no bytes, returns before a block is
        // allocated or stored.
        if (total <= 0) return;
        unsigned char *block;
        // With equal total sizes and a block on both sides, one straight copy of total bytes is
        // enough.
        if (held_as_block(s) && !size_differs) {
            block = static_cast<unsigned char *>(malloc90(uint64_t(total)));
            std::memcpy(block, get_valuep(source), size_t(total));
        } else {
            const int64_t ss = value_total_size(source);
            // The buffer takes the larger size because value_copy writes the whole source. A
            // 12-byte source for an 8-byte result gets 12 bytes, of which 8 are used; a 4-byte
            // source leaves the last 4 of 8 bytes zero.
            const int64_t room = ss > total ? ss : total;
            block = static_cast<unsigned char *>(malloc90(uint64_t(room)));
            std::memset(block, 0, size_t(room));
            if (ss > 0) value_copy(source, block);
        }
        store_valuep(result, block);
        const uint32_t code = r->cdtype;
        if (checked_by_transfer(code)) {
            for (int64_t k = 0; k < n; ++k) check_element(block + k * e, code, "TRANSFER");
        } else if (is_derived_type_code(r->type) && type_has_floatingpoint_component(type_of_word(r->type))) {
            for (int64_t k = 0; k < n; ++k) check_transfer_derived(block + k * e, type_of_word(r->type));
        }
        return;
    }
    // Scalars of the same non-complex code need no reinterpretation, so the node value is copied
    // and the bytes to check are then taken from the result.
    if (!size_differs && s->rank == 0 && s->cdtype == r->cdtype && !is_complex_cdtype(r->cdtype)) {
        node_copy_value(source, result);
        if (r->cdtype == CD_REAL4 || r->cdtype == CD_REAL8 || r->cdtype == CD_DDREAL) {
            unsigned char bytes[32];
            value_copy(result, bytes);
            check_element(bytes, r->cdtype, "TRANSFER");
        }
        return;
    }
    const int64_t ss = value_total_size(source);
    unsigned char *temporary = nullptr;
    const unsigned char *bytes;
    // A long enough array source is read in place. Otherwise a zeroed temporary is needed, so that
    // reading e bytes never runs past a short source.
    if (s->rank != 0 && ss >= e) {
        bytes = static_cast<const unsigned char *>(get_valuep(source));
    } else {
        const int64_t room = ss > e ? ss : e;
        temporary = static_cast<unsigned char *>(malloc90(uint64_t(room)));
        std::memset(temporary, 0, size_t(room));
        if (ss > 0) value_copy(source, temporary);
        bytes = temporary;
    }
    store_value_from_pointer(const_cast<unsigned char *>(bytes), result);
    if (checked_by_transfer(r->cdtype)) check_element(bytes, r->cdtype, "TRANSFER");
    // Must follow the check, since bytes may point into the temporary. When the source was read in
    // place the pointer is null and free does nothing.
    std::free(temporary);
}

// Requires that the result has more elements than SOURCE and that PAD has at least one, since each
// pass of the loop lowers remaining by PAD's count.
void pad_copy_value(Inode source, Inode result, Inode pad)
{
    const Tree_node *s = tree_node(source);
    const Tree_node *r = tree_node(result);
    const Tree_node *p = tree_node(pad);
    const int64_t ns = nelts_from_shape(s->shape), nr = nelts_from_shape(r->shape), np = nelts_from_shape(p->shape);
    const int64_t e = node_datum_size(result);
    int64_t remaining = nr - ns;
    if (remaining <= 0) semerr("P: pad_copy_value called in error");
    unsigned char *block = static_cast<unsigned char *>(malloc90(uint64_t(e * nr)));
    // The block is attached before it is filled, so the copies below write into memory the node
    // already refers to.
    store_valuep(result, block);
    unsigned char *at = block;
    if (ns != 0 && e != 0) std::memcpy(at, get_valuep(source), size_t(e * ns));
    at += e * ns;
    // Elements of no bytes, such as zero-length characters, need no copying, but the result has
    // its block by now.
    if (e == 0) return;
    const unsigned char *pv = static_cast<const unsigned char *>(get_valuep(pad));
    while (remaining > 0) {
        // With 2 source elements, 9 in the result and 3 in PAD, remaining runs 7, 4, 1, -2 and the
        // passes copy 3, 3 and 1 elements. The last step moves at past the block, but the loop
        // ends before it is used.
        const int64_t k = np < remaining ? np : remaining;
        std::memcpy(at, pv, size_t(k * e));
        remaining -= np;
        at += np * e;
    }
}
