// Statement labels and DO loops.
//
// A label symbol records the statement it stands on and, in one field, a
// block: before its definition the block of the first branch to it, after
// it the block it is defined in.  A block is the current statement of a
// construct entry.  Statement nodes are made in source order, so a block
// whose node number is smaller began earlier; a forward branch from an
// earlier block into the block of the definition comes from outside it.
//
// A label on END IF, END SELECT or END DO belongs inside the construct it
// closes: the END operation leaves the construct open and sets a pending
// flag, and the label's definition, which the grammar makes next, pops it.
// END DO with a label takes its loop's entry out at once but leaves the
// top index where it was, so that the definition finds the block the label
// ends on the top and pops it.

#include "scanner/parser_support.h"

#include "core/node_types.h"
#include "core/parse_tree.h"
#include "diagnostics/diagnostics.h"
#include "diagnostics/error_location.h"
#include "symbols/end_of_scope.h"
#include "symbols/symbol_entry.h"
#include "symbols/symbols.h"

using namespace construct_stack;

uint8_t is_endif_label = 0;
uint8_t is_enddo_label = 0;
uint8_t is_endselectcase_label = 0;
uint8_t is_endselectrank_label = 0;
uint8_t is_endselecttype_label = 0;

namespace {

Symbol *label_of(Symptr l) { return symptr_to_symbolptr(l); }

// Whether block a began before block b: statement nodes are made in source
// order.
bool earlier_block(Inode a, Inode b) { return a < b; }

bool opens_construct(uint32_t ntype)
{
    switch (ntype) {
    case N_IF_CONSTRUCT: case N_DO_CONSTRUCT: case N_SELECT: case N_SELECT_TYPE:
    case N_ASSOCIATE: case N_BLOCK: case N_CRITICAL: case N_CHANGE_TEAM:
        return true;
    default:
        return false;
    }
}

// Pops the top entry, ending the scope of the construct when it holds one.
void pop_top(bool end_its_scope)
{
    if (end_its_scope) end_scope();
    --sp;
}

// The daughters of a statement after its own label leaf.
Inode first_operand(Inode statement)
{
    int64_t d = DOWN(statement);
    Inode n = d > 0 ? Inode(d) : 0;
    if (n != 0 && tree_node(n)->ntype == N_LABEL) n = NEXT(n);
    return n;
}

// The name check of END DO against the DO it closes.
void enddo_name_check(Symptr given, Symptr own)
{
    if (given != 0 && own == 0) display_error_message(MC_ERROR, 1568, given);
    else if (given != 0 && given != own) display_error_message(MC_ERROR, 1569, given, own);
    else if (given == 0 && own != 0) display_error_message(MC_ERROR, 1570, own);
}

// The message for END DO without a label that closes a DO below other
// constructs.
void enddo_overlap(int32_t top_kind)
{
    switch (top_kind) {
    case CK_IF_THEN: display_error_message(MC_ERROR, 1566); break;
    case CK_SELECT_CASE: display_error_message(MC_ERROR, 1567); break;
    case CK_SELECT_TYPE: display_error_message(MC_ERROR, 1617); break;
    default: display_error_message(MC_ERROR, 1576, blockname(top_kind)); break;
    }
}

bool name_matches(Symptr given, Symptr own) { return given == own; }

} // namespace

void add_label(Inode statement, int64_t label)
{
    if (label == -1) return;
    if (label < 0) label = -label;
    Symptr l = ideclare_symbol(Stringptr(label), S_LABEL);
    Inode leaf = PT_create(N_LABEL, -int64_t(l));
    PT_addsub(statement, leaf);
    define_label(l, statement);
}

void define_label(Symptr lp, Inode statement)
{
    Symbol *l = label_of(lp);
    if (l->label.stmt != 0) display_error_message(MC_ERROR, 1571, lp);
    else l->label.stmt = statement;

    uint32_t ntype = tree_node(statement)->ntype;
    int32_t level = sp;
    if (opens_construct(ntype)) {
        // The construct this statement opens is already on the stack.
        if (sp < 1) yperr("P: Stack underflow in LABEL");
        level = sp - 1;
    }
    Inode block = 0;
    if (level != 0) block = ntype == N_END_SELECT ? stack[level].opening : stack[level].current;

    if (l->label.block != 0 && earlier_block(l->label.block, block)) {
        if (!is_endif_label) {
            display_error_message(MC_ERROR, 1572, l->name, blockname(stack[level].kind));
        } else if (level >= 2 && earlier_block(l->label.block, stack[level - 1].current)) {
            display_error_message(MC_ERROR, 1572, l->name, blockname(stack[level - 1].kind));
        } else {
            display_error_message(MC_DELETED, 1573);
        }
    }
    l->label.block = stack[level].current;
    l->label.construct_kind = stack[level].kind;

    if (is_enddo_label) {
        is_enddo_label = 0;
        pop_top(stack[sp].scope_flag && stack[sp].kind == int32_t(lp));
    } else if (is_endif_label) {
        l->label.endif_mark = 1;
        l->label.if_depth = sp;
        is_endif_label = 0;
        pop_top(false);
    } else if (is_endselectcase_label) {
        is_endselectcase_label = 0;
        pop_top(false);
    } else if (is_endselectrank_label || is_endselecttype_label) {
        is_endselectrank_label = 0;
        is_endselecttype_label = 0;
        pop_top(stack[sp].scope_flag != 0);
    }

    while (sp > 0 && stack[sp].kind == int32_t(lp)) {
        if (stack[sp].name != 0) display_error_message(MC_ERROR, 1574, stack[sp].name, lp, lp, stack[sp].name);
        pop_top(stack[sp].scope_flag != 0);
    }
    for (int32_t i = sp; i >= 1; --i) {
        if (stack[i].kind != int32_t(lp)) continue;
        display_error_message(MC_ERROR, 1575, lp);
        remove_entry(i);
        --sp;
    }
}

