// The message reporter: classes, prefixes, counts, suppression,
// continuation lines, insertions, locations, exits and cdtype names.
//
// The reporter keeps process-wide state (counts, the last class, the
// prepared flag), so every case runs in a child process of its own and is
// judged by what the child wrote to standard error.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "death_test.h"
#include "diagnostics/diagnostics.h"
#include "diagnostics/error_location.h"
#include "reader/info_reader.h"
#include "types/kinds.h"
#include "symbols/scopes.h"
#include "core/settings.h"
#include "core/string_table.h"
#include "symbols/symbols.h"
#include "core/tokens.h"

namespace {

// Writes errors, warnings and info, in that order, to the stream the messages use, so the expected
// text of a case can hold both and ends with the counts.
void print_counts()
{
    std::fprintf(stderr, "[%d %d %d]\n", ypnerr_(), ypnwarn(), ypninfo());
}

struct Golden {
    const char *name;
    std::function<void()> report;  // runs in the child
    const char *expected;           // the child's standard error
};

// Each case starts from fresh counts in its own child, and the counts are printed after the report
// returns. A report that ends the process, such as a Fatal Error or a Panic, never gets that far
// and cannot be tested through this helper.
void check_golden(const std::vector<Golden> &cases)
{
    for (const Golden &c : cases) {
        Child_result r = run_in_child([&] {
            c.report();
            print_counts();
        });
        EXPECT_TRUE(r.exited && r.exit_status == 0) << c.name << ": " << r.err;
        EXPECT_EQ(r.err, c.expected) << c.name;
    }
}

// A symbol named `name` in a new scope; the scope's own symbol is named
// `scope_name` unless that is null.
Symbol *symbol_in_scope(const char *name, const char *scope_name, int kind, Scope **scope_out)
{
    // The scope record supplies the id that ties the symbol to it below, so it has to be taken
    // first.
    Scope *s = take_scope_record();
    s->kind = uint8_t(kind);
    if (scope_name != nullptr) {
        Symbol *own = take_symbol_record();
        own->name = mkstring(scope_name);
        s->own_symbol = own;
    }
    Symbol *sym = take_symbol_record();
    sym->name = mkstring(name);
    // The link from symbol to scope is this id, not a pointer. The $W insertion needs it to write
    // the scope name before the symbol name, as in SUB:X.
    sym->scope_id = s->id;
    if (scope_out != nullptr) *scope_out = s;
    return sym;
}

} // namespace

TEST(Reporter, EveryTextClassHasItsPrefixAndCount)
{
    // Each class letter at the system's switch values: what is written
    // and how it is counted (errors, warnings, info).
    check_golden({
        {"E", [] { semerr("E: plain error"); }, "Error: plain error\n[1 0 0]\n"},
        {"S", [] { semerr("S: out of order"); }, "Sequence Error: out of order\n[1 0 0]\n"},
        {"U", [] { semerr("U: dusty"); }, "Error: dusty\n[1 0 0]\n"},
        {"W", [] { semerr("W: can't catch SIGIO"); }, "Warning: can't catch SIGIO\n[0 1 0]\n"},
        {"Q", [] { semerr("Q: odd"); }, "Questionable: odd\n[0 1 0]\n"},
        {"D", [] { semerr("D: gone"); }, "Deleted feature used: gone\n[0 1 0]\n"},
        {"O", [] { semerr("O: old"); }, "Obsolescent: old\n[0 1 0]\n"},
        {"o", [] { semerr("o: old 2018"); }, "[0 0 0]\n"},
        {"X", [] { semerr("X: Variable $X of parameterised derived type $X used in OpenMP $C construct", nullptr, nullptr, "x"); },
         "Extension: Variable (null) of parameterised derived type (null) used in OpenMP x construct\n[0 1 0]\n"},
        {"X7", [] { semerr("X7: f77"); }, "Non-standard(Obsolete): f77\n[0 1 0]\n"},
        {"X8", [] { semerr("X8: zun"); }, "Extension(ZUN): zun\n[0 1 0]\n"},
        {"X9", [] { semerr("X9: f2003 via 98"); }, "Extension(F2003): f2003 via 98\n[0 1 0]\n"},
        {"X3", [] { semerr("X3: f2003"); }, "Extension(F2003): f2003\n[0 1 0]\n"},
        {"X4", [] { semerr("X4: f2008"); }, "Extension(F2008): f2008\n[0 1 0]\n"},
        {"X5", [] { semerr("X5: f2018"); }, "Extension(F2018): f2018\n[0 1 0]\n"},
        {"N", [] { semerr("N: note"); }, "Note: note\n[0 1 0]\n"},
        {"I", [] { semerr("I: raw quit command is not available"); }, "[0 0 0]\n"},
        {"R", [] { semerr("R: remark"); }, "[0 0 0]\n"},
    });
}

