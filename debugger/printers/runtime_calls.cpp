// The texts of the gdb commands that reach the debuggee's run-time
// debugging routines (see runtime_calls.h for the groups and the list
// convention).
//
// Section subscripts come from the expression parser as the texts
// "SEC_FIXED,L,U,S", "SEC_FIXEDLOW,L,S", "SEC_FIXEDUP,U,S",
// "SEC_DEFAULT,S" or a plain subscript value, one per dimension, joined by
// commas.  The run-time routine __ZUNf90_section keeps, per dimension, a
// code (0 whole extent, 1 lower bound given, 2 upper bound given, 3 both),
// the lower and upper bound (1 where not given) and the stride.
#include "printers/runtime_calls.h"

#include <cstdio>
#include <string>

#include "core/arrayinfo.h"
#include "core/string_table.h"
#include "core/type_codes.h"
#include "diagnostics/diagnostics.h"
#include "fortran/names.h"
#include "symbols/scopes.h"
#include "symbols/symbols.h"

// State shared between builders: calc_section and produce_array_element store the user's last
// subscript or bound here, and calc_upper reads it for an assumed-size last dimension. The value
// survives from one request to the next, so a builder must set or clear it before it calls
// calc_upper; otherwise the bound of an earlier request would stand in.
std::string last_upper;

namespace {

// A text of exactly 49 characters is kept; one of 50 counts as if the user had given no bound.
constexpr size_t LAST_UPPER_MAX = 49;
// The run-time library's scratch string holds this many characters.
constexpr size_t SCRATCH_STRING = 10000;
// __ZUNf90_elements takes seven subscripts.
constexpr int ELEMENT_SLOTS = 7;

std::string name_of(const Symbol *s) { return strptr_to_charp(s->name); }

std::string expression_of(Symbol *s)
{
    char buffer[C_NAME_BUFFER];
    mangle_name(s, buffer);
    return buffer;
}

bool is_character(const Symbol *s) { return s->type == DT_CHARACTER; }
bool is_derived(const Symbol *s) { return s->type == DT_DERIVED || is_derived_type_code(s->type); }
bool is_pointer(const Symbol *s) { return (s->flags & ATTR_POINTER) != 0; }
bool is_allocatable(const Symbol *s) { return (s->flags & ATTR_ALLOCATABLE) != 0; }
bool is_dummy(const Symbol *s) { return (s->flags & ATTR_DUMMY) != 0; }

// The character length argument of a call: the length of a CHARACTER
// entity, the LEN word (0) of any other.
std::string length_argument(Symbol *s)
{
    return is_character(s) ? produce_char_length(s) : std::to_string(s->len);
}

// The descriptor's address: a POINTER dummy argument is already one.
std::string descriptor_address(const Symbol *s, const std::string &x)
{
    // With the expression "p", a POINTER dummy gives "p" and anything else gives "&p". Adding "&"
    // to the dummy would pass the address of the pointer variable instead of the descriptor's.
    return is_dummy(s) && is_pointer(s) ? x : "&" + x;
}

void limit_last_upper(const std::string &text)
{
    // An overlong text is dropped whole instead of being cut, because a shortened expression could
    // still be valid and name a different bound. With the empty string, calc_upper refuses an
    // assumed-size array.
    last_upper = text.size() > LAST_UPPER_MAX ? std::string() : text;
}

// The texts between the commas of a list that stand outside parentheses.
std::vector<std::string> split_top(const std::string &text)
{
    // "SEC_FIXED,1,F(I,2),1" gives four parts, since the comma inside F(I,2) stands at depth 1. An
    // empty text gives one empty part, and a trailing comma gives an empty last part, so callers
    // have to test the parts for emptiness themselves.
    std::vector<std::string> parts;
    int depth = 0;
    std::string current;
    for (char c : text) {
        if (c == '(') ++depth;
        else if (c == ')') --depth;
        else if (c == ',' && depth == 0) {
            parts.push_back(current);
            current.clear();
            continue;
        }
        current += c;
    }
    parts.push_back(current);
    for (std::string &p : parts) {
        size_t first = p.find_first_not_of(' ');
        p = first == std::string::npos ? std::string() : p.substr(first);
        while (!p.empty() && p.back() == ' ') p.pop_back();
    }
    return parts;
}

// The subscript list of a reference NAME(...): the text between its first
// "(" and its last ")"; false when either is missing.
bool subscript_list(const std::string &text, std::string &list)
{
    // Pairing the first "(" with the last ")" keeps nested calls whole: "X(F(I),2)" yields
    // "F(I),2". An empty list, as in "X()", still counts as found and is left to the callers to
    // refuse.
    size_t open = text.find('(');
    size_t close = text.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open) return false;
    list = text.substr(open + 1, close - open - 1);
    return true;
}

