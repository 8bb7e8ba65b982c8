// The free-form classifier's states after the keyword of an executable or
// control statement: construct names after construct ends, IF and
// arithmetic IF, CASE and RANK selectors, the GOTO forms, the control lists
// of READ and WRITE with their label and format positions, OPEN, CLOSE,
// INQUIRE and the positioning statements, INCLUDE, STOP, CALL with
// alternate returns, DO, ASSIGN, PRINT, ALLOCATE, FORMAT, WHERE, ELSEWHERE,
// BLOCK DATA and the image-control statements.  State 2 hands the rest of a
// statement on unchanged.

#include <cstring>

#include <iterator>

#include "scanner/free_internal.h"

namespace free_form {

namespace {

int to_2(token_record &t) { return to_state(2, t.code); }
bool is_name(const token_record &t, const char *word) { return t.code == TNAME && spelled(t, word); }
// An integer constant that fills its whole position is followed by a comma or ")"; anything else,
// as in 10+k, makes it the start of an expression and not a label.
bool label_follows_with(int next) { return next == TCOMMA || next == TRPAREN; }

int rest_of_statement(token_record &t) { return t.code; }  // 2

int construct_colon(token_record &t) { return to_state(4, t.code); }  // 3

int after_construct_name(token_record &t)  // 4
{
    // The word after "name:" is treated as a statement keyword, so a named construct starts the
    // same way as an unnamed one.
    if (t.code == TNAME) return statement_keyword(t);
    return to_2(t);
}

int construct_end(token_record &t)  // 5
{
    state = 2;
    return t.code == TNAME ? int(TCNAME) : int(t.code);
}

// ---- IF ------------------------------------------------------------------------

int if_statement(token_record &t)  // 6
{
    if (t.code != TLPAREN) return to_2(t);
    nesting = 1;
    return to_state(62, t.code);
}

int if_condition(token_record &t)  // 62
{
    // The IF parenthesis was counted as 1 on entry, so subscripts and calls in the condition do
    // not end it; the ")" that reaches 0 does.
    if (t.code == TRPAREN) {
        nesting--;
        if (nesting <= 0) state = 63;
    } else if (t.code == TLPAREN) {
        nesting++;
    }
    return t.code;
}

int after_condition(token_record &t)  // 63
{
    // A name starts the statement controlled by the IF. An integer means an arithmetic IF such as
    // IF (x) 10, 20, 30: the first label is converted here and the others in state 64.
    if (t.code == TNAME) return statement_start_name(t, false);
    if (t.code == TICONST) return to_state(64, TLABEL);
    return to_2(t);
}

int arithmetic_if(token_record &t) { return t.code == TICONST ? int(TLABEL) : int(t.code); }  // 64

// ---- CASE, RANK, GOTO ---------------------------------------------------------------

int case_statement(token_record &t)  // 8
{
    if (t.code == TLPAREN) {
        nesting = 1;
        return to_state(82, t.code);
    }
    // DEFAULT has no selector, so the count starts at 0 and a name right after it is at once the
    // construct name. After "(" it starts at 1, and names inside the selector stay ordinary names
    // until the matching ")".
    if (is_name(t, "DEFAULT")) {
        nesting = 0;
        return to_state(82, become(t, TDEFAULT));
    }
    return to_2(t);
}

int case_selector(token_record &t)  // 82
{
    if (t.code == TLPAREN) nesting++;
    else if (t.code == TRPAREN) nesting--;
    else if (nesting <= 0 && t.code == TNAME) return TCNAME;
    return t.code;
}

// The label list may come first, as in GOTO (10, 20), i, or after an assigned variable, as in GOTO
// k, (10, 20). Both lists use the same handler, which stops converting integers at the ")", so
// constants in a computed GOTO's expression are not labels.
int goto_statement(token_record &t)  // 9
{
    if (t.code == TLPAREN) return to_state(91, t.code);
    if (t.code == TNAME) return to_state(92, t.code);
    if (t.code == TICONST) return to_state(2, TLABEL);
    return to_2(t);
}

int goto_labels(token_record &t)  // 91, 92
{
    if (t.code == TICONST) return TLABEL;
    if (t.code == TRPAREN) return to_2(t);
    return t.code;
}

// ---- READ and WRITE ---------------------------------------------------------------

bool io_keyword(const token_record &t)
{
    // The "=" is needed because the same words can be variables. A match sends the caller to a
    // state where an integer after the "=" is taken as a label, as in ERR=10.
    return t.code == TNAME && peek(0) == TEQUAL && look_up(t, io_keywords) != nullptr;
}

int io_statement(token_record &t)  // 10
{
    if (t.code == TICONST && label_follows_with(peek(0))) return to_state(2, TLABEL);
    if (t.code == TLPAREN) {
        nesting = 1;
        return to_state(102, t.code);
    }
    return to_2(t);
}

// Parentheses of a control list; true when the token was one.
bool control_list_parenthesis(const token_record &t)
{
    if (t.code == TLPAREN) {
        nesting++;
        return true;
    }
    // Closing the list sets state 2, so the items to be read or written are handed on unchanged.
    // Callers must not set the state after a true result.
    if (t.code == TRPAREN) {
        nesting--;
        if (nesting <= 0) state = 2;
        return true;
    }
    return false;
}

int control_first(token_record &t)  // 102
{
    if (control_list_parenthesis(t)) return t.code;
    if (nesting == 1) {
        // The comma after the first item leads to the position where an unnamed format label may
        // stand. A first item with a keyword outside the table goes to state 105 instead, where
        // later commas do not open that position.
        if (t.code == TCOMMA) return to_state(104, t.code);
        if (t.code == TNAME && peek(0) == TEQUAL) return to_state(io_keyword(t) ? 103 : 105, t.code);
    }
    return t.code;
}

int label_specifier(token_record &t)  // 103
{
    // The "=" passes and the next token decides. A lone integer is the label; any other value
    // returns to state 102, with parentheses counted here too because that state does not see this
    // token.
    if (t.code == TEQUAL) return t.code;
    if (t.code == TICONST && label_follows_with(peek(0))) return to_state(102, TLABEL);
    if (t.code == TLPAREN) {
        nesting++;
        return to_state(102, t.code);
    }
    if (t.code == TRPAREN) {
        nesting--;
        return to_state(nesting <= 0 ? 2 : 102, t.code);
    }
    return to_state(102, t.code);
}

int control_further(token_record &t)  // 105
{
    if (control_list_parenthesis(t)) return t.code;
    if (nesting == 1 && io_keyword(t)) return to_state(103, t.code);
    return t.code;
}

int control_second(token_record &t)  // 104
{
    if (t.code == TICONST) {
        state = 105;
        int next = peek(0);
        if (next == TCOMMA) return TLABEL;
        if (next == TRPAREN) {
            // READ (u, 10) followed by an operator is an expression, not a
            // format label.
            int after = peek(1);
            // In READ (5, 10) x, or with "(" or the end of the statement in place of x, 10 is a
            // format label. The test is limited to READ.
            if (this_stmt == TREAD && after != TZEOS && after != TNAME && after != TLPAREN) return t.code;
            return TLABEL;
        }
        return t.code;
    }
    // The state is set before the call because control_further may itself choose 103 for a keyword
    // or 2 at the closing parenthesis; the other order would undo that choice.
    state = 105;
    return control_further(t);
}

// ---- DATA, OPEN and the others ----------------------------------------------------

int data_statement(token_record &t)  // 11
{
    in_data_statement = 1;
    return to_2(t);
}

int connection_statement(token_record &t)  // 12, 13
{
    if (io_keyword(t)) state = 122;
    return t.code;
}

// In OPEN(1, ERR=10) the "=" and the label both keep this state and the ")" returns to 12.
// Statements that began in state 13 also return to 12, which has the same handler.
int connection_label(token_record &t)  // 122
{
    if (t.code == TICONST) return TLABEL;
    if (t.code == TEQUAL) return t.code;
    return to_state(12, t.code);
}

// ---- INCLUDE ---------------------------------------------------------------------

int include_statement(token_record &t)  // 14
{
    // The name must be a character constant and the whole rest of the statement. It is cut at
    // INCLUDE_NAME_LIMIT, and the terminator goes in at index n, so the buffer needs one byte more
    // than the limit.
    if (t.code == TCCONST && peek(0) == TZEOS) {
        int32_t n = t.length < INCLUDE_NAME_LIMIT ? t.length : INCLUDE_NAME_LIMIT;
        std::memcpy(include_filename, t.text, size_t(n));
        include_filename[n] = 0;
        return to_state(142, t.code);
    }
    pend(TERROR, t, 0);
    return to_state(907, t.code);
}

int include_pending(token_record &t) { return t.code; }  // 142: its end of statement opens the file

// ---- STOP, CALL, DO --------------------------------------------------------------

int stop_statement(token_record &t)  // 15
{
    nesting = 0;
    if (t.code == TLPAREN) {
        nesting = 1;
        return to_state(152, t.code);
    }
    // In STOP 1, QUIET=.TRUE. the comma at level 0 leads to the specifier, and QUIET becomes
    // TKEYWORD because of its "=". A comma inside parentheses belongs to the stop code and is
    // skipped by the count.
    if (t.code == TCOMMA) return to_state(153, t.code);
    return to_state(152, t.code);
}

int stop_code(token_record &t)  // 152
{
    if (t.code == TLPAREN) nesting++;
    else if (t.code == TRPAREN) nesting--;
    else if (t.code == TCOMMA && nesting <= 0) state = 153;
    return t.code;
}

int stop_specifier(token_record &t)  // 153
{
    state = 2;
    if (t.code == TNAME && peek(0) == TEQUAL) return TKEYWORD;
    return t.code;
}

int call_statement(token_record &t)  // 16
{
    nesting = 0;
    return to_state(162, t.code);
}

int call_arguments(token_record &t)  // 162
{
    // Tracks where an argument of the outer list begins: after its "(", a comma or a keyword's
    // "=". A "*" means an alternate return at such a point and multiplication elsewhere. In CALL
    // s(a*2, *10) the first "*" is met in this state, the second in 163, so 10 becomes a label and
    // 2 does not.
    if (t.code == TLPAREN) {
        nesting++;
        if (nesting == 1) state = 163;
    } else if (t.code == TRPAREN) {
        nesting--;
    } else if (nesting == 1 && (t.code == TCOMMA || t.code == TEQUAL)) {
        state = 163;
    }
    return t.code;
}

int argument_position(token_record &t)  // 163
{
    if (t.code == TLPAREN) {
        nesting++;
        return to_state(162, t.code);
    }
    if (t.code == TSTAR) return to_state(164, t.code);
    return to_state(162, t.code);
}

int alternate_return(token_record &t)  // 164
{
    if (t.code == TICONST) return to_state(162, TLABEL);
    if (t.code == TLPAREN) nesting++;
    else if (t.code == TRPAREN) nesting--;
    return t.code;
}

int do_statement(token_record &t)  // 17
{
    // The label, and a comma after it, keep the state, so DO 10, WHILE (x) still finds its
    // keyword. WHILE and CONCURRENT need a "(" next; in DO while = 1, 5 the word is the loop
    // variable.
    if (t.code == TICONST) return TLABEL;
    if (t.code != TNAME) return t.code;
    if (peek(0) != TLPAREN) return to_2(t);
    if (spelled(t, "WHILE")) return to_state(2, become(t, TWHILE));
    if (spelled(t, "CONCURRENT")) return to_state(46, become(t, TCONCURRENT));
    return to_2(t);
}

int do_concurrent(token_record &t)  // 46
{
    if (t.code == TLPAREN) return t.code;
    state = 2;
    if (is_name(t, "INTEGER")) {
        // INTEGER opens a type specification when a length, a kind or "::" follows. In DO
        // CONCURRENT (integer = 1:n) it is an index name.
        int next = peek(0);
        if (next == TSTAR || next == TLPAREN || next == TDCOLON) return become(t, TINTEGER);
    }
    return t.code;
}

// ---- ASSIGN, PRINT, ALLOCATE, SELECT ---------------------------------------------------

int assign_statement(token_record &t)  // 26
{
    if (t.code == TICONST) return TLABEL;
    state = 2;
    if (is_name(t, "TO")) return become(t, TTO);
    return t.code;
}

int print_statement(token_record &t)  // 27
{
    state = 2;
    // The integer is a format label if it stands alone or before the output list. This state also
    // serves the output form of TYPE.
    if (t.code == TICONST && (peek(0) == TCOMMA || peek(0) == TZEOS)) return TLABEL;
    return t.code;
}

int allocate_statement(token_record &t) { return to_state(t.code == TLPAREN ? 282 : 2, t.code); }  // 28

// The SELECT construct was counted when the state was entered.
int select_one_word(token_record &t) { return to_2(t); }  // 33

int end_select(token_record &t)  // 34
{
    state = 2;
    return t.code == TNAME ? int(TCNAME) : int(t.code);
}

// ---- WHERE and ELSEWHERE --------------------------------------------------------------

int where_statement(token_record &t)  // 41
{
    nesting = 1;
    return to_state(t.code == TLPAREN ? 412 : 2, t.code);
}

// The state changes at the first token beyond the mask's closing parenthesis, not at the
// parenthesis itself; that token begins the assignment in WHERE (m) a = b.
int where_mask(token_record &t)  // 412
{
    if (t.code == TLPAREN) nesting++;
    else if (t.code == TRPAREN) nesting--;
    else if (nesting <= 0) state = 2;
    return t.code;
}

int elsewhere_masked(token_record &t)  // 240
{
    // The token handled here is taken to be the "(" of the mask and counted without a test. After
    // the matching ")" a name is the construct name.
    nesting = 1;
    return to_state(241, t.code);
}

int elsewhere_mask(token_record &t)  // 241
{
    if (t.code == TLPAREN) {
        nesting++;
    } else if (t.code == TRPAREN) {
        nesting--;
    } else if (nesting <= 0) {
        state = 2;
        if (t.code == TNAME) return TCNAME;
    }
    return t.code;
}

// ---- FORMAT ----------------------------------------------------------------------------

// Combined punctuation split so that every "/", "(" and ":" reaches the
// parser alone, each piece one column right of the previous one (the
// second ":" at the same column).
int format_items(token_record &t)  // 30
{
    static const int lrb[] = {TSLASH, TSLASH, TRPAREN}, lrb_at[] = {1, 2, 3};
    static const int two_slashes[] = {TSLASH, TSLASH}, two_at[] = {1, 2};
    static const int slash[] = {TSLASH}, close[] = {TRPAREN}, colon[] = {TCOLON};
    static const int one[] = {1}, same[] = {0};
    int first;
    // In a format "//" means two separate slashes, unlike in an operator specification. "(//)"
    // gives "(" now and pends "/", "/" and ")" at columns 1, 2 and 3 beyond it. State 902 delivers
    // them and then state 30 resumes, so the next joined token is split as well.
    switch (t.code) {
    case TLRB:
        pend_pieces(lrb, lrb_at, 3, t, 30);
        first = TLPAREN;
        break;
    case TLSLSH:
        pend_pieces(two_slashes, two_at, 2, t, 30);
        first = TLPAREN;
        break;
    case TLBRACKET:
        pend_pieces(slash, one, 1, t, 30);
        first = TLPAREN;
        break;
    case TRBRACKET:
        pend_pieces(close, one, 1, t, 30);
        first = TSLASH;
        break;
    case TCONCAT:
        pend_pieces(slash, one, 1, t, 30);
        first = TSLASH;
        break;
    case TDCOLON:
        pend_pieces(colon, same, 1, t, 30);
        first = TCOLON;
        break;
    default:
        return t.code;
    }
    state = 902;
    return become(t, first);
}

// ---- BLOCK DATA and the image-control statements ------------------------------------------

int block_data(token_record &t)  // 45
{
    block_nesting = 0;
    return t.code;
}

int sync_statement(token_record &t)  // 47
{
    if (t.code == TNAME) {
        int code = -1;
        // A word outside these four leaves `code` at -1 and the token unchanged. The count is
        // cleared for state 472, which expects to see the "(" itself.
        if (spelled(t, "ALL")) code = TALL;
        else if (spelled(t, "IMAGES")) code = TIMAGES;
        else if (spelled(t, "MEMORY")) code = TMEMORY;
        else if (spelled(t, "TEAM")) code = TTEAM;
        if (code >= 0) {
            nesting = 0;
            return to_state(472, become(t, code));
        }
    }
    return to_2(t);
}

int team_statement(token_record &t)  // 48, 50
{
    if (is_name(t, "TEAM")) return to_state(472, become(t, TTEAM));
    return to_2(t);
}

int event_statement(token_record &t)  // 49
{
    if (is_name(t, "POST")) return to_state(472, become(t, TPOST));
    if (is_name(t, "WAIT")) return to_state(472, become(t, TWAIT));
    return to_2(t);
}

int fail_statement(token_record &t)  // 51
{
    state = 2;
    if (is_name(t, "IMAGE")) return become(t, TIMAGE);
    return t.code;
}

int image_control(token_record &t)  // 472
{
    if (t.code == TLPAREN || t.code == TLBRACKET2) {
        nesting++;
        return t.code;
    }
    if (t.code == TRPAREN || t.code == TRBRACKET2) {
        nesting--;
        return t.code;
    }
    // The first token outside all brackets ends the control part. For END TEAM (STAT=s) outer that
    // name is the construct name; in the other statements it is left as it is.
    if (nesting <= 0) {
        state = 2;
        if (this_stmt == TENDTEAM && t.code == TNAME) return TCNAME;
        return t.code;
    }
    // Specifiers are recognized directly inside the first bracket and with "=" after them, so a
    // keyword argument in a nested call, at level 2, stays a name. Words other than STAT and
    // ERRMSG become the general TKEYWORD.
    if (nesting == 1 && t.code == TNAME && peek(0) == TEQUAL) {
        if (spelled(t, "STAT")) return become(t, TSTAT);
        if (spelled(t, "ERRMSG")) return become(t, TERRMSG);
        return TKEYWORD;
    }
    return t.code;
}

} // namespace

// Some states share a handler, namely 12 with 13, 48 with 50 and 91 with 92, so a change to one of
// those functions affects both. State 902 delivers the pieces that format_items pends.
const State_rule executable_rules[] = {
    {2, rest_of_statement},
    {3, construct_colon},
    {4, after_construct_name},
    {5, construct_end},
    {6, if_statement},
    {8, case_statement},
    {9, goto_statement},
    {10, io_statement},
    {11, data_statement},
    {12, connection_statement},
    {13, connection_statement},
    {14, include_statement},
    {15, stop_statement},
    {16, call_statement},
    {17, do_statement},
    {26, assign_statement},
    {27, print_statement},
    {28, allocate_statement},
    {30, format_items},
    {33, select_one_word},
    {34, end_select},
    {41, where_statement},
    {45, block_data},
    {46, do_concurrent},
    {47, sync_statement},
    {48, team_statement},
    {49, event_statement},
    {50, team_statement},
    {51, fail_statement},
    {62, if_condition},
    {63, after_condition},
    {64, arithmetic_if},
    {82, case_selector},
    {91, goto_labels},
    {92, goto_labels},
    {102, control_first},
    {103, label_specifier},
    {104, control_second},
    {105, control_further},
    {122, connection_label},
    {142, include_pending},
    {152, stop_code},
    {153, stop_specifier},
    {162, call_arguments},
    {163, argument_position},
    {164, alternate_return},
    {240, elsewhere_masked},
    {241, elsewhere_mask},
    {412, where_mask},
    {472, image_control},
    {902, next_piece},
};
const int n_executable_rules = int(std::size(executable_rules));

} // namespace free_form
