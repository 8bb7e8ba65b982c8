// Procedure kinds and procedure classes.
#include "symbols/procedure_kinds.h"
#include "core/parse_tree.h"

#include "core/cycle_check.h"
#include "diagnostics/diagnostics.h"
#include "diagnostics/error_location.h"
#include "symbols/host_association.h"
#include "symbols/implicit.h"
#include "symbols/name_entry.h"
#include "symbols/scope_checks.h"
#include "symbols/scope_messages.h"
#include "symbols/scopes.h"
#include "core/settings.h"
#include "core/string_table.h"
#include "symbols/symbol_classes.h"
#include "symbols/symbol_entry.h"
#include "symbols/symbol_lookup.h"
#include "symbols/symbols.h"

namespace {




// The message for a procedure of each kind that cannot be bound to a type
// (0: it can be, or the kind names no message).
constexpr int emsg[] = {1701, 1702, 1703, 1704, 1705, 1706, 1707, 1708, 0, 1709, 0, 1710};

int emsg_for(unsigned kind)
{
    return kind < sizeof emsg / sizeof emsg[0] ? emsg[kind] : 0;
}

Symptr sp(const Symbol *s) { return find_symptr(s); }

bool is_dummy(const Symbol *s) { return (s->flags & ATTR_DUMMY) != 0; }
bool is_abstract(const Symbol *s)
{
    return s->pkind == PK_ABSTRACT || (s->eeflags & EEATTR_ABSTRACT) != 0;
}
bool exempt(const Symbol *s) { return (s->eflags & EATTR_ERROR_REPORTED) != 0; }
void make_exempt(Symbol *s) { s->eflags |= EATTR_ERROR_REPORTED; }

void report(int number, Symbol *s) { display_error_message(MC_ERROR, number, sp(s)); }
void report_x(int number, Symbol *s) { display_error_message(MC_ERROR, number, s); }

// The EXTERNAL bit: the procedure class was declared.
void declare_external(Symbol *s) { flag(sp(s), ATTR_DECLARED_PROC); }

// POINTER on a procedure is the procedure-pointer attribute.
void pointer_to_proc_pointer(Symbol *s)
{
    if ((s->flags & ATTR_POINTER) == 0) return;
    s->flags &= ~ATTR_POINTER;
    sym_eeflag(s, EEATTR_PROC_POINTER);
}

// Records a kind asked for on a procedure not yet of any kind.  An abstract
// interface is kept as an interface body with the abstract bit, as for a
// procedure already known.
void store_kind(Symbol *s, int p)
{
    if (p == PK_ABSTRACT) {
        s->pkind = PK_INTERFACE;
        sym_eeflag(s, EEATTR_ABSTRACT);
    } else {
        s->pkind = uint8_t(p);
    }
}

// The name of the scope a symbol was declared in, for "in host $T".
Stringptr host_name(const Symbol *s)
{
    const Symbol *own = own_of(scope_of(s));
    if (own == nullptr) own = own_of(global_scope);
    return own->name;
}

// ---------------------------------------------------------------------------
// A separate module procedure interface sees its host.

bool stays_local(const Symbol *s, const Scope *cur)
{
    if (s->scope_id != cur->id || s == cur->own_symbol) return true;
    if (s->sclass == S_TYPE) return s->dt.own_scope != nullptr;
    if (s->sclass < S_NAME || s->sclass > S_MODPROC || s->sclass == S_REFERENCE ||
        s->sclass == S_PARAMETER)
        return true;
    if (is_proc_kind(s, PK_INTRINSIC)) return true;
    if (s->sclass == S_VARIABLE && s->target != nullptr) return true;
    // A function result (of any class yet) belongs to the interface.
    if (s->result_of != nullptr) return true;
    return s->ai != nullptr || (s->flags & ATTR_LOCAL_DECLARATION) != 0;
}

// The entity a name denotes in the scopes from `host` outward (not the
// global scope), and how many scopes out it was found.
Symbol *find_from_host(Stringptr name, Scope *host, int *level)
{
    *level = 0;
    for (Scope *sc = host; sc != nullptr && sc != global_scope; sc = sc->parent, ++*level) {
        Symbol *e = find_in_scope(name, S_NAME, sc, 1, 0);
        if (e == nullptr) {
            Symbol *second = nullptr;
            lookup_uselist(name, S_NAME, sc->use_list, &e, &second);
        }
        if (e != nullptr) return e;
    }
    return nullptr;
}

// The names met so far in the interface become links to what they denote
// in the host.
void rehost_names(Scope *cur, Scope *host)
{
    for (uint32_t i = 0; i < cur->hash_size; ++i) {
        Symbol *s = cur->hash[i];
        if (s == nullptr || stays_local(s, cur)) continue;
        int level = 0;
        Symbol *e = find_from_host(s->name, host, &level);
        if (e == nullptr) continue;
        bool type = s->sclass == S_TYPE;
        if (level > 0) {
            Symbol *l =
                host_associate(s->name, type ? S_IMPREF : S_HOSTREF, host, e, level, 0, host);
            if (l != nullptr) e = l;
        }
        int former = s->sclass;
        if (type) {
            clear_entity_and_class_fields(s);
            s->sclass = S_IMPREF;
            s->target = e;
            s->impref.wanted_class = S_TYPE;
        } else {
            // The uses recorded so far go with the link to the host entity.
            uint32_t uses = s->flags;
            clear_entity_and_class_fields(s);
            s->flags = uses;
            s->sclass = S_HOSTREF;
            s->target = e;
            s->hostref.pending_class = uint32_t(former);
        }
    }
}

// set_pclass with kind 14 on s in the interface body of a separate module
// procedure, which sees its host unlike other interface bodies.
void enter_host_of_interface(Scope *cur, const Symbol *s)
{
    // Only an interface body's scope (a program unit) has a host to count
    // the interface with; the information-file reader also records kind 14
    // on procedures while a module scope is current, and no interface body
    // is being read then.
    if (cur == nullptr || cur->kind != SCOPE_PROGRAM_UNIT) return;
    Scope *host;
    if (cur->return_scope == nullptr) {
        // An interface body opened as a nested scope already sees its host,
        // its parent.  It is counted once: when the procedure it names
        // first becomes a separate module procedure interface.
        if (s != cur->own_symbol || cur->parent == nullptr ||
            (s->sclass == S_PROCEDURE && s->pkind == PK_SEPARATE_INTERFACE))
            return;
        host = cur->parent;
    } else {
        // One opened as a non-nested scope enters its host, once.
        if (cur->parent == cur->return_scope) return;
        host = cur->return_scope;
        cur->parent = host;
        cur->depth = host->depth + 1;
        // A letter already used for implicit typing here is an internal error.
        initialise_implicit_table(cur);
        rehost_names(cur, host);
    }

    Symbol *m = own_of(host);
    if (host->kind == SCOPE_MODULE && m != nullptr && m->sclass == S_MODULE) {
        m->mod.module_flags |= MODULE_HAS_SEPARATE_PROCS;
        ++m->mod.n_undefined_smp;
    } else if (host->kind == SCOPE_SUBMODULE && m != nullptr && m->sclass == S_SUBMODULE) {
        m->submod.module_flags |= MODULE_HAS_SEPARATE_PROCS;
        ++m->submod.n_undefined_smp;
    }
}

// ---------------------------------------------------------------------------
// Statement-function definitions.

void statement_function(Symbol *s)
{
    symbol_set_type(s, S_PROCEDURE);
    s->pkind = PK_STMT_FN;
}

void stmtfn_defined_again(Symbol *s)
{
    uint32_t file = s->proc.def_file, line = s->proc.def_line;
    if (s->proc.stmtfn_defn != nullptr) {
        file = s->proc.stmtfn_defn->file;
        line = s->proc.stmtfn_defn->line;
    }
    Stringptr fname = 0;
    int32_t decoded = 0;
    decode_lineno_info(file, int32_t(line), &fname, &decoded);
    const char *text = fname != 0 ? strptr_to_charp(fname) : mainfilename;
    display_error_message(MC_ERROR, 1869, s, decoded, text);
}

// Class 7 from a statement-function definition; false when set_pclass
// returns at once.
bool define_statement_function(Symbol *s)
{
    switch (s->sclass) {
    case S_NAME:
        if (is_dummy(s)) {
            report(1469, s);
            symbol_set_type(s, S_VARIABLE);
            s->flags |= ATTR_VALUE_SET;
        } else if (s->flags & ATTR_POINTER) {
            report(1321, s);
        } else if (s->flags & ATTR_ALLOCATABLE) {
            report_x(1874, s);
            symbol_set_type(s, S_VARIABLE);
        } else {
            if (s->flags & ATTR_ACTUAL_ARG) display_error_message(MC_ERROR, 1325, s->name);
            statement_function(s);
            // Where the definition stands, for a later definition's message:
            // the place word holds the file index in its high 12 bits and
            // the line in its low 20 bits.
            uint32_t place = get_place();
            s->proc.def_file = place_file(place);
            s->proc.def_line = place_line(place);
        }
        return true;
    case S_PROCEDURE:
        if (s->pkind == PK_MODULE) report_x(1870, s);
        else if (s->pkind == PK_STMT_FN) stmtfn_defined_again(s);
        else if (is_dummy(s)) report_x(1871, s);
        else if (s->pkind == PK_IMPLICIT_EXTERNAL || s->pkind == PK_INTERFACE) report_x(1872, s);
        else if (s->pkind == PK_INTRINSIC) report_x(1873, s);
        else report(1749, s);
        return true;
    case S_HOSTREF:
        resolve_as_host(s);
        display_error_message(MC_ERROR, 1877, s, s);
        return false;
    default:
        report(1469, s);
        return true;
    }
}

// ---------------------------------------------------------------------------
// A generic name declared as a procedure.

void generic_pclass(Symbol *s, int p)
{
    Symbol *g = s->gen.specific;
    if (p == PK_INTRINSIC || p == PK_INTERFACE) {
        if (g != nullptr && p == PK_INTRINSIC) {
            const char *what = "External";
            if (is_proc_kind(g, PK_MODULE) || g->sclass == S_MODPROC) what = "Module";
            else if (is_dummy(g)) what = "Dummy";
            display_error_message(MC_ERROR, 1323, what, sp(s));
            return;
        }
        if (g == nullptr) {
            Symptr made = addgen(s->name, S_PROCEDURE, s);
            if (made == 0) return;
            g = symptr_to_symbolptr(made);
            if (!is_proc(g)) Panic("P: set_pclass weird");
            if (p == PK_INTRINSIC) s->gen.intrinsic_specific = g;
        }
        if (!is_proc(g)) {
            // A same-named specific not yet a procedure takes the class by
            // the rules for its own class.
            set_pclass(sp(g), p, 1);
            return;
        }
        g->pkind = uint8_t(p);
        declare_external(g);
        return;
    }
    if (g != nullptr && is_proc_kind(g, PK_UNKNOWN)) {
        store_kind(g, p);
        declare_external(g);
        return;
    }
    if (s->gen.dtype != nullptr || s->gen.dtype_symptr != 0) return;
    if (p == PK_MODULE && g != nullptr &&
        (is_proc_kind(g, PK_MODULE) || is_proc_kind(g, PK_INTERFACE)))
        return;
    if (s->gen.gen_flags & GENERIC_ERRONEOUS) return;
    report(1322, s);
}

// ---------------------------------------------------------------------------
// A procedure given a class again.

// What the table of contradictions leaves to do: the later checks, nothing
// more (on to the final step), or only the checks made when a kind is
// recorded, keeping the kind there is.
enum Outcome { GO_ON, DONE, KEEP_KIND };

Outcome contradiction(Symbol *s, int p)
{
    int k = s->pkind;
    // EXTERNAL for a dummy procedure: it stays a dummy procedure.
    if (k == PK_DUMMY && p == PK_IMPLICIT_EXTERNAL) return KEEP_KIND;
    if (k == PK_DUMMY && p == PK_INTERFACE) {
        if (s->flags & ATTR_DECLARED_PROC) {
            report(1331, s);
        } else {
            s->pkind = PK_INTERFACE;
            pointer_to_proc_pointer(s);
        }
        return DONE;
    }
    if (k == PK_DUMMY && p == PK_ABSTRACT) {
        report(1698, s);
        return DONE;
    }
    if (k == PK_IMPLICIT_EXTERNAL && (p == PK_IMPLICIT_EXTERNAL || p == PK_INTERNAL ||
                                      p == PK_MODULE || p == PK_INTERFACE || p == PK_ABSTRACT)) {
        report(1331, s);
        return DONE;
    }
    if (s->ai != nullptr && (p == PK_INTERNAL || p == PK_MODULE)) {
        report(1332, s);
        return DONE;
    }
    if (k == PK_INTRINSIC && p == PK_INTRINSIC) {
        report(1333, s);
        return DONE;
    }
    if (k == PK_INTERFACE && p == PK_IMPLICIT_EXTERNAL) {
        report(1334, s);
        return DONE;
    }
    if (k == PK_ABSTRACT && p == PK_IMPLICIT_EXTERNAL) {
        report(1699, s);
        return DONE;
    }
    // A separate module procedure body (13) is a module procedure with an
    // explicit interface, and may be bound like 8 and 14.
    if (k == PK_PENDING && (s->eeflags & EEATTR_TYPE_BOUND) && p != PK_EXTERNAL &&
        p != PK_MODULE && p != PK_INTERFACE && p != PK_ABSTRACT && p != PK_PENDING &&
        p != PK_SEPARATE && p != PK_SEPARATE_INTERFACE) {
        report_x(1700, s);
        return DONE;
    }
    return GO_ON;
}

// The kind recorded on a procedure (step by step as the kinds are learnt).
void record_kind(Symbol *s, int p, bool keep)
{
    if (!keep) {
        if ((s->flags & ATTR_ACTUAL_ARG) && p == PK_INTERNAL) {
            display_error_message(MC_EXTENSION_F2008, 1324, sp(s));
            s->pkind = PK_INTERNAL;
        } else if (p == PK_ABSTRACT) {
            if (s->eeflags & EEATTR_PROC_POINTER) report(1712, s);
            else if (s->eeflags & EEATTR_TYPE_BOUND) report_x(1710, s);
            store_kind(s, p);
        } else if (p == PK_INTERFACE) {
            // An interface already given (PROCEDURE(I), or an interface body
            // seen) leaves the procedure as it is.
            if (s->proc.interface != 0) {
                yperr("E: Interface specified twice for $X", s);
            } else if ((s->eeflags & EEATTR_INTERFACE_BODY) == 0) {
                pointer_to_proc_pointer(s);
                s->pkind = PK_INTERFACE;
            }
        } else if (p == PK_INTERNAL) {
            s->flags &= ~ATTR_INNER_REF;
            s->pkind = PK_INTERNAL;
        } else {
            s->pkind = uint8_t(p);
        }
    }
    if (p == PK_IMPLICIT_EXTERNAL && (s->eeflags & EEATTR_GENERIC_SPECIFIC)) {
        report_x(1849, s);
        make_exempt(s);
    }
}

void procedure_pclass(Symbol *s, int p)
{
    switch (contradiction(s, p)) {
    case DONE: return;
    case KEEP_KIND: record_kind(s, p, true); return;
    case GO_ON: break;
    }
    int k = s->pkind;

    // Named by a binding or a generic.
    bool check_definition = true;
    if (p == PK_PENDING) {
        if (k == PK_MODULE || k == PK_PENDING || k == PK_SEPARATE || k == PK_SEPARATE_INTERFACE)
            return;
        if (k == PK_UNKNOWN) {
            check_definition = false;
        } else if (k == PK_INTERFACE && !is_dummy(s) && !is_abstract(s)) {
            // An explicit interface can be bound as it is: naming it again
            // neither makes it a duplicate nor forgets its kind.
            return;
        } else {
            if (is_dummy(s)) report_x(1704, s);
            else if (is_abstract(s)) report_x(1710, s);
            else if (int n = emsg_for(unsigned(k)); n != 0) report_x(n, s);
            else Panic("P: Impossible thing not to be tbp-capable");
            return;
        }
    }

    // A module procedure of another module is left alone.
    bool reported = false;
    if (check_definition) {
        Scope *parent = current_scope != nullptr ? current_scope->parent : nullptr;
        if (k == PK_MODULE && scope_of(s) != parent) return;
        if (k == PK_SEPARATE_INTERFACE && p == PK_MODULE) {
            report_x(1916, s);
            make_exempt(s);
            reported = true;
        } else if (k == PK_INTERFACE && (p == PK_MODULE || p == PK_SEPARATE)) {
            report_x(1917, s);
            make_exempt(s);
            reported = true;
        }
    }

    // A definition of a procedure already known.
    if (k == PK_UNKNOWN) {
        if (p == PK_SEPARATE && current_scope != nullptr && s->scope_id != current_scope->id) {
            report_x(1918, s);
            s->pkind = PK_MODULE;
            make_exempt(s);
            return;
        }
    } else if (k != PK_PENDING) {
        bool interface_seen = (s->eeflags & EEATTR_INTERFACE_BODY) != 0 ||
                              (s->result_of != nullptr &&
                               (s->result_of->eeflags & EEATTR_INTERFACE_BODY) != 0);
        // One fault, one message: a definition already reported as the
        // wrong kind of module procedure is no duplicate as well.
        if (!interface_seen && !reported) {
            report(1335, s);
            make_exempt(s);
            reported = true;
        }
    }

    // Nor is the type or POINTER that the first declaration gave the name a
    // second fault of the host's: the kind is recorded as for a clean one.
    if (reported) {
        record_kind(s, p, false);
        return;
    }

    bool typed = (s->flags & ATTR_EXPLICIT_TYPE) != 0;
    bool allocatable_check = false;
    switch (p) {
    case PK_IMPLICIT_EXTERNAL: allocatable_check = true; break;
    case PK_INTRINSIC:
        if (s->flags & ATTR_POINTER) {
            report(1336, s);
            return;
        }
        allocatable_check = true;
        break;
    case PK_INTERFACE:
        if (typed && !is_subroutine_type(s->type)) {
            report(1341, s);
            return;
        }
        allocatable_check = true;
        break;
    case PK_INTERNAL:
        if (typed && !is_subroutine_type(s->type)) {
            display_error_message(MC_ERROR, 1337, sp(s), host_name(s));
            return;
        }
        if ((s->flags & ATTR_POINTER) || (s->eeflags & EEATTR_PROC_POINTER)) {
            display_error_message(MC_ERROR, 1338, sp(s), host_name(s));
            return;
        }
        break;
    case PK_MODULE:
        if (typed) {
            display_error_message(MC_ERROR, 1339, sp(s), host_name(s));
            return;
        }
        if (s->flags & ATTR_POINTER) {
            display_error_message(MC_ERROR, 1340, sp(s), host_name(s));
            return;
        }
        break;
    case PK_ABSTRACT:
        if (typed) {
            report(1711, s);
            return;
        }
        break;
    default: break;
    }
    if (allocatable_check && (s->flags & ATTR_ALLOCATABLE)) {
        report_x(1822, s);
        s->pkind = uint8_t(p);
        return;
    }
    record_kind(s, p, false);
}

} // namespace

