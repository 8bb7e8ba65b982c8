// The fixed-form classifier's states for executable statements and
// FORMAT: the logical, arithmetic and block IF, GO TO in its three forms,
// CASE, the input/output control lists with their label and format items,
// FORMAT, WHERE, STOP and ERROR STOP, DO with its label, WHILE and
// CONCURRENT, CALL with alternate returns, ASSIGN, FORALL, ALLOCATE and
// DEALLOCATE, the image-control statements and SELECT.
//
// The conventions are those of the declaration states: a token a rule
// does not name is returned unchanged in the same state; "counts" moves
// `nesting` on "(" and ")" and does nothing else.

#include <cstring>
#include <iterator>

#include "scanner/fixed_internal.h"

namespace fixed_form {

namespace {

bool is_name(const token_record &t) { return t.code == TNAME; }
bool is_integer(const token_record &t) { return t.code == TICONST; }

// Whether letters follow the keyword is settled before split_rest touches the token, and the same
// answer then picks the state. A word of exactly `taken` characters leaves no pending token
// behind.
int split_keyword(token_record &t, int code, int32_t taken, int32_t state_with_rest,
                  int32_t state_without)
{
    bool rest = t.length > taken;
    if (rest) split_rest(t, taken);
    return keyword(t, code, rest ? state_with_rest : state_without);
}

// A name at the start of the statement after a logical IF's condition.
int statement_after_condition(token_record &t)
{
    if (is_assignment_stmt(t.text, t.length) != 0) return to_state(2, t.code);
    last_stmt = this_stmt;
    state = 2;
    int code = analyse(t);
    this_stmt = uint16_t(code);
    return code;
}

// ---- IF, GO TO, CASE -------------------------------------------------------------

int rule_if(token_record &t)
{
    // Stands for the "(" being returned, which does not go through count_parentheses. The matching
    // ")" then brings the depth to 0 in rule_if_condition: IF((A).GT.B) runs 1, 2, 1, 0.
    nesting = 1;
    return to_state(t.code == TLPAREN ? 52 : 2, t.code);
}

int rule_if_condition(token_record &t)
{
    if (count_parentheses(t) && t.code == TRPAREN && nesting == 0) state = 53;
    return t.code;
}

int rule_after_condition(token_record &t)
{
    // An integer straight after the condition makes this an arithmetic IF. It is the first label,
    // and state 54 turns the integers after it into labels too.
    if (is_integer(t)) return to_state(54, TLABEL);
    if (!is_name(t)) return to_state(2, t.code);
    // THEN counts as the keyword only when its word ends the statement, so IF(C)THEN=1 still
    // reaches the assignment test. In IF(C)THENLOOP the four letters are split off and LOOP
    // follows as a construct name. Its code is set after the split, because the split is what
    // fills nexttoken.
    if (begins_with(t, "THEN") && peek(0) == TZEOS) {
        if (t.length == 4) return keyword(t, TTHEN, 2);
        split_rest(t, 4);
        nexttoken.code = TCNAME;
        return keyword(t, TTHEN, 450);
    }
    return statement_after_condition(t);
}

int rule_arithmetic_if(token_record &t) { return is_integer(t) ? int(TLABEL) : int(t.code); }

// A name may be followed by a label list, as in GOTO K,(10,20), so it waits in 82. A "(" opens the
// list of a computed GO TO, and a lone integer is the whole target.
int rule_goto(token_record &t)
{
    if (is_name(t)) return to_state(82, t.code);
    if (t.code == TLPAREN) return to_state(81, t.code);
    if (is_integer(t)) return to_state(2, TLABEL);
    return to_state(2, t.code);
}

int rule_goto_labels(token_record &t)
{
    if (is_integer(t)) return TLABEL;
    // Leaving at the ")" keeps the selector of a computed GO TO out of the labels: in
    // GOTO(10,20),3 the 10 and 20 become labels and the 3 stays an integer.
    if (t.code == TRPAREN) return to_state(2, t.code);
    return t.code;
}

int rule_goto_rest(token_record &t)
{
    if (is_integer(t)) return to_state(8, TLABEL);
    return to_state(82, t.code);
}

int rule_case(token_record &t)
{
    if (t.code != TLPAREN) return to_state(2, t.code);
    nesting = 1;
    return to_state(72, t.code);
}

int rule_case_values(token_record &t)
{
    if (count_parentheses(t)) return t.code;
    // Back at depth 0 the value list is closed, so a name here is the construct name. Names inside
    // the parentheses belong to the case values and are left alone.
    if (nesting == 0 && is_name(t)) return TCNAME;
    return t.code;
}

int rule_case_rest(token_record &t)
{
    if (is_name(t) && begins_with(t, "DEFAULT")) {
        if (t.length == 7) return keyword(t, TDEFAULT, 2);
        // CASE DEFAULT with a construct name arrives as one word: DEFAULTPICK gives DEFAULT and
        // then PICK. The pending code is changed only if the rest is a name, and state 450
        // receives it.
        split_rest(t, 7);
        if (nexttoken.code == TNAME) nexttoken.code = TCNAME;
        return keyword(t, TDEFAULT, 450);
    }
    return to_state(2, t.code);
}

// ---- Input/output statements -------------------------------------------------------

// A name followed by "=" that is a specifier taking a label or a format.
bool label_keyword(const token_record &t)
{
    return is_name(t) && peek(0) == TEQUAL && look_exact(t, io_keywords) != nullptr;
}

int rule_io(token_record &t)
{
    if (t.code != TLPAREN) return to_state(2, t.code);
    nesting = 1;
    return to_state(102, t.code);
}

// Follows the control list until its closing ")". Only depth 1 is examined, so in WRITE(U(1,2),10)
// the comma inside U passes, while the next one leads to 104, where a bare integer may be a format
// label. A first item with "=" goes to 103 if its keyword takes a label or format, otherwise to
// 105.
int rule_io_list(token_record &t)
{
    if (count_parentheses(t)) {
        if (t.code == TRPAREN && nesting == 0) state = 2;
        return t.code;
    }
    if (nesting != 1) return t.code;
    if (t.code == TCOMMA) return to_state(104, t.code);
    if (is_name(t) && peek(0) == TEQUAL) return to_state(look_exact(t, io_keywords) ? 103 : 105, t.code);
    return t.code;
}

int rule_io_label_value(token_record &t)
{
    if (t.code == TEQUAL) return t.code;
    // Set before the parentheses are counted, so that a value opening with "(" is followed by
    // rule_io_list at the right depth. The "=" returned above leaves the state at 103 because the
    // value is still to come.
    state = 102;
    if (count_parentheses(t)) return t.code;
    // The integer must be the whole value, which the comma or ")" after it shows. The first
    // integer of an expression stays a constant.
    if (is_integer(t) && (peek(0) == TCOMMA || peek(0) == TRPAREN)) return TLABEL;
    return t.code;
}

// Reads what follows a comma in the control list, where a format label can stand without a
// keyword. An integer before another comma is a label. One before the closing ")" is a label in a
// WRITE statement, or if the statement ends there or goes on with a name or "("; before anything
// else it stays an integer.
int rule_io_second_item(token_record &t)
{
    if (label_keyword(t)) return to_state(103, t.code);
    state = 105;
    if (count_parentheses(t)) return t.code;
    if (!is_integer(t)) return t.code;
    int next = peek(0);
    if (next == TCOMMA) return TLABEL;
    if (next != TRPAREN) return t.code;
    int after = peek(1);
    if (this_stmt == TWRITE || after == TZEOS || after == TNAME || after == TLPAREN) return TLABEL;
    return t.code;
}

// Handles the rest of the list once a bare format label is no longer possible. Labels now need a
// keyword, as in END=20. The value is read in 103, which goes on to 102 and not back here.
int rule_io_items(token_record &t)
{
    if (count_parentheses(t)) {
        if (t.code == TRPAREN && nesting == 0) state = 2;
        return t.code;
    }
    if (nesting == 1 && label_keyword(t)) return to_state(103, t.code);
    return t.code;
}

int rule_position(token_record &t)
{
    if (label_keyword(t)) return to_state(122, t.code);
    return t.code;
}

int rule_position_value(token_record &t)
{
    if (is_integer(t)) return TLABEL;
    if (t.code == TEQUAL) return t.code;
    return to_state(12, t.code);
}

int rule_read_rest(token_record &t)
{
    // Covers a label run together with the keyword, as in READ10,X. Any other token may itself be
    // the "(" of a control list, so rule_io is called on it directly instead of being left for the
    // next token.
    if (is_integer(t) && (peek(0) == TCOMMA || peek(0) == TRPAREN)) return to_state(2, TLABEL);
    return rule_io(t);
}

int rule_print_rest(token_record &t)
{
    state = 2;
    if (is_integer(t) && (peek(0) == TCOMMA || peek(0) == TZEOS)) return TLABEL;
    return t.code;
}

// ---- Other executable statements and FORMAT ----------------------------------------

int rule_allocate(token_record &t) { return to_state(t.code == TLPAREN ? 282 : 2, t.code); }

// A type specifier before "::" in an ALLOCATE statement, or the first
// allocation.
bool type_specification_ahead()
{
    int32_t depth = 0;
    for (int32_t k = 0;; k++) {
        int c = peek(k);
        if (c == TZEOS) return false;
        if (c == TLPAREN) depth++;
        if (c == TRPAREN) {
            if (depth == 0) return false;
            depth--;
        }
        if (c == TCOMMA && depth == 0) return false;
        if (c == TDCOLON && depth == 0) return true;
    }
}

int rule_allocate_first(token_record &t)
{
    if (!is_name(t)) return to_state(2, t.code);
    if (type_specification_ahead()) {
        state = 283;
        if (const keyword_entry *row = look_exact(t, type_name)) return keyword(t, keyword_first(*row), 283);
        return TTYPENAME;
    }
    nesting = 0;
    return to_state(284, t.code);
}

int rule_allocate_type(token_record &t)
{
    if (t.code == TDCOLON) {
        nesting = 0;
        return to_state(284, t.code);
    }
    return t.code;
}

int rule_allocations(token_record &t)
{
    if (count_parentheses(t) || nesting != 0) return t.code;
    // The "=" is what separates a specifier from an object that happens to be called STAT or
    // SOURCE.
    if (!is_name(t) || peek(0) != TEQUAL) return t.code;
    if (spelled(t, "SOURCE")) return keyword(t, TSOURCE, 284);
    if (spelled(t, "ERRMSG")) return keyword(t, TERRMSG, 284);
    if (spelled(t, "STAT")) return keyword(t, TSTAT, 284);
    if (spelled(t, "MOLD")) return keyword(t, TMOLD, 284);
    return t.code;
}

// The punctuation the tokeniser joined that FORMAT reads apart: "::" is
// two colons, "/)" a slash and ")", "(/" a "(" and a slash, "//" two
// slashes.  The second piece follows at the same place.
int rule_format(token_record &t)
{
    switch (t.code) {
    case TDCOLON: pend(TCOLON, t, 0); return keyword(t, TCOLON, 452);
    case TRBRACKET: pend(TRPAREN, t, 0); return keyword(t, TSLASH, 452);
    case TLBRACKET: pend(TSLASH, t, 0); return keyword(t, TLPAREN, 452);
    case TCONCAT: pend(TSLASH, t, 0); return keyword(t, TSLASH, 452);
    default: return t.code;
    }
}

// The pending piece is already a single mark, so it passes through as it is and FORMAT reading
// resumes in state 30.
int rule_format_piece(token_record &t) { return to_state(30, t.code); }

// The mask's opening "(" is counted here, unlike in rule_if, so the depth must be 0 on entry for
// the test at the ")" to find the end of the mask.
int rule_where(token_record &t)
{
    if (!count_parentheses(t)) return t.code;
    if (t.code == TRPAREN && nesting == 0) {
        // A WHERE statement, not a construct: nothing is left open.
        if (peek(0) != TZEOS) where_nest--;
        state = 2;
    }
    return t.code;
}

int rule_masked_elsewhere(token_record &t)
{
    nesting = 1;
    return to_state(338, t.code);
}

int rule_masked_elsewhere_rest(token_record &t)
{
    if (count_parentheses(t) || nesting != 0) return t.code;
    state = 2;
    return is_name(t) ? int(TCNAME) : int(t.code);
}

// The first token may already be part of the stop code. A "(" starts the depth at 1 because it is
// not counted again, while a comma means there is no code and a keyword follows.
int rule_stop(token_record &t)
{
    if (t.code == TLPAREN) {
        nesting = 1;
        return to_state(382, t.code);
    }
    nesting = 0;
    return to_state(t.code == TCOMMA ? 383 : 382, t.code);
}

int rule_stop_code(token_record &t)
{
    if (count_parentheses(t)) return t.code;
    // Only a comma outside parentheses ends the stop code. In STOP MAX(1,2),QUIET=Q the first
    // comma is at depth 1 and passes; the second leads to 383, where QUIET becomes a keyword
    // because "=" follows.
    if (t.code == TCOMMA && nesting == 0) return to_state(383, t.code);
    return t.code;
}

int rule_stop_keyword(token_record &t)
{
    state = 2;
    return is_name(t) && peek(0) == TEQUAL ? int(TKEYWORD) : int(t.code);
}

int rule_stop_rest(token_record &t) { return to_state(38, t.code); }

int rule_do_comma(token_record &t) { return to_state(t.code == TCOMMA ? 173 : 2, t.code); }

// WHILE and CONCURRENT need a "(" after them, so a loop variable with either name, as in DO 10
// WHILE=1,5, remains a name.
int rule_do_while(token_record &t)
{
    state = 2;
    if (spelled(t, "WHILE") && peek(0) == TLPAREN) return keyword(t, TWHILE, 2);
    if (spelled(t, "CONCURRENT") && peek(0) == TLPAREN) return keyword(t, TCONCURRENT, 2);
    return t.code;
}

int32_t leading_digits(const token_record &t)
{
    int32_t k = 0;
    while (k < t.length && t.text[k] >= '0' && t.text[k] <= '9') k++;
    return k;
}

// The integer token can carry the letters that follow the label. From 10WHILE the label 10 is
// split off and WHILE goes to 473, which shares its rule with 173. A label standing alone goes to
// 172, where a comma may come first.
int rule_do_rest(token_record &t)
{
    if (t.code == TCOMMA) return to_state(173, t.code);
    if (!is_integer(t)) return to_state(2, t.code);
    int32_t digits = leading_digits(t);
    if (digits == t.length) return to_state(172, TLABEL);
    split_rest(t, digits);
    return to_state(473, TLABEL);
}

int rule_call(token_record &t)
{
    nesting = 0;
    return to_state(162, t.code);
}

// At depth 1 a "(", comma or "=" puts the next token at the start of an argument. In CALL
// S(A*2,*10) the first "*" is met in 162 and stays a multiplication; the second follows the comma,
// so 163 sends it to 164 and the 10 becomes a label.
int rule_call_arguments(token_record &t)
{
    count_parentheses(t);
    if (nesting == 1 && (t.code == TLPAREN || t.code == TCOMMA || t.code == TEQUAL)) state = 163;
    return t.code;
}

int rule_call_argument(token_record &t)
{
    if (t.code == TLPAREN) {
        // This token does not pass through rule_call_arguments, so its "(" has to be counted here
        // or the depth would be one short at the matching ")".
        nesting++;
        return to_state(162, t.code);
    }
    if (t.code == TSTAR) return to_state(164, t.code);
    return to_state(162, t.code);
}

int rule_alternate_return(token_record &t)
{
    if (is_integer(t)) return to_state(162, TLABEL);
    count_parentheses(t);
    return t.code;
}

// ASSIGN10TOK leaves 10TOK as one token: the label 10 is split off, then rule_assign_to separates
// TO from K. When the digits fill the token, the label stands alone and the state is 2.
int rule_assign(token_record &t)
{
    if (!is_integer(t)) return to_state(2, t.code);
    int32_t digits = leading_digits(t);
    if (digits < t.length) {
        split_rest(t, digits);
        return to_state(467, TLABEL);
    }
    return to_state(2, TLABEL);
}

int rule_assign_to(token_record &t)
{
    // At least one letter must follow TO, so the split has a rest and goes on in 450. A bare TO is
    // returned as a name.
    if (begins_with(t, "TO") && t.length >= 3) return split_keyword(t, TTO, 2, 450, 2);
    return to_state(2, t.code);
}

int rule_forall(token_record &t)
{
    if (t.code == TLPAREN) return t.code;
    state = 2;
    int next = peek(0);
    // What follows decides between a type and an index: in FORALL(INTEGER::I=1:5) it is the
    // keyword, while FORALL(INTEGER=1:5) keeps it as a name.
    if (spelled(t, "INTEGER") && (next == TDCOLON || next == TLPAREN || next == TSTAR))
        return keyword(t, TINTEGER, 2);
    return t.code;
}

// Parentheses and square brackets share one depth, so an image selector nests like a subscript. At
// depth 0 a name is taken as the construct name and ends the rule. At depth 1 a name before "=" is
// a specifier, and one other than STAT or ERRMSG gets the general keyword code.
int rule_image_control(token_record &t)
{
    if (t.code == TLPAREN || t.code == TLBRACKET2) {
        nesting++;
        return t.code;
    }
    if (t.code == TRPAREN || t.code == TRBRACKET2) {
        nesting--;
        return t.code;
    }
    if (nesting == 0) {
        state = 2;
        return is_name(t) ? int(TCNAME) : int(t.code);
    }
    if (nesting == 1 && is_name(t) && peek(0) == TEQUAL) {
        if (spelled(t, "STAT")) return keyword(t, TSTAT, 392);
        if (spelled(t, "ERRMSG")) return keyword(t, TERRMSG, 392);
        return TKEYWORD;
    }
    return t.code;
}

int rule_sync(token_record &t)
{
    nesting = 0;
    if (spelled(t, "ALL")) return keyword(t, TALL, 392);
    if (spelled(t, "IMAGES")) return keyword(t, TIMAGES, 392);
    if (spelled(t, "MEMORY")) return keyword(t, TMEMORY, 392);
    if (spelled(t, "TEAM")) return keyword(t, TTEAM, 392);
    return to_state(2, t.code);
}

int rule_team(token_record &t)
{
    nesting = 0;
    return keyword(t, TTEAM, 392);
}

int rule_event(token_record &t)
{
    if (spelled(t, "POST")) return keyword(t, TPOST, 392);
    if (spelled(t, "WAIT")) return keyword(t, TWAIT, 392);
    return to_state(2, t.code);
}

int rule_fail(token_record &t)
{
    if (spelled(t, "IMAGE")) return keyword(t, TIMAGE, 2);
    return to_state(2, t.code);
}

int rule_select(token_record &t)
{
    if (spelled(t, "CASE")) return keyword(t, TCASE, 2);
    if (spelled(t, "RANK")) return keyword(t, TRANK, 2);
    if (spelled(t, "TYPE")) return keyword(t, TTYPE, 2);
    return to_state(2, t.code);
}

} // namespace

// Ties each state number to the function that reads a token in that state. A number handed to
// to_state or keyword above needs a row here, except 2 and 450, which these rules use to give up
// control. One function may serve two states, as with 81 and 82.
const State_rule executable_rules[] = {
    {5, rule_if},
    {52, rule_if_condition},
    {53, rule_after_condition},
    {54, rule_arithmetic_if},
    {8, rule_goto},
    {81, rule_goto_labels},
    {82, rule_goto_labels},
    {460, rule_goto_rest},
    {7, rule_case},
    {72, rule_case_values},
    {459, rule_case_rest},
    {10, rule_io},
    {102, rule_io_list},
    {103, rule_io_label_value},
    {104, rule_io_second_item},
    {105, rule_io_items},
    {12, rule_position},
    {122, rule_position_value},
    {462, rule_read_rest},
    {481, rule_print_rest},
    {28, rule_allocate},
    {282, rule_allocate_first},
    {283, rule_allocate_type},
    {284, rule_allocations},
    {30, rule_format},
    {452, rule_format_piece},
    {32, rule_where},
    {33, rule_masked_elsewhere},
    {338, rule_masked_elsewhere_rest},
    {38, rule_stop},
    {382, rule_stop_code},
    {383, rule_stop_keyword},
    {483, rule_stop_rest},
    {172, rule_do_comma},
    {173, rule_do_while},
    {473, rule_do_while},
    {465, rule_do_rest},
    {464, rule_call},
    {162, rule_call_arguments},
    {163, rule_call_argument},
    {164, rule_alternate_return},
    {466, rule_assign},
    {467, rule_assign_to},
    {314, rule_forall},
    {392, rule_image_control},
    {484, rule_sync},
    {486, rule_team},
    {487, rule_event},
    {488, rule_fail},
    {494, rule_select},
};
const int n_executable_rules = int(std::size(executable_rules));

} // namespace fixed_form
