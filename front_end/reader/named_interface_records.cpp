// The procedures of NI records (a procedure declared through a named
// interface) and what waits for the end of the unit being read.
//
// An NI record names the interface it takes; the procedure is completed
// from the end of the chain of named interfaces that starts there (the
// first procedure without an interface of its own).  Three damages of such
// a record would otherwise end the run inside the completion: a chain end
// that is neither a procedure nor an ENTRY, a chain that runs in a circle,
// and an intrinsic without an argument list.  They are format errors, as
// any other damaged record.
//
// A file may name an interface before the record that declares it (an
// abstract interface or a module procedure written after its users).  At
// the NI record such an interface is only a name: a procedure of kind 0
// (or an EXTERNAL one, kind 4) without a scope of its own.  Its users wait
// until the end of the unit being read — the procedure's ENDPROC, the
// ENTRY's ENDENTRY, the module's ENDMOD, the file's END — and are
// completed then, in record order, each in the scope its record was read
// in.  An interface still of kind 0 at that point is what its name makes
// it: an intrinsic, or an EXTERNAL procedure.
//
// A function that a length expression references and that no record
// declares is the intrinsic of its name.  Which names a unit declares is
// known only at its end (records of one body may name what later records
// of it declare), so these names wait for the end of the unit as well.
#include <vector>

#include "core/node_types.h"
#include "core/parse_tree.h"
#include "diagnostics/diagnostics.h"
#include "intrinsics/specific_names.h"
#include "reader/records.h"
#include "semantics/named_interfaces.h"
#include "symbols/host_association.h"
#include "symbols/intrinsic_names.h"
#include "symbols/procedure_kinds.h"
#include "symbols/scopes.h"
#include "symbols/symbol_classes.h"
#include "symbols/symbol_entry.h"
#include "symbols/symbol_lookup.h"
#include "symbols/symbols.h"

namespace {

struct Waiting {
    Symbol *symbol;  // the procedure to complete, or the function name to bind
    Scope *scope;    // the scope its record was read in
    bool completion;
};

std::vector<Waiting> waiting;

// What an interface named by a record stands for: a host link resolved,
// references followed, and a generic sharing its name with a procedure
// the procedure.
Symbol *named_interface(Symbol *i)
{
    if (i->sclass == S_HOSTREF) resolve_as_host(i);
    i = ultimate_target(i);
    if (i->sclass == S_GENERIC && i->gen.specific != nullptr) i = i->gen.specific;
    return i;
}

// The end of the chain of named interfaces from the procedure's own, as
// the completion walks it; a chain longer than the store is a circle.
Symbol *chain_end(const Info_file &f, Symbol *p)
{
    Symbol *ni = symptr_to_symbolptr(p->proc.interface);
    for (uint32_t steps = 0; ni->sclass == S_PROCEDURE && !(ni->eeflags & EEATTR_RETURNS_PROC_PTR) &&
                             ni->proc.interface != 0;
         ++steps) {
        if (steps > n_symbols) report_format_error(f, "niproc circle");
        ni = symptr_to_symbolptr(ni->proc.interface);
    }
    return ni;
}

bool only_a_name(const Symbol *ni)
{
    return ni->sclass == S_PROCEDURE && (ni->pkind == PK_UNKNOWN || ni->pkind == PK_IMPLICIT_EXTERNAL) &&
           ni->proc.own_scope_id == 0;
}

// The chain end checked for what the completion can take.
Symbol *checked_chain_end(const Info_file &f, Symbol *p)
{
    Symbol *ni = chain_end(f, p);
    if (ni->sclass != S_PROCEDURE && ni->sclass != S_ENTRY) report_format_error(f, "niproc interface");
    if (ni->sclass == S_PROCEDURE && ni->pkind == PK_INTRINSIC && specific_name_list(ni->proc.intrinsic_index) == nullptr)
        report_format_error(f, "niproc intrinsic");
    return ni;
}

void complete_now(const Info_file &f, Symbol *p)
{
    checked_chain_end(f, p);
    decode_named_interface(p, nullptr);
}

// At the end of the unit: an interface still only a name is classified by
// its name (it has no declared type, so no message can come), then the
// procedure is completed.
void complete_waiting(const Info_file &f, Symbol *p)
{
    // A later record may have made the name something else: refused there
    // or not, it is no procedure to complete.
    if (p->sclass != S_PROCEDURE || p->proc.interface == 0) return;
    Symbol *ni = chain_end(f, p);
    if (ni->sclass == S_PROCEDURE && ni->pkind == PK_UNKNOWN) lookup_intrinsic(ni, nullptr);
    complete_now(f, p);
}

// A function name still without a class is the intrinsic of that name
// when there is one that a function reference can be.
void bind_function_name(Symbol *s)
{
    if (s->sclass != S_NAME) return;
    const Symbol *intrinsic = look_for_intrinsic(s);
    if (intrinsic == nullptr || intrinsic->type == DT_SUBROUTINE) return;
    symbol_set_type(s, S_PROCEDURE);
    s->flags |= ATTR_INVOKED;
    lookup_intrinsic(s, nullptr);
}

} // namespace

void complete_named_interface(Info_file &f, Symbol *p, Stringptr interface_name)
{
    Scope *cur = current_scope;
    bool rehome = p->pkind == PK_INTERFACE && (p->eeflags & EEATTR_RETURNS_PROC_PTR) &&
                  cur->own_symbol == p && cur->parent == global_scope && cur->return_scope != nullptr;
    Scope *saved_parent = cur->parent;
    if (rehome) cur->parent = cur->return_scope;
    Symptr ip = iget_symbol(interface_name, S_PROCEDURE);
    if (rehome) cur->parent = saved_parent;
    if (ip == 0) report_format_error(f, "niproc");
    Symbol *i = named_interface(symptr_to_symbolptr(ip));
    if (p->pkind == PK_SEPARATE) {
        if (current_scope->kind != SCOPE_SUBMODULE) report_format_error(f, "niproc submodule");
        Symbol *found = nullptr;
        for (Scope *s = current_scope->parent; s != nullptr && found == nullptr; s = s->parent) {
            found = find_in_scope(p->name, S_PROCEDURE, s, 1, 0);
            if (s->kind == SCOPE_MODULE) break;
        }
        if (found == nullptr || !is_proc_kind(found, PK_SEPARATE_INTERFACE))
            report_format_error(f, "niproc separate");
        i = found;
    }
    p->proc.interface = find_symptr(i);
    p->flags |= ATTR_INVOKED;
    Symbol *ni = chain_end(f, p);
    if (only_a_name(ni)) {
        waiting.push_back({p, current_scope, true});
        return;
    }
    complete_now(f, p);
}

void note_function_name(Inode reference)
{
    Inode name = Inode(DOWN(reference));
    if (name == 0 || tree_node(name)->ntype != N_NAME) return;
    Symbol *s = symptr_to_symbolptr(SYMPTR(name));
    if (s->sclass == S_NAME) waiting.push_back({s, current_scope, false});
}

size_t unit_mark() { return waiting.size(); }

void finish_unit(const Info_file &f, size_t mark)
{
    if (mark >= waiting.size()) return;
    Scope *saved = current_scope;
    // Completions may read further records' names but add no waiting
    // entry of their own; the entries are taken by index all the same.
    for (size_t k = mark; k < waiting.size(); ++k) {
        const Waiting w = waiting[k];
        current_scope = w.scope;
        if (w.completion) complete_waiting(f, w.symbol);
        else bind_function_name(w.symbol);
    }
    waiting.resize(mark);
    current_scope = saved;
}

void forget_waiting_records() { waiting.clear(); }
