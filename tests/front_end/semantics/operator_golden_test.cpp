// Operator and assignment interfaces against gfortran 12: whether an
// interface block of these specifics is accepted (operator_golden.inc,
// written by front_end/tools/make_operator_golden.py).  An interface is
// refused here when its analysis reports an Error.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "core/string_table.h"
#include "interface_fixture.h"
#include "semantics/operator_interfaces.h"

using namespace interface_fixture;
using semantics_fixture::handle;
using semantics_fixture::recorded;

namespace {

// The three fields are plain text. verdict is compared as a string with what
// OperatorGolden::verdict returns, so only "ok" and "error" can ever match.
struct Golden_row {
    const char *op;
    // Specifics are separated by semicolons, each written NAME=TYPE(DUMMIES) for a function or
    // NAME(DUMMIES) for a subroutine.
    const char *specifics;
    const char *verdict;
};

const Golden_row golden_rows[] = {
#include "operator_golden.inc"
};

// Strips blanks only; tabs and newlines stay. For "  ab " a is 2 and b is 3, so two characters are
// taken. A string of blanks leaves a at npos and returns "" before the subtraction can matter.
std::string trim(const std::string &s)
{
    size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// Empty parts are dropped, so an empty argument list gives no dummies. It also means a field
// cannot be left blank: "A::1" yields A and 1, which puts the rank where the type belongs.
std::vector<std::string> split(const std::string &s, char c)
{
    std::vector<std::string> parts;
    std::stringstream in(s);
    for (std::string part; std::getline(in, part, c);)
        if (!trim(part).empty()) parts.push_back(trim(part));
    return parts;
}

Stringptr operator_name(const std::string &op)
{
    // The table is built once but holds addresses, so the name variables are read at each call and
    // not when the table is first made.
    static const std::pair<const char *, Stringptr *> intrinsic[] = {
        {"+", &plus_string},      {"-", &minus_string},     {"*", &star_string},       {"/", &slash_string},
        {"**", &expon_string},    {"//", &concat_string},   {".not.", &op_not_string}, {".and.", &op_and_string},
        {".or.", &op_or_string},  {".eqv.", &op_eqv_string}, {".neqv.", &op_neqv_string}, {".eq.", &op_eq_string},
        {".ne.", &op_ne_string},  {".lt.", &op_lt_string},  {".le.", &op_le_string},  {".gt.", &op_gt_string},
        {".ge.", &op_ge_string},  {"=", &equals_string},
    };
    // Matching is exact and in lower case. A name not in the table is taken as a defined operator
    // and upper-cased, so ".plus." becomes ".PLUS.".
    for (const auto &[text, name] : intrinsic)
        if (op == text) return *name;
    std::string upper = op;
    for (char &ch : upper) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    return mkstring(upper.c_str());
}

class OperatorGolden : public Interfaces {
protected:
    // Set by verdict before it builds a row's dummies, since type code t is turned into the handle
    // of this symbol.
    Symbol *t = nullptr;

    // A dummy from its text NAME:TYPE[:RANK][/ATTRIBUTES].
    Dummy dummy(const std::string &text)
    {
        // "A:r8:1/i" splits into the head "A:r8:1" and the attributes "i", giving a REAL(8) dummy
        // A of rank 1 with INTENT(IN). A name and a type code are required; the rank stays as the
        // type's builder left it when omitted.
        std::string head = text, attributes;
        if (size_t slash = text.find('/'); slash != std::string::npos) {
            head = text.substr(0, slash);
            attributes = text.substr(slash + 1);
        }
        std::vector<std::string> f = split(head, ':');
        Dummy d = f[1] == "proc" ? dummy_procedure(f[0]) : type_dummy(f[0], f[1]);
        if (f.size() > 2) d.rank = std::stoi(f[2]);
        // Letters combine in any order, and the last intent letter wins. Other letters are
        // ignored. VALUE lives in eflags but OPTIONAL in flags.
        for (char a : attributes) {
            if (a == 'i') d.intent = 1;
            if (a == 'o') d.intent = 2;
            if (a == 'b') d.intent = 3;
            if (a == 'v') d.eflags |= EATTR_VALUE;
            if (a == 'p') d.flags |= ATTR_OPTIONAL;
        }
        return d;
    }
    Dummy type_dummy(const std::string &name, const std::string &code)
    {
        if (code == "t") return Dummy{name, handle(t), handle(t)};
        if (code == "i4") return integer(name);
        if (code == "r4") return real(name);
        if (code == "r8") return real8(name);
        if (code == "c4") return complex(name);
        if (code == "l4") return logical(name);
        if (code == "ch") return character(name);
        // An unknown code fails the test without stopping it; the INTEGER dummy lets the remaining
        // rows run.
        ADD_FAILURE() << "type code " << code;
        return integer(name);
    }
    // Apart from t, the type is read off a throwaway dummy, so results and dummies share one list
    // of codes.
    uint32_t result_type(const std::string &code) { return code == "t" ? handle(t) : type_dummy("R", code).type; }

    // "error" when the analysis of the interface reports an Error.
    // Each row in a module scope of its own, named by its number k.
    std::string verdict(const Golden_row &row, int k)
    {
        // A separate scope lets rows reuse names such as F and S without clashing.
        current_scope = symbol_fixtures::module_scope("OPS_" + std::to_string(k));
        // Without this an Error from an earlier row would count against the present one.
        recorded().clear();
        t = semantics_fixture::derived_type("T");
        Symbol *g;
        create_new_symbol(nullptr, &g, operator_name(row.op), S_GENERIC, current_scope);
        std::vector<std::string> parts = split(row.specifics, ';');
        // For "F=r4(A:r4/i, B:r4/v)" group 1 is F, group 2 is r4 and group 3 is the text between
        // the parentheses. Group 2 is unmatched for a subroutine.
        static const std::regex form(R"((\w+)(?:=(\w+))?\((.*)\))");
        // The generic entry puts the newest first: added last to first.
        for (auto p = parts.rbegin(); p != parts.rend(); ++p) {
            std::smatch m;
            if (!std::regex_match(*p, m, form)) {
                ADD_FAILURE() << *p;
                continue;
            }
            std::vector<Dummy> dummies;
            for (const std::string &d : split(m[3], ',')) dummies.push_back(dummy(d));
            specific(g, m[1], dummies, m[2].matched ? result_type(m[2]) : uint32_t(DT_SUBROUTINE));
        }
        analyse_symbol_operator(g);
        // Only the Error class counts, so a row that draws just an extension message is still
        // "ok".
        for (const auto &r : recorded())
            if (r.msg_class == MC_ERROR) return "error";
        return "ok";
    }
};

// Rows where this system answers otherwise, and why.
struct Known_difference {
    // op and specifics must repeat the row's text exactly, blanks included, because they are
    // compared as strings.
    const char *op, *specifics, *ours, *why;
};
const Known_difference known_differences[] = {
    {".plus.", "F=r4(A:r4/i, B:r4/v)", "ok",
     "an operator argument with VALUE and no INTENT is accepted with the Fortran 2018 extension message 3300; "
     "gfortran 12 requires INTENT(IN)"},
    {"=", "S(A:t/b, B:r4/v)", "ok", "the same for the second argument of a defined assignment"},
};

TEST_F(OperatorGolden, EveryInterfaceAsGfortranJudgesIt)
{
    int differences = 0, k = 0;
    for (const Golden_row &row : golden_rows) {
        // verdict leaves current_scope in the row's module, so it is set back before the next
        // module is made.
        current_scope = global_scope;
        std::string ours = verdict(row, ++k);
        const Known_difference *known = nullptr;
        for (const Known_difference &k : known_differences)
            if (std::string(k.op) == row.op && std::string(k.specifics) == row.specifics) known = &k;
        if (known != nullptr) {
            ++differences;
            EXPECT_EQ(ours, known->ours) << row.op << " | " << row.specifics << ": " << known->why;
            // An entry fails once both compilers agree, which forces outdated differences out of
            // the list.
            EXPECT_NE(ours, row.verdict) << row.op << " | " << row.specifics;
            continue;
        }
        EXPECT_EQ(ours, row.verdict) << row.op << " | " << row.specifics;
    }
    // Catches an entry whose text matches no row, which the loop alone would pass over.
    EXPECT_EQ(differences, int(std::size(known_differences)));
    // Pins the table's size, so a truncated table cannot pass unnoticed; adding rows means
    // changing this number.
    EXPECT_EQ(std::size(golden_rows), 48u);
}

} // namespace
