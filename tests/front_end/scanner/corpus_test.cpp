// The scanners' corpus (tests/fixtures/scanner/): every source file is
// scanned as a compilation of its own and its dump compared with the
// reviewed golden dump beside it; gfortran's verdict on the file (judged
// once by front_end/tools/make_scanner_verdicts.py) is compared with what
// the scanner found, every difference being on the divergence list below
// with its reason; and the fuzz target's seeds are replayed.
//
// To write the dumps after a change, review them and commit them:
//   KELVO_BLESS_SCANNER=1 build/tests/front_end_scanner_tests --gtest_filter='Corpus*'
#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <ostream>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/tokens.h"
#include "corpus_replay.h"
#include "death_test.h"
#include "scanner_driver.h"

int source_scanner_fuzz_one(const uint8_t *data, size_t size);
void source_scanner_fuzz_directory();

namespace {

const std::string corpus_dir = KELVO_SOURCE_DIR "/tests/fixtures/scanner";

struct Verdict {
    const char *file;
    const char *flags;
    bool accepted;
    std::vector<int> lines;
};

const Verdict verdicts[] = {
#include "corpus_verdicts.inc"
};

// A verdict is shown by its file (not byte by byte, padding included).
void PrintTo(const Verdict &v, std::ostream *os) { *os << v.file; }

// Where the scanner and gfortran differ, and why.  line 0: the whole
// file's verdict.
struct Divergence {
    const char *file;
    int line;
    const char *reason;
};
const Divergence divergences[] = {
    {"long_line.f90", 8,
     "the 132-column rule: gfortran cuts a free-form line at column 132 and rejects it; the scanner "
     "reads the whole line with the extension warning 4346"},
    {"openmp_sentinel_errors.f90", 14,
     "an ordinary line continued by an OpenMP directive line: gfortran names the continued "
     "statement's line, the scanner the continuation line (15), where the mismatch stands"},
    {"fixed_openmp_transitions.f", 12,
     "an ordinary line continued by an OpenMP directive line: gfortran names the continued "
     "statement's line, the scanner the continuation line (13), where the mismatch stands"},
    {"fixed_continuation_errors.f", 7,
     "a continuation line with a label: gfortran also names the statement it continues; the "
     "scanner names the continuation line (8), where the label stands"},
    {"fixed_continuation_errors.f", 9,
     "gfortran drops the first line, whose column 6 continues nothing, and then misses the "
     "PROGRAM statement that the END closes; the scanner takes that line as the initial line of "
     "its statement (with 4036 on line 5), so the END is in order"},
};

bool diverges(const std::string &file, int line)
{
    for (const Divergence &d : divergences)
        if (file == d.file && line == d.line) return true;
    return false;
}

// Whether every statement of a file that gfortran accepts begins with a
// keyword, or with a name that is assigned to.
std::string statement_without_keyword(const Scan_result &r)
{
    size_t k = 0;
    while (k < r.tokens.size() && r.tokens[k].code != TZEOF) {
        size_t end = k;
        while (end < r.tokens.size() && r.tokens[end].code != TZEOS && r.tokens[end].code != TZEOF) end++;
        size_t first = k;
        while (first < end && (r.tokens[first].code == TLABEL || r.tokens[first].code == TOMPDIR ||
                               r.tokens[first].code == TOMPCC || r.tokens[first].code == TZEOCC ||
                               r.tokens[first].code == TIEOF))
            first++;
        if (first + 1 < end && r.tokens[first].code == TCNAME && r.tokens[first + 1].code == TCOLON) first += 2;
        if (first < end) {
            int code = r.tokens[first].code;
            bool keyword = code >= TBACKSPACE && code <= TUSE_DEVICE_PTR;
            bool assignment = false;
            if (code == TNAME) {
                int depth = 0;
                for (size_t j = first + 1; j < end; j++) {
                    int c = r.tokens[j].code;
                    if (c == TLPAREN || c == TLBRACKET || c == TLBRACKET2) depth++;
                    else if (c == TRPAREN || c == TRBRACKET || c == TRBRACKET2) depth--;
                    else if (depth == 0 && (c == TEQUAL || c == TARROW)) assignment = true;
                }
            }
            if (!keyword && !assignment) return dump_line(r.tokens[first]);
        }
        k = end + 1;
    }
    return "";
}

class Corpus : public testing::TestWithParam<Verdict> {};

TEST_P(Corpus, DumpAndVerdict)
{
    const Verdict &v = GetParam();
    ASSERT_EQ(chdir(corpus_dir.c_str()), 0);
    Scanner_settings s = settings_of_corpus_file(v.file, nullptr);
    Scan_result r = scan_file(v.file, s);
    ASSERT_TRUE(r.opened);
    ASSERT_TRUE(r.reached_end);
    std::string golden = std::string(v.file) + ".dump";
    if (std::getenv("KELVO_BLESS_SCANNER") != nullptr) {
        write_file(golden, r.dump);
    } else {
        EXPECT_EQ(r.dump, read_file(golden)) << "the golden dump " << golden;
    }
    if (v.accepted) {
        for (int line : r.error_lines)
            EXPECT_TRUE(diverges(v.file, line)) << "gfortran accepts the file; the scanner finds an error on line " << line;
        EXPECT_EQ(statement_without_keyword(r), "") << "a statement without its keyword";
    } else {
        for (int line : v.lines) {
            bool found = std::find(r.error_lines.begin(), r.error_lines.end(), line) != r.error_lines.end();
            EXPECT_TRUE(found || diverges(v.file, line))
                << "gfortran rejects line " << line << "; the scanner finds no error there";
        }
    }
}

std::string parameter_name(const testing::TestParamInfo<Verdict> &info)
{
    std::string name = info.param.file;
    for (char &c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Files, Corpus, testing::ValuesIn(verdicts), parameter_name);

// Every source file of the corpus has a verdict, and every divergence is
// still needed.
TEST(Corpus_list, VerdictsCoverTheCorpus)
{
    DIR *d = opendir(corpus_dir.c_str());
    ASSERT_NE(d, nullptr);
    std::vector<std::string> sources;
    while (dirent *e = readdir(d)) {
        std::string name = e->d_name;
        size_t dot = name.rfind('.');
        std::string ext = dot == std::string::npos ? "" : name.substr(dot);
        if (ext == ".f90" || ext == ".f" || ext == ".for") sources.push_back(name);
    }
    closedir(d);
    std::sort(sources.begin(), sources.end());
    std::vector<std::string> judged;
    for (const Verdict &v : verdicts) judged.push_back(v.file);
    EXPECT_EQ(sources, judged) << "run front_end/tools/make_scanner_verdicts.py";
    for (const Divergence &dv : divergences) {
        bool known = false;
        for (const Verdict &v : verdicts) known = known || std::string(v.file) == dv.file;
        EXPECT_TRUE(known) << dv.file;
    }
}

// The fuzz target's seeds, each in a process of its own: a seed may end
// the compilation (a Fatal Error, exit status 2) but must not crash or
// abort.
std::vector<std::string> replay_failures;
int replay_in_child(const uint8_t *data, size_t size)
{
    std::string bytes(reinterpret_cast<const char *>(data), size);
    Child_result c = run_in_child([&] {
        source_scanner_fuzz_one(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size());
    });
    if (!c.exited || (c.exit_status != 0 && c.exit_status != 2))
        replay_failures.push_back(bytes.substr(1, 60) + "...\n" + c.err);
    return 0;
}

TEST(Corpus_list, FuzzSeedsReplay)
{
    source_scanner_fuzz_directory();
    EXPECT_EQ(replay_corpus(KELVO_SOURCE_DIR "/tests/fuzz/source_scanner_corpus", replay_in_child),
              int(std::size(verdicts)));
    for (const std::string &f : replay_failures) ADD_FAILURE() << f;
}

} // namespace
