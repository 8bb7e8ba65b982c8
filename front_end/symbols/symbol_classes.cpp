// Symbol classes and attribute flags.
#include "symbols/symbol_classes.h"

#include <cstring>

#include "diagnostics/diagnostics.h"
#include "diagnostics/error_location.h"
#include "symbols/host_association.h"
#include "symbols/implicit.h"
#include "symbols/scopes.h"
#include "core/settings.h"
#include "core/string_table.h"
#include "symbols/symbol_attributes.h"
#include "symbols/symbols.h"
#include "symbols/type_declarations.h"


// Decides which class a symbol may take and which attribute bits it may carry, and reports a
// numbered message when a request conflicts with what is already recorded. Class requests enter at
// symbol_set_type, which follows references, sends host links to settyp_hostref and leaves the
// plain changes to settyp_direct. Attribute requests enter at flag, sym_eflag and sym_eeflag, one
// for each attribute word. These check the request, may settle the class on the way, and then
// store the bit, usually on the symbol in result_of as well. The checks read bits stored by
// earlier calls, so the order of requests decides which message appears. Many answers also depend
// on current_scope and its own symbol.
Symbol *result_variable(const Symbol *s)
{
    return s->sclass == S_ENTRY || s->sclass == S_PROCEDURE ? s->target : nullptr;
}

bool is_subroutine_type(uint32_t type) { return type == 8 || type == 17; }

// Follows reference and host links to the end of the chain without settling or changing any of
// them. A link whose target is null ends the walk, so the result can itself still be a link.
Symbol *ultimate_link_target(Symbol *s)
{
    Symbol *slow = s;
    uint32_t steps = 0;
    while ((s->sclass == S_REFERENCE || s->sclass == S_HOSTREF) && s->target != nullptr) {
        s = s->target;
        // slow takes one link for every two that s takes, so in a circle the two must meet. With A
        // to B to A: after step 1 s is B and slow is A, after step 2 s is A and slow is B, and in
        // step 3 s reaches B, equals slow and panics.
        if ((++steps & 1u) == 0) slow = slow->target;
        if (s == slow) Panic("Chain of references through $X runs in a circle", s);
    }
    return s;
}

