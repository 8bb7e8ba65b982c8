// Fortran symbols to the names and access expressions of the generated C.
//
// A symbol's base name is either plain (the lower-cased name and "_") or
// qualified by the entity that owns it: derived types, NAMELIST groups,
// module entities, module and internal procedures, and variables a
// procedure keeps for its internal procedures are named after their owner
// ("m_MP_v", "sub_IP_inner", "m_DT_t", "MAINIP_inner"), with no trailing
// "_" of their own.  The symbol name adds what the generated declaration
// adds ("struct ", "<proc>VAR_", "Result"), and the access expression adds
// where the entity lives as seen from current_scope: another function's
// frame ("sub_::"), a COMMON block ("blk_."), an EQUIVALENCE union
// ("EQ3."), the frame structure ("locals.") or the host's frame reached
// from an internal procedure ("host->").
//
// Everything is built as std::string and copied into the caller's buffer,
// cut to fit, at the text interfaces.

#include "fortran/names.h"

#include <cstdio>
#include <cstring>

#include "core/settings.h"
#include "core/string_table.h"
#include "core/type_codes.h"
#include "core/type_spec.h"
#include "reader/info_reader.h"
#include "symbols/scopes.h"
#include "symbols/symbol_classes.h"
#include "symbols/symbols.h"

