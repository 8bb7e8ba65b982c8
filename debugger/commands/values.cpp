// The commands on values: print, display, undisplay, dump and assign, and
// the stop conditions' translation.  Each request is parsed and evaluated
// by the expression parser; print_output labels every item with its text as
// the user typed it (upper-cased outside literals) and writes the result
// lines in Fortran terms.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "backend/conversation.h"
#include "commands/breakpoints.h"
#include "commands/command_table.h"
#include "core/string_table.h"
#include "core/type_codes.h"
#include "diagnostics/diagnostics.h"
#include "fortran/expr_parser.h"
#include "printers/derived_values.h"
#include "symbols/scopes.h"
#include "symbols/symbols.h"

namespace {

struct print_item {
    uint32_t dtype;
    uint32_t flags;
    std::string text;
    int lines;  // the item's result lines
};

constexpr size_t MAX_ITEMS = 150;
constexpr size_t MAX_DISPLAYS = 100;
constexpr size_t MAX_DISPLAY_TEXT = 799;

std::vector<print_item> item_table;
size_t item;
std::vector<std::string> disp_vars;

bool contains(const char *line, const char *text) { return std::strstr(line, text) != nullptr; }

// Splits a list at the commas outside parentheses and literals.  Returns 0
// after a message when the parentheses do not balance.
int split_list(const std::string &text, std::vector<std::string> &items)
{
    int depth = 0;
    char quote = 0;
    std::string current;
    bool escaped = false;
    for (char c : text) {
        if (quote != 0) {
            // A backslash in a literal takes the character after it, as
            // the reader of the expression does.
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == quote) quote = 0;
            current += c;
            continue;
        }
        if (c == '\'' || c == '"') quote = c;
        else if (c == '(') ++depth;
        else if (c == ')') {
            if (--depth < 0) {
                semerr("E: Too many closing parentheses");
                return 0;
            }
        } else if (c == ',' && depth == 0) {
            items.push_back(current);
            current.clear();
            continue;
        }
        current += c;
    }
    if (depth > 0) {
        semerr("E: Too many opening parentheses");
        return 0;
    }
    items.push_back(current);
    for (std::string &i : items) {
        size_t first = i.find_first_not_of(" \t");
        i = first == std::string::npos ? std::string() : i.substr(first);
        while (!i.empty() && (i.back() == '\n' || i.back() == ' ')) i.pop_back();
    }
    return 1;
}

std::string upper_outside_literals(const char *text)
{
    std::string t = text;
    expr_to_upper(t.data());
    return t;
}

// A complex value "{re = 1.5, im = -2}" as "(1.5,-2)"; false when the line
// holds no such value.
bool complex_parts(const std::string &line, std::string &re, std::string &im)
{
    size_t r = line.find("re");
    if (r == std::string::npos) return false;
    size_t eq = line.find('=', r);
    if (eq == std::string::npos) return false;
    size_t comma = line.find(',', eq);
    if (comma == std::string::npos) return false;
    re = line.substr(eq + 1, comma - eq - 1);
    size_t i = line.find("im", comma);
    if (i == std::string::npos) return false;
    size_t eq2 = line.find('=', i);
    if (eq2 == std::string::npos) return false;
    size_t end = line.find_first_of(" \n}", line.find_first_not_of(' ', eq2 + 1));
    im = line.substr(eq2 + 1, end == std::string::npos ? std::string::npos : end - eq2 - 1);
    auto trim = [](std::string &s) {
        size_t a = s.find_first_not_of(' ');
        size_t b = s.find_last_not_of(' ');
        s = a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
    };
    trim(re);
    trim(im);
    return !re.empty() && !im.empty();
}

} // namespace