void set_pclass(Symptr handle, int p, int declared)
{
    Symbol *s = symptr_to_symbolptr(handle);
    if (s->sclass == S_TYPE && (s->dt.type_flags & TF_ERRONEOUS)) return;
    if (p == PK_SEPARATE_INTERFACE) enter_host_of_interface(current_scope, s);
    // The body of a separate module procedure returns to its parent when it
    // ends; only a program-unit scope has a return scope to give up.
    if (p == PK_SEPARATE && current_scope != nullptr && current_scope->kind == SCOPE_PROGRAM_UNIT)
        current_scope->return_scope = nullptr;

    int c = s->sclass;
    if (p == PK_STMT_FN) {
        if (!define_statement_function(s)) return;
    } else if (c == S_GENERIC) {
        generic_pclass(s, p);
        return;
    } else if (c == S_MODPROC && (p == PK_MODULE || p == PK_SEPARATE_INTERFACE)) {
        if (s->ai != nullptr) report(1326, s);
        uint8_t known = s->ref.known_code;
        s->sclass = S_NAME;
        symbol_set_type(s, S_PROCEDURE);
        s->pkind = uint8_t(p);
        s->proc.known_code = known;
    } else if (c == S_NAME) {
        symbol_set_type(s, S_PROCEDURE);
        if (p == PK_INTERNAL) s->flags &= ~ATTR_INNER_REF;
        if (p == PK_IMPLICIT_EXTERNAL && is_dummy(s)) s->pkind = PK_DUMMY;
        else store_kind(s, p);
    } else if (c == S_MODPROC &&
               (p == PK_IMPLICIT_EXTERNAL || p == PK_INTRINSIC || p == PK_INTERFACE ||
                p == PK_ABSTRACT)) {
        int n = p == PK_IMPLICIT_EXTERNAL ? 1327 : p == PK_INTRINSIC ? 1328
                : p == PK_INTERFACE      ? 1329 : 1697;
        report(n, s);
    } else if (c != S_PROCEDURE) {
        bool elsewhere = current_scope == nullptr || s->scope_id != current_scope->id;
        if (c != S_PROC_COMPONENT && !elsewhere) report(1330, s);
    } else {
        procedure_pclass(s, p);
    }

    if (is_proc(s) && declared) declare_external(s);
}

