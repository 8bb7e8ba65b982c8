// The construct stack of the statement parser.
//
// `stack` is an array of construct_entry of capacity `size`, doubled when a
// push reaches it; `sp` indexes the top entry.  Entry 0 stands for the
// program unit (its current and opening statement the root of the parse
// tree) and is never popped, so the open constructs are entries 1 to sp and
// a search for a construct never looks below 1.
//
// An interface body interrupts the executable part around it: the whole
// stack (array, capacity and top) is set aside in `stack2` and a fresh one
// started; END INTERFACE takes the enclosing one back.  stack2 always has
// one entry beyond sp2, where END INTERFACE leaves the array of the body
// just closed; yz_init_stack takes such an array again when it starts a
// stack at or below the depth of the body closed last (`tide2`).  A stack
// started at that depth again, the next body beside the one closed, is the
// usual case: it takes the array back too, else every interface body after
// the first would leave an array behind.  An array END INTERFACE displaces
// from that entry (one left there by a deeper body) is freed.
//
// Entries are plain records moved by value; a construct is identified by
// its current statement (the block labels are defined in), never by its
// position, because an overlap error removes entries from the middle.

#include "scanner/parser_support.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/alloc.h"
#include "core/node_types.h"
#include "core/parse_tree.h"
#include "diagnostics/catalogues.h"
#include "diagnostics/diagnostics.h"
#include "symbols/end_of_scope.h"
#include "symbols/symbols.h"

namespace construct_stack {

construct_entry *stack = nullptr;
int32_t sp = 0;
int32_t size = 0;
saved_stack *stack2 = nullptr;
int32_t sp2 = -1;
int32_t size2 = 0;
int32_t tide2 = -1;

construct_entry *push_entry(int32_t kind, Inode statement, Symptr name)
{
    if (++sp == size) {
        size *= 2;
        stack = static_cast<construct_entry *>(realloc90(stack, uint64_t(size) * sizeof *stack));
    }
    construct_entry *e = &stack[sp];
    *e = construct_entry{};
    e->current = statement;
    e->opening = statement;
    e->kind = kind;
    e->name = name;
    if (name != 0) {
        Symbol *n = symptr_to_symbolptr(name);
        if (n->sclass == S_CONSTRUCT) n->construct.word = statement;
    }
    return e;
}

void remove_entry(int32_t i)
{
    std::memmove(&stack[i], &stack[i + 1], sizeof *stack * size_t(sp - i));
}

Symptr leaf_symptr(Inode leaf)
{
    if (leaf == 0) return 0;
    Symptr s = SYMPTR(leaf);
    Symptr_checked_INDEX(s);
    return s;
}

} // namespace construct_stack

using namespace construct_stack;