// Message 1363 supplies the text "Syntax error" throughout. A class given by number behaves like
// its letter, as MC_SEQUENCE shows. Info becomes visible and counted at level 5, while a Remark
// shown at level 7 still adds to no count.
TEST(Reporter, NumberedClassesWithoutLetters)
{
    // Classes 20-23 have no letter; they are reached by number, are
    // written at the fixed OpenMP level and never counted.
    check_golden({
        {"20", [] { display_error_message(MC_OPENMP40, 1363); }, "Extension(OpenMP4.0): Syntax error\n[0 0 0]\n"},
        {"21", [] { display_error_message(MC_OPENMP45, 1363); }, "Extension(OpenMP4.5): Syntax error\n[0 0 0]\n"},
        {"22", [] { display_error_message(MC_OPENMP50, 1363); }, "Extension(OpenMP5.0): Syntax error\n[0 0 0]\n"},
        {"23", [] { display_error_message(MC_OPENMP51, 1363); }, "Extension(OpenMP5.1): Syntax error\n[0 0 0]\n"},
        {"2 via number", [] { display_error_message(MC_SEQUENCE, 1363); }, "Sequence Error: Syntax error\n[1 0 0]\n"},
        {"info shown at level 5", [] { info_level_option = 5; display_error_message(MC_INFO, 1363); },
         "Info: Syntax error\n[0 0 1]\n"},
        {"remark shown at level 7", [] { info_level_option = 7; display_error_message(MC_REMARK, 1363); },
         "Remark: Syntax error\n[0 0 0]\n"},
        {"openmp level 45 mutes 20 and 21", [] {
             // A level hides its own OpenMP version and the earlier ones: 45 hides 4.0 and 4.5 and
             // leaves 5.0.
             fopenmp_level = 45;
             display_error_message(MC_OPENMP40, 1363);
             display_error_message(MC_OPENMP45, 1363);
             display_error_message(MC_OPENMP50, 1363);
         }, "Extension(OpenMP5.0): Syntax error\n[0 0 0]\n"},
        {"openmp level 51 mutes all", [] {
             fopenmp_level = 51;
             display_error_message(MC_OPENMP51, 1363);
         }, "[0 0 0]\n"},
    });
}

// Prefix, count, colour and continuation indent all follow the class a message ends up with after
// the switches. So dusty_option turns U from an error into a warning, and only then can w_option
// hide it. With w_option alone, U stays a counted error.
TEST(Reporter, SwitchesChangePrefixesAndCounts)
{
    check_golden({
        {"dusty makes class 4 a warning", [] { dusty_option = 1; semerr("U: dusty"); semerr(" more"); },
         "Warning: dusty\n         more\n[0 1 0]\n"},
        {"dusty with w_option mutes class 4", [] { dusty_option = 1; w_option = 1; semerr("U: dusty"); },
         "[0 0 0]\n"},
        {"w_option alone leaves class 4", [] { w_option = 1; semerr("U: dusty"); }, "Error: dusty\n[1 0 0]\n"},
        {"f90 renames class 7", [] { f90_option = 1; semerr("D: gone"); semerr(" more"); },
         "Obsolescent: gone\n             more\n[0 1 0]\n"},
        {"old extension prefixes", [] {
             // Both X7 and X5 shrink to plain "Extension", and the continuation indent shrinks
             // with the prefix, to 11 columns.
             old_extension_msgs = 1;
             semerr("X7: a");
             semerr(" b");
             semerr("X5: c");
         }, "Extension: a\n           b\nExtension: c\n[0 2 0]\n"},
        {"f2018 shows class 9 and mutes class 16", [] {
             // One switch works in two directions: the normally hidden class o is written and
             // counted, under the same prefix as O, while X5 disappears.
             f2018_option = 1;
             semerr("o: old");
             semerr("X5: new");
         }, "Obsolescent: old\n[0 1 0]\n"},
        {"wques mutes Q and N", [] { wques_option = 1; semerr("Q: a"); semerr("N: b"); semerr("W: c"); },
         "Warning: c\n[0 1 0]\n"},
        {"wobs mutes D and O", [] { wobs_option = 1; semerr("D: a"); semerr("O: b"); semerr("E: c"); },
         "Error: c\n[1 0 0]\n"},
        {"extend switches", [] {
             // All five switches are on together, which hides every numbered extension class.
             // Plain X is still written, so the count is one warning.
             extend77_option = 1;
             extend90_option = 1;
             extend98_option = 1;
             f2003_option = 1;
             f2008_option = 1;
             semerr("X7: a");
             semerr("X8: b");
             semerr("X9: c");
             semerr("X3: d");
             semerr("X4: e");
             semerr("X: f");
         }, "Extension: f\n[0 1 0]\n"},
        {"note muted below level 2", [] { info_level_option = 1; semerr("N: a"); }, "[0 0 0]\n"},
        {"show_error_numbers", [] {
             // A text given to semerr has the fixed number 3000, while a catalogue message shows
             // its own. The number follows the prefix and comes before the location.
             show_error_numbers = 1;
             semerr("E: text");
             display_error_message(MC_ERROR, 4019);
             Stringptr f = mkstring("a.f90");
             set_error_file_line(f, 3, 1);
             display_error_message(MC_WARNING, 1363);
         }, "Error#3000: text\nError#4019: Integer zero raised to a negative power\n"
            "Warning#1363: a.f90, line 3: Syntax error\n[2 1 0]\n"},
        {"colours", [] {
             // Colour groups are not count groups: X and N take the information colour but are
             // counted as warnings, which makes four with W and O. A continuation line repeats the
             // colour of its message, and each line is closed with the normal colour.
             error_colour_option = "<e>";
             warn_colour_option = "<w>";
             info_colour_option = "<i>";
             normal_colour_option = "<n>";
             semerr("E: a");
             semerr(" b");
             semerr("W: c");
             semerr("O: d");
             semerr("X: e");
             semerr("N: f");
         }, "<e>Error: a<n>\n<e>       b<n>\n<w>Warning: c<n>\n<w>Obsolescent: d<n>\n"
            "<i>Extension: e<n>\n<i>Note: f<n>\n[1 4 0]\n"},
        {"dusty class 4 takes the warning colour", [] {
             // No normal colour is set here, so nothing is written at the end of the line. U takes
             // the warning colour because dusty_option has made it a warning.
             error_colour_option = "<e>";
             warn_colour_option = "<w>";
             dusty_option = 1;
             semerr("U: a");
         }, "<w>Warning: a\n[0 1 0]\n"},
    });
}