// ---------------------------------------------------------------------------

Symptr procedure_name(Stringptr name, Symptr generic)
{
    Symbol *g = generic != 0 ? symptr_to_symbolptr(generic) : nullptr;
    Symptr found;
    if (current_scope->kind == SCOPE_BLOCK) {
        Symbol *here = find_in_scope(name, S_PROCEDURE, current_scope, 1, 0);
        found = here != nullptr ? sp(here) : ideclare_symbol(name, S_PROCEDURE);
    } else {
        found = iget_symbol(name, S_PROCEDURE);
    }
    Symbol *p = symptr_to_symbolptr(found);
    Symptr result = found;

    if (is_proc(p)) {
        int n = 0;
        switch (p->pkind) {
        case PK_MAIN: n = 1632; break;
        case PK_INTERNAL: Panic("How did we know $T was going to be an internal procedure?", name);
        case PK_INTRINSIC: n = 1630; break;
        case PK_STMT_FN: n = 1633; break;
        case PK_IMPLICIT_EXTERNAL:
            n = 1635;
            make_exempt(p);
            break;
        default: break;
        }
        if (n == 0 && is_abstract(p)) n = 1634;
        bool implicit_dummy = n == 0 && p->pkind == PK_DUMMY &&
                              (p->flags & ATTR_DECLARED_PROC) != 0 &&
                              (p->eeflags & EEATTR_GENERIC_SPECIFIC) == 0;
        if (n != 0) {
            display_error_message(MC_ERROR, n, name);
        } else if (implicit_dummy) {
            // Without a generic to name, the message that names none.
            if (g != nullptr) display_error_message(MC_ERROR, 1848, p, generic);
            else report_x(1849, p);
            make_exempt(p);
        }
        if (n != 0 || implicit_dummy) {
            if (g != nullptr) g->gen.gen_flags |= GENERIC_ERRONEOUS;
        } else if (g != nullptr) {
            result = addgen(name, S_PROCEDURE, g);
        }
    } else if (g != nullptr) {
        result = addgen(name, S_PROCEDURE, g);
    }

    if (p->sclass >= S_NAME) p->eeflags |= EEATTR_GENERIC_SPECIFIC;
    if (is_proc_kind(p, PK_UNKNOWN) && result != 0) set_pclass(result, PK_PENDING, 0);
    return result;
}

