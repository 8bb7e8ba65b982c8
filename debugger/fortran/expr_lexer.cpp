// The expression lexer: one line in `lexin`, read by `lastlex`; the token
// text grows in `yytext` (at most 99 characters: a longer token is refused
// as a syntax error rather than written past the buffer) and is pooled in
// `strbuf` when the grammar keeps it.  A character is pushed back only when
// it was really read, so the end of the line is never stepped over.
#include "fortran/expr_lexer.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "core/settings.h"
#include "reader/info_reader.h"
#include "diagnostics/diagnostics.h"

// Each call of yylex skips blanks, returns one token code and, for names and constants, first
// points one of these at the token's text in the pool. The next token of the same kind moves the
// pointer, so the parser copies the text before it advances. The texts last until parseexpr
// rewinds newstr for the next request.
char *intext, *retext, *dotext, *chtext, *vatext;
char strbuf[STRBUF_SIZE];
char *newstr = strbuf;

namespace {

char lexin[LEXIN_SIZE];
int lastlex;
char yytext[YYTEXT_SIZE];
int yyleng;
char yytchar;
bool last_read_real;  // the last read_char took a character

// At the terminating zero the position stays put, so further reads keep returning 0.
char read_char()
{
    char c = lexin[lastlex];
    last_read_real = c != 0;
    if (c != 0) ++lastlex;
    yytchar = c;
    return c;
}

void push_back()
{
    // Clearing the flag limits this to one step back per read; a second call in a row does
    // nothing.
    if (last_read_real && lastlex > 0) --lastlex;
    last_read_real = false;
}

// Appends to the token text; 0 when the token is too long.
int append(char c)
{
    // One place is held back for the terminator, which is rewritten after each character so that
    // yytext is a complete string at any moment.
    if (yyleng + 1 >= int(YYTEXT_SIZE)) return 0;
    yytext[yyleng++] = c;
    yytext[yyleng] = 0;
    return 1;
}

void start_text()
{
    yyleng = 0;
    yytext[0] = 0;
}

// The message quotes the text after the offending character, which the callers have already
// consumed. Cutting the line at its newline keeps the line break out of the message.
int lexical_error()
{
    if (debug != nullptr) std::fprintf(debug, "Syntax error in lexer. yytchar = ASC(%d)\n", int(yytchar));
    char *nl = std::strchr(lexin + lastlex, '\n');
    if (nl != nullptr) *nl = 0;
    semerr("E: Syntax error detected before $C", lexin + lastlex);
    return TOK_END;
}

int too_long()
{
    semerr("E: Token too long (more than 99 characters)");
    return TOK_END;
}

bool is_name_char(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == '`';
}

// Expects the mantissa so far, with its point, in yytext.
int process_real()
{
    bool exponent = false, doubled = false, signed_exponent = false;
    for (;;) {
        char c = read_char();
        if (std::isdigit(static_cast<unsigned char>(c))) {
            if (!append(c)) return too_long();
        } else if (c == 'D' || c == 'd' || c == 'E' || c == 'e') {
            if (exponent) {
                semerr("E: Too many exponent letters");
                return TOK_END;
            }
            exponent = true;
            doubled = c == 'D' || c == 'd';
            // D is stored as E, the exponent letter C knows, so 1.5D3 becomes "1.5E3"; only the
            // token code still tells that it was double precision.
            if (!append('E')) return too_long();
        } else if ((c == '+' || c == '-') && exponent && !signed_exponent) {
            signed_exponent = true;
            if (!append(c)) return too_long();
        } else {
            push_back();
            break;
        }
    }
    if (doubled) {
        dotext = make_str2(yytext);
        return TOK_DBLCONST;
    }
    retext = make_str2(yytext);
    return TOK_REALCONST;
}

// The continuation of a dotted word after its first letter: the letters
// (either case) and the closing point.
bool follows(const char *rest)
{
    // Matching runs on a local index, so a failed try leaves lastlex alone and dotted can test its
    // next word from the same place. The terminating zero matches no letter, which stops the scan
    // at the end of the line.
    int at = lastlex;
    for (const char *p = rest; *p != 0; ++p, ++at)
        if (std::toupper(static_cast<unsigned char>(lexin[at])) != *p) return false;
    if (lexin[at] != '.') return false;
    lastlex = at + 1;
    return true;
}

int dotted()
{
    // The opening point is already consumed. For .GE. this reads G; the entry "T" fails on E
    // without moving, then "E" and the closing point match and give TOK_GE.
    char first = char(std::toupper(static_cast<unsigned char>(read_char())));
    struct Word {
        char first;
        const char *rest;
        int token;
    };
    // Longer continuations first where one is a prefix of another.
    static const Word words[] = {
        {'A', "ND", TOK_AND},  {'E', "QV", TOK_EQV},     {'E', "Q", TOK_EQ},
        {'F', "ALSE", TOK_FALSE}, {'F', "", TOK_FALSE},  {'G', "T", TOK_GT},
        {'G', "E", TOK_GE},    {'L', "T", TOK_LT},       {'L', "E", TOK_LE},
        {'N', "EQV", TOK_NEQV}, {'N', "EQ", TOK_NE},     {'N', "E", TOK_NE},
        {'N', "OT", TOK_NOT},  {'O', "R", TOK_OR},       {'T', "RUE", TOK_TRUE},
        {'T', "", TOK_TRUE},
    };
    // The range test must come first: strchr would find a zero character, read at the end of the
    // line, in the terminator of its string.
    if (first < 'A' || first > 'T' || std::strchr("AEFGLNOT", first) == nullptr) {
        semerr("E: Unrecognised logical operator");
        return TOK_END;
    }
    for (const Word &w : words)
        if (w.first == first && follows(w.rest)) return w.token;
    // The offending character is the first after the word's letters.
    while (std::isalpha(static_cast<unsigned char>(lexin[lastlex]))) read_char();
    read_char();
    return lexical_error();
}

// Called after the opening mark. The pooled text has no enclosing marks, and the other kind of
// mark is an ordinary character inside it.
int quoted(char mark)
{
    start_text();
    for (;;) {
        char c = read_char();
        if (c == 0 || c == '\n') {
            semerr("E: Unterminated character constant");
            return TOK_END;
        }
        if (c == mark) {
            // Two marks in a row inside a literal stand for one mark, as
            // in Fortran source ('it''s').
            if (lexin[lastlex] != mark) break;
            read_char();
        }
        if (!append(c)) return too_long();
        // The backslash and its successor are stored together, so an escaped mark does not close
        // the literal and the escape reaches the parser unchanged.
        if (c == '\\') {
            char next = read_char();
            if (next == 0) {
                semerr("E: Unterminated character constant");
                return TOK_END;
            }
            if (!append(next)) return too_long();
        }
    }
    chtext = make_str2(yytext);
    return TOK_CHARCONST;
}

// Expects the first digit in yytext and decides between integer and real by what follows the
// digits.
int number()
{
    for (;;) {
        char c = read_char();
        if (std::isdigit(static_cast<unsigned char>(c))) {
            if (!append(c)) return too_long();
            continue;
        }
        if (c == 'D' || c == 'd' || c == 'E' || c == 'e') {
            // The letter goes back for process_real to read again, and a point is supplied: 2E3
            // becomes "2.E3".
            push_back();
            if (!append('.')) return too_long();
            return process_real();
        }
        if (c == '.') {
            // A point may open a fraction or a dotted operator, so two characters are examined
            // without consuming them. In 1.E5 the E is followed by a digit and the constant is
            // real; in 1.EQ.2 it is followed by a letter, so the integer 1 ends here and the point
            // is pushed back for dotted. The second character is looked at only if the first is
            // not the end of the line.
            char a = lexin[lastlex], b = a != 0 ? lexin[lastlex + 1] : 0;
            bool letter_a = std::isalpha(static_cast<unsigned char>(a)) != 0;
            bool letter_b = std::isalpha(static_cast<unsigned char>(b)) != 0;
            if (!letter_a || ((a == 'E' || a == 'e') && !letter_b)) {
                if (!append('.')) return too_long();
                return process_real();
            }
        }
        push_back();
        intext = make_str2(yytext);
        return TOK_INTCONST;
    }
}

} // namespace

