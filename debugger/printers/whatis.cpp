// The `whatis` and `which` commands: both answer from the symbol tables,
// without asking gdb, so they clear the decoder and send nothing (except
// that `whatis` with no current scope and an unknown name hands the line to
// gdb as typed).

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "commands/command_table.h"
#include "core/string_table.h"
#include "diagnostics/diagnostics.h"
#include "fortran/names.h"
#include "core/type_spec.h"
#include "printers/declarations.h"
#include "symbols/scopes.h"
#include "symbols/symbols.h"

namespace {

// A COMMON statement's lines stay below this many columns.
constexpr size_t COMMON_LINE_LIMIT = 80;

const char *name_of(const Symbol *s) { return strptr_to_charp(s->name); }

// The cast to unsigned char keeps isalnum defined for characters with the high bit set. The
// backquote of a qualified name is not a name character here, so whatis_var tests for it
// separately.
bool is_name_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '$' || c == '_'; }

// The argument of a command line: after the command word, one separator
// and any blanks.
char *argument_of(char *line)
{
    char *p = line;
    while (*p == ' ') ++p;
    while (*p != '\0' && *p != ' ' && *p != '\n') ++p;
    // The test keeps p from passing the terminator when the line ends with the command word. For
    // "whatis\n" the newline is taken as the separator and p ends on the terminator, which both
    // commands then reject as a syntax error. The result points into the caller's line, not into a
    // copy.
    if (*p != '\0') ++p;
    while (*p == ' ') ++p;
    return p;
}

std::string access_line(uint8_t access, const Symbol *s)
{
    if (access == ACCESS_PRIVATE) return "PRIVATE " + std::string(name_of(s)) + "\n";
    if (access == ACCESS_PUBLIC) return "PUBLIC " + std::string(name_of(s)) + "\n";
    return "";
}

// The symbol's own access attribute wins. The second argument is the one kept in the fields of its
// class (type, namelist group or generic) and counts only when the symbol has none.
uint8_t access_of(const Symbol *s, uint8_t own_access)
{
    return s->access != ACCESS_NONE ? s->access : own_access;
}

std::string common_text(const Symbol *s)
{
    std::string prefix = "COMMON/" + std::string(name_of(s)) + "/";
    std::string out = prefix;
    size_t column = prefix.size();
    bool first_on_line = true, equivalenced = false;
    int guard = 0;
    // The guard ends the walk after 1048576 cells, so a list that loops back on itself cannot hang
    // the debugger. The other list walks here use the same bound.
    for (const Symbol_cell *c = s->common.members; c != nullptr && guard < 1 << 20;
         c = c->next, ++guard) {
        if (c->sym == nullptr) continue;
        std::string member = name_of(c->sym);
        if (c->sym->flags & ATTR_EQUIVALENCE) equivalenced = true;
        size_t comma = first_on_line ? 0 : 1;
        // The sum is the width the line would have with the comma and the name added. At column 77
        // a one-letter name gives 77+1+1 = 79 and stays; at column 78 it gives 80 and starts a new
        // line. The very first name is exempt, so a long one cannot leave a bare prefix behind.
        if (!first_on_line && column + comma + member.size() >= COMMON_LINE_LIMIT) {
            // Repeating the prefix makes each line a COMMON statement of its own. Fortran appends
            // the lists of repeated statements for one block, so the member order, and with it the
            // storage order, is kept.
            out += "\n" + prefix;
            column = prefix.size();
            comma = 0;
        }
        if (comma) out += ",";
        out += member;
        column += comma + member.size();
        first_on_line = false;
    }
    out += "\n";
    if (equivalenced) out += "! EQUIVALENCEs exist for this block but are not shown\n";
    return out;
}

std::string type_text(const Symbol *s)
{
    uint8_t access = access_of(s, s->dt.type_access);
    // A type without an access attribute: "TYPE::NAME", which is itself a
    // valid declaration.
    std::string out = "TYPE";
    out += access == ACCESS_PUBLIC ? ",PUBLIC::" : access == ACCESS_PRIVATE ? ",PRIVATE::" : "::";
    out += name_of(s);
    out += "\n";
    int guard = 0;
    for (const Symbol *c = s->dt.first_component; c != nullptr && guard < 1 << 20;
         c = c->comp.next_component, ++guard) {
        // A component line carries its type, POINTER, ALLOCATABLE and its dimensions.
        // component_text gives the fuller form when a single component is asked for by its path.
        out += typespec_text(c);
        if (c->flags & ATTR_POINTER) out += ",POINTER";
        if (c->flags & ATTR_ALLOCATABLE) out += ",ALLOCATABLE";
        out += "::" + std::string(name_of(c));
        if (c->ai != nullptr) out += dimensions_text(c->ai);
        out += "\n";
    }
    return out + "END TYPE\n";
}

