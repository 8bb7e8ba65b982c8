// Naming the scopes that program units, subprograms and interface bodies
// open, closing the non-nested ones, and the construct scopes of SELECT
// TYPE and SELECT RANK guards.
#include "symbols/scopes.h"

#include <cstring>

#include "core/alloc.h"
#include "core/arrayinfo.h"
#include "diagnostics/diagnostics.h"
#include "symbols/end_of_units.h"
#include "symbols/name_entry.h"
#include "symbols/procedure_kinds.h"
#include "core/settings.h"
#include "core/string_table.h"
#include "symbols/symbol_classes.h"
#include "symbols/symbol_entry.h"
#include "symbols/known_codes.h"
#include "symbols/symbol_lookup.h"
#include "symbols/symbols.h"
#include "core/type_spec.h"

void end_nonnested_scope()
{
    Scope *s = current_scope;
    end_subprogram_scope();
    current_scope = s->return_scope != nullptr ? s->return_scope : s->parent;
}

namespace {

bool is_procedure(const Symbol *s) { return s != nullptr && s->sclass == S_PROCEDURE; }

// One more separate module procedure interface of a module or submodule has
// met its body.  `what` is the text for a scope that is neither (the
// callers' contexts differ); `too_many` the text for a count that would go
// below zero, or null where the count is taken as it stands.
void count_off_separate(Symbol *interface, bool submodule_allowed, const char *what,
                        const char *too_many)
{
    Scope *ms = scope_of(interface);
    bool ok = ms != nullptr && (ms->kind == SCOPE_MODULE ||
                                (submodule_allowed && ms->kind == SCOPE_SUBMODULE));
    Symbol *m = own_of(ms);
    if (ok && m != nullptr && m->sclass != S_MODULE && m->sclass != S_SUBMODULE) ok = false;
    if (!ok) Panic(what, ms);
    if (m == nullptr) return;
    int32_t &count = m->sclass == S_MODULE ? m->mod.n_undefined_smp : m->submod.n_undefined_smp;
    if (too_many != nullptr && count <= 0) Panic(too_many);
    --count;
}

// Connects the body of a separate module procedure to its interface: the
// body gets a symbol of its own in its scope (the interface stays where it
// was declared), which records the interface.
Symbol *declare_body_of(Stringptr name, int sclass, Symbol *interface)
{
    interface->eeflags |= EEATTR_DEFINED;
    Symptr b = ideclare_symbol(name, sclass);
    if (b == 0) return nullptr;
    Symbol *body = symptr_to_symbolptr(b);
    if (is_procedure(body)) body->proc.interface = find_symptr(interface);
    return body;
}

// The interface a separate module procedure body in a submodule defines:
// sought in the scopes enclosing the submodule, up to and including the
// first module.
Symbol *find_separate_interface(Stringptr name, Scope *submodule)
{
    for (Scope *sc = submodule->parent; sc != nullptr && sc != global_scope; sc = sc->parent) {
        Symbol *f = find_in_scope(name, S_PROCEDURE, sc, 1, 0);
        if (f != nullptr) {
            if (f->sclass == S_GENERIC) return f->gen.specific;
            return f;
        }
        if (sc->kind == SCOPE_MODULE) break;
    }
    return nullptr;
}

// The identification numbers of the procedures of the intrinsic modules,
// for when those modules themselves are compiled.  ISO_FORTRAN_ENV names are
// compared whole, the others by their leading characters, first match wins.
struct Hidden_name {
    const char *module;
    const char *name;
    uint8_t number;
};
constexpr Hidden_name hidden_names[] = {
    {"ISO_FORTRAN_ENV", "HIDDEN_COMPILER_VERSION", KNOWN_COMPILER_VERSION},
    {"ISO_FORTRAN_ENV", "HIDDEN_COMPILER_OPTIONS", KNOWN_COMPILER_OPTIONS},
    {"ISO_C_BINDING", "C_ASSOCIATED", KNOWN_C_ASSOCIATED},
    {"ISO_C_BINDING", "C_F_POINTER", KNOWN_C_F_POINTER},
    {"ISO_C_BINDING", "C_F_PROCPOINTER", KNOWN_C_F_PROCPOINTER},
    {"ISO_C_BINDING", "C_FUNLOC_", KNOWN_C_FUNLOC},
    {"ISO_C_BINDING", "C_LOC_", KNOWN_C_LOC},
    {"ISO_C_BINDING", "C_SIZEOF_", KNOWN_C_SIZEOF},
    {"IEEE_ARITHMETIC", "IEEE_COPY_SIGN", KNOWN_IEEE_COPY_SIGN},
    {"IEEE_ARITHMETIC", "IEEE_IS_FINITE", KNOWN_IEEE_IS_FINITE},
    {"IEEE_ARITHMETIC", "IEEE_IS_NAN", KNOWN_IEEE_IS_NAN},
    {"IEEE_ARITHMETIC", "IEEE_IS_NEGATIVE", KNOWN_IEEE_IS_NEGATIVE},
    {"IEEE_ARITHMETIC", "IEEE_IS_NORMAL", KNOWN_IEEE_IS_NORMAL},
    {"IEEE_ARITHMETIC", "IEEE_SUPPORT_DATATYPE", KNOWN_IEEE_SUPPORT_DATATYPE},
    {"IEEE_ARITHMETIC", "IEEE_SUPPORT_DENORMAL", KNOWN_IEEE_SUPPORT_SUBNORMAL},
    {"IEEE_ARITHMETIC", "IEEE_SUPPORT_DIVIDE", KNOWN_IEEE_SUPPORT_DIVIDE},
    {"IEEE_ARITHMETIC", "IEEE_SUPPORT_INF", KNOWN_IEEE_SUPPORT_INF},
    {"IEEE_ARITHMETIC", "IEEE_SUPPORT_IO", KNOWN_IEEE_SUPPORT_IO},
    {"IEEE_ARITHMETIC", "IEEE_SUPPORT_NAN", KNOWN_IEEE_SUPPORT_NAN},
    {"IEEE_ARITHMETIC", "IEEE_SUPPORT_ROUNDING", KNOWN_IEEE_SUPPORT_ROUNDING},
    {"IEEE_ARITHMETIC", "IEEE_SUPPORT_SQRT", KNOWN_IEEE_SUPPORT_SQRT},
    {"IEEE_ARITHMETIC", "IEEE_SUPPORT_SUBNORMAL", KNOWN_IEEE_SUPPORT_SUBNORMAL},
    {"IEEE_ARITHMETIC", "IEEE_SUPPORT_STANDARD", KNOWN_IEEE_SUPPORT_STANDARD},
    {"IEEE_ARITHMETIC", "IEEE_SUPPORT_UNDERFLOW_CONTROL", KNOWN_IEEE_SUPPORT_UNDERFLOW_CONTROL},
    {"IEEE_EXCEPTIONS", "IEEE_SUPPORT_FLAG", KNOWN_IEEE_SUPPORT_FLAG},
    {"IEEE_EXCEPTIONS", "IEEE_SUPPORT_HALTING", KNOWN_IEEE_SUPPORT_HALTING},
};

void set_hidden_number(Symbol *p, const Symbol *module)
{
    const char *m = strptr_to_charp(module->name);
    const char *n = strptr_to_charp(p->name);
    for (const Hidden_name &h : hidden_names) {
        if (std::strcmp(m, h.module) != 0) continue;
        bool whole = std::strcmp(h.module, "ISO_FORTRAN_ENV") == 0;
        bool match = whole ? std::strcmp(n, h.name) == 0
                           : std::strncmp(n, h.name, std::strlen(h.name)) == 0;
        if (match) {
            p->proc.known_code = h.number;
            return;
        }
    }
}

void push_cell(Symbol_cell **list, Symbol *s)
{
    auto *c = static_cast<Symbol_cell *>(malloc90(sizeof(Symbol_cell)));
    *c = Symbol_cell{s, *list};
    *list = c;
}

// Hangs a new module procedure (or separate module procedure, body or
// interface) on its host's module-procedure list.  Only the records that
// have such a list are written: a module's, a submodule's, and a
// procedure's.
void hang_module_procedure(Symbol *host, Symbol *p)
{
    if (host == nullptr) return;
    switch (host->sclass) {
    case S_MODULE: push_cell(&host->mod.modprocs, p); break;
    case S_SUBMODULE: push_cell(&host->submod.modprocs, p); break;
    case S_PROCEDURE: push_cell(&host->proc.modprocs, p); break;
    default: break;
    }
}

} // namespace

