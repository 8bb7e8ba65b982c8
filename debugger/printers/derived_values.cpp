// The derived-type printer: scalars reached through components, arrays
// inside structures walked element by element, and structures printed
// component by component.
//
// top_level is the shape of the item being printed: 1 a scalar of
// intrinsic type, 2 an array of intrinsic type, 3 a derived-type scalar,
// 4 an array of derived type (and, while a structure is printed inside
// another, 4 for the inner one).  Output lines are indented by indent_base
// columns (the column after "= " of the line that opened the structure)
// plus two blanks per indent_nest level.
//
// A POINTER component of derived type is followed one level inside a
// value: a pointer within the structure it reaches is shown as
// "<pointer to T>", so a list that points back at itself (or any cycle)
// ends.  The lines of one value are bounded like the elements of an array,
// and so is the nesting of structures, which an ALLOCATABLE component of
// the type's own type can make as deep as the data.
//
// Every value is asked of gdb with one "print" (a CHARACTER value through
// the run-time routine that prints it); element references are rewritten
// into C by the range code, whose cache makes a second element of the same
// array cost no question.  A reply that is not one value line refuses the
// item with a message; nothing here ends the program.
#include "printers/derived_values.h"
#include "printers/runtime_calls.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/string_table.h"
#include "core/type_codes.h"
#include "diagnostics/diagnostics.h"
#include "fortran/expr_parser.h"
#include "fortran/names.h"
#include "reader/info_reader.h"
#include "symbols/scopes.h"
#include "symbols/symbols.h"