Symptr module_proc(Stringptr name, Symptr generic)
{
    Scope *cur = current_scope;
    Symbol *hit = nullptr;
    for (Scope *sc = cur; sc != nullptr && sc != global_scope && hit == nullptr; sc = sc->parent) {
        current_scope = sc;
        hit = findsym(name, S_PROCEDURE);
    }
    current_scope = cur;
    if (hit != nullptr && is_proc_kind(hit, PK_SEPARATE_INTERFACE))
        return procedure_name(name, generic);

    if (generic == 0) return 0;
    Symbol *g = symptr_to_symbolptr(generic);
    if (g->sclass != S_GENERIC) return 0;
    Symptr m = addgen(name, S_MODPROC, g);
    if (m == 0) return 0;
    Symbol *mr = symptr_to_symbolptr(m);
    if (cur->kind == SCOPE_MODULE || cur->kind == SCOPE_SUBMODULE || mr->sclass != S_MODPROC ||
        mr->target != nullptr)
        return m;

    // An interface block in a procedure of a module: the name is the
    // module's procedure.
    Scope *parent = cur->parent;
    Scope *module = nullptr;
    if (parent != nullptr && (parent->kind == SCOPE_MODULE || parent->kind == SCOPE_SUBMODULE))
        module = parent;
    else if (parent != nullptr && parent->parent != nullptr &&
             (parent->parent->kind == SCOPE_MODULE || parent->parent->kind == SCOPE_SUBMODULE))
        module = parent->parent;
    if (module == nullptr) {
        display_error_message(MC_ERROR, 1101, m);
        return m;
    }
    if (g->gen.specifics == nullptr || g->gen.specifics->sym != mr)
        Panic("P: Oops - item not first in symlist");

    int32_t errors = total_errors;
    current_scope = parent;
    Symptr x = addsym(name, S_MODPROC, 1, 0, 0);
    current_scope = cur;
    if (x == 0) return 0;
    Symbol *xr = symptr_to_symbolptr(x);
    mr->sclass = S_REFERENCE;
    clear_class_fields(mr);
    mr->target = xr;
    xr->flags |= ATTR_INVOKED;

    if (parent != module && total_errors == errors) {
        current_scope = module;
        Symptr y = addsym(name, S_MODPROC, 1, 0, 0);
        current_scope = cur;
        if (y != 0 && y != x) {
            Symbol *yr = symptr_to_symbolptr(y);
            mr->target = yr;
            // Only the parent's own record of the name becomes a reference;
            // an entity of another scope found from there stays what it is.
            if (xr->scope_id == parent->id) {
                xr->sclass = S_REFERENCE;
                clear_class_fields(xr);
                xr->target = yr;
            }
            g->gen.specifics->sym = yr;
            return y;
        }
    }
    g->gen.specifics->sym = xr;
    return x;
}