TEST(Reporter, WOptionIsTakenPerMessage)
{
    check_golden({
        {"toggled between messages", [] {
             // While the option is on, W, X4, N and the OpenMP 4.0 message are all hidden and not
             // counted, so only "first" and "fifth" make up the two warnings. The error passes
             // through.
             semerr("W: first");
             w_option = 1;
             semerr("W: second");
             semerr("X4: third");
             semerr("N: fourth");
             semerr("E: errors stay");
             display_error_message(MC_OPENMP40, 1363);
             w_option = 0;
             semerr("W: fifth");
         }, "Warning: first\nError: errors stay\nWarning: fifth\n[1 2 0]\n"},
        {"set before the very first message", [] {
             // The reporter prepares itself once, around the first message. Clearing the option
             // afterwards must still bring warnings back, so its value may not be fixed at that
             // point.
             w_option = 1;
             semerr("W: muted");
             w_option = 0;
             semerr("W: written");
         }, "Warning: written\n[0 1 0]\n"},
    });
}

// A text that starts with a space continues the message before it: it takes that message's class
// for indent and visibility and adds nothing to the counts. With no message before it, it is
// indented by 7 columns, as after an Error.
TEST(Reporter, ContinuationLines)
{
    check_golden({
        {"after an Error", [] { semerr("E: first"); semerr(" second"); }, "Error: first\n       second\n[1 0 0]\n"},
        {"after a suppressed warning", [] { semerr("I: hidden"); semerr(" hidden too"); semerr("E: x"); semerr(" y"); },
         "Error: x\n       y\n[1 0 0]\n"},
        {"after a muted warning, then w_option cleared", [] {
             // Visibility is decided when the continuation itself is written. The warning was
             // hidden, but with the option cleared its continuation appears, indented by 9 for
             // "Warning: ", and the counts stay at zero.
             w_option = 1;
             semerr("W: hidden");
             w_option = 0;
             semerr(" follows the warning");
         }, "         follows the warning\n[0 0 0]\n"},
        {"has no location", [] {
             // The indent covers the prefix only, so the continuation starts under the location
             // and not under the word "here".
             set_error_file_line(mkstring("m.f90"), 4, 2);
             semerr("W: here");
             semerr(" there");
         }, "Warning: m.f90, line 4: here\n         there\n[0 1 0]\n"},
        {"indent of each class", [] {
             // The indent belongs to the class and cannot be worked out from the prefix in every
             // case. Questionable gives 14, which is its prefix with colon and space, but Sequence
             // Error gives 13 although its prefix takes 16. Changing a prefix therefore means
             // checking its indent as well.
             const char *texts[] = {"S: a", "Q: a", "D: a", "O: a", "X: a", "X7: a", "X8: a", "X9: a",
                                    "X3: a", "X4: a", "X5: a", "N: a"};
             for (const char *t : texts) {
                 semerr(t);
                 semerr(" b");
             }
         }, "Sequence Error: a\n             b\nQuestionable: a\n              b\n"
            "Deleted feature used: a\n                      b\nObsolescent: a\n             b\n"
            "Extension: a\n           b\nNon-standard(Obsolete): a\n                        b\n"
            "Extension(ZUN): a\n                b\nExtension(F2003): a\n                  b\n"
            "Extension(F2003): a\n                  b\nExtension(F2008): a\n                  b\n"
            "Extension(F2018): a\n                  b\nNote: a\n      b\n[1 11 0]\n"},
        {"OpenMP indent", [] { display_error_message(MC_OPENMP50, 1363); semerr(" b"); },
         "Extension(OpenMP5.0): Syntax error\n                    b\n[0 0 0]\n"},
        {"first message of the run", [] { semerr(" alone"); }, "       alone\n[0 0 0]\n"},
    });
}

// File and line are each optional and each is written only when present. mainfilename is used only
// when the location has no file, and it appears even without a line.
TEST(Reporter, Locations)
{
    check_golden({
        {"file and line", [] { set_error_file_line(mkstring("prog.f90"), 12, 3); semerr("E: bad"); },
         "Error: prog.f90, line 12: bad\n[1 0 0]\n"},
        {"file only", [] { set_error_file_line(mkstring("prog.f90"), 0, 0); semerr("E: bad"); },
         "Error: prog.f90: bad\n[1 0 0]\n"},
        {"line without file", [] { set_error_file_line(0, 9, 0); semerr("E: bad"); },
         "Error: line 9: bad\n[1 0 0]\n"},
        {"mainfilename stands in", [] { mainfilename = "main.f90"; set_error_file_line(0, 9, 0); semerr("E: bad"); },
         "Error: main.f90, line 9: bad\n[1 0 0]\n"},
        {"mainfilename without line", [] { mainfilename = "main.f90"; semerr("E: bad"); },
         "Error: main.f90: bad\n[1 0 0]\n"},
        {"old_errors trailer", [] {
             // With old_errors the location moves behind the text and depends on the line: a file
             // without a line gives no trailer. A final ampersand in the text drops the trailer
             // and is itself not written.
             old_errors = 1;
             set_error_file_line(mkstring("p.f90"), 5, 0);
             semerr("E: bad");
             semerr("E: no trailer&");
             set_error_file_line(0, 6, 0);
             semerr("W: line only");
             set_error_file_line(mkstring("p.f90"), 0, 0);
             semerr("W: no line");
         }, "Error: bad at line 5 in \"p.f90\"\nError: no trailer\nWarning: line only at line 6\n"
            "Warning: no line\n[2 2 0]\n"},
        {"token context is not written outside the parser", [] {
             // A location with a column is not enough for a token-context line. Outside the parser
             // only file and line are written, even for a message number in the parser range.
             set_error_file_line(mkstring("p.f90"), 7, 3);
             display_error_message(MC_ERROR, 1363);
         }, "Error: p.f90, line 7: Syntax error\n[1 0 0]\n"},
    });
}