void check_fixed(Symbol *s, const char *info_message, const char *dope_message)
{
    // Symbols without array information and those of derived type pass without a check. The two
    // message texts are parameters so that the panic names the routine that was called.
    if (s->ai == nullptr || is_derived(s)) return;
    uint8_t k = s->ai->shape_kind;
    if (k == 2 || k == 4) Panic(info_message);
    if (k == 5 || k == 6 || is_pointer(s) || is_allocatable(s)) Panic(dope_message);
}

// Cuts the list back to the size a builder noted before it began, which leaves earlier commands of
// other builders in place. Callers write "return drop_from(...), 0", where the comma operator does
// the cut first and then yields 0 as the count.
void drop_from(Command_list &commands, size_t size) { commands.resize(size); }

// The rank check of a section or element reference with n subscripts.
bool rank_matches(Symbol *s, int n)
{
    // The symbol must have array information here; callers test s->ai before they come this far.
    if (n == s->ai->rank) return true;
    semerr("E: Must specify $I dimensions", int(s->ai->rank));
    return false;
}

// A bound given by an expression (its word holds the expression's tree, not
// a bound) or a deferred one: kelvo has no value to send for it.
std::string unreadable_bound(Symbol *s, int d, int kind)
{
    if (kind == BOUND_EXPRESSION)
        semerr("E: Dimension $I of $X has a bound given by an expression, which cannot be read here", d + 1, s);
    else
        semerr("E: Dimension $I of $X has a deferred bound, which cannot be read here", d + 1, s);
    // The empty string is the failure signal that calc_upper and calc_lower hand on to their
    // callers. The message has already been given, so callers just stop.
    return std::string();
}

// A whole array with an assumed-size bound has no known last extent, in
// whichever form the program holds it: it is refused.
bool whole_extent_known(Symbol *s)
{
    // Looks at the kinds of the upper bounds and pays no attention to last_upper: a request for
    // the whole array carries no user bound that could stand in.
    const arrayinfo *ai = s->ai;
    for (int d = 0; d < ai->rank; ++d)
        if (ai->dims[d].upper_kind == BOUND_ASSUMED_SIZE) {
            semerr("E: Dimension $I of $X has an assumed size bound.\nPlease specify bounds explicitly.", d + 1, s);
            return false;
        }
    return true;
}

} // namespace

Array_group array_group(const Symbol *s)
{
    // Symbols without array information end up in GROUP_NONE together with the unknown shape
    // kinds, so builders can switch on the group and leave both cases to their default branch.
    if (s->ai == nullptr) return GROUP_NONE;
    switch (s->ai->shape_kind) {
    case 1: case 3: return GROUP_FIXED;
    case 2: case 4: return GROUP_INFO;
    case 5: case 6: return GROUP_DESCRIPTOR;
    case 8: return is_pointer(s) ? GROUP_DESCRIPTOR : GROUP_DEFERRED;
    default: return GROUP_NONE;
    }
}

std::string calc_upper(Symbol *s)
{
    // Bounds of rank 2 with constant uppers 10 and 20 give "call
    // __ZUNf90_store_upper(2,(Offset)10,(Offset)20)". The text is returned, not appended, so that
    // a caller can build both bound commands before it changes its list.
    check_fixed(s, "P: Info array passed to calc_upper", "P: Dope array passed to calc_upper");
    const arrayinfo *ai = s->ai;
    std::string text = "call __ZUNf90_store_upper(" + std::to_string(ai->rank);
    for (int d = 0; d < ai->rank; ++d) {
        const Dimension_entry &dim = ai->dims[d];
        text += ",(Offset)";
        if (dim.upper_kind == BOUND_CONSTANT) {
            text += std::to_string(dim.upper);
        } else if (dim.upper_kind == BOUND_ASSUMED_SIZE && d + 1 == ai->rank) {
            // The extent of the last dimension does not place any element:
            // the upper bound the user gave for it stands in.
            if (last_upper.empty()) {
                semerr("E: Assumed size array. Must specify bounds explicitly");
                return std::string();
            }
            // For A(10,*) and the element A(2,5), last_upper is "5" and the bounds sent are 10 and
            // 5.
            text += last_upper;
        } else {
            return unreadable_bound(s, d, dim.upper_kind);
        }
    }
    return text + ")\n";
}

