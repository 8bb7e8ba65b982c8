// Names typed by the user, and the frame moves for names that live in a
// host procedure's frame.
//
// A typed name is a Fortran name, or qualifiers each followed by a
// backquote and then the name ("MOD`HOST`X").  Each qualifier is a
// procedure (or module) whose scope becomes current for what follows;
// "MAIN" stands for the main program unless the program has a procedure
// of that name.  Unqualified procedure names are sought from the current
// scope outward and then globally; data names from the current scope
// outward only.
//
// Frame moves: when a watched name lives in the frame of an enclosing
// procedure, f2c_name moves gdb to that procedure's innermost frame
// (saved_frame, frame_number, jumped_to_frame, frame_saved_scope record the
// move) and the command that asked for it moves gdb back with
// jump_to_old_frame when it is done.  The expression parser moves no frame:
// it writes such a name in gdb's "proc::name" form, which finds the frame by
// itself, and asks only whether the procedure is active.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "backend/conversation.h"
#include "commands/command_table.h"
#include "core/string_table.h"
#include "diagnostics/diagnostics.h"
#include "fortran/names.h"
#include "reader/info_reader.h"
#include "symbols/scopes.h"
#include "symbols/symbol_classes.h"
#include "symbols/symbol_lookup.h"
#include "symbols/symbols.h"

int saved_frame = 0;
uint32_t frame_number = 0;
uint32_t jumped_to_frame = 0;
Scope *frame_saved_scope = nullptr;
Frame_exchange frame_exchange = dbx_process;

namespace {

// The longest typed name (a Fortran name).
constexpr size_t MAX_TYPED_NAME = 31;
// The longest text check_for_main makes, with its terminator.
constexpr size_t MAIN_NAME_BUFFER = 800;

std::string upper(const char *text, size_t n)
{
    std::string s(text, n);
    for (char &c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return s;
}

uint32_t identity(Symbol *s) { return s != nullptr ? find_symptr(s) : 0; }

void trace_lookup(const char *what, const char *name, Symbol *found)
{
    if (debug == nullptr) return;
    std::fprintf(debug, "[DEBUG: %s: %s - %x]\n", what, name, identity(found));
}

void trace_scope_change(const Scope *s)
{
    if (debug == nullptr) return;
    const Symbol *own = own_of(s);
    std::fprintf(debug, "Changed scope. Now in %s\n", own != nullptr ? display_name(own).c_str() : "");
    std::fflush(debug);
}

// The handle of an upper-cased typed name.  The unnamed main program is
// stored under its hidden lower-case name; typed (or shown) as "$MAIN$" it
// means that one.
Stringptr typed_handle(const std::string &name, bool intern)
{
    if (name == "$MAIN$") return unnamed_main;
    return intern ? mkstring(name.c_str()) : find_string(name.c_str());
}

Symbol *followed(Symbol *s) { return s != nullptr ? ultimate_link_target(s) : nullptr; }

// A procedure named MAIN is visible from the current scope or globally.
bool program_has_main_procedure()
{
    Stringptr h = find_string("MAIN");
    if (h == 0) return false;
    Scope *from = current_scope != nullptr ? current_scope : global_scope;
    Symbol *s = followed(find_symbol(h, S_PROCEDURE, from));
    if (s == nullptr) s = followed(find_in_scope(h, S_PROCEDURE, global_scope, 0, 0));
    return s != nullptr && s->sclass == S_PROCEDURE;
}

// One reply table for dbx_process, freed line by line.
struct Reply_table {
    Reply_lines lines;
    ~Reply_table() { free_reply_list(lines); }
};

// An ENTRY of an external subprogram is a global procedure name, though
// the debug information declares it in its subprogram's scope: the ENTRY
// whose scope is named after it, in a subprogram of the global scope.
// Sought only when the name is found nowhere else.
Symbol *external_entry(Stringptr name)
{
    for (Scope *s = global_scope; s != nullptr; s = s->next) {
        Symbol *e = own_of(s);
        if (s->kind != SCOPE_ENTRY || e == nullptr || e->sclass != S_ENTRY || e->name != name) continue;
        Symbol *p = e->entry.procedure;
        if (p != nullptr && p->pkind == PK_EXTERNAL && scope_of(p) == global_scope) return e;
    }
    return nullptr;
}

} // namespace

void upper_copy_n(const char *source, char *destination, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        char c = source[i];
        destination[i] = c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
    }
    destination[count] = '\0';
}

