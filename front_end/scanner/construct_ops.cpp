// The construct operations: one for each statement that opens, continues
// or ends a construct other than a DO loop, and the EXIT, CYCLE and ENTRY
// checks.  Each is the push, check or pop of the construct stack with its
// construct's kind and text.
//
// Construct scopes are made here, at parse time: ASSOCIATE and CHANGE TEAM
// open theirs (the pop ends it), BLOCK is given the one the grammar opened,
// and each SELECT TYPE or SELECT RANK guard ends the previous guard's scope
// and opens its own, in which it declares the construct's associate name.
// Every such scope records the statement that opened it as its
// program-unit root, which is how statement analysis finds it.

#include "scanner/parser_support.h"

#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/string_table.h"
#include "diagnostics/diagnostics.h"
#include "symbols/end_of_scope.h"
#include "symbols/scopes.h"
#include "symbols/symbol_lookup.h"
#include "symbols/symbols.h"

using namespace construct_stack;

namespace {

// The ELSE test after the check of ELSE IF, ELSE, masked ELSEWHERE and
// ELSEWHERE: a part that follows the construct's unconditional part.  A
// name on the statement is optional, so a statement without one belongs
// to the construct whatever its name.
void else_test(int32_t kind, Inode name, const char *text, const char *after, bool unconditional)
{
    if (sp == 0 || stack[sp].kind != kind) return;
    Symptr given = leaf_symptr(name);
    if (given != 0 && given != stack[sp].name) return;
    if (stack[sp].state == 1) display_error_message(MC_ERROR, 1577, text, after);
    if (unconditional) stack[sp].state = 1;
}

// The first operand of a statement: the daughter after its label and
// construct-name leaves.
Inode operand_of(Inode statement)
{
    int64_t d = DOWN(statement);
    Inode n = d > 0 ? Inode(d) : 0;
    while (n != 0 && (tree_node(n)->ntype == N_LABEL || tree_node(n)->ntype == N_CONSTRUCT_NAME)) n = NEXT(n);
    return n;
}

// A SELECT TYPE or SELECT RANK guard: checks it, ends the previous guard's
// scope and opens its own.  Returns 0 when the check failed (nothing else
// is done).
int begin_guard(int32_t kind, Inode statement, Inode name, const char *text)
{
    if (!yz_check(kind, statement, name, text)) return 0;
    if (stack[sp].scope_flag) end_scope();
    stack[sp].scope_flag = 1;
    return 1;
}

void type_guard(Inode statement, Inode name, const char *text, const Type_spec &type, uint32_t extra)
{
    if (!begin_guard(CK_SELECT_TYPE, statement, name, text)) return;
    guard_associate_name(stack[sp].associate_name, type, extra);
    set_current_scope_puroot(statement);
}

// The rank a RANK statement selects for the record of its associate name:
// an integer literal from 1 to 31; 0 for anything else (RANK (0), RANK (*),
// RANK DEFAULT and expressions), which gets no record here.
int literal_rank(Inode statement)
{
    Inode e = operand_of(statement);
    if (e == 0 || tree_node(e)->ntype != N_INTEGER_LITERAL || DOWN(e) >= 0) return 0;
    const char *text = strptr_to_charp(SYMPTR(e));
    int rank = 0;
    for (const char *p = text; *p != 0; ++p) {
        if (*p < '0' || *p > '9') return 0;
        rank = rank * 10 + (*p - '0');
        if (rank > 31) return 0;
    }
    return rank;
}

// The selector of a SELECT RANK statement when it is a plain name.
Symbol *rank_selector(Inode statement)
{
    Inode s = operand_of(statement);
    if (s != 0 && tree_node(s)->ntype == N_ASSOCIATION) {
        int64_t a = DOWN(s);
        s = a > 0 ? NEXT(Inode(a)) : 0;
    }
    if (s == 0 || tree_node(s)->ntype != N_NAME) return nullptr;
    return symptr_to_symbolptr(leaf_symptr(s));
}

const char *end_region_text(uint32_t directive)
{
    switch (directive) {
    case N_OMP_MASKED: return "!OMP MASKED";
    case N_OMP_MASTER: return "!OMP MASTER";
    case N_OMP_ORDERED: return "!OMP ORDERED";
    case N_OMP_PARALLEL: return "!$OMP END PARALLEL";
    case N_OMP_PARALLEL_SECTIONS: return "!$OMP END PARALLELSECTIONS";
    case N_OMP_PARALLEL_WORKSHARE: return "!$OMP END PARALLELWORKSHARE";
    case N_OMP_SECTIONS: return "!$OMP END SECTIONS";
    case N_OMP_SINGLE: return "!$OMP END SINGLE";
    case N_OMP_TASK: return "!$OMP END TASK";
    case N_OMP_TASKGROUP: return "!$OMP END TASKGROUP";
    case N_OMP_WORKSHARE: return "!$OMP END WORKSHARE";
    default: return "!$OMP IMPOSSIBLE";
    }
}

bool any_do_open()
{
    for (int32_t i = 1; i <= sp; ++i)
        if (is_do_kind(stack[i].kind)) return true;
    return false;
}

// The first open construct, from the outside in, with the construct name;
// 0 for none.
int32_t named_entry(Symptr name)
{
    for (int32_t i = 1; i <= sp; ++i)
        if (stack[i].name == name) return i;
    return 0;
}

} // namespace