namespace {

Symptr sp_of(const Symbol *s) { return find_symptr(s); }

Symbol *parent_own_of(const Scope *s) { return s != nullptr ? own_of(s->parent) : nullptr; }

// One set bit out of b is enough, so a mask of several bits asks for any of them, as eeflag_class
// does with POINTER and ALLOCATABLE together.
bool has_flag(const Symbol *s, uint32_t b) { return (s->flags & b) != 0; }
bool is_dummy(const Symbol *s) { return has_flag(s, ATTR_DUMMY); }
// ATTR_POINTER is not looked at. POINTER on a procedure is turned into this separate bit, so code
// that accepts both data and procedure pointers has to test both.
bool is_proc_pointer(const Symbol *s) { return (s->eeflags & EEATTR_PROC_POINTER) != 0; }

// The current scope's own symbol is typed SUBROUTINE.
bool in_subroutine()
{
    Symbol *own = own_of(current_scope);
    return own != nullptr && is_subroutine_type(own->type);
}

// The current scope's own symbol is s and is typed SUBROUTINE.
bool own_subroutine(const Symbol *s)
{
    return own_of(current_scope) == s && is_subroutine_type(s->type);
}

// An interface body that is not the current scope's own symbol.
bool foreign_interface_body(const Symbol *s)
{
    return is_proc_kind(s, 10) && own_of(current_scope) != s;
}

void report(int msg_class, int number, Symbol *s) { display_error_message(msg_class, number, sp_of(s)); }

// ---------------------------------------------------------------------------
// Class change.

void settyp_critical(Symbol *s)
{
    // No path here changes the class. Either an attribute given earlier explains the refusal, the
    // first match in this order choosing the message, or the call was not expected and panics.
    int n;
    if (has_flag(s, ATTR_EXPLICIT_TYPE)) n = 1198;
    else if (is_dummy(s)) n = 1199;
    else if (has_flag(s, ATTR_ACTUAL_ARG)) n = 1200;
    else if (has_flag(s, ATTR_POINTER)) n = 1201;
    else if (has_flag(s, ATTR_ALLOCATABLE)) n = 1202;
    else if (s->ai != nullptr) n = 1203;
    else Panic("Unexpected SETTYP of $X to OpenMP CRITICAL", s);
    display_error_message(MC_ERROR, n, s);
}

// Makes the change without asking whether the old class permits it; symbol_set_type has settled
// that before the call. Fields that belong to the new class, such as storage_class and pkind, are
// filled in only after clear_class_fields.
void settyp_direct(Symbol *s, int n)
{
    switch (n) {
    case S_TYPE:
        if (current_scope == nullptr) Panic("Unexpected lack of scope for S_TYPE symbol");
        s->sclass = S_TYPE;
        clear_class_fields(s);
        return;
    case S_NAMELIST:
    case S_GENERIC:
        s->sclass = uint8_t(n);
        clear_class_fields(s);
        // A generic starts with empty attribute words. settyp_hostref and symbol_set_type treat a
        // generic with non-zero flags differently, so bits gathered while the name had no class
        // must not reach those tests.
        if (n == S_GENERIC) s->flags = s->eflags = s->eeflags = 0;
        return;
    case S_CRITICAL: settyp_critical(s); return;
    case S_VARIABLE:
        s->sclass = S_VARIABLE;
        clear_class_fields(s);
        // Attributes given before the class was known now decide the storage. A dummy wins over
        // SAVE, SAVE gives static storage, and anything else stays undecided until a later use,
        // such as an initialisation, settles it.
        s->storage_class = STG_UNDECIDED;
        if (is_dummy(s)) s->storage_class = STG_DUMMY;
        else if (has_flag(s, ATTR_SAVE)) s->storage_class = STG_STATIC;
        return;
    case S_PARAMETER: {
        s->sclass = S_PARAMETER;
        clear_class_fields(s);
        const char *word = nullptr;
        // The class is S_PARAMETER by now, so later code sees a named constant even after an
        // error. At most one message is given: a dummy ends the checks here, and otherwise the
        // first attribute found in the chain below is the one reported.
        if (is_dummy(s)) { display_error_message(MC_ERROR, 1183, s->name); return; }
        if (has_flag(s, ATTR_ALLOCATABLE)) word = "ALLOCATABLE";
        else if (has_flag(s, ATTR_POINTER)) word = "POINTER";
        else if (has_flag(s, ATTR_SAVE)) word = "SAVE";
        else if (has_flag(s, ATTR_TARGET)) word = "TARGET";
        else if (s->eeflags & EEATTR_ASYNCHRONOUS) word = "ASYNCHRONOUS";
        else if (s->eeflags & EEATTR_PROTECTED) word = "PROTECTED";
        if (word != nullptr) display_error_message(MC_ERROR, 1184, s, word);
        else if (has_flag(s, ATTR_REFERENCED)) display_error_message(MC_ERROR, 1186, s->name);
        else if (s->eeflags & EEATTR_CONTIGUOUS) display_error_message(MC_ERROR, 1185, s, "CONTIGUOUS");
        return;
    }
    case S_PROCEDURE: {
        s->sclass = S_PROCEDURE;
        clear_class_fields(s);
        s->pkind = is_dummy(s) ? 3 : 0;
        // POINTER was given before the name was known to be a procedure, so it moves to the
        // procedure-pointer bit. The class must already be S_PROCEDURE, because sym_eeflag reaches
        // eeflag_proc_pointer, which chooses its answer by class.
        if (has_flag(s, ATTR_POINTER)) {
            s->flags &= ~ATTR_POINTER;
            sym_eeflag(s, EEATTR_PROC_POINTER);
        }
        const char *word = nullptr;
        if (s->eflags & EATTR_VALUE) word = "VALUE";
        else if (has_flag(s, ATTR_ALLOCATABLE)) word = "ALLOCATABLE";
        else if (s->eeflags & EEATTR_ASYNCHRONOUS) word = "ASYNCHRONOUS";
        if (word != nullptr) display_error_message(MC_ERROR, 1187, s, word);
        return;
    }
    case S_MODPROC:
        // Attributes collected earlier do not fit a module procedure, but the message does not
        // stop the change. The fall through then does the same two steps as for a reference.
        if (s->flags != 0) display_error_message(MC_ERROR, 1188, s->name);
        [[fallthrough]];
    case S_REFERENCE:
        s->sclass = uint8_t(n);
        clear_class_fields(s);
        return;
    case S_TEMPLATE: semerr("F: HPF is no longer supported"); return;
    case S_IDOVAR:
        // Only a name without a class is cleared. A variable that becomes S_IDOVAR keeps its
        // fields and the storage class it already had.
        if (s->sclass == S_NAME) {
            clear_class_fields(s);
            s->storage_class = STG_UNDECIDED;
        }
        s->sclass = S_IDOVAR;
        return;
    default: Panic("Invalid SETTYP of symbol $X to $I", s, int32_t(n));
    }
}

// A use that settles a link as the host entity also asks the entity for
// the class it requires.
void resolve_and_change(Symbol *link, int n)
{
    // The link is settled first, and the class is then asked of the entity behind it. Asking the
    // link itself would only lead back to settyp_hostref.
    resolve_as_host(link);
    symbol_set_type(ultimate_target(link), n);
}

void settyp_hostref(Symbol *s, int n)
{
    // The link notes the class its uses imply in pending_class and keeps its own class. For
    // example, a first use as S_PROCEDURE is noted, a second one matches and passes silently, and
    // a later S_VARIABLE use of a host name that is neither a variable nor without a class gives
    // message 1027.
    uint32_t p = s->hostref.pending_class;
    Symbol *e = ultimate_link_target(s);
    bool generic_test = false;
    if (n == S_VARIABLE && s->target != nullptr &&
        (s->target->sclass == S_NAME || s->target->sclass == S_VARIABLE)) {
        // A use as a variable settles the link at once when the host name is a variable or has no
        // class yet. An earlier note of S_PROCEDURE is overruled only if the entity has ai set;
        // without it the uses disagree and end in the message below.
        if (p == 0 || p == S_NAME || (p == S_PROCEDURE && e->ai != nullptr)) {
            resolve_and_change(s, n);
            return;
        }
        generic_test = p == S_TYPE;
    } else {
        if (p == 0 || p == S_NAME) {
            s->hostref.pending_class = uint32_t(n);
            return;
        }
        generic_test = p == S_TYPE;
    }
    // Fortran lets a generic share the name of a derived type. A link noted as S_TYPE may
    // therefore still be used as a procedure when the host entity is such a generic.
    if (generic_test && n == S_PROCEDURE && e->sclass == S_GENERIC && e->flags != 0) {
        resolve_and_change(s, n);
        return;
    }
    if (p != uint32_t(n)) display_error_message(MC_ERROR, 1027, s->name);
}

// A function (or ENTRY) name used as a variable inside itself or its
// internal procedure: it stands for the result variable.
bool names_own_result(const Symbol *s)
{
    // A RESULT name rules the function name out, since the value then lives under the other name.
    // An ENTRY is matched through the procedure that holds it, as the scope's own symbol is
    // compared with that procedure and not with the entry.
    const Symbol *own = own_of(current_scope), *pown = parent_own_of(current_scope);
    if (s->sclass == S_PROCEDURE) {
        if (result_variable(s) != nullptr || (s != own && s != pown)) return false;
        switch (s->pkind) {
        case PK_EXTERNAL: case PK_INTERNAL: case PK_MODULE: case PK_INTERFACE: case PK_SEPARATE: return true;
        default: return false;
        }
    }
    if (s->sclass == S_ENTRY)
        return result_variable(s) == nullptr && s->entry.procedure != nullptr &&
               (s->entry.procedure == own || s->entry.procedure == pown);
    return false;
}

} // namespace

void symbol_set_type(Symbol *s, int n)
{
    // A reference passes the request to the entity it stands for. It is kept only when the
    // reference itself is to become a reference or a generic, as following it then would alter the
    // entity instead of the local name.
    if (s->sclass == S_REFERENCE && n != S_REFERENCE && n != S_GENERIC) s = ultimate_target(s);
    int c = s->sclass;
    // These changes need no conflict test: a name without a class takes any class that
    // settyp_direct knows, and the other three pairs replace one class by another that may follow
    // it.
    if (c == S_NAME || (c == S_REFERENCE && n == S_GENERIC) || (c == S_VARIABLE && n == S_IDOVAR) ||
        (c == S_IMPREF && n == S_TYPE)) {
        settyp_direct(s, n);
        return;
    }
    if (c == S_PROCEDURE && s->pkind == PK_INTRINSIC && n == S_GENERIC) {
        // The access is read before the fields are cleared and goes into gen_access afterwards, so
        // an access given to the intrinsic's name carries over to the generic.
        uint8_t access = s->access;
        s->sclass = S_GENERIC;
        clear_class_fields(s);
        s->flags = s->eflags = s->eeflags = 0;
        s->gen.gen_access = access;
        return;
    }
    if (c == S_HOSTREF) {
        settyp_hostref(s, n);
        return;
    }
    // Inside its own body, or that of its internal procedure, the function name is valid as a
    // variable. The symbol stays a procedure or ENTRY, and returning here avoids the class
    // conflict message at the end.
    if (n == S_VARIABLE && names_own_result(s)) return;
    // A structure constructor looks like a function call, so a name used as a procedure may turn
    // out to be a type or a generic. The symbol then becomes a reference to it; with another kind
    // of target it runs on to message 1206.
    if (c == S_IMPREF && n == S_PROCEDURE && s->target != nullptr) {
        Symbol *t = ultimate_target(s->target);
        if (t->sclass == S_TYPE || t->sclass == S_GENERIC) {
            resolve_impreference_as_reference(s, nullptr);
            return;
        }
    }
    // A generic that carries flags can share its name with a type, so asking for S_TYPE is no
    // conflict and leaves the generic as it is.
    if (n == S_TYPE && c == S_GENERIC && s->flags != 0) return;
    if (c == n) return;
    // A generic, an ENTRY and a module procedure can all be called, so the request is met without
    // losing the more precise class.
    if (n == S_PROCEDURE && (c == S_GENERIC || c == S_ENTRY || c == S_MODPROC)) return;
    display_error_message(MC_ERROR, 1206, s->name);
    // The mark goes only on classes from S_NAME upwards. The attribute setters use the same
    // boundary: below it, symbols are mostly refused the ordinary attribute words.
    if (c >= S_NAME) s->eflags |= EATTR_ERROR_REPORTED;
}

