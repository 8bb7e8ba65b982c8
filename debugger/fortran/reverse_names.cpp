// Names of the generated C back to Fortran symbols, and the qualified
// Fortran names shown to the user.
//
// A C name is read left to right: a module prefix ("m_MP_"), an internal
// procedure's host ("sub_IP_", "MAINIP_", or "fIP_" after a module), a
// derived type's owner ("m_DT_", "MAINDT_"), each making the owner's scope
// current for what follows; a container prefix ("blk_.", "EQ3.",
// "locals.") is skipped, a COMMON member only counting when the prefix is
// its block; the rest is the Fortran name upper-cased without the plain
// form's "_" (and the second one of -f77).  Every lookup moves
// current_scope; it is restored before each answer.

#include <cstring>
#include <string>

#include "core/settings.h"
#include "core/string_table.h"
#include "fortran/names.h"
#include "symbols/scopes.h"
#include "symbols/symbol_classes.h"
#include "symbols/symbol_lookup.h"
#include "symbols/symbols.h"
#include "reader/info_reader.h"

namespace {

// The longest C name part looked up, and the longest COMMON prefix.
constexpr size_t MAX_C_NAME_PART = 32;
constexpr size_t MAX_COMMON_PREFIX = 30;

std::string upper(std::string s)
{
    for (char &c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return s;
}

// A name that was never interned names nothing.
Symbol *lookup_in(const std::string &name, int wanted, Scope *scope)
{
    Stringptr h = find_string(name.c_str());
    if (h == 0 || scope == nullptr) return nullptr;
    Symbol *s = find_in_scope(h, wanted, scope, 0, 0);
    return s != nullptr ? ultimate_link_target(s) : nullptr;
}

Symbol *lookup_class(const std::string &name, int sclass, Scope *scope)
{
    Symbol *s = lookup_in(name, sclass, scope);
    return s != nullptr && s->sclass == sclass ? s : nullptr;
}

// The unnamed main program's symbol: its hidden name, or the name the
// debug information gave the main program when that is a hidden one.
Symbol *unnamed_main_program()
{
    Symbol *s = find_in_scope(unnamed_main, S_PROCEDURE, global_scope, 0, 0);
    if (s == nullptr && program_name != 0 && strptr_to_charp(program_name)[0] == '$')
        s = find_in_scope(program_name, S_PROCEDURE, global_scope, 0, 0);
    return s != nullptr ? ultimate_link_target(s) : nullptr;
}

bool ends_with(const std::string &s, char c) { return !s.empty() && s.back() == c; }

Symbol *unmangle(std::string text);

// Enters the scope a unit names; false (scope unchanged) when it has none.
bool enter(Symbol *unit)
{
    Scope *s = unit != nullptr ? scope_named_by(unit) : nullptr;
    if (s == nullptr) return false;
    current_scope = s;
    return true;
}

Symbol *unmangle_here(std::string text)
{
    Scope *entry = current_scope;
    bool strip = true, in_module = false;

    size_t at = text.find("_MP_");
    if (at != std::string::npos) {
        if (enter(lookup_class(upper(text.substr(0, at)), S_MODULE, global_scope))) {
            in_module = true;
            strip = false;
            text = text.substr(at + 4);
        } else {
            current_scope = entry;
        }
    }

    if ((at = text.find("_IP_")) != std::string::npos) {
        if (enter(lookup_class(upper(text.substr(0, at)), S_PROCEDURE, global_scope))) {
            strip = false;
            text = text.substr(at + 4);
        } else {
            current_scope = entry;
        }
    } else if (in_module && (at = text.find("IP_")) != std::string::npos) {
        std::string host = upper(text.substr(0, at));
        Symbol *p = lookup_class(host, S_PROCEDURE, current_scope);
        if (p == nullptr) p = lookup_class(host, S_PROCEDURE, global_scope);
        if (enter(p)) {
            strip = false;
            text = text.substr(at + 3);
        } else {
            current_scope = entry;
        }
    } else if (text.rfind("MAINIP_", 0) == 0) {
        if (enter(unnamed_main_program())) {
            strip = false;
            text = text.substr(7);
        } else {
            current_scope = entry;
        }
    }

    if (text.rfind("MAINDT_", 0) == 0) {
        Symbol *p = program_name != 0 ? find_in_scope(program_name, S_PROCEDURE, global_scope, 0, 0)
                                      : nullptr;
        if (p == nullptr) p = unnamed_main_program();
        if (enter(p)) {
            strip = true;
            text = text.substr(7);
        } else {
            current_scope = entry;
        }
    } else if ((at = text.find("_DT_")) != std::string::npos) {
        std::string owner = upper(text.substr(0, at));
        Symbol *p = lookup_class(owner, S_PROCEDURE, global_scope);
        if (p == nullptr) p = lookup_class(owner, S_MODULE, global_scope);
        if (enter(p)) {
            strip = true;
            text = text.substr(at + 4);
        } else {
            current_scope = entry;
        }
    } else if ((at = text.find("DT_")) != std::string::npos) {
        std::string owner = upper(text.substr(0, at));
        Symbol *p = lookup_class(owner, S_PROCEDURE, current_scope);
        if (p == nullptr) p = lookup_class(owner, S_PROCEDURE, global_scope);
        if (enter(p)) {
            strip = true;
            text = text.substr(at + 3);
        } else {
            current_scope = entry;
        }
    }

    // A member of a container: the part after the first ".".
    if ((at = text.find('.')) != std::string::npos) {
        Symbol *r = unmangle(text.substr(at + 1));
        current_scope = entry;
        if (r == nullptr || !(r->sclass == S_VARIABLE && r->storage_class == STG_COMMON)) return r;
        std::string prefix = text.substr(0, at);
        if (prefix.size() > MAX_COMMON_PREFIX || prefix.empty() || r->target == nullptr)
            return nullptr;
        prefix = upper(prefix.substr(0, prefix.size() - 1));
        return prefix == strptr_to_charp(r->target->name) ? r : nullptr;
    }

    // A dummy procedure's C name carries "Dummy" after its name.
    if ((at = text.find("Dummy")) != std::string::npos) text.resize(at);
    if (text.size() > MAX_C_NAME_PART) return nullptr;
    std::string name = upper(text);
    if (strip && ends_with(name, '_')) name.pop_back();
    if (f77_option && strip && name.find('_') != std::string::npos) name.pop_back();

    Symbol *r = nullptr;
    Stringptr h = find_string(name.c_str());
    if (h != 0) {
        r = findsym(h, S_NAME);
        if (r == nullptr) r = find_in_scope(h, S_NAME, global_scope, 1, 0);
    }
    return r != nullptr ? ultimate_link_target(r) : nullptr;
}

// The whole rule with current_scope restored.
Symbol *unmangle(std::string text)
{
    Scope *saved = current_scope;
    if (current_scope == nullptr) current_scope = global_scope;
    Symbol *r = nullptr;
    if (upper(text) == "MAIN") {
        // The main program from any scope: it is global, as every other
        // name is sought globally when the current scope does not have it.
        if (program_name != 0) {
            r = findsym(program_name, S_NAME);
            if (r == nullptr) r = find_in_scope(program_name, S_NAME, global_scope, 1, 0);
        }
        if (r != nullptr) r = ultimate_link_target(r);
        // The C entry point "main" is the main program only when the
        // generated C gives the main program no function of its own
        // ("prog_", or "MAIN" for an unnamed one); otherwise it is the C
        // function that calls the main program, and no Fortran procedure.
        if (r != nullptr && text == "main" && c_base_name(r) != "main") r = nullptr;
    } else {
        r = unmangle_here(std::move(text));
    }
    current_scope = saved;
    return r;
}

const char *name_text(const Symbol *s) { return strptr_to_charp(s->name); }

void copy_out(const std::string &text, char *buffer)
{
    size_t n = text.size() < QUOTED_NAME_BUFFER ? text.size() : QUOTED_NAME_BUFFER - 1;
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

std::string scope_display_name(const Scope *s)
{
    const Symbol *own = own_of(s);
    return own != nullptr ? display_name(own) : "";
}

} // namespace

Scope *scope_named_by(const Symbol *s)
{
    if (s == nullptr) return nullptr;
    switch (s->sclass) {
    case S_PROCEDURE: return s->proc.own_scope_id != 0 ? get_scope(s->proc.own_scope_id) : nullptr;
    case S_MODULE: return s->mod.scope_id != 0 ? get_scope(s->mod.scope_id) : nullptr;
    case S_SUBMODULE: return s->submod.scope_id != 0 ? get_scope(s->submod.scope_id) : nullptr;
    case S_TYPE: return s->dt.own_scope;
    default: return nullptr;
    }
}

std::string display_name(const Symbol *s)
{
    const char *name = name_text(s);
    if (name[0] == '$' && (s->name == unnamed_main || is_proc_kind(s, PK_MAIN))) return "$MAIN$";
    return upper(name);
}

Symbol *unmangle_symbol_name(const char *c_name)
{
    const char *text = std::strrchr(c_name, '`');
    return unmangle(text != nullptr ? text + 1 : c_name);
}

Scope *unmangle_scope_name(const char *c_name)
{
    Symbol *r = unmangle_symbol_name(c_name);
    if (r == nullptr || !is_proc_kind(r, PK_INTERNAL)) {
        Scope *saved = current_scope;
        current_scope = global_scope;
        r = unmangle_symbol_name(c_name);
        current_scope = saved;
    }
    return scope_named_by(r);
}

const char *trans_scope_name(const char *c_name, char *buffer)
{
    Scope *s = unmangle_scope_name(c_name);
    if (s == nullptr) return c_name;
    return produce_quoted_scope_name(s, buffer);
}

const char *trans_symbol_name(const char *c_name, char *buffer)
{
    Symbol *s = unmangle_symbol_name(c_name);
    if (s == nullptr) return c_name;
    return produce_quoted_symbol_name(s, buffer);
}

std::string quoted_scope_name(const Scope *scope)
{
    if (scope == nullptr) return "";
    std::string out;
    const Scope *parent = scope->parent;
    if (parent != nullptr && parent != global_scope) {
        const Scope *grand = parent->parent;
        if (grand != nullptr && grand != global_scope) out += scope_display_name(grand) + "`";
        out += scope_display_name(parent) + "`";
    }
    return out + scope_display_name(scope);
}

std::string quoted_symbol_name(const Symbol *s)
{
    std::string out;
    Scope *scope = scope_of(s);
    if (scope != nullptr && scope != global_scope) out = quoted_scope_name(scope) + "`";
    return out + display_name(s);
}

char *produce_quoted_scope_name(const Scope *scope, char *buffer)
{
    copy_out(quoted_scope_name(scope), buffer);
    return buffer;
}

char *produce_quoted_symbol_name(const Symbol *s, char *buffer)
{
    copy_out(quoted_symbol_name(s), buffer);
    return buffer;
}

char *produce_name(const Symbol *s, char *buffer)
{
    Scope *cur = current_scope != nullptr ? current_scope : global_scope;
    if (scope_of(s) == cur || s == own_of(cur))
        copy_out(display_name(s), buffer);
    else
        copy_out(quoted_symbol_name(s), buffer);
    return buffer;
}
