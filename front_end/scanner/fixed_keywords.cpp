// Fixed-form statement keywords.  Blanks mean nothing in fixed form, so a
// statement reaches the classifier as run-together words: DO 10 I = 1, 5
// as the name DO10I, "=", 1, ",", 5, and DOUBLE PRECISION X as the name
// DOUBLEPRECISIONX.  For the name that opens a statement,
// `is_assignment_stmt` tells an assignment from a statement by the tokens
// after the name, and `analyse` finds the statement keyword the name
// begins with, splits it off, and sets the classifier's state for the
// tokens that follow.
//
// The keywords are one table in the order they are tried: the first
// letter of the name selects the rows of that letter, in table order, so
// that ENDDO is tried before ENDIF, ELSEIF before ELSEWHERE before ELSE,
// and DOUBLECOMPLEX and DOUBLEPRECISION before DO.  Each row says how long
// the name may be (exactly the keyword, or the keyword and more), how many
// letters the keyword takes and what else must hold.

#include <cstring>

#include "core/settings.h"
#include "diagnostics/diagnostics.h"
#include "scanner/fixed_internal.h"

namespace fixed_form {

namespace {

// Turns the run-together name that opens a fixed-form statement into a keyword code, a pending
// rest and a classifier state. `is_assignment_stmt` only peeks at the queue, and `analyse` barely
// tests for "=" itself, so a name such as DATAX before "=" must go through the first before the
// second. In `analyse`, the table search picks a row, the nesting counters are updated, the name
// is split, and `refine` chooses the state. The search reads `where_nest` and `block_nest`, so
// both must still describe the code before this statement while it runs. The other shared state is
// `state`, `nexttoken` and `nexttoken_pending`.
enum Length_rule : uint8_t {
    EXACTLY,   // the name is the spelling
    AT_LEAST,  // the name is the spelling and possibly more
    CLASS_FORMS,  // CLASS, CLASSIS, or CLASSDEFAULT and more
    RANK_FORMS,   // RANK or RANK and seven more letters
};

// Tested only once the spelling and the length fit. A row whose condition fails is passed over and
// the search goes on, so a shorter keyword further down may still match the same name.
enum Condition : uint8_t {
    NO_CONDITION,
    DIGIT_AFTER,        // the character after the spelling is a digit
    LETTER_AFTER,       // the character after the spelling is a letter
    NEXT_IS_LPAREN,     // the next token is "("
    NEXT_NOT_EQUAL,     // the next token is not "="
    WHERE_OPEN,         // a WHERE construct is open
    ENDBLOCK_RULE,      // without a BLOCK open, END BLOCK DATA is not END BLOCK
    END_FOLLOWER,       // END alone, or END and a program-unit word
};

// The three lengths are independent: the spelling says what is compared, `n` how long the whole
// name must be, and `taken` where it is cut. CHANGETEAM compares ten letters but takes six, which
// leaves TEAM as the rest. `taken` must not exceed `n`, or the cut would lie past the end of the
// name.
struct Statement_keyword {
    const char *spelling;   // the letters compared
    uint16_t code;
    Length_rule rule;
    // A minimum above the letters taken makes a rest compulsory: CALL needs 5 and takes 4, so the
    // bare word CALL is no keyword.
    int32_t n;              // the length the rule is about
    int32_t taken;          // letters the keyword takes
    Condition condition;
};

// The first row that fits wins, so a keyword that begins with another must stand above it if the
// shorter one accepts longer names. Falling through is also relied on: ELSEIF without "(" becomes
// ELSE with the rest IF, and DOUBLEPRECISION = 1, 5 becomes DO with the rest UBLEPRECISION. A new
// row needs its place checked against every row of the same letter.
const Statement_keyword statement_keywords[] = {
    {"ALLOCATABLE", TALLOCATABLE, AT_LEAST, 11, 11, NO_CONDITION},
    {"ALLOCATE", TALLOCATE, EXACTLY, 8, 8, NO_CONDITION},
    {"ASSIGN", TASSIGN, AT_LEAST, 10, 6, DIGIT_AFTER},
    {"ASSOCIATE", TASSOCIATE, EXACTLY, 9, 9, NO_CONDITION},
    {"ASYNCHRONOUS", TASYNCHRONOUS, AT_LEAST, 12, 12, NO_CONDITION},
    {"ABSTRACTINTERFACE", TABSTRACT, AT_LEAST, 17, 8, NO_CONDITION},
    {"BACKSPACE", TBACKSPACE, AT_LEAST, 9, 9, NO_CONDITION},
    {"BIND", TBIND, EXACTLY, 4, 4, NEXT_IS_LPAREN},
    {"BLOCK", TBLOCK, EXACTLY, 5, 5, NO_CONDITION},
    {"BLOCKDATA", TBLOCKDATA, AT_LEAST, 9, 9, NO_CONDITION},
    {"CALL", TCALL, AT_LEAST, 5, 4, NO_CONDITION},
    {"CASE", TCASE, AT_LEAST, 4, 4, NO_CONDITION},
    {"CHARACTER", TCHARACTER, AT_LEAST, 9, 9, NO_CONDITION},
    {"CHANGETEAM", TCHANGE, EXACTLY, 10, 6, NO_CONDITION},
    {"CLOSE", TCLOSE, AT_LEAST, 5, 5, NO_CONDITION},
    {"CLASS", TCLASS, CLASS_FORMS, 5, 5, NO_CONDITION},
    {"COMMON", TCOMMON, AT_LEAST, 6, 6, NO_CONDITION},
    {"COMPLEX", TCOMPLEX, AT_LEAST, 7, 7, NO_CONDITION},
    {"CONTAINS", TCONTAINS, EXACTLY, 8, 8, NO_CONDITION},
    {"CONTINUE", TCONTINUE, EXACTLY, 8, 8, NO_CONDITION},
    {"CONTIGUOUS", TCONTIGUOUS, AT_LEAST, 10, 10, NO_CONDITION},
    {"CRITICAL", TCRITICAL, AT_LEAST, 8, 8, NO_CONDITION},
    {"CYCLE", TCYCLE, AT_LEAST, 5, 5, NO_CONDITION},
    {"DATA", TDATA, AT_LEAST, 4, 4, NO_CONDITION},
    {"DEALLOCATE", TDEALLOCATE, EXACTLY, 10, 10, NO_CONDITION},
    {"DIMENSION", TDIMENSION, AT_LEAST, 9, 9, NO_CONDITION},
    {"DOUBLECOMPLEX", TDOUBLECOMPLEX, AT_LEAST, 13, 13, NEXT_NOT_EQUAL},
    {"DOUBLEPRECISION", TDOUBLE, AT_LEAST, 15, 15, NEXT_NOT_EQUAL},
    {"DO", TDO, AT_LEAST, 2, 2, NO_CONDITION},
    {"ELEMENTAL", TELEMENTAL, AT_LEAST, 9, 9, NO_CONDITION},
    {"ELSEIF", TELSEIF, EXACTLY, 6, 6, NEXT_IS_LPAREN},
    {"ELSEWHERE", TELSEWHERE, AT_LEAST, 9, 9, WHERE_OPEN},
    {"ELSE", TELSE, AT_LEAST, 4, 4, NO_CONDITION},
    {"ENTRY", TENTRY, AT_LEAST, 6, 5, NO_CONDITION},
    {"ENUM", TENUM, EXACTLY, 4, 4, NO_CONDITION},
    {"ENUMERATOR", TENUMERATOR, AT_LEAST, 10, 10, NO_CONDITION},
    {"ENDASSOCIATE", TENDASSOCIATE, AT_LEAST, 12, 12, NO_CONDITION},
    {"ENDBLOCK", TENDBLOCK, AT_LEAST, 8, 8, ENDBLOCK_RULE},
    {"ENDCRITICAL", TENDCRITICAL, AT_LEAST, 11, 11, NO_CONDITION},
    {"ENDENUM", TENDENUM, EXACTLY, 7, 7, NO_CONDITION},
    {"ENDFILE", TENDFILE, AT_LEAST, 7, 7, NO_CONDITION},
    {"ENDFORALL", TENDFORALL, AT_LEAST, 9, 9, NO_CONDITION},
    {"ENDDO", TENDDO, AT_LEAST, 5, 5, NO_CONDITION},
    {"ENDIF", TENDIF, AT_LEAST, 5, 5, NO_CONDITION},
    {"ENDINTERFACE", TENDINTERFACE, AT_LEAST, 12, 12, NO_CONDITION},
    {"ENDTEAM", TENDTEAM, AT_LEAST, 7, 7, NO_CONDITION},
    {"ENDTYPE", TENDTYPE, AT_LEAST, 7, 7, NO_CONDITION},
    {"ENDWHERE", TENDWHERE, AT_LEAST, 8, 8, NO_CONDITION},
    {"ENDSELECT", TENDSELECT, AT_LEAST, 9, 9, NO_CONDITION},
    {"END", TEND, AT_LEAST, 3, 3, END_FOLLOWER},
    {"EQUIVALENCE", TEQUIVALENCE, EXACTLY, 11, 11, NO_CONDITION},
    {"ERRORSTOP", TERRORSTOP, AT_LEAST, 9, 9, NO_CONDITION},
    {"EVENT", TEVENT, AT_LEAST, 5, 5, NO_CONDITION},
    {"EXIT", TEXIT, AT_LEAST, 4, 4, NO_CONDITION},
    {"EXTERNAL", TEXTERNAL, AT_LEAST, 8, 8, NO_CONDITION},
    {"FUNCTION", TFUNCTION, AT_LEAST, 9, 8, NO_CONDITION},
    {"FLUSH", TFLUSH, AT_LEAST, 5, 5, NO_CONDITION},
    {"FINAL", TFINAL, AT_LEAST, 5, 5, NO_CONDITION},
    {"FAIL", TFAIL, AT_LEAST, 5, 4, NO_CONDITION},
    {"FORMTEAM", TFORM, EXACTLY, 8, 4, NO_CONDITION},
    {"FORMAT", TFORMAT, EXACTLY, 6, 6, NO_CONDITION},
    {"FORALL", TFORALL, EXACTLY, 6, 6, NO_CONDITION},
    {"GOTO", TGOTO, AT_LEAST, 4, 4, NO_CONDITION},
    {"GENERIC", TGENERIC, EXACTLY, 7, 7, NO_CONDITION},
    {"IF", TIF, EXACTLY, 2, 2, NO_CONDITION},
    {"IMPLICIT", TIMPLICIT, AT_LEAST, 9, 8, NO_CONDITION},
    {"IMPORT", TIMPORT, AT_LEAST, 6, 6, NO_CONDITION},
    {"IMPURE", TIMPURE, AT_LEAST, 6, 6, NO_CONDITION},
    {"INCLUDE", TINCLUDE, EXACTLY, 7, 7, NO_CONDITION},
    {"INQUIRE", TINQUIRE, EXACTLY, 7, 7, NO_CONDITION},
    {"INTEGER", TINTEGER, AT_LEAST, 7, 7, NO_CONDITION},
    {"INTENT", TINTENT, EXACTLY, 6, 6, NO_CONDITION},
    {"INTERFACE", TINTERFACE, AT_LEAST, 9, 9, NO_CONDITION},
    {"INTRINSIC", TINTRINSIC, AT_LEAST, 9, 9, NO_CONDITION},
    {"LOGICAL", TLOGICAL, AT_LEAST, 7, 7, NO_CONDITION},
    {"LOCK", TLOCK, EXACTLY, 4, 4, NO_CONDITION},
    {"MODULE", TMODULE, AT_LEAST, 7, 6, NO_CONDITION},
    {"NAMELIST", TNAMELIST, EXACTLY, 8, 8, NO_CONDITION},
    {"NULLIFY", TNULLIFY, EXACTLY, 7, 7, NO_CONDITION},
    {"NON_RECURSIVE", TNON_RECURSIVE, AT_LEAST, 14, 13, NO_CONDITION},
    {"OPEN", TOPEN, EXACTLY, 4, 4, NO_CONDITION},
    {"OPTIONAL", TOPTIONAL, AT_LEAST, 8, 8, NO_CONDITION},
    {"PARAMETER", TPARAMETER, EXACTLY, 9, 9, NO_CONDITION},
    {"PAUSE", TPAUSE, AT_LEAST, 5, 5, NO_CONDITION},
    {"POINTER", TPOINTER, AT_LEAST, 7, 7, NO_CONDITION},
    {"PRINT", TPRINT, AT_LEAST, 5, 5, NO_CONDITION},
    {"PRIVATE", TPRIVATE, AT_LEAST, 7, 7, NO_CONDITION},
    {"PROGRAM", TPROGRAM, AT_LEAST, 8, 7, NO_CONDITION},
    {"PROTECTED", TPROTECTED, AT_LEAST, 9, 9, NO_CONDITION},
    {"PROCEDURE", TPROCEDURE, AT_LEAST, 9, 9, NO_CONDITION},
    {"PUBLIC", TPUBLIC, AT_LEAST, 6, 6, NO_CONDITION},
    {"PURE", TPURE, AT_LEAST, 4, 4, NO_CONDITION},
    {"RANK", TRANK, RANK_FORMS, 4, 4, NO_CONDITION},
    {"READ", TREAD, AT_LEAST, 4, 4, NO_CONDITION},
    {"REAL", TREAL, AT_LEAST, 4, 4, NO_CONDITION},
    {"RECURSIVE", TRECURSIVE, AT_LEAST, 10, 9, NO_CONDITION},
    {"RETURN", TRETURN, AT_LEAST, 6, 6, NO_CONDITION},
    {"REWIND", TREWIND, AT_LEAST, 6, 6, NO_CONDITION},
    {"SAVE", TSAVE, AT_LEAST, 4, 4, NO_CONDITION},
    {"SELECT", TSELECT, EXACTLY, 10, 6, NO_CONDITION},
    {"SEQUENCE", TSEQUENCE, EXACTLY, 8, 8, NO_CONDITION},
    {"STOP", TSTOP, AT_LEAST, 4, 4, NO_CONDITION},
    {"SUBROUTINE", TSUBROUTINE, AT_LEAST, 11, 10, NO_CONDITION},
    {"SUBMODULE", TSUBMODULE, EXACTLY, 9, 9, NO_CONDITION},
    {"SYNC", TSYNC, AT_LEAST, 5, 4, LETTER_AFTER},
    {"TARGET", TTARGET, AT_LEAST, 6, 6, NO_CONDITION},
    {"TYPE", TTYPE, AT_LEAST, 4, 4, NO_CONDITION},
    {"USE", TUSE, AT_LEAST, 3, 3, NO_CONDITION},
    {"UNLOCK", TUNLOCK, EXACTLY, 6, 6, NO_CONDITION},
    {"VALUE", TVALUE, AT_LEAST, 5, 5, NO_CONDITION},
    {"VOLATILE", TVOLATILE, AT_LEAST, 8, 8, NO_CONDITION},
    {"WHERE", TWHERE, EXACTLY, 5, 5, NO_CONDITION},
    {"WRITE", TWRITE, EXACTLY, 5, 5, NO_CONDITION},
    {"WAIT", TWAIT, EXACTLY, 4, 4, NO_CONDITION},
};

// The words after END that make it the END of a program unit.
const char *const unit_words[] = {"BLOCKDATA", "FUNCTION", "MODULE", "PROGRAM",
                                  "PROCEDURE", "SUBMODULE", "SUBROUTINE"};

bool digit(int c) { return c >= '0' && c <= '9'; }
// Upper case only, so lower-case text matches neither this test nor the spellings in the table.
bool letter(int c) { return c >= 'A' && c <= 'Z'; }

// The length is compared before the bytes, so a name shorter than `from` plus the word gives false
// without reading past its end.
bool has_prefix(const char *text, int32_t length, int32_t from, const char *word)
{
    int32_t n = int32_t(std::strlen(word));
    return length - from >= n && std::memcmp(text + from, word, size_t(n)) == 0;
}

// Expects that the spelling has already been matched at the start of the text; apart from the
// CLASS forms, only the length is looked at here.
bool length_fits(const Statement_keyword &k, const char *text, int32_t n)
{
    switch (k.rule) {
    case EXACTLY: return n == k.n;
    case AT_LEAST: return n >= k.n;
    case CLASS_FORMS:
        // CLASSIS has 5 + 2 = 7 letters and CLASSDEFAULT 5 + 7 = 12, and only the latter may carry
        // more, such as a construct name. CLASSX, with six letters, is refused.
        return n == 5 || (n == 7 && has_prefix(text, n, 5, "IS")) ||
               (n >= 12 && has_prefix(text, n, 5, "DEFAULT"));
    // RANKDEFAULT has 4 + 7 = 11 letters. The seven letters themselves are not compared.
    case RANK_FORMS: return n == 4 || n == 11;
    }
    return false;
}

bool condition_holds(const Statement_keyword &k, const char *text, int32_t n)
{
    // This is the end of the spelling, not of the letters taken. The two agree for ASSIGN and
    // SYNC, the rows that look at the character after it.
    int32_t after = int32_t(std::strlen(k.spelling));
    switch (k.condition) {
    case NO_CONDITION: return true;
    // ASSIGN10TOI has "1" at index 6 and passes. The length test comes first so that the index
    // stays inside the name.
    case DIGIT_AFTER: return n > after && digit(text[after]);
    case LETTER_AFTER: return n > after && letter(text[after]);
    case NEXT_IS_LPAREN: return peek(0) == TLPAREN;
    case NEXT_NOT_EQUAL: return peek(0) != TEQUAL;
    case WHERE_OPEN: return where_nest > 0;
    // With a BLOCK open, ENDBLOCKDATA ends a block named DATA. With none open this row fails, and
    // the END row further down takes the name with the rest BLOCKDATA.
    case ENDBLOCK_RULE: return block_nest > 0 || !has_prefix(text, n, 8, "DATA");
    // The longer END keywords have been tried by now, so a name like ENDX, which continues with no
    // program-unit word, is refused here and stays an ordinary name.
    case END_FOLLOWER:
        if (n == 3) return true;
        for (const char *w : unit_words)
            if (has_prefix(text, n, 3, w)) return true;
        return false;
    }
    return false;
}

// Returns the first fitting row, which lives in the constant table, or null when the name opens
// with no keyword. Conditions may peek at the queue, but nothing is taken from it.
const Statement_keyword *find_statement_keyword(const char *text, int32_t n)
{
    // The empty name is ruled out before its first character is read. No spelling begins with a
    // letter after W, so X, Y and Z need no search.
    if (n == 0 || text[0] < 'A' || text[0] > 'W') return nullptr;
    for (const Statement_keyword &k : statement_keywords) {
        if (k.spelling[0] != text[0]) continue;
        if (!has_prefix(text, n, 0, k.spelling)) continue;
        if (length_fits(k, text, n) && condition_holds(k, text, n)) return &k;
    }
    return nullptr;
}

bool rest_is(const token_record &rest, const char *word)
{
    // The flag is tested first because `nexttoken` means nothing unless it is pending. The whole
    // rest must equal the word: DOWHILE qualifies, DOWHILEX does not.
    return nexttoken_pending && spelled(rest, word);
}

// A rest that names a construct.
void rest_is_construct_name()
{
    // Overrides the code `split_rest` chose from the first character of the rest.
    if (nexttoken_pending) nexttoken.code = TCNAME;
}

// TYPE: a derived-type definition or declaration, a type guard, or the
// TYPE statement that prints (like PRINT).
int type_statement(token_record &t)
{
    if (nexttoken_pending) {
        // A digit after TYPE is a format label, as in TYPE10, so this is the printing statement.
        if (digit(nexttoken.text[0])) return keyword(t, TVAXTYPE, 481);
        int next = peek(0);
        // TYPEPOINT at the end of the statement, or TYPEIS before "(", stays with the derived-type
        // forms. Any other follower, such as the comma in TYPEFMT,X, means printing.
        if (next == TZEOS || next == TLPAREN) return keyword(t, TTYPE, 476);
        return keyword(t, TVAXTYPE, 481);
    }
    int next = peek(0);
    // A character constant or "*" straight after TYPE can only be a format.
    if (next == TCCONST || next == TSTAR) return keyword(t, TVAXTYPE, 2);
    if (next != TLPAREN) return keyword(t, TTYPE, 21);
    // TYPE(...): what follows the matching ")" decides.
    int32_t depth = 1;
    // Place 0 is the "(" already counted in `depth`, so the walk starts at place 1 and leaves `k`
    // at the matching ")".
    int32_t k = 1;
    for (;; k++) {
        int c = peek(k);
        if (c == TZEOS) return keyword(t, TTYPE, 21);
        if (c == TLPAREN) depth++;
        if (c == TRPAREN && --depth == 0) break;
    }
    int after = peek(k + 1);
    // TYPE(...) with nothing after it declares nothing, so the parentheses hold a format. Followed
    // by anything but a comma, as in TYPE(T)X, it is a declaration.
    if (after == TZEOS) return keyword(t, TVAXTYPE, 2);
    if (after != TCOMMA) return keyword(t, TTYPE, 21);
    depth = 0;
    // After the comma, a "::" outside parentheses decides. In TYPE(T),POINTER::P the ")" is at
    // place 2 and the comma at 3, so the scan starts at 4 and finds "::" at 5: a declaration.
    // TYPE(F),A,B reaches the end without one and prints.
    for (int32_t j = k + 2;; j++) {
        int c = peek(j);
        if (c == TZEOS) break;
        if (c == TLPAREN) depth++;
        if (c == TRPAREN) depth--;
        if (c == TDCOLON && depth == 0) return keyword(t, TTYPE, 21);
    }
    return keyword(t, TVAXTYPE, 2);
}

// The state after the keyword, refined by the keyword itself (step 2 gave
// 450 with a rest, 2 without).
int refine(token_record &t, int code)
{
    // `analyse` must have set the flag and a first `state` before this point, since several cases
    // below keep that state.
    bool rest = nexttoken_pending;
    auto with_or_without = [&](int32_t without, int32_t with) {
        state = rest ? with : without;
        return code;
    };
    switch (code) {
    case TBACKSPACE: case TCLOSE: case TENDFILE: case TREWIND: case TFLUSH: case TWAIT:
        // With a rest, state 450 is kept, so that the rest is handed on first.
        if (!rest) state = 12;
        return code;
    // The CALL row always leaves a rest, so one state is enough. The same holds for ENTRY,
    // FUNCTION, SUBROUTINE, IMPLICIT and MODULE. ALLOCATE, IF, OPEN and others with an exact
    // length never leave one.
    case TCALL: return to_state(464, code);
    case TCASE: case TRANK: return with_or_without(7, 459);
    case TCHARACTER: case TCOMPLEX: case TDOUBLE: case TDOUBLECOMPLEX: case TINTEGER: case TLOGICAL:
    case TREAL: case TENUM:
        return with_or_without(18, 471);
    case TCOMMON: return with_or_without(29, 461);
    case TDATA:
        in_data_statement = 1;
        return with_or_without(29, 461);
    case TCYCLE: case TELSE: case TELSEWHERE: case TENDDO: case TENDIF: case TENDSELECT: case TENDWHERE:
    case TEXIT: case TENDFORALL: case TENDASSOCIATE: case TENDBLOCK: case TENDCRITICAL:
        rest_is_construct_name();
        return code;
    case TENDTEAM:
        if (rest && nexttoken.code == TNAME) nexttoken.code = TCNAME;
        else state = 392;
        return code;
    case TALLOCATE: case TDEALLOCATE: return to_state(28, code);
    case TDO:
        if (!rest) {
            if (peek(0) == TCOMMA) state = 172;
        } else if (rest_is(nexttoken, "CONCURRENT") || rest_is(nexttoken, "WHILE")) {
            // The pending token itself becomes the keyword and its text is dropped. State 450
            // stays, so it is handed on right after DO.
            nexttoken.code = spelled(nexttoken, "WHILE") ? TWHILE : TCONCURRENT;
            nexttoken.length = 0;
        } else {
            // The rest is a label, a variable or both: DO10I leaves 10I.
            state = 465;
        }
        return code;
    case TIF: case TELSEIF: return to_state(5, code);
    case TEND:
        // Only END alone or END with a program-unit word arrives here. ENDDO, ENDIF and the like
        // have rows of their own and leave this count alone.
        subprogram_nesting--;
        if (rest) state = 475;
        return code;
    case TINTERFACE: case TENDINTERFACE:
        interface_nesting += code == TINTERFACE ? 1 : -1;
        // Only a rest that is exactly one of these words is turned into a keyword. INTERFACESWAP
        // keeps SWAP as a pending name in state 450.
        if (rest_is(nexttoken, "OPERATOR") || rest_is(nexttoken, "ASSIGNMENT")) {
            nexttoken.code = spelled(nexttoken, "OPERATOR") ? TOPERATOR : TASSIGNMENT;
            nexttoken.length = 0;
            state = 463;
        } else if (rest_is(nexttoken, "READ") || rest_is(nexttoken, "WRITE")) {
            nexttoken.code = spelled(nexttoken, "READ") ? TREAD : TWRITE;
            nexttoken.length = 0;
            state = 489;
        }
        return code;
    case TENTRY: return to_state(468, code);
    case TFORMAT:
        state = 30;
        rescan_format();
        return code;
    case TFUNCTION:
        subprogram_nesting++;
        return to_state(468, code);
    case TGOTO: return with_or_without(8, 460);
    case TIMPLICIT: return to_state(469, code);
    case TINQUIRE: case TOPEN: case TWRITE: return to_state(10, code);
    case TINTENT: return to_state(22, code);
    case TMODULE: return to_state(470, code);
    case TPRINT:
        // The same state as the printing form of TYPE with a rest. PRINT followed directly by "*"
        // or a constant stays in state 2.
        if (rest) state = 481;
        return code;
    case TPRIVATE: case TPUBLIC: return with_or_without(6, 458);
    case TPROGRAM:
        subprogram_nesting++;
        return code;
    case TREAD: return with_or_without(10, 462);
    case TRECURSIVE: case TPURE: case TELEMENTAL: case TIMPURE: case TNON_RECURSIVE: case TMODULEX:
        // The rest still holds the next word run together with what follows, as FUNCTIONF after
        // PURE, and needs a state of its own to be taken apart.
        if (rest) state = 485;
        return code;
    // The row accepts SELECT plus any four letters, so the kind of SELECT is still undecided and
    // waits in the rest.
    case TSELECT: return to_state(494, code);
    case TSTOP: case TERRORSTOP: return with_or_without(38, 483);
    case TSUBROUTINE:
        subprogram_nesting++;
        return to_state(478, code);
    case TUSE: return with_or_without(234, 474);
    case TWHERE:
        // Raised for each WHERE, as only the keyword has been seen so far. ELSEWHERE is recognised
        // only while this count is above zero.
        where_nest++;
        return to_state(32, code);
    case TPROCEDURE: return with_or_without(36, 480);
    case TINCLUDE: return to_state(14, code);
    case TASSIGN: return to_state(466, code);
    case TFORALL: return to_state(314, code);
    case TELSEWHERE_MASKED: return to_state(33, code);
    case TABSTRACT: return to_state(479, code);
    case TBIND: return to_state(31, code);
    case TGENERIC: return to_state(37, code);
    case TCRITICAL: case TLOCK: case TUNLOCK:
        // A rest after CRITICAL is handed on first (a name; nothing of it is
        // lost), and the statement is then not classified further.
        if (!rest) state = 392;
        return code;
    case TCHANGE: case TFORM: return to_state(486, code);
    case TEVENT: return to_state(487, code);
    case TFAIL: return to_state(488, code);
    case TSYNC: return to_state(484, code);
    case TCLASS: return with_or_without(21, 477);
    case TTYPE: return type_statement(t);
    // The remaining keywords keep the state from `analyse`: EXTERNALF stays in 450 with F pending,
    // CONTINUE in 2.
    default: return code;
    }
}

} // namespace

// Expects the name to have been taken, so that place 0 is the token after it. Returns 1 for an
// assignment, 0 for a statement to be looked up as a keyword, and -1 for a DO and label before "="
// with no variable. It steps over subscripts, substrings and % components until "=" or "=>" turns
// up or neither can follow. Some malformed forms, such as an unclosed parenthesis, also give 1.
int is_assignment_stmt(const char *name, int32_t length)
{
    enum { AFTER_NAME = 1, AFTER_PERCENT = 2, FIRST_PARENTHESES = 3, SECOND_PARENTHESES = 4 };
    int walk = AFTER_NAME;
    int32_t k = 0;
    auto opening = [](int c) { return c == TLPAREN || c == TLBRACKET || c == TLBRACKET2; };
    auto closing = [](int c) { return c == TRPAREN || c == TRBRACKET || c == TRBRACKET2; };
    for (;;) {
        // `k` is kept one past the last token looked at. The DO test after the loop depends on
        // this to start just behind the "=".
        int c = peek(k++);
        switch (walk) {
        case AFTER_NAME:
            if (opening(c)) {
                walk = FIRST_PARENTHESES;
                continue;
            }
            if (c == TPERCENT) {
                walk = AFTER_PERCENT;
                continue;
            }
            if (c == TARROW) return 1;
            // This leaves the switch and then the loop, while `continue` goes on walking. Only an
            // "=" gets to the DO test; "=>" returns at once because it cannot open a DO loop.
            if (c == TEQUAL) break;
            return 0;
        case AFTER_PERCENT:
            if (c == TNAME) {
                walk = AFTER_NAME;
                continue;
            }
            // A keyword is not followed by "%", so a broken component reference still counts as an
            // assignment.
            return 1;
        case FIRST_PARENTHESES:
        case SECOND_PARENTHESES: {
            // The opening token was consumed in the previous round, so the depth starts at 1 with
            // `c` as the first token inside. All kinds of brackets share one count.
            int32_t depth = 1;
            while (depth > 0) {
                if (c == TZEOS) return 1;
                if (opening(c)) depth++;
                if (closing(c)) depth--;
                // Nothing is fetched once the depth reaches zero, so the read after the loop gives
                // the token just behind the closing one.
                if (depth > 0) c = peek(k++);
            }
            c = peek(k++);
            if (c == TLPAREN || c == TLBRACKET2) {
                // A(I)(1:2) = ... has an element and a substring, so two groups in a row are
                // normal. A third is not looked into.
                if (walk == SECOND_PARENTHESES) return 1;
                walk = SECOND_PARENTHESES;
                continue;
            }
            if (c == TPERCENT) {
                walk = AFTER_PERCENT;
                continue;
            }
            if (c == TARROW) return 1;
            if (c == TEQUAL) break;
            // Something else after the parentheses, as in WRITE(6,10)X, means a statement.
            return 0;
        }
        default:
            yperr("P: is_assignment_stmt impossible case");
            return 0;
        }
        break;  // "=": the DO test
    }
    // DO = 5 is an assignment to a variable called DO: two letters leave no room for a loop
    // variable.
    if (length < 3 || name[0] != 'D' || name[1] != 'O') return 1;
    int32_t d = 2;
    while (d < length && digit(name[d])) d++;
    // DO and a label alone (DO10=...), or a label and an "_" (DO10_K=...):
    // no DO variable, so the statement is no DO statement.
    if (d > 2 && (d == length || name[d] == '_')) return -1;
    // DO10I=1,5 has a comma outside every parenthesis; DO10I=1.5 has none.
    int32_t depth = 0;
    // For DO10I=1,5 `k` is 1 here: place 1 is the constant 1, place 2 a comma at depth 0, so the
    // result is 0. In DO10I=MAX(1,5) the comma lies at depth 1 and the end of the statement gives
    // 1.
    for (;; k++) {
        int c = peek(k);
        if (c == TZEOS) return 1;
        if (c == TLPAREN || c == TLBRACKET || c == TLBRACKET2) depth++;
        if (c == TRPAREN || c == TRBRACKET || c == TRBRACKET2) depth--;
        if (c == TCOMMA && depth == 0) return 0;
    }
}

// Returns TNAME and leaves token, state and counters alone when no keyword is found. Otherwise the
// token loses its text, the counters and `state` are updated, and any rest of the name is pending
// on return.
int analyse(token_record &t)
{
    if (t.code != TNAME) return TNAME;
    const Statement_keyword *k = find_statement_keyword(t.text, t.length);
    if (k == nullptr) return TNAME;
    // Splitting REAL_VAL would leave a rest beginning with "_", which no Fortran name can do, so
    // the whole is one name. No shorter keyword is tried after this.
    if (t.length > k->taken && t.text[k->taken] == '_') return TNAME;
    int code = k->code;
    // Only the bare word can carry a mask. A longer name has a construct name after ELSEWHERE and
    // keeps the plain code.
    if (code == TELSEWHERE && t.length == 9 && peek(0) == TLPAREN) code = TELSEWHERE_MASKED;
    // Lowered only after the search, whose END BLOCK rule must still count the block being closed.
    // The test keeps the count from going below zero.
    if (code == TENDBLOCK && block_nest > 0) block_nest--;
    if (code == TENDWHERE) where_nest--;
    if (code == TBLOCK) block_nest++;
    if (code == TBLOCKDATA) {
        // BLOCK DATA opens a program unit, so blocks left open before it no longer count.
        block_nest = 0;
        subprogram_nesting++;
    }
    if (code == TMODULE) {
        bool unit_open = subprogram_nesting > 0;
        // Inside a unit only MODULE PROCEDURE is the statement, and MODULE SUBROUTINE S is a
        // prefix. Outside, the name must end the statement: MODULESUBROUTINES alone is a module
        // called SUBROUTINES, while MODULEFUNCTIONF before "(" is a prefix.
        bool module_statement = unit_open ? has_prefix(t.text, t.length, 6, "PROCEDURE") : peek(0) == TZEOS;
        if (!module_statement) code = TMODULEX;
    }
    if (t.length > k->taken) {
        // Must precede the clearing of the length below, since it cuts the text. DOUBLEPRECISIONX
        // has 16 letters, 15 are taken and X becomes pending.
        split_rest(t, k->taken);
        state = 450;
    } else {
        // Without this, `refine` could take a token left from earlier for the rest of this name.
        nexttoken_pending = false;
        state = 2;
    }
    t.code = uint16_t(code);
    t.length = 0;
    // Comes last because `refine` may replace the code just stored, as it does when TYPE turns out
    // to print.
    return refine(t, code);
}

} // namespace fixed_form