namespace {

// A parent chain longer than this runs in a circle.
constexpr int MAX_PARENT_DEPTH = 64;
// The result lines one request may produce.
constexpr int64_t MAX_RESULT_LINES = 15000;
// Structures printed inside one another within one value.
constexpr int MAX_NESTED_STRUCTURES = 100;
// POINTER components of derived type followed within one value.
constexpr int MAX_POINTER_LEVELS = 1;

int top_level;
int indent_base;
int indent_nest;
parse_result *output;
// The item, its first line in the output, the structures open and the
// pointers followed inside the value being printed.
const Dt_token *item;
size_t item_start;
int nested_structures;
int pointer_levels;

void trace(const char *format, const std::string &text)
{
    if (debug != nullptr) std::fprintf(debug, format, text.c_str());
}

void dt_fprint(const std::string &text)
{
    std::string line(size_t(indent_base + 2 * indent_nest), ' ');
    line += text;
    if (line.find('\n') == std::string::npos) line += "\n";
    output->lines.push_back(line);
}

std::string name_of(const Symbol *s) { return strptr_to_charp(s->name); }

Symbol *type_symbol(uint32_t type) { return symptr_to_symbolptr(type); }

Symbol *parent_of(const Symbol *type)
{
    return type->dt.parent_type != 0 ? symptr_to_symbolptr(type->dt.parent_type) : nullptr;
}

struct Component_cell {
    Symbol *component;
    Symbol *declared_in;
};

// The parent type's components first (its parent's before its own), then
// the type's own in declaration order.
void component_list(Symbol *type, std::vector<Component_cell> &list, int depth)
{
    if (depth > MAX_PARENT_DEPTH) return;
    if (Symbol *parent = parent_of(type)) component_list(parent, list, depth + 1);
    for (Symbol *c = type->dt.first_component; c != nullptr; c = c->comp.next_component)
        list.push_back({c, type});
}

std::string component_c_name(Symbol *component, Symbol *type)
{
    Scope *saved = current_scope;
    if (type->dt.own_scope != nullptr) current_scope = type->dt.own_scope;
    std::string text = c_access_expression(component);
    current_scope = saved;
    return text;
}

// The run-time call that prints a CHARACTER component at an address.
std::string component_char_call(Symbol *component, const std::string &address)
{
    Command_list commands;
    show_component_char(component, address, commands);
    return commands.front();
}

bool is_scalar_pointer(const Symbol *s) { return s != nullptr && (s->flags & ATTR_POINTER) && s->ai == nullptr; }

// A double-double value "{hi = a, lo = b}" as the printer writes it; the
// text unchanged when it is not one.
std::string double_double(const std::string &value)
{
    size_t hi = value.find("hi = "), lo = value.find("lo = ");
    if (hi == std::string::npos || lo == std::string::npos) return value;
    return ddrtostr_s(std::strtod(value.c_str() + hi + 5, nullptr), std::strtod(value.c_str() + lo + 5, nullptr));
}

// A value text as gdb writes it, in Fortran terms.
std::string fortran_value(const Symbol *c, std::string value)
{
    if (c == nullptr) return value;
    if (c->cdtype == CD_DDCOMPLEX && !value.empty() && value[0] == '{') {
        // {re = {hi = a, lo = b}, im = {hi = c, lo = d}}
        size_t re = value.find("re = "), im = value.find("im = ");
        if (re != std::string::npos && im != std::string::npos)
            return "(" + double_double(value.substr(re, im - re)) + "," + double_double(value.substr(im)) + ")";
    } else if (is_complex_cdtype(c->cdtype) && !value.empty() && value[0] == '{') {
        size_t re = value.find("re = "), im = value.find("im = ");
        size_t comma = re == std::string::npos ? re : value.find(',', re);
        size_t end = im == std::string::npos ? im : value.find('}', im);
        if (comma != std::string::npos && end != std::string::npos && comma > re && end > im) {
            if (debug != nullptr) std::fputs("complex simple print\n", debug);
            return "(" + value.substr(re + 5, comma - re - 5) + "," + value.substr(im + 5, end - im - 5) + ")";
        }
    }
    if (c->cdtype == CD_DDREAL && !value.empty() && value[0] == '{') return double_double(value);
    if (is_logical_cdtype(c->cdtype) && top_level >= 2 && !value.empty() &&
        (value[0] == '-' || (value[0] >= '0' && value[0] <= '9')))
        return std::strtoll(value.c_str(), nullptr, 10) >= 1 ? ".TRUE." : ".FALSE.";
    return value;
}

// A scalar of intrinsic type: its value text into the token (or, in an
// assignment or condition, its C expression).
bool print_simple(Dt_token &t)
{
    if (debug != nullptr) std::fputs("> Print_simple\n", debug);
    Symbol *c = t.path.empty() ? nullptr : t.path.back();
    std::string text;
    if (!rewrite_elements(t, text)) return false;
    bool pointer = is_scalar_pointer(c);
    if (processing_assign || processing_if) {
        // The target itself, not the pointer's address.
        t.text = pointer ? "(*" + text + ")" : text;
        t.lines = 0;
        return true;
    }
    t.lines = 0;
    if (pointer) {
        Pointer_state state = pointer_state(text);
        if (state != POINTER_ASSOCIATED) {
            t.text = state == POINTER_NULL ? "<null pointer>" : "<undefined pointer>";
            return true;
        }
    }
    std::string command;
    if (c != nullptr && c->type == DT_CHARACTER) {
        if (c->len < 0) {
            semerr("E: Length of $C is not known", get_output_expr(t).c_str());
            return false;
        }
        command = component_char_call(c, text) + "\n";
    } else {
        std::string value = pointer ? "*" + text : text;
        // gdb writes a one-byte integer as a number and a character.
        if (c != nullptr && (c->cdtype == CD_INTEGER1 || c->cdtype == CD_LOGICAL1)) value = "(int)" + value;
        command = "print " + value + "\n";
    }
    std::vector<std::string> replies;
    dbx_evaluate(command, replies);
    std::string path = get_output_expr(t);
    if (replies.empty()) {
        semerr("E: No value for $C", path.c_str());
        return false;
    }
    for (std::string &r : replies) {
        // A message of the run-time routine begins with its mark.
        if (r.compare(0, 7, "*kelvo*") != 0) continue;
        std::string m = r.size() > 8 ? r.substr(8) : std::string();
        if (!m.empty() && m.back() == '\n') m.pop_back();
        semerr("E: $C", m.c_str());
        return false;
    }
    if (replies.size() > 1) {
        semerr("E: The value of $C takes more than one line", path.c_str());
        return false;
    }
    std::string line = replies[0];
    if (!line.empty() && line.back() == '\n') line.pop_back();
    size_t eq = line.find('=');
    if (eq == std::string::npos) {
        semerr("E: $C", line.c_str());
        return false;
    }
    size_t from = line.find_first_not_of(' ', eq + 1);
    t.text = fortran_value(c, from == std::string::npos ? std::string() : line.substr(from));
    trace("< print_simple. Result = %s\n", t.text);
    return true;
}

bool print_dt_scalar(Dt_token &t);

// The state of a POINTER or ALLOCATABLE derived-type scalar that is not
// associated or allocated.
const char *state_text(const Symbol *c, Pointer_state state)
{
    if (!(c->flags & ATTR_POINTER)) return "<undefined allocatable component>";
    return state == POINTER_NULL ? "<null pointer>" : "<undefined pointer>";
}

// A derived-type component scalar printed inside a structure, or its state.
bool print_nested(Dt_token &ct, Symbol *c)
{
    std::string type_name = name_of(type_symbol(c->type));
    bool pointer = (c->flags & ATTR_POINTER) != 0;
    if (c->flags & (ATTR_POINTER | ATTR_ALLOCATABLE)) {
        std::string text;
        if (!rewrite_elements(ct, text)) return false;
        Pointer_state state = pointer_state(text);
        if (state != POINTER_ASSOCIATED) {
            dt_fprint(name_of(c) + " = " + state_text(c, state));
            return true;
        }
        if (pointer && pointer_levels >= MAX_POINTER_LEVELS) {
            dt_fprint(name_of(c) + " = <pointer to " + type_name + ">");
            return true;
        }
    }
    if (nested_structures >= MAX_NESTED_STRUCTURES) {
        semerr("E: The value of $C nests structures more than $V deep", get_output_expr(*item).c_str(),
               int64_t(MAX_NESTED_STRUCTURES));
        return false;
    }
    int saved = top_level;
    top_level = 4;
    dt_fprint(name_of(c) + " = " + type_name + "(");
    ++indent_nest;
    ++nested_structures;
    if (pointer) ++pointer_levels;
    bool ok = print_dt_scalar(ct);
    if (pointer) --pointer_levels;
    --nested_structures;
    indent_nest = indent_nest > 0 ? indent_nest - 1 : 0;
    if (ok) dt_fprint(")");
    top_level = saved;
    return ok;
}

// The item has no more lines than one request may produce; false after a
// message.
bool within_line_bound()
{
    if (int64_t(output->lines.size() - item_start) <= MAX_RESULT_LINES) return true;
    semerr("E: The value of $C takes more than $V lines", get_output_expr(*item).c_str(), MAX_RESULT_LINES);
    return false;
}

bool print_dt_scalar(Dt_token &t)
{
    Symbol *type = type_symbol(t.type);
    std::vector<Component_cell> list;
    component_list(type, list, 0);
    const char *separator = part_separator(t.path.back());
    size_t start = output->lines.size();
    if (top_level == 3) {
        std::string path = get_output_expr(t);
        dt_fprint(path + " = " + name_of(type) + "(");
        indent_base = int(path.size() + 3);
        ++indent_nest;
    }
    for (const Component_cell &cell : list) {
        Symbol *c = cell.component;
        Dt_token ct;
        ct.text = t.text + separator;
        ct.base_len = t.base_len;
        ct.path = t.path;
        if (cell.declared_in != type) {
            // An inherited component lives in the parent structures.
            for (Symbol *p = parent_of(type); p != nullptr; p = parent_of(p)) {
                ct.text += parent_part(p);
                ct.path.push_back(nullptr);
                if (p == cell.declared_in) break;
            }
        }
        ct.text += component_c_name(c, cell.declared_in);
        ct.path.push_back(c);
        ct.type = c->type;
        ct.kind = c->kind;
        ct.len = c->len;
        bool derived = is_derived_type_code(c->type);
        if (!within_line_bound()) return false;
        if (c->ai != nullptr) {
            dt_fprint(name_of(c) + (derived ? " = <derived type array>" : " = <array>"));
        } else if (!derived) {
            if (!print_simple(ct)) return false;
            dt_fprint(name_of(c) + " = " + ct.text);
        } else if (!print_nested(ct, c)) {
            return false;
        }
    }
    if (top_level == 3) {
        indent_nest = indent_nest > 0 ? indent_nest - 1 : 0;
        dt_fprint(")");
        indent_base = 0;
    }
    trace("> print_dt_scalar - expr = %s\n", t.text);
    t.lines = int(output->lines.size() - start);
    return true;
}

// An array reached through components (or a variable array of derived
// type): the array part is walked, each element printed with the rest of
// the path after it.
bool array_walk(Dt_token &t)
{
    size_t ap = size_t(t.array_part);
    std::vector<size_t> parts = path_parts(t);
    if (ap >= parts.size() || ap >= t.path.size() || t.path[ap] == nullptr) {
        semerr("E: Cannot find the array in $C", get_output_expr(t).c_str());
        return false;
    }
    size_t from = ap == 0 ? t.base_len : parts[ap];
    size_t part_end = t.text.size();
    if (ap + 1 < parts.size()) part_end = parts[ap + 1] - (t.text[parts[ap + 1] - 1] == '>' ? 2 : 1);
    size_t open = t.text.find('(', from);
    if (open == std::string::npos || open > part_end) open = part_end;
    std::string reference = t.text.substr(0, open);
    std::string subscripts = t.text.substr(open, part_end - open);
    std::string tail = t.text.substr(part_end);
    Symbol *array = t.path[ap];
    Dt_token ref;
    ref.text = reference;
    ref.base_len = t.base_len;
    ref.path.assign(t.path.begin(), t.path.begin() + long(ap) + 1);
    std::string c_array;
    if (!rewrite_elements(ref, c_array)) return false;
    bool unset = false;
    Pointer_state state_found = POINTER_UNDEFINED;
    const Range *found = get_range(subscripts, c_array, array, unset, &state_found);
    size_t start = output->lines.size();
    if (found == nullptr) {
        if (!unset) return false;
        // A POINTER's descriptor address tells its state: 0 is the
        // nullified pointer, as for a variable.
        const char *state = "<undefined allocatable component>";
        if (array->flags & ATTR_POINTER) state = state_found == POINTER_NULL ? "<null pointer>" : "<undefined pointer>";
        dt_fprint(get_output_expr(ref) + " = " + state);
        t.lines = 1;
        return true;
    }
    Range range = *found;
    bool ok = component_is_section(subscripts) ? subexpr_to_sspec(subscripts, range) : warray_to_sspec(range);
    if (!ok) return false;
    // The result of one request holds at most MAX_RESULT_LINES lines.
    int64_t elements = walk_elements();
    if (elements > MAX_RESULT_LINES) {
        semerr("E: Too many elements to print ($V)", elements);
        return false;
    }
    std::string type_name = top_level == 4 ? name_of(type_symbol(t.type)) : std::string();
    std::string s;
    while (spec_next(s)) {
        Dt_token e;
        e.text = reference + s + tail;
        e.base_len = t.base_len;
        e.path = t.path;
        e.type = t.type;
        e.kind = t.kind;
        e.len = t.len;
        std::string path = get_output_expr(e);
        if (top_level == 2) {
            trace("processing simple array: %s\n", e.text);
            if (!print_simple(e)) return false;
            dt_fprint(path + " = " + e.text);
        } else {
            trace("processing dt array: %s\n", e.text);
            dt_fprint(path + " = " + type_name + "(");
            indent_base = int(path.size() + 3);
            if (debug != nullptr) std::fprintf(debug, "Indent base set to %d\n", indent_base);
            ++indent_nest;
            bool element_ok = print_dt_scalar(e);
            indent_nest = indent_nest > 0 ? indent_nest - 1 : 0;
            if (element_ok) dt_fprint(")");
            indent_base = 0;
            if (debug != nullptr) std::fprintf(debug, "Indent base set to %d\n", indent_base);
            if (!element_ok) return false;
        }
    }
    // An empty section: the array by its name (its section texts are the
    // parser's, not the user's).
    if (output->lines.size() == start) dt_fprint(get_output_expr(ref) + " = <zero-sized array>");
    trace(top_level == 2 ? "> print_simple_array - array_expr = %s\n" : "> print_dt_array - expr = %s\n", t.text);
    t.lines = int(output->lines.size() - start);
    return true;
}

// A path through a scalar POINTER or ALLOCATABLE structure that is not
// associated or allocated: the state of that part is printed in place of
// the value (gdb's memory error would give no answer at all); `done` then.
bool through_pointers(Dt_token &t, bool &done)
{
    done = false;
    std::vector<size_t> parts = path_parts(t);
    for (size_t k = 1; k + 1 < t.path.size() && k + 1 < parts.size(); ++k) {
        Symbol *c = t.path[k];
        if (c == nullptr || c->ai != nullptr || !(c->flags & (ATTR_POINTER | ATTR_ALLOCATABLE))) continue;
        Dt_token part;
        part.text = t.text.substr(0, parts[k + 1] - (t.text[parts[k + 1] - 1] == '>' ? 2 : 1));
        part.base_len = t.base_len;
        part.path.assign(t.path.begin(), t.path.begin() + long(k) + 1);
        std::string text;
        if (!rewrite_elements(part, text)) return false;
        Pointer_state state = pointer_state(text);
        if (state == POINTER_ASSOCIATED) continue;
        dt_fprint(get_output_expr(part) + " = " + state_text(c, state));
        t.lines = 1;
        done = true;
        return true;
    }
    return true;
}

} // namespace