void yz_ifthen(Inode statement, Inode name) { yz_push(CK_IF_THEN, statement, name); }

void yz_elseif(Inode statement, Inode name)
{
    yz_check(CK_IF_THEN, statement, name, "ELSEIF");
    else_test(CK_IF_THEN, name, "ELSEIF", "ELSE", false);
}

void yz_else(Inode statement, Inode name)
{
    yz_check(CK_IF_THEN, statement, name, "ELSE");
    else_test(CK_IF_THEN, name, "ELSE", "ELSE", true);
}

void yz_select(Inode statement, Inode name) { yz_push(CK_SELECT_CASE, statement, name); }

void yz_case(Inode statement, Inode name) { yz_check(CK_SELECT_CASE, statement, name, "CASE"); }

void yz_where(Inode statement, Inode name) { yz_push(CK_WHERE, statement, name); }

void yz_masked_elsewhere(Inode statement, Inode name)
{
    yz_check(CK_WHERE, statement, name, "ELSEWHERE");
    else_test(CK_WHERE, name, "ELSEWHERE", "ELSEWHERE", false);
}

void yz_elsewhere(Inode statement, Inode name)
{
    yz_check(CK_WHERE, statement, name, "ELSEWHERE");
    else_test(CK_WHERE, name, "ELSEWHERE", "ELSEWHERE", true);
}

void yz_endwhere(Inode name) { yz_pop(CK_WHERE, name, "ENDWHERE"); }

void yz_forall(Inode statement, Inode name) { yz_push(CK_FORALL, statement, name); }

void yz_endforall(Inode name)
{
    // The scope of the FORALL's index names, which the grammar opened.
    if (current_scope->kind == SCOPE_BLOCK) end_scope();
    yz_pop(CK_FORALL, name, "ENDFORALL");
}

void yz_associate(Inode statement, Inode name)
{
    begin_scope(SCOPE_CONSTRUCT);
    set_current_scope_puroot(statement);
    yz_push(CK_ASSOCIATE, statement, name);
}

void yz_endassociate(Inode name) { yz_pop(CK_ASSOCIATE, name, "ENDASSOCIATE"); }

void yz_block(Inode statement, Inode name)
{
    set_current_scope_puroot(statement);
    yz_push(CK_BLOCK, statement, name);
}

void yz_endblock(Inode name) { yz_pop(CK_BLOCK, name, "ENDBLOCK"); }

void yz_critical(Inode statement, Inode name) { yz_push(CK_CRITICAL, statement, name); }

void yz_endcritical(Inode name) { yz_pop(CK_CRITICAL, name, "ENDCRITICAL"); }

void yz_change_team(Inode statement, Inode name)
{
    begin_scope(SCOPE_CONSTRUCT);
    set_current_scope_puroot(statement);
    yz_push(CK_CHANGE_TEAM, statement, name);
}

void yz_endteam(Inode name) { yz_pop(CK_CHANGE_TEAM, name, "ENDTEAM"); }

void yz_selecttype(Inode statement, Inode name, Stringptr associate_name)
{
    construct_entry *e = push_entry(CK_SELECT_TYPE, statement, leaf_symptr(name));
    e->associate_name = associate_name;
}

