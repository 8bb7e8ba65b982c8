// The free-form classifier's states for OpenMP directive lines: the
// directive word after the sentinel (with its combined forms and the word
// after END), the clause words, and the keywords inside the clauses that
// have them (CANCEL, CANCELLATION POINT, PROC_BIND, DEPEND, DECLARE
// REDUCTION, IF, MAP, DEFAULTMAP).
//
// A combined word reaches the parser as its keywords one per call: the row
// gives the first and second; the chain states add the DO, SIMD,
// DISTRIBUTE and PARALLEL pieces that follow; state 906 hands on the last
// and decides what follows it.

#include <iterator>

#include "scanner/free_internal.h"

namespace free_form {

namespace {

// The common way out when a token does not fit what a state expects: the token is handed on
// unchanged and state 2 takes over from the OpenMP states.
int to_2(token_record &t) { return to_state(2, t.code); }

// The test for TNAME matters because spelled() also accepts other tokens that carry text.
bool is_name(const token_record &t, const char *word) { return t.code == TNAME && spelled(t, word); }

// A clause word: the row's code and state; a combined word's second token
// is pending one column to the right.
int clause_word(token_record &t)
{
    const keyword_entry *row = look_up(t, OpenMP_clauses);
    // An unknown word stays a name and leaves the state as the caller set it, so callers set their
    // default state before calling.
    if (row == nullptr) return t.code;
    return row_keyword(t, *row, 1, true);
}

int directive_start(token_record &t)  // 42
{
    // State 2 is the default for a line whose first word is not a known directive; a row's action
    // replaces it further down.
    state = 2;
    if (t.code != TNAME) return t.code;
    const keyword_entry *row = look_up(t, OpenMP_directives);
    if (row == nullptr) return t.code;
    // Every later state counts parentheses from here, so a count left over from an earlier
    // directive must not survive.
    nesting = 0;
    // END needs a second word to choose its row, so the follower is taken from the queue and
    // looked up before anything is handed on.
    if (keyword_first(*row) == TEND && peek(0) == TNAME) {
        int16_t end_column = t.column;
        take_next();
        const keyword_entry *follower = look_up(nexttoken, OpenMP_end_followers);
        if (follower == nullptr) {
            state = 900;  // END, then the word that follows it
            return become(t, TEND);
        }
        // The second token keeps the place where it was written: with END at column 7 and DO at
        // column 11 the offset is 4.
        return row_keyword(t, *follower, nexttoken.column - end_column, true);
    }
    return row_keyword(t, *row, 0, true);
}

// The pieces a chain state adds after the token it hands on: the next
// piece and the state that hands it on.
struct Chain {
    int32_t state;
    int piece;
    int32_t next_state;
};
// Each row leads to another chain state or to 906, so every chain ends. From 918 the pieces pended
// are DISTRIBUTE (to 922), PARALLEL (to 914), DO (to 913) and SIMD (to 906).
constexpr Chain chains[] = {
    {912, TDO, 906},         {913, TSIMD, 906},       {914, TDO, 913},
    {915, TDISTRIBUTE, 906}, {916, TDISTRIBUTE, 920}, {917, TDISTRIBUTE, 921},
    {918, TDISTRIBUTE, 922}, {919, TDISTRIBUTE, 913}, {920, TPARALLEL, 906},
    {921, TPARALLEL, 912},   {922, TPARALLEL, 914},
};

// One function serves all the chain states and finds its row by the current state. The token
// handed on is the one pended by the call before, and the new piece takes the same column. A new
// chain state needs a row both in chains and in openmp_rules.
int chain_piece(token_record &t)  // 912 to 922
{
    for (const Chain &c : chains) {
        if (c.state == state) {
            pend(c.piece, t, 0);
            state = c.next_state;
            return t.code;
        }
    }
    return t.code;
}

// Splits pending bracket tokens further and stays in 906 while a piece remains; otherwise it picks
// the state for the next token read. "(//)" at column 10 in a clause list comes out as "(" at 10,
// "/" at 11, "/" at 12 and ")" at 13.
int last_piece(token_record &t)  // 906
{
    if (t.code == TLSLSH) {
        pend(TRPAREN, t, 1);
        return become(t, TSLASH);
    }
    if (t.code == TLRB) {
        pend(TLSLSH, t, 1);
        return become(t, TSLASH);
    }
    if (nexttoken_then_data) {
        // TARGET ENTER DATA, TARGET EXIT DATA.
        pend(TDATA, t, t.code == TENTER ? 5 : 4);
        return t.code;
    }
    // A sequence that ends in REDUCTION still needs its parenthesised identifier, types and
    // combiner, which start at 57; others go on to the clause list.
    state = t.code == TREDUCTION ? 57 : 44;
    return t.code;
}

int parallel(token_record &t)  // 43
{
    // Set before clause_word, whose row may replace it with the state of a clause that has
    // keywords of its own.
    state = 44;
    if (t.code != TNAME) return t.code;
    if (spelled(t, "DO")) return become(t, TDO);
    if (spelled(t, "SECTIONS")) return become(t, TSECTIONS);
    if (spelled(t, "WORKSHARE")) return become(t, TWORKSHARE);
    return clause_word(t);
}

// The hub to which most clause states return. It looks words up only outside parentheses, so a
// variable in a list that is spelled like a clause stays a name. The clause states must leave
// nesting at 1 for their open parenthesis, so that the closing one brings it back to 0.
int clause_list(token_record &t)  // 44
{
    if (t.code == TLPAREN) {
        nesting++;
        return t.code;
    }
    if (t.code == TRPAREN) {
        nesting--;
        return t.code;
    }
    if (nesting >= 1) {
        // "]" that closes a "[" becomes "/" and ")". The pended ")" goes through 906, which does
        // not count it, so nesting is cleared here.
        if (nesting == 1 && t.code == TRBRACKET) {
            pend(TRPAREN, t, 1);
            nesting = 0;
            state = 906;
            return become(t, TSLASH);
        }
        return t.code;
    }
    switch (t.code) {
    case TLRB:
        // The token is pended as itself, one column on, and 906 breaks it into "/", "/" and ")".
        // Nesting is untouched because the pair opens and closes within the one token.
        pend(TLRB, t, 1);
        state = 906;
        return become(t, TLPAREN);
    case TLBRACKET:
        nesting++;
        pend(TSLASH, t, 1);
        state = 906;
        return become(t, TLPAREN);
    case TLSLSH:
        // Handed on as it is; it opens a parenthesis.
        nesting++;
        return t.code;
    case TNAME:
        return clause_word(t);
    default:
        return t.code;
    }
}

// ---- CANCEL and CANCELLATION POINT --------------------------------------------

int construct_word(token_record &t)
{
    if (t.code != TNAME) return -1;
    if (spelled(t, "PARALLEL")) return become(t, TPARALLEL);
    if (spelled(t, "SECTIONS")) return become(t, TSECTIONS);
    if (spelled(t, "DO")) return become(t, TDO);
    if (spelled(t, "TASKGROUP")) return become(t, TTASKGROUP);
    return -1;
}

int cancel(token_record &t)  // 52
{
    int code = construct_word(t);
    return code >= 0 ? to_state(522, code) : to_2(t);
}

int cancel_construct(token_record &t)  // 522
{
    if (is_name(t, "IF")) return to_state(524, become(t, TIF));
    if (t.code == TCOMMA) return to_state(523, t.code);
    return to_2(t);
}

// A separate state from 522 so that only one comma may stand before IF; a second one leads to
// state 2.
int cancel_comma(token_record &t)  // 523
{
    if (is_name(t, "IF")) return to_state(524, become(t, TIF));
    return to_2(t);
}

int cancel_if(token_record &t) { return to_state(t.code == TLPAREN ? 525 : 2, t.code); }  // 524

int cancel_if_open(token_record &t)  // 525
{
    state = 2;
    // The colon tells the modifier from a variable: CANCEL is a keyword in IF(CANCEL: x) but stays
    // a name in IF(CANCEL).
    if (is_name(t, "CANCEL") && peek(0) == TCOLON) return become(t, TCANCEL);
    return t.code;
}

int cancellation(token_record &t)  // 53
{
    if (is_name(t, "POINT")) return to_state(532, become(t, TPOINT));
    return to_2(t);
}

int cancellation_point(token_record &t)  // 532
{
    int code = construct_word(t);
    state = 2;
    return code >= 0 ? code : t.code;
}

// ---- PROC_BIND, DEPEND -----------------------------------------------------------

int proc_bind(token_record &t) { return to_state(t.code == TLPAREN ? 542 : 2, t.code); }  // 54

int proc_bind_kind(token_record &t)  // 542
{
    // The kind counts as a keyword only when ")" follows it directly.
    if (t.code == TNAME && peek(0) == TRPAREN) {
        int code = -1;
        if (spelled(t, "CLOSE")) code = TCLOSE;
        else if (spelled(t, "MASTER")) code = TMASTER;
        else if (spelled(t, "PRIMARY")) code = TPRIMARY;
        else if (spelled(t, "SPREAD")) code = TSPREAD;
        if (code >= 0) {
            // Counts the "(" that state 54 handed on without counting. PROC_BIND(CLOSE) thus goes
            // from 0 to 1 here and back to 0 at ")" in state 44.
            nesting++;
            return to_state(44, become(t, code));
        }
    }
    return to_2(t);
}

int depend(token_record &t) { return to_state(t.code == TLPAREN ? 552 : 2, t.code); }  // 55

int depend_type(token_record &t)  // 552
{
    if (t.code == TNAME && peek(0) == TCOLON) {
        int code = -1;
        if (spelled(t, "IN")) code = TIN;
        else if (spelled(t, "INOUT")) code = TINOUT;
        else if (spelled(t, "OUT")) code = TOUT;
        if (code >= 0) {
            // Counts the "(" passed in state 55; in DEPEND(IN: a(1)) nesting then runs 1, 2, 1, 0
            // and the clause list resumes.
            nesting++;
            return to_state(44, become(t, code));
        }
    }
    return to_2(t);
}

// ---- DECLARE REDUCTION --------------------------------------------------------------

int declare(token_record &t)  // 56
{
    if (is_name(t, "REDUCTION")) return to_state(57, become(t, TREDUCTION));
    if (is_name(t, "SIMD")) return to_state(44, become(t, TSIMD));
    if (is_name(t, "TARGET")) return to_state(44, become(t, TTARGET));
    return to_2(t);
}

int declare_reduction(token_record &t) { return to_state(t.code == TLPAREN ? 572 : 2, t.code); }  // 57

// Names and operators leave the state at 572, and the colon ends the identifier.
int reduction_identifier(token_record &t)  // 572
{
    switch (t.code) {
    case TNAME: case TNAMOP: case TPLUS: case TMINUS: case TSTAR: case TAND: case TOR: case TEQV:
    case TNEQV:
        return t.code;
    case TCOLON:
        // Stands for the "(" that state 57 passed uncounted; the type list and the combiner both
        // rely on it.
        nesting = 1;
        return to_state(573, t.code);
    default:
        return to_2(t);
    }
}

int reduction_types(token_record &t)  // 573
{
    if (t.code == TRPAREN) {
        nesting--;
        if (nesting <= 0) state = 2;
        return t.code;
    }
    if (t.code == TLPAREN) {
        nesting++;
        return t.code;
    }
    // Only a colon at depth 1 ends the type list; one inside a type's own parentheses, as in
    // CHARACTER(LEN=:), is deeper and passes through.
    if (nesting == 1 && t.code == TCOLON) return to_state(575, t.code);
    if (nesting == 1 && t.code == TNAME) {
        // The -1 keeps the state at 573 after a type, so that a comma and further types can
        // follow.
        int code = type_word(t, data_types, DOUBLE_TAKE_NAME, -1, 573);
        if (code < 0) return to_2(t);
        if (code == TTYPE) state = 574;
        return code;
    }
    return t.code;
}

int reduction_type_of_type(token_record &t)  // 574
{
    if (t.code == TLPAREN) {
        nesting++;
        return t.code;
    }
    state = 573;
    // Depth 2 means the name stands just inside TYPE(, where an intrinsic type may be written. A
    // name the table lacks is handed on as a name, and state 573 then sees the ")" that returns to
    // depth 1.
    if (t.code == TNAME && nesting == 2) {
        int code = type_word(t, data_types, DOUBLE_TAKE_NAME, -1, 573);
        if (code >= 0) return code;
    }
    return t.code;
}

// Starts at depth 1, inside the directive's own parenthesis. For OMP_OUT = MAX(OMP_OUT, OMP_IN))
// nesting runs 2, 1, 0, and the last step ends the combiner.
int combiner(token_record &t)  // 575
{
    if (is_name(t, "OMP_IN")) return become(t, TOMP_IN);
    if (is_name(t, "OMP_OUT")) return become(t, TOMP_OUT);
    if (t.code == TLPAREN) {
        nesting++;
    } else if (t.code == TRPAREN) {
        nesting--;
        if (nesting <= 0) state = 576;
    }
    return t.code;
}

int after_combiner(token_record &t)  // 576
{
    if (is_name(t, "INITIALIZER")) {
        nesting = 0;
        return to_state(577, become(t, TINITIALIZER));
    }
    return to_2(t);
}

int initializer(token_record &t)  // 577
{
    if (t.code == TLPAREN) nesting++;
    else if (t.code == TRPAREN) nesting--;
    else if (nesting > 0 && is_name(t, "OMP_PRIV")) return become(t, TOMP_PRIV);
    return t.code;
}

// ---- IF, MAP, DEFAULTMAP ---------------------------------------------------------------

int if_clause(token_record &t)  // 58
{
    if (t.code != TLPAREN) return to_2(t);
    nesting++;
    return to_state(582, t.code);
}

// The name before ":" in IF(...), directly or after one or two names.
bool directive_name_modifier()
{
    if (peek(0) == TCOLON) return true;
    if (peek(0) != TNAME) return false;
    if (peek(1) == TCOLON) return true;
    return peek(1) == TNAME && peek(2) == TCOLON;
}

int if_open(token_record &t)  // 582
{
    state = 44;
    // Without the colon the word begins the condition, so a variable called TARGET in IF(TARGET)
    // stays a name.
    if (t.code != TNAME || !directive_name_modifier()) return t.code;
    struct Target_form {
        const char *word;
        int second;
        bool then_data;
    };
    static const Target_form forms[] = {
        {"TARGETENTER", TENTER, false}, {"TARGETENTERDATA", TENTER, true},
        {"TARGETEXIT", TEXIT, false},   {"TARGETEXITDATA", TEXIT, true},
        {"TARGETUPDATE", TUPDATE, false},
    };
    if (spelled(t, "TARGET")) return to_state(583, become(t, TTARGET));
    for (const Target_form &f : forms) {
        if (spelled(t, f.word)) {
            // 6 is the length of TARGET. TARGETENTERDATA at column 10 gives TARGET at 10, ENTER at
            // 16 and, through the flag read in 906, DATA at 21.
            pend(f.second, t, 6);
            nexttoken_then_data = f.then_data;
            state = 906;
            return become(t, TTARGET);
        }
    }
    return t.code;
}

int if_target(token_record &t)  // 583
{
    state = 44;
    if (t.code != TNAME) return t.code;
    if (spelled(t, "DATA")) return become(t, TDATA);
    if (spelled(t, "ENTER")) return become(t, TENTER);
    if (spelled(t, "EXIT")) return become(t, TEXIT);
    if (spelled(t, "UPDATE")) return become(t, TUPDATE);
    if (spelled(t, "ENTERDATA") || spelled(t, "EXITDATA")) {
        int code = spelled(t, "ENTERDATA") ? TENTER : TEXIT;
        // The second half starts after the 5 letters of ENTER or the 4 of EXIT, and 906 hands it
        // on before returning to the clause list.
        pend(TDATA, t, code == TENTER ? 5 : 4);
        state = 906;
        return become(t, code);
    }
    return t.code;
}

int map_clause(token_record &t)  // 59
{
    if (t.code != TLPAREN) return to_2(t);
    nesting++;
    return to_state(592, t.code);
}

// Reached from 593 after ALWAYS and its comma, and called directly by map_open when the first word
// has a colon after it.
int map_type(token_record &t)  // 593
{
    if (t.code == TNAME) {
        if (spelled(t, "ALLOC")) return to_state(44, become(t, TALLOC));
        if (spelled(t, "FROM")) return to_state(44, become(t, TFROM));
        if (spelled(t, "TO")) return to_state(44, become(t, TTO));
        if (spelled(t, "TOFROM")) return to_state(44, become(t, TTOFROM));
    }
    return to_2(t);
}

int map_open(token_record &t)  // 592
{
    if (t.code != TNAME) return to_2(t);
    if (peek(0) == TCOLON) return map_type(t);
    // Three tokens of look-ahead separate MAP(ALWAYS, TO: a) from MAP(ALWAYS, b), where ALWAYS is
    // a variable in the list.
    if (peek(0) == TCOMMA && peek(1) == TNAME && peek(2) == TCOLON && spelled(t, "ALWAYS"))
        return to_state(594, become(t, TALWAYS));
    return to_state(44, t.code);
}

// Passes the comma without testing it, since map_open has already seen it in the queue.
int map_always(token_record &t) { return to_state(593, t.code); }  // 594

int defaultmap(token_record &t)  // 60
{
    if (t.code != TLPAREN) return to_2(t);
    // The "(" is counted at once, so when SCALAR returns to state 44 the closing ")" brings
    // nesting to 0.
    nesting = 1;
    return to_state(602, t.code);
}

int defaultmap_behaviour(token_record &t)  // 602
{
    if (is_name(t, "TOFROM")) return to_state(603, become(t, TTOFROM));
    return to_2(t);
}

int defaultmap_colon(token_record &t) { return to_state(t.code == TCOLON ? 604 : 2, t.code); }  // 603

int defaultmap_category(token_record &t)  // 604
{
    if (is_name(t, "SCALAR")) return to_state(44, become(t, TSCALAR));
    return to_2(t);
}

} // namespace

// Each state set above needs a row here, except 2 and 900, which this table does not hold. The
// extern declarations in the header give these constants external linkage.
const State_rule openmp_rules[] = {
    {42, directive_start},
    {43, parallel},
    {44, clause_list},
    {52, cancel},
    {53, cancellation},
    {54, proc_bind},
    {55, depend},
    {56, declare},
    {57, declare_reduction},
    {58, if_clause},
    {59, map_clause},
    {60, defaultmap},
    {522, cancel_construct},
    {523, cancel_comma},
    {524, cancel_if},
    {525, cancel_if_open},
    {532, cancellation_point},
    {542, proc_bind_kind},
    {552, depend_type},
    {572, reduction_identifier},
    {573, reduction_types},
    {574, reduction_type_of_type},
    {575, combiner},
    {576, after_combiner},
    {577, initializer},
    {582, if_open},
    {583, if_target},
    {592, map_open},
    {593, map_type},
    {594, map_always},
    {602, defaultmap_behaviour},
    {603, defaultmap_colon},
    {604, defaultmap_category},
    {906, last_piece},
    {912, chain_piece},
    {913, chain_piece},
    {914, chain_piece},
    {915, chain_piece},
    {916, chain_piece},
    {917, chain_piece},
    {918, chain_piece},
    {919, chain_piece},
    {920, chain_piece},
    {921, chain_piece},
    {922, chain_piece},
};
const int n_openmp_rules = int(std::size(openmp_rules));

} // namespace free_form