namespace {

// The first open construct of a kind, from the top down; 0 for none.
int32_t find_kind(int32_t kind)
{
    for (int32_t i = sp; i >= 1; --i)
        if (stack[i].kind == kind) return i;
    return 0;
}

// The END statements counted for constructs left open without a name, in
// the order of their messages.
struct End_statement {
    const char *text;
    int32_t kinds[3];  // the kinds counted (0 ends the list)
};
constexpr End_statement endstmt_name[] = {
    {"ENDIF", {CK_IF_THEN}},
    {"ENDSELECT", {CK_SELECT_CASE, CK_SELECT_TYPE, CK_SELECT_RANK}},
    {"ENDDO", {CK_DO}},
    {"ENDASSOCIATE", {CK_ASSOCIATE}},
    {"!$OMP ENDCRITICAL", {omp_region_kind(N_OMP_CRITICAL)}},
    {"!$OMP ENDMASKED", {omp_region_kind(N_OMP_MASKED)}},
    {"!$OMP ENDMASTER", {omp_region_kind(N_OMP_MASTER)}},
    {"!$OMP ENDORDERED", {omp_region_kind(N_OMP_ORDERED)}},
    {"!$OMP ENDPARALLEL", {omp_region_kind(N_OMP_PARALLEL)}},
    {"!$OMP ENDPARALLELSECTIONS", {omp_region_kind(N_OMP_PARALLEL_SECTIONS)}},
    {"!$OMP ENDPARALLELWORKSHARE", {omp_region_kind(N_OMP_PARALLEL_WORKSHARE)}},
    {"!$OMP ENDSECTIONS", {omp_region_kind(N_OMP_SECTIONS)}},
    {"!$OMP ENDSINGLE", {omp_region_kind(N_OMP_SINGLE)}},
    {"!$OMP ENDTASK", {omp_region_kind(N_OMP_TASK)}},
    {"!$OMP ENDTASKGROUP", {omp_region_kind(N_OMP_TASKGROUP)}},
    {"!$OMP ENDWORKSHARE", {omp_region_kind(N_OMP_WORKSHARE)}},
    {"ENDBLOCK", {CK_BLOCK}},
    {"ENDTEAM", {CK_CHANGE_TEAM}},
    {"ENDCRITICAL", {CK_CRITICAL}},
    {"ENDFORALL", {CK_FORALL}},
    {"ENDWHERE", {CK_WHERE}},
};
constexpr int N_END_STATEMENTS = int(sizeof endstmt_name / sizeof endstmt_name[0]);

// The row of endstmt_name that counts a kind; -1 for none.
int end_statement_of(int32_t kind)
{
    for (int r = 0; r < N_END_STATEMENTS; ++r)
        for (int32_t k : endstmt_name[r].kinds)
            if (k != 0 && k == kind) return r;
    return -1;
}

// The construct's text in "Unterminated $C (construct $S)".
const char *unterminated_text(int32_t kind)
{
    switch (kind) {
    case CK_IF_THEN: return "IF-THEN";
    case CK_SELECT_CASE: return "SELECT";
    case CK_SELECT_TYPE: return "SELECT TYPE";
    case CK_SELECT_RANK: return "SELECT RANK";
    case CK_DO: return "DO";
    case CK_ASSOCIATE: return "ASSOCIATE";
    case CK_BLOCK: return "BLOCK";
    case CK_CHANGE_TEAM: return "CHANGE TEAM";
    case CK_CRITICAL: return "CRITICAL";
    case CK_FORALL: return "FORALL";
    default: return nullptr;
    }
}

// The Symptr of an interface block's generic spec: the leaf
// itself, or the first daughter of a generic-spec node.
Symptr generic_spec_symptr(Inode spec)
{
    if (tree_node(spec)->ntype != N_GENERIC_SPEC) return leaf_symptr(spec);
    int64_t d = DOWN(spec);
    return d > 0 ? leaf_symptr(Inode(d)) : 0;
}

bool owns_scope(int32_t kind)
{
    return kind == CK_ASSOCIATE || kind == CK_BLOCK || kind == CK_CHANGE_TEAM;
}

// Frees every array the stacks of an earlier parse hold: the current one
// and each set aside or left for reuse in stack2 (one array may stand in
// two places, the current stack and the entry beyond sp2).
void release_stacks()
{
    std::vector<construct_entry *> held;
    if (stack != nullptr) held.push_back(stack);
    for (int32_t i = 0; stack2 != nullptr && i < size2; ++i)
        if (stack2[i].stack != nullptr) held.push_back(stack2[i].stack);
    std::sort(held.begin(), held.end());
    held.erase(std::unique(held.begin(), held.end()), held.end());
    for (construct_entry *a : held) std::free(a);
    std::free(stack2);
    stack = nullptr;
    stack2 = nullptr;
    size = 0;
    size2 = 0;
}

} // namespace

void yz_init()
{
    release_stacks();
    sp2 = -1;
    size2 = 10;
    stack2 = static_cast<saved_stack *>(malloc90(uint64_t(size2) * sizeof *stack2));
    std::memset(stack2, 0, sizeof *stack2 * size_t(size2));
    tide2 = -1;
    yz_init_stack();
}

void yz_init_stack()
{
    if (PT_root == 0 || PT_root >= 0x8000000u) Panic("Invalid index for Inode number");
    if (sp2 >= 0 && sp2 <= tide2 && stack2[sp2 + 1].stack != nullptr) {
        stack = stack2[sp2 + 1].stack;
        size = stack2[sp2 + 1].size;
    } else {
        size = 25;
        stack = static_cast<construct_entry *>(malloc90(uint64_t(size) * sizeof *stack));
    }
    sp = 0;
    stack[0] = construct_entry{};
    stack[0].current = make_inode(PT_root);
    stack[0].opening = make_inode(PT_root);
}

void yz_push(int32_t kind, Inode statement, Inode name)
{
    push_entry(kind, statement, leaf_symptr(name));
}

int yz_check(int32_t kind, Inode statement, Inode name, const char *text)
{
    int32_t i = find_kind(kind);
    if (i == 0) {
        display_error_message(MC_ERROR, 1551, text);
        return 0;
    }
    stack[sp].current = statement;
    int result = 1;
    Symptr given = leaf_symptr(name);
    if (given != 0 && given != stack[i].name) {
        if (stack[i].name != 0) display_error_message(MC_ERROR, 1552, text, given, stack[i].name);
        else display_error_message(MC_ERROR, 1553, text, given);
        result = 0;
    }
    if (i != sp) {
        display_error_message(MC_ERROR, 1554, text);
        return 0;
    }
    return result;
}

void yz_pop(int32_t kind, Inode name, const char *text)
{
    int32_t i = find_kind(kind);
    if (i == 0) {
        display_error_message(MC_ERROR, 1551, text);
        return;
    }
    Symptr given = leaf_symptr(name);
    Symptr own = stack[i].name;
    if (i != sp && given != 0 && given != own) {
        display_error_message(MC_ERROR, 1555, text, given);
        return;
    }
    if (given != 0 && own == 0) display_error_message(MC_ERROR, 1553, text, given);
    else if (given != 0 && given != own) display_error_message(MC_ERROR, 1552, text, given, own);
    else if (given == 0 && own != 0) display_error_message(MC_ERROR, 1556, text, own);
    if (i != sp) display_error_message(MC_ERROR, 1554, text);
    if (owns_scope(kind)) end_scope();
    remove_entry(i);
    --sp;
}