void set_symbol_type(Symptr s, int n) { symbol_set_type(symptr_to_symbolptr(s), n); }

// ---------------------------------------------------------------------------
// The attribute word.

namespace {

// The self-reference test of the recursion checks.
bool may_not_recurse(const Symbol *p)
{
    // The order of the tests decides. A module refuses before RECURSIVE is looked at, and
    // RECURSIVE then overrides all the reasons below it. A procedure without RECURSIVE is refused
    // when recursive_option is 0, and with the option on only for one of the other reasons, such
    // as an assumed-length character result.
    if (p->sclass == S_MODULE || p->sclass == S_SUBMODULE) return true;
    if (has_flag(p, ATTR_RECURSIVE)) return false;
    return is_proc_kind(p, 1) || recursive_option == 0 || (p->eflags & EATTR_NO_SELF_CALL) != 0 ||
           (p->type == DT_CHARACTER && p->len == LEN_ASSUMED);
}

void recursion_checks(Symbol *s)
{
    Scope *c = program_scope();
    Symbol *own = own_of(c), *pown = parent_own_of(c);
    // Without a RESULT name, the name of a function that returns a procedure pointer also stands
    // for that pointer inside the function. Invoking it is therefore not taken as the function
    // calling itself.
    if (is_proc(s) && (s->eeflags & EEATTR_RETURNS_PROC_PTR) && result_variable(s) == nullptr &&
        (s == own || s == pown))
        return;
    if (is_proc(s) && s == own) {
        // The branches sort the invoked symbol by its relation to the current scope: its own
        // procedure, the host's, an ENTRY of the current procedure, or an ENTRY of the host. For
        // an ENTRY the test is made on the procedure that holds it. A symbol with none of these
        // relations passes without a message.
        if (may_not_recurse(s)) report(MC_ERROR, 1265, s);
    } else if (s == pown) {
        const Symbol *p = s->sclass == S_ENTRY && s->entry.procedure ? s->entry.procedure : s;
        if (may_not_recurse(p)) display_error_message(MC_ERROR, 1266, sp_of(s), c);
    } else if (s->sclass == S_ENTRY && s->entry.procedure != nullptr) {
        Symbol *p = s->entry.procedure;
        if (p == own_of(current_scope)) {
            if (may_not_recurse(p)) display_error_message(MC_ERROR, 1267, sp_of(s), p);
        } else if (p == parent_own_of(current_scope)) {
            if (may_not_recurse(p)) display_error_message(MC_ERROR, 1268, sp_of(s), p, c);
        }
    }
}

// The innermost module around the current scope, or the outermost scope.
Scope *innermost_module()
{
    Scope *c = current_scope, *last = current_scope;
    for (; c != nullptr; c = c->parent) {
        if (c->kind == SCOPE_MODULE || c->kind == SCOPE_SUBMODULE) return c;
        last = c;
    }
    return last;
}

bool in_blank_common(const Symbol *s)
{
    // target is read as the common block only once the storage class says STG_COMMON. Blank COMMON
    // is then known by its internal name, which is compared exactly.
    return s->sclass == S_VARIABLE && s->storage_class == STG_COMMON && s->target != nullptr &&
           std::strcmp(strptr_to_charp(s->target->name), "$common") == 0;
}

void check_actual_arg(Symbol *s)
{
    if (s->sclass == S_TEMPLATE) { report(MC_ERROR, 1271, s); return; }
    if (is_proc_kind(s, 7)) { report(MC_ERROR, 1269, s); return; }
    if (is_proc_kind(s, 5)) {
        Scope *pu = current_scope;
        while (pu != nullptr && pu->kind != SCOPE_PROGRAM_UNIT) pu = pu->parent;
        // Within a function without a RESULT name, its own name as an argument means the result
        // variable and not the procedure, so no extension is reported. The climb to the program
        // unit above makes this hold in nested scopes too.
        if (result_variable(s) == nullptr && !is_subroutine_type(s->type) && own_of(pu) == s) return;
        s->flags |= ATTR_INNER_REF;
        report(MC_EXTENSION_F2008, 1270, s);
    }
}

// Returns false when POINTER is not to be recorded.
bool check_pointer(Symbol *s)
{
    // This pair is tested apart from the chain below, so one symbol can get a message here and a
    // second one there.
    if (s->sclass == S_ENTRY && in_subroutine())
        display_error_message(MC_ERROR, 1885, s, current_scope, "POINTER");
    else if (s->sclass == S_PARAMETER)
        display_error_message(MC_ERROR, 1185, s, "POINTER");

    if (has_flag(s, ATTR_ALLOCATABLE)) report(MC_ERROR, 1280, s);
    else if (s->coai != nullptr) display_error_message(MC_ERROR, 1896, s, "POINTER");
    else if (is_proc_kind(s, 6)) report(MC_ERROR, 1283, s);
    else if (is_proc_kind(s, 7)) report(MC_ERROR, 1284, s);
    else if ((is_proc(s) && has_flag(s, ATTR_DECLARED_PROC) && (s->pkind == PK_DUMMY || s->pkind == PK_IMPLICIT_EXTERNAL)) ||
             foreign_interface_body(s)) {
        // POINTER on such a procedure makes it a procedure pointer. Returning false stops flag
        // before it stores ATTR_POINTER. The conflicts reported in the other branches return true,
        // so there the bit is stored in spite of the message.
        sym_eeflag(s, EEATTR_PROC_POINTER);
        return false;
    } else if (has_flag(s, ATTR_POINTER)) report(MC_ERROR, 1285, s);
    else if (has_flag(s, ATTR_TARGET)) report(MC_ERROR, 1286, s);
    else if (has_flag(s, ATTR_EQUIVALENCE)) report(MC_ERROR, 1287, s);
    else if (s->eflags & EATTR_VALUE) report(MC_ERROR, 1288, s);
    else if (s->intent != 0) {
        if (f90_option) report(MC_ERROR, 1281, s);
        else display_error_message(MC_EXTENSION_F2003, 1684, intent_word(s->intent), sp_of(s));
    } else if (is_proc_kind(s, 1)) display_error_message(MC_ERROR, 1934, s, "POINTER");
    else if (is_proc_kind(s, 9)) display_error_message(MC_ERROR, 1935, s, "POINTER");
    else if (own_subroutine(s)) display_error_message(MC_ERROR, 1936, s, "POINTER");
    return true;
}

void check_value_set(Symbol *s)
{
    // An intent of 1 is IN. A pointer is exempt because INTENT(IN) protects its association and
    // not the target it points to. PROTECTED forbids a change only outside the owning module,
    // hence the comparison of the variable's scope with the innermost module around the use.
    if (s->sclass == S_PARAMETER) report(MC_ERROR, 1272, s);
    else if (s->intent == 1 && !has_flag(s, ATTR_POINTER)) report(MC_ERROR, 1273, s);
    else if (s->sclass == S_VARIABLE && !has_flag(s, ATTR_POINTER) &&
             (s->eeflags & EEATTR_PROTECTED) && scope_of(s) != innermost_module())
        report(MC_ERROR, 1274, s);
    // Giving a value to a name without a class proves it to be a variable. This comes after the
    // checks, and the variable takes its storage from the attributes already recorded.
    if (s->sclass == S_NAME) symbol_set_type(s, S_VARIABLE);
}

void check_allocatable(Symbol *s)
{
    // One message at most, chosen by the order of the tests. Function results and dummies get
    // extension messages and not errors. Whatever is reported, check_bit goes on to have
    // ATTR_ALLOCATABLE recorded, so a second request is then found to be a duplicate.
    if (has_flag(s, ATTR_INITIALISED)) report(MC_ERROR, 1290, s);
    else if (s->sclass == S_ENTRY && in_subroutine())
        display_error_message(MC_ERROR, 1885, s, current_scope, "ALLOCATABLE");
    else if (has_flag(s, ATTR_POINTER)) report(MC_ERROR, 1291, s);
    else if (has_flag(s, ATTR_ALLOCATABLE)) report(MC_ERROR, 1292, s);
    else if (s->sclass == S_VARIABLE && s->storage_class == STG_COMMON) report(MC_ERROR, 1293, s);
    else if (has_flag(s, ATTR_EQUIVALENCE)) report(MC_ERROR, 1294, s);
    else if (s->result_of != nullptr) report(MC_EXTENSION_F2003_98, 1295, s);
    else if (is_proc_kind(s, 6)) report(MC_ERROR, 1686, s);
    else if (foreign_interface_body(s)) report(MC_ERROR, 1687, s);
    else if (is_proc_kind(s, 1)) display_error_message(MC_ERROR, 1934, s, "ALLOCATABLE");
    else if (is_proc_kind(s, 9)) display_error_message(MC_ERROR, 1935, s, "ALLOCATABLE");
    else if (own_subroutine(s)) display_error_message(MC_ERROR, 1936, s, "ALLOCATABLE");
    else if (is_proc(s)) {
        switch (s->pkind) {
        case PK_EXTERNAL: case PK_INTERNAL: case PK_MODULE: case PK_INTERFACE: case PK_SEPARATE: case PK_SEPARATE_INTERFACE:
            report(MC_EXTENSION_F2003_98, 1296, s);
            break;
        default: display_error_message(MC_ERROR, 1821, s);
        }
    } else if (is_dummy(s)) report(MC_EXTENSION_F2003_98, 1043, s);
}

void check_initialised(Symbol *s)
{
    // checked is true as soon as a branch of this chain is taken, and it then skips the repeat and
    // COMMON checks below. An allocatable S_PARAMETER also counts as checked, though nothing is
    // reported for it here.
    bool checked = true;
    if (is_dummy(s)) report(MC_ERROR, 1302, s);
    else if (is_proc(s) && s->pkind != PK_IMPLICIT_EXTERNAL && s->pkind != PK_INTERFACE) report(MC_ERROR, 1303, s);
    else if (has_flag(s, ATTR_ALLOCATABLE)) {
        if (s->sclass != S_PARAMETER) report(MC_ERROR, 1304, s);
    } else if (s->result_of != nullptr) report(MC_ERROR, 1305, s);
    else if (in_blank_common(s)) report(MC_ERROR, 1306, s);
    else if (s->sclass != S_NAME && s->sclass != S_VARIABLE && s->sclass != S_PARAMETER &&
             s->sclass != S_PROCEDURE && s->sclass != S_COMPONENT && s->sclass != S_PROC_COMPONENT)
        report(MC_ERROR, 1307, s);
    else checked = false;

    // A repeat is an error for a named constant of the current scope, and for a variable without
    // ai whose type is not character, complex or derived. The others pass, since an initialisation
    // may cover only a part: DATA can set one substring of a character variable and another one
    // later.
    if (!checked && has_flag(s, ATTR_INITIALISED)) {
        if (s->sclass == S_PARAMETER) {
            if (scope_of(s) == current_scope) report(MC_ERROR, 1308, s);
            checked = true;
        } else if (s->ai == nullptr && s->type != DT_CHARACTER && s->type != DT_COMPLEX && !type_is_derived(s->type)) {
            report(MC_ERROR, 1309, s);
            checked = true;
        }
    }
    // Fortran allows a variable in a named COMMON block to be initialised only in BLOCK DATA. With
    // dusty_option this becomes a nonstandard message and the block is marked; otherwise it is an
    // error.
    if (!checked && s->sclass == S_VARIABLE && s->storage_class == STG_COMMON && s->target != nullptr &&
        !in_block_data()) {
        if (dusty_option) {
            display_error_message(MC_NONSTANDARD, 1077, s->name, s->target->name);
            s->target->common.common_flags |= COMMON_INIT_OUTSIDE_BLOCK_DATA;
        } else {
            report(MC_ERROR, 1311, s);
        }
    }

    // The class is settled first, because the storage below is looked at only for an S_VARIABLE.
    // An initial value implies SAVE in Fortran, so undecided storage becomes static, while a
    // storage class other than static or common is reported.
    if (s->sclass == S_NAME) symbol_set_type(s, S_VARIABLE);
    if (s->sclass == S_VARIABLE) {
        if (s->storage_class == STG_UNDECIDED) s->storage_class = STG_STATIC;
        else if (s->storage_class != STG_STATIC && s->storage_class != STG_COMMON) report(MC_ERROR, 1312, s);
        if (s->storage_class == STG_COMMON && s->target != nullptr && s->target->sclass == S_COMMON)
            s->target->common.common_flags |= COMMON_HAS_INITIALISED_MEMBER;
    }
}

// The checks of one bit; false when the bit is not to be recorded.
bool check_bit(Symbol *s, uint32_t b)
{
    // b is compared as a whole, so each bit needs a call of its own to have its check run. A mask
    // of two bits matches no case and is recorded without one.
    switch (b) {
    case ATTR_ACTUAL_ARG: check_actual_arg(s); break;
    case ATTR_OPTIONAL:
        if (has_flag(s, ATTR_OPTIONAL)) report(MC_ERROR, 1264, s);
        break;
    case ATTR_POINTER: return check_pointer(s);
    case ATTR_VALUE_SET: check_value_set(s); break;
    case ATTR_ALLOCATABLE: check_allocatable(s); break;
    case ATTR_TARGET:
        if (has_flag(s, ATTR_TARGET)) report(MC_ERROR, 1277, s);
        else if (s->sclass == S_PARAMETER) display_error_message(MC_ERROR, 1185, s, "TARGET");
        else if (has_flag(s, ATTR_POINTER)) report(MC_ERROR, 1278, s);
        else if (has_flag(s, ATTR_EQUIVALENCE)) report(MC_ERROR, 1279, s);
        break;
    case ATTR_EQUIVALENCE:
        if (is_dummy(s)) report(MC_ERROR, 1297, s);
        else if (has_flag(s, ATTR_POINTER)) report(MC_ERROR, 1298, s);
        else if (has_flag(s, ATTR_ALLOCATABLE)) report(MC_ERROR, 1299, s);
        else if (s->result_of != nullptr) report(MC_ERROR, 1300, s);
        else if (has_flag(s, ATTR_TARGET)) report(MC_ERROR, 1301, s);
        else if (s->sclass == S_VARIABLE && s->var.bind_name != 0) report(MC_ERROR, 1688, s);
        break;
    case ATTR_INITIALISED: check_initialised(s); break;
    case ATTR_INVOKED: recursion_checks(s); break;
    case ATTR_DECLARED_PROC:
        // POINTER and the declaration as a procedure may come in either order. Here POINTER came
        // first and is moved to the procedure-pointer bit; check_pointer deals with the opposite
        // order.
        if (is_proc(s) && has_flag(s, ATTR_POINTER) && (s->pkind == PK_DUMMY || s->pkind == PK_IMPLICIT_EXTERNAL)) {
            s->flags &= ~ATTR_POINTER;
            sym_eeflag(s, EEATTR_PROC_POINTER);
        }
        break;
    case ATTR_ASSIGN_TARGET:
        if (s->sclass == S_VARIABLE && s->intent == 1) report(MC_ERROR, 1275, s);
        break;
    case ATTR_POINTER_ASSIGNED:
        if (s->intent == 1) report(MC_ERROR, s->sclass == S_VARIABLE ? 1276 : 1770, s);
        break;
    default: break;
    }
    return true;
}

// The gate by class; true when the remaining steps apply.
bool flag_gate(Symbol *s, uint32_t b)
{
    switch (s->sclass) {
    case S_NAMELIST:
        // A namelist group keeps just these three bits, in group_flags and not in the ordinary
        // attribute word, so this path stores them itself and flag stops afterwards.
        if (b == ATTR_REFERENCED || b == ATTR_DECL_BIT_16 || b == ATTR_INNER_REF) s->group.group_flags |= b;
        else report(MC_ERROR, 1259, s);
        return false;
    case S_GENERIC: return false;
    case S_TYPE: report(MC_ERROR, 1258, s); return false;
    case S_CONSTRUCT: report(MC_ERROR, 1257, s); return false;
    case S_MODULE: report(MC_ERROR, 1260, s); return false;
    case S_CRITICAL:
        if (b == ATTR_ACTUAL_ARG) display_error_message(MC_ERROR, 1204, s);
        else if (b & ATTR_HOSTREF_REFUSED) return false;
        else if (b == ATTR_REFERENCED) display_error_message(MC_ERROR, 1823, s);
        else display_error_message(MC_ERROR, 1205, s);
        return false;
    case S_HOSTREF: {
        if (b & ATTR_HOSTREF_IMPOSSIBLE) Panic("Impossible bit setting for S_HOSTREF $S", sp_of(s));
        // The bit is kept on the link even when the link is settled next. The bits of
        // ATTR_HOSTREF_AS_VARIABLE show that the host entity itself is meant, so they settle it at
        // once.
        s->flags |= b;
        if (b & ATTR_HOSTREF_AS_VARIABLE) {
            resolve_as_host(s);
            return false;
        }
        // A plain reference normally leaves the link open. It is settled when the current unit is
        // a procedure of kind 5 without a RESULT name and the link leads to the host function,
        // whose name can stand for its result there.
        if (b == ATTR_REFERENCED && current_scope->kind == SCOPE_PROGRAM_UNIT) {
            Symbol *own = own_of(current_scope), *host = parent_own_of(current_scope);
            if (own != nullptr && is_proc_kind(own, 5) && result_variable(own) == nullptr &&
                host != nullptr && s->target == host && !is_subroutine_type(host->type))
                resolve_as_host(s);
        }
        return false;
    }
    default:
        // Classes below S_NAME that have no case above cannot carry these attributes, and the
        // message is fatal. From S_NAME upwards flag goes on with its remaining steps.
        if (s->sclass < S_NAME) {
            report(MC_FATAL, 1261, s);
            return false;
        }
        return true;
    }
}

void first_use_typing(Symbol *s, uint32_t b)
{
    // Pointer assignment gives a class but no implicit type, so the type may still be 0
    // afterwards.
    if (b == ATTR_POINTER_ASSIGNED && s->sclass == S_NAME) {
        symbol_set_type(s, S_VARIABLE);
        return;
    }
    // A type already present is kept. Otherwise only two uses lead to an implicit type: passing on
    // a dummy without a class, and referring to a name without a class or to a procedure of kind
    // 3.
    if (s->type != 0) return;
    if (b == ATTR_ACTUAL_ARG && s->sclass == S_NAME && is_dummy(s)) {
        implicit_type(s, nullptr);
    } else if (b == ATTR_REFERENCED && (s->sclass == S_NAME || is_proc_kind(s, 3))) {
        Scope *own = scope_of(s);
        if (s->sclass == S_NAME && own != nullptr && own->kind == SCOPE_PROGRAM_UNIT &&
            own->own_symbol == nullptr) {
            // A main program before its first statement is known: only the
            // place of the first use, line and column, is kept.
            if (s->loc_file == 0 && s->loc_line == 0) {
                s->loc_file = uint32_t(get_lineno());
                s->loc_line = uint32_t(yy_colno());
            }
        } else {
            implicit_type(s, nullptr);
        }
    }
}

} // namespace

