// Test fixtures shared by the intrinsic matcher and folder tests: a message
// sink that keeps each message's number, class and line; the folding
// fixture with that sink, with the matched-argument arrays cleared on both
// sides of a test (and the parameter size limit restored after it), with
// the symbol table set up, or with the double-complex specific names
// known, or with the lines kept beside the recorder's messages; a fixture
// over a library directory with a unit scope to check calls in; small
// readers of what was recorded; and an internal error checked with its
// line written where the child's standard error is read; and
// IEEE_SELECTED_REAL_KIND as its module gives it.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "constant_fold_driver.h"
#include "death_test.h"
#include "information_directory.h"
#include "intrinsic_reference.h"
#include "symbol_fixtures.h"
#include "core/settings.h"
#include "intrinsics/arg_checks.h"
#include "symbols/known_codes.h"
#include "types/kinds.h"

namespace intrinsic_fixture {

// One message as it was written: number, class and the line.
struct Written {
    int number;
    int msg_class;
    std::string line;
};

inline std::vector<Written> &written()
{
    static std::vector<Written> w;
    return w;
}

inline void record_line(const Message_record &m)
{
    written().push_back({m.number, m.effective_class, m.line ? m.line : ""});
}

// The numbers of the messages written, in order.
inline std::vector<int> written_numbers()
{
    std::vector<int> n;
    for (const Written &w : written()) n.push_back(w.number);
    return n;
}

// The (number, class) pairs of the messages written, in order.
inline std::vector<std::pair<int, int>> notes()
{
    std::vector<std::pair<int, int>> v;
    for (const Written &w : written()) v.push_back({w.number, w.msg_class});
    return v;
}

// The messages as one text, "number/class line; " each.
inline std::string describe(const std::vector<Written> &w)
{
    std::string s;
    for (const Written &m : w) s += std::to_string(m.number) + "/" + std::to_string(m.msg_class) + " " + m.line + "; ";
    return s;
}
inline std::string lines() { return describe(written()); }

// The (number, class) pairs of the messages the folding fixture's own sink
// recorded.
inline std::vector<std::pair<int, int>> recorded()
{
    std::vector<std::pair<int, int>> v;
    for (const fold_driver::Message &m : fold_driver::messages()) v.emplace_back(m.number, m.msg_class);
    return v;
}

// A shape of the extents given.
inline Shapeptr shape_of(std::initializer_list<int64_t> extents)
{
    Shape_record r{int32_t(extents.size()), {}};
    int k = 0;
    for (int64_t e : extents) r.extent[k++] = e;
    return mkshape(r);
}
inline Shapeptr shape_of(const std::vector<int64_t> &extents)
{
    Shape_record r{int32_t(extents.size()), {}};
    for (size_t k = 0; k < extents.size(); ++k) r.extent[k] = extents[k];
    return mkshape(r);
}

// Whether the node is marked constant.
inline bool is_constant(Inode n) { return (tree_node(n)->flags & NODE_FLAG_CONSTANT) != 0; }

// Appends the actuals to a reference node as the parser lays them out (see
// intrinsic_reference.h).
inline Inode append_actuals(Inode ref, const std::vector<intrinsic_reference::Actual> &actuals)
{
    for (const intrinsic_reference::Actual &a : actuals) {
        Inode v = intrinsic_reference::with_kind(a.value);
        PT_appsub(ref, a.keyword ? intrinsic_reference::keyword_argument(a.keyword, v) : v);
    }
    return ref;
}

// A function reference to the intrinsic over any number of actuals.
inline Inode reference_of(Symbol *intrinsic, const std::vector<intrinsic_reference::Actual> &actuals,
                          bool analysed_once = false)
{
    return append_actuals(intrinsic_reference::reference(intrinsic, {}, N_FUNCTION_REFERENCE, analysed_once), actuals);
}

// A CALL of the intrinsic subroutine over any number of actuals.
inline Inode call_of(Symbol *intrinsic, const std::vector<intrinsic_reference::Actual> &actuals)
{
    return append_actuals(intrinsic_reference::reference(intrinsic, {}, N_CALL), actuals);
}

// The value nodes of the reference's actuals, in source order.
inline std::vector<Inode> actual_values(Inode ref)
{
    std::vector<Inode> v;
    for (Inode a = intrinsic_reference::first_actual(ref); a != 0; a = NEXT(a))
        v.push_back(tree_node(a)->ntype == N_KEYWORD_ARGUMENT ? NEXT(Inode(DOWN(a))) : a);
    return v;
}

// Where the first `count` matched-argument slots point among the
// reference's actuals: the actual's index, -1 for an absent slot, -2 for a
// present one that holds none of the actuals.
inline std::vector<int> matched_actuals(Inode ref, int32_t count)
{
    std::vector<int> matched;
    std::vector<Inode> values = actual_values(ref);
    for (int32_t i = 0; i < count; ++i) {
        int k = -1;
        for (size_t j = 0; j < values.size(); ++j)
            if (arg_present[i] == 1 && Inode(arg[i]) == values[j]) k = int(j);
        if (arg_present[i] != 0 && k < 0) k = -2;
        matched.push_back(k);
    }
    return matched;
}

// The folding fixture with the messages kept with their lines.
class Fold_written : public fold_driver::Fold {
protected:
    void SetUp() override
    {
        Fold::SetUp();
        written().clear();
        message_sink = record_line;
    }
};

// The lines of the messages the folding fixture's recorder kept, in order,
// beside their numbers and classes (fold_driver::messages()).
inline std::vector<std::string> &recorded_lines()
{
    static std::vector<std::string> l;
    return l;
}
inline void record_with_line(const Message_record &m)
{
    fold_driver::record(m);
    recorded_lines().push_back(m.line ? m.line : "");
}

// The folding fixture with each recorded message's line kept as well.
class Fold_lines : public fold_driver::Fold {
protected:
    void SetUp() override
    {
        Fold::SetUp();
        recorded_lines().clear();
        message_sink = record_with_line;
    }
    // Forgets the messages and their lines.
    void clear()
    {
        fold_driver::messages().clear();
        recorded_lines().clear();
    }
};

// The folding fixture with the matched-argument arrays cleared before and
// after each test.
class Fold_clear_args : public fold_driver::Fold {
protected:
    void SetUp() override
    {
        Fold::SetUp();
        clear_args();
    }
    void TearDown() override
    {
        clear_args();
        Fold::TearDown();
    }
    static void clear_args()
    {
        std::memset(arg, 0, sizeof arg);
        std::memset(arg_present, 0, sizeof arg_present);
    }
};

// Fold_clear_args with the parameter size limit put back after each test.
class Fold_clear_args_limit : public Fold_clear_args {
protected:
    void SetUp() override
    {
        Fold_clear_args::SetUp();
        saved_limit = max_param_size;
    }
    void TearDown() override
    {
        max_param_size = saved_limit;
        Fold_clear_args::TearDown();
    }
    int64_t saved_limit = 0;
};

// The folding fixture with the symbol table set up.
class Fold_symbols : public fold_driver::Fold {
protected:
    void SetUp() override
    {
        Fold::SetUp();
        inisym_();
    }
};

// The folding fixture with the double-complex specific names known.
class Fold_double_complex : public fold_driver::Fold {
protected:
    void SetUp() override
    {
        Fold::SetUp();
        dci_option = 1;
    }
    void TearDown() override
    {
        dci_option = 0;
        Fold::TearDown();
    }
};

// IEEE_SELECTED_REAL_KIND as the intrinsic module gives it: a module
// function of default INTEGER evaluated as an intrinsic, without a generic
// number of its own.
inline Symbol *ieee_selected_real_kind()
{
    Symbol *s = symbol_fixtures::sym("IEEE_SELECTED_REAL_KIND", S_PROCEDURE, nullptr);
    s->pkind = PK_MODULE;
    s->proc.known_code = KNOWN_AS_INTRINSIC;
    s->type = DT_INTEGER;
    s->kind = default_integer_kind;
    s->cdtype = uint32_t(default_integer);
    s->len = 0;
    return s;
}

// An internal error, with its line written where the child's standard
// error is read.
inline testing::AssertionResult panics(const std::function<void()> &fn, const std::string &text)
{
    FILE *quiet = message_stream;
    message_stream = stderr;
    testing::AssertionResult r = ends_in_panic(fn, text);
    message_stream = quiet;
    return r;
}

// A library directory fixture with byte-numbered kinds, messages written to
// nowhere and an external subroutine's scope as the current one.
class Subroutine_unit : public symbol_fixtures::Information_directory {
protected:
    Scope *unit = nullptr;
    void SetUp() override
    {
        Information_directory::SetUp();
        fold_driver::fix_kinds(true);
        static FILE *quiet = std::fopen("/dev/null", "w");
        if (quiet) message_stream = quiet;
        unit = symbol_fixtures::unit_scope(global_scope, "SUB", PK_EXTERNAL, DT_SUBROUTINE);
        current_scope = unit;
    }
    void TearDown() override
    {
        message_stream = stderr;
        library_path = nullptr;
        Information_directory::TearDown();
    }
    static void write(const std::string &path, const std::string &text)
    {
        std::ofstream out(path, std::ios::binary);
        out << text;
    }
    // Loads the derived type of the name (EVENT_TYPE, TEAM_TYPE) as the
    // reader records it from ISO_FORTRAN_ENV's information in the library
    // directory lib, and makes the unit current again.
    void load_fortran_env_type(const std::string &type)
    {
        ASSERT_EQ(std::system("mkdir -p lib"), 0);
        library_path = "lib";
        write("first.g90", "VN 0 0 4 0 0 0\nEND\n");
        ASSERT_EQ(read_stab("first.f90", 0), 1);
        write("lib/iso_fortran_env.mod", "VN 0 0 4 0 0 0\nMODULE ISO_FORTRAN_ENV,1,1,0\n"
                                         "FILE 0,iso_fortran_env_src.f90\n"
                                         "TYPE " + type + " 0 0 0 8\n"
                                         "  HANDLE  0 0 0 0 0 0 0 0  1 8 e 0 0 0 0 0 0 0 0 0\n"
                                         "ENDTYPE\nENDMOD\n");
        load_module(mkstring("ISO_FORTRAN_ENV"), 1);
        current_scope = unit;
    }
};

}  // namespace intrinsic_fixture