Symbol *identify_func2(char *name)
{
    std::string given(name);
    char *bq = std::strchr(name, '`');
    if (bq == nullptr) {
        Symbol *found = nullptr;
        size_t n = std::strlen(name);
        if (n <= MAX_TYPED_NAME && current_scope != nullptr) {
            Stringptr h = typed_handle(upper(name, n), true);
            found = followed(find_symbol(h, S_PROCEDURE, current_scope));
            if (found == nullptr) {
                Scope *saved = current_scope;
                current_scope = global_scope;
                found = followed(findsym(h, S_PROCEDURE));
                current_scope = saved;
            }
            if (found == nullptr) found = external_entry(h);
        }
        trace_lookup("identify_func", given.c_str(), found);
        return found;
    }
    *bq = '\0';
    Symbol *unit = identify_func2(name);
    Scope *scope = scope_named_by(unit);
    if (scope == nullptr) {
        // The text stays cut at the backquote: a message names the
        // qualifier that was not found.
        trace_lookup("identify_func (quoted)", given.c_str(), nullptr);
        return nullptr;
    }
    *bq = '`';
    current_scope = scope;
    trace_scope_change(scope);
    Symbol *found = identify_func2(bq + 1);
    trace_lookup("identify_func (quoted)", given.c_str(), found);
    return found;
}

Symbol *identify_func(char *name)
{
    Scope *saved = current_scope;
    if (std::strchr(name, '`') != nullptr || current_scope == nullptr) current_scope = global_scope;
    Symbol *found = identify_func2(name);
    current_scope = saved;
    return found;
}

Symbol *identify_var(char *name)
{
    std::string given(name);
    char *bq = std::strchr(name, '`');
    if (bq == nullptr) {
        Symbol *found = nullptr;
        size_t n = std::strlen(name);
        if (n <= MAX_TYPED_NAME && current_scope != nullptr) {
            Stringptr h = typed_handle(upper(name, n), false);
            if (h != 0) found = followed(find_symbol(h, S_NAME, current_scope));
        }
        trace_lookup("identify_var", given.c_str(), found);
        return found;
    }
    Scope *saved = current_scope;
    *bq = '\0';
    current_scope = global_scope;
    Symbol *unit = identify_func2(name);
    if (scope_named_by(unit) == nullptr) {
        current_scope = saved != nullptr ? saved : global_scope;
        unit = identify_func2(name);
    }
    Scope *scope = scope_named_by(unit);
    Symbol *found = nullptr;
    if (scope != nullptr) {
        *bq = '`';
        current_scope = scope;
        trace_scope_change(scope);
        found = identify_var(bq + 1);
    }
    current_scope = saved;
    trace_lookup("identify_var (quoted)", given.c_str(), found);
    return found;
}

char *check_for_main(char *name)
{
    static char made[MAIN_NAME_BUFFER];
    if (std::strlen(name) < 4 || upper(name, 4) != "MAIN" || (name[4] != '\0' && name[4] != '`'))
        return name;
    if (program_name == 0 || program_has_main_procedure()) return name;
    std::snprintf(made, sizeof made, "%s%s", strptr_to_charp(program_name), name + 4);
    return made;
}

