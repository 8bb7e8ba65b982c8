// The fixed-form classifier's states for declaration statements and
// program-unit headings: generic specs (INTERFACE, PUBLIC,
// PRIVATE, GENERIC), type declarations with their attributes and
// selectors, procedure prefixes and FUNCTION and SUBROUTINE headings, END
// of a program unit, derived-type definitions and type guards, IMPLICIT,
// INTENT, USE, PROCEDURE, COMMON, DATA, BIND and ABSTRACT INTERFACE.
//
// Conventions of every rule: a token a rule does not name is returned
// unchanged in the same state; "counts" means that "(" and ")" move
// `nesting` and do nothing else; a word that becomes a keyword loses its
// text; split words hand their rest on through the pending token.  Where a
// keyword with a rest goes on in the state of the keyword without one
// (COMMON, DATA, USE, PROCEDURE), the rest itself is handed on as it is
// and the state's rule reads the tokens after it.

#include <cstring>
#include <iterator>

#include "scanner/fixed_internal.h"

namespace fixed_form {

namespace {

bool is_name(const token_record &t) { return t.code == TNAME; }

// The word's first `taken` characters are the keyword; the rest is handed
// on next, in `state_with_rest`.  Without a rest the state is
// `state_without`.
int split_keyword(token_record &t, int code, int32_t taken, int32_t state_with_rest,
                  int32_t state_without)
{
    bool rest = t.length > taken;
    // The cut comes before keyword(), which sets the token's length to zero and would leave
    // nothing to hand on. FUNCTIONF with 8 taken leaves F as the pending token, and a state
    // numbered as a pending one has to follow so that F is read before the queue.
    if (rest) split_rest(t, taken);
    return keyword(t, code, rest ? state_with_rest : state_without);
}

int row_code(const keyword_entry &row) { return keyword_first(row); }
int32_t row_length(const keyword_entry &row) { return int32_t(std::strlen(row.text)); }

// ---- Generic specs ----------------------------------------------------

int rule_generic_spec(token_record &t)
{
    if (!is_name(t)) return t.code;
    // These words are keywords only in front of a parenthesis; otherwise they stay ordinary names
    // in the list. "(/" counts as one too: in OPERATOR(/=) state 62 turns "(/" into "(", and state
    // 63 then meets "=" and gives the single token TNE.
    int next = peek(0);
    if (next != TLPAREN && next != TLBRACKET) return t.code;
    bool bracket = next == TLBRACKET;
    if (spelled(t, "OPERATOR")) return keyword(t, TOPERATOR, bracket ? 62 : 64);
    if (spelled(t, "ASSIGNMENT")) return keyword(t, TASSIGNMENT, bracket ? 62 : 64);
    if (spelled(t, "READ")) return keyword(t, TREAD, bracket ? 62 : 65);
    if (spelled(t, "WRITE")) return keyword(t, TWRITE, bracket ? 62 : 65);
    return t.code;
}

// "(/" after OPERATOR: the parenthesis, then the operator that began with
// its slash.
int rule_generic_bracket(token_record &t) { return keyword(t, TLPAREN, 63); }

// The token after "(" and the slash of "(/" in a generic spec:
// the slash joins it into the operator it belongs to.
int slash_operator(token_record &t, int32_t after_equal, int32_t after_slash)
{
    switch (t.code) {
    case TEQUAL: return keyword(t, TNE, after_equal);
    // OPERATOR(//) arrives as "(/" and "/)". The two slashes make the concatenation operator, and
    // the ")" left over is pended one column further on.
    case TRBRACKET:
        pend(TRPAREN, t, 1);
        // State 451 hands the ")" on and returns to state 6, where a list of specs may continue;
        // state 450 does the same but ends in state 2.
        return keyword(t, TCONCAT, after_slash == 6 ? 451 : 450);
    case TSLASH: return keyword(t, TCONCAT, after_equal);
    default: break;
    }
    // The token has to be saved before keyword() overwrites its code and length. The slash goes
    // out first and the saved token follows it on the next call.
    pend_token(t);
    return keyword(t, TSLASH, 450);
}

int rule_generic_slash(token_record &t)
{
    // The list needs its own case for "(/)", because slash_operator would pend the ")" through
    // state 450 and end in state 2, so later items such as a second OPERATOR would no longer be
    // recognised.
    if (t.code == TRPAREN) {
        pend(TRPAREN, t, 0);
        return keyword(t, TSLASH, 451);
    }
    return slash_operator(t, 6, 6);
}

int rule_generic_operator(token_record &t)
{
    if (t.code == TRBRACKET) {
        pend(TRPAREN, t, 1);
        return keyword(t, TSLASH, 451);
    }
    return to_state(6, t.code);
}

int rule_generic_io(token_record &t) { return to_state(66, t.code); }

// State 65 has passed the parenthesis, so this sees the word just inside READ( or WRITE(. Only
// here do FORMATTED and UNFORMATTED become keywords; whatever the word is, the list goes on in
// state 6.
int rule_generic_io_kind(token_record &t)
{
    state = 6;
    if (spelled(t, "FORMATTED")) return keyword(t, TFORMATTED, 6);
    if (spelled(t, "UNFORMATTED")) return keyword(t, TUNFORMATTED, 6);
    return t.code;
}

int rule_back_to_generic_spec(token_record &t) { return to_state(6, t.code); }

int rule_access_rest(token_record &t)
{
    // rule_generic_spec leaves the state alone when the word is not a spec, so state 6 must be set
    // first or the classifier would stay in the pending state 458.
    state = 6;
    return rule_generic_spec(t);
}

int rule_interface_operator(token_record &t) { return to_state(15, t.code); }

int rule_interface_parenthesis(token_record &t)
{
    if (t.code == TRBRACKET) {
        pend(TRPAREN, t, 1);
        return keyword(t, TSLASH, 450);
    }
    if (t.code == TLBRACKET) return keyword(t, TLPAREN, 152);
    return to_state(2, t.code);
}

// A ")" after the slash needs no case here: the default branch of slash_operator gives the slash,
// pends the ")" and ends in state 2, which is where an INTERFACE heading goes anyway.
int rule_interface_slash(token_record &t) { return slash_operator(t, 2, 2); }

int rule_interface_io(token_record &t) { return to_state(65, t.code); }

int rule_generic(token_record &t)
{
    if (t.code == TDCOLON) return to_state(6, t.code);
    if (t.code == TCOMMA) return to_state(372, t.code);
    return to_state(2, t.code);
}

int rule_generic_attribute(token_record &t)
{
    if (spelled(t, "PUBLIC")) return keyword(t, TPUBLIC, 37);
    if (spelled(t, "PRIVATE")) return keyword(t, TPRIVATE, 37);
    return to_state(2, t.code);
}

// ---- Type declarations and procedure prefixes ------------------------------------

int rule_type_keyword(token_record &t)
{
    switch (t.code) {
    case TCOMMA: return to_state(186, t.code);
    // The parenthesis is counted here because state 182 sees only the tokens after it and leaves
    // when the count returns to zero. After "*" nothing is open yet, and state 184 counts a
    // following "(" itself.
    case TLPAREN: nesting = 1; return to_state(182, t.code);
    case TSTAR: nesting = 0; return to_state(184, t.code);
    default: return to_state(2, t.code);
    }
}

int rule_type_selector(token_record &t)
{
    if (count_parentheses(t) && t.code == TRPAREN && nesting == 0) state = 183;
    return t.code;
}

// last_stmt holds the code of the statement before this one. After anything but these four, such
// as another declaration, a word like FUNCTIONF is taken as a declared name and is not split.
bool heading_may_follow()
{
    return last_stmt == TEND || last_stmt == TCONTAINS || last_stmt == TINTERFACE || last_stmt == TABSTRACT;
}

struct Prefix_word {
    const char *text;
    int code;
};
// None of these words is the beginning of another, so the first match is the only one and the
// order does not matter. An added word that begins with an existing one would have to stand before
// it.
const Prefix_word heading_prefixes[] = {
    {"RECURSIVE", TRECURSIVE}, {"NON_RECURSIVE", TNON_RECURSIVE}, {"PURE", TPURE},
    {"IMPURE", TIMPURE},       {"MODULE", TMODULEX},              {"ELEMENTAL", TELEMENTAL},
};

// After a type specifier: attributes, or a FUNCTION heading with the
// type as its prefix (only where a heading may stand, so that INTEGER
// FUNCTIONF(10) in a declaration part declares the array FUNCTIONF).
int rule_after_type(token_record &t)
{
    if (t.code == TCOMMA) return to_state(186, t.code);
    // A dummy argument list is empty or starts with a name, so a number after the "(" means array
    // bounds and the word stays whole even where a heading could stand.
    if (is_name(t) && peek(0) == TLPAREN && (peek(1) == TNAME || peek(1) == TRPAREN) && heading_may_follow()) {
        // The word must be longer than FUNCTION itself, since a heading needs a name after it. In
        // REAL FUNCTION(X) the word is therefore the declared name. The same holds for the
        // prefixes below.
        if (begins_with(t, "FUNCTION") && t.length > 8) {
            subprogram_nesting++;
            return split_keyword(t, TFUNCTION, 8, 468, 468);
        }
        for (const Prefix_word &p : heading_prefixes) {
            int32_t n = int32_t(std::strlen(p.text));
            // One prefix is taken per call: REAL PURE FUNCTION F(X) arrives with PUREFUNCTIONF,
            // which gives PURE here and pends FUNCTIONF for state 485 to split again.
            if (begins_with(t, p.text) && t.length > n) return split_keyword(t, p.code, n, 485, 485);
        }
    }
    return to_state(2, t.code);
}

bool digits_then_letter(const token_record &t, int32_t *digits)
{
    int32_t k = 0;
    while (k < t.length && t.text[k] >= '0' && t.text[k] <= '9') k++;
    *digits = k;
    // Only a number with a letter directly behind it qualifies: 8D1 gives true with one digit,
    // while 8 and 8.0 give false. The digit count is stored in either case.
    return k > 0 && k < t.length && t.text[k] >= 'A' && t.text[k] <= 'Z';
}

// A "::" ahead before the end of the statement.
bool double_colon_ahead()
{
    // The walk needs no bound of its own, because peek gives TZEOS at the end of the statement and
    // for every position beyond it.
    for (int32_t k = 0;; k++) {
        int c = peek(k);
        if (c == TZEOS) return false;
        if (c == TDCOLON) return true;
    }
}

// After the "*" of a length: REAL*8D1 arrives as 8D1, a number run into
// the next name, which is cut apart again.
int rule_type_length(token_record &t)
{
    if (count_parentheses(t)) return t.code;
    if (nesting != 0) return t.code;
    int32_t digits = 0;
    // The digits become the length and the rest starts the declared name: 8D1 is cut into the
    // integer 8 and the pending name D1. State 472 then joins to D1 whatever further tokens belong
    // to that name.
    if ((t.code == TRCONST || t.code == TDCONST || t.code == TDT) && digits_then_letter(t, &digits)) {
        split_rest(t, digits);
        t.code = TICONST;
        return to_state(472, TICONST);
    }
    int next = peek(0);
    // The comma after a length has two meanings. In REAL*8, DIMENSION(3) :: A it starts an
    // attribute, so state 183 must see it. In CHARACTER*8, A it is only a separator, so state 185
    // passes it and state 183 sees A instead.
    if (next == TCOMMA) return to_state(double_colon_ahead() ? 183 : 185, t.code);
    if (next == TNAME) return to_state(183, t.code);
    return t.code;
}

int rule_type_length_comma(token_record &t) { return to_state(183, t.code); }

// The text of a queued token appended to the current token's.
void append_text(token_record &t, const char *text, int32_t n)
{
    // The token's text must already stand at the start of the caller's buffer, where deliver()
    // puts it, because the new characters are written directly behind it. Text beyond the buffer's
    // room is cut off, with one place kept for the NUL.
    char *buffer = text_buffer();
    int32_t room = SCANNER_TEXT_BUFFER - 1 - t.length;
    if (n > room) n = room;
    if (n > 0) std::memmove(buffer + t.length, text, size_t(n));
    t.length += n;
    buffer[t.length] = 0;
    t.text = buffer;
}

void append_next(token_record &t)
{
    // The caller must have peeked at position 0 first, so that the slot is filled. The slot's text
    // is copied before drop_next takes the token off the queue. A TKIND token stands for the
    // underscore in the name.
    fixed_tokenq_slot &s = tokenq_slot(0);
    if (s.code == TKIND) append_text(t, "_", 1);
    else append_text(t, tokenq_text(s), s.length);
    drop_next();
}

// The name that the tokeniser broke into a number and what followed it is
// put together again from the tokens that continue it.
int rule_rebuild_name(token_record &t)
{
    t.code = TNAME;
    // This is the state for a name that ends cleanly. It is set first because every return but one
    // leaves no pending token.
    state = 2;
    int c = peek(0);
    // For REAL*8D1ABC the pending name is D1 and the queue holds ABC; joined they give D1ABC. A
    // name ends the joining here, whereas after an underscore the pieces may go on.
    if (c == TNAME) {
        append_next(t);
        return TNAME;
    }
    if (c == TICONST) {
        append_next(t);
        for (;;) {
            c = peek(0);
            if (c == TNAME) {
                append_next(t);
                break;
            }
            if (c != TICONST && c != TKIND) break;
            append_next(t);
        }
        return TNAME;
    }
    if (c != TKIND) return TNAME;
    append_next(t);
    for (;;) {
        c = peek(0);
        if (c == TKIND || c == TNAME || c == TICONST) {
            append_next(t);
            continue;
        }
        if (c != TRCONST && c != TDCONST) break;
        fixed_tokenq_slot &s = tokenq_slot(0);
        const char *text = tokenq_text(s);
        // A constant that starts with a point cannot continue a name, so it is left in the queue
        // as a token of its own.
        if (s.length == 0 || text[0] < '0' || text[0] > '9') break;
        // Digits and the exponent letters can be part of a name, a decimal point cannot. Of a
        // constant 12E3 all is taken; of 12.5 the name gets 12 and .5 is handed on.
        int32_t k = 0;
        while (k < s.length && ((text[k] >= '0' && text[k] <= '9') || text[k] == 'E' || text[k] == 'D')) k++;
        if (k == s.length) {
            append_next(t);
            continue;
        }
        // The constant's remaining part is handed on after the name.
        append_text(t, text, k);
        pend_next_part(k);
        // The rest of the constant is now pending, and fixed_read_token hands a pending token on
        // only from a pending state. In state 2 it would read the queue and pass the rest over.
        state = 450;
        break;
    }
    return TNAME;
}

int rule_type_attribute(token_record &t)
{
    if (t.code == TDCOLON) return to_state(2, t.code);
    if (!is_name(t)) return t.code;
    const keyword_entry *row = look_exact(t, type_followers);
    if (row == nullptr) return to_state(2, t.code);
    nesting = 0;
    // The table row's action is the next state, so each row of type_followers must name the state
    // that reads its attribute's value. Those states count parentheses from the zero set just
    // above.
    return keyword(t, row_code(*row), row->action);
}

// A comma inside the parentheses belongs to the value: in DIMENSION(2,3), the first comma is met
// at nesting 1 and passed, and the second, at nesting 0, leads to the next attribute.
int rule_attribute_value(token_record &t)
{
    if (count_parentheses(t) || nesting != 0) return t.code;
    return to_state(t.code == TCOMMA ? 186 : 2, t.code);
}

// Blanks do not count in fixed form, so IN OUT reaches this point as the single word INOUT. The
// whole word is compared, so the order of the tests does not matter.
int intent_word(token_record &t, int32_t next_state)
{
    if (spelled(t, "IN")) return keyword(t, TIN, next_state);
    if (spelled(t, "INOUT")) return keyword(t, TINOUT, next_state);
    if (spelled(t, "OUT")) return keyword(t, TOUT, next_state);
    return to_state(next_state, t.code);
}

int rule_intent_attribute(token_record &t)
{
    if (t.code == TLPAREN) return t.code;
    // After the word, state 186 passes the ")" and the comma unchanged, since it acts only on
    // names and "::". No separate state is needed to close the parenthesis.
    if (is_name(t)) return intent_word(t, 186);
    return to_state(2, t.code);
}

int rule_bind_attribute(token_record &t)
{
    if (count_parentheses(t)) return t.code;
    if (nesting == 1) {
        if (spelled(t, "C")) return keyword(t, TC_KEYWORD, 189);
        if (spelled(t, "NAME")) return keyword(t, TNAME_KEYWORD, 189);
        // State 187 takes over with nesting still at 1. It passes the name's value, sees the
        // closing parenthesis bring the count to zero, and then decides on the token after it.
        if (t.code == TEQUAL) return to_state(187, t.code);
        return t.code;
    }
    if (nesting == 0) return to_state(t.code == TCOMMA ? 186 : 2, t.code);
    return t.code;
}

int rule_kind_type(token_record &t)
{
    // Only the first token inside the parenthesis can be an intrinsic type's name. The count was
    // set by the rule that passed the "(", so state 182 can go on to the matching ")".
    state = 182;
    if (is_name(t)) {
        if (const keyword_entry *row = look_exact(t, type_name)) return keyword(t, row_code(*row), 182);
    }
    return t.code;
}

int rule_procedure_prefix(token_record &t)
{
    if (!is_name(t)) return to_state(2, t.code);
    if (const keyword_entry *row = look_exact(t, sub_fun_prefix)) {
        // Only the word that opens the subprogram is counted, not PURE or the like, so a heading
        // with several prefixes raises the nesting once.
        if (row_code(*row) == TFUNCTION || row_code(*row) == TSUBROUTINE) subprogram_nesting++;
        return keyword(t, row_code(*row), row->action);
    }
    if (const keyword_entry *row = look_prefix(t, sub_fun_prefix)) {
        if (row_code(*row) == TFUNCTION || row_code(*row) == TSUBROUTINE) subprogram_nesting++;
        return split_keyword(t, row_code(*row), row_length(*row), row->action, row->action);
    }
    if (const keyword_entry *row = look_exact(t, data_types)) {
        nesting = 0;
        return keyword(t, row_code(*row), 303);
    }
    // With letters run directly onto the type there is no selector to pass, so INTEGERFUNCTIONF
    // gives INTEGER and FUNCTIONF goes straight back to this rule through state 485.
    if (const keyword_entry *row = look_prefix(t, data_types))
        return split_keyword(t, row_code(*row), row_length(*row), 485, 485);
    return to_state(2, t.code);
}

bool opening(int c) { return c == TLPAREN || c == TLBRACKET || c == TLBRACKET2; }
bool closing(int c) { return c == TRPAREN || c == TRBRACKET || c == TRBRACKET2; }

// The type of a prefixed heading, with its selector: the heading's words
// follow it.  The state reads them once its parentheses are closed, or at
// once when no parenthesis follows the type (REAL*8 then goes on there).
int rule_prefix_type(token_record &t)
{
    if (opening(t.code)) {
        nesting++;
        return t.code;
    }
    if (closing(t.code)) {
        nesting--;
        if (nesting <= 0) state = 183;
        return t.code;
    }
    if (nesting == 0) state = 183;
    return t.code;
}

// ---- Subprogram statements ---------------------------------------------------------

int rule_function_name(token_record &t)
{
    if (!is_name(t)) return to_state(2, t.code);
    nesting = 0;
    return to_state(192, t.code);
}

int rule_function_suffix(token_record &t)
{
    // Everything in the argument list is passed before the words below are tested, so a dummy
    // argument named RESULT or BIND stays a name. The parentheses after RESULT are passed in the
    // same way.
    if (count_parentheses(t) || nesting != 0) return t.code;
    if (spelled(t, "BIND")) return keyword(t, TBIND, 193);
    if (spelled(t, "RESULT")) return keyword(t, TRESULT, 192);
    if (is_name(t)) return t.code;
    return to_state(2, t.code);
}

int rule_function_bind(token_record &t)
{
    if (t.code == TLPAREN) {
        nesting++;
        return t.code;
    }
    if (t.code == TRPAREN) {
        nesting--;
        if (nesting == 0) state = 192;
        return t.code;
    }
    if (nesting == 1 && spelled(t, "C")) return keyword(t, TC_KEYWORD, 194);
    return to_state(2, t.code);
}

int rule_function_bind_name(token_record &t)
{
    if (t.code == TCOMMA) return t.code;
    // NAME is a keyword only with "=" behind it. State 195 then counts the parentheses of the
    // value, and the one that brings nesting to zero returns to state 192, where RESULT may still
    // follow.
    if (spelled(t, "NAME") && peek(0) == TEQUAL) return keyword(t, TNAME_KEYWORD, 195);
    if (t.code == TRPAREN) {
        nesting--;
        return to_state(192, t.code);
    }
    return to_state(2, t.code);
}

int rule_function_bind_value(token_record &t)
{
    if (t.code == TRPAREN) {
        nesting--;
        if (nesting == 0) state = 192;
    } else if (t.code == TLPAREN) {
        nesting++;
    }
    return t.code;
}

int rule_subroutine_name(token_record &t)
{
    if (!is_name(t)) return to_state(2, t.code);
    nesting = 0;
    return to_state(342, t.code);
}

int rule_subroutine_suffix(token_record &t)
{
    if (count_parentheses(t) || nesting != 0) return t.code;
    if (spelled(t, "BIND")) return keyword(t, TBIND, 343);
    return t.code;
}

int rule_subroutine_bind(token_record &t)
{
    if (count_parentheses(t) || nesting != 1) return t.code;
    if (spelled(t, "C")) return keyword(t, TC_KEYWORD, 343);
    // A subroutine has no RESULT clause, so nothing after NAME needs classifying and state 2 hands
    // the rest on unchanged.
    if (spelled(t, "NAME")) return keyword(t, TNAME_KEYWORD, 2);
    return t.code;
}

int rule_module_rest(token_record &t)
{
    // Outside every program unit, MODULE PROCEDUREX is the heading of a module named PROCEDUREX,
    // so the word is split only when a unit is open. Inside an interface block the statement lists
    // procedures and opens none, hence the count is raised only outside one.
    if (is_name(t) && begins_with(t, "PROCEDURE") && subprogram_nesting > 0) {
        if (interface_nesting <= 0) subprogram_nesting++;
        return split_keyword(t, TPROCEDURE, 9, 450, 2);
    }
    subprogram_nesting++;
    return to_state(2, t.code);
}

int rule_end_rest(token_record &t)
{
    if (!is_name(t)) return to_state(2, t.code);
    if (const keyword_entry *row = look_exact(t, end_followers)) return keyword(t, row_code(*row), 2);
    // ENDFUNCTIONF has lost its END by now, so FUNCTIONF gives FUNCTION and pends F, the unit's
    // name, through state 450.
    if (const keyword_entry *row = look_prefix(t, end_followers))
        return split_keyword(t, row_code(*row), row_length(*row), 450, 2);
    return to_state(2, t.code);
}

// ---- Derived types, type guards, IMPLICIT, INTENT, USE --------------------------------

int rule_type_declaration(token_record &t)
{
    if (t.code == TLPAREN) {
        nesting = 1;
        return to_state(190, t.code);
    }
    if (t.code == TCOMMA) return to_state(212, t.code);
    return to_state(2, t.code);
}

// States 212 and 213 alternate between an attribute and the comma after it. EXTENDS and BIND go
// through states of their own for their parentheses and come back to 213. Any token off this
// pattern leads to state 2, where nothing more is classified.
int rule_type_attribute_word(token_record &t)
{
    if (spelled(t, "PUBLIC")) return keyword(t, TPUBLIC, 213);
    if (spelled(t, "PRIVATE")) return keyword(t, TPRIVATE, 213);
    if (spelled(t, "EXTENSIBLE")) return keyword(t, TEXTENSIBLE, 213);
    if (spelled(t, "ABSTRACT")) return keyword(t, TABSTRACT, 213);
    if (spelled(t, "EXTENDS")) return keyword(t, TEXTENDS, 214);
    if (spelled(t, "BIND")) return keyword(t, TBIND, 217);
    return to_state(2, t.code);
}

int rule_type_attribute_comma(token_record &t) { return to_state(t.code == TCOMMA ? 212 : 2, t.code); }
int rule_extends_open(token_record &t) { return to_state(t.code == TLPAREN ? 215 : 2, t.code); }
int rule_extends_name(token_record &t) { return to_state(is_name(t) ? 216 : 2, t.code); }
int rule_extends_close(token_record &t) { return to_state(t.code == TRPAREN ? 213 : 2, t.code); }

int rule_type_bind(token_record &t)
{
    if (t.code == TRPAREN) return to_state(213, t.code);
    if (t.code == TLPAREN) return t.code;
    if (spelled(t, "C")) return keyword(t, TC_KEYWORD, 217);
    return to_state(2, t.code);
}

int rule_type_name_rest(token_record &t)
{
    // Without the parenthesis the statement defines a type named IS, so the word must stay a name.
    if (spelled(t, "IS") && peek(0) == TLPAREN) return keyword(t, TIS, 242);
    return to_state(2, t.code);
}

int rule_class_rest(token_record &t)
{
    if (spelled(t, "IS") && peek(0) == TLPAREN) {
        // The "(" is still to come and state 244 counts it from zero. TYPE IS takes another way:
        // state 242 passes its "(" uncounted and rule_guard_type sets nesting to 1.
        nesting = 0;
        return keyword(t, TIS, 244);
    }
    if (spelled(t, "DEFAULT") && peek(0) == TZEOS) return keyword(t, TDEFAULT, 2);
    if (begins_with(t, "DEFAULT") && t.length > 7 && t.text[7] >= 'A' && t.text[7] <= 'Z' && peek(0) == TZEOS) {
        split_rest(t, 7);
        // split_rest makes the rest a plain name. In CLASS DEFAULT OUTER the word is DEFAULTOUTER,
        // and OUTER is the construct's name, so its code is changed while it is pending; state 450
        // hands it on as it stands.
        nexttoken.code = TCNAME;
        return keyword(t, TDEFAULT, 450);
    }
    return to_state(2, t.code);
}

int rule_guard_open(token_record &t) { return to_state(t.code == TLPAREN ? 243 : 2, t.code); }

int rule_guard_type(token_record &t)
{
    if (!is_name(t)) return to_state(2, t.code);
    nesting = 1;
    state = 244;
    const keyword_entry *row = look_exact(t, data_types);
    // TYPE and CLASS are left as names, since a guard gives a derived type by its bare name and
    // these two can only be such names here.
    if (row != nullptr && row_code(*row) != TTYPE && row_code(*row) != TCLASS)
        return keyword(t, row_code(*row), 244);
    return t.code;
}

int rule_guard_rest(token_record &t)
{
    if (count_parentheses(t) || nesting != 0) return t.code;
    state = 2;
    // Once the parentheses are closed, a name can only be that of the construct, as OUTER in TYPE
    // IS (INTEGER) OUTER.
    return is_name(t) ? int(TCNAME) : int(t.code);
}

int rule_implicit(token_record &t)
{
    if (spelled(t, "NONE")) return keyword(t, TNONE, 2);
    if (is_name(t)) {
        if (const keyword_entry *row = look_exact(t, data_types)) {
            int code = row_code(*row);
            if (code == TTYPE || code == TCLASS) {
                nesting = 0;
                return keyword(t, code, 206);
            }
            return keyword(t, code, 202);
        }
    }
    return to_state(2, t.code);
}

int rule_implicit_type(token_record &t)
{
    if (t.code == TLPAREN) return to_state(204, t.code);
    if (t.code == TSTAR) {
        nesting = 0;
        return to_state(203, t.code);
    }
    return to_state(2, t.code);
}

int rule_implicit_length(token_record &t)
{
    // A comma may separate the length from the letters, as in CHARACTER*8, (A-H). State 208 passes
    // it and returns to 202 for the "("; in state 202 itself the comma would end the
    // classification.
    if (t.code == TICONST && nesting == 0) return to_state(peek(0) == TCOMMA ? 208 : 202, t.code);
    if (t.code == TRPAREN) {
        nesting--;
        if (nesting == 0) state = peek(0) == TCOMMA ? 208 : 202;
        return t.code;
    }
    if (t.code == TLPAREN) nesting++;
    return t.code;
}

// The first token inside IMPLICIT's parenthesis: a letter list, or a kind
// or length selector (another parenthesis follows the one it closes).
int rule_implicit_parenthesis(token_record &t)
{
    nesting = 1;
    if (!is_name(t) || t.length != 1) return to_state(206, t.code);
    // The depth starts at 1 for the parenthesis already passed. In REAL(A-H) nothing opens after
    // the closing ")", so A is a letter. In REAL(K)(A-H) another "(" follows it, so K is a kind
    // and the letters come later.
    int32_t depth = 1;
    for (int32_t k = 0;; k++) {
        int c = peek(k);
        if (c == TZEOS || c == TEQUAL) return to_state(206, t.code);
        if (c == TLPAREN) depth++;
        if (c == TRPAREN && --depth == 0) {
            if (peek(k + 1) == TLPAREN) return to_state(206, t.code);
            return to_state(205, TLETTER);
        }
    }
}

int rule_implicit_letters(token_record &t)
{
    if (is_name(t) && t.length == 1) return TLETTER;
    if (t.code == TMINUS || t.code == TLPAREN || t.code == TCOMMA) return t.code;
    if (t.code == TRPAREN) return to_state(207, t.code);
    return to_state(2, t.code);
}

int rule_implicit_selector(token_record &t)
{
    if (t.code == TLPAREN) {
        nesting++;
        // The previous token's code tells the "(" directly after TYPE from one deeper in a
        // selector. Only the former is followed by a type's name, which state 209 looks up before
        // coming back here.
        if (previous_code() == TTYPE && nesting == 1) state = 209;
        return t.code;
    }
    if (t.code == TRPAREN) {
        // The selector's last ")" leaves nesting at 1. That does no harm, because the next type in
        // the list sets the count anew before it is used. State 205 passes the "(" and reads the
        // letters.
        if (nesting == 1) state = 205;
        else nesting--;
    }
    return t.code;
}

// A comma after the letters starts the next type, so IMPLICIT REAL(A-H), INTEGER(I-N) goes round
// through state 20 again.
int rule_implicit_next(token_record &t) { return to_state(t.code == TCOMMA ? 20 : 2, t.code); }
int rule_implicit_after_length(token_record &t) { return to_state(202, t.code); }

int rule_implicit_derived_type(token_record &t)
{
    state = 206;
    if (is_name(t)) {
        if (const keyword_entry *row = look_exact(t, type_name)) return keyword(t, row_code(*row), 206);
    }
    return t.code;
}

int rule_intent_statement(token_record &t)
{
    if (t.code == TLPAREN) return t.code;
    if (is_name(t)) return intent_word(t, 22);
    return to_state(2, t.code);
}

int rule_use(token_record &t)
{
    if (t.code == TCOMMA && peek(0) == TNAME) return to_state(235, t.code);
    if (t.code == TDCOLON && peek(0) == TNAME) return to_state(23, t.code);
    return t.code;
}

int rule_use_nature(token_record &t)
{
    struct Nature {
        const char *text;
        int code;
    };
    const Nature natures[] = {{"NON_INTRINSIC", TNONINTRINSIC}, {"INTRINSIC", TINTRINSIC}};
    if (is_name(t)) {
        for (const Nature &n : natures) {
            int32_t length = int32_t(std::strlen(n.text));
            if (!begins_with(t, n.text)) continue;
            if (t.length > length) return split_keyword(t, n.code, length, 474, 474);
            // With "::" next, state 235 is kept for one more token: it passes the "::", finds no
            // second one behind it and moves to state 23 for the module's name.
            return keyword(t, n.code, peek(0) == TDCOLON ? 235 : 23);
        }
    }
    if (peek(0) != TDCOLON) state = 23;
    return t.code;
}

int rule_use_module_name(token_record &t) { return to_state(23, t.code); }

int rule_use_list(token_record &t)
{
    if (t.code == TCOMMA) return to_state(232, t.code);
    return t.code;
}

int rule_use_item(token_record &t)
{
    state = 23;
    // ONLY is a keyword only before a colon; in ONLY => X it is a local name. State 233 passes the
    // colon to state 6, so the list after it is read by the rules for generic specs.
    if (spelled(t, "ONLY") && peek(0) == TCOLON) return keyword(t, TONLY, 233);
    if (spelled(t, "OPERATOR")) {
        if (peek(0) == TLPAREN) return keyword(t, TOPERATOR, 64);
        if (peek(0) == TLBRACKET) return keyword(t, TOPERATOR, 62);
    }
    return t.code;
}

int rule_use_only(token_record &t) { return to_state(6, t.code); }

// ---- Other declaration statements --------------------------------------------------

// COMMON and DATA: "//" is two slashes (the blank common block, or an
// empty value list); the second follows at its own column.
int rule_common(token_record &t)
{
    if (t.code != TCONCAT) return t.code;
    pend(TSLASH, t, 1);
    return keyword(t, TSLASH, 453);
}

int rule_common_slash(token_record &t) { return to_state(29, t.code); }
int rule_common_rest(token_record &t) { return to_state(29, t.code); }

int rule_bind_statement(token_record &t)
{
    // The search for C and NAME stops at the "=" or the ")", so an entity named C after the
    // parentheses, as in BIND(C) :: C, stays a name.
    if (t.code == TEQUAL || t.code == TRPAREN) return to_state(2, t.code);
    if (spelled(t, "C")) return keyword(t, TC_KEYWORD, 31);
    if (spelled(t, "NAME")) return keyword(t, TNAME_KEYWORD, 31);
    return t.code;
}

int rule_procedure(token_record &t)
{
    if (t.code == TCOMMA) return to_state(186, t.code);
    if (t.code == TLPAREN) return to_state(362, t.code);
    return to_state(2, t.code);
}

int rule_procedure_rest(token_record &t) { return to_state(36, t.code); }

int rule_procedure_interface(token_record &t)
{
    // PROCEDURE() has no interface, so its ")" comes here and leads straight to the attributes in
    // state 186.
    if (!is_name(t)) return to_state(186, t.code);
    state = 363;
    const keyword_entry *row = look_exact(t, data_types);
    // A lone TYPE before the ")" is the name of an interface, since the type specifier would need
    // a parenthesis of its own.
    if (row == nullptr || (row_code(*row) == TTYPE && peek(0) == TRPAREN)) return t.code;
    return keyword(t, row_code(*row), 363);
}

int rule_procedure_interface_type(token_record &t)
{
    switch (t.code) {
    case TRPAREN: return to_state(186, t.code);
    case TLPAREN:
        // The outer parenthesis was passed without counting, so both are counted here. In
        // PROCEDURE(REAL(8)) the two closing ones take the count from 2 to 0, and state 183 then
        // sees the comma or "::".
        nesting = 2;
        return to_state(previous_code() == TTYPE ? 190 : 182, t.code);
    case TSTAR:
        nesting = 1;
        return to_state(184, t.code);
    default: return to_state(2, t.code);
    }
}

// ABSTRACT INTERFACE opens an interface block like INTERFACE, which its
// END INTERFACE closes.
int rule_abstract_interface(token_record &t)
{
    // The count must be raised here as well, because rule_module_rest relies on it to know that
    // MODULE PROCEDURE inside the block opens no subprogram.
    interface_nesting++;
    return split_keyword(t, TINTERFACE, 9, 450, 2);
}

} // namespace

// The order of rows is free, but a state may appear only once in all four tables and must lie
// between 0 and 500, or build_rules panics. Some rules stand under two states, as 20 and 469: the
// higher one applies the same rule to a pending token.
const State_rule declaration_rules[] = {
    {6, rule_generic_spec},
    {62, rule_generic_bracket},
    {63, rule_generic_slash},
    {64, rule_generic_operator},
    {65, rule_generic_io},
    {66, rule_generic_io_kind},
    {451, rule_back_to_generic_spec},
    {458, rule_access_rest},
    {463, rule_interface_operator},
    {15, rule_interface_parenthesis},
    {152, rule_interface_slash},
    {489, rule_interface_io},
    {37, rule_generic},
    {372, rule_generic_attribute},
    {18, rule_type_keyword},
    {182, rule_type_selector},
    {183, rule_after_type},
    {471, rule_after_type},
    {184, rule_type_length},
    {185, rule_type_length_comma},
    {472, rule_rebuild_name},
    {186, rule_type_attribute},
    {187, rule_attribute_value},
    {188, rule_intent_attribute},
    {189, rule_bind_attribute},
    {190, rule_kind_type},
    {485, rule_procedure_prefix},
    {303, rule_prefix_type},
    {468, rule_function_name},
    {192, rule_function_suffix},
    {193, rule_function_bind},
    {194, rule_function_bind_name},
    {195, rule_function_bind_value},
    {478, rule_subroutine_name},
    {342, rule_subroutine_suffix},
    {343, rule_subroutine_bind},
    {470, rule_module_rest},
    {475, rule_end_rest},
    {21, rule_type_declaration},
    {212, rule_type_attribute_word},
    {213, rule_type_attribute_comma},
    {214, rule_extends_open},
    {215, rule_extends_name},
    {216, rule_extends_close},
    {217, rule_type_bind},
    {476, rule_type_name_rest},
    {477, rule_class_rest},
    {242, rule_guard_open},
    {243, rule_guard_type},
    {244, rule_guard_rest},
    {20, rule_implicit},
    {469, rule_implicit},
    {202, rule_implicit_type},
    {203, rule_implicit_length},
    {204, rule_implicit_parenthesis},
    {205, rule_implicit_letters},
    {206, rule_implicit_selector},
    {207, rule_implicit_next},
    {208, rule_implicit_after_length},
    {209, rule_implicit_derived_type},
    {22, rule_intent_statement},
    {234, rule_use},
    {235, rule_use_nature},
    {474, rule_use_module_name},
    {23, rule_use_list},
    {232, rule_use_item},
    {233, rule_use_only},
    {29, rule_common},
    {453, rule_common_slash},
    {461, rule_common_rest},
    {31, rule_bind_statement},
    {36, rule_procedure},
    {480, rule_procedure_rest},
    {362, rule_procedure_interface},
    {363, rule_procedure_interface_type},
    {479, rule_abstract_interface},
};
const int n_declaration_rules = int(std::size(declaration_rules));

} // namespace fixed_form