std::string calc_lower(Symbol *s)
{
    check_fixed(s, "P: Info array passed to calc_lower", "P: Dope array passed to calc_lower");
    const arrayinfo *ai = s->ai;
    std::string text = "call __ZUNf90_store_lower(" + std::to_string(ai->rank);
    for (int d = 0; d < ai->rank; ++d) {
        const Dimension_entry &dim = ai->dims[d];
        text += ",(Offset)";
        if (dim.lower_kind == BOUND_CONSTANT) {
            text += std::to_string(dim.lower);
        } else if (dim.lower_kind == BOUND_IMPLICIT_ONE) {
            // A dimension declared without a lower bound starts at 1 by the Fortran rule, so the 1
            // is sent explicitly; the command needs a value for each dimension.
            text += "1";
        } else {
            return unreadable_bound(s, d, dim.lower_kind);
        }
    }
    return text + ")\n";
}

std::string set_bounds(Symbol *s)
{
    // This command has to come before the call that passes &__ZUNf90_binfo, because that call
    // finds the bounds there. CHARACTER arrays have a descriptor type of their own, hence the
    // different routine and cast.
    std::string rank = std::to_string(s->ai->rank);
    if (is_character(s))
        return "call __ZUNf90_set_chboundsinfo(" + rank + ",(__ZUNf90_ChDope*)&" + expression_of(s) + ")\n";
    return "call __ZUNf90_set_boundsinfo(" + rank + ",(__ZUNf90_Dope*)&" + expression_of(s) + ")\n";
}

int calc_section(const std::string &section_text, Command_list &commands)
{
    // Walks the parts with k and the dimensions with d, as one dimension uses one to four parts.
    // "A(SEC_FIXED,2,8,2,5)" has five parts and gives "call __ZUNf90_section(0,3,2,8,2)" and "call
    // __ZUNf90_section(1,3,5,5,1)", leaves "5" in last_upper and returns 2. A list that passes
    // yields at least one command, so 0 is free to mean failure.
    size_t open = section_text.find('(');
    if (open == std::string::npos) Panic("P: Cannot find section subscripts in calc_section");
    std::string list;
    if (!subscript_list(section_text, list) || list.empty()) {
        semerr("E: Cannot identify last subscript");
        return 0;
    }
    std::vector<std::string> parts = split_top(list);
    // Remembered so that an error in a later dimension also removes the commands of the earlier
    // ones.
    size_t start = commands.size();
    // last_upper follows the last dimension only: an upper bound given for
    // an earlier one says nothing about the last extent.
    last_upper.clear();
    int d = 0;
    for (size_t k = 0; k < parts.size(); ++d) {
        const std::string &p = parts[k];
        auto operands = [&](size_t n) {
            // Tests that n more parts follow the keyword and that none is empty. For SEC_FIXED at
            // k = 0, n is 3: four parts pass (3 < 4), three parts fail. Without the test, the
            // indexing below could run past the end of the list.
            if (k + n >= parts.size()) {
                semerr("E: Missing ',' in calc_section");
                return false;
            }
            for (size_t j = 1; j <= n; ++j)
                if (parts[k + j].empty()) {
                    semerr("E: Missing ',' in calc_section");
                    return false;
                }
            return true;
        };
        std::string command = "call __ZUNf90_section(" + std::to_string(d) + ",";
        // Stays empty for SEC_FIXEDLOW and SEC_DEFAULT, which give no upper bound. If such a
        // dimension is the last one, last_upper becomes empty and calc_upper refuses an
        // assumed-size array.
        std::string upper;
        size_t used;
        if (p == "SEC_FIXEDLOW") {
            if (!operands(2)) return drop_from(commands, start), 0;
            command += "1," + parts[k + 1] + ",1," + parts[k + 2];
            used = 3;
        } else if (p == "SEC_FIXEDUP") {
            if (!operands(2)) return drop_from(commands, start), 0;
            command += "2,1," + parts[k + 1] + "," + parts[k + 2];
            upper = parts[k + 1];
            used = 3;
        } else if (p == "SEC_FIXED") {
            if (!operands(3)) return drop_from(commands, start), 0;
            command += "3," + parts[k + 1] + "," + parts[k + 2] + "," + parts[k + 3];
            upper = parts[k + 2];
            used = 4;
        } else if (p == "SEC_DEFAULT") {
            if (!operands(1)) return drop_from(commands, start), 0;
            command += "0,1,1," + parts[k + 1];
            used = 2;
        } else {
            if (p.empty()) {
                semerr("E: Cannot identify last subscript");
                return drop_from(commands, start), 0;
            }
            // A plain subscript is sent as a section of one element, with the same text as lower
            // and upper bound and a stride of 1, so the run-time routine needs no separate case
            // for it.
            command += "3," + p + "," + p + ",1";
            upper = p;
            used = 1;
        }
        commands.push_back(command + ")\n");
        k += used;
        // Reaching the end of the parts shows that this was the last dimension, the one whose
        // upper bound last_upper may hold.
        if (k >= parts.size()) limit_last_upper(upper);
    }
    return d;
}