char *f2c_proc(char *name, char *buffer)
{
    if (name[0] == '`') ++name;
    name = check_for_main(name);
    if (debug != nullptr) std::fprintf(debug, "After MAIN check, Mangled name to %s\n", name);
    Scope *saved = current_scope;
    if (std::strchr(name, '`') != nullptr || current_scope == nullptr) current_scope = global_scope;
    Symbol *p = identify_func2(name);
    current_scope = saved;
    if (p == nullptr) return nullptr;
    // A procedure's C function, never the name of its result: inside F,
    // "stop in F" breaks in f_, not in f_Result.
    std::string c = c_base_name(p);
    std::snprintf(buffer, C_NAME_BUFFER, "%s", c.c_str());
    return buffer;
}

char *f2c_name(char *name, char *buffer)
{
    if (name[0] == '`') ++name;
    name = check_for_main(name);
    Symbol *s = identify_var(name);
    if (s == nullptr) {
        if (current_scope != nullptr) {
            semerr("E: \"$C\" is not defined", name);
            decoder = nullptr;
        }
        return nullptr;
    }
    char host[C_NAME_BUFFER];
    if (host_associated(s, host)) {
        // A second host name in the same request moves on from where gdb
        // is; the way back stays the one recorded first.
        uint32_t from = saved_frame ? jumped_to_frame : current_frame();
        if (!saved_frame) {
            frame_number = from;
            frame_saved_scope = current_scope;
        }
        saved_frame = 1;
        jump_to_frame(host, from);
        current_scope = unmangle_scope_name(host);
    }
    mangle_name(s, buffer);
    return buffer;
}

uint32_t current_frame()
{
    Reply_table t;
    int n = frame_exchange(REPLY_COLLECT, "frame\n", &t.lines);
    if (n <= 0 || t.lines[0] == nullptr || std::strncmp(t.lines[0], "No stack", 8) == 0)
        return NO_FRAME;
    return uint32_t(std::strtoul(t.lines[0] + 1, nullptr, 10));
}

bool innermost_frame_of(const char *c_proc_name, uint32_t &frame)
{
    Reply_table t;
    frame_exchange(REPLY_COLLECT, "where\n", &t.lines);
    for (char *line : t.lines) {
        if (line == nullptr) break;
        if (std::strncmp(line, "Initial frame", 13) == 0) Panic("Searching for procedure name in frame failed");
        if (line[0] != '#') continue;
        // "#3  name (...)" or "#3  0x... in name (...)"; frame numbers of
        // any width.
        char *p = line + 1;
        while (*p >= '0' && *p <= '9') ++p;
        while (*p == ' ') ++p;
        if (std::strncmp(p, "0x", 2) == 0) {
            char *in = std::strstr(p, "in ");
            if (in == nullptr) Panic("Searching for procedure name in frame failed");
            p = in + 3;
        }
        size_t n = std::strcspn(p, " \n");
        if (n == std::strlen(c_proc_name) && std::strncmp(p, c_proc_name, n) == 0) {
            frame = uint32_t(std::strtoul(line + 1, nullptr, 10));
            return true;
        }
    }
    return false;
}

void jump_to_frame(const char *c_proc_name, uint32_t from)
{
    // A stack without a frame of the procedure leaves gdb where it is.
    jumped_to_frame = from;
    innermost_frame_of(c_proc_name, jumped_to_frame);
    if (jumped_to_frame == from) return;
    char command[64];
    if (jumped_to_frame > from)
        std::snprintf(command, sizeof command, "up %u\n", jumped_to_frame - from);
    else
        std::snprintf(command, sizeof command, "down %u\n", from - jumped_to_frame);
    frame_exchange(REPLY_DISCARD, command, nullptr);
}

void jump_to_old_frame(uint32_t)
{
    if (jumped_to_frame == frame_number) return;
    char command[64];
    if (jumped_to_frame > frame_number)
        std::snprintf(command, sizeof command, "down %u\n", jumped_to_frame - frame_number);
    else
        std::snprintf(command, sizeof command, "up %u\n", frame_number - jumped_to_frame);
    frame_exchange(REPLY_DISCARD, command, nullptr);
}