// Takes the next free bytes of strbuf and moves newstr past the copy and its terminator; single
// strings are never released.
char *make_str2(const char *text, size_t length)
{
    if (newstr + length + 1 > strbuf + STRBUF_SIZE) semerr("F: Buffer overflow whilst parsing expression");
    char *copy = newstr;
    std::memcpy(copy, text, length);
    copy[length] = 0;
    newstr += length + 1;
    return copy;
}

char *make_str2(const char *text) { return make_str2(text, std::strlen(text)); }

// Returns 0 for a line that does not fit, and parseexpr then parses nothing.
int initlex(const char *text)
{
    size_t n = std::strlen(text);
    int whole = 1;
    if (n >= LEXIN_SIZE) {
        semerr("E: Expression too long (more than 255 characters)");
        // Leaves room for the newline and the zero added below.
        n = LEXIN_SIZE - 2;
        whole = 0;
    }
    std::memcpy(lexin, text, n);
    lexin[n] = 0;
    if (!whole) {
        lexin[n] = '\n';
        lexin[n + 1] = 0;
    }
    lastlex = 0;
    last_read_real = false;
    return whole;
}

// The index of the first unread character, which after a token lies just behind it, since
// lookahead has been pushed back.
int how_far_lexed() { return lastlex; }

int yylex()
{
    char c;
    do c = read_char();
    while (c == ' ' || c == '\t');
    // Only a newline yields TOK_EOL, which the print and condition rules require at their end, so
    // the caller's line must carry one.
    if (c == 0) return TOK_END;
    if (c == '\n') return TOK_EOL;
    start_text();
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '`' || c == '$') {
        append(c);
        for (c = read_char(); is_name_char(c); c = read_char())
            if (!append(c)) return too_long();
        push_back();
        // Keywords match in lower case only; PRINT comes out as a TOK_VAR name.
        if (std::strcmp(yytext, "print") == 0) return TOK_PRINT;
        if (std::strcmp(yytext, "assign") == 0) return TOK_ASSIGN;
        if (std::strcmp(yytext, "if") == 0) return TOK_IF;
        vatext = make_str2(yytext);
        return TOK_VAR;
    }
    if (std::isdigit(static_cast<unsigned char>(c))) {
        append(c);
        return number();
    }
    if (c == '.') {
        // The digit is only peeked at, so .5 enters process_real with "." stored and the 5 still
        // to read.
        if (std::isdigit(static_cast<unsigned char>(lexin[lastlex]))) {
            append('.');
            return process_real();
        }
        return dotted();
    }
    if (c == '\'' || c == '"') return quoted(c);
    char next;
    switch (c) {
    case '%': return TOK_PERCENT;
    case '(': return TOK_LPAREN;
    case ')': return TOK_RPAREN;
    case '*': return TOK_TIMES;
    case '+': return TOK_PLUS;
    case ',': return TOK_COMMA;
    case '-': return TOK_MINUS;
    case ':': return TOK_COLON;
    case '/':
        next = read_char();
        if (next == '=') return TOK_NE;
        // If the line ended after the operator, nothing was read and this does nothing, so the
        // operator itself is not read twice.
        push_back();
        return TOK_DIVIDE;
    case '<':
        next = read_char();
        if (next == '=') return TOK_LE;
        push_back();
        return TOK_LT;
    case '>':
        next = read_char();
        if (next == '=') return TOK_GE;
        push_back();
        return TOK_GT;
    case '=':
        next = read_char();
        // A single and a double equals sign give the same token.
        if (next != '=') push_back();
        return TOK_EQ;
    default:
        return lexical_error();
    }
}