void flag(Symptr sp, uint32_t b)
{
    Symbol *s = symptr_to_symbolptr(sp);
    // The steps below depend on their order. Typing by first use comes before check_bit, so that
    // the checks see the class it settled, and the bit is stored last, so that they can tell a
    // repeated attribute from a first one.
    if (!flag_gate(s, b)) return;

    if (is_proc_kind(s, PK_PENDING) && (b & ATTR_POINTER_OR_ALLOCATABLE)) {
        display_error_message(MC_ERROR, 1681, s);
        return;
    }
    // An abstract interface only describes a procedure, so there is nothing to call or pass. The
    // bit is recorded all the same, but typing and the remaining checks are skipped.
    if ((s->eeflags & EEATTR_ABSTRACT) && (b == ATTR_INVOKED || b == ATTR_ACTUAL_ARG)) {
        report(MC_ERROR, b == ATTR_INVOKED ? 1682 : 1683, s);
        s->flags |= b;
        return;
    }
    first_use_typing(s, b);

    // With a RESULT name, such attributes belong to the result variable, and the two masks list
    // the bits refused on the function or ENTRY name. The name of an interface body is held to
    // this only from within its own scope. The message does not keep the bit from being stored.
    Symbol *r = result_variable(s);
    if (r != nullptr) {
        if (s->sclass == S_PROCEDURE && !is_dummy(s) && (b & ATTR_NOT_FOR_PROCEDURE) &&
            (s->pkind != PK_INTERFACE || own_of(current_scope) == s))
            display_error_message(MC_ERROR, 1262, sp, r->name);
        else if (s->sclass == S_ENTRY && (b & ATTR_NOT_FOR_ENTRY))
            display_error_message(MC_ERROR, 1263, sp, r->name);
    }

    if (!check_bit(s, b)) return;
    s->flags |= b;
    // The bit is copied so that a function and its result variable agree. The copy goes straight
    // into the word, without running the checks again for the function.
    if (s->result_of != nullptr) s->result_of->flags |= b;
}

