// Token codes back to text: the symbolic name of a code, and the source
// text of a token as it would be written in the program.

#include "core/tokens.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

namespace {

// Turns token codes into symbolic names for messages and tokens back into source text. This table
// is indexed by token code, so its order must match the codes' numbering. At compile time a second
// table of source texts is derived from it, with exceptions applied from two lists. token_name
// reads the names directly; unscan first handles the codes whose text comes from the token record,
// then falls back to the derived table. It writes into the caller's buffer and returns a length,
// which callers must use because several paths write no NUL.
constexpr const char *tname[N_TOKEN_CODES] = {
    "TERROR", "TZEOF", "TCOMMENT", "TZEOS", "TNAME", "TNAMOP", "TTYPENAME", "TICONST", "TRCONST",
    "TDCONST", "TCCONST", "THCONST", "TLCONST", "TFIELD", "TCNAME", "TLABEL", "TBOZ", "TLETTER",
    "TSCALE", "TPLUS", "TMINUS", "TSTAR", "TDSTAR", "TSLASH", "TCONCAT", "TNE", "TEQ", "TLE",
    "TLT", "TGE", "TGT", "TAND", "TEQV", "TNEQV", "TNOT", "TOR", "TLPAREN", "TRPAREN",
    "TLBRACKET", "TLBRACKET2", "TRBRACKET", "TRBRACKET2", "TCOMMA", "TCOLON", "TDCOLON",
    "TPERCENT", "TKIND", "TARROW", "TEQUAL", "TBACKSPACE", "TBLOCKDATA", "TCALL", "TCASE",
    "TCHARACTER", "TCLOSE", "TCOMMON", "TCOMPLEX", "TCONTAINS", "TCONTINUE", "TCYCLE",
    "TDEALLOCATE", "TDATA", "TDIMENSION", "TDO", "TDOUBLE", "TELSE", "TELSEIF", "TELSEWHERE",
    "TEND", "TENDDO", "TENDFILE", "TENDIF", "TENDINTERFACE", "TENDSELECT", "TENDTYPE",
    "TENDWHERE", "TENTRY", "TEQUIVALENCE", "TEXIT", "TEXTERNAL", "TFORMAT", "TFUNCTION", "TGOTO",
    "TIF", "TIMPLICIT", "TIN", "TINOUT", "TINQUIRE", "TINTEGER", "TINTENT", "TINTERFACE",
    "TINTRINSIC", "TLOGICAL", "TMODULE", "TNAMELIST", "TNULLIFY", "TOPEN", "TOPTIONAL", "TOUT",
    "TPARAMETER", "TPAUSE", "TPOINTER", "TPRINT", "TPRIVATE", "TPROGRAM", "TPUBLIC", "TREAD",
    "TREAL", "TRECURSIVE", "TRETURN", "TREWIND", "TSAVE", "TSELECT", "TSEQUENCE", "TSTOP",
    "TSUBROUTINE", "TTARGET", "TTHEN", "TTYPE", "TUSE", "TWHERE", "TWRITE", "TSTAT", "TOPERATOR",
    "TASSIGNMENT", "TRESULT", "TNONE", "TDEFAULT", "TPROCEDURE", "TWHILE", "TTO", "TINCLUDE",
    "TIEOF", "TALLOCATABLE", "TALLOCATE", "TASSIGN", "TONLY", "TLRB", "TLSLSH", "TFORALL",
    "TENDFORALL", "TPURE", "TDOUBLECOMPLEX", "TELEMENTAL", "TELSEWHERE_MASKED", "TNONINTRINSIC",
    "TIEEE_FLAG", "TIEEE_HALTING", "TIEEE_KIND", "TIEEE_ROUNDING", "TIEEE_STATUS",
    "TIEEE_UNDERFLOW", "TFEATURE", "TABSTRACT", "TASSOCIATE", "TASYNCHRONOUS", "TBIND", "TCLASS",
    "TC_KEYWORD", "TDEFERRED", "TENDASSOCIATE", "TENDENUM", "TENUM", "TENUMERATOR", "TERRMSG",
    "TEXTENDS", "TEXTENSIBLE", "TFINAL", "TFLUSH", "TFORMATTED", "TGENERIC", "TIMPORT", "TIS",
    "TKIND_KEYWORD", "TLEN", "TNAME_KEYWORD", "TNON_OVERRIDABLE", "TNOPASS", "TPASS",
    "TPROTECTED", "TSOURCE", "TUNFORMATTED", "TVALUE", "TVOLATILE", "TWAIT", "TDT", "TDTLPAREN",
    "TBLOCK", "TCODIMENSION", "TCONCURRENT", "TCONTIGUOUS", "TENDBLOCK", "TERRORSTOP", "TIMPURE",
    "TMOLD", "TSUBMODULE", "TINQUIRYARG", "TELSEWHERE2", "TELSEWHERE2_MASKED", "TOMPCC",
    "TOMPDIR", "TATOMIC", "TBARRIER", "TCANCEL", "TCANCELLATION", "TCAPTURE", "TCOLLAPSE",
    "TCOPYIN", "TCOPYPRIVATE", "TCRITICAL", "TENDATOMIC", "TENDCRITICAL", "TENDMASKED",
    "TENDMASTER", "TENDORDERED", "TENDPARALLEL", "TENDSECTIONS", "TENDSINGLE", "TENDTASK",
    "TENDTASKGROUP", "TENDWORKSHARE", "TFILTER", "TFIRSTPRIVATE", "TLASTPRIVATE", "TMASKED",
    "TMASTER", "TMERGEABLE", "TNOWAIT", "TNUM_THREADS", "TORDERED", "TPARALLEL", "TPOINT",
    "TREDUCTION", "TSCHEDULE", "TSECTION", "TSECTIONS", "TSHARED", "TSINGLE", "TTASK",
    "TTASKGROUP", "TTASKWAIT", "TTASKYIELD", "TTHREADPRIVATE", "TUNTIED", "TUPDATE", "TWORKSHARE",
    "TZEOCC", "TALL", "TCHANGE", "TENDTEAM", "TEVENT", "TFAIL", "TFORM", "TIMAGE", "TIMAGES",
    "TKEYWORD", "TLOCK", "TMEMORY", "TPOST", "TSYNC", "TTEAM", "TUNLOCK", "TVAXTYPE", "TMODULEX",
    "TNON_RECURSIVE", "TDOTDOT", "TRANK", "TALIGNED", "TALLOC", "TALWAYS", "TDECLARE",
    "TDEFAULTMAP", "TDEPEND", "TDEVICE", "TDIST_SCHEDULE", "TDISTRIBUTE", "TENDDISTRIBUTE",
    "TENDSIMD", "TENDTARGET", "TENDTASKLOOP", "TENDTEAMS", "TENTER", "TFROM", "TGRAINSIZE",
    "THINT", "TINBRANCH", "TINITIALIZER", "TIS_DEVICE_PTR", "TLINEAR", "TLINK", "TMAP",
    "TNOGROUP", "TNOTINBRANCH", "TNUM_TASKS", "TNUM_TEAMS", "TOMP_IN", "TOMP_OUT", "TOMP_PRIV",
    "TPRIMARY", "TPRIORITY", "TPROC_BIND", "TSAFELEN", "TSCALAR", "TSEQ_CST", "TSIMD", "TSIMDLEN",
    "TSPREAD", "TTASKLOOP", "TTEAMS", "TTHREAD_LIMIT", "TTOFROM", "TUNIFORM", "TUSE_DEVICE_PTR",
    "TFIELDX", "TEOLN_COMMENT", "TINLINE_COMMENT", "TERRNUM", "TERRFLD", "TERROP", "TERRBOZ",
    "TERRLBL", "TERRDOT", "TERRCHR", "TERRKND",
};

// Entries are placed by their code, so their order in the list is free; if a code were listed
// twice, the later entry would win.
struct Fixed_text {
    int code;
    const char *text;
};

// Codes whose source text is not simply their keyword.
constexpr Fixed_text fixed_texts[] = {
    {TZEOF, "<eof>"},
    {TZEOS, "<eos>"},
    {TPLUS, "+"},
    {TMINUS, "-"},
    {TSTAR, "*"},
    {TDSTAR, "**"},
    {TSLASH, "/"},
    {TCONCAT, "//"},
    {TNE, "/="},
    {TEQ, "=="},
    {TLE, "<="},
    {TLT, "<"},
    {TGE, ">="},
    {TGT, ">"},
    {TAND, ".AND."},
    {TEQV, ".EQV."},
    {TNEQV, ".NEQV."},
    {TNOT, ".NOT."},
    {TOR, ".OR."},
    {TLPAREN, "("},
    {TRPAREN, ")"},
    {TLBRACKET, "(/"},
    {TLBRACKET2, "["},
    {TRBRACKET, "/)"},
    {TRBRACKET2, "]"},
    {TCOMMA, ","},
    {TCOLON, ":"},
    {TDCOLON, "::"},
    {TPERCENT, "%"},
    {TKIND, "_"},
    {TARROW, "=>"},
    {TEQUAL, "="},
    {TBLOCKDATA, "BLOCK DATA"},
    {TDOUBLE, "DOUBLE PRECISION"},
    {TELSEIF, "ELSE IF"},
    {TENDDO, "END DO"},
    {TENDIF, "END IF"},
    {TENDINTERFACE, "END INTERFACE"},
    {TENDSELECT, "END SELECT"},
    {TENDTYPE, "END TYPE"},
    {TENDWHERE, "END WHERE"},
    {TGOTO, "GO TO"},
    {TIEOF, "<ieof>"},
    {TLRB, "(//)"},
    {TLSLSH, "(//"},
    {TENDFORALL, "END FORALL"},
    {TDOUBLECOMPLEX, "DOUBLE COMPLEX"},
    {TELSEWHERE_MASKED, "ELSEWHERE"},
    {TNONINTRINSIC, "NON_INTRINSIC"},
    {TFEATURE, "IEEE_FEATURE"},
    {TC_KEYWORD, "C"},
    {TENDASSOCIATE, "END ASSOCIATE"},
    {TENDENUM, "END ENUM"},
    {TKIND_KEYWORD, "KIND"},
    {TNAME_KEYWORD, "NAME"},
    {TDTLPAREN, "("},
    {TENDBLOCK, "END BLOCK"},
    {TERRORSTOP, "ERROR STOP"},
    {TELSEWHERE2, "ELSEWHERE"},
    {TELSEWHERE2_MASKED, "ELSEWHERE"},
    {TOMPCC, "!$"},
    {TOMPDIR, "!$OMP"},
    {TENDATOMIC, "END ATOMIC"},
    {TENDCRITICAL, "END CRITICAL"},
    {TENDMASKED, "END MASKED"},
    {TENDMASTER, "END MASTER"},
    {TENDORDERED, "END ORDERED"},
    {TENDPARALLEL, "END PARALLEL"},
    {TENDSECTIONS, "END SECTIONS"},
    {TENDSINGLE, "END SINGLE"},
    {TENDTASK, "END TASK"},
    {TENDTASKGROUP, "END TASKGROUP"},
    {TENDWORKSHARE, "END WORKSHARE"},
    {TZEOCC, "<eocc>"},
    {TENDTEAM, "END TEAM"},
    {TVAXTYPE, "TYPE"},
    {TMODULEX, "MODULE"},
    {TDOTDOT, ".."},
    {TENDDISTRIBUTE, "END DISTRIBUTE"},
    {TENDSIMD, "END SIMD"},
    {TENDTARGET, "END TARGET"},
    {TENDTASKLOOP, "END TASKLOOP"},
    {TENDTEAMS, "END TEAMS"},
    {TERRKND, "_"},
};

// Codes whose text is the token's own, or that have none.
constexpr int codes_without_text[] = {
    TERROR, TCOMMENT, TNAME, TNAMOP, TTYPENAME, TICONST, TRCONST, TDCONST, TCCONST, THCONST,
    TLCONST, TFIELD, TCNAME, TLABEL, TBOZ, TLETTER, TSCALE, TKEYWORD, TFIELDX, TEOLN_COMMENT,
    TINLINE_COMMENT, TERRNUM, TERRFLD, TERROP, TERRBOZ, TERRLBL, TERRDOT, TERRCHR,
};

// The source text of each code: a keyword code, named "T" and its keyword,
// stands for that keyword; the others have the fixed texts above or none.
constexpr std::array<const char *, N_TOKEN_CODES> make_token_text()
{
    // The empty braces set every entry to null, so the array is fully initialised before it is
    // filled in a constant expression.
    std::array<const char *, N_TOKEN_CODES> t{};
    // Skips the one-letter prefix by pointing one character into the name, so nothing is copied:
    // "TCALL" gives "CALL". Every name in tname must therefore keep exactly one leading letter
    // before its keyword.
    for (int c = 0; c < N_TOKEN_CODES; ++c) t[c] = tname[c] + 1;
    // A null entry is what makes unscan report a code as unknown when none of its cases handles
    // it.
    for (int c : codes_without_text) t[c] = nullptr;
    // Runs last because it replaces whatever the earlier passes left: TENDDO starts as "ENDDO" and
    // ends as "END DO", while TKIND goes from "KIND" to "_".
    for (const Fixed_text &f : fixed_texts) t[f.code] = f.text;
    return t;
}

// Built by the compiler, so the table is ready before any code runs, and a null name in tname
// would stop compilation.
constexpr std::array<const char *, N_TOKEN_CODES> token_text = make_token_text();

// The two counts catch an entry dropped or added by accident; a deliberate change to either list
// must update its number here.
static_assert(std::size(fixed_texts) == 84);
static_assert(std::size(codes_without_text) == 28);

// Clamps a negative length to zero before the conversion to size_t, which would otherwise turn it
// into a huge copy size.
inline size_t count(int32_t n) { return size_t(std::max(n, int32_t(0))); }

// An apostrophe, the text with every apostrophe doubled and, when closed, a
// closing apostrophe; then a NUL.  The result is the length before the NUL.
int quoted(const char *x, int32_t n, bool closed, char *buffer)
{
    // In the worst case, n apostrophes with a closing one, this writes 2n + 3 bytes including the
    // NUL. The five characters DON'T become 'DON''T', with a result of 8 when closed and 7 when
    // not.
    char *p = buffer;
    *p++ = '\'';
    for (size_t i = 0; i < count(n); ++i) {
        // Writes the extra apostrophe; the next statement then writes the character itself in
        // either case.
        if (x[i] == '\'') *p++ = '\'';
        *p++ = x[i];
    }
    if (closed) *p++ = '\'';
    *p = '\0';
    return int(p - buffer);
}

// The first byte, an apostrophe, the remaining bytes and an apostrophe.
void boz(const char *x, int32_t n, char *buffer)
{
    // Without a first byte there is no letter to put in front, so only the empty pair of
    // apostrophes is written. This also keeps n - 1 below from going negative.
    if (n <= 0) {
        buffer[0] = '\'';
        buffer[1] = '\'';
        return;
    }
    // The output takes n + 2 bytes and gets no NUL: Z1F with n = 3 becomes Z'1F', with the closing
    // apostrophe at index 4. With n = 1 the copy moves nothing and the two apostrophes are
    // adjacent.
    buffer[0] = x[0];
    buffer[1] = '\'';
    std::memcpy(buffer + 2, x + 1, size_t(n - 1));
    buffer[n + 1] = '\'';
}

} // namespace

