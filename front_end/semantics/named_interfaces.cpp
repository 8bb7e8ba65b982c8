// Completion of a procedure declared with a named interface, in its least
// form: what the interface declares is copied into the procedure.
#include "semantics/named_interfaces.h"

#include "symbols/symbol_entry.h"
#include "symbols/symbols.h"

int64_t decode_named_interface_calls = 0;

void decode_named_interface(Symbol *proc, void *unused)
{
    (void)unused;
    ++decode_named_interface_calls;
    if (proc == nullptr || proc->sclass != S_PROCEDURE || proc->proc.interface == 0) return;
    Symbol *i = ultimate_target(symptr_to_symbolptr(proc->proc.interface));
    if (i == proc || i->sclass != S_PROCEDURE) return;
    if (proc->type == 0) {
        proc->type = i->type;
        proc->kind = i->kind;
        proc->len = i->len;
        proc->cdtype = i->cdtype;
    }
    if (proc->proc.dummies == nullptr) {
        proc->proc.dummies = i->proc.dummies;
        proc->proc.n_dummies = i->proc.n_dummies;
    }
    if (proc->target == nullptr) proc->target = i->target;
    proc->eflags |= i->eflags;
}

Symbol *build_intrinsic_interface(Symbol *intrinsic)
{
    Symbol *hidden = symptr_to_symbolptr(create_hidden_intrinsic(intrinsic->proc.intrinsic_index));
    // Built before: the hidden procedure is declared in the current scope
    // once and keeps what it was given.
    if (hidden->proc.dummies != nullptr || hidden->proc.interface != 0) return hidden;
    hidden->proc.interface = find_symptr(intrinsic);
    hidden->eeflags |= EEATTR_ABSTRACT;
    decode_named_interface(hidden, nullptr);
    return hidden;
}