// ---------------------------------------------------------------------------
// The third attribute word.

void sym_eflag(Symbol *s, uint32_t b)
{
    // This bit is only for named constants in an intrinsic module being compiled with
    // compile_intrinsic_modules. Without that setting the user gets an error; with it, a wrong
    // scope or class is an internal failure and panics.
    if (b == EATTR_IEEE_FEATURE) {
        if (!compile_intrinsic_modules) {
            display_error_message(MC_ERROR, 1363);
            return;
        }
        Scope *sc = current_scope;
        Symbol *own = own_of(sc);
        bool intrinsic_module = sc != nullptr && sc->kind == SCOPE_MODULE && own != nullptr &&
                                own->sclass == S_MODULE && (own->mod.naming_flags & MODULE_INTRINSIC);
        if (!intrinsic_module) Panic("IEEE flag set out of module");
        if (s->sclass != S_PARAMETER) Panic("IEEE_FEATURE on non-type");
        s->eflags |= b;
        return;
    }
    if (s->sclass < S_NAME && s->sclass != S_COMMON) {
        if (b == EATTR_PURE) display_error_message(MC_ERROR, 1364, s->name, "PURE");
        else display_error_message(MC_ERROR, 1370, s->name);
        return;
    }
    // VALUE passes a copy, so it cannot go with INTENT 2 or 3, OUT and INOUT, which return
    // something to the caller. Only the branch without a conflict makes the name a variable, but
    // the bit is stored after an error as well.
    if (b == EATTR_VALUE) {
        if (s->eflags & EATTR_VALUE) display_error_message(MC_ERROR, 1406, s, "VALUE");
        else if (has_flag(s, ATTR_POINTER)) display_error_message(MC_ERROR, 1408, s->name);
        else if (s->coai != nullptr) display_error_message(MC_ERROR, 1896, s, "VALUE");
        else if (s->sclass == S_ENTRY || s->sclass == S_PROCEDURE)
            display_error_message(MC_ERROR, 1409, s->name);
        else if (s->intent == 2 || s->intent == 3)
            display_error_message(MC_ERROR, 1410, s->name, intent_word(s->intent));
        else {
            if (s->ai != nullptr) display_error_message(MC_EXTENSION_F2008, 1407, s);
            symbol_set_type(s, S_VARIABLE);
        }
    } else if (b == EATTR_ELEMENTAL && is_proc(s)) {
        if (s->ai != nullptr) display_error_message(MC_ERROR, 1404, s->name);
        else if (has_flag(s, ATTR_POINTER)) display_error_message(MC_ERROR, 1405, s->name);
    }
    s->eflags |= b;
    if (s->result_of != nullptr) s->result_of->eflags |= b;
}