void yz_set_selecttype_info(uint32_t type, uint32_t kind, uint32_t len)
{
    if (sp == 0 || stack[sp].kind != CK_SELECT_TYPE) return;
    stack[sp].selector_type = type;
    stack[sp].selector_kind = kind;
    stack[sp].selector_len = len;
}

void yz_type_guard_default(Inode statement, Inode name)
{
    // The selector's words of the top entry; a guard that is not directly
    // in a SELECT TYPE fails its check before they are used.
    const construct_entry &e = stack[sp];
    Type_spec selector{e.selector_type, int32_t(e.selector_len), int32_t(e.selector_kind)};
    type_guard(statement, name, "CLASS DEFAULT", selector, EEATTR_CLASS);
}

void yz_type_guard_in(Inode statement, Inode name, uint32_t type)
{
    type_guard(statement, name, "CLASS IS", Type_spec{type, 0, 0}, EEATTR_CLASS);
}

void yz_type_guard_is(Inode statement, Inode name, const Type_spec &type)
{
    type_guard(statement, name, "TYPE IS", type, 0);
}

void yz_selectrank(Inode statement, Inode name, Stringptr associate_name)
{
    construct_entry *e = push_entry(CK_SELECT_RANK, statement, leaf_symptr(name));
    e->associate_name = associate_name;
    e->selector = rank_selector(statement);
}

void yz_rank(Inode statement, Inode name)
{
    if (!begin_guard(CK_SELECT_RANK, statement, name, "RANK")) return;
    const construct_entry &e = stack[sp];
    rank_associate_name(e.selector != nullptr ? find_symptr(e.selector) : 0, e.associate_name,
                        literal_rank(statement));
    set_current_scope_puroot(statement);
}

void yz_omp_region(uint32_t directive, Inode statement)
{
    push_entry(omp_region_kind(directive), statement, 0);
}

void yz_omp_end_region(uint32_t directive)
{
    yz_pop(omp_region_kind(directive), 0, end_region_text(directive));
}

void yz_omp_critical(Inode statement, Inode name)
{
    yz_push(omp_region_kind(N_OMP_CRITICAL), statement, name);
}

void yz_omp_end_critical(Inode name)
{
    yz_pop(omp_region_kind(N_OMP_CRITICAL), name, "!$OMP END CRITICAL");
}

void yz_omp_check_section(Inode name)
{
    const char *text = "!$OMP SECTION";
    int32_t found = 0;
    for (int32_t i = sp; i >= 1 && found == 0; --i) {
        int32_t k = stack[i].kind;
        if (k == omp_region_kind(N_OMP_SECTIONS) || k == omp_region_kind(N_OMP_PARALLEL_SECTIONS)) found = i;
    }
    if (found == 0) {
        display_error_message(MC_ERROR, 1551, text);
        return;
    }
    // Labels defined and branches recorded in a section carry no block.
    stack[sp].current = 0;
    Symptr given = leaf_symptr(name);
    if (given != 0 && given != stack[found].name) {
        if (stack[found].name != 0) display_error_message(MC_ERROR, 1552, text, given, stack[found].name);
        else display_error_message(MC_ERROR, 1553, text, given);
    }
    if (found != sp) display_error_message(MC_ERROR, 1554, text);
}

void yz_exit(Inode name)
{
    Symptr given = leaf_symptr(name);
    if (given == 0) {
        if (!any_do_open()) display_error_message(MC_ERROR, 1856);
        return;
    }
    int32_t i = named_entry(given);
    if (i == 0) display_error_message(MC_ERROR, 1579, given);
    else if (!is_do_kind(stack[i].kind)) display_error_message(MC_EXTENSION_F2008, 1855, blockname(stack[i].kind));
}

void yz_cycle(Inode name)
{
    Symptr given = leaf_symptr(name);
    if (given == 0) {
        if (!any_do_open()) display_error_message(MC_ERROR, 1580, "CYCLE");
        return;
    }
    int32_t i = named_entry(given);
    if (i == 0) display_error_message(MC_ERROR, 1579, given);
    else if (!is_do_kind(stack[i].kind)) display_error_message(MC_ERROR, 1578, given);
}

void yz_entry(Stringptr entry_name)
{
    if (sp != 0) display_error_message(MC_ERROR, 1557, entry_name);
}