Symptr ibound_proc_name(Stringptr name)
{
    Scope *cur = current_scope;
    if (cur == nullptr || cur->kind != SCOPE_DERIVED_TYPE || cur->parent == nullptr)
        Panic("P: ibound_proc_name scope");
    current_scope = cur->parent;
    Symbol *p = symptr_to_symbolptr(iget_symbol(name, S_PROCEDURE));
    if (p->sclass == S_HOSTREF) resolve_as_host(p);
    if (p->sclass == S_REFERENCE) p = ultimate_target(p);
    if (p->sclass == S_GENERIC && p->gen.specific != nullptr) p = p->gen.specific;

    bool bindable = is_proc_kind(p, PK_MODULE) ||
                    (is_proc_kind(p, PK_INTERFACE) && (p->eeflags & EEATTR_ABSTRACT) == 0) ||
                    p->sclass == S_MODPROC ||
                    (p->sclass == S_ENTRY && is_module_procedure(p));
    if (!bindable) set_pclass(sp(p), PK_PENDING, 0);
    // A name that is no entity has had its message from set_pclass; marking
    // it would give a second one.
    if (p->sclass >= S_NAME) sym_eeflag(p, EEATTR_TYPE_BOUND);
    current_scope = cur;
    return sp(p);
}

void check_generic(Symbol *g, Queued_message **list)
{
    Scope *home = scope_of(g);
    if (home == nullptr) home = current_scope;

    // A PUBLIC generic of a module exposes its module procedures' dummies.
    bool default_private = own_of(home) != nullptr && own_of(home)->sclass == S_MODULE &&
                           own_of(home)->mod.default_access == ACCESS_PRIVATE;
    bool public_generic = g->gen.gen_access == ACCESS_PUBLIC ||
                          (g->gen.gen_access == ACCESS_NONE && !default_private);
    if (home->kind == SCOPE_MODULE && public_generic) {
        Symbol *same = g->gen.specific;
        if (same != nullptr && is_module_procedure(same))
            check_proc_for_private_args(same, g, list);
        Cycle_check<Symbol_cell> circle;
        for (Symbol_cell *c = g->gen.specifics; c != nullptr; c = c->next) {
            if (circle.circle(c)) Panic("Specifics of generic $X run in a circle", g);
            // The same-named specific is usually on the list too: once.
            if (c->sym != nullptr && c->sym != same && is_module_procedure(c->sym))
                check_proc_for_private_args(c->sym, g, list);
        }
    }

    Cycle_check<Symbol_cell> circle;
    for (Symbol_cell *c = g->gen.specifics; c != nullptr; c = c->next) {
        if (circle.circle(c)) Panic("Specifics of generic $X run in a circle", g);
        Symbol *s = c->sym;
        if (s == nullptr) continue;
        if (s->sclass == S_HOSTREF) resolve_as_host(s);
        s = ultimate_target(s);
        c->sym = s;
        if (!is_proc(s) || exempt(s)) continue;
        int n = 0, msg_class = MC_ERROR;
        switch (s->pkind) {
        case PK_UNKNOWN:
        case PK_DUMMY:
        case PK_IMPLICIT_EXTERNAL: n = 1648; break;
        case PK_MAIN: n = 1645; break;
        case PK_INTERNAL:
            n = 1644;
            msg_class = MC_EXTENSION_F2008;
            break;
        case PK_INTRINSIC:
            if (s != g->gen.intrinsic_specific) n = 1643;
            break;
        case PK_STMT_FN: n = 1646; break;
        case PK_INTERFACE:
            if (s->eeflags & EEATTR_ABSTRACT) n = 1647;
            break;
        case PK_ABSTRACT: n = 1647; break;
        // The kind byte read as a signed byte: -1 is no kind at all.
        case 0xFF: Panic("P: Impossible proc in generic");
        default: break;  // 2, 8, 9, 12 and above: an explicit interface
        }
        if (n != 0) add_msg2(list, s, g, n, msg_class);
    }
}