TEST(Reporter, ParserMessagesTakeTheParserPosition)
{
    // While in_parser is set, a parser message (number below 3000) takes
    // its location and tokens from the lexer-position interface, which has
    // no position here: the location is gone and no token-context line
    // follows.  A semantic message keeps the location it was given.
    check_golden({
        {"in parser", [] {
             set_error_file_line(mkstring("p.f90"), 7, 3);
             in_parser = 1;
             semerr("E: semantic");
             display_error_message(MC_WARNING, 4019);
             display_error_message(MC_ERROR, 1363);
             semerr("E: after");
         }, "Error: p.f90, line 7: semantic\n"
            "Warning: p.f90, line 7: Integer zero raised to a negative power\n"
            "Error: Syntax error\nError: after\n[3 1 0]\n"},
        {"yperr", [] {
             // yperr takes the parser position as well, though in_parser is not set here, so the
             // location given above does not appear.
             set_error_file_line(mkstring("p.f90"), 7, 3);
             yperr("E: parser $I", 4);
         }, "Error: parser 4\n[1 0 0]\n"},
    });
}

TEST(Reporter, InsertionLetters)
{
    check_golden({
        {"numbers", [] {
             // The value for $V needs more than 32 bits, so cutting it short would show. $H writes
             // hexadecimal without padding, 255 as ff, and $L writes a character code as the
             // character.
             semerr("E: $I $V $H $H $L", int32_t(-5), int64_t(-9000000000), uint64_t(0), uint64_t(255), int('q'));
         }, "Error: -5 -9000000000 0 ff q\n[1 0 0]\n"},
        {"texts", [] { semerr("E: [$c] [$C]", "a%s$X", "b"); }, "Error: [a%s$X] [b]\n[1 0 0]\n"},
        {"cdtype", [] { semerr("E: $D and $D", uint32_t(3), uint32_t(23)); },
         "Error: INTEGER and CHARACTER(KIND=UCS_4)\n[1 0 0]\n"},
        {"node", [] { semerr("E: node $N", uint32_t(INODE_BASE + 42)); }, "Error: node 42\n[1 0 0]\n"},
        {"string", [] { inistr_(); semerr("E: [$T]", mkstring("ABC")); }, "Error: [ABC]\n[1 0 0]\n"},
        {"symbols", [] {
             inistr_();
             Scope *s;
             // The same symbol is given in two forms: $X takes the pointer and $S the handle from
             // find_symptr. $P takes a scope, and $W takes a symbol and writes its scope, a colon
             // and its name.
             Symbol *x = symbol_in_scope("X", "SUB", 3, &s);
             semerr("E: $X $S $P $W", x, find_symptr(x), s, x);
         }, "Error: X X SUB SUB:X\n[1 0 0]\n"},
        {"scope names", [] {
             inistr_();
             Scope *block, *unnamed;
             // Neither scope has a symbol of its own. Kind 7 is written as "BLOCK construct" and
             // kind 3 as "unnamed" with a number, both alone through $P and as the first half of
             // $W.
             Symbol *b = symbol_in_scope("B", nullptr, 7, &block);
             Symbol *u = symbol_in_scope("U", nullptr, 3, &unnamed);
             semerr("E: $P / $P / $W / $W", block, unnamed, b, u);
         }, "Error: BLOCK construct / unnamed(2) / BLOCK construct:B / unnamed(2):U\n[1 0 0]\n"},
        {"dollar forms written as they stand", [] { semerr("E: cost $ 5 and $"); }, "Error: cost $ 5 and $\n[1 0 0]\n"},
        {"final ampersand", [] { semerr("I: Unable to load debugging information for file $C.&", "x.f90"); info_level_option = 5; semerr("I: Unable to load debugging information for file $C.&", "x.f90"); },
         "Info: Unable to load debugging information for file x.f90.\n[0 0 1]\n"},
        {"inner ampersand kept", [] { semerr("E: a & b&c"); }, "Error: a & b&c\n[1 0 0]\n"},
        {"second byte of a pair is not a dollar", [] { semerr("E: \x83$I"); }, "Error: \xEF\xBF\xBDI\n[1 0 0]\n"},
        {"likewise unconverted", [] { utf8_messages = 0; semerr("E: \x83$I"); }, "Error: \x83$I\n[1 0 0]\n"},
        {"dollar before a pair", [] { semerr("E: $\x83p"); }, "Error: $\xE3\x83\x91\n[1 0 0]\n"},
        {"numbered out of order", [] {
             // The digit picks the argument, not the order in the text, so the symbol is still
             // passed first although it is written last.
             inistr_();
             Symbol *x = symbol_in_scope("NAME", "S", 3, nullptr);
             semerr("E: $2T then $1X", x, mkstring("TEXT"));
         }, "Error: TEXT then NAME\n[1 0 0]\n"},
        {"numbered tenth", [] {
             // Digit 0 stands for the tenth argument, so $0I writes 10. This keeps slot numbers to
             // one character and sets the limit of ten insertions.
             semerr("E: $0I $9I $8I $7I $6I $5I $4I $3I $2I $1I", 1, 2, 3, 4, 5, 6, 7, 8, 9, 10);
         }, "Error: 10 9 8 7 6 5 4 3 2 1\n[1 0 0]\n"},
        {"numbered used twice in text order is fine once", [] { semerr("E: $1I-$2I", 7, 8); },
         "Error: 7-8\n[1 0 0]\n"},
    });
}

TEST(Reporter, SystemErrorIsTakenAtEntry)
{
    check_golden({
        {"$E takes no argument", [] {
             // errno is read when the reporter is entered, so it has to be set directly before the
             // call. Library calls made while the message is being written can change it and must
             // not affect $E.
             errno = ENOENT;
             semerr("E: Cannot open file \"$c\" - $E", "nofile");
         }, "Error: Cannot open file \"nofile\" - No such file or directory\n[1 0 0]\n"},
        {"$E after other insertions", [] {
             errno = EACCES;
             semerr("E: $I $E $I", 1, 2);
         }, "Error: 1 Permission denied 2\n[1 0 0]\n"},
        {"$E numbered", [] {
             // In the numbered form $E still occupies a slot, so $2E beside $1c counts as complete
             // although only one argument is passed.
             errno = ENOENT;
             semerr("E: $2E $1c", "x");
         }, "Error: No such file or directory x\n[1 0 0]\n"},
    });
}