Symptr new_scope(Stringptr name, int sclass, int pkind, Symptr generic)
{
    // The kind arrives as a signed byte.
    pkind = int8_t(pkind);
    Scope *remembered = current_scope;
    Scope *s = current_scope;
    if (s->kind == SCOPE_CONSTRUCT || s->kind == SCOPE_BLOCK) s = s->parent;
    Symbol *g = generic != 0 ? symptr_to_symbolptr(generic) : nullptr;

    // Where the name is declared.  Interface bodies read as non-nested scopes
    // declare their names where they were met (the return scope); one opened
    // as an ordinary nested scope has no return scope and declares in its
    // parent, like any other.
    Scope *where;
    if (sclass == S_PROCEDURE && pkind == -2 && s->parent == global_scope) {
        where = s;
    } else {
        // Only an external subprogram under the global scope gets a fresh
        // symbol; any other negative kind names its scope as the positive
        // kind does.  A separate module procedure body (-13) must find the
        // interface its own module declared, or a second body of the name.
        if (pkind < PK_UNKNOWN) pkind = -pkind;
        if (sclass == S_PROCEDURE && (pkind == PK_INTERFACE || pkind == PK_ABSTRACT || pkind == PK_SEPARATE_INTERFACE) &&
            s->return_scope != nullptr)
            where = s->return_scope;
        else
            where = s->parent;
    }
    current_scope = where;

    Symptr r = 0;
    if (g != nullptr && g->sclass == S_GENERIC && g->name == name) {
        r = addgen(name, sclass, g);
    } else if (pkind < PK_UNKNOWN) {
        create_new_symbol(&r, nullptr, name, S_PROCEDURE, where);
        pkind = -pkind;
    } else {
        r = ideclare_symbol(name, sclass);
        // addgen reads the generic's own fields: only a generic can take a
        // specific.
        if (r != 0 && g != nullptr && g->sclass == S_GENERIC && addgen(name, sclass, g) != r)
            Panic("Impossible addgen result");
    }
    current_scope = s;
    if (r == 0) {
        current_scope = remembered;
        return 0;
    }

    Symbol *named = symptr_to_symbolptr(r);
    bool made_separate = false;  // kind 13 recorded here rather than by set_pclass
    if (named->sclass != S_GENERIC && named->sclass != S_PROCEDURE &&
        named->sclass != S_MODPROC && g == nullptr) {
        Symptr again = ideclare_symbol(name, sclass);
        if (again != 0) named = symptr_to_symbolptr(again);
    } else if (is_procedure(named) && named->pkind == PK_SEPARATE_INTERFACE &&
               pkind == PK_SEPARATE && !(named->eeflags & EEATTR_DEFINED)) {
        Symbol *interface = named;
        Symbol *body = declare_body_of(name, sclass, interface);
        if (body != nullptr) named = body;
        count_off_separate(interface, true, "$P not a module or submodule", nullptr);
    } else if (is_procedure(named) && named->pkind == PK_UNKNOWN && pkind == PK_SEPARATE &&
               s->parent != nullptr && s->parent->kind == SCOPE_SUBMODULE) {
        Scope *sub = s->parent;
        if (find_in_scope(name, S_PROCEDURE, sub, 1, 0) != named) Panic("Not/wrong found?");
        Symbol *f = find_separate_interface(name, sub);
        if (is_procedure(f) && f->pkind == PK_SEPARATE_INTERFACE) {
            named->pkind = PK_SEPARATE;
            named->proc.interface = find_symptr(f);
            made_separate = true;
            if (f->eeflags & EEATTR_DEFINED) {
                display_error_message(MC_ERROR, 1927, named);
            } else {
                f->eeflags |= EEATTR_DEFINED;
                count_off_separate(f, true, "$P not a (sub)module", "Too many separate modprocs");
            }
        } else if (f != nullptr) {
            semerr("E: $X is not the interface of a separate module procedure", named);
        }
    } else if (named->sclass == S_GENERIC && named->gen.specific != nullptr) {
        Symbol *p = named->gen.specific;
        if ((p->sclass == S_MODPROC && pkind == PK_MODULE) ||
            (is_procedure(p) && (p->pkind == PK_UNKNOWN || p->pkind == PK_PENDING))) {
            named = p;
        } else if (pkind == PK_MODULE && is_procedure(p)) {
            // The generic stays the named symbol after each of these.
            if (p->pkind == PK_MODULE && p->name == name)
                display_error_message(MC_ERROR, 1660, name);
            else if (p->pkind == PK_MODULE)
                display_error_message(MC_ERROR, 1800, name, p->name, scope_of(p));
            else if (p->pkind == PK_INTERFACE)
                display_error_message(MC_ERROR, 1659, name);
        } else if (pkind == PK_SEPARATE && is_procedure(p) &&
                   p->pkind == PK_SEPARATE_INTERFACE && !(p->eeflags & EEATTR_DEFINED)) {
            Symbol *body = declare_body_of(name, sclass, p);
            if (body != nullptr) named = body;
            count_off_separate(p, false, "$P not a module", "Too many sep modprocs");
        }
    }

    s->own_symbol = named;
    if (sclass == S_PROCEDURE) {
        if (pkind > PK_UNKNOWN && !made_separate) set_pclass(find_symptr(named), pkind, 1);
        // A generic that stays the named symbol has no procedure fields to
        // record the scope in.
        if (is_procedure(named)) named->proc.own_scope_id = s->id;
    }

    if (is_procedure(named) && named->pkind == PK_INTERFACE && (named->flags & ATTR_POINTER) &&
        !(named->eflags & EATTR_ERROR_REPORTED)) {
        named->flags &= ~ATTR_POINTER;
        sym_eeflag(named, EEATTR_PROC_POINTER);
    }

    Symbol *host = own_of(s->parent);
    if (sclass == S_PROCEDURE && is_procedure(named)) {
        if (pkind == PK_MODULE || pkind == PK_SEPARATE || pkind == PK_SEPARATE_INTERFACE) {
            hang_module_procedure(host, named);
        } else if (pkind == PK_INTERNAL && is_procedure(host)) {
            push_cell(&host->proc.internal_procs, named);
            if (host->pkind == PK_INTERNAL)
                display_error_message(MC_ERROR, 1166, name, host->name);
        }
        if (compile_intrinsic_modules && pkind == PK_MODULE && host != nullptr &&
            host->sclass == S_MODULE && (host->mod.naming_flags & MODULE_INTRINSIC))
            set_hidden_number(named, host);
    }

    current_scope = remembered;
    return find_symptr(named);
}