void eflag(Symptr s, uint32_t b) { sym_eflag(symptr_to_symbolptr(s), b); }

// ---------------------------------------------------------------------------
// The second attribute word.

namespace {

// The first reference of the current scope's table whose ultimate target
// is s.
Symbol *reference_to_in_current(Symbol *s)
{
    Scope *c = current_scope;
    for (uint32_t i = 0; i < c->hash_size; ++i) {
        Symbol *r = c->hash[i];
        if (r != nullptr && r->sclass == S_REFERENCE && ultimate_target(r) == s) return r;
    }
    return nullptr;
}

void eeflag_class(Symbol *s)
{
    // A CLASS entity needs an extensible type, so SEQUENCE and BIND(C) types, C_PTR and C_FUNPTR
    // are refused, and another type is marked as used polymorphically. A component must already
    // have POINTER or ALLOCATABLE recorded, so those bits have to be set before this one.
    if (!bc51_option) sym_eeflag(s, EEATTR_CURRENT_LAYOUT);
    if (s->sclass == S_COMPONENT && !has_flag(s, ATTR_POINTER | ATTR_ALLOCATABLE)) {
        display_error_message(MC_ERROR, 1412, s->name);
        return;
    }
    if (!type_is_derived(s->type)) return;
    Symbol *t = symptr_to_symbolptr(s->type);
    // The type is not yet known as S_TYPE, so its own flags cannot be set. The use is kept among
    // the pending flags instead, and the refusals below are not tried.
    if (t->sclass == S_IMPREF) {
        t->impref.pending_type_flags |= TF_POLYMORPHIC_USE;
        return;
    }
    t = ultimate_target(t);
    if (t->sclass != S_TYPE) return;
    Symptr tp = sp_of(t);
    if (t->dt.type_flags & TF_SEQUENCE) display_error_message(MC_ERROR, 1413, tp);
    else if (t->dt.type_flags & TF_BIND_C) display_error_message(MC_ERROR, 1414, tp);
    else if (tp == c_ptr_symptr || tp == c_funptr_symptr) display_error_message(MC_ERROR, 1415, tp);
    else t->dt.type_flags |= TF_POLYMORPHIC_USE;
}

void eeflag_contiguous(Symbol *s)
{
    // The first conflict found is the only one reported. A component passes only if POINTER is
    // already recorded and ai is set, so both must be in place before CONTIGUOUS is requested.
    Symbol *r = result_variable(s);
    if (foreign_interface_body(s)) display_error_message(MC_ERROR, 1857, s);
    else if (s->eeflags & EEATTR_CONTIGUOUS) display_error_message(MC_ERROR, 1406, s, "CONTIGUOUS");
    else if (s->sclass == S_COMPONENT && (!has_flag(s, ATTR_POINTER) || s->ai == nullptr))
        display_error_message(MC_ERROR, 4920, s);
    else if (s->sclass == S_PARAMETER) display_error_message(MC_ERROR, 1185, s, "CONTIGUOUS");
    else if (is_proc(s) && r != nullptr)
        display_error_message(MC_ERROR, 1858, "CONTIGUOUS", s, r);
    else if (s->sclass == S_ENTRY && r != nullptr)
        display_error_message(MC_ERROR, 1859, "CONTIGUOUS", s, r);
    else if (is_proc_kind(s, 1)) display_error_message(MC_ERROR, 1934, s, "CONTIGUOUS");
    else if (is_proc_kind(s, 9)) display_error_message(MC_ERROR, 1935, s, "CONTIGUOUS");
    else if (is_subroutine_type(s->type))  // a subroutine or an ENTRY of one
        display_error_message(MC_ERROR, 1936, s, "CONTIGUOUS");
}

// Returns the bit to record (0x80 in place of the procedure-pointer bit on
// a function's own name).
uint32_t eeflag_proc_pointer(Symbol *s)
{
    // On the current scope's own symbol the request concerns what the function returns, so the
    // accepted path answers with EEATTR_RETURNS_PROC_PTR. The branches that report a conflict
    // leave the ordinary bit to be recorded.
    if (s == own_of(current_scope)) {
        if (s->sclass != S_ENTRY && s->sclass != S_PROCEDURE)
            semerr("E: Procedure pointer declaration for non-procedure $X", s);
        else if (is_subroutine_type(s->type))
            semerr("E: Procedure pointer declaration for subroutine $X", s);
        else if (s->eeflags & EEATTR_RETURNS_PROC_PTR) display_error_message(MC_ERROR, 1949, s);
        else if (is_proc_pointer(s)) Panic("Procedure pointer not actual procedure");
        else if (result_variable(s) != nullptr)
            semerr("E: Procedure pointer declaration for $X which has a RESULT name $X", s,
                   result_variable(s));
        else {
            display_error_message(MC_EXTENSION_F2008, 1948, s);
            return EEATTR_RETURNS_PROC_PTR;
        }
        return EEATTR_PROC_POINTER;
    }
    // s is a result variable here, and its function is told directly that it returns a procedure
    // pointer. sym_eeflag does not copy the plain procedure-pointer bit through result_of, so this
    // is where the function learns of it.
    if (is_proc(s) && s->result_of != nullptr) {
        Symbol *f = s->result_of;
        if (f->eeflags & EEATTR_RETURNS_PROC_PTR) display_error_message(MC_ERROR, 1950, s, f);
        else f->eeflags |= EEATTR_RETURNS_PROC_PTR;
        return EEATTR_PROC_POINTER;
    }
    if (is_proc_pointer(s)) display_error_message(MC_ERROR, 1765, s);
    else if (s->eeflags & EEATTR_ABSTRACT) display_error_message(MC_ERROR, 1824, s);
    else if (s->sclass == S_COMPONENT || s->sclass == S_PROC_COMPONENT)
        display_error_message(MC_EXTENSION_F2003, 1766, s);
    else display_error_message(MC_EXTENSION_F2003, 1714, s);
    return EEATTR_PROC_POINTER;
}

// VOLATILE and ASYNCHRONOUS; returns the record that takes the bit.
Symbol *eeflag_volatile(Symbol *s, uint32_t b)
{
    bool volatile_bit = b == EEATTR_VOLATILE;
    // VOLATILE or ASYNCHRONOUS given in an inner scope holds only for that scope's view of the
    // entity. The entity gets the ELSEWHERE mark, and the bit goes to the local reference if there
    // is one. An ENTRY keeps the bit itself.
    if (scope_of(s) != current_scope && own_of(current_scope) != s) {
        Symbol *r = reference_to_in_current(s);
        s->eeflags |= volatile_bit ? EEATTR_VOLATILE_ELSEWHERE : EEATTR_ASYNCHRONOUS_ELSEWHERE;
        if (r != nullptr && s->sclass != S_ENTRY) s = r;
    }
    const char *word = volatile_bit ? "VOLATILE" : "ASYNCHRONOUS";
    if (s->sclass == S_ENTRY && in_subroutine()) {
        display_error_message(MC_ERROR, 1885, s, current_scope, word);
        return s;
    }
    if (volatile_bit) {
        if (s->eeflags & EEATTR_VOLATILE) display_error_message(MC_ERROR, 1419, s->name);
        else if (own_subroutine(s)) display_error_message(MC_ERROR, 1936, s, word);
    } else {
        if (s->sclass == S_PARAMETER) display_error_message(MC_ERROR, 1185, s, word);
        else if (s->eeflags & EEATTR_ASYNCHRONOUS) display_error_message(MC_ERROR, 1420, s->name);
        else if (is_proc_kind(s, 1)) display_error_message(MC_ERROR, 1934, s, word);
        else if (is_proc_kind(s, 9)) display_error_message(MC_ERROR, 1935, s, word);
        else if (own_subroutine(s)) display_error_message(MC_ERROR, 1936, s, word);
    }
    return s;
}

} // namespace