std::string write_var(Symbol *s)
{
    char buffer[C_NAME_BUFFER];
    // The result is a std::string with its own copy of the text, so it stays valid after the local
    // buffer is gone.
    return write_var(s, buffer);
}

std::string produce_char_length(Symbol *s)
{
    // A negative LEN word means that the length is known only at run time, so the result is then a
    // C expression for gdb to evaluate. A length of 12 gives "12" instead.
    if (s->len >= 0) return std::to_string(s->len);
    // A deferred-shape CHARACTER array is held by a character descriptor
    // too, which carries the length.
    bool descriptor = s->ai != nullptr && (s->ai->shape_kind == SHAPE_ASSUMED || s->ai->shape_kind == SHAPE_ASSUMED_VARIABLE ||
                                           s->ai->shape_kind == SHAPE_DEFERRED);
    return expression_of(s) + (descriptor ? ".len" : "Len");
}

uint32_t symbol_type(const Symbol *s) { return s->cdtype; }

int set_string(Command_list &commands, const std::string &text)
{
    // Each character is sent as its code, so that quotes, backslashes and
    // any other byte reach the scratch string exactly.
    for (size_t k = 0; k < text.size(); ++k)
        commands.push_back("set __ZUNf90_string[" + std::to_string(k) +
                           "] = " + std::to_string(int(static_cast<unsigned char>(text[k]))) + "\n");
    return int(text.size());
}

int set_symbol_var(uint32_t cdtype, const std::string &value, Command_list &commands)
{
    const char *scratch = nullptr;
    switch (cdtype) {
    // The digit in a scratch name is not the kind number: __ZUNf90_i serves INTEGER4 and
    // __ZUNf90_i4 serves INTEGER8, and the LOGICAL names follow the same pattern. Take the pairing
    // from this table, not from the names.
    case CD_INTEGER1: scratch = "__ZUNf90_i1"; break;
    case CD_INTEGER2: scratch = "__ZUNf90_i2"; break;
    case CD_INTEGER4: scratch = "__ZUNf90_i"; break;
    case CD_INTEGER8: scratch = "__ZUNf90_i4"; break;
    case CD_REAL4: scratch = "__ZUNf90_r"; break;
    case CD_REAL8: scratch = "__ZUNf90_dpr"; break;
    case CD_DDREAL: scratch = "__ZUNf90_qpr"; break;
    case CD_LOGICAL1: scratch = "__ZUNf90_l1"; break;
    case CD_LOGICAL2: scratch = "__ZUNf90_l2"; break;
    case CD_LOGICAL4: scratch = "__ZUNf90_l"; break;
    case CD_LOGICAL8: scratch = "__ZUNf90_l4"; break;
    case CD_COMPLEX4: scratch = "__ZUNf90_c"; break;
    case CD_COMPLEX8: scratch = "__ZUNf90_dc"; break;
    case CD_DDCOMPLEX: scratch = "__ZUNf90_qc"; break;
    case CD_CHARACTER:
        if (value.size() > SCRATCH_STRING) {
            semerr("E: Character value too long to assign (more than 10000 characters)");
            return 0;
        }
        return set_string(commands, value) > 0 ? 1 : 0;
    default:
        semerr("E: Cannot assign to derived types - not supported");
        return 0;
    }
    if (is_complex_cdtype(cdtype)) {
        // gdb takes a complex value as a brace list, so the Fortran parentheses are replaced:
        // "(1.5,-2.0)" for CD_COMPLEX4 becomes "set __ZUNf90_c = { 1.5,-2.0 }". The search for ")"
        // begins at the "(", so a stray one before it is not taken as the end.
        size_t open = value.find('(');
        size_t close = open == std::string::npos ? std::string::npos : value.find(')', open);
        if (close == std::string::npos) {
            semerr("E: assign to complex failed");
            return 0;
        }
        commands.push_back(std::string("set ") + scratch + " = { " + value.substr(open + 1, close - open - 1) +
                           " }\n");
        return 1;
    }
    commands.push_back(std::string("set ") + scratch + " = " + value + "\n");
    return 1;
}