// A malformed text is not expanded at all. The line keeps its class prefix and count, and shows
// the raw text with the kind of fault. Rejected are a mix of numbered and plain insertions, a slot
// used twice (@1), a gap such as $1 and $3 without $2, an unknown letter, and an eleventh
// insertion (@11).
TEST(Reporter, CorruptTexts)
{
    check_golden({
        {"sequential after numbered", [] { semerr("E: $1I $I", 1, 2); },
         "Error: CORRUPT ERROR missing number MESSAGE($1I $I)\n[1 0 0]\n"},
        {"numbered after sequential", [] { semerr("E: $I $1I", 1, 2); },
         "Error: CORRUPT ERROR unexpected number MESSAGE($I $1I)\n[1 0 0]\n"},
        {"number used twice", [] { semerr("W: $1I $1I", 1); },
         "Warning: CORRUPT ERROR MESSAGE@1($1I $1I)\n[0 1 0]\n"},
        {"gap in numbered slots", [] { semerr("E: $1X $3T", nullptr, 5); },
         "Error: CORRUPT ERROR missing number MESSAGE($1X $3T)\n[1 0 0]\n"},
        {"unknown letter", [] { semerr("E: $I $Z", 1); },
         "Error: CORRUPT CODE (Z) IN ERROR MESSAGE($I $Z)\n[1 0 0]\n"},
        {"more than ten", [] { semerr("E: $I$I$I$I$I$I$I$I$I$I$I", 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11); },
         "Error: CORRUPT ERROR MESSAGE@11($I$I$I$I$I$I$I$I$I$I$I)\n[1 0 0]\n"},
    });
    // The class's exit rule still applies.
    EXPECT_TRUE(ends_in_fatal([] { semerr("F: $1I $1I", 1); }, "CORRUPT ERROR MESSAGE@1($1I $1I)"));
}

TEST(Reporter, TextsThatAreNotClasses)
{
    // An unknown letter, or an X with a digit that names no class, is an error by the caller. It
    // ends in a Panic instead of being printed under some default class.
    EXPECT_PANIC(semerr("Z: unknown class"), "unknown class");
    EXPECT_PANIC(semerr("X1: not a class"), "not a class");
    EXPECT_PANIC(semerr(""), "");
    // A text too short for its class letters is reported with an empty text.
    check_golden({{"short", [] { semerr("E"); semerr("W:"); }, "Error: \nWarning: \n[1 1 0]\n"}});
}

TEST(Reporter, CatalogueMessages)
{
    // Texts quoted for these numbers; they hold once the generated
    // catalogue is in place.
    check_golden({
        {"1363", [] { display_error_message(MC_ERROR, 1363); }, "Error: Syntax error\n[1 0 0]\n"},
        {"1773", [] { display_error_message(MC_ERROR, 1773); },
         "Error: Program too complicated: parsing stack overflowed\n[1 0 0]\n"},
        {"4021", [] { display_error_message(MC_ERROR, 4021, int64_t(2), int64_t(64)); },
         "Error: Integer overflow for exponentiation 2**64\n[1 0 0]\n"},
        {"1941", [] { inistr_(); Symbol *x = symbol_in_scope("F", "S", 3, nullptr); display_error_message(MC_ERROR, 1941, x); },
         "Error: Syntax error in statement function definition of F\n[1 0 0]\n"},
    });
    // Numbers that the catalogue does not accept panic with the number in the text, whatever class
    // was asked for.
    EXPECT_PANIC(display_error_message(MC_ERROR, 999), "Invalid message number 999");
    EXPECT_PANIC(display_error_message(MC_ERROR, 5702), "Invalid message number 5702");
}

// Code 0 passes its text on as data, so "$I" is printed as it stands and no argument is looked
// for. The other accepted codes have fixed texts and need none.
TEST(Reporter, LexerErrors)
{
    check_golden({
        {"code 0", [] { lexer_error(0, "free text $I"); }, "Error: free text $I\n[1 0 0]\n"},
        {"316-323", [] {
             // The loop runs through both ends of the accepted range, and each call is one error,
             // hence the count of 8.
             for (int code = 316; code <= 323; code++) lexer_error(code);
         }, "Error: Badly formed real number\nError: Badly formed format field\n"
            "Error: Improperly formed operator name\nError: Unterminated BOZ literal\n"
            "Error: Improperly terminated label or number\nError: Unexpected '.' found\n"
            "Error: Unterminated character literal\nError: Invalid space within kind specifier\n"
            "[8 0 0]\n"},
    });
    // 315 and 324 lie directly outside the range at either end, and 1 shows that code 0 is a
    // special case and not the start of a second range.
    EXPECT_PANIC(lexer_error(315), "Invalid lexer error");
    EXPECT_PANIC(lexer_error(324), "Invalid lexer error");
    EXPECT_PANIC(lexer_error(1), "Invalid lexer error");
}

// yyerror turns two known parser texts into catalogue messages. Any other text is data, so "%s"
// and "$X" are left alone, unless its second character is a colon: then it is handled as a
// caller's message with its own class letter.
TEST(Reporter, Yyerror)
{
    check_golden({
        {"syntax error", [] {
             // The flag is cleared first so that the 1 printed afterwards must come from yyerror.
             // It is printed inside the report and so stands before the counts.
             syntax_error = 0;
             yyerror("syntax error");
             std::fprintf(stderr, "syntax_error %d\n", syntax_error);
         }, "Error: Syntax error\nsyntax_error 1\n[1 0 0]\n"},
        {"stack overflow", [] { yyerror("yacc stack overflow"); },
         "Error: Program too complicated: parsing stack overflowed\n[1 0 0]\n"},
        {"other text is data", [] { yyerror("unexpected %s near $X"); },
         "Error: unexpected %s near $X\n[1 0 0]\n"},
        {"second char colon is a caller's message", [] { yyerror("W: parser warning"); },
         "Warning: parser warning\n[0 1 0]\n"},
    });
}