void sym_eeflag(Symbol *s, uint32_t b)
{
    // A binding name belongs to a procedure, so a generic hands the bit to its specific procedure
    // when it has one. Without one, the generic is refused like the other classes below S_NAME.
    if (b == EEATTR_BINDING_NAME && s->sclass == S_GENERIC && s->gen.specific != nullptr) s = s->gen.specific;

    if (s->sclass < S_NAME) {
        if (b & (EEATTR_NULLIFIED | EEATTR_DEALLOCATED | EEATTR_ALLOCATED)) display_error_message(MC_ERROR, 1036, s->name);
        else if (s->sclass == S_TYPE && (s->dt.type_flags & TF_ERRONEOUS)) {
        } else if (b == EEATTR_PROC_POINTER) display_error_message(MC_ERROR, 1033, s->name);
        else display_error_message(MC_FATAL, 1418, s->name);
        // The mark remembers that an error was given. On a type it silences later messages from
        // this branch, except those for ALLOCATE, DEALLOCATE and NULLIFY, and sym_bittest accepts
        // both marks without reporting again.
        if (s->sclass == S_TYPE) s->dt.type_flags |= TF_ERRONEOUS;
        else if (s->sclass == S_GENERIC) s->gen.gen_flags |= GENERIC_ATTRIBUTE_SET;
        return;
    }

    if (b == EEATTR_ALLOCATED || b == EEATTR_DEALLOCATED || b == EEATTR_VOLATILE ||
        b == EEATTR_NULLIFIED) {
        // These four requests concern the entity itself, so a host link is settled and followed
        // first. The intent and class read below would otherwise be those of the link.
        if (s->sclass == S_HOSTREF) {
            resolve_as_host(s);
            s = ultimate_target(s);
        }
        // A component (ALLOCATE of a structure component) is no variable
        // to be made; anything else that is not a procedure pointer is.
        if (!is_proc_pointer(s) && s->sclass != S_COMPONENT && s->sclass != S_PROC_COMPONENT)
            symbol_set_type(s, S_VARIABLE);
        const char *word = b == EEATTR_ALLOCATED ? "ALLOCATE"
                           : b == EEATTR_DEALLOCATED ? "DEALLOCATE"
                           : b == EEATTR_NULLIFIED ? "NULLIFY" : "VOLATILE";
        if (s->sclass == S_VARIABLE && s->intent == 1)
            display_error_message(MC_ERROR, b == EEATTR_VOLATILE ? 1615 : 1411, word, s);
        else if (is_proc_pointer(s) && (b == EEATTR_ALLOCATED || b == EEATTR_DEALLOCATED))
            display_error_message(MC_ERROR, is_proc(s) ? 1767 : 1768, word, s);
        else if (b == EEATTR_NULLIFIED && s->intent == 1)
            display_error_message(MC_ERROR, 1797, s);
    }

    // The bit stored may differ from the one requested, since a function's own name takes
    // EEATTR_RETURNS_PROC_PTR instead. The symbol may change as well, when eeflag_volatile returns
    // a local reference.
    uint32_t record = b;
    switch (b) {
    case EEATTR_CLASS: eeflag_class(s); break;
    case EEATTR_CONTIGUOUS: eeflag_contiguous(s); break;
    case EEATTR_PROTECTED:
        if (current_scope->kind != SCOPE_MODULE) display_error_message(MC_ERROR, 1416);
        else if (s->sclass == S_VARIABLE && (s->storage_class == STG_COMMON || has_flag(s, ATTR_EQUIV_COMMON)))
            display_error_message(MC_ERROR, 1417, s->name);
        else if (s->sclass == S_PARAMETER) display_error_message(MC_ERROR, 1185, s, "PROTECTED");
        break;
    case EEATTR_TYPE_BOUND:
        if (is_proc(s) && is_dummy(s) && s->pkind != PK_DUMMY) display_error_message(MC_ERROR, 1704, s);
        break;
    case EEATTR_PROC_POINTER: record = eeflag_proc_pointer(s); break;
    case EEATTR_VOLATILE:
    case EEATTR_ASYNCHRONOUS: s = eeflag_volatile(s, b); break;
    default: break;
    }
    s->eeflags |= record;
    // A result variable keeps the plain procedure-pointer bit to itself, because
    // eeflag_proc_pointer has already given its function the bit for returning one. Copying it
    // would make the function look like a procedure pointer.
    if (s->result_of != nullptr && record != EEATTR_PROC_POINTER) s->result_of->eeflags |= record;
}

