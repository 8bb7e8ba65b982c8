// The fixed-form classifier's states for OpenMP directive lines, entered
// when a statement begins with the directive sentinel.  Fixed form has no
// significant blanks, so the directive word and its clauses arrive run
// together (PARALLELDOPRIVATE(X)); these states split them one keyword at a
// time by looking up the longest table row the word begins with, so the
// combined rows of the free-form tables are not needed.
//
// The conventions are those of the declaration states: a token a rule
// does not name is returned unchanged in the same state; "counts" moves
// `nesting` on "(" and ")".

#include <cstring>
#include <iterator>

#include "diagnostics/diagnostics.h"
#include "scanner/fixed_internal.h"

namespace fixed_form {

namespace {

bool is_name(const token_record &t) { return t.code == TNAME; }
int32_t row_length(const keyword_entry &row) { return int32_t(std::strlen(row.text)); }

// The word's first `taken` characters are the keyword; a rest follows as
// the pending token.  A word of clauses still to come goes on in 482,
// which looks its rest up as a clause; a word whose own state reads what
// follows goes on there.
int directive_word(token_record &t, int code, int32_t taken, int32_t action)
{
    if (t.length > taken) {
        split_rest(t, taken);
        // Actions from 490 up belong to words whose own state must read the rest.
        // CANCELLATIONPOINT has action 492, so POINT goes to rule_cancellation; in 482 it would be
        // looked up as a clause.
        return keyword(t, code, action < 490 ? 482 : action);
    }
    return keyword(t, code, action);
}

// The length is compared first, so memcmp does not read past the end of the word.
bool continues(const token_record &t, int32_t from, const char *word)
{
    int32_t n = int32_t(std::strlen(word));
    return t.length - from >= n && std::memcmp(t.text + from, word, size_t(n)) == 0;
}

// END and the directive word it ends.
int end_directive(token_record &t)
{
    // A copy that begins after the three letters of END, used just for the table lookup. The
    // original token stays whole, because the split in directive_word counts from its start.
    token_record rest = t;
    rest.text = t.text + 3;
    rest.length = t.length - 3;
    const keyword_entry *row = rest.length > 0 ? look_prefix(rest, OpenMP_end_followers) : nullptr;
    if (row == nullptr) return to_state(2, TNAME);
    int code = keyword_first(*row);
    int32_t taken = 3 + row_length(*row);
    // TASK is extended by hand when more letters belong to it. For ENDTASKGROUP the row gives 3 +
    // 4 = 7 characters, GROUP is found at offset 7, and 12 are taken. Without this, GROUP would be
    // passed on as a clause.
    if (code == TENDTASK && continues(t, taken, "GROUP")) {
        code = TENDTASKGROUP;
        taken += 5;
    } else if (code == TENDTASK && continues(t, taken, "LOOP")) {
        code = TENDTASKLOOP;
        taken += 4;
    }
    return directive_word(t, code, taken, row->action);
}

// Finds the longest directive the word begins with, then corrects the rows that are themselves the
// start of a longer word. Each correction changes the code and the length together, so the split
// falls after the full word. An unknown word is left as it is and the rest of the line goes to
// state 2.
int rule_directive(token_record &t)
{
    if (!is_name(t)) return to_state(2, t.code);
    const keyword_entry *row = look_prefix(t, OpenMP_directives);
    if (row == nullptr) return to_state(2, t.code);
    int code = keyword_first(*row);
    int32_t taken = row_length(*row);
    int32_t action = row->action;
    switch (code) {
    case TEND: return end_directive(t);
    case TCANCEL:
        // LATION at offset 6 makes the word CANCELLATION, 12 letters. It also needs its own state,
        // since POINT has to follow before the construct is named.
        if (continues(t, 6, "LATION")) {
            code = TCANCELLATION;
            taken = 12;
            action = 492;
        }
        break;
    case TSECTION:
        if (continues(t, 7, "S")) {
            code = TSECTIONS;
            taken = 8;
        }
        break;
    case TTASK:
        // The words of the task family that are not TASK and more.
        if (continues(t, 4, "WAIT")) {
            code = TTASKWAIT;
            taken = 8;
        } else if (continues(t, 4, "YIELD")) {
            code = TTASKYIELD;
            taken = 9;
        } else if (continues(t, 4, "GROUP")) {
            code = TTASKGROUP;
            taken = 9;
        } else if (continues(t, 4, "LOOP")) {
            code = TTASKLOOP;
            taken = 8;
            action = 41;
        }
        break;
    default: break;
    }
    return directive_word(t, code, taken, action);
}

// A clause word at depth 0: its keyword, with any run-together clause
// after it handed on through 482.
int clause_word(token_record &t)
{
    // These two are compared whole before the prefix lookup, so no shorter row can split them.
    if (spelled(t, "SIMDLEN")) return keyword(t, TSIMDLEN, 41);
    if (spelled(t, "DEFAULTMAP")) return keyword(t, TDEFAULTMAP, 410);
    const keyword_entry *row = look_prefix(t, OpenMP_clauses);
    if (row == nullptr) return t.code;
    int32_t taken = row_length(*row);
    if (t.length > taken) {
        // With letters after it, this keyword is not directly before a parenthesis, so the row's
        // own action is passed over and the rest is looked up as the next clause in 482.
        split_rest(t, taken);
        return keyword(t, keyword_first(*row), 482);
    }
    return keyword(t, keyword_first(*row), row->action);
}

int rule_clauses(token_record &t)
{
    if (count_parentheses(t)) return t.code;
    // The tokeniser joins "/" and ")" into one mark, as at the end of COMMON(/BLK/). It is
    // returned as a slash with the ")" pending. The depth is set to 0 now because state 482 does
    // not count parentheses; sending the ")" through 41 as well would count it twice.
    if (nesting == 1 && t.code == TRBRACKET) {
        pend(TRPAREN, t, 1);
        nesting = 0;
        return keyword(t, TSLASH, 482);
    }
    // The opposite case, "(/", becomes "(" with a slash pending. Depth 1 accounts for the "(",
    // which is not counted anywhere else.
    if (nesting == 0 && t.code == TLBRACKET) {
        pend(TSLASH, t, 1);
        nesting = 1;
        return keyword(t, TLPAREN, 482);
    }
    if (nesting == 0 && is_name(t)) return clause_word(t);
    return t.code;
}

int rule_clause_rest(token_record &t)
{
    // Set first, so a word that matches no clause, or a pending mark, continues in 41. A clause
    // that is found replaces it with its own state.
    state = 41;
    if (nesting == 0 && is_name(t)) return clause_word(t);
    return t.code;
}

int rule_cancel_comma(token_record &t) { return to_state(t.code == TCOMMA ? 43 : 2, t.code); }

int rule_cancel_if(token_record &t)
{
    if (spelled(t, "IF")) return keyword(t, TIF, 44);
    return to_state(2, t.code);
}

int rule_cancel_if_open(token_record &t) { return to_state(t.code == TLPAREN ? 45 : 2, t.code); }

int rule_cancel_modifier(token_record &t)
{
    state = 2;
    if (spelled(t, "CANCEL") && peek(0) == TCOLON) return keyword(t, TCANCEL, 2);
    return t.code;
}

int rule_proc_bind(token_record &t) { return to_state(t.code == TLPAREN ? 47 : 2, t.code); }

// The kind must be a single name directly before ")". The "(" was taken in 46 without being
// counted, so the depth goes up here and the ")" read in 41 brings it back down. A name that is
// not a known kind is returned unchanged.
int rule_proc_bind_kind(token_record &t)
{
    if (!is_name(t) || peek(0) != TRPAREN) return to_state(2, t.code);
    nesting++;
    state = 41;
    if (spelled(t, "CLOSE")) return keyword(t, TCLOSE, 41);
    if (spelled(t, "MASTER")) return keyword(t, TMASTER, 41);
    if (spelled(t, "PRIMARY")) return keyword(t, TPRIMARY, 41);
    if (spelled(t, "SPREAD")) return keyword(t, TSPREAD, 41);
    return t.code;
}

int rule_depend(token_record &t) { return to_state(t.code == TLPAREN ? 49 : 2, t.code); }

int rule_depend_kind(token_record &t)
{
    // Without a colon after the name this is not a dependence kind, and the clause is given up to
    // state 2.
    if (!is_name(t) || peek(0) != TCOLON) return to_state(2, t.code);
    nesting++;
    state = 41;
    if (spelled(t, "IN")) return keyword(t, TIN, 41);
    if (spelled(t, "OUT")) return keyword(t, TOUT, 41);
    if (spelled(t, "INOUT")) return keyword(t, TINOUT, 41);
    return t.code;
}

int rule_if_clause(token_record &t)
{
    if (t.code != TLPAREN) return to_state(2, t.code);
    nesting++;
    return to_state(399, t.code);
}

// The directive-name modifier of an IF clause: TARGET and the words of
// its combined constructs, handed on one keyword at a time.
int rule_if_modifier(token_record &t)
{
    state = 41;
    // The colon marks a directive-name modifier. Without it the token begins the condition, and 41
    // follows the expression to its ")".
    if (!is_name(t) || peek(0) != TCOLON) return t.code;
    if (spelled(t, "TARGET")) return keyword(t, TTARGET, 41);
    struct Modifier {
        const char *text;
        int second;
        int32_t next_state;
    };
    const Modifier modifiers[] = {
        {"TARGETDATA", TDATA, 482},
        {"TARGETUPDATE", TUPDATE, 482},
        {"TARGETENTERDATA", TENTER, 496},
        {"TARGETEXITDATA", TEXIT, 496},
    };
    for (const Modifier &m : modifiers) {
        if (!spelled(t, m.text)) continue;
        // TARGET is six letters long, so the second word starts at offset 6. TARGETENTERDATA gives
        // TARGET, then ENTER at 6, and state 496 adds DATA. For TARGETDATA two pieces are enough,
        // and 482 lets the second through.
        pend(m.second, t, 6);
        return keyword(t, TTARGET, m.next_state);
    }
    return t.code;
}

// After ENTER or EXIT of TARGET ENTER DATA and TARGET EXIT DATA, DATA.
int rule_more_data(token_record &t)
{
    if (t.code != TENTER && t.code != TEXIT) Panic("Unexpected MORE_DATA");
    pend(TDATA, t, t.code == TENTER ? 5 : 4);
    return to_state(482, t.code);
}

int rule_map(token_record &t)
{
    if (t.code != TLPAREN) return to_state(2, t.code);
    nesting++;
    return to_state(402, t.code);
}

int map_type(token_record &t)
{
    if (spelled(t, "TO")) return keyword(t, TTO, 41);
    if (spelled(t, "FROM")) return keyword(t, TFROM, 41);
    if (spelled(t, "ALLOC")) return keyword(t, TALLOC, 41);
    if (spelled(t, "TOFROM")) return keyword(t, TTOFROM, 41);
    return to_state(2, t.code);
}

int rule_map_first(token_record &t)
{
    if (is_name(t) && peek(0) == TCOLON) return map_type(t);
    // ALWAYS may also be a variable in the list, so the comma, the name and the colon after it are
    // all checked. MAP(ALWAYS,TO:X) matches and goes by way of 404 and 403 to the map type, while
    // MAP(ALWAYS,X) does not and is read as a plain list in 41.
    if (spelled(t, "ALWAYS") && peek(0) == TCOMMA && peek(1) == TNAME && peek(2) == TCOLON)
        return keyword(t, TALWAYS, 404);
    return to_state(41, t.code);
}

int rule_map_type(token_record &t) { return map_type(t); }

int rule_map_always(token_record &t) { return to_state(403, t.code); }

// DEFAULTMAP is read in fixed steps: TOFROM in 412, the colon in 413 and SCALAR in 414. Depth 1 is
// carried through to 41, where the ")" closes it and further clauses can be found.
int rule_defaultmap(token_record &t)
{
    if (t.code != TLPAREN) return to_state(2, t.code);
    nesting = 1;
    return to_state(412, t.code);
}

int rule_defaultmap_kind(token_record &t)
{
    if (spelled(t, "TOFROM")) return keyword(t, TTOFROM, 413);
    return to_state(2, t.code);
}

int rule_defaultmap_colon(token_record &t) { return to_state(t.code == TCOLON ? 414 : 2, t.code); }

int rule_defaultmap_category(token_record &t)
{
    if (spelled(t, "SCALAR")) return keyword(t, TSCALAR, 41);
    return to_state(2, t.code);
}

int rule_cancel(token_record &t)
{
    if (!is_name(t)) return to_state(2, t.code);
    const keyword_entry *row = look_prefix(t, OpenMP_cancel_clauses);
    if (row == nullptr) return to_state(2, t.code);
    int32_t taken = row_length(*row);
    // A rest after the construct word is tried as IF in state 491, which covers the form written
    // without a comma. A construct word standing alone follows the action in its row.
    if (t.length > taken) {
        split_rest(t, taken);
        return keyword(t, keyword_first(*row), 491);
    }
    return keyword(t, keyword_first(*row), row->action);
}

int rule_cancel_rest(token_record &t)
{
    if (spelled(t, "IF")) return keyword(t, TIF, 44);
    return to_state(2, t.code);
}

// POINT may have the construct run together with it. POINTDO is split after five letters and DO is
// looked up in 493, against the same table that CANCEL uses.
int rule_cancellation(token_record &t)
{
    if (!is_name(t) || !begins_with(t, "POINT")) return to_state(2, t.code);
    if (t.length > 5) {
        split_rest(t, 5);
        return keyword(t, TPOINT, 493);
    }
    return keyword(t, TPOINT, 2);
}

int rule_cancellation_construct(token_record &t)
{
    if (!is_name(t)) return to_state(2, t.code);
    const keyword_entry *row = look_prefix(t, OpenMP_cancel_clauses);
    if (row == nullptr) return to_state(2, t.code);
    int32_t taken = row_length(*row);
    if (t.length > taken) {
        split_rest(t, taken);
        return keyword(t, keyword_first(*row), 450);
    }
    return keyword(t, keyword_first(*row), row->action);
}

int rule_declare(token_record &t)
{
    if (spelled(t, "REDUCTION")) return keyword(t, TREDUCTION, 50);
    // SIMD and TARGET may have clauses run together with them, so they go through directive_word,
    // which sends a rest to 482. REDUCTION has a syntax of its own and starts the chain at state
    // 50.
    if (begins_with(t, "SIMD")) return directive_word(t, TSIMD, 4, 41);
    if (begins_with(t, "TARGET")) return directive_word(t, TTARGET, 6, 41);
    return to_state(2, t.code);
}

int rule_reduction_open(token_record &t) { return to_state(t.code == TLPAREN ? 393 : 2, t.code); }

// Names and operators before the first colon pass unchanged. At the colon the depth is set to 1
// for the "(" that state 50 accepted without counting, and the type list begins.
int rule_reduction_identifier(token_record &t)
{
    switch (t.code) {
    case TNAME: case TNAMOP: case TPLUS: case TMINUS: case TSTAR: case TAND: case TOR: case TEQV:
    case TNEQV:
        return t.code;
    case TCOLON:
        nesting = 1;
        return to_state(394, t.code);
    default: return to_state(2, t.code);
    }
}

// Reads the type list between the two colons. Only words at depth 1 are looked up as types, so a
// kind or length in parentheses passes unchanged. A word there that is not a type ends the rule;
// the second colon leads to the combiner.
int rule_reduction_types(token_record &t)
{
    if (t.code == TRPAREN) {
        nesting--;
        if (nesting == 0) state = 2;
        return t.code;
    }
    if (t.code == TLPAREN) {
        nesting++;
        return t.code;
    }
    if (nesting != 1) return t.code;
    if (t.code == TCOLON) return to_state(396, t.code);
    if (!is_name(t)) return t.code;
    const keyword_entry *row = look_exact(t, data_types);
    if (row == nullptr) return to_state(2, t.code);
    int code = keyword_first(*row);
    return keyword(t, code, code == TTYPE ? 395 : 394);
}

// Reads what follows TYPE. Its "(" raises the depth from 1 to 2 and the state stays 395 for one
// more token. In TYPE(INTEGER) that word becomes the type keyword, whereas a derived type's name
// is returned as it is. Either way 394 takes over and counts the ")".
int rule_reduction_derived_type(token_record &t)
{
    if (t.code == TLPAREN) {
        nesting++;
        return t.code;
    }
    state = 394;
    if (nesting == 2 && is_name(t)) {
        if (const keyword_entry *row = look_exact(t, data_types)) return keyword(t, keyword_first(*row), 394);
    }
    return t.code;
}

int rule_combiner(token_record &t)
{
    if (spelled(t, "OMP_OUT")) return keyword(t, TOMP_OUT, 396);
    if (spelled(t, "OMP_IN")) return keyword(t, TOMP_IN, 396);
    if (t.code == TLPAREN) nesting++;
    // The depth drops only for a ")", since the code is tested first. At 0 the directive's own
    // parenthesis has closed, and an INITIALIZER may follow in 397.
    if (t.code == TRPAREN && --nesting == 0) state = 397;
    return t.code;
}

int rule_initializer(token_record &t)
{
    if (spelled(t, "INITIALIZER")) {
        nesting = 0;
        return keyword(t, TINITIALIZER, 398);
    }
    return to_state(2, t.code);
}

int rule_initializer_value(token_record &t)
{
    if (count_parentheses(t)) return t.code;
    // OMP_PRIV is a keyword only inside the initializer's parentheses, whose depth was reset to 0
    // at INITIALIZER. The state stays 398 to the end of the statement.
    if (nesting > 0 && spelled(t, "OMP_PRIV")) return keyword(t, TOMP_PRIV, 398);
    return t.code;
}

} // namespace

// State numbers also arrive through the action column of the OpenMP tables, so renumbering a state
// means changing the row here, the rules that name it and those tables together. States 2 and 450
// have no row because the rules use them to leave directive reading.
const State_rule openmp_rules[] = {
    {40, rule_directive},
    {41, rule_clauses},
    {482, rule_clause_rest},
    {42, rule_cancel_comma},
    {43, rule_cancel_if},
    {44, rule_cancel_if_open},
    {45, rule_cancel_modifier},
    {46, rule_proc_bind},
    {47, rule_proc_bind_kind},
    {48, rule_depend},
    {49, rule_depend_kind},
    {51, rule_if_clause},
    {399, rule_if_modifier},
    {496, rule_more_data},
    {400, rule_map},
    {402, rule_map_first},
    {403, rule_map_type},
    {404, rule_map_always},
    {410, rule_defaultmap},
    {412, rule_defaultmap_kind},
    {413, rule_defaultmap_colon},
    {414, rule_defaultmap_category},
    {490, rule_cancel},
    {491, rule_cancel_rest},
    {492, rule_cancellation},
    {493, rule_cancellation_construct},
    {495, rule_declare},
    {50, rule_reduction_open},
    {393, rule_reduction_identifier},
    {394, rule_reduction_types},
    {395, rule_reduction_derived_type},
    {396, rule_combiner},
    {397, rule_initializer},
    {398, rule_initializer_value},
};
const int n_openmp_rules = int(std::size(openmp_rules));

} // namespace fixed_form