TEST(Reporter, YyerrorCutsAt250)
{
    std::string long_text(300, 'b');
    // The "$I" lies well within the 250 characters that are kept, so the test also shows that the
    // shortened text is written as data and not scanned for insertions.
    long_text[3] = '$';
    long_text[4] = 'I';
    Child_result r = run_in_child([&] { yyerror(long_text.c_str()); });
    // The child is started directly and not through check_golden, so no line of counts follows the
    // message.
    EXPECT_EQ(r.err, "Error: " + long_text.substr(0, 250) + "\n");
}

TEST(Reporter, Exits)
{
    EXPECT_FATAL(semerr("F: Out of memory"), "Out of memory");
    // This exact text, whether it comes from Panic or from a P message, has an ending of its own.
    // Other Panic texts end as an internal error.
    EXPECT_TRUE(ends_in_user_panic([] { Panic("User requested panic"); }));
    EXPECT_TRUE(ends_in_user_panic([] { semerr("P: User requested panic"); }));
    // Panic expands insertions as semerr does, so the expected text holds the 5.
    EXPECT_PANIC(Panic("something broke $I", 5), "something broke 5");
    EXPECT_PANIC(semerr("P: also broken"), "also broken");
    // A Fatal Error continued by a continuation never returns, so the
    // continuation is not reached; exit status and text are the check.
    Child_result r = run_in_child([] {
        semerr("W: before");
        display_error_message(MC_FATAL, 1363);
    });
    EXPECT_TRUE(r.exited);
    // A Fatal Error leaves by a normal exit with status 2, so it is checked by exit status and not
    // by signal. The warning written before it must not be lost.
    EXPECT_EQ(r.exit_status, 2);
    EXPECT_EQ(r.err, "Warning: before\nFatal Error: Syntax error\n");
    // A Panic as the first message of the run has its prefix.
    r = run_in_child([] { Panic("first"); });
    // A Panic ends in abort, so the parent sees a signal, and the line asking for a report follows
    // the message.
    EXPECT_EQ(r.signal, SIGABRT);
    EXPECT_EQ(r.err, "Panic: first\nInternal Error -- please report this bug\n");
    // A text written with its class letter prints it once, as the prefix.
    r = run_in_child([] { Panic("P: Oops $I", 3); });
    EXPECT_EQ(r.err, "Panic: Oops 3\nInternal Error -- please report this bug\n");
    // Located.
    r = run_in_child([] { set_error_file_line(mkstring("q.f90"), 2, 0); semerr("P: here"); });
    EXPECT_EQ(r.err, "Panic: q.f90, line 2: here\nInternal Error -- please report this bug\n");
}

TEST(Reporter, BadHandlesInInsertions)
{
    // A string handle passed where $S needs a symbol handle is caught by its table, before any
    // name is looked up.
    EXPECT_PANIC(semerr("E: $S", uint32_t(STRINGPTR_BASE + 1)), "Big table 2 instead of medium table 3");
    // The base value itself is index zero, which names no node. The insertion test uses the base
    // plus 42 and gets "node 42".
    EXPECT_PANIC(semerr("E: $N", uint32_t(INODE_BASE)), "Inode value is zero");
    // The line so far stays in place before the Panic.
    Child_result r = run_in_child([] { semerr("E: node $N", uint32_t(0x12345678)); });
    // Insertions are written as they are reached, so "Error: node " is already out when the handle
    // is rejected. The Panic then starts on the same line, with no line break between.
    EXPECT_EQ(r.err, "Error: node Panic: Not a Uindex\nInternal Error -- please report this bug\n");
}

