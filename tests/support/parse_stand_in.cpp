// The stand-in statement grammar of parse_stand_in.h.

#include "parse_stand_in.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <map>

#include "core/arrayinfo.h"
#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/string_table.h"
#include "core/type_codes.h"
#include "core/type_spec.h"
#include "diagnostics/diagnostics.h"
#include "diagnostics/error_location.h"
#include "expr_builder.h"
#include "scanner/parser_support.h"
#include "symbols/end_of_scope.h"
#include "symbols/scopes.h"
#include "symbols/symbol_classes.h"
#include "symbols/symbol_entry.h"
#include "symbols/symbol_lookup.h"
#include "symbols/symbols.h"

namespace parse_stand_in {

namespace {

// The node type of an ordinary program-unit node: a code of the stand-in's
// own (statement analysis does not look at it).
constexpr uint32_t UNIT_NODE = 6;

// Where statements go: a program unit, or an interface block (whose bodies
// are program units of their own).
struct Container {
    Inode node;
    // For a unit, end_unit compares this with the current scope to tell whether the scopes opened
    // inside were closed, then makes its parent current.
    Scope *scope;
    // Read by begin_unit, which turns a unit opened directly inside the block into an interface
    // body, and by end_unit, which refuses to let END close the block.
    bool interface_block;
};

// Kept at file level because the grammar function handed to set_statement_grammar takes no
// arguments. load replaces the whole object, while grammar resets just the outcome, the containers
// and the line.
struct State {
    Program program;
    Outcome outcome;
    std::vector<Container> containers;
    // Keyed by the upper-case name for the whole program, not per unit. An opening statement
    // overwrites the entry, so a later EXIT or END refers to the symbol declared last.
    std::map<std::string, Symptr> construct_names;
    // Lets a repeated INTERFACE, or the END INTERFACE, of the same generic refer to the symbol
    // declared at its first appearance.
    std::map<std::string, Symptr> generics;
    // The scopes opened for FORALL index names (the grammar's own: END
    // FORALL ends one, and the unit's END those of FORALLs left open).
    std::vector<Scope *> forall_scopes;
    // Index from 0 into the program. Node places and failure messages use line + 1.
    int line = 0;
};

State state;

std::string upper(std::string s)
{
    // The cast matters because toupper is undefined for a negative char value.
    for (char &c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Upper-casing makes "sub" and "SUB" one name. Label digits pass through unchanged, so labels use
// this as well.
Stringptr text_of(const std::string &name) { return mkstring(upper(name).c_str()); }

// An empty text is not a number, so it can't be taken for a label.
bool all_digits(const std::string &t)
{
    if (t.empty()) return false;
    for (char c : t)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// The tokens of a line: split at blanks outside parentheses.
std::vector<std::string> tokens_of(const std::string &line)
{
    std::vector<std::string> out;
    std::string cur;
    int depth = 0;
    for (char c : line) {
        if (c == '(') ++depth;
        if (c == ')') --depth;
        // Blanks inside parentheses stay in the token: "a(1, 2) = 3" gives "a(1, 2)", "=" and "3".
        // The depth must be exactly 0 to split, so an unbalanced parenthesis joins what follows
        // into one token.
        if (depth == 0 && std::isspace(static_cast<unsigned char>(c))) {
            if (!cur.empty()) out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    // The last token has no blank after it, so it is stored here.
    if (!cur.empty()) out.push_back(cur);
    return out;
}

struct Line {
    int64_t label = -1;         // Stringptr of the label's digits, -1 for none
    std::string construct;      // the construct name before ":"
    std::string keyword;
    std::vector<std::string> operands;
};

// The parts are optional but their order is fixed: "10 outer: do i" gives the label text 10, the
// construct "outer", the keyword "do" and the operand "i". A line with just a label or a construct
// name leaves the keyword empty, and grammar skips it.
Line parse_line(const std::string &text)
{
    Line l;
    std::vector<std::string> t = tokens_of(text);
    size_t i = 0;
    if (i < t.size() && all_digits(t[i])) l.label = int64_t(text_of(t[i++]));
    // The size test keeps a lone ":" from becoming an empty construct name.
    if (i < t.size() && t[i].size() > 1 && t[i].back() == ':') {
        l.construct = t[i].substr(0, t[i].size() - 1);
        ++i;
    }
    if (i < t.size()) l.keyword = t[i++];
    for (; i < t.size(); ++i) l.operands.push_back(t[i]);
    return l;
}

// Records a test failure without stopping the run, so the lines after it are still processed, and
// makes the grammar's result 1.
void fail(const std::string &why)
{
    // The range check is needed because grammar also reports a missing END after its loop, when
    // line equals the program's size. The quoted text is then empty.
    std::string text = size_t(state.line) < state.program.size() ? state.program[size_t(state.line)] : "";
    ADD_FAILURE() << "stand-in line " << state.line + 1 << " \"" << text << "\": " << why;
    state.outcome.result = 1;
}

// The container statements are appended to.
Inode container_node() { return state.containers.empty() ? make_inode(PT_root) : state.containers.back().node; }

// Appends the node to the innermost container before its operands exist, so a caller must push or
// pop containers with that in mind. The node is also stored under the line's index, which requires
// grammar to have sized the statements vector first.
Inode statement(uint32_t ntype)
{
    Inode n = PT_create(ntype, 0);
    PT_setplace(n, make_place(0, uint32_t(state.line + 1)));
    PT_appsub(container_node(), n);
    state.outcome.statements[size_t(state.line)] = n;
    return n;
}

// A zero daughter is skipped, so an absent construct name or a failed expression can be passed
// straight in. Returning the daughter lets a call be nested in the operation that needs the leaf.
Inode add(Inode parent, Inode daughter)
{
    if (daughter != 0) PT_appsub(parent, daughter);
    return daughter;
}

// Serves the places that refer to a label. A statement's own label goes to add_label as text
// instead.
Symptr label_symbol(const std::string &digits) { return ideclare_symbol(text_of(digits), S_LABEL); }

// A construct-name leaf; the opening statement of a construct declares the
// name, the others refer to it (and declare a name never declared).
Inode construct_leaf(const std::string &name, bool opening, int sclass = S_CONSTRUCT)
{
    // Zero stands for an unnamed construct: add ignores it, and it is passed on to the construct
    // operations as it is.
    if (name.empty()) return 0;
    std::string key = upper(name);
    auto it = state.construct_names.find(key);
    Symptr s;
    // An opening statement declares the name even if the map already holds it, so the front end
    // sees a repeated declaration.
    if (opening || it == state.construct_names.end()) {
        s = ideclare_symbol(text_of(name), sclass);
        state.construct_names[key] = s;
    } else {
        s = it->second;
    }
    return PT_leaf(N_CONSTRUCT_NAME, int64_t(s));
}

// The optional construct name of a statement that continues or ends a
// construct: its first operand.
Inode trailing_name(const Line &l)
{
    return l.operands.empty() ? 0 : construct_leaf(l.operands[0], false);
}

// A name used as a variable: declared, or entered as a use.
Symptr variable(const std::string &name)
{
    // A symbol already found is reused whatever its class. The S_VARIABLE class applies just to a
    // name entered here.
    if (Symbol *s = find_symbol(text_of(name), S_NAME, current_scope)) return find_symptr(s);
    return iget_symbol(text_of(name), S_VARIABLE);
}

// An expression; a name not declared is entered as a use.
Inode expression(const std::string &text)
{
    Inode n = expr_builder::build(text, {}, [](const std::string &name) {
        return symptr_to_symbolptr(iget_symbol(text_of(name), S_NAME));
    });
    // The failure is reported here, so a caller that gets 0 has only to leave the operand out.
    if (n == 0) fail("expression " + text);
    return n;
}

// The result is either a DT_ code or the symbol of a derived type, in the same word. The intrinsic
// names are tested first, so a derived type called REAL can't be reached, and an unknown name is
// declared as a type on the spot.
uint32_t type_word(const std::string &t)
{
    std::string u = upper(t);
    if (u == "INTEGER") return DT_INTEGER;
    if (u == "REAL") return DT_REAL;
    if (u == "CHARACTER") return DT_CHARACTER;
    if (u == "LOGICAL") return DT_LOGICAL;
    if (Symbol *s = find_symbol(text_of(t), S_TYPE, current_scope)) return find_symptr(s);
    return ideclare_symbol(text_of(t), S_TYPE);
}

void declare(const Line &l, uint32_t type, uint32_t cdtype)
{
    for (const std::string &item : l.operands) {
        size_t paren = item.find('(');
        // Without a parenthesis, paren is npos and substr returns the whole item.
        std::string name = item.substr(0, paren);
        Symptr sp = ideclare_symbol(text_of(name), S_VARIABLE);
        Symbol *s = symptr_to_symbolptr(sp);
        s->type = type;
        s->cdtype = cdtype;
        s->flags |= ATTR_EXPLICIT_TYPE;
        if (type == DT_CHARACTER) s->len = 1;
        if (paren == std::string::npos) continue;
        std::vector<int64_t> extents;
        // Drops both parentheses, so the item must end with the closing one: for "a(2,3)" the size
        // is 6 and paren is 1, which takes 3 characters from index 2, "2,3".
        std::string dims = item.substr(paren + 1, item.size() - paren - 2);
        // For "2,3" the first pass reads 2 and moves to index 2; the second finds no comma, reads
        // 3 and moves to 4, past the size of 3, which ends the loop. Extents must be integer
        // literals, since stoll throws on a piece without a leading number.
        for (size_t at = 0; at <= dims.size();) {
            size_t comma = dims.find(',', at);
            if (comma == std::string::npos) comma = dims.size();
            extents.push_back(std::stoll(dims.substr(at, comma - at)));
            at = comma + 1;
        }
        s->ai = mk_ai(uint32_t(extents.size()));
        s->ai->rank = uint8_t(extents.size());
        s->ai->shape_kind = SHAPE_EXPLICIT;
        // The size starts at 1 because the loop below multiplies the extents into it: a(2,3) ends
        // with 6 elements.
        s->ai->size = 1;
        for (size_t d = 0; d < extents.size(); ++d) {
            s->ai->dims[d] = Dimension_entry{1, extents[d], BOUND_CONSTANT, BOUND_CONSTANT, {0, 0, 0}};
            s->ai->size *= extents[d];
        }
    }
}

// The unit's node goes into the surrounding container, but the heading statement must go into the
// unit itself. That is why the new container is pushed between the two steps.
void begin_unit(const Line &l, uint32_t heading)
{
    if (l.operands.empty()) return fail("a unit needs a name");
    // Just the innermost container counts. It has to be read before the unit's own container is
    // pushed.
    bool interface_body = !state.containers.empty() && state.containers.back().interface_block;
    Inode unit = PT_create(interface_body ? N_INTERFACE_BODY : UNIT_NODE, 0);
    PT_appsub(container_node(), unit);
    begin_scope(SCOPE_PROGRAM_UNIT);
    int pkind = interface_body ? PK_INTERFACE : heading == N_PROGRAM ? PK_MAIN : PK_EXTERNAL;
    // Names the scope opened just above. A result of 0 is allowed for below: the unit is still
    // opened, but its heading carries no name leaf.
    Symptr own = new_scope(text_of(l.operands[0]), S_PROCEDURE, pkind, 0);
    if (heading == N_SUBROUTINE && own != 0) symptr_to_symbolptr(own)->type = DT_SUBROUTINE;
    set_current_scope_puroot(unit);
    state.containers.push_back({unit, current_scope, false});
    state.outcome.units.push_back(current_scope);
    Inode h = statement(heading);
    if (own != 0) add(h, PT_leaf(N_NAME, int64_t(own)));
}

// Closes the innermost unit. END can't close an interface block, which needs its own END
// INTERFACE.
void end_unit()
{
    if (state.containers.empty() || state.containers.back().interface_block) return fail("END outside a unit");
    // Made while the unit is still the innermost container, so that the END node lands inside it.
    statement(N_END);
    yz_end();
    // Ends the scopes of FORALLs left open, innermost first, and stops as soon as the current
    // scope is not one of them. Another scope left open is thus not hidden from the balance check
    // below.
    while (!state.forall_scopes.empty() && current_scope == state.forall_scopes.back()) {
        end_scope();
        state.forall_scopes.pop_back();
    }
    horrible_scoping_interp();
    Container unit = state.containers.back();
    state.containers.pop_back();
    // An imbalance is reported through the outcome rather than as a failure, so a test can expect
    // it.
    if (current_scope != unit.scope) state.outcome.scopes_balanced = false;
    // Set from the unit's own scope, not from the current one, so the next unit starts in the
    // right place even after an imbalance.
    current_scope = unit.scope->parent;
}

// Builds a new node at each call but over one symbol per generic name. The node is handed to the
// interface operation and not added to the tree here. Without an operand the result is 0.
Inode generic_spec(const Line &l)
{
    if (l.operands.empty()) return 0;
    std::string key = upper(l.operands[0]);
    Symptr g;
    auto it = state.generics.find(key);
    if (it != state.generics.end()) {
        g = it->second;
    } else {
        g = ideclare_symbol(text_of(key), S_GENERIC);
        state.generics[key] = g;
    }
    Inode spec = PT_create(N_GENERIC_SPEC, 0);
    add(spec, PT_leaf(N_NAME, int64_t(g)));
    return spec;
}

// A labelled END IF, END DO or END SELECT: the operation sees the label as
// the lexer's look-ahead, and the label is defined at once after it.
void labelled_end(const Line &l, Inode node, const std::function<void()> &operation)
{
    // An unlabelled statement holds -1, which must not be passed on as a label.
    if (l.label > 0) set_lookahead_label_for_testing(int32_t(l.label));
    operation();
    // Cleared before the label is defined, so that the next statement doesn't see this one's label
    // as its look-ahead.
    set_lookahead_label_for_testing(0);
    add_label(node, l.label);
}

// Lines are split at blanks, so a combined directive is written as one word, such as
// "parallelsections". An unknown word is reported here and gives 0, which lets callers simply skip
// it.
uint32_t omp_directive(const std::string &word)
{
    static const std::map<std::string, uint32_t> directives = {
        {"parallel", N_OMP_PARALLEL}, {"sections", N_OMP_SECTIONS}, {"single", N_OMP_SINGLE},
        {"task", N_OMP_TASK}, {"taskgroup", N_OMP_TASKGROUP}, {"workshare", N_OMP_WORKSHARE},
        {"master", N_OMP_MASTER}, {"masked", N_OMP_MASKED}, {"ordered", N_OMP_ORDERED},
        {"parallelsections", N_OMP_PARALLEL_SECTIONS},
        {"parallelworkshare", N_OMP_PARALLEL_WORKSHARE},
    };
    auto it = directives.find(word);
    if (it == directives.end()) {
        fail("no OpenMP directive " + word);
        return 0;
    }
    return it->second;
}

// CRITICAL and END CRITICAL are handled ahead of the general cases because they can carry a name
// and are not in the directive table. A lone "end" falls through to the table and is reported as
// unknown.
void omp_line(const Line &l)
{
    const std::vector<std::string> &o = l.operands;
    if (o.empty()) return fail("omp needs a directive");
    if (o[0] == "section") {
        statement(N_OMP_SECTION);
        // The name leaf is passed to the check alone and is not hung under the statement.
        yz_omp_check_section(o.size() > 1 ? construct_leaf(o[1], false, S_CRITICAL) : 0);
    } else if (o[0] == "critical") {
        Inode n = statement(N_OMP_CRITICAL);
        Inode name = o.size() > 1 ? add(n, construct_leaf(o[1], true, S_CRITICAL)) : 0;
        yz_omp_critical(n, name);
    } else if (o[0] == "end" && o.size() > 1 && o[1] == "critical") {
        Inode n = statement(N_OMP_END_CRITICAL);
        yz_omp_end_critical(o.size() > 2 ? add(n, construct_leaf(o[2], false, S_CRITICAL)) : 0);
    } else if (o[0] == "end" && o.size() > 1) {
        // The end of a region makes no node, so the line's entry in the outcome's statements stays
        // 0.
        if (uint32_t d = omp_directive(o[1])) yz_omp_end_region(d);
    } else if (uint32_t d = omp_directive(o[0])) {
        yz_omp_region(d, statement(d));
    }
}

// An association "A=SEL": the associate name's text leaf and the selector.
bool split_association(const std::string &item, std::string *name, std::string *selector)
{
    // Splits at the first "=", so the selector may contain more of them: "a=b==c" gives "a" and
    // "b==c". With no "=" or an empty name the two results are left untouched.
    size_t eq = item.find('=');
    if (eq == std::string::npos || eq == 0) {
        fail("an association is A=SEL: " + item);
        return false;
    }
    *name = item.substr(0, eq);
    *selector = item.substr(eq + 1);
    return true;
}

// Marks the DO variables of the implied-DOs under a DATA object (the
// grammar's mark of a possible implied-DO variable).
void mark_implied_do_variables(Inode n)
{
    // Walks the tree with an explicit stack. The order of the visits doesn't matter, as marking
    // one variable has no effect on finding the others.
    std::vector<Inode> pending{n};
    while (!pending.empty()) {
        Inode x = pending.back();
        pending.pop_back();
        if (DOWN(x) <= 0) continue;
        if (tree_node(x)->ntype == N_IMPLIED_DO) {
            // The control node is reached by stepping back from the first daughter, and its own
            // first daughter is the DO variable.
            Inode control = PREV(Inode(DOWN(x)));
            int64_t v = DOWN(control);
            if (v > 0 && tree_node(Inode(v))->ntype == N_NAME) flag(SYMPTR(Inode(v)), ATTR_DECL_BIT_6);
        }
        // Daughters of an implied-DO are visited too, so in ((a(i,j),i=1,2),j=1,3) both j and the
        // inner i are marked.
        for (Inode d = Inode(DOWN(x)); d != 0; d = NEXT(d)) pending.push_back(d);
    }
}

// A line "x = 1" arrives with "x" as its keyword and "=" and "1" as operands, so the target is the
// keyword and the value is operand 1.
void assignment(const Line &l, const std::string &target_text)
{
    // Must come before the expressions are built, since they can enter new names. Both ways out
    // end this state: unset_strange_scoping on a failed operand, fixup_strange_scoping once the
    // statement exists.
    set_strange_scoping();
    Inode target = expression(target_text);
    Inode value = l.operands.size() > 1 ? expression(l.operands[1]) : 0;
    // No statement has been made yet, so a failed operand leaves the line's outcome entry at 0 and
    // its label undefined.
    if (target == 0 || value == 0) return unset_strange_scoping();
    Inode n = statement(N_ASSIGNMENT_STMT);
    add(n, target);
    add(n, value);
    fixup_strange_scoping(n);
    // Read back from the statement after the fix-up, so the operations below act on the node that
    // now hangs there.
    Inode t = Inode(DOWN(n));
    // Called for a plain name alone; a target such as a(1) gets just the value-set mark below.
    if (tree_node(t)->ntype == N_NAME) yz_asgn(t);
    rflag(t, ATTR_VALUE_SET);
    add_label(n, l.label);
}

// Arguments are separated by blanks, without parentheses around the list: "call sub a *10" passes
// a and an alternate return to label 10.
void call(const Line &l)
{
    if (l.operands.empty()) return fail("call needs a procedure");
    Symbol *known = find_symbol(text_of(l.operands[0]), S_NAME, current_scope);
    Symptr p = known != nullptr ? find_symptr(known) : iget_symbol(text_of(l.operands[0]), S_PROCEDURE);
    // Set after the procedure's symbol has been found or entered, so it covers the arguments
    // alone. The fix-up below ends it, and no path leaves the function in between.
    set_strange_scoping();
    Inode n = statement(N_CALL);
    add(n, PT_leaf(N_NAME, int64_t(p)));
    Inode first = 0;
    for (size_t i = 1; i < l.operands.size(); ++i) {
        const std::string &a = l.operands[i];
        Inode arg;
        // A "*" followed by digits is an alternate return, counted as a branch to the label just
        // as GOTO does.
        if (a.size() > 1 && a[0] == '*' && all_digits(a.substr(1))) {
            Symptr target = label_symbol(a.substr(1));
            symptr_to_symbolptr(target)->label.branch_refs++;
            yz_goto(target);
            arg = PT_leaf(N_LABEL_REFERENCE, int64_t(target));
        } else {
            arg = expression(a);
        }
        if (arg == 0) continue;
        add(n, arg);
        // Remembers the head of the argument list for yz2_yyfix2, which gets 0 when there are no
        // arguments.
        if (first == 0) first = arg;
    }
    fixup_strange_scoping(n);
    yz2_yyfix2(p, first);
    add_label(n, l.label);
}

// The statements; each returns after making its calls.
void statement_line(const Line &l)
{
    // Keywords are compared exactly as written, so they must be in lower case. They are tested
    // before the assignment form, so a variable named like a keyword can't be assigned to.
    const std::string &k = l.keyword;
    const std::vector<std::string> &o = l.operands;
    auto opening_name = [&](Inode n) { return add(n, construct_leaf(l.construct, true)); };

    if (k == "program") return begin_unit(l, N_PROGRAM);
    if (k == "subroutine") return begin_unit(l, N_SUBROUTINE);
    if (k == "end") return end_unit();
    if (k == "integer") return declare(l, DT_INTEGER, CD_INTEGER4);
    if (k == "real") return declare(l, DT_REAL, CD_REAL4);
    if (k == "logical") return declare(l, DT_LOGICAL, CD_LOGICAL4);
    if (k == "character") return declare(l, DT_CHARACTER, CD_CHARACTER);
    if (k == "type") {
        for (const std::string &t : o) ideclare_symbol(text_of(t), S_TYPE);
        return;
    }
    if (k == "continue") return add_label(statement(N_CONTINUE), l.label);
    if (k == "goto") {
        if (o.empty()) return fail("goto needs a label");
        Inode n = statement(N_GOTO);
        Symptr target = label_symbol(o[0]);
        add(n, PT_leaf(N_LABEL_REFERENCE, int64_t(target)));
        symptr_to_symbolptr(target)->label.branch_refs++;
        yz_goto(target);
        return add_label(n, l.label);
    }
    if (k == "entry") {
        if (o.empty()) return fail("entry needs a name");
        Inode n = statement(N_ENTRY);
        add(n, PT_leaf(N_NAME_TEXT, int64_t(text_of(o[0]))));
        yz_entry(text_of(o[0]));
        return add_label(n, l.label);
    }
    if (k == "do") {
        Inode n = statement(N_DO_CONSTRUCT);
        // Accepts "do", "do i", "do 10 i" and "do concurrent". The index moves past a label if
        // there is one, so the rest is read the same way with or without it.
        size_t i = 0;
        if (i < o.size() && all_digits(o[i])) add(n, PT_leaf(N_LABEL_REFERENCE, int64_t(label_symbol(o[i++]))));
        if (i < o.size() && o[i] == "concurrent") {
            begin_scope(SCOPE_BLOCK);
            add(n, PT_create(N_DO_CONCURRENT, 0));
        } else if (i < o.size()) {
            Inode control = add(n, PT_create(N_IMPLIED_DO_CONTROL, 0));
            add(control, PT_leaf(N_NAME, int64_t(variable(o[i]))));
        }
        yz_do(n, opening_name(n));
        return add_label(n, l.label);
    }
    if (k == "enddo") {
        Inode n = statement(N_ENDDO);
        Inode name = add(n, trailing_name(l));
        return labelled_end(l, n, [&] { yz_enddo(name); });
    }
    if (k == "exit" || k == "cycle") {
        Inode n = statement(k == "exit" ? N_EXIT : N_CYCLE);
        Inode name = add(n, trailing_name(l));
        if (k == "exit") yz_exit(name);
        else yz_cycle(name);
        return add_label(n, l.label);
    }
    if (k == "if") {
        Inode n = statement(N_IF_CONSTRUCT);
        yz_ifthen(n, opening_name(n));
        return add_label(n, l.label);
    }
    if (k == "elseif" || k == "else") {
        Inode n = statement(k == "else" ? N_ELSE : N_ELSEIF);
        Inode name = add(n, trailing_name(l));
        if (k == "else") yz_else(n, name);
        else yz_elseif(n, name);
        return add_label(n, l.label);
    }
    if (k == "endif") {
        Inode n = statement(N_ENDIF);
        Inode name = add(n, trailing_name(l));
        return labelled_end(l, n, [&] { yz_endif(name); });
    }
    if (k == "select") {
        Inode n = statement(N_SELECT);
        yz_select(n, opening_name(n));
        return add_label(n, l.label);
    }
    if (k == "case") {
        Inode n = statement(N_CASE);
        yz_case(n, add(n, trailing_name(l)));
        return add_label(n, l.label);
    }
    if (k == "endselect") {
        Inode n = statement(N_END_SELECT);
        Inode name = add(n, trailing_name(l));
        return labelled_end(l, n, [&] { yz_endselect(name); });
    }
    if (k == "selecttype" || k == "selectrank") {
        if (o.empty()) return fail(k + " needs an associate name");
        bool type = k == "selecttype";
        Inode n = statement(type ? N_SELECT_TYPE : N_SELECT_RANK);
        Inode name = opening_name(n);
        Inode selector;
        // With two operands the first is the associate name and the second the selector
        // expression. With one, the variable is its own selector and its name is passed as the
        // associate name.
        if (o.size() > 1) {
            Inode a = add(n, PT_create(N_ASSOCIATION, 0));
            add(a, PT_leaf(N_NAME_TEXT, int64_t(text_of(o[0]))));
            selector = add(a, expression(o[1]));
        } else {
            selector = add(n, PT_leaf(N_NAME, int64_t(variable(o[0]))));
        }
        if (type) {
            yz_selecttype(n, name, text_of(o[0]));
            // Follows yz_selecttype, which opens the construct the selector belongs to. A selector
            // that failed to build is left out.
            if (selector != 0) yz2_set_selector(selector);
        } else {
            yz_selectrank(n, name, text_of(o[0]));
        }
        return add_label(n, l.label);
    }
    if (k == "classis" || k == "typeis") {
        if (o.empty()) return fail(k + " needs a type");
        Inode n = statement(k == "classis" ? N_CLASS_IS : N_TYPE_IS);
        // The first operand is the type, so the construct name comes second here, unlike in the
        // statements that use trailing_name.
        Inode name = o.size() > 1 ? add(n, construct_leaf(o[1], false)) : 0;
        uint32_t t = type_word(o[0]);
        add(n, PT_leaf(N_NAME_TEXT, int64_t(text_of(o[0]))));
        if (k == "classis") yz_type_guard_in(n, name, t);
        else yz_type_guard_is(n, name, Type_spec{t, 0, 0});
        return add_label(n, l.label);
    }
    if (k == "classdefault") {
        Inode n = statement(N_CLASS_IS);
        Inode name = add(n, trailing_name(l));
        // CLASS DEFAULT shares its node type with CLASS IS; this daughter, in place of a type
        // name, tells them apart.
        add(n, PT_create(N_DF, 0));
        yz_type_guard_default(n, name);
        return add_label(n, l.label);
    }
    if (k == "rank") {
        if (o.empty()) return fail("rank needs a value");
        Inode n = statement(N_RANK);
        Inode name = o.size() > 1 ? add(n, construct_leaf(o[1], false)) : 0;
        if (o[0] == "*") add(n, PT_create(N_TS_STAR, 0));
        else if (o[0] == "default") add(n, PT_create(N_DF, 0));
        else add(n, expression(o[0]));
        yz_rank(n, name);
        return add_label(n, l.label);
    }
    if (k == "where") {
        Inode n = statement(N_WHERE);
        yz_where(n, opening_name(n));
        return add_label(n, l.label);
    }
    if (k == "maskedelsewhere" || k == "elsewhere") {
        Inode n = statement(N_ELSEWHERE);
        Inode name = add(n, trailing_name(l));
        if (k == "elsewhere") {
            yz_elsewhere(n, name);
        } else {
            add(n, expression(".true."));
            yz_masked_elsewhere(n, name);
        }
        return add_label(n, l.label);
    }
    if (k == "endwhere") {
        Inode n = statement(N_END_WHERE);
        yz_endwhere(add(n, trailing_name(l)));
        return add_label(n, l.label);
    }
    if (k == "forall") {
        // Remembered so that END FORALL can take it off the list, or end_unit can end it if the
        // construct is left open.
        state.forall_scopes.push_back(begin_scope(SCOPE_BLOCK));
        Inode n = statement(N_FORALL);
        yz_forall(n, opening_name(n));
        return add_label(n, l.label);
    }
    if (k == "endforall") {
        Inode n = statement(N_END_FORALL);
        // Taken off before yz_endforall so that end_unit doesn't try to end it again. If another
        // scope is current, the list is left alone.
        if (!state.forall_scopes.empty() && current_scope == state.forall_scopes.back())
            state.forall_scopes.pop_back();
        yz_endforall(add(n, trailing_name(l)));
        return add_label(n, l.label);
    }
    if (k == "associate" || k == "changeteam") {
        bool team = k == "changeteam";
        Inode n = statement(team ? N_CHANGE_TEAM : N_ASSOCIATE);
        Inode first = 0;
        for (const std::string &item : o) {
            std::string a, sel;
            // A malformed item has been reported already; the remaining associations are still
            // processed.
            if (!split_association(item, &a, &sel)) continue;
            Inode node;
            if (team) {
                node = add(n, PT_create(N_COARRAY_ASSOCIATION, 0));
                Inode declarator = add(node, PT_create(N_COARRAY_DECLARATOR, 0));
                add(declarator, PT_leaf(N_NAME_TEXT, int64_t(text_of(a))));
            } else {
                node = add(n, PT_create(N_ASSOCIATION, 0));
                add(node, PT_leaf(N_NAME_TEXT, int64_t(text_of(a))));
            }
            add(node, expression(sel));
            // The head of the list for the processing below, which follows the opening of the
            // construct.
            if (first == 0) first = node;
        }
        Inode name = opening_name(n);
        if (team) {
            yz_change_team(n, name);
            yz2_process_coassociation_list(first);
        } else {
            yz_associate(n, name);
            if (first != 0) yz2_process_association_list(first);
        }
        return add_label(n, l.label);
    }
    if (k == "endassociate" || k == "endteam") {
        Inode n = statement(k == "endteam" ? N_END_TEAM : N_END_ASSOCIATE);
        Inode name = add(n, trailing_name(l));
        if (k == "endteam") yz_endteam(name);
        else yz_endassociate(name);
        return add_label(n, l.label);
    }
    if (k == "block") {
        // As with DO CONCURRENT, the scope is opened before the construct and its end is left to
        // the operations called for END BLOCK.
        begin_scope(SCOPE_BLOCK);
        Inode n = statement(N_BLOCK);
        yz_block(n, opening_name(n));
        return add_label(n, l.label);
    }
    if (k == "endblock") {
        Inode n = statement(N_END_BLOCK);
        yz_endblock(add(n, trailing_name(l)));
        return add_label(n, l.label);
    }
    if (k == "critical") {
        Inode n = statement(N_CRITICAL);
        yz_critical(n, opening_name(n));
        return add_label(n, l.label);
    }
    if (k == "endcritical") {
        Inode n = statement(N_END_CRITICAL);
        yz_endcritical(add(n, trailing_name(l)));
        return add_label(n, l.label);
    }
    if (k == "omp") return omp_line(l);
    if (k == "interface") {
        Inode n = statement(N_INTERFACE_BLOCK);
        yz_interface(generic_spec(l), uint32_t(state.line));
        // Pushed after the block's own node went into the surrounding container, so that the
        // interface bodies go under that node.
        state.containers.push_back({n, current_scope, true});
        return;
    }
    if (k == "endinterface") {
        uint32_t value = 0;
        yz_endinterface(generic_spec(l), &value);
        // The test keeps a stray END INTERFACE from closing a program unit.
        if (!state.containers.empty() && state.containers.back().interface_block) state.containers.pop_back();
        return;
    }
    if (k == "call") return call(l);
    if (k == "format") {
        Inode n = statement(N_FORMAT);
        // Carried from field to field through the pointer, and started again at 0 for each FORMAT
        // statement.
        int32_t data = 0;
        for (const std::string &item : o) {
            // Unlike names, format text keeps the case in which it was written.
            Stringptr s = mkstring(item.c_str());
            add(n, PT_leaf(N_NAME_TEXT, int64_t(s)));
            check_format_field(s, &data);
        }
        return add_label(n, l.label);
    }
    if (k == "allocate" || k == "deallocate") {
        Inode n = statement(k == "allocate" ? N_ALLOCATE : N_DEALLOCATE);
        for (const std::string &item : o) {
            Inode obj = add(n, expression(item));
            if (obj == 0) continue;
            if (k == "allocate") set_allocated(obj);
            else set_deallocated(obj);
            node_bittest(obj, ATTR_POINTER_OR_ALLOCATABLE);
        }
        return add_label(n, l.label);
    }
    if (k == "pointer") {
        if (o.size() != 2) return fail("pointer needs a pointer and a target");
        // Both sides are built before the statement, so a failed one leaves no node for the line.
        Inode p = expression(o[0]);
        Inode t = expression(o[1]);
        if (p == 0 || t == 0) return;
        Inode n = statement(N_POINTER_ASSIGNMENT);
        add(n, p);
        add(n, t);
        node_pointertest(t);
        pointer_assignment_check(p, t);
        return add_label(n, l.label);
    }
    if (k == "data") {
        Inode n = statement(N_DATA_STMT);
        for (const std::string &item : o)
            if (Inode obj = add(n, expression(item))) mark_implied_do_variables(obj);
        return add_label(n, l.label);
    }
    // Just one operand may follow the "=", so a value with blanks outside parentheses, as in "x =
    // a + b", ends in the failure below.
    if (o.size() == 2 && o[0] == "=") return assignment(l, k);
    fail("no statement " + k);
}

} // namespace

// Also drops construct names, generics and FORALL scopes of the program before, which grammar does
// not clear.
void load(const Program &program)
{
    state = State{};
    state.program = program;
}

// Works on the program given to load and answers 0, or 1 once fail has been called.
int grammar()
{
    state.outcome = Outcome{};
    state.outcome.statements.assign(state.program.size(), 0);
    state.containers.clear();
    // The shared line number is the loop variable itself, because statement and fail read it.
    for (state.line = 0; state.line < int(state.program.size()); ++state.line) {
        Line l = parse_line(state.program[size_t(state.line)]);
        if (l.keyword.empty()) continue;
        statement_line(l);
    }
    if (!state.containers.empty()) fail("a unit without END");
    return state.outcome.result;
}

// Refers to the live state, so the contents change with the next load or grammar call; copy it to
// keep it.
const Outcome &last_outcome() { return state.outcome; }

// Calls the grammar directly, without yparse_, and reads the message counts from the diagnostics
// afterwards.
Outcome run(const Program &program)
{
    load(program);
    grammar();
    state.outcome.errors = ypnerr_();
    state.outcome.warnings = ypnwarn();
    return state.outcome;
}

// Runs the same grammar from inside yparse_. The program has to be loaded first, since the grammar
// gets it through the shared state.
Outcome parse(const Program &program)
{
    load(program);
    set_statement_grammar(grammar);
    Outcome o;
    int32_t errors = 0, warnings = 0;
    int result = yparse_(&errors, &warnings);
    // Taken out again so that a later yparse_ call doesn't run this grammar on an old program.
    set_statement_grammar(nullptr);
    o = state.outcome;
    // The result and the counts come from yparse_, the rest from the grammar. The shared outcome
    // is not changed, so last_outcome still shows the grammar's own result.
    o.result = result;
    o.errors = errors;
    o.warnings = warnings;
    return o;
}

} // namespace parse_stand_in