std::string namelist_text(const Symbol *s)
{
    std::string out = "NAMELIST/" + std::string(name_of(s)) + "/";
    int n = 0;
    for (const Symbol_cell *c = s->group.objects; c != nullptr && n < 1 << 20; c = c->next, ++n) {
        if (n > 0) out += ",";
        if (c->sym != nullptr) out += name_of(c->sym);
    }
    // NAMELIST has no place for an access attribute, so PUBLIC or PRIVATE follows as a statement
    // of its own; with neither, access_line adds nothing. generic_text ends in the same way.
    return out + "\n" + access_line(access_of(s, s->group.group_access), s);
}

std::string generic_text(const Symbol *s)
{
    std::string out = "INTERFACE " + std::string(name_of(s)) + "\n";
    // This procedure is printed as it is held, while those in the list below first go through
    // ultimate_target. Either source may be empty.
    if (s->gen.specific != nullptr) out += procedure_declaration(s->gen.specific, 0);
    int guard = 0;
    for (const Symbol_cell *c = s->gen.specifics; c != nullptr && guard < 1 << 20;
         c = c->next, ++guard)
        if (c->sym != nullptr) out += procedure_declaration(ultimate_target(c->sym), 0);
    return out + access_line(access_of(s, s->gen.gen_access), s);
}

std::string component_text(const Symbol *s)
{
    std::string out = typespec_text(s);
    if (s->flags & ATTR_POINTER) out += ",POINTER";
    if (s->flags & ATTR_OPTIONAL) out += ",OPTIONAL";
    switch (s->intent) {
    case 1: out += ",INTENT(IN)"; break;
    case 2: out += ",INTENT(OUT)"; break;
    case 3: out += ",INTENT(INOUT)"; break;
    default: break;
    }
    if (s->access == ACCESS_PRIVATE) out += ",PRIVATE";
    if (s->access == ACCESS_PUBLIC) out += ",PUBLIC";
    if (s->flags & ATTR_TARGET) out += ",TARGET";
    if (s->flags & ATTR_ALLOCATABLE) out += ",ALLOCATABLE";
    if (s->flags & ATTR_SAVE) out += ",SAVE";
    out += "::" + std::string(name_of(s));
    if (s->ai != nullptr) out += dimensions_text(s->ai);
    // The remark is written as a Fortran comment, so the line still reads as a declaration. The
    // initial value itself is not shown.
    if (s->comp.default_init != 0 || (s->flags & ATTR_INITIALISED)) out += "  ! Initialised";
    return out + "\n";
}

std::string procedure_text(const Symbol *s, const std::string &typed)
{
    switch (s->pkind) {
    case PK_MAIN: return "PROGRAM " + typed + "\n";
    case PK_BLOCK_DATA: return "BLOCK DATA " + typed + "\n";
    case PK_INTRINSIC: return "INTRINSIC " + typed + "\n";
    case PK_DUMMY:
    case PK_IMPLICIT_EXTERNAL:
    case PK_STMT_FN:
        // These three kinds are declared like variables, by type and stored name. A statement
        // function is told apart only by the trailing comment, an implicit external by the
        // EXTERNAL attribute.
        return typespec_text(s) + (s->pkind == PK_IMPLICIT_EXTERNAL ? ",EXTERNAL::" : "::") +
               name_of(s) + (s->pkind == PK_STMT_FN ? "  ! Statement function" : "") + "\n";
    default: return procedure_declaration(s, s->pkind == PK_INTERFACE);
    }
}

// The declaration of a symbol found under the typed name; false after
// reporting an unrecognised class.
bool declaration_text(const Symbol *s, const std::string &typed, std::string *out)
{
    // Classes with little more than a name to show echo it as the user typed it, while the others
    // print the name stored in the symbol table, so the two can differ in letter case.
    switch (s->sclass) {
    case S_LABEL: *out = typed + " is a label\n"; return true;
    case S_COMMON: *out = common_text(s); return true;
    case S_CONSTRUCT: *out = typed + " is a construct name\n"; return true;
    case S_TYPE: *out = type_text(s); return true;
    case S_NAMELIST: *out = namelist_text(s); return true;
    case S_GENERIC: *out = generic_text(s); return true;
    case S_MODULE: *out = "MODULE " + typed + "\n"; return true;
    case S_VARIABLE: *out = variable_declaration(s); return true;
    case S_PARAMETER:
        *out = typespec_text(s) + (s->access == ACCESS_PRIVATE  ? ",PRIVATE"
                                   : s->access == ACCESS_PUBLIC ? ",PUBLIC"
                                                                : "") +
               ",PARAMETER :: " + name_of(s) + (s->ai != nullptr ? dimensions_text(s->ai) : "") +
               "\n";
        return true;
    case S_ENTRY: *out = "ENTRY " + typed + " ...\n"; return true;
    case S_PROCEDURE: *out = procedure_text(s, typed); return true;
    case S_COMPONENT: *out = component_text(s); return true;
    // The output string is left untouched here; the false return keeps whatis_var from printing an
    // empty declaration after the message.
    default: semerr("E: Unrecognised symbol type $I", int32_t(s->sclass)); return false;
    }
}

// Accepting null lets component_path hand over the result of a lookup without testing it first.
bool is_derived(const Symbol *s) { return s != nullptr && type_is_derived(s->type); }