TEST(Reporter, CdtypeName)
{
    struct Case {
        // The type code to be named. The name also depends on which codes are the current
        // defaults, so one code appears in several rows.
        uint32_t code;
        int32_t di, dr, dd, dl;  // default_integer, default_real, default_double, default_logical
        const char *name;
    };
    // The plain default name is chosen before the double one. Code 5 is "REAL" when default_real
    // is 5, and "DOUBLE PRECISION" when only default_double is 5. Code 9 follows the same order:
    // COMPLEX with default_real 5, KIND(0d0) with default_double 5, and COMPLEX(real64) when
    // neither matches.
    const Case cases[] = {
        {1, 3, 4, 5, 7, "INTEGER(int8)"},
        {2, 3, 4, 5, 7, "INTEGER(int16)"},
        {3, 3, 4, 5, 7, "INTEGER"},
        {3, 14, 4, 5, 7, "INTEGER(int32)"},
        {4, 3, 4, 5, 7, "REAL"},
        {4, 3, 5, 15, 7, "REAL(real32)"},
        {5, 3, 4, 5, 7, "DOUBLE PRECISION"},
        {5, 3, 5, 15, 7, "REAL"},
        {6, 3, 4, 5, 7, "LOGICAL(byte)"},
        {7, 3, 4, 5, 7, "LOGICAL"},
        {7, 3, 4, 5, 13, "LOGICAL(word)"},
        {8, 3, 4, 5, 7, "COMPLEX"},
        {8, 3, 5, 15, 7, "COMPLEX(real32)"},
        {9, 3, 5, 15, 7, "COMPLEX"},
        {9, 3, 4, 5, 7, "COMPLEX(KIND(0d0))"},
        {9, 3, 4, 15, 7, "COMPLEX(real64)"},
        {10, 3, 4, 5, 7, "CHARACTER"},
        {12, 3, 4, 5, 7, "LOGICAL(twobyte)"},
        {13, 3, 4, 5, 13, "LOGICAL"},
        {13, 3, 4, 5, 7, "LOGICAL(logical64)"},
        {14, 14, 4, 5, 7, "INTEGER"},
        {14, 3, 4, 5, 7, "INTEGER(int64)"},
        {15, 3, 5, 15, 7, "DOUBLE PRECISION"},
        {15, 3, 4, 5, 7, "REAL(real128)"},
        {16, 3, 5, 15, 7, "COMPLEX(KIND(0d0))"},
        {16, 3, 4, 5, 7, "COMPLEX(real128)"},
        {17, 3, 4, 5, 7, "REAL(real16)"},
        {18, 3, 4, 5, 7, "COMPLEX(real16)"},
        {19, 3, 4, 5, 7, "*label"},
        {21, 3, 4, 5, 7, "CHARACTER(KIND=JIS)"},
        {22, 3, 4, 5, 7, "CHARACTER(KIND=UCS_2)"},
        {23, 3, 4, 5, 7, "CHARACTER(KIND=UCS_4)"},
        {24, 3, 4, 5, 7, "CHARACTER(KIND=24)"},
    };
    // Unlike the reporter cases, these calls run in the test process itself, so the four defaults
    // must be put back or later tests would see the last row's values.
    int32_t saved[4] = {default_integer, default_real, default_double, default_logical};
    for (const Case &c : cases) {
        default_integer = c.di;
        default_real = c.dr;
        default_double = c.dd;
        default_logical = c.dl;
        EXPECT_STREQ(cdtype_name(c.code), c.name) << c.code;
    }
    default_integer = saved[0];
    default_real = saved[1];
    default_double = saved[2];
    default_logical = saved[3];
    // 0 and 25 lie at the two ends of the named codes, and 11 and 20 are gaps between them. The
    // last value is far outside. None may yield a name.
    for (uint32_t bad : {0u, 11u, 20u, 25u, 0x39800001u})
        EXPECT_PANIC(cdtype_name(bad), "Unexpected call to cdtype_name") << bad;
}

TEST(Reporter, NumberWriters)
{
    struct Case {
        int kind;  // 0 putll, 1 putllp, 2 putllx
        // Signed values are stored in their unsigned form and cast back before putll is called, so
        // -42 survives the round trip and one field serves all three writers.
        uint64_t value;
        const char *text;
    };
    // INT64_MIN has no positive counterpart in 64 bits, so a writer that simply negates its
    // argument would fail on that row. Hexadecimal output has no prefix and no leading zeros.
    const Case cases[] = {
        {2, 0, "0"},
        {2, 31, "1f"},
        {1, 31, "1f"},
        {2, 0xFFFFFFFFFFFFFFFFull, "ffffffffffffffff"},
        {0, 0, "0"},
        {0, uint64_t(int64_t(-42)), "-42"},
        {0, uint64_t(INT64_MIN), "-9223372036854775808"},
    };
    for (const Case &c : cases) {
        char *buffer = nullptr;
        size_t length = 0;
        FILE *f = open_memstream(&buffer, &length);
        if (c.kind == 0) putll(int64_t(c.value), f);
        else if (c.kind == 1) putllp(c.value, f);
        else putllx(c.value, f);
        // open_memstream brings buffer and length up to date only on a flush or close, so the
        // stream must be closed before they are read.
        fclose(f);
        EXPECT_EQ(std::string(buffer, length), c.text);
        // Closing the stream does not release the buffer. It belongs to the caller, who frees it
        // once the text has been compared.
        free(buffer);
    }
}

// $C keeps text that is already UTF-8 and converts Shift_JIS, while $c writes its bytes as they
// are. Stray bytes inserted by $C stay unchanged, but a lone lead byte in the message text becomes
// U+FFFD. Clearing utf8_messages turns off both conversions. Literals are split after some escapes
// because a hex escape would swallow a following letter such as e or b.
TEST(Reporter, DollarCPreservesUtf8AndConvertsShiftJis)
{
    check_golden({
        {"UTF-8 path unchanged", [] { semerr("E: Cannot open $C", "/tmp/donn\xC3\xA9" "es.f90"); },
         "Error: Cannot open /tmp/donn\xC3\xA9" "es.f90\n[1 0 0]\n"},
        {"Shift_JIS converted", [] { semerr("E: [$C]", "\x83p\x83j\x83" "b\x83N"); },
         "Error: [\xE3\x83\x91\xE3\x83\x8B\xE3\x83\x83\xE3\x82\xAF]\n[1 0 0]\n"},
        {"stray bytes unchanged", [] { semerr("E: [$C]", "a\xFF" "b\x81"); }, "Error: [a\xFF" "b\x81]\n[1 0 0]\n"},
        {"$c never converted", [] { semerr("E: [$c]", "\x83p"); }, "Error: [\x83p]\n[1 0 0]\n"},
        {"message text is Shift_JIS", [] { semerr("E: \x83p\x83j\x83" "b\x83N!"); },
         "Error: \xE3\x83\x91\xE3\x83\x8B\xE3\x83\x83\xE3\x82\xAF!\n[1 0 0]\n"},
        {"lead byte at the end of a text", [] { semerr("E: ab\x83"); }, "Error: ab\xEF\xBF\xBD\n[1 0 0]\n"},
        {"utf8_messages cleared", [] { utf8_messages = 0; semerr("E: \x83p [$C]", "\x83p"); },
         "Error: \x83p [\x83p]\n[1 0 0]\n"},
    });
}