int asgn_whole_array(Symbol *s, const std::string &a, Command_list &commands)
{
    // A symbol without array information skips this test, which would read through the null
    // pointer, and gets its message from the default branch of the switch.
    if (s->ai != nullptr && !whole_extent_known(s)) return 0;
    std::string head = std::to_string(symbol_type(s)) + ",\"" + name_of(s) + "\",";
    switch (array_group(s)) {
    case GROUP_FIXED: {
        // Both bound texts are built before anything is appended, so a bound that cannot be read
        // leaves the list untouched.
        last_upper.clear();
        std::string upper = calc_upper(s);
        if (upper.empty()) return 0;
        std::string lower = calc_lower(s);
        if (lower.empty()) return 0;
        commands.push_back(upper);
        commands.push_back(lower);
        // A dummy array is already a pointer in C, so "&" would give the address of that pointer
        // instead of the data. Other arrays need the "&".
        commands.push_back("call __ZUNf90_warray_asgn_f(" + head + (is_dummy(s) ? "" : "&") + a + "," +
                           std::to_string(s->ai->rank) + "," + length_argument(s) + ")\n");
        return 3;
    }
    case GROUP_INFO:
        commands.push_back("call __ZUNf90_warray_asgn_v(" + head + length_argument(s) + ",&" + a + "[0],&" + a +
                           "INFO)\n");
        return 1;
    case GROUP_DESCRIPTOR:
        commands.push_back("call __ZUNf90_warray_asgn_p(" + head + std::to_string(s->ai->rank) + "," +
                           descriptor_address(s, a) + ")\n");
        return 1;
    case GROUP_DEFERRED:
        // The deferred group shares the routine of the info group. The descriptor's .addr takes
        // the place of the array, and __ZUNf90_binfo, filled by the command just before, takes the
        // place of the companion "INFO" object.
        commands.push_back(set_bounds(s));
        commands.push_back("call __ZUNf90_warray_asgn_v(" + head + length_argument(s) + ",(Pointer)" + a +
                           ".addr,&__ZUNf90_binfo)\n");
        return 2;
    default:
        semerr("E: Unrecognised array type for $X", s);
        return 0;
    }
}