void eeflag(Symptr s, uint32_t b) { sym_eeflag(symptr_to_symbolptr(s), b); }

void poly_dtype(Symptr sp, const Type_spec &spec)
{
    Symbol *s = symptr_to_symbolptr(sp);
    // The bit is up while yydtype sets the type, and is then taken down and requested again
    // through eeflag. The checks for CLASS look at the derived type in s->type, so they can run
    // only after yydtype.
    s->eeflags |= EEATTR_CLASS;
    yydtype(sp, spec);
    s->eeflags &= ~EEATTR_CLASS;
    eeflag(sp, EEATTR_CLASS);
}

// ---------------------------------------------------------------------------
// Use checks and module symbols.

int sym_bittest(Symptr sp, uint32_t bits)
{
    Symbol *s = symptr_to_symbolptr(sp);
    // The question is about the entity, so asking it settles a host link for good; this is not a
    // pure query. The answer is 1 without a message or 0 after one.
    if (s->sclass == S_HOSTREF) resolve_as_host(s);
    s = ultimate_target(s);
    Symptr tp = sp_of(s);
    if (s->sclass >= S_NAME) {
        if (s->flags & bits) return 1;
        // Procedure pointers do not carry ATTR_POINTER, so they need a test of their own in both
        // branches. When only POINTER is asked for, a function that returns a procedure pointer
        // passes too.
        if (bits == ATTR_POINTER_OR_ALLOCATABLE) {
            if (is_proc_pointer(s)) return 1;
            display_error_message(MC_ERROR, 1361, tp);
        } else if (bits == ATTR_POINTER) {
            if (is_proc_pointer(s) || (s->eeflags & EEATTR_RETURNS_PROC_PTR)) return 1;
            display_error_message(MC_ERROR, 1360, tp);
        } else {
            display_error_message(MC_ERROR, 1362, tp);
        }
        return 0;
    }
    // A generic or type already marked by an earlier error answers yes, so that one mistake does
    // not bring a second message.
    if (s->sclass == S_GENERIC && (s->gen.gen_flags & GENERIC_ATTRIBUTE_SET)) return 1;
    if (s->sclass == S_TYPE && (s->dt.type_flags & TF_ERRONEOUS)) return 1;
    display_error_message(MC_ERROR, 1362, tp);
    return 0;
}

void fix_module_symbols()
{
    Scope *c = current_scope;
    for (uint32_t i = 0; i < c->hash_size; ++i) {
        Symbol *s = c->hash[i];
        // Only names still without a class are settled. In a module a typed one becomes a variable
        // even if nothing refers to it, while in other scopes it must also have been referenced.
        // An untyped name in a module is marked as already reported, and elsewhere it is left as
        // it is.
        if (s == nullptr || s->sclass != S_NAME) continue;
        if (s->type != 0 && (c->kind == SCOPE_MODULE || has_flag(s, ATTR_REFERENCED)))
            symbol_set_type(s, S_VARIABLE);
        else if (c->kind == SCOPE_MODULE)
            s->eflags |= EATTR_ERROR_REPORTED;
    }
}