void yz_goto(Symptr lp)
{
    Symbol *l = label_of(lp);
    if (l->label.stmt == 0) {
        if (l->label.block == 0) l->label.block = stack[sp].current;
        return;
    }
    for (int32_t i = 0; i <= sp; ++i)
        if (stack[i].current == l->label.block) return;
    if (l->label.endif_mark && l->label.if_depth == sp + 1) display_error_message(MC_DELETED, 1573);
    else display_error_message(MC_ERROR, 1572, l->name, blockname(l->label.construct_kind));
}

void yz_do(Inode statement, Inode name)
{
    construct_entry *e = push_entry(CK_DO, statement, leaf_symptr(name));
    Inode d = first_operand(statement);
    if (d != 0 && tree_node(d)->ntype == N_LABEL_REFERENCE) {
        Symptr t = leaf_symptr(d);
        e->kind = int32_t(t);
        if (label_of(t)->label.branch_refs != 0) display_error_message(MC_ERROR, 1559, label_of(t)->name);
        d = NEXT(d);
    }
    if (d == 0) return;
    if (tree_node(d)->ntype == N_IMPLIED_DO_CONTROL) {
        int64_t v = DOWN(d);
        if (v <= 0) return;
        e->state = leaf_symptr(Inode(v));
        for (int32_t i = 1; i < sp; ++i)
            if (stack[i].state == e->state) display_error_message(MC_ERROR, 1560, e->state);
    } else if (tree_node(d)->ntype == N_DO_CONCURRENT) {
        e->scope_flag = 1;
    }
}

void yz_enddo(Inode name)
{
    int32_t found = 0;
    for (int32_t i = sp; i >= 1 && found == 0; --i)
        if (is_do_kind(stack[i].kind)) found = i;
    if (found == 0) {
        display_error_message(MC_ERROR, 1561);
        return;
    }
    Symptr given = leaf_symptr(name);
    if (found != sp && given != 0 && given != stack[found].name) {
        display_error_message(MC_ERROR, 1562);
        return;
    }

    int32_t closed = found;
    Symptr t = 0;
    int32_t label = yy_lookahead_label();
    if (label <= 0) {
        if (stack[found].kind > 0) {
            display_error_message(MC_ERROR, 1565, Symptr(stack[found].kind));
        } else if (found != sp && stack[sp].kind < 0) {
            enddo_overlap(stack[sp].kind);
        } else {
            enddo_name_check(given, stack[found].name);
        }
    } else {
        is_enddo_label = 1;
        t = ideclare_symbol(Stringptr(label), S_LABEL);
        int32_t match = 0;
        for (int32_t i = found; i >= 1 && match == 0; --i)
            if (stack[i].kind == int32_t(t)) match = i;
        if (match != 0 && match < found) {
            if (stack[found].state != 0) display_error_message(MC_ERROR, 1563, stack[found].state, t);
            else display_error_message(MC_ERROR, 1564, t);
            closed = match;
        } else if (match == 0 && stack[found].kind > 0) {
            display_error_message(MC_ERROR, 1933, t, Symptr(stack[found].kind));
        }
    }

    // The definition of the END DO's label ends the scope of the loop it
    // terminates itself, when that loop is the top entry, which the
    // definition pops.  A loop closed from below other constructs is taken
    // out here, and so is its scope: left to the definition, it would stay
    // open for the rest of the unit.
    bool deferred = is_enddo_label && stack[closed].kind == int32_t(t) && closed == sp;
    if (stack[closed].scope_flag && !deferred) end_scope();
    remove_entry(closed);
    if (label <= 0) --sp;
}

void yz_endif(Inode name)
{
    Symptr given = leaf_symptr(name);
    if (sp > 0 && stack[sp].kind == CK_IF_THEN && name_matches(given, stack[sp].name) &&
        yy_lookahead_label() > 0) {
        is_endif_label = 1;
        return;
    }
    if (!is_endif_label) yz_pop(CK_IF_THEN, name, "ENDIF");
}

void yz_endselect(Inode name)
{
    int32_t found = 0;
    for (int32_t i = sp; i >= 1 && found == 0; --i) {
        int32_t k = stack[i].kind;
        if (k == CK_SELECT_CASE || k == CK_SELECT_TYPE || k == CK_SELECT_RANK) found = i;
    }
    Symptr given = leaf_symptr(name);
    if (found != 0 && found == sp && name_matches(given, stack[sp].name) && yy_lookahead_label() > 0) {
        switch (stack[sp].kind) {
        case CK_SELECT_CASE: is_endselectcase_label = 1; break;
        case CK_SELECT_RANK: is_endselectrank_label = 1; break;
        default: is_endselecttype_label = 1; break;
        }
        return;
    }
    if (is_endselectcase_label || is_endselectrank_label || is_endselecttype_label) return;
    if (found == 0) {
        yz_pop(CK_SELECT_CASE, name, "ENDSELECT");
        return;
    }
    int32_t kind = stack[found].kind;
    if (kind != CK_SELECT_CASE && stack[found].scope_flag) {
        // The last guard's scope; the construct no longer holds one, also
        // when the pop below refuses to take it.
        end_scope();
        stack[found].scope_flag = 0;
    }
    yz_pop(kind, name, "ENDSELECT");
}

void yz_asgn(Inode name_leaf)
{
    Symptr v = leaf_symptr(name_leaf);
    for (int32_t i = 1; i <= sp; ++i)
        if (stack[i].state == v) display_error_message(MC_ERROR, 1585, v);
}