namespace {

// The routines that take a kept section, by array group.
struct Section_routines {
    // There are three routines for four groups because section_calls sends the deferred group
    // through `info`, after a set_bounds command.
    const char *fixed, *info, *descriptor;
};
constexpr Section_routines SECTION_PRINT{"__ZUNf90_pfarray_sec", "__ZUNf90_piarray_sec", "__ZUNf90_pparray_sec"};
constexpr Section_routines SECTION_ASSIGN{"__ZUNf90_sect_asgn_f", "__ZUNf90_sect_asgn_v", "__ZUNf90_sect_asgn_p"};

// After the n section commands from `start`: the calls that print or
// assign the kept section of the array whose C expression is `x`.  On an
// error the section commands are dropped again.
int section_calls(Symbol *s, const std::string &x, const Section_routines &routines, int n, size_t start,
                  Command_list &commands)
{
    // n is the number of dimensions calc_section found. One subscript for an array of rank 2 is
    // refused here, and the section command already on the list is taken off.
    if (!rank_matches(s, n)) return drop_from(commands, start), 0;
    std::string head = std::to_string(symbol_type(s)) + ",\"" + name_of(s) + "\",";
    switch (array_group(s)) {
    case GROUP_FIXED: {
        std::string upper = calc_upper(s);
        // calc_lower is skipped once calc_upper has failed, so the user gets one message and not
        // two. An empty `lower` therefore covers both failures in the test that follows.
        std::string lower = upper.empty() ? std::string() : calc_lower(s);
        if (lower.empty()) return drop_from(commands, start), 0;
        commands.push_back(upper);
        commands.push_back(lower);
        commands.push_back(std::string("call ") + routines.fixed + "(" + head + "&" + x + "[0]," +
                           std::to_string(s->ai->rank) + "," + length_argument(s) + ")\n");
        // The n section commands count too, along with the two bound commands and the call: a
        // section of a rank 2 array makes 5.
        return n + 3;
    }
    case GROUP_INFO:
        commands.push_back(std::string("call ") + routines.info + "(" + head + length_argument(s) + ",&" + x +
                           "[0],&" + x + "INFO)\n");
        return n + 1;
    case GROUP_DESCRIPTOR:
        commands.push_back(std::string("call ") + routines.descriptor + "(" + head + std::to_string(s->ai->rank) +
                           "," + descriptor_address(s, x) + ")\n");
        return n + 1;
    case GROUP_DEFERRED:
        commands.push_back(set_bounds(s));
        commands.push_back(std::string("call ") + routines.info + "(" + head + length_argument(s) + ",(Pointer)" +
                           x + ".addr,&__ZUNf90_binfo)\n");
        return n + 2;
    default:
        // An array the routines do not know: the section commands alone
        // would print nothing, or assign nothing and look like success.
        semerr("E: Unrecognised array type for $X", s);
        return drop_from(commands, start), 0;
    }
}

} // namespace

int asgn_array_section(Symbol *s, const std::string &text, Command_list &commands)
{
    if (s->ai == nullptr) {
        semerr("E: $X is not an array", s);
        return 0;
    }
    size_t open = text.find('(');
    if (open == std::string::npos) {
        semerr("E: Array section subscripts not found");
        return 0;
    }
    // The text up to the "(" is taken as the C expression as it stands, with no symbol lookup; the
    // symbol comes from the caller and has to belong to it.
    std::string a = text.substr(0, open);
    size_t start = commands.size();
    int n = calc_section(text, commands);
    // No clean-up is needed here, because calc_section has already removed its own commands when
    // it returns 0.
    if (n == 0) return 0;
    return section_calls(s, a, SECTION_ASSIGN, n, start, commands);
}

int show_scalar_char(Symbol *s, Command_list &commands)
{
    commands.push_back("call __ZUNf90_pschar(\"" + name_of(s) + "\"," + expression_of(s) + "," +
                       produce_char_length(s) + ")");
    return 1;
}

int show_component_char(Symbol *component, const std::string &address, Command_list &commands)
{
    // The caller supplies the address, since the component's symbol alone does not tell which
    // structure the value lies in. The symbol provides the name to print and the length.
    commands.push_back("call __ZUNf90_pschar(\"" + name_of(component) + "\"," + address + "," +
                       produce_char_length(component) + ")");
    return 1;
}

Symbol *find_name_and_sym(const std::string &name, std::string &lvalue)
{
    // The lookups get a writable buffer, so they work on a copy; it is filled again before the
    // second lookup in case the first one changed it. Procedures are tried first, so a procedure
    // hides a data item of the same name. `lvalue` is set only on success.
    std::string copy = name;
    Symbol *s = identify_func(copy.data());
    if (s == nullptr) {
        copy = name;
        s = identify_var(copy.data());
    }
    if (s == nullptr) {
        if (current_scope != nullptr) semerr("E: \"$C\" is not defined in current scope", name.c_str());
        else semerr("E: No scope found for \"$C\"", name.c_str());
        return nullptr;
    }
    lvalue = write_var(s);
    return s;
}