namespace {

bool begins(const char *line, const char *text) { return std::strncmp(line, text, std::strlen(text)) == 0; }

std::string without_newline(const char *line)
{
    std::string text = line;
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

// An item whose one line is the value text the parser made of a reply (a
// scalar's, an element's, a constant's, a computed value): that text is
// final.  It is written after the item's label as it stands, whatever it
// holds; only a LOGICAL number becomes T or F and a COMPLEX variable's
// parts, as gdb writes them, the Fortran pair.
void print_value(const print_item &it, const char *line)
{
    std::string value = without_newline(line);
    if (it.dtype == DT_COMPLEX && it.flags == FORM_SCALAR) {
        std::string re, im;
        if (!complex_parts(value, re, im)) {
            semerr("E: Output not consistent with a complex value");
            return;
        }
        std::fprintf(screen, "%s = (%s,%s)\n", it.text.c_str(), re.c_str(), im.c_str());
        return;
    }
    if (it.dtype == DT_LOGICAL && !value.empty() && value[0] >= '0' && value[0] <= '9')
        value = value[0] == '1' ? "T" : "F";
    std::fprintf(screen, "%s = %s\n", it.text.c_str(), value.c_str());
}

// The lines of any other item: the run-time routines' lines (arrays,
// sections, states, messages), the derived-type printer's finished lines,
// or a reply of several lines.  A message of the routines ends the item.
void print_lines(const print_item &it, char **lines, size_t count)
{
    for (size_t k = 0; k < count; ++k) {
        const char *line = lines[k];
        if (begins(line, "*kelvo*")) {
            // A message of the run-time routines: the zero-sized array is
            // the item's value, any other an error, after which the item's
            // remaining lines (the routine's note) are passed over.
            std::string message = without_newline(line);
            std::string rest = message.size() > 8 ? message.substr(8) : std::string();
            if (rest.find("<zero") != std::string::npos) {
                std::fprintf(screen, "%s = %s\n", it.text.c_str(), rest.c_str());
                continue;
            }
            semerr("E: $C", rest.c_str());
            return;
        }
        // The routines' array lines and states, and finished lines, are
        // shown as they stand.
        if (it.flags == FORM_DT_LINES || it.flags == FORM_WHOLE_ARRAY || it.flags == FORM_SECTION ||
            is_derived_type_code(it.dtype)) {
            std::fputs(line, screen);
            continue;
        }
        if (contains(line, "A parse error") || contains(line, "No symbol") || contains(line, "Cannot interactive") ||
            contains(line, "Unterminated string")) {
            semerr("E: $C", without_newline(line).c_str());
            return;
        }
        if (contains(line, "(/") || contains(line, "/)") || contains(line, "undefined pointer association") ||
            contains(line, "nullified pointer") || contains(line, "not allocated")) {
            std::fputs(line, screen);
            continue;
        }
        std::string text = without_newline(line);
        size_t eq = text.find(" = ");
        std::string value = eq == std::string::npos ? text : text.substr(eq + 3);
        size_t first = value.find_first_not_of(' ');
        value = first == std::string::npos ? std::string() : value.substr(first);
        if (it.dtype == DT_LOGICAL && !value.empty() && value[0] >= '0' && value[0] <= '9')
            value = value[0] == '1' ? "T" : "F";
        std::fprintf(screen, "%s = %s\n", it.text.c_str(), value.c_str());
    }
}

} // namespace

// The result lines of a print request, item by item: each item's lines are
// known by their number (the parse counted them), and the marker line that
// separates two items is passed over.
void print_output(char **lines)
{
    size_t at = 0;
    auto available = [&](size_t n) {
        size_t k = 0;
        while (k < n && lines != nullptr && lines[at + k] != nullptr) ++k;
        return k;
    };
    for (item = 0; item < item_table.size(); ++item) {
        const print_item &it = item_table[item];
        if (item > 0 && available(1) == 1) ++at;
        size_t count = available(size_t(std::max(it.lines, 0)));
        bool value = (it.flags == FORM_VALUE || it.flags == FORM_SCALAR) && count == 1;
        if (value) print_value(it, lines[at]);
        else print_lines(it, lines + at, count);
        at += count;
    }
}

void print_var(char *line, char **, int *)
{
    decoder = nullptr;
    if (current_scope == global_scope && !core_active) {
        semerr("E: Process not yet active");
        return;
    }
    item_table.clear();
    parse_result *r = nullptr;
    int n = parseexpr(line, &r);
    const char *start = std::strstr(line, "print");
    std::string source = start != nullptr && std::strlen(start) > 6 ? start + 6 : "";
    std::vector<std::string> texts;
    split_list(upper_outside_literals(source.c_str()), texts);
    if (n == 0) return;
    if (size_t(r->n_items) > MAX_ITEMS) {
        semerr("E: Too many items to print (more than 150)");
        return;
    }
    for (int k = 0; k < r->n_items; ++k)
        item_table.push_back({r->dtype[size_t(k)], r->flags[size_t(k)], size_t(k) < texts.size() ? texts[size_t(k)] : "",
                              size_t(k) < r->counts.size() ? r->counts[size_t(k)] : 0});
    std::vector<char *> lines;
    for (std::string &l : r->lines) lines.push_back(l.data());
    lines.push_back(nullptr);
    print_output(lines.data());
}

void display_var(char *line, char **, int *)
{
    decoder = nullptr;
    const char *rest = line + std::strlen("display");
    while (*rest == ' ') ++rest;
    if (*rest == '\n' || *rest == 0) {
        if (disp_vars.empty()) {
            std::fputs("Nothing being displayed\n", screen);
            return;
        }
        std::fputs("The following are output at every stop point:\n", screen);
        for (const std::string &d : disp_vars) std::fprintf(screen, "%s\n", d.c_str());
        return;
    }
    std::string text = upper_outside_literals(rest);
    if (text.empty() || text.back() != '\n') {
        semerr("E: Problem displaying \"$C\"", text.c_str());
        return;
    }
    std::vector<std::string> items;
    if (!split_list(text, items)) return;
    for (const std::string &e : items) {
        if (e.empty()) continue;
        if (disp_vars.size() >= MAX_DISPLAYS) {
            semerr("E: Too many display expressions (more than 100)");
            return;
        }
        if (e.size() > MAX_DISPLAY_TEXT) {
            semerr("E: Display expression too long");
            continue;
        }
        disp_vars.push_back(e);
    }
}

void undisplay_var(char *line, char **, int *)
{
    decoder = nullptr;
    const char *rest = line + std::strlen("undisplay");
    while (*rest == ' ') ++rest;
    std::string text = upper_outside_literals(rest);
    if (text.empty() || text.back() != '\n' || text == "\n") {
        if (!text.empty() && text.back() == '\n') text.pop_back();
        semerr("E: Problem undisplaying \"$C\"", text.c_str());
        return;
    }
    std::vector<std::string> items;
    if (!split_list(text, items)) return;
    for (const std::string &e : items) {
        bool found = false;
        for (size_t k = 0; k < disp_vars.size(); ++k)
            if (disp_vars[k] == e) {
                disp_vars.erase(disp_vars.begin() + long(k));
                found = true;
                break;
            }
        if (!found) semerr("E: Not displaying \"$C\"", e.c_str());
    }
}

void do_display()
{
    Scope *start = current_scope;
    std::vector<std::string> expressions = disp_vars;
    for (const std::string &d : expressions) {
        std::string line = "print " + d + "\n";
        print_var(line.data(), nullptr, nullptr);
        current_scope = start;
    }
    current_scope = start;
    decoder = nullptr;
}

void dump_var(char *, char **, int *)
{
    decoder = nullptr;
    if (current_scope == nullptr || current_scope == global_scope) {
        semerr("E: program is not yet active");
        return;
    }
    Scope *scope = current_scope;
    std::vector<std::string> names;
    for (uint32_t k = 0; scope->hash != nullptr && k < scope->hash_size; ++k) {
        Symbol *s = scope->hash[k];
        if (s != nullptr && s->sclass == S_VARIABLE) names.push_back(strptr_to_charp(s->name));
    }
    if (names.empty()) {
        std::fputs("No local variables in current scope.\n", screen);
        return;
    }
    for (const std::string &n : names) {
        std::string line = "print " + n + "\n";
        print_var(line.data(), nullptr, nullptr);
        current_scope = scope;
    }
    decoder = nullptr;
}

void set_output(char **lines)
{
    bool skipping = false;
    for (char **l = lines; l != nullptr && *l != nullptr; ++l) {
        const char *line = *l;
        if (skipping) {
            if (!contains(line, "*kelvo*")) skipping = false;
            continue;
        }
        if (contains(line, "Cannot access") || contains(line, "A parse error") || contains(line, "No symbol") ||
            contains(line, "Cannot interactive") || contains(line, "Unterminated string")) {
            std::string m = line;
            if (!m.empty() && m.back() == '\n') m.pop_back();
            semerr("E: $C", m.c_str());
            skipping = true;
        } else if (contains(line, "non-terminated string")) {
            semerr("E: Non-terminted string in \"assign\" command");
            skipping = true;
        } else {
            std::fputs(line, screen);
        }
    }
}

namespace {

void restore_frame()
{
    if (!saved_frame) return;
    jump_to_old_frame(frame_number);
    saved_frame = 0;
    current_scope = frame_saved_scope;
}

// Sends an assignment's commands in order; false after the first reply,
// which is gdb's error (or the run-time routine's) and is shown.  gdb's
// memory error is kept for these commands: a store through a null or
// dangling pointer must not pass for one that was made.
bool send_assignment(const std::vector<std::string> &commands)
{
    keep_memory_errors = 1;
    for (const std::string &c : commands) {
        std::vector<std::string> replies;
        dbx_evaluate(c, replies);
        if (replies.empty()) continue;
        keep_memory_errors = 0;
        std::vector<char *> lines;
        for (std::string &reply : replies) lines.push_back(reply.data());
        lines.push_back(nullptr);
        set_output(lines.data());
        return false;
    }
    keep_memory_errors = 0;
    return true;
}

} // namespace

void set_variable(char *line, char **, int *)
{
    decoder = nullptr;
    // A core file holds the program's memory as it was when the core was
    // written; gdb cannot write to it, so nothing is parsed or sent.
    if (core_active) {
        semerr("E: A core file cannot be changed");
        return;
    }
    if (current_scope == global_scope) {
        semerr("E: Process not yet active");
        return;
    }
    parse_result *r = nullptr;
    int n = parseexpr(line, &r);
    if (n == 0) {
        restore_frame();
        return;
    }
    std::vector<std::string> commands = r->lines;
    if (!send_assignment(commands)) {
        restore_frame();
        return;
    }
    const char *p = line + std::strlen("assign");
    while (*p == ' ') ++p;
    const char *eq = std::strchr(p, '=');
    std::string target(p, eq != nullptr ? size_t(eq - p) : std::strlen(p));
    while (!target.empty() && (target.back() == ' ' || target.back() == '\n')) target.pop_back();
    std::string print = "print " + target + "\n";
    print_var(print.data(), nullptr, nullptr);
    decoder = nullptr;
    restore_frame();
}

namespace {

// A stop condition: "if" and a Fortran logical expression, into the C
// expression gdb tests.
int parse_condition(char *condition, std::string &c_expression)
{
    std::string line = condition;
    if (line.empty() || line.back() != '\n') line += '\n';
    parse_result *r = nullptr;
    if (parseexpr(line.c_str(), &r) == 0 || r->lines.empty()) return 0;
    c_expression = r->lines[0].substr(3);
    return 1;
}

} // namespace

Condition_parser condition_parser = parse_condition;