Symptr yz_interface(Inode spec, uint32_t value)
{
    Symptr s = 0;
    if (spec != 0) s = generic_spec_symptr(spec);
    ++sp2;
    if (size2 - 1 <= sp2) {
        int32_t old = size2;
        size2 *= 2;
        stack2 = static_cast<saved_stack *>(realloc90(stack2, uint64_t(size2) * sizeof *stack2));
        std::memset(&stack2[old], 0, sizeof *stack2 * size_t(size2 - old));
    }
    stack2[sp2] = saved_stack{stack, size, sp, value, s};
    yz_init_stack();
    return s;
}

Symptr yz_endinterface(Inode spec, uint32_t *value)
{
    if (sp2 < 0) {
        display_error_message(MC_ERROR, 1551, "END INTERFACE");
        return 0;
    }
    if (spec != 0) {
        Symptr s = generic_spec_symptr(spec);
        if (s != stack2[sp2].spec) {
            // A generic named wrongly here is not reported again by later
            // checks.
            if (s != 0 && symptr_to_symbolptr(s)->sclass == S_GENERIC)
                symptr_to_symbolptr(s)->gen.gen_flags |= GENERIC_ERRONEOUS;
            display_error_message(MC_ERROR, 1485);
        }
    }
    tide2 = sp2;
    if (stack2[sp2 + 1].stack != nullptr && stack2[sp2 + 1].stack != stack) std::free(stack2[sp2 + 1].stack);
    stack2[sp2 + 1].stack = stack;
    stack2[sp2 + 1].size = size;
    stack = stack2[sp2].stack;
    size = stack2[sp2].size;
    sp = stack2[sp2].sp;
    *value = stack2[sp2].value;
    --sp2;
    return sp2 >= 0 ? stack2[sp2].spec : 0;
}

void yz_end()
{
    int32_t count[N_END_STATEMENTS] = {};
    for (int32_t i = 1; i <= sp; ++i) {
        const construct_entry &e = stack[i];
        if (e.kind > 0) {
            display_error_message(MC_ERROR, 1581, Symptr(e.kind));
        } else {
            const char *text = unterminated_text(e.kind);
            int row = end_statement_of(e.kind);
            if (row < 0) yperr("P: yz_end: corrupt stack");
            // A named construct is reported by its name; WHERE, which has
            // no text of its own here, and the OpenMP regions are counted
            // with their END statements, named or not.
            if (text != nullptr && e.name != 0) display_error_message(MC_ERROR, 1582, text, e.name);
            else ++count[row];
        }
        if (owns_scope(e.kind)) end_scope();
        else if (is_do_kind(e.kind) || e.kind == CK_SELECT_TYPE || e.kind == CK_SELECT_RANK) {
            if (e.scope_flag) end_scope();
        }
    }
    for (int r = 0; r < N_END_STATEMENTS; ++r) {
        if (count[r] == 1) display_error_message(MC_ERROR, 1583, endstmt_name[r].text);
        else if (count[r] > 1) display_error_message(MC_ERROR, 1584, count[r], endstmt_name[r].text);
    }
    sp = 0;
}

const char *blockname(int32_t kind)
{
    int row;
    if (kind > 0) {
        row = 0;
    } else {
        switch (kind) {
        case CK_DO: row = 0; break;
        case CK_IF_THEN: row = 1; break;
        case CK_SELECT_CASE: row = 2; break;
        case CK_WHERE: row = 3; break;
        case CK_FORALL: row = 4; break;
        case CK_SELECT_TYPE: row = 5; break;
        case CK_ASSOCIATE: row = 6; break;
        case omp_region_kind(N_OMP_CRITICAL): row = 7; break;
        case omp_region_kind(N_OMP_MASTER): row = 8; break;
        case omp_region_kind(N_OMP_ORDERED): row = 9; break;
        case omp_region_kind(N_OMP_PARALLEL): row = 10; break;
        case omp_region_kind(N_OMP_PARALLEL_SECTIONS): row = 12; break;
        case omp_region_kind(N_OMP_PARALLEL_WORKSHARE): row = 13; break;
        case omp_region_kind(N_OMP_SECTIONS): row = 14; break;
        case omp_region_kind(N_OMP_SINGLE): row = 15; break;
        case omp_region_kind(N_OMP_TASK): row = 16; break;
        case omp_region_kind(N_OMP_TASKGROUP): row = 17; break;
        case omp_region_kind(N_OMP_WORKSHARE): row = 18; break;
        case CK_BLOCK: row = 19; break;
        case CK_CHANGE_TEAM: row = 20; break;
        case CK_CRITICAL: row = 21; break;
        case omp_region_kind(N_OMP_MASKED): row = 22; break;
        case CK_SELECT_RANK: row = 23; break;
        default: row = 24; break;
        }
    }
    return blockname_string[row];
}