namespace {

// A chain of owners deeper than this runs in a circle (scopes nest far
// less deeply in any program).
constexpr int MAX_OWNER_DEPTH = 64;

std::string lower(const char *text)
{
    std::string s(text);
    for (char &c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

const char *name_of(const Symbol *s) { return strptr_to_charp(s->name); }

// The kind byte of the symbol record: the procedure kind of an ENTRY or
// procedure, the storage class of a variable.
int kind_byte(const Symbol *s)
{
    if (s->sclass == S_PROCEDURE || s->sclass == S_ENTRY) return s->pkind;
    if (s->sclass == S_VARIABLE) return s->storage_class;
    return 0;
}

bool is_variable_sc(const Symbol *s, int sc) { return s->sclass == S_VARIABLE && s->storage_class == sc; }

bool uses_qualified_form(const Symbol *s)
{
    switch (s->sclass) {
    case S_TYPE:
    case S_NAMELIST: return true;
    case S_VARIABLE:
        return (s->access != ACCESS_NONE && s->storage_class != STG_COMMON) ||
               (s->storage_class == STG_INNER_REF && (s->flags & ATTR_INNER_REF));
    case S_ENTRY:
        return s->access != ACCESS_NONE && s->entry.procedure != nullptr &&
               s->entry.procedure->pkind == PK_MODULE;
    case S_PROCEDURE: return s->pkind == PK_INTERNAL || s->pkind == PK_MODULE;
    default: return false;
    }
}

std::string base_name(Symbol *s, int depth);

// The owner's part of a qualified name.
std::string owner_prefix(const Symbol *s, int depth)
{
    Scope *scope = scope_of(s);
    Symbol *owner = own_of(scope);
    if (owner == nullptr || scope == global_scope || owner == s) return "";
    if (is_proc_kind(owner, PK_MAIN)) {
        if (name_of(owner)[0] == '$') return "MAIN";
        return lower(name_of(owner)) + "_";
    }
    return base_name(owner, depth + 1);
}

std::string base_name(Symbol *s, int depth)
{
    s = ultimate_target(s);
    if (depth > MAX_OWNER_DEPTH) return "";
    std::string out;
    const char *name = name_of(s);
    if (uses_qualified_form(s)) {
        out = owner_prefix(s, depth);
        if (s->sclass == S_PROCEDURE && s->pkind == PK_INTERNAL)
            out += "IP_";
        else if (s->sclass == S_TYPE)
            out += "DT_";
        else
            out += "MP_";
        out += lower(name);
    } else if (s->sclass == S_COMMON && name[0] == '$') {
        out = "COMMON";
    } else if (s->sclass == S_PROCEDURE && name[0] == '$') {
        out = "MAIN";
    } else {
        out = lower(name) + "_";
        if (f77_option && std::strchr(name, '_') != nullptr && s->sclass != S_MODULE &&
            kind_byte(s) != PK_MODULE)
            out += "_";
    }
    if ((s->sclass >= S_NAME && (s->flags & ATTR_NAME_CLASH)) ||
        (s->sclass == S_NAMELIST && (s->group.group_flags & ATTR_NAME_CLASH)))
        out += "sq";
    return out;
}

Scope *current_or_global() { return current_scope != nullptr ? current_scope : global_scope; }

bool is_module_scope(const Scope *s)
{
    // A submodule keeps its entities statically as a module does.
    return s != nullptr && (s->kind == SCOPE_MODULE || s->kind == SCOPE_SUBMODULE);
}

bool is_function_of(const Symbol *s, const Symbol *own, const Scope *cur)
{
    if (own == nullptr) return false;
    if (s == own) return true;
    if (s->sclass == S_ENTRY && s->entry.procedure == own) return true;
    // The host of the current procedure, whose result lives in its frame.
    return s->sclass == S_PROCEDURE && s->pkind != PK_DUMMY && s->pkind != PK_IMPLICIT_EXTERNAL &&
           s->pkind != PK_INTERFACE && (s->flags & ATTR_INNER_REF) && cur->parent != nullptr &&
           s == own_of(cur->parent);
}

// The "Result" suffix of a function's own scalar result without a result
// variable.
bool takes_result_suffix(const Symbol *s, const Symbol *own, const Scope *cur)
{
    if (!is_function_of(s, own, cur)) return false;
    if (is_subroutine_type(s->type) || result_variable(s) != nullptr || s->ai != nullptr) return false;
    if ((s->flags & ATTR_INNER_REF) && !(s->type == DT_CHARACTER && s->len >= LEN_ASSUMED))
        return false;
    return true;
}

// The symbol name without the "Result" suffix.
std::string symbol_name_core(Symbol *s)
{
    s = ultimate_target(s);
    if (s->sclass == S_TYPE) return "struct " + base_name(s, 0);
    if (is_variable_sc(s, STG_STATIC_REFERENCED) || is_variable_sc(s, STG_STATIC_14)) {
        // A static variable is named after its procedure's C function: the
        // function's own name, never its result ("f_VAR_x_", not
        // "f_ResultVAR_x_").
        Symbol *owner = own_of(scope_of(s));
        std::string prefix = owner != nullptr && owner != s ? symbol_name_core(owner) : "";
        return prefix + "VAR_" + base_name(s, 0);
    }
    return base_name(s, 0);
}

void copy_out(const std::string &text, char *buffer, size_t size)
{
    size_t n = text.size() < size ? text.size() : size - 1;
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

void trace_mangled(const std::string &text)
{
    if (debug != nullptr) std::fprintf(debug, "[DEBUG: mangled name: %s]\n", text.c_str());
}

// The frame qualifier applies to variables that live in a procedure's
// frame and to dummy arguments.
bool lives_in_a_frame(const Symbol *s)
{
    return (s->sclass == S_VARIABLE && s->storage_class != STG_COMMON &&
            s->storage_class != STG_STATIC_REFERENCED && s->storage_class != STG_STATIC_14) ||
           (s->flags & ATTR_DUMMY);
}

// The scope whose frame holds the entity, when that is not cur and not a
// module; else null.
Scope *other_frame(const Symbol *s, const Scope *cur)
{
    if (!lives_in_a_frame(s)) return nullptr;
    Scope *scope = scope_of(s);
    if (scope == nullptr || scope == cur || scope == global_scope || is_module_scope(scope) ||
        own_of(scope) == nullptr)
        return nullptr;
    return scope;
}

} // namespace

std::string c_base_name(Symbol *s)
{
    std::string out = base_name(s, 0);
    trace_mangled(out);
    return out;
}

std::string c_symbol_name(Symbol *s)
{
    s = ultimate_target(s);
    Scope *cur = current_or_global();
    std::string out = symbol_name_core(s);
    if (takes_result_suffix(s, own_of(cur), cur)) out += "Result";
    return out;
}

std::string c_access_expression(Symbol *s)
{
    Scope *cur = current_or_global();
    Symbol *own = own_of(cur);
    s = ultimate_target(s);
    std::string out;

    // Another function's frame, in gdb's form.
    if (Scope *frame = other_frame(s, cur)) out = base_name(own_of(frame), 0) + "::";

    // Where in the frame or in static storage.
    bool own_inner = own != nullptr && (own->flags & ATTR_INNER_REF);
    if (is_variable_sc(s, STG_EQUIVALENCE)) {
        Scope *scope = scope_of(s);
        if (is_module_scope(scope) && own_of(scope) != nullptr) out += base_name(own_of(scope), 0);
        out += "EQ" + std::to_string(s->var.equiv_group) + ".";
    } else if (is_variable_sc(s, STG_COMMON)) {
        if (s->target != nullptr) out += base_name(s->target, 0) + ".";
    } else if (is_variable_sc(s, STG_AUTOMATIC_REFERENCED) || is_variable_sc(s, STG_VARIABLE_REFERENCED) ||
               is_variable_sc(s, STG_FRAME_15)) {
        out += "locals.";
    } else if (is_variable_sc(s, STG_RESULT) && s->result_of != nullptr &&
               s->result_of->sclass == S_ENTRY && s->result_of->entry.procedure != nullptr) {
        // An ENTRY's result is kept as the procedure's.
        Symbol *proc = s->result_of->entry.procedure;
        Symbol *r = result_variable(proc) != nullptr ? result_variable(proc) : proc;
        if (r->flags & ATTR_INNER_REF)
            out += scope_of(r) == cur || r == own ? "locals." : "host->";
        s = r;
    } else if (s->sclass == S_ENTRY && own != nullptr && s->entry.procedure == own &&
               result_variable(s) == nullptr) {
        s = result_variable(own) != nullptr ? result_variable(own) : own;
        if (own_inner) out += "locals.";
    } else if (s->sclass == S_PROCEDURE && scope_of(s) == cur && (s->flags & ATTR_DUMMY) &&
               (s->flags & ATTR_INNER_REF)) {
        out += "locals.";
    } else if (s == own && own_inner && result_variable(own) == nullptr) {
        out += "locals.";
    } else if (own != nullptr && own->pkind == PK_INTERNAL && (s->flags & ATTR_INNER_REF)) {
        Symbol *host = cur->parent != nullptr ? own_of(cur->parent) : nullptr;
        if (host != nullptr && s->sclass == S_ENTRY && s->entry.procedure == host) {
            s = result_variable(host) != nullptr ? result_variable(host) : host;
            out += "host->";
        } else if (host != nullptr && s == host &&
                   (host->pkind == PK_EXTERNAL || host->pkind == PK_MODULE) &&
                   result_variable(host) == nullptr) {
            out += "host->";
        }
    }

    out += c_symbol_name(s);

    // An array result is declared as "array", or "result" when a POINTER.
    Symbol *host = cur->parent != nullptr ? own_of(cur->parent) : nullptr;
    bool no_result_variable =
        !(s->sclass == S_PROCEDURE || s->sclass == S_ENTRY) || result_variable(s) == nullptr;
    if (s->ai != nullptr && no_result_variable &&
        (s == own || (s->sclass == S_PROCEDURE && own != nullptr && own->pkind == PK_INTERNAL &&
                      s == host)))
        out += (s->flags & ATTR_POINTER) ? "result" : "array";
    return out;
}

bool names_function_result(Symbol *s)
{
    s = ultimate_target(s);
    if (s->sclass != S_PROCEDURE && s->sclass != S_ENTRY) return false;
    Scope *cur = current_or_global();
    // A RESULT clause names the result: the function's own name is then
    // the function.
    return is_function_of(s, own_of(cur), cur) && !is_subroutine_type(s->type) && result_variable(s) == nullptr;
}

char *mangle_name_only(Symbol *s, char *out)
{
    std::string text = c_base_name(s);
    std::memcpy(out, text.c_str(), text.size() + 1);
    return out + text.size();
}

char *mangle_symname(Symbol *s, char *out)
{
    std::string text = c_symbol_name(s);
    std::memcpy(out, text.c_str(), text.size() + 1);
    return out + text.size();
}

void mangle_name(Symbol *s, char *buffer) { copy_out(c_access_expression(s), buffer, C_NAME_BUFFER); }

int host_associated(Symbol *s, char *buffer)
{
    s = ultimate_target(s);
    Scope *frame = other_frame(s, current_or_global());
    if (frame == nullptr) return 0;
    copy_out(base_name(own_of(frame), 0), buffer, C_NAME_BUFFER);
    return 1;
}

char *write_var(Symbol *s, char *buffer)
{
    s = ultimate_target(s);
    std::string out;
    if ((s->flags & ATTR_POINTER) && s->ai == nullptr) out += "*";
    if (s->sclass == S_VARIABLE && s->ai == nullptr &&
        (s->storage_class == STG_DUMMY || s->storage_class == STG_INNER_REF ||
         s->storage_class == STG_BY_POINTER ||
         (s->storage_class == STG_AUTOMATIC_REFERENCED && (s->flags & ATTR_DUMMY))))
        out += "*";
    out += c_access_expression(s);
    copy_out(out, buffer, C_NAME_BUFFER);
    return buffer;
}