const char *token_name(int code)
{
    // Sized for the longest message: 20 characters up to the parenthesis, 11 for -2147483648, the
    // closing parenthesis and the NUL make 33. Being static, it is overwritten by the next call
    // with an invalid code, so the caller must use or copy the result before then.
    static char invalid[33];
    if (code >= 0 && code < N_TOKEN_CODES) return tname[code];
    std::snprintf(invalid, sizeof invalid, "Invalid token type (%d)", code);
    return invalid;
}

// The buffer's size is not passed, so the caller must provide room for the longest form of the
// token, including doubled apostrophes and added prefixes.
int unscan(const token_record *t, char *buffer)
{
    const char *x = t->text;
    int32_t n = t->length;
    int code = t->code;
    switch (code) {
    case TERROR:
        // Reads the text up to its NUL and ignores the record's length, unlike the cases that
        // follow.
        return std::sprintf(buffer, "?ERROR - %s", x);
    case TNAME: case TNAMOP: case TTYPENAME: case TICONST: case TRCONST: case TDCONST:
    case TLCONST: case TFIELD: case TCNAME: case TLABEL: case TLETTER: case TSCALE:
    case TKEYWORD:
        // Copies exactly the counted bytes and adds no NUL, so the returned length is the only
        // mark of the end.
        std::memcpy(buffer, x, count(n));
        return int(count(n));
    case TCCONST:
        return quoted(x, n, true, buffer);
    case TERRCHR:
        // Left without the closing apostrophe, which is the only difference from a TCCONST.
        return quoted(x, n, false, buffer);
    case THCONST: {
        // The count in the prefix is the clamped length, so it matches the bytes copied after it:
        // ABC becomes 3HABC, where k is 2 and the result is 5.
        int k = std::sprintf(buffer, "%dH", int(count(n)));
        std::memcpy(buffer + k, x, count(n));
        buffer[k + int(count(n))] = '\0';
        return k + int(count(n));
    }
    case TBOZ:
        boz(x, n, buffer);
        // The two extra bytes are the apostrophes added by boz, which also hold for an empty text.
        return int(count(n)) + 2;
    case TERRBOZ:
        boz(x, n, buffer);
        // One less than for TBOZ: boz still writes the closing apostrophe, but the returned length
        // leaves it out.
        return int(count(n)) + 1;
    case TERRNUM: case TERRFLD: case TERROP: case TERRLBL: case TERRDOT:
        // Stops at a NUL in the text and fills the rest with NULs, yet the result is still the
        // full count. When no NUL occurs within the count, none is written.
        std::strncpy(buffer, x, count(n));
        return int(count(n));
    default:
        break;
    }
    if (code < N_TOKEN_CODES && token_text[code] != nullptr) {
        // The extra byte copied is the NUL, which the returned length does not include.
        size_t len = std::strlen(token_text[code]);
        std::memcpy(buffer, token_text[code], len + 1);
        return int(len);
    }
    // Reached by codes past the table and by those with a null entry and no case above, such as
    // TCOMMENT and TFIELDX.
    return std::sprintf(buffer, "<Unknown token type %d>", code);
}