int show_whole_array(const std::string &name, Command_list &commands)
{
    std::string lvalue;
    Symbol *s = find_name_and_sym(name, lvalue);
    if (s == nullptr) return 0;
    return show_whole_array(s, commands);
}

int show_whole_array(Symbol *s, Command_list &commands)
{
    // The storage class is tested because find_name_and_sym can return a procedure as well as a
    // data item. The test of s->ai has to come before whole_extent_known, which reads through it.
    if (s->ai == nullptr || is_derived(s) || s->sclass != S_VARIABLE) {
        semerr("E: $X is not an array of intrinsic type", s);
        return 0;
    }
    if (!whole_extent_known(s)) return 0;
    // A deferred-shape array that is no POINTER is printed as an
    // ALLOCATABLE is: its descriptor holds the bounds.
    if (is_allocatable(s) || array_group(s) == GROUP_DEFERRED) {
        std::string expression = expression_of(s);
        commands.push_back(set_bounds(s));
        commands.push_back("call __ZUNf90_piarray(" + std::to_string(symbol_type(s)) + ",\"" + name_of(s) + "\"," +
                           (is_character(s) ? produce_char_length(s) : std::string("0")) + ",(Pointer)" +
                           expression + ".addr,&__ZUNf90_binfo)\n");
        return 2;
    }
    // ALLOCATABLE arrays and the deferred group have returned by now, so three groups remain and
    // the default branch catches the unknown shape kinds.
    switch (array_group(s)) {
    case GROUP_INFO: return show_info_array(s, commands);
    case GROUP_DESCRIPTOR: return show_dope_array(s, commands);
    case GROUP_FIXED: return show_fixed_array(s, commands);
    default:
        semerr("E: Unrecognised array type for $X", s);
        return 0;
    }
}

int show_info_array(Symbol *s, Command_list &commands)
{
    std::string expression = expression_of(s);
    // The rank is not passed, unlike in the calls for the fixed and descriptor groups; the bounds
    // object goes along instead. Nothing is checked here, so callers must already know that the
    // array belongs to the info group.
    commands.push_back("call __ZUNf90_piarray(" + std::to_string(symbol_type(s)) + ",\"" + name_of(s) + "\"," +
                       (is_character(s) ? produce_char_length(s) : std::string("0")) + "," + expression + ",&" +
                       expression + "INFO)\n");
    return 1;
}

int show_dope_array(Symbol *s, Command_list &commands)
{
    commands.push_back("call __ZUNf90_pparray(" + std::to_string(symbol_type(s)) + ",\"" + name_of(s) + "\"," +
                       std::to_string(s->ai->rank) + "," + descriptor_address(s, expression_of(s)) + ")\n");
    return 1;
}

int show_fixed_array(Symbol *s, Command_list &commands)
{
    const arrayinfo *ai = s->ai;
    // Repeated although show_whole_array has made the same test, because this function can also be
    // called directly.
    if (!whole_extent_known(s)) return 0;
    last_upper.clear();
    std::string lower = calc_lower(s);
    // For A(0:9) the list gets "call __ZUNf90_store_lower(1,(Offset)0)", then "call
    // __ZUNf90_store_upper(1,(Offset)9)", then the printing call. Nothing is appended until both
    // texts exist.
    std::string upper = lower.empty() ? std::string() : calc_upper(s);
    if (upper.empty()) return 0;
    commands.push_back(lower);
    commands.push_back(upper);
    commands.push_back("call __ZUNf90_pfarray(" + std::to_string(symbol_type(s)) + ",\"" + name_of(s) + "\"," +
                       expression_of(s) + "," + std::to_string(ai->rank) + "," + length_argument(s) + ")\n");
    return 3;
}

int show_array_section(const std::string &text, Command_list &commands)
{
    size_t open = text.find('(');
    if (open == std::string::npos) {
        semerr("E: Array section subscripts not found");
        return 0;
    }
    std::string lvalue;
    Symbol *s = find_name_and_sym(text.substr(0, open), lvalue);
    if (s == nullptr) return 0;
    // The C lvalue found with the symbol is not passed on; the overload for symbols builds it
    // again with write_var.
    return show_array_section(s, text.substr(open), commands);
}