const char *part_separator(const Symbol *part)
{
    if (part != nullptr && part->ai == nullptr && (part->flags & (ATTR_POINTER | ATTR_ALLOCATABLE))) return "->";
    return ".";
}

std::string parent_part(const Symbol *parent_type)
{
    std::string text = name_of(parent_type);
    for (char &ch : text)
        if (ch >= 'A' && ch <= 'Z') ch = char(ch - 'A' + 'a');
    return text + "_.";
}

Symbol *find_component(uint32_t type, const char *upper_name, std::vector<Symbol *> &parents)
{
    parents.clear();
    Symbol *t = type_symbol(type);
    for (int depth = 0; t != nullptr && depth <= MAX_PARENT_DEPTH; ++depth) {
        for (Symbol *c = t->dt.first_component; c != nullptr; c = c->comp.next_component)
            if (std::strcmp(strptr_to_charp(c->name), upper_name) == 0) return c;
        t = parent_of(t);
        if (t != nullptr) parents.push_back(t);
    }
    parents.clear();
    return nullptr;
}

bool process_dt_expr(Dt_token &t, parse_result &out)
{
    output = &out;
    clear_range_cache();
    indent_base = 0;
    indent_nest = 0;
    item = &t;
    item_start = out.lines.size();
    nested_structures = 0;
    pointer_levels = 0;
    if (debug != nullptr) std::fputs("process_dt_expr\n", debug);
    bool array = t.array_part >= 0;
    bool derived = is_derived_type_code(t.type);
    bool ok = true;
    bool done = false;
    if (!processing_assign && !processing_if) ok = through_pointers(t, done);
    if (!ok || done) {
        // A part on the way is not associated: its state is the answer.
    } else if (!array && !derived) {
        top_level = 1;
        ok = print_simple(t);
    } else if (processing_assign || processing_if) {
        semerr("E: Only simple scalar expressions may be assigned/used in if");
        ok = false;
    } else if (derived && !array && t.path.size() > 1 &&
               (t.path.back()->flags & (ATTR_POINTER | ATTR_ALLOCATABLE))) {
        // A POINTER or ALLOCATABLE component printed by itself: its state
        // first, as inside a structure.
        top_level = 3;
        Symbol *c = t.path.back();
        std::string text;
        ok = rewrite_elements(t, text);
        Pointer_state state = ok ? pointer_state(text) : POINTER_NULL;
        if (ok && state != POINTER_ASSOCIATED) {
            dt_fprint(get_output_expr(t) + " = " + state_text(c, state));
            t.lines = 1;
        } else if (ok) {
            ok = print_dt_scalar(t);
        }
    } else if (derived) {
        top_level = array ? 4 : 3;
        ok = array ? array_walk(t) : print_dt_scalar(t);
    } else {
        top_level = 2;
        ok = array_walk(t);
    }
    indent_base = 0;
    indent_nest = 0;
    clear_range_cache();
    if (!ok) t.type = 0;
    return ok;
}
