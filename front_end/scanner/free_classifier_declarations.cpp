// The free-form classifier's states for declarations: type declarations
// and their attributes, procedure headings with prefixes and suffixes,
// IMPLICIT, derived-type definitions, interface and generic specs,
// USE, BIND, the type guards of SELECT TYPE, the type specifier of
// ALLOCATE and of array constructors.  A word found in a table gets the
// row's code with length 0; `nesting` counts the parentheses where a rule
// says so.

#include <cstring>

#include <iterator>

#include "scanner/free_internal.h"

namespace free_form {

namespace {

bool opens(int c) { return c == TLPAREN; }
bool closes(int c) { return c == TRPAREN; }
// Look-ahead loops in this file stop on these codes, so an unclosed parenthesis cannot carry a
// scan past the end of the statement.
bool ends(int c) { return c == TZEOS || c == TZEOF || c == TIEOF; }
// True when the text buffer still holds the keyword TYPE, so it has to be asked at the "(" that
// follows the keyword. The answer separates TYPE(...) from a selector such as INTEGER(...), which
// share a state up to that point.
bool buffer_holds_type() { return std::strcmp(text_buffer(), "TYPE") == 0; }

// A "::" later in the statement, outside parentheses.
bool double_colon_follows(int32_t from)
{
    // Depth may go negative when the scan starts inside a parenthesis; a "::" found there still
    // counts as outside, hence the test for <= 0 rather than == 0.
    int depth = 0;
    for (int32_t k = from;; k++) {
        int c = peek(k);
        if (ends(c)) return false;
        if (opens(c)) depth++;
        else if (closes(c)) depth--;
        else if (c == TDCOLON && depth <= 0) return true;
    }
}

// A word of a prefix table followed by a name: the row's code and state.
int prefix_word(token_record &t, const keyword_table_ref &table)
{
    // Returns -1 with the token, the state and `nesting` untouched, so a caller can go on to treat
    // the word as an ordinary name. A table word with no name after it, as at the end of a
    // statement or before a comma, is declined here even though the table holds it.
    const keyword_entry *row = look_up(t, table);
    if (row == nullptr || peek(0) != TNAME) return -1;
    nesting = 0;
    return row_keyword(t, *row, 0, true);
}

int to_2(token_record &t) { return to_state(2, t.code); }

// ---- Type declarations ------------------------------------------------------

int after_type_keyword(token_record &t)  // 18
{
    if (t.code == TNAME) {
        int code = prefix_word(t, fun_prefix_followers);
        return code >= 0 ? code : to_2(t);
    }
    // Depends on the numeric order of the token codes: a TLPAREN or TCOMMA numbered below TSTAR
    // would leave for state 2 here and not reach its own test below.
    if (t.code < TSTAR) return to_2(t);
    if (t.code == TSTAR) {
        nesting = 0;
        return to_state(184, t.code);
    }
    if (t.code == TLPAREN) {
        // The "(" just read is already counted, because state 182 starts with the token after it.
        // TYPE( goes through state 190 first, where the word inside may be an intrinsic type name.
        nesting = 1;
        return to_state(buffer_holds_type() ? 190 : 182, t.code);
    }
    if (t.code == TCOMMA) return to_state(186, t.code);
    return to_2(t);
}

// Runs until the parenthesis that the caller opened is closed. For INTEGER(KIND=KIND(1)) x,
// `nesting` is 1 on entry, 2 at the inner "(", 1 at the first ")" and 0 at the last, which moves
// to state 183 so that x is examined there.
int type_selector(token_record &t)  // 182
{
    if (opens(t.code)) nesting++;
    else if (closes(t.code)) nesting--;
    if (nesting <= 0) state = 183;
    return t.code;
}

// Decides what follows a finished type: a comma starts the attribute list, a prefix word followed
// by a name belongs to a function heading, and anything else leaves the rest of the statement to
// state 2.
int complete_type(token_record &t)  // 183
{
    if (t.code == TCOMMA) return to_state(186, t.code);
    if (t.code == TNAME) {
        int code = prefix_word(t, fun_prefix_followers);
        if (code >= 0) return code;
    }
    return to_2(t);
}

int type_length(token_record &t)  // 184
{
    // The state moves on when the token just read completes the length. In CHARACTER*8 c the 8
    // leaves `nesting` at 0 with a name next; in CHARACTER*(*) c that happens at the ")".
    if (opens(t.code)) nesting++;
    else if (closes(t.code)) nesting--;
    if (nesting == 0) {
        int next = peek(0);
        // A comma after the length is ambiguous. In CHARACTER*8, SAVE :: c a "::" follows, so
        // state 183 gets the comma and opens the attributes. In CHARACTER*8, c there is none, so
        // state 185 passes the comma over and c is read as an entity, not as an attribute.
        if (next == TCOMMA) state = double_colon_follows(1) ? 183 : 185;
        else if (next == TNAME) state = 183;
    }
    return t.code;
}

int length_without_attributes(token_record &t) { return to_state(183, t.code); }  // 185

int attributes(token_record &t)  // 186
{
    // The commas between attributes, and a ")" left over from INTENT(IN) or a procedure interface,
    // pass through without changing the state. A name missing from the table ends the attribute
    // list.
    if (t.code == TDCOLON) return to_2(t);
    if (t.code != TNAME) return t.code;
    const keyword_entry *row = look_up(t, type_followers);
    if (row == nullptr) return to_2(t);
    // The states entered from a row count parentheses from zero, so a count left by an earlier
    // selector must be cleared first.
    nesting = 0;
    return row_keyword(t, *row, 0, true);
}

// Passes over a bracketed specification, counting round and square brackets together, and decides
// at the first token outside them: a comma returns to the attributes, anything else ends them.
// State 189 also enters here in the middle of its parentheses, with `nesting` at 1.
int dimension_attribute(token_record &t)  // 187
{
    if (t.code == TLPAREN || t.code == TLBRACKET2) {
        nesting++;
        return t.code;
    }
    if (t.code == TRPAREN || t.code == TRBRACKET2) {
        nesting--;
        return t.code;
    }
    if (nesting <= 0) return to_state(t.code == TCOMMA ? 186 : 2, t.code);
    return t.code;
}

// IN, IN OUT, INOUT, OUT: the INTENT words.  IN followed by another name
// hands that name on next.
int intent_word(token_record &t)
{
    if (spelled(t, "IN")) {
        // IN OUT is folded into one token by dropping the second word. Any other name after IN has
        // been taken by take_next and must still be delivered, which is what state 900 stands for.
        // Callers therefore have to leave the state alone when it is 900.
        if (peek(0) == TNAME) {
            if (peek_name(0, "OUT")) {
                drop_next();
                return become(t, TINOUT);
            }
            take_next();
            state = 900;
        }
        return become(t, TIN);
    }
    if (spelled(t, "INOUT")) return become(t, TINOUT);
    if (spelled(t, "OUT")) return become(t, TOUT);
    return t.code;
}

// After the intent word the state is already 186, so the closing ")" is handled there as a token
// that is not a name, and the comma or "::" behind it continues the attribute list.
int intent_attribute(token_record &t)  // 188
{
    if (t.code == TLPAREN) return t.code;
    if (t.code != TNAME) return to_2(t);
    int code = intent_word(t);
    if (state != 900) state = 186;
    return code;
}

int bind_attribute(token_record &t)  // 189
{
    if (opens(t.code)) {
        nesting++;
        return t.code;
    }
    if (closes(t.code)) {
        nesting--;
        return t.code;
    }
    // C and NAME are keywords at the first parenthesis level, and elsewhere remain names. The "="
    // of NAME= hands the value to state 187, which inherits `nesting` 1, sees the ")" bring it to
    // 0 and then looks for the next comma.
    if (nesting == 1) {
        if (spelled(t, "C") && t.code == TNAME) return become(t, TC_KEYWORD);
        if (spelled(t, "NAME") && t.code == TNAME) return become(t, TNAME_KEYWORD);
        if (t.code == TEQUAL) state = 187;
        return t.code;
    }
    if (nesting <= 0) return to_state(t.code == TCOMMA ? 186 : 2, t.code);
    return t.code;
}

int type_of_type(token_record &t)  // 190
{
    // The state is set before type_word because that call can replace it with 900 when DOUBLE is
    // followed by some other word. A name that is not in the table is returned as it is, as the
    // name of a derived type. `nesting` is already 1, as state 182 needs.
    state = 182;
    if (t.code == TNAME) {
        int code = type_word(t, intrinsic_type_name, DOUBLE_PRECISION_ONLY, -1, -1);
        if (code >= 0) return code;
    }
    return t.code;
}

// ---- Procedure headings ------------------------------------------------------

int entry_or_function(token_record &t)  // 19
{
    if (t.code != TNAME) return to_2(t);
    nesting = 0;
    return to_state(192, t.code);
}

// RESULT and BIND are recognized outside parentheses, so in FUNCTION f(result) RESULT(r) the dummy
// argument stays a name and the second word becomes TRESULT. The state does not change at RESULT,
// which lets a BIND follow it.
int procedure_suffix(token_record &t)  // 192
{
    if (opens(t.code)) {
        nesting++;
        return t.code;
    }
    if (closes(t.code)) {
        nesting--;
        return t.code;
    }
    if (nesting != 0) return t.code;
    if (t.code == TNAME && spelled(t, "RESULT")) return become(t, TRESULT);
    if (t.code == TNAME && spelled(t, "BIND")) return to_state(193, become(t, TBIND));
    return to_2(t);
}

// Entered with `nesting` 0, so C is accepted directly inside the first parenthesis. The closing
// ")" goes back to state 192, and a RESULT after the BIND is therefore still recognized.
int suffix_bind(token_record &t)  // 193
{
    if (opens(t.code)) {
        nesting++;
        return t.code;
    }
    if (t.code == TNAME && nesting == 1 && spelled(t, "C")) return to_state(194, become(t, TC_KEYWORD));
    if (closes(t.code)) {
        nesting--;
        if (nesting <= 0) state = 192;
        return t.code;
    }
    return to_2(t);
}

int suffix_bind_c(token_record &t)  // 194
{
    // `nesting` is 1 here, since C was accepted at that level; the next ")" closes BIND itself.
    // NAME has to be followed by "=" to be the keyword.
    if (t.code == TCOMMA) return t.code;
    if (closes(t.code)) {
        nesting--;
        return to_state(192, t.code);
    }
    if (t.code == TNAME && spelled(t, "NAME") && peek(0) == TEQUAL)
        return to_state(195, become(t, TNAME_KEYWORD));
    return to_2(t);
}

// Passes the binding name, which may be an expression with parentheses of its own. The ")" that
// brings the count back to 0 closes BIND and returns to the suffixes.
int suffix_binding_name(token_record &t)  // 195
{
    if (closes(t.code)) {
        nesting--;
        if (nesting <= 0) state = 192;
    } else if (opens(t.code)) {
        nesting++;
    }
    return t.code;
}

int procedure_prefix(token_record &t)  // 24
{
    if (t.code != TNAME) return to_2(t);
    // Prefix words are tried before type names. A type leaves for state 18, so in PURE INTEGER
    // FUNCTION f the selector, if there is one, and the word FUNCTION go through the same path as
    // in a statement that begins with the type.
    const keyword_entry *row = look_up(t, subfun_prefix_followers);
    if (row != nullptr) {
        nesting = 0;
        return row_keyword(t, *row, 0, true);
    }
    nesting = 0;
    int code = type_word(t, data_types, DOUBLE_TAKE_ANY, 18, -1);
    return code >= 0 ? code : to_2(t);
}

int prefix_after_type(token_record &t)  // 263
{
    const keyword_entry *row = look_up(t, fun_prefix_followers);
    if (row == nullptr) return to_2(t);
    nesting = 0;
    return row_keyword(t, *row, 0, true);
}

int module_statement(token_record &t)  // 25
{
    // With nothing behind it, PROCEDURE is the name of a module: MODULE PROCEDURE alone keeps it
    // as a name, while MODULE PROCEDURE a turns it into the keyword.
    if (t.code == TNAME && spelled(t, "PROCEDURE") && peek(0) != TZEOS) return to_state(2, become(t, TPROCEDURE));
    if (t.code == TCOMMA && peek(0) == TNAME) return to_state(36, t.code);
    return to_2(t);
}

int module_nature(token_record &t)  // 36
{
    state = 2;
    if (t.code == TNAME && spelled(t, "INTRINSIC")) return become(t, TINTRINSIC);
    return t.code;
}

// The first ")" closes the dummy argument list, whose items hold no parentheses, so no count is
// kept. The words of a BIND suffix are looked for after it, in state 372.
int subroutine_heading(token_record &t)  // 37
{
    if (closes(t.code)) state = 372;
    return t.code;
}

int subroutine_suffix(token_record &t)  // 372
{
    if (t.code == TNAME) {
        if (spelled(t, "BIND") && peek(0) == TLPAREN) return become(t, TBIND);
        if (spelled(t, "NAME")) return to_state(2, become(t, TNAME_KEYWORD));
        if (spelled(t, "C")) return become(t, TC_KEYWORD);
        return t.code;
    }
    if (t.code == TCOMMA || t.code == TLPAREN) return t.code;
    return to_2(t);
}

// ---- IMPLICIT ----------------------------------------------------------------

int implicit_statement(token_record &t)  // 20
{
    if (t.code != TNAME) return to_2(t);
    if (spelled(t, "NONE")) return to_state(2, become(t, TNONE));
    // The success state is -1 because the next state depends on the type, as chosen below. State
    // 900 means a word taken after DOUBLE is waiting to be delivered, and overwriting it would
    // lose that word.
    int code = type_word(t, data_types, DOUBLE_TAKE_ANY, -1, -1);
    if (code < 0) return to_2(t);
    if (state == 900) return code;
    // TYPE must have a parenthesized name, so it starts in the selector state with a zero count.
    // The two DOUBLE types take no selector and go straight to the letter list. Other types may
    // have a "*" length or a parenthesis whose meaning is still open.
    if (code == TTYPE) {
        nesting = 0;
        state = 206;
    } else if (code == TDOUBLE || code == TDOUBLECOMPLEX) {
        state = 205;
    } else {
        state = 202;
    }
    return code;
}

int implicit_type(token_record &t)  // 202
{
    if (t.code == TLPAREN) return to_state(204, t.code);
    if (t.code == TSTAR) {
        nesting = 0;
        return to_state(203, t.code);
    }
    return to_2(t);
}

int implicit_length(token_record &t)  // 203
{
    // A comma after the length is allowed for: IMPLICIT CHARACTER*8, (A-H) goes through state 208,
    // which consumes the comma, and then to 202 as if it were absent. Without the comma, 202 is
    // entered directly and receives the "(".
    if (t.code == TICONST && nesting == 0) return to_state(peek(0) == TCOMMA ? 208 : 202, t.code);
    if (closes(t.code)) {
        nesting--;
        if (nesting <= 0) state = peek(0) == TCOMMA ? 208 : 202;
    } else if (opens(t.code)) {
        nesting++;
    }
    return t.code;
}

// The first token after an IMPLICIT type's "(": a letter list, or a kind
// or length selector followed by the letter list.
int implicit_parenthesis(token_record &t)  // 204
{
    nesting = 1;
    if (t.code == TNAME && t.length == 1) {
        int depth = 1;
        for (int32_t k = 0;; k++) {
            int c = peek(k);
            if (ends(c) || c == TEQUAL) break;
            if (opens(c)) depth++;
            else if (closes(c)) depth--;
            if (depth == 0) {
                if (peek(k + 1) == TLPAREN) break;
                return to_state(205, TLETTER);
            }
        }
    }
    return to_state(206, t.code);
}

// Accepts the "(" as well as the letters, because states that finished a selector or a DOUBLE type
// arrive before the list has opened. After its ")" a comma leads from state 207 back to 20 for the
// next type, as in IMPLICIT REAL (A-H), INTEGER (I-N).
int letter_list(token_record &t)  // 205
{
    if (t.code == TNAME && t.length == 1) return TLETTER;
    if (t.code == TMINUS || t.code == TLPAREN || t.code == TCOMMA) return t.code;
    if (closes(t.code)) return to_state(207, t.code);
    return to_2(t);
}

int implicit_selector(token_record &t)  // 206
{
    // Two entries meet here. After TYPE the count is 0, so its "(" makes it 1 and state 209 checks
    // the type name. From state 204 the count is already 1, so an inner "(" makes it 2 and skips
    // that check. In both cases the ")" seen at level 1 ends the selector.
    if (opens(t.code)) {
        nesting++;
        if (nesting == 1 && buffer_holds_type()) state = 209;
    } else if (closes(t.code)) {
        if (nesting == 1) {
            nesting = 0;
            state = 205;
        } else {
            nesting--;
        }
    }
    return t.code;
}

int after_letter_list(token_record &t) { return to_state(t.code == TCOMMA ? 20 : 2, t.code); }  // 207

int after_implicit_length(token_record &t) { return to_state(202, t.code); }  // 208

int implicit_type_of_type(token_record &t)  // 209
{
    state = 206;
    if (t.code == TNAME) {
        int code = type_word(t, intrinsic_type_name, DOUBLE_PRECISION_ONLY, -1, -1);
        if (code >= 0) return code;
    }
    return t.code;
}

// ---- Derived-type definitions ------------------------------------------------

int type_definition(token_record &t) { return to_state(t.code == TCOMMA ? 212 : 2, t.code); }  // 21

// Attributes alternate with commas: state 213 follows an attribute and a comma there returns here.
// In TYPE, EXTENDS(base), PUBLIC :: t, EXTENDS runs through 214, 215 and 216 before it reaches
// 213. A token out of this order, or the "::", leaves for state 2.
int type_attribute(token_record &t)  // 212
{
    if (t.code == TNAME) {
        if (spelled(t, "PUBLIC")) return to_state(213, become(t, TPUBLIC));
        if (spelled(t, "PRIVATE")) return to_state(213, become(t, TPRIVATE));
        if (spelled(t, "EXTENSIBLE")) return to_state(213, become(t, TEXTENSIBLE));
        if (spelled(t, "ABSTRACT")) return to_state(213, become(t, TABSTRACT));
        if (spelled(t, "EXTENDS")) return to_state(214, become(t, TEXTENDS));
        if (spelled(t, "BIND")) return to_state(217, become(t, TBIND));
    }
    return to_2(t);
}

int after_type_attribute(token_record &t) { return to_state(t.code == TCOMMA ? 212 : 2, t.code); }  // 213
int extends_open(token_record &t) { return to_state(t.code == TLPAREN ? 215 : 2, t.code); }       // 214
int extends_name(token_record &t) { return to_state(t.code == TNAME ? 216 : 2, t.code); }          // 215
int extends_close(token_record &t) { return to_state(closes(t.code) ? 213 : 2, t.code); }         // 216
int type_bind_open(token_record &t) { return to_state(t.code == TLPAREN ? 218 : 2, t.code); }     // 217

// After C the state is 216, shared with EXTENDS, since both need just a ")" before the next comma.
int type_bind_c(token_record &t)  // 218
{
    if (t.code == TNAME && spelled(t, "C")) return to_state(216, become(t, TC_KEYWORD));
    return to_2(t);
}

// ---- INTENT, USE, BIND statements -------------------------------------------

int intent_statement(token_record &t)  // 22
{
    if (t.code == TNAME) {
        int code = intent_word(t);
        if (state != 900) state = 2;
        return code;
    }
    if (closes(t.code)) return to_2(t);
    return t.code;
}

int use_statement(token_record &t)  // 23
{
    if (t.code == TNAME || t.code == TDCOLON) return t.code;
    if (t.code == TCOMMA) return to_state(232, t.code);
    return to_2(t);
}

// The scanner joins "(" with slashes that touch it, so an operator's parenthesis can arrive under
// four codes. operator_parenthesis takes the joined ones apart again.
bool opens_operator(int c) { return c == TLPAREN || c == TLBRACKET || c == TLRB || c == TLSLSH; }

int use_list(token_record &t)  // 232
{
    if (t.code == TNAME) {
        if (opens_operator(peek(0)) && spelled(t, "OPERATOR")) return to_state(72, become(t, TOPERATOR));
        // The colon test keeps an entity called ONLY usable in a rename. After the keyword the
        // colon passes through state 233 into state 7, where each item of the list can be a
        // generic specification such as OPERATOR(+).
        if (peek(0) == TCOLON && spelled(t, "ONLY")) return to_state(233, become(t, TONLY));
    }
    return t.code;
}

int after_only(token_record &t) { return to_state(7, t.code); }  // 233

int use_comma(token_record &t)  // 234
{
    if (t.code == TCOMMA && peek(0) == TNAME) return to_state(235, t.code);
    return to_2(t);
}

int module_nature_of_use(token_record &t)  // 235
{
    if (t.code != TNAME) return t.code;
    int code = t.code;
    if (spelled(t, "INTRINSIC")) code = become(t, TINTRINSIC);
    else if (spelled(t, "NON_INTRINSIC")) code = become(t, TNONINTRINSIC);
    // While "::" is next the state stays 235. In USE, INTRINSIC :: m the nature is converted, the
    // "::" passes unchanged, and m, with no "::" after it, moves on to state 23.
    if (peek(0) != TDCOLON) state = 23;
    return code;
}

// BIND(C, NAME="x") :: v walks states 31, 312, 313, 314 and 315 in turn, one for each expected
// token. Without a NAME, the ")" after C ends the walk at state 313.
int bind_statement(token_record &t) { return to_state(t.code == TLPAREN ? 312 : 2, t.code); }  // 31

int bind_statement_c(token_record &t)  // 312
{
    if (t.code == TNAME && spelled(t, "C")) return to_state(313, become(t, TC_KEYWORD));
    return to_2(t);
}

int bind_statement_after_c(token_record &t) { return to_state(t.code == TCOMMA ? 314 : 2, t.code); }  // 313

int bind_statement_name(token_record &t)  // 314
{
    if (t.code == TNAME && spelled(t, "NAME") && peek(0) == TEQUAL)
        return to_state(315, become(t, TNAME_KEYWORD));
    return to_2(t);
}

int bind_statement_value(token_record &t)  // 315
{
    if (t.code == TCOMMA) state = 314;
    return t.code;
}

// ---- Type guards and CLASS ----------------------------------------------------

int type_guard(token_record &t)  // 32
{
    if (t.code == TNAME && spelled(t, "IS")) return to_state(322, become(t, TIS));
    return to_2(t);
}

int type_is(token_record &t) { return to_state(t.code == TLPAREN ? 323 : 2, t.code); }  // 322

int guard_type(token_record &t)  // 323
{
    if (t.code != TNAME) return to_2(t);
    // The "(" was consumed by state 322, so it is counted here. The state is set before the lookup
    // so that it also holds for TYPE, CLASS and derived type names, which do not get it from
    // type_word.
    nesting = 1;
    state = 324;
    if (spelled(t, "TYPE") || spelled(t, "CLASS")) return t.code;
    int code = type_word(t, data_types, DOUBLE_TAKE_NAME, 324, 324);
    return code >= 0 ? code : t.code;
}

int guard_rest(token_record &t)  // 324
{
    // Parentheses are tested before the count, which lets CLASS IS enter with `nesting` 0 ahead of
    // its "(". The first other token at level 0 ends the guard, and if it is a name it is the
    // construct name: CLASS DEFAULT sel gives TCNAME for sel.
    if (opens(t.code)) {
        nesting++;
        return t.code;
    }
    if (closes(t.code)) {
        nesting--;
        return t.code;
    }
    if (nesting <= 0) {
        state = 2;
        if (t.code == TNAME) return TCNAME;
    }
    return t.code;
}

int class_statement(token_record &t)  // 35
{
    if (t.code == TNAME && spelled(t, "IS")) {
        nesting = 0;
        return to_state(324, become(t, TIS));
    }
    if (t.code == TNAME && spelled(t, "DEFAULT")) {
        nesting = 0;
        return to_state(324, become(t, TDEFAULT));
    }
    // CLASS(t) is a declaration and joins the type selector with its "(" counted.
    if (t.code == TLPAREN) {
        nesting = 1;
        return to_state(182, t.code);
    }
    return to_2(t);
}

// ---- ABSTRACT, PROCEDURE, GENERIC, interface specs ---------------------

int abstract_statement(token_record &t)  // 38
{
    state = 2;
    if (t.code == TNAME && spelled(t, "INTERFACE")) return become(t, TINTERFACE);
    return t.code;
}

int procedure_statement(token_record &t)  // 39
{
    if (t.code == TCOMMA) return to_state(186, t.code);
    if (t.code == TLPAREN) return to_state(392, t.code);
    return to_2(t);
}

// The default is state 186, where the ")" after an interface name, or that of an empty
// PROCEDURE(), passes before the attributes. TYPE directly before ")" is an interface name; other
// intrinsic type words go on to state 393 for their length or kind.
int procedure_interface(token_record &t)  // 392
{
    state = 186;
    if (t.code != TNAME) return t.code;
    if (spelled(t, "TYPE") && peek(0) == TRPAREN) return t.code;
    int code = type_word(t, data_types, DOUBLE_TAKE_ANY, 393, -1);
    return code >= 0 ? code : t.code;
}

int procedure_interface_type(token_record &t)  // 393
{
    if (t.code == TSTAR) {
        nesting = 1;
        return to_state(184, t.code);
    }
    if (t.code == TLPAREN) {
        // Two levels are open, the one after PROCEDURE and this one, so state 182 runs to the
        // outer ")". In PROCEDURE(INTEGER(4)), POINTER :: p the count goes 2, 1, 0, and the comma
        // then opens the attributes. The "*" case above starts at 1 for the same reason.
        nesting = 2;
        return to_state(buffer_holds_type() ? 190 : 182, t.code);
    }
    if (closes(t.code)) return to_state(186, t.code);
    if (t.code == TNAME) {
        int code = prefix_word(t, fun_prefix_followers);
        if (code >= 0) return code;
    }
    return to_2(t);
}

// GENERIC, PUBLIC :: OPERATOR(+) => add goes to state 402 for the access word, back here for the
// "::", and then to state 7 for the specification.
int generic_statement(token_record &t)  // 40
{
    if (t.code == TDCOLON) return to_state(7, t.code);
    if (t.code == TCOMMA) return to_state(402, t.code);
    return to_2(t);
}

int generic_access(token_record &t)  // 402
{
    if (t.code == TNAME && spelled(t, "PUBLIC")) return to_state(40, become(t, TPUBLIC));
    if (t.code == TNAME && spelled(t, "PRIVATE")) return to_state(40, become(t, TPRIVATE));
    return to_2(t);
}

int generic_specification(token_record &t)  // 7
{
    if (t.code != TNAME) return t.code;
    // The words are keywords before a parenthesis and names otherwise. READ and WRITE take a plain
    // "(" because what follows is FORMATTED or UNFORMATTED; OPERATOR and ASSIGNMENT also take the
    // joined forms.
    if (opens_operator(peek(0))) {
        if (spelled(t, "OPERATOR")) return to_state(72, become(t, TOPERATOR));
        if (spelled(t, "ASSIGNMENT")) return to_state(72, become(t, TASSIGNMENT));
    }
    if (peek(0) == TLPAREN) {
        if (spelled(t, "READ")) return to_state(75, become(t, TREAD));
        if (spelled(t, "WRITE")) return to_state(75, become(t, TWRITE));
    }
    return t.code;
}

// The parenthesis after OPERATOR or ASSIGNMENT, split so that "(" and the
// operator reach the parser apart, each piece one column right of the last.
int operator_parenthesis(token_record &t)  // 72
{
    static const int slash[] = {TSLASH}, concat_close[] = {TCONCAT, TRPAREN}, concat[] = {TCONCAT};
    static const int one[] = {1}, one_two[] = {1, 2};
    switch (t.code) {
    case TARROW:
        return to_2(t);
    case TLPAREN:
        return to_state(74, t.code);
    // OPERATOR(/) arrives with "(/" as one token: "(" is returned now and "/" is pended one column
    // on. For "(//" and "(//)" the two slashes stay together as TCONCAT, the concatenation
    // operator. The last argument is the state that follows the pieces.
    case TLBRACKET:
        pend_pieces(slash, one, 1, t, 7);
        break;
    case TLRB:
        pend_pieces(concat_close, one_two, 2, t, 7);
        break;
    case TLSLSH:
        pend_pieces(concat, one, 1, t, 7);
        break;
    default:
        return to_state(7, t.code);
    }
    state = 901;
    return become(t, TLPAREN);
}

// Reached after a plain "(". If a blank separates it from the slash, as in OPERATOR( /), the
// scanner has joined "/)" instead, and it is the closing side that must be split.
int operator_name(token_record &t)  // 74
{
    static const int close[] = {TRPAREN}, same[] = {0};
    if (t.code == TRBRACKET) {
        pend_pieces(close, same, 1, t, 7);
        state = 901;
        return become(t, TSLASH);
    }
    return to_state(7, t.code);
}

int io_generic_open(token_record &t) { return to_state(76, t.code); }  // 75

int io_generic_kind(token_record &t)  // 76
{
    state = 7;
    if (t.code == TNAME && peek(0) == TRPAREN) {
        if (spelled(t, "FORMATTED")) return become(t, TFORMATTED);
        if (spelled(t, "UNFORMATTED")) return become(t, TUNFORMATTED);
    }
    return t.code;
}

// ---- COMMON -----------------------------------------------------------------

int common_statement(token_record &t)  // 29
{
    // An empty pair of slashes names blank common, but the scanner reads "//" as concatenation. It
    // is returned as two TSLASH tokens, after which state 29 resumes, since further blocks may
    // follow in the same statement.
    static const int slash[] = {TSLASH}, same[] = {0};
    if (t.code != TCONCAT) return t.code;
    pend_pieces(slash, same, 1, t, 29);
    state = 903;
    return become(t, TSLASH);
}

// ---- ALLOCATE and DEALLOCATE ----------------------------------------------------

int allocate_first(token_record &t)  // 282
{
    if (t.code != TNAME) return to_2(t);
    // Looks ahead through the first item for a "::" at its own level. ALLOCATE(INTEGER(4) :: p)
    // has one after the inner parentheses close, so a type comes first. ALLOCATE(p(n), STAT=i)
    // stops at the comma without one. A ")" at depth 0 is the statement's own.
    int depth = 0;
    bool type_specification = false;
    for (int32_t k = 0;; k++) {
        int c = peek(k);
        if (ends(c)) break;
        if (opens(c)) {
            depth++;
        } else if (closes(c)) {
            if (depth == 0) break;
            depth--;
        } else if (depth == 0 && c == TCOMMA) {
            break;
        } else if (depth == 0 && c == TDCOLON) {
            type_specification = true;
            break;
        }
    }
    if (!type_specification) {
        nesting = 0;
        return to_state(284, t.code);
    }
    // An intrinsic type gets its keyword code and DOUBLE is joined with the word after it. Any
    // other word before the "::" is the name of a derived type, TTYPENAME.
    state = 283;
    const keyword_entry *row = look_up(t, type_name);
    if (row != nullptr) return become(t, keyword_first(*row));
    if (spelled(t, "DOUBLE") && peek(0) == TNAME) return double_rule(t, DOUBLE_PRECISION_ONLY, 283, -1);
    return TTYPENAME;
}

int allocate_type(token_record &t)  // 283
{
    if (t.code == TDCOLON) {
        nesting = 0;
        state = 284;
    }
    return t.code;
}

int allocation_list(token_record &t)  // 284
{
    // The statement's "(" was not counted, so its items are at level 0 and the final ")" makes the
    // count -1, which ends keyword recognition. In a(n), STAT=i the subscripts are at level 1, and
    // STAT is recognized through its level and the "=" after it.
    if (opens(t.code)) {
        nesting++;
    } else if (closes(t.code)) {
        nesting--;
    } else if (nesting == 0 && t.code == TNAME && peek(0) == TEQUAL) {
        if (spelled(t, "STAT")) return become(t, TSTAT);
        if (spelled(t, "ERRMSG")) return become(t, TERRMSG);
        if (spelled(t, "SOURCE")) return become(t, TSOURCE);
        if (spelled(t, "MOLD")) return become(t, TMOLD);
    }
    return t.code;
}

} // namespace

int double_rule(token_record &t, Double_mode mode, int32_t success_state, int32_t state_without_name)
{
    // Outside DOUBLE_TAKE_ANY the next token is examined before it is taken; if it is no name,
    // nothing is consumed and DOUBLE itself is returned as a name.
    if (mode != DOUBLE_TAKE_ANY && peek(0) != TNAME) {
        if (state_without_name >= 0) state = state_without_name;
        return TNAME;
    }
    // From here the next word has been taken. If it completes the type, the two words become one
    // token and it is not delivered again. If not, it waits in `nexttoken` and state 900 delivers
    // it, so a caller that sets the state afterwards must check for 900.
    take_next();
    int code = TNAME;
    if (spelled(nexttoken, "PRECISION")) code = TDOUBLE;
    else if (mode != DOUBLE_PRECISION_ONLY && spelled(nexttoken, "COMPLEX")) code = TDOUBLECOMPLEX;
    if (code == TNAME) {
        // DOUBLE is a name; the word after it follows.
        state = 900;
        return TNAME;
    }
    if (success_state >= 0) state = success_state;
    return become(t, code);
}

int type_word(token_record &t, const keyword_table_ref &table, Double_mode mode,
              int32_t success_state, int32_t state_without_name)
{
    // Returns -1 when the word is not in the table, with the token and state unchanged. A row
    // whose first code is 0 marks DOUBLE, whose meaning depends on the following word. A negative
    // success state leaves the choice of state to the caller.
    const keyword_entry *row = look_up(t, table);
    if (row == nullptr) return -1;
    if (keyword_first(*row) == 0) return double_rule(t, mode, success_state, state_without_name);
    if (success_state >= 0) state = success_state;
    return become(t, keyword_first(*row));
}

int type_special_case(token_record &)
{
    // TYPE at the start of a statement can be a guard, an output statement, a definition or a
    // declaration. Without a "(", TYPE IS ( inside a SELECT is a guard; TYPE 10, TYPE *, and TYPE
    // fmt, x are output and share the state of PRINT; TYPE point and TYPE, PUBLIC :: point are
    // definitions.
    int next = peek(0);
    if (next != TLPAREN) {
        if (select_nesting != 0 && next == TNAME && peek(1) == TLPAREN) return to_state(32, TTYPE);
        if ((next == TNAME && peek(1) != TLPAREN && peek(1) != TZEOS) || next == TICONST ||
            next == TCCONST || next == TSTAR)
            return to_state(27, TVAXTYPE);
        return to_state(21, TTYPE);
    }
    // peek(0) is the "(", so the scan starts at 1 with depth 1 and leaves k just behind the
    // matching ")". For TYPE(point) p the ")" is at 2, k ends at 3, and p there makes it a
    // declaration.
    int32_t k = 1;
    for (int depth = 1; depth > 0; k++) {
        int c = peek(k);
        if (ends(c)) return to_state(18, TTYPE);
        if (opens(c)) depth++;
        else if (closes(c)) depth--;
    }
    int after = peek(k);
    // TYPE (fmt) alone is output. With a comma behind the parenthesis the "::" decides: TYPE(t),
    // SAVE :: x declares, while TYPE (fmt), x writes.
    if (after == TZEOS) return to_state(2, TVAXTYPE);
    if (after != TCOMMA) return to_state(18, TTYPE);
    if (double_colon_follows(k + 1)) return to_state(18, TTYPE);
    return to_state(2, TVAXTYPE);
}

void array_constructor_rule()
{
    if (peek(0) != TNAME) return;
    // Two names before the "::" can be DOUBLE PRECISION. The queued DOUBLE is just marked here;
    // marked_double joins it with the second word when the mark is read.
    if (peek(1) == TNAME && peek(2) == TDCOLON) {
        if (peek_name(0, "DOUBLE")) set_next_tokenq_type(DOUBLE_MARK);
        return;
    }
    // Steps over an optional "*" length and a parenthesized selector to see whether "::" follows.
    // In CHARACTER(LEN=4) :: the "(" is at 1 and the ")" at 5, so k ends at 6, on the "::".
    // Without it the first word is part of a value and stays as it was.
    int32_t k = 1;
    if (peek(k) == TSTAR) {
        k++;
        if (peek(k) == TICONST) k++;
    }
    if (peek(k) == TLPAREN) {
        k++;
        for (int depth = 1; depth > 0;) {
            int c = peek(k);
            if (ends(c)) break;
            k++;
            if (opens(c)) depth++;
            else if (closes(c)) depth--;
        }
    }
    if (peek(k) != TDCOLON) return;
    // The record is changed while still in the queue, so the word has its type code by the time it
    // is read. A derived type keeps its length because its spelling is still needed.
    token_record *word = tokenq_record(0);
    const keyword_entry *row = look_up(*word, type_name);
    if (row != nullptr) {
        word->code = uint16_t(keyword_first(*row));
        word->length = 0;
    } else {
        word->code = TTYPENAME;
    }
}

int marked_double(token_record &t)
{
    if (peek_name(0, "PRECISION")) {
        // Reads the PRECISION record over the DOUBLE one, so that both words reach the parser as a
        // single token; the text and length are then set as for other keywords. If PRECISION does
        // not follow, DOUBLE is returned as a name and nothing is read.
        read_tokenq(&t);
        t.text = text_buffer();
        t.length = 0;
        return TDOUBLE;
    }
    return TNAME;
}

// Connects state numbers with handlers; the number after each function above repeats its row here.
// A new state needs a row, and its number must not collide with one in executable_rules. States
// 901 and 903 deliver the pieces left by the splits above.
const State_rule declaration_rules[] = {
    {7, generic_specification},
    {18, after_type_keyword},
    {19, entry_or_function},
    {20, implicit_statement},
    {21, type_definition},
    {22, intent_statement},
    {23, use_statement},
    {24, procedure_prefix},
    {25, module_statement},
    {29, common_statement},
    {31, bind_statement},
    {32, type_guard},
    {35, class_statement},
    {36, module_nature},
    {37, subroutine_heading},
    {38, abstract_statement},
    {39, procedure_statement},
    {40, generic_statement},
    {72, operator_parenthesis},
    {74, operator_name},
    {75, io_generic_open},
    {76, io_generic_kind},
    {182, type_selector},
    {183, complete_type},
    {184, type_length},
    {185, length_without_attributes},
    {186, attributes},
    {187, dimension_attribute},
    {188, intent_attribute},
    {189, bind_attribute},
    {190, type_of_type},
    {192, procedure_suffix},
    {193, suffix_bind},
    {194, suffix_bind_c},
    {195, suffix_binding_name},
    {202, implicit_type},
    {203, implicit_length},
    {204, implicit_parenthesis},
    {205, letter_list},
    {206, implicit_selector},
    {207, after_letter_list},
    {208, after_implicit_length},
    {209, implicit_type_of_type},
    {212, type_attribute},
    {213, after_type_attribute},
    {214, extends_open},
    {215, extends_name},
    {216, extends_close},
    {217, type_bind_open},
    {218, type_bind_c},
    {232, use_list},
    {233, after_only},
    {234, use_comma},
    {235, module_nature_of_use},
    {263, prefix_after_type},
    {282, allocate_first},
    {283, allocate_type},
    {284, allocation_list},
    {312, bind_statement_c},
    {313, bind_statement_after_c},
    {314, bind_statement_name},
    {315, bind_statement_value},
    {322, type_is},
    {323, guard_type},
    {324, guard_rest},
    {372, subroutine_suffix},
    {392, procedure_interface},
    {393, procedure_interface_type},
    {402, generic_access},
    {901, next_piece},
    {903, next_piece},
};
const int n_declaration_rules = int(std::size(declaration_rules));

} // namespace free_form