int show_array_section(Symbol *s, const std::string &subscripts, Command_list &commands)
{
    if (s->ai == nullptr || is_derived(s)) {
        semerr("E: $X is not an array of intrinsic type", s);
        return 0;
    }
    std::string x = write_var(s);
    // Taken before calc_section runs, so that a later failure in section_calls can also remove the
    // section commands.
    size_t start = commands.size();
    int n = calc_section(x + subscripts, commands);
    if (n == 0) return 0;
    return section_calls(s, x, SECTION_PRINT, n, start, commands);
}

int produce_array_element(Symbol *s, Command_list &commands, uint32_t &error, const std::string &text)
{
    // Set to failure at the start and cleared only where the printing call has been appended, so
    // the early returns need not touch it.
    error = 1;
    if (is_derived(s)) {
        semerr("E: Cannot output element of derived type $C", name_of(s).c_str());
        return 0;
    }
    std::string x = write_var(s);
    last_upper.clear();
    size_t open = text.find('(');
    if (open == std::string::npos) Panic("P: Cannot find array subscripts in calc_elements");
    std::string list;
    if (!subscript_list(text, list)) {
        semerr("E: Error calculating #elements");
        return 0;
    }
    std::vector<std::string> subscripts = split_top(list);
    for (const std::string &v : subscripts)
        if (v.empty()) {
            semerr("E: Error calculating #elements");
            return 0;
        }
    if (s->ai == nullptr) {
        semerr("E: $X is not an array", s);
        return 0;
    }
    // The syntax, the array information, the rank and the number of slots are all tested before
    // the first command is appended; up to this point an error leaves the list as it was.
    if (!rank_matches(s, int(subscripts.size()))) return 0;
    if (subscripts.size() > size_t(ELEMENT_SLOTS)) {
        semerr("E: Elements of arrays of more than seven dimensions cannot be printed");
        return 0;
    }
    // For an assumed-size array the element's own last subscript becomes the upper bound: A(3,7)
    // of A(10,*) sends the uppers 10 and 7. It must be stored before calc_upper is called below.
    limit_last_upper(subscripts.back());
    size_t start = commands.size();
    std::string elements = "call __ZUNf90_elements(";
    // Unused slots are filled with 0, as the routine takes a fixed number of arguments: A(3,7)
    // becomes "call __ZUNf90_elements(3,7,0,0,0,0,0)".
    for (int k = 0; k < ELEMENT_SLOTS; ++k)
        elements += (k > 0 ? "," : "") + (size_t(k) < subscripts.size() ? subscripts[size_t(k)] : std::string("0"));
    commands.push_back(elements + ")\n");
    std::string head = std::to_string(symbol_type(s)) + ",\"" + name_of(s) + "\",";
    switch (array_group(s)) {
    case GROUP_FIXED: {
        std::string upper = calc_upper(s);
        std::string lower = upper.empty() ? std::string() : calc_lower(s);
        if (lower.empty()) return drop_from(commands, start), 0;
        commands.push_back(upper);
        commands.push_back(lower);
        commands.push_back("call __ZUNf90_arelmf(" + head + x + "," + std::to_string(s->ai->rank) + "," +
                           length_argument(s) + ")\n");
        error = 0;
        // Counts the elements command, the two bound commands and the printing call.
        return 4;
    }
    case GROUP_INFO:
        commands.push_back("call __ZUNf90_arelmv(" + head + x + ",&" + x + "INFO," + length_argument(s) + ")\n");
        error = 0;
        return 2;
    case GROUP_DESCRIPTOR:
        commands.push_back("call __ZUNf90_arelmp(" + head + descriptor_address(s, x) + "," +
                           std::to_string(s->ai->rank) + ")\n");
        error = 0;
        return 2;
    case GROUP_DEFERRED:
        commands.push_back(set_bounds(s));
        commands.push_back("call __ZUNf90_arelmv(" + head + "(Pointer)" + x + ".addr,&__ZUNf90_binfo," +
                           length_argument(s) + ")\n");
        error = 0;
        return 3;
    default:
        semerr("E: Unrecognised array type for $C", name_of(s).c_str());
        // The elements command stays on the list in this case, hence the 1. `error` still holds 1
        // as well, so callers must go by `error` and not by the count.
        return 1;
    }
}
