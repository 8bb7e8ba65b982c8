// Arrays inside structures: element addressing, ranges and section walks.
//
// The range cache keeps, for one print item, the range of every array met
// (keyed by the array's C expression), so that each array's bounds are
// asked of gdb once: a bounds object or descriptor costs one question for
// its offset and three for each dimension (extent, mult, lower), a fixed
// array none.  The walk in spec_copy is the section being printed, with
// the current subscripts in next_value; spec_next hands them out in array
// element order (the first subscript varies fastest).
//
// Subscripts reach this code as the value texts gdb gave back (or the
// literals typed), so they are decimal integers; anything else (a name
// kept in a condition, a real value) is refused with a message.
#include "printers/component_ranges.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <cstring>
#include <utility>

#include "core/arrayinfo.h"
#include "core/string_table.h"
#include "core/type_codes.h"
#include "diagnostics/diagnostics.h"
#include "fortran/expr_parser.h"
#include "fortran/names.h"
#include "reader/info_reader.h"
#include "symbols/symbols.h"

namespace {

// Shape kinds: how an array's bounds are held.
bool descriptor_kind(const Symbol *s)
{
    // Kind 8 serves both groups: with POINTER or ALLOCATABLE set the array has a descriptor,
    // otherwise a bounds object. The flags therefore have to be tested together with the kind.
    int k = s->ai->shape_kind;
    return k == 5 || k == 6 || (k == 8 && (s->flags & (ATTR_POINTER | ATTR_ALLOCATABLE)));
}

// Cannot hold for the same symbol as descriptor_kind, since kind 8 is split by the same two flags.
// An array for which neither holds is treated as fixed, and its bounds come from declared_range
// without asking gdb.
bool bounds_object_kind(const Symbol *s)
{
    int k = s->ai->shape_kind;
    return k == 2 || k == 4 || (k == 8 && !(s->flags & (ATTR_POINTER | ATTR_ALLOCATABLE)));
}

// The bound kinds of the array information.
constexpr uint8_t CONSTANT_BOUND = 1;
// As a lower kind this stands for a bound of 1, and the entry's lower field is not read.
constexpr uint8_t IMPLICIT_ONE = 5;

// At most this many arrays are cached per item; more are asked again.
constexpr size_t MAX_CACHE_ENTRIES = 100;

// A deque keeps the ranges handed out in place while more are added.
std::deque<std::pair<std::string, Range>> range_cache;

// These three hold the one walk in progress, so starting another replaces it. next_value has one
// entry for each dimension of spec_copy, set by start_walk and moved on by spec_next.
Walk spec_copy;
std::vector<int64_t> next_value;
bool walking = false;

// A decimal integer, optionally signed, filling the whole text.
bool decimal(const std::string &t, int64_t &v)
{
    // "-12" and "+5" pass; an empty text, a lone sign, "3.0" and a text with a blank in it are
    // refused. v is written only when the result is true, so a caller's initial value survives a
    // refusal.
    size_t k = 0;
    if (k < t.size() && (t[k] == '-' || t[k] == '+')) ++k;
    if (k == t.size()) return false;
    for (size_t j = k; j < t.size(); ++j)
        if (t[j] < '0' || t[j] > '9') return false;
    v = std::strtoll(t.c_str(), nullptr, 10);
    return true;
}

// The position of the ")" that closes the "(" at `open`, or npos.
size_t closing(const std::string &t, size_t open)
{
    // Counting the depth lets nested parentheses pass: in "(a(1),2)" the ")" after 1 only brings
    // the depth back to 1, and the last one is returned. An unbalanced text gives npos, which
    // callers must test.
    int depth = 0;
    for (size_t k = open; k < t.size(); ++k) {
        if (t[k] == '(') ++depth;
        else if (t[k] == ')' && --depth == 0) return k;
    }
    return std::string::npos;
}

// Empty pieces are kept, so "1,,2" gives three texts and an empty text gives one empty piece,
// never an empty vector. A missing subscript is thus counted here and refused later by decimal.
std::vector<std::string> split_commas(const std::string &t)
{
    std::vector<std::string> out;
    size_t at = 0;
    for (;;) {
        size_t comma = t.find(',', at);
        out.push_back(t.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
        if (comma == std::string::npos) return out;
        at = comma + 1;
    }
}

// The number in a reply line "$n = value"; false when there is none.
bool reply_number(const std::vector<std::string> &replies, size_t k, int64_t &v)
{
    if (k >= replies.size()) return false;
    const std::string &line = replies[k];
    // The number is taken after the first "=", so the "$n" before it cannot be mistaken for the
    // value: "$3 = -4" gives -4. strtoll skips the blank and stops at the first character that is
    // no digit.
    size_t eq = line.find('=');
    if (eq == std::string::npos) return false;
    char *end = nullptr;
    const char *p = line.c_str() + eq + 1;
    v = std::strtoll(p, &end, 10);
    // strtoll leaves end at the start of its text when it found no digits, which is how a reply
    // such as "$1 = <error>" is told from a real zero.
    return end != p;
}

std::string symbol_text(const Symbol *s) { return strptr_to_charp(s->name); }

// The range of an array held in the array information.
bool declared_range(const Symbol *s, Range &r)
{
    // Offset and mult are counted in elements here. For bounds (5:7,0:3) the mults are 1 and 3 and
    // the offset is -5*1 - 0*3 = -5, so element (6,2) is at 6*1 + 2*3 - 5 = 7.
    const arrayinfo *ai = s->ai;
    int64_t mult = 1;
    r.offset = 0;
    for (int d = 0; d < ai->rank; ++d) {
        const Dimension_entry &e = ai->dims[d];
        Range_dim rd;
        if (e.lower_kind == IMPLICIT_ONE) rd.lower = 1;
        else if (e.lower_kind == CONSTANT_BOUND) rd.lower = e.lower;
        else {
            semerr("E: Bounds of $C are not known", symbol_text(s).c_str());
            return false;
        }
        // An unknown upper bound gets lower - 1 as a filler. Users must look at upper_known before
        // relying on upper, as the range checks and the walks do.
        rd.upper_known = e.upper_kind == CONSTANT_BOUND;
        rd.upper = rd.upper_known ? e.upper : rd.lower - 1;
        rd.mult = mult;
        r.offset -= rd.lower * mult;
        // The next dimension's mult is the product of the extents before it; a dimension with an
        // unknown upper bound leaves it unchanged.
        mult *= rd.upper_known ? rd.upper - rd.lower + 1 : 1;
        r.dims.push_back(rd);
    }
    return true;
}

} // namespace

// Pointers handed out by get_range for cached arrays point into this deque, so none may be kept
// across a clear.
void clear_range_cache() { range_cache.clear(); }

size_t range_cache_entries() { return range_cache.size(); }

// The trailing blank is part of each name and shows up in the cast, as in "(Real  *)". Derived
// types have no entry here; rewrite_elements takes their C name from the type's symbol before it
// would ask this function.
const char *element_type_name(uint32_t cdtype)
{
    switch (cdtype) {
    case CD_INTEGER1: return "Integer1 ";
    case CD_INTEGER2: return "Integer2 ";
    case CD_INTEGER4: return "Integer ";
    case CD_INTEGER8: return "Integer4 ";
    case CD_REAL4: return "Real ";
    case CD_REAL8: return "Double ";
    case CD_DDREAL: return "QReal ";
    case CD_LOGICAL1: return "Logical1 ";
    case CD_LOGICAL2: return "Logical2 ";
    case CD_LOGICAL4: return "Logical ";
    case CD_LOGICAL8: return "Logical4 ";
    case CD_COMPLEX4: return "Complex ";
    case CD_COMPLEX8: return "DComplex ";
    case CD_DDCOMPLEX: return "QComplex ";
    case CD_CHARACTER: return "char ";
    default: return nullptr;
    }
}

// Scanning starts at base_len, so a "." inside the variable's own expression makes no part. For
// "blk_.x_.a_(2).b_" with base_len 7 the result is 0, 8 and 14. Separators count only at depth 0,
// so subscript lists are passed over.
std::vector<size_t> path_parts(const Dt_token &t)
{
    std::vector<size_t> parts{0};
    int depth = 0;
    for (size_t k = t.base_len; k < t.text.size(); ++k) {
        char c = t.text[k];
        if (c == '(') ++depth;
        else if (c == ')') --depth;
        else if (depth == 0 && c == '.') parts.push_back(k + 1);
        else if (depth == 0 && c == '-' && k + 1 < t.text.size() && t.text[k + 1] == '>') {
            parts.push_back(k + 2);
            ++k;
        }
    }
    return parts;
}

// Joins the Fortran names of the parts with "%" and copies each subscript list as it stands. The
// text "blk_.x_.a_(2).b_" with symbols X, A and B gives "X%A(2)%B". A part with a null symbol is
// left out, together with its separator.
std::string get_output_expr(const Dt_token &t)
{
    std::vector<size_t> parts = path_parts(t);
    std::string out;
    for (size_t k = 0; k < parts.size() && k < t.path.size(); ++k) {
        if (t.path[k] == nullptr) continue;
        // The end is first the start of the next part, then moved back over the separator: two
        // characters for "->", one for ".".
        size_t end = k + 1 < parts.size() ? parts[k + 1] : t.text.size();
        // Without its separator.
        if (k + 1 < parts.size()) end -= t.text[end - 1] == '>' ? 2 : 1;
        // The variable's own expression is skipped when looking for its subscripts, so a "("
        // inside it is not taken for a list. A "(" found at or after end belongs to a later part.
        size_t from = k == 0 ? t.base_len : parts[k];
        size_t open = t.text.find('(', from);
        if (!out.empty()) out += "%";
        out += symbol_text(t.path[k]);
        if (open != std::string::npos && open < end) out += t.text.substr(open, end - open);
    }
    if (debug != nullptr) std::fprintf(debug, "GOE: %s\n", out.c_str());
    return out;
}

// Copies the text from left to right and replaces each subscript list as it is met. At that moment
// out holds the finished C expression of the array, so a later part is addressed through the
// element chosen before it. On failure out is left partly built and must not be used.
bool rewrite_elements(const Dt_token &t, std::string &out)
{
    out.clear();
    // Index of the current part in t.path, raised at each separator after the variable's
    // expression. Separators within a subscript list are not seen, because the scan jumps to the
    // closing parenthesis.
    size_t index = 0;
    const std::string &s = t.text;
    for (size_t k = 0; k < s.size(); ++k) {
        char c = s[k];
        if (k >= t.base_len && c == '.') ++index;
        else if (k >= t.base_len && c == '-' && k + 1 < s.size() && s[k + 1] == '>') {
            ++index;
            out += "->";
            ++k;
            continue;
        }
        if (c != '(' || k < t.base_len) {
            out += c;
            continue;
        }
        size_t close = closing(s, k);
        Symbol *a = index < t.path.size() ? t.path[index] : nullptr;
        if (close == std::string::npos || a == nullptr || a->ai == nullptr) {
            semerr("E: Cannot address an element of a scalar");
            return false;
        }
        std::string subscripts = s.substr(k + 1, close - k - 1);
        if (debug != nullptr) std::fprintf(debug, "rewriting array spec %s, sym %d\n", subscripts.c_str(), int(index));
        // Only plain subscripts can be turned into one address. A section word left in the list is
        // caught here, ahead of the number check, so that the message names the real cause.
        if (subscripts.find("SEC_") != std::string::npos) {
            semerr("E: Only one part-ref is permitted to be an array");
            return false;
        }
        // Only byte addressing needs a cast; a fixed array is indexed with its own C type. The
        // cast is settled before get_range, so an unknown element type fails without a question to
        // gdb.
        bool descriptor = descriptor_kind(a), bounds_object = bounds_object_kind(a);
        std::string cast;
        if (descriptor || bounds_object) {
            if (is_derived_type_code(a->cdtype)) {
                cast = c_symbol_name(symptr_to_symbolptr(a->type));
            } else {
                const char *name = element_type_name(a->cdtype);
                if (name == nullptr) {
                    semerr("E: Unknown data type (cdtype=$I,kind=$I)", int32_t(a->cdtype), a->kind);
                    return false;
                }
                cast = name;
            }
        }
        bool unset = false;
        // The key is the expression built so far, not the symbol. A pointer component of two
        // different elements thus gets two ranges, since each has its own descriptor.
        const Range *r = get_range("(" + subscripts + ")", out, a, unset);
        if (r == nullptr) {
            // get_range gives its own message for every failure except an unset array, so a
            // message is added only for that case.
            if (unset) semerr("E: Part of array expression references an unallocated object");
            return false;
        }
        // The counts must agree before the loop below, which uses the position of each text as an
        // index into r->dims.
        std::vector<std::string> texts = split_commas(subscripts);
        if (texts.size() < r->dims.size()) {
            semerr("E: Not enough subscripts");
            return false;
        }
        if (texts.size() > r->dims.size()) {
            semerr("E: Too many subscripts");
            return false;
        }
        std::vector<int64_t> values;
        for (size_t d = 0; d < texts.size(); ++d) {
            int64_t v = 0;
            if (!decimal(texts[d], v)) {
                semerr("E: Subscripts must be integer expressions");
                return false;
            }
            const Range_dim &rd = r->dims[d];
            // With an unknown upper bound only the lower one is checked, and the message then
            // shows the subscript itself as the upper limit.
            if (v < rd.lower || (rd.upper_known && v > rd.upper)) {
                semerr("E: Subscript $I ($V) is out of range ($V:$V)", int32_t(d + 1), v, rd.lower,
                       rd.upper_known ? rd.upper : v);
                return false;
            }
            values.push_back(v);
        }
        std::string index_text;
        for (size_t d = 0; d < values.size(); ++d) {
            // The first mult of a fixed array is 1, so its subscript stands alone. In byte
            // addressing the first mult comes from gdb and has to be written out; the leading "+"
            // then joins the sum to the base address.
            if (d == 0 && !descriptor && !bounds_object) index_text += std::to_string(values[0]);
            else index_text += "+(" + std::to_string(values[d]) + "*" + std::to_string(r->dims[d].mult) + ")";
        }
        // A negative offset gives "+-4", which is valid C, so the sign needs no special case.
        index_text += "+" + std::to_string(r->offset);
        // A CHARACTER element is wanted by its address (its characters are
        // printed by the run-time routine); a fixed CHARACTER array is an
        // array of rows, so its element is one too.
        bool address = a->type == DT_CHARACTER;
        std::string element;
        // The sum is in bytes, so the cast to the element type has to come after it. A bounds
        // object's array is first cast to "char *" to make the addition count bytes too.
        if (descriptor) element = "((" + cast + " *)(" + out + ".addr" + index_text + "))";
        else if (bounds_object) element = "((" + cast + " *)((char *)(" + out + ")" + index_text + "))";
        // A fixed element is appended to the expression, while a byte address wraps all of it, so
        // out is replaced as a whole there.
        if (element.empty()) out += "[" + index_text + "]";
        else out = address ? element : "(*" + element + ")";
        // Resumes after the closing parenthesis, as the loop adds one.
        k = close;
    }
    if (debug != nullptr) std::fprintf(debug, "rewritten elements:%s\n", out.c_str());
    return true;
}

// Answers from the cache when the same C expression was met before; otherwise the bounds come from
// the bounds object, the descriptor or the declaration, by shape kind. Only complete ranges are
// cached, so an array found unset or unreadable is asked about again. The symbol must have array
// information, as its rank is read without a test.
const Range *get_range(const std::string &, const std::string &array, Symbol *component, bool &unset,
                       Pointer_state *state)
{
    unset = false;
    for (const auto &entry : range_cache)
        if (entry.first == array) return &entry.second;
    Range r;
    r.expr = array;
    if (component->ai->rank > MAX_COMPONENT_RANK) {
        semerr("E: Arrays of more than 7 dimensions inside derived types are not supported");
        return nullptr;
    }
    // The bounds object has the array's C expression with "INFO" appended, and offset and
    // dimensions are both read from it.
    if (bounds_object_kind(component)) {
        if (!get_offset(array + "INFO", r.offset) || !read_dim(array + "INFO", component->ai->rank, r.dims))
            return nullptr;
    } else if (descriptor_kind(component)) {
        // The address is tested before the bounds are read, because the bounds of an array that is
        // not associated or allocated mean nothing. The caller learns of it through unset and
        // state.
        Pointer_state addressed = pointer_state(array + ".addr");
        if (addressed != POINTER_ASSOCIATED) {
            if (debug != nullptr) std::fputs("Range NULL\n", debug);
            unset = true;
            if (state != nullptr) *state = addressed;
            return nullptr;
        }
        if (!get_offset(array, r.offset) || !read_dim(array, component->ai->rank, r.dims)) return nullptr;
        r.expr = array + ".addr";
    } else if (!declared_range(component, r)) {
        return nullptr;
    }
    if (debug != nullptr) std::fputs("Range valid\n", debug);
    if (range_cache.size() >= MAX_CACHE_ENTRIES) {
        // Once the cache is full, the answer lives in this single object and the next uncached one
        // overwrites it. A returned range should therefore be used up before get_range is called
        // again.
        static Range uncached;
        uncached = r;
        return &uncached;
    }
    range_cache.emplace_back(array, r);
    return &range_cache.back().second;
}

// A reply without "=" gives a message and counts as null, so the caller does not go on to read
// through the pointer.
Pointer_state pointer_state(const std::string &expression)
{
    std::vector<std::string> replies;
    dbx_evaluate("print " + expression + "\n", replies);
    std::string line = replies.empty() ? std::string() : replies[0];
    size_t eq = line.find('=');
    if (eq == std::string::npos) {
        std::string shown = line;
        if (!shown.empty() && shown.back() == '\n') shown.pop_back();
        semerr("E: addr_is_ok cannot decode '$C'", shown.c_str());
        return POINTER_NULL;
    }
    // "$1 = (Pointer) 0x4c6010 <data> ..." or "$1 = 0x0": the address is
    // the first word after the value's cast.
    size_t at = line.find_first_not_of(' ', eq + 1);
    // The cast may hold parentheses of its own, as a function pointer type does, so the matching
    // ")" is sought rather than the first one.
    if (at != std::string::npos && line[at] == '(') {
        size_t close = closing(line, at);
        at = close == std::string::npos ? std::string::npos : line.find_first_not_of(' ', close + 1);
    }
    std::string word;
    if (at != std::string::npos) word = line.substr(at, line.find_first_of(" \n", at) - at);
    if (word == "0x0" || word == "0") return POINTER_NULL;
    // An address with all bits set, in 32 or 64 bits, is reported as undefined, apart from null.
    if (word == "0xffffffff" || word == "0xffffffffffffffff") return POINTER_UNDEFINED;
    return POINTER_ASSOCIATED;
}

// Null and undefined both give 0; a caller that must tell them apart needs pointer_state.
int addr_is_ok(const std::string &address) { return pointer_state(address) == POINTER_ASSOCIATED; }

bool get_offset(const std::string &expression, int64_t &offset)
{
    std::vector<std::string> replies;
    dbx_evaluate("print " + expression + ".offset\n", replies);
    if (!reply_number(replies, 0, offset)) {
        semerr("E: Cannot read the bounds of $C", expression.c_str());
        return false;
    }
    return true;
}

// dims is sized first and filled by index, so entry d belongs to gdb's dim[d] although the
// questions run from the last dimension down. After a failure dims holds a mixture of read and
// default entries.
bool read_dim(const std::string &expression, int rank, std::vector<Range_dim> &dims)
{
    dims.assign(size_t(rank), Range_dim{});
    for (int d = rank - 1; d >= 0; --d) {
        std::vector<std::string> replies;
        std::string field = "print " + expression + ".dim[" + std::to_string(d) + "].";
        // The three answers gather in one vector and are read back by position, so the order of
        // the questions must match replies 0, 1 and 2 below.
        dbx_evaluate(field + "extent\n", replies);
        dbx_evaluate(field + "mult\n", replies);
        dbx_evaluate(field + "lower\n", replies);
        int64_t extent = 0;
        Range_dim &rd = dims[size_t(d)];
        if (!reply_number(replies, 0, extent) || !reply_number(replies, 1, rd.mult) ||
            !reply_number(replies, 2, rd.lower)) {
            semerr("E: Cannot read the bounds of $C", expression.c_str());
            return false;
        }
        // Bounds that do not fit are a descriptor gdb read from garbage.
        if (extent < 0 || __builtin_add_overflow(rd.lower, extent - 1, &rd.upper)) {
            semerr("E: Cannot read the bounds of $C", expression.c_str());
            return false;
        }
        rd.upper_known = true;
    }
    return true;
}

namespace {

// An empty section is no error: the result is still true, and spec_next reports the end on its
// first call. One empty dimension is enough to make the whole walk empty.
bool start_walk()
{
    next_value.clear();
    walking = true;
    for (const Walk_dim &d : spec_copy.dims) {
        next_value.push_back(d.start);
        // An empty section: nothing to walk.
        if (d.start > d.end) walking = false;
    }
    return true;
}

} // namespace

// Walks every element with stride 1, which needs all upper bounds. On failure walking is cleared,
// so an earlier walk cannot be continued by mistake.
bool warray_to_sspec(const Range &r)
{
    spec_copy = Walk{};
    for (size_t d = 0; d < r.dims.size(); ++d) {
        if (!r.dims[d].upper_known) {
            semerr("E: Upper bound of dimension $I unknown", int32_t(d + 1));
            walking = false;
            return false;
        }
        spec_copy.dims.push_back({false, r.dims[d].lower, r.dims[d].upper, 1});
    }
    return start_walk();
}

// Reads a flat word list in which a section takes its form word and the numbers after it, and a
// plain subscript takes one word. "(SEC_FIXED,1,5,2,3)" gives two dimensions: 1 to 5 by 2, then
// the single value 3. The old walk is dropped first, so any refusal leaves none active.
bool subexpr_to_sspec(const std::string &subscripts, const Range &r)
{
    spec_copy = Walk{};
    walking = false;
    size_t open = subscripts.find('(');
    size_t close = open == std::string::npos ? std::string::npos : closing(subscripts, open);
    if (close == std::string::npos) {
        semerr("E: Not enough subscripts");
        return false;
    }
    std::vector<std::string> words = split_commas(subscripts.substr(open + 1, close - open - 1));
    for (std::string &w : words) {
        size_t first = w.find_first_not_of(' ');
        w = first == std::string::npos ? std::string() : w.substr(first);
    }
    size_t at = 0;
    auto number = [&](int64_t &v) {
        if (at >= words.size() || !decimal(words[at], v)) {
            if (debug != nullptr) std::fprintf(debug, "BAD..%s\n", at < words.size() ? words[at].c_str() : "");
            semerr("E: Section subscripts must be integer values");
            return false;
        }
        ++at;
        return true;
    };
    // at counts words and d counts dimensions; they drift apart as soon as a section is read.
    while (at < words.size()) {
        size_t d = spec_copy.dims.size();
        if (d >= r.dims.size()) {
            semerr("E: Too many subscripts");
            return false;
        }
        const Range_dim &rd = r.dims[d];
        Walk_dim w;
        std::string head = words[at];
        auto need_upper = [&]() {
            if (rd.upper_known) return true;
            semerr("E: Upper bound of dimension $I unknown", int32_t(d + 1));
            return false;
        };
        if (head.compare(0, 4, "SEC_") != 0) {
            if (!number(w.start)) return false;
            w.single = true;
            w.end = w.start;
        } else {
            ++at;
            if (head == "SEC_FIXEDLOW") {
                // The numbers are read in the order in which they stand, start before stride. The
                // upper bound is demanded only by the forms that leave the end open, so a section
                // with a given end works without it.
                if (!number(w.start) || !number(w.stride) || !need_upper()) return false;
                w.end = rd.upper;
            } else if (head == "SEC_FIXEDUP") {
                if (!number(w.end) || !number(w.stride)) return false;
                w.start = rd.lower;
            } else if (head == "SEC_FIXED") {
                if (!number(w.start) || !number(w.end) || !number(w.stride)) return false;
            } else if (head == "SEC_DEFAULT") {
                if (!number(w.stride) || !need_upper()) return false;
                w.start = rd.lower;
                w.end = rd.upper;
            } else {
                semerr("E: Unknown section form $C", head.c_str());
                return false;
            }
        }
        // spec_next only steps upward, and a zero stride would also divide by zero in the line
        // that finds the last subscript.
        if (w.stride <= 0) {
            semerr("E: Stride must be positive");
            return false;
        }
        // Every subscript the walk visits must lie within the bounds.
        if (w.start <= w.end) {
            // The last subscript visited can lie below the end: 1 to 10 by 4 visits 1, 5 and 9, so
            // an upper bound of 9 is enough. The difference is taken in 128 bits because end -
            // start can overflow 64.
            int64_t last = w.start + int64_t((__int128(w.end) - w.start) / w.stride * w.stride);
            int64_t bad = w.start < rd.lower ? w.start : rd.upper_known && last > rd.upper ? last : w.start;
            if (w.start < rd.lower || (rd.upper_known && last > rd.upper)) {
                semerr("E: Subscript $I ($V) is out of range ($V:$V)", int32_t(d + 1), bad, rd.lower,
                       rd.upper_known ? rd.upper : bad);
                return false;
            }
        }
        spec_copy.dims.push_back(w);
    }
    if (spec_copy.dims.size() < r.dims.size()) {
        semerr("E: Not enough subscripts");
        return false;
    }
    return start_walk();
}

// Multiplies the counts of the dimensions: 1 to 5 by 2 with a single 3 gives 3 * 1 = 3. It is the
// total of the walk, not what remains, but falls to 0 once the walk is over.
int64_t walk_elements()
{
    if (!walking) return 0;
    __int128 n = 1;
    for (const Walk_dim &w : spec_copy.dims) {
        n *= (__int128(w.end) - w.start) / w.stride + 1;
        // Stopping here keeps n within 64 bits before the next factor, which is at most 2^64, so
        // the 128-bit product cannot overflow.
        if (n > INT64_MAX) return INT64_MAX;
    }
    return int64_t(n);
}

// Writes the current subscripts first and then moves on like a counter. For 1:2 by 1:2 the texts
// are (1,1), (2,1), (1,2) and (2,2).
bool spec_next(std::string &text)
{
    if (!walking) return false;
    text = "(";
    for (size_t d = 0; d < next_value.size(); ++d) text += (d > 0 ? "," : "") + std::to_string(next_value[d]);
    text += ")";
    bool advanced = false;
    for (size_t d = 0; d < spec_copy.dims.size() && !advanced; ++d) {
        const Walk_dim &w = spec_copy.dims[d];
        if (w.single) continue;
        if (__int128(next_value[d]) + w.stride <= w.end) {
            next_value[d] += w.stride;
            advanced = true;
        } else {
            // This dimension is used up: it starts over and the next one is tried, as with a
            // carry.
            next_value[d] = w.start;
        }
    }
    // No dimension could advance, so the text just written was the last. It is still returned with
    // true, and the following call gives false.
    if (!advanced) walking = false;
    return true;
}

// Looks for the same "SEC_" mark that rewrite_elements refuses, so a part for which this is true
// has to be walked, not addressed directly.
bool component_is_section(const std::string &part_text) { return part_text.find("SEC_") != std::string::npos; }
