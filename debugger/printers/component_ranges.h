// Arrays inside structures: element references to C address arithmetic,
// array ranges from the array information or from gdb, and section walks.
//
// A component path is held as a token: its C text, in which every part's
// Fortran subscript list stands in parentheses as the parser wrote it
// ("x_.a_(2)", "y_.ta_(SEC_FIXED,1,3,2).i_"), and the symbols of its
// parts.  Parts are separated by "." or "->" outside parentheses; the
// variable's own C expression (which may hold "." of its own, as
// "blk_.x_" or "locals.x_" do) is the first base_len characters and is
// one part.  A part that is the parent structure of an extension
// ("t_." in "e_.t_.i_") has a null symbol.
//
// Element addressing, by the array's shape kind:
// - fixed (1, 3): indexed in elements, "x_.a_[2+-1]";
// - descriptor (5, 6, and 8 when POINTER or ALLOCATABLE) and bounds
//   object (2, 4, and 8 otherwise): the descriptor's mult and offset are
//   bytes, so the element's address is formed in bytes and dereferenced,
//   "(*((Real  *)(x_.p_.addr+(2*4)+-4)))", so that a value is printed,
//   never an address.
// Ranges are asked of gdb once per array and request: the range cache is
// emptied when an item starts and ends.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Symbol;

// A reference with components, as the derived-type printer works on it.
struct Dt_token {
    std::string text;              // C path with the Fortran subscript lists
    size_t base_len = 0;           // length of the variable's C expression
    std::vector<Symbol *> path;    // entry 0 the variable; null: parent part
    int array_part = -1;           // the part that is a whole array or section
    uint32_t type = 0;             // type class or derived type; 0 failed
    int32_t kind = 0;
    int32_t len = 0;
    int lines = 0;                 // result lines produced for the token
};

// Component arrays of higher rank are refused.
constexpr int MAX_COMPONENT_RANK = 7;

struct Range_dim {
    int64_t lower = 1;
    int64_t upper = 0;
    int64_t mult = 1;
    bool upper_known = false;
};

// Element (s1, ..., sn) is at index offset + s1*mult1 + ... + sn*multn from
// the array's base: in elements for a fixed array, in bytes otherwise.
struct Range {
    std::string expr;
    int64_t offset = 0;
    std::vector<Range_dim> dims;
};

struct Walk_dim {
    bool single = false;
    int64_t start = 0;
    int64_t end = 0;
    int64_t stride = 1;
};

struct Walk {
    std::vector<Walk_dim> dims;
};

// The state of a pointer as gdb reads it.
enum Pointer_state { POINTER_ASSOCIATED, POINTER_NULL, POINTER_UNDEFINED };

void clear_range_cache();
// Entries in the cache; gdb questions asked since the last clear.
size_t range_cache_entries();

// The C type name the element address is cast to, or null.
const char *element_type_name(uint32_t cdtype);

// The parts of a path text after the variable's C expression: the start
// of each part (part 0 at 0), in order.
std::vector<size_t> path_parts(const Dt_token &t);
// The Fortran path of a token ("X%A(1,2)%B").
std::string get_output_expr(const Dt_token &t);

// The token's text with every element reference rewritten into C; false
// after a message.
bool rewrite_elements(const Dt_token &t, std::string &out);

// The range of an array (subscript text, C expression of the array,
// its symbol); null after a message, or when the array is not associated
// or allocated (then `unset` is true, `state`, when given, says how, and no
// message is given).
const Range *get_range(const std::string &subscripts, const std::string &array, Symbol *component, bool &unset,
                       Pointer_state *state = nullptr);

// gdb questions.
int addr_is_ok(const std::string &address);
Pointer_state pointer_state(const std::string &expression);
bool get_offset(const std::string &expression, int64_t &offset);
bool read_dim(const std::string &expression, int rank, std::vector<Range_dim> &dims);

// Walks: the whole range, or the section of a subscript text
// "(SEC_FIXED,1,5,2,3)".  The walk is held until spec_next ends it.
bool warray_to_sspec(const Range &r);
bool subexpr_to_sspec(const std::string &subscripts, const Range &r);
// The number of elements the walk visits.
int64_t walk_elements();
// The next subscript text "(1,3)" in array element order; false when the
// walk is over (or empty).
bool spec_next(std::string &text);

// Whether a part's text holds a section.
bool component_is_section(const std::string &part_text);