TEST(Reporter, JapanesePrefixes)
{
    // Prefixes are Shift_JIS, written as UTF-8.
    check_golden({
        {"panic prefix", [] {
             // The option is set inside the child, so it lasts for this case only. The prefix
             // writer adds neither a colon nor a line break, hence the fputc.
             language_option = 1;
             display_error_prefix(MC_PANIC);
             std::fputc('\n', stderr);
         }, "\xE3\x83\x91\xE3\x83\x8B\xE3\x83\x83\xE3\x82\xAF\n[0 0 0]\n"},
        {"error and warning", [] {
             // The switch changes the prefixes and leaves message text and counts alone. Each
             // continuation still takes the indent of its class, so the one after X is deeper than
             // the one after E.
             language_option = 1;
             semerr("E: e");
             semerr(" c");
             semerr("W: w");
             semerr("X: x");
             semerr(" c");
         }, "\xE3\x82\xA8\xE3\x83\xA9\xE3\x83\xBC: e\n       c\n"
            "\xE8\xAD\xA6\xE5\x91\x8A: w\n"
            "\xE6\x8B\xA1\xE5\xBC\xB5(Extension): x\n                 c\n[1 2 0]\n"},
        {"BLOCK construct name", [] {
             language_option = 1;
             inistr_();
             Scope *s;
             symbol_in_scope("B", nullptr, 7, &s);
             semerr("E: $P", s);
         }, "\xE3\x82\xA8\xE3\x83\xA9\xE3\x83\xBC: BLOCK\xE6\xA7\x8B\xE6\x96\x87\n[1 0 0]\n"},
        {"old extension prefixes ignored", [] {
             // With Japanese prefixes old_extension_msgs has no effect and "(ZUN)" stays. The
             // indent of 11 is four columns for the two wide characters, five for "(ZUN)" and two
             // for the colon and space.
             language_option = 1;
             old_extension_msgs = 1;
             semerr("X8: z");
             semerr(" c");
         }, "\xE6\x8B\xA1\xE5\xBC\xB5(ZUN): z\n           c\n[0 1 0]\n"},
    });
}

TEST(Reporter, EnglishPrefixWriter)
{
    check_golden({
        {"prefixes", [] {
             // Class numbers run from 0 to 23, and several share a prefix: 3 and 4 are both
             // "Error", 8 and 9 both "Obsolescent", 13 and 14 both F2003. The printed prefix
             // therefore does not identify the class. Writing a prefix counts nothing.
             for (int k = 0; k < 24; k++) {
                 display_error_prefix(k);
                 std::fputc('|', stderr);
             }
             // A continuation has no prefix, so nothing appears between the last bar and the line
             // break.
             display_error_prefix(MC_CONTINUATION);
             std::fputc('\n', stderr);
         }, "Panic|Fatal Error|Sequence Error|Error|Error|Warning|Questionable|Deleted feature used|"
            "Obsolescent|Obsolescent|Extension|Non-standard(Obsolete)|Extension(ZUN)|"
            "Extension(F2003)|Extension(F2003)|Extension(F2008)|Extension(F2018)|Note|Info|Remark|"
            "Extension(OpenMP4.0)|Extension(OpenMP4.5)|Extension(OpenMP5.0)|Extension(OpenMP5.1)|\n"
            "[0 0 0]\n"},
    });
}

namespace {
// Filled in the child and also printed there, because what a child process adds does not reach the
// parent's copy.
std::vector<std::string> recorded;
// Flattens one record into fields divided by slashes: given class, effective class, number, raw
// text, argument count, letters, arguments and the finished line. The texts are copied into the
// string, so nothing here depends on the record after the call returns.
void record(const Message_record &r)
{
    std::string s = std::to_string(r.given_class) + "/" + std::to_string(r.effective_class) + "/" +
                    std::to_string(r.number) + "/" + r.text + "/" + std::to_string(r.n_args) + "/";
    for (int k = 0; k < r.n_args; k++) s += r.letters[k];
    s += "/";
    // Arguments are printed as unsigned 64-bit values, so the -1 passed for $V appears as
    // 18446744073709551615.
    for (int k = 0; k < r.n_args; k++) s += std::to_string(r.args[k]) + ",";
    s += "/" + std::string(r.line);
    recorded.push_back(s);
}
} // namespace

TEST(Reporter, RecordingSinkAndStream)
{
    recorded.clear();
    Child_result r = run_in_child([] {
        char *buffer = nullptr;
        size_t length = 0;
        // Messages now go to memory, which leaves standard error free for the stream text and the
        // records that the parent compares.
        message_stream = open_memstream(&buffer, &length);
        message_sink = record;
        semerr("W: one $I and $V", 7, int64_t(-1));
        // A hidden message and its continuation reach neither the stream nor the sink, so the six
        // calls leave four records.
        semerr("I: hidden");
        semerr(" hidden too");
        display_error_message(MC_ERROR, 1363);
        // The continuation is recorded with its own given class, 24, and with effective class 3,
        // taken from the error before it.
        semerr(" more");
        set_error_file_line(0, 4, 0);
        // Letters and arguments are recorded in slot order (1, 2), although the text writes the
        // second first and the line reads "21".
        semerr("E: $2I$1I", 1, 2);
        // The stream is still open, so it must be flushed before buffer and length can be used.
        fflush(message_stream);
        std::string stream_text(buffer, length);
        std::fprintf(stderr, "stream:\n%s", stream_text.c_str());
        for (const std::string &s : recorded) std::fprintf(stderr, "%s\n", s.c_str());
    });
    EXPECT_EQ(r.err, "stream:\n"
                     "Warning: one 7 and -1\n"
                     "Error: Syntax error\n"
                     "       more\n"
                     "Error: line 4: 21\n"
                     "5/5/3000/one $I and $V/2/IV/7,18446744073709551615,/Warning: one 7 and -1\n"
                     "3/3/1363/Syntax error/0///Error: Syntax error\n"
                     "24/3/3000/more/0///       more\n"
                     "3/3/3000/$2I$1I/2/II/1,2,/Error: line 4: 21\n");
}