Symptr guard_associate_name(Stringptr name, const Type_spec &spec, uint32_t extra)
{
    begin_scope(SCOPE_CONSTRUCT);
    Symptr a = associate_name(name);
    if (a == 0) return 0;
    Symbol *s = symptr_to_symbolptr(a);
    s->type = spec.type;
    s->kind = kind_word(spec.kind);
    s->len = len_word(spec.len);
    // sym_eeflag takes one attribute at a time.
    for (uint32_t bit = 1; bit != 0; bit <<= 1)
        if (extra & bit) sym_eeflag(s, bit);
    return a;
}

Symptr rank_associate_name(Symptr selector, Stringptr name, int rank)
{
    begin_scope(SCOPE_CONSTRUCT);
    Symptr a = associate_name(name);
    if (a == 0) return 0;
    Symbol *s = symptr_to_symbolptr(a);
    // RANK(0) is a scalar guard, and a guard whose rank is not a number
    // (RANK DEFAULT) has no fixed rank: neither gets an array record.  The
    // bounds are the selector's, known only at run time: a deferred shape.
    if (rank > 0) {
        s->ai = mk_ai(uint32_t(rank));
        set_arrayinfo_to_deferred_shape(s->ai, rank);
    }
    if (selector != 0) {
        // The attributes live on the entity, not on a reference or host
        // link standing for it.
        const Symbol *e = ultimate_link_target(symptr_to_symbolptr(selector));
        s->flags |= e->flags & (ATTR_POINTER | ATTR_ALLOCATABLE);
        s->eeflags |= e->eeflags & EEATTR_CLASS;
        s->intent = e->intent;
    }
    return a;
}