// The component of a type's own components with that (upper-case) name.
const Symbol *own_component(const Symbol *type, const std::string &name)
{
    // The comparison is exact, so the caller must pass the name in upper case. The type must be a
    // derived type's symbol, since its component list is read without a check.
    int guard = 0;
    for (const Symbol *c = type->dt.first_component; c != nullptr && guard < 1 << 20;
         c = c->comp.next_component, ++guard)
        if (name == name_of(c)) return c;
    return nullptr;
}

// The entity a component path names, or null.
const Symbol *component_path(const std::string &path)
{
    size_t n = 0;
    while (n < path.size() && is_name_char(path[n])) ++n;
    std::string base = path.substr(0, n);
    const Symbol *s = identify_var(base.data());
    if (!is_derived(s)) return nullptr;
    size_t at = n;
    // At the top of each round s is of derived type. For "A%B%C" the first round finds B in A's
    // type and, as another % follows, requires B to be derived too; the second finds C, which may
    // have any type. An empty name, as in "A%", matches no component and gives null.
    while (at < path.size() && path[at] == '%') {
        size_t start = ++at;
        while (at < path.size() && is_name_char(path[at])) ++at;
        std::string comp = path.substr(start, at - start);
        for (char &c : comp) c = char(std::toupper(static_cast<unsigned char>(c)));
        const Symbol *c = own_component(symptr_to_symbolptr(s->type), comp);
        if (c == nullptr) return nullptr;
        if (at < path.size() && path[at] == '%' && !is_derived(c)) {
            semerr("E: Non-derived-type component treated as derived?");
            return nullptr;
        }
        s = c;
    }
    return s;
}

} // namespace

void whatis_var(char *line, char **dbx_buff, int *)
{
    std::string original(line);
    char *p = argument_of(line);
    // The first character may be a letter, a digit or $, but not an underscore, although an
    // underscore is accepted further on in the name.
    if (!(std::isalnum(static_cast<unsigned char>(*p)) || *p == '$')) {
        semerr("E: Syntax error on \"whatis\" command");
        decoder = nullptr;
        return;
    }
    const Symbol *s = nullptr;
    std::string name;
    // A plain name may hold backquotes, so a qualified name such as SUB`X is looked up whole. With
    // a % present, the text up to the next blank or newline is taken and split by component_path.
    if (std::strchr(p, '%') == nullptr) {
        size_t n = 0;
        while (p[n] != '\0' && (is_name_char(p[n]) || p[n] == '`')) ++n;
        name.assign(p, n);
    } else {
        size_t n = std::strcspn(p, " \n");
        name.assign(p, n);
        s = component_path(name);
    }
    // A path that component_path could not follow also comes here and is tried whole, first as a
    // variable and then as a procedure. Each lookup gets a fresh copy, so name keeps the typed
    // spelling for the messages.
    if (s == nullptr) {
        std::string copy = name;
        s = identify_var(copy.data());
        if (s == nullptr) {
            copy = name;
            s = identify_func(copy.data());
        }
    }
    if (s == nullptr) {
        // This path alone leaves decoder as it was, because a reply from gdb will follow. The copy
        // placed in dbx_buff is allocated by strdup and so has to be released with free.
        if (current_scope == nullptr) {
            // Without a program to look in, gdb answers the line as typed.
            dbx_buff[0] = strdup(original.c_str());
            return;
        }
        semerr("E: $C is not defined in the current scope", name.c_str());
        decoder = nullptr;
        return;
    }
    std::string text;
    if (declaration_text(s, name, &text)) std::fputs(text.c_str(), screen);
    decoder = nullptr;
}

void which_var(char *line, char **, int *)
{
    char *p = argument_of(line);
    if (!std::isalnum(static_cast<unsigned char>(*p))) {
        semerr("E: Syntax error on \"which\" command");
        decoder = nullptr;
        return;
    }
    // No backquote is accepted here, unlike in whatis: the name ends at the first character that
    // is not a name character, and the rest of the line is ignored.
    size_t n = 0;
    while (is_name_char(p[n])) ++n;
    std::string name(p, n);
    std::string copy = name;
    std::string out;
    // Variables are tried before procedures. A variable is answered by its qualified name alone; a
    // procedure is first reported as not found in the current scope and then given by its
    // qualified name.
    if (const Symbol *s = identify_var(copy.data())) {
        out = quoted_symbol_name(s) + "\n";
    } else if (const Symbol *f = (copy = name, identify_func(copy.data()))) {
        // The procedure's qualified name is set apart by one blank.
        bool here = current_scope != nullptr && current_scope != global_scope;
        out = name + " not found in scope " + (here ? quoted_scope_name(current_scope) : "global scope") +
              " " + quoted_symbol_name(f) + "\n";
    } else {
        out = name + " not found in ";
        // With no current scope, or with the global scope current, naming it would only repeat
        // "global scope", so just the one place is mentioned.
        if (current_scope != nullptr && current_scope != global_scope)
            out += quoted_scope_name(current_scope) + " or ";
        out += "global scope\n";
    }
    std::fputs(out.c_str(), screen);
    decoder = nullptr;
}
