// Token codes back to text: symbolic names and source texts.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <set>
#include <string>

#include "core/tokens.h"

namespace {

struct Unscan_case {
    int code;
    std::string text;     // the token's own text
    int32_t length;       // its length as the token gives it
    std::string written;  // the bytes unscan writes
    int result;
    bool nul;             // a NUL follows them
};

TEST(Tokens, UnscanWritesTheSourceText)
{
    const Unscan_case cases[] = {
        // forms built from the token's text
        {TERROR, "bad character", 13, "?ERROR - bad character", 22, true},
        {TNAME, "ABCDEF", 3, "ABC", 3, false},
        {TICONST, "42", 2, "42", 2, false},
        {TLCONST, ".TRUE.", 6, ".TRUE.", 6, false},
        {TKEYWORD, "FOO", 3, "FOO", 3, false},
        {TCCONST, "I'M", 3, "'I''M'", 6, true},
        {TCCONST, "", 0, "''", 2, true},
        {TERRCHR, "IT'S", 4, "'IT''S", 6, true},
        {THCONST, "AB", 2, "2HAB", 4, true},
        {THCONST, "ABCDEFGHIJKL", 12, "12HABCDEFGHIJKL", 15, true},
        {TBOZ, "Z1F", 3, "Z'1F'", 5, false},
        {TERRBOZ, "Z1F", 3, "Z'1F'", 4, false},  // the closing apostrophe is past the result
        {TERRNUM, "1.2E", 4, "1.2E", 4, false},
        {TERRDOT, ".", 1, ".", 1, false},
        {TERRLBL, "12", 5, std::string("12\0\0\0", 5), 5, false},  // as strncpy pads
        // fixed texts
        {TZEOF, "", 0, "<eof>", 5, true},
        {TZEOS, "", 0, "<eos>", 5, true},
        {TEQ, "", 0, "==", 2, true},
        {TNE, "", 0, "/=", 2, true},
        {TGOTO, "", 0, "GO TO", 5, true},
        {TBLOCKDATA, "", 0, "BLOCK DATA", 10, true},
        {TDOUBLE, "", 0, "DOUBLE PRECISION", 16, true},
        {TKIND, "", 0, "_", 1, true},
        {TERRKND, "", 0, "_", 1, true},
        {TC_KEYWORD, "", 0, "C", 1, true},
        {TDTLPAREN, "", 0, "(", 1, true},
        {TLRB, "", 0, "(//)", 4, true},
        {TELSEWHERE2_MASKED, "", 0, "ELSEWHERE", 9, true},
        {TOMPDIR, "", 0, "!$OMP", 5, true},
        {TVAXTYPE, "", 0, "TYPE", 4, true},
        {TENDTEAMS, "", 0, "END TEAMS", 9, true},
        // keyword codes: the name without its leading T
        {TCALL, "", 0, "CALL", 4, true},
        {TALIGNED, "", 0, "ALIGNED", 7, true},
        {TENDFILE, "", 0, "ENDFILE", 7, true},
        {TNON_OVERRIDABLE, "", 0, "NON_OVERRIDABLE", 15, true},
        {TUSE_DEVICE_PTR, "", 0, "USE_DEVICE_PTR", 14, true},
        // no text
        {TCOMMENT, "", 0, "<Unknown token type 2>", 22, true},
        {TFIELDX, "X", 1, "<Unknown token type 313>", 24, true},
        {TINLINE_COMMENT, "", 0, "<Unknown token type 315>", 24, true},
        {324, "", 0, "<Unknown token type 324>", 24, true},
        {65535, "", 0, "<Unknown token type 65535>", 26, true},
    };
    for (const Unscan_case &c : cases) {
        SCOPED_TRACE(token_name(c.code));
        SCOPED_TRACE(c.code);
        char buffer[64];
        std::memset(buffer, '#', sizeof buffer);
        std::string text = c.text;  // the token's text, NUL-terminated
        token_record t{text.c_str(), c.length, 0, 0, 0, 0, uint16_t(c.code)};
        int n = unscan(&t, buffer);
        EXPECT_EQ(n, c.result);
        EXPECT_EQ(std::string(buffer, c.written.size()), c.written);
        EXPECT_EQ(buffer[c.written.size()], c.nul ? '\0' : '#');
    }
}

TEST(Tokens, OnlyFourCodesHaveNoText)
{
    // Given an empty token, every code has some text except the four that
    // have neither a fixed text nor a text of their own.
    std::set<int> unknown;
    for (int code = 0; code < N_TOKEN_CODES; ++code) {
        char buffer[64];
        token_record t{"", 0, 0, 0, 0, 0, uint16_t(code)};
        int n = unscan(&t, buffer);
        if (std::string(buffer, size_t(n)).rfind("<Unknown token type ", 0) == 0)
            unknown.insert(code);
    }
    EXPECT_EQ(unknown, (std::set<int>{TCOMMENT, TFIELDX, TEOLN_COMMENT, TINLINE_COMMENT}));
}

TEST(Tokens, TokenNames)
{
    struct Case {
        int code;
        const char *name;
    };
    const Case cases[] = {
        {0, "TERROR"},
        {51, "TCALL"},
        {158, "TC_KEYWORD"},
        {255, "TKEYWORD"},
        {323, "TERRKND"},
        {324, "Invalid token type (324)"},
        {-1, "Invalid token type (-1)"},
        {INT_MIN, "Invalid token type (-2147483648)"},  // fills the 33 bytes
    };
    for (const Case &c : cases) EXPECT_STREQ(token_name(c.code), c.name);
    std::set<std::string> names;
    for (int code = 0; code < N_TOKEN_CODES; ++code) names.insert(token_name(code));
    EXPECT_EQ(names.size(), size_t(N_TOKEN_CODES));
}

} // namespace
