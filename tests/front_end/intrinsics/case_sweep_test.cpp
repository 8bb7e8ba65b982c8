// Every generic intrinsic that has a case, called through the intrinsic
// entry with argument lists drawn at random (a fixed seed) from a pool of
// actuals: each type and kind, scalars, arrays and zero-sized arrays,
// constants and variables, BOZ literals, procedures, pointers and
// allocatables, a coarray and a TEAM_TYPE value, positional and by keyword
// (the generic's own keywords and one it does not have), with the final
// flag 0 and 1 and in the ordinary, specification, constant and
// component-specification modes.  No call may end in an internal error:
// each generic runs in a child process, and a child that panics or
// crashes, or (in a sanitizer build) reports undefined behaviour, names
// the generic and the argument list of its last call.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/alloc.h"
#include "core/arrayinfo.h"
#include "core/generic_numbers.h"
#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/type_codes.h"
#include "death_test.h"
#include "diagnostics/diagnostics.h"
#include "expr/expr.h"
#include "intrinsic_fixture.h"
#include "intrinsic_reference.h"
#include "intrinsics/cases.h"
#include "intrinsics/dispatch.h"
#include "reader/info_reader.h"
#include "symbols/intrinsic_names.h"
#include "types/kinds.h"
#include "types/shape_store.h"
#include "types/value_store.h"

namespace {

using intrinsic_reference::flagged;
using intrinsic_reference::with_kind;

constexpr uint32_t SWEEP_SEED = 20261228;
constexpr int LISTS_PER_GENERIC = 128;
constexpr int32_t SWEEP_MODES[] = {EXPR_ORDINARY, EXPR_SPECIFICATION, EXPR_CONSTANT, EXPR_COMPONENT_SPEC};

// Every keyword an intrinsic function takes, and one that none does.
const char *const KEYWORDS[] = {
    "A", "A1", "A2", "A3", "ARRAY", "B", "BACK", "BOUNDARY", "C", "CHARSET", "COARRAY", "DIM", "ERRMSG",
    "FIELD", "FROM", "FROMPOS", "FSOURCE", "I", "IDENTITY", "IMAGE", "J", "KIND", "L", "LEN", "LEVEL",
    "MASK", "MATRIX", "MATRIX_A", "MATRIX_B", "MOLD", "N", "NAME", "NCOPIES", "OPERATION", "ORDER",
    "ORDERED", "P", "PAD", "POINTER", "POS", "R", "RADIX", "ROUND", "S", "SET", "SHAPE", "SHIFT", "SIZE",
    "SOURCE", "STAT", "STRING", "STRING_A", "STRING_B", "SUB", "SUBSTRING", "TARGET", "TEAM", "TEAM_NUMBER",
    "TO", "TOPOS", "TSOURCE", "VALUE", "VECTOR", "X", "Y", "Z"};
const char *const WRONG_KEYWORD = "NO_SUCH_KEYWORD";
// The pool entry the keyword probe passes: "I4 constant 1".
constexpr size_t PROBE_ENTRY = 13;

// The first name of each generic number in the name tables.
std::string name_of_generic(int32_t g)
{
    const struct {
        const Intrinsic_name *table;
        int32_t size;
    } tables[] = {{intrinsic_table, INTRINSIC_TABLE_SIZE},
                  {f95_intrinsic_table, F95_INTRINSIC_TABLE_SIZE},
                  {f2003_intrinsic_table, F2003_INTRINSIC_TABLE_SIZE},
                  {f2008_intrinsic_table, F2008_INTRINSIC_TABLE_SIZE},
                  {f2018_intrinsic_table, F2018_INTRINSIC_TABLE_SIZE}};
    for (const auto &t : tables)
        for (int32_t k = 0; k < t.size; ++k)
            if (t.table[k].generic == g) return t.table[k].name;
    return "";
}

// One entry of the pool: what it is, and how to make a fresh node of it.
struct Pool_entry {
    std::string text;
    std::function<Inode()> make;
};

class Case_sweep : public intrinsic_fixture::Subroutine_unit {
protected:
    std::vector<Pool_entry> pool;

    void SetUp() override
    {
        Subroutine_unit::SetUp();
        load_fortran_env_type("TEAM_TYPE");
        ASSERT_NE(team_type_symptr, 0u);
        build_pool();
    }

    // A variable of the unit: a name leaf of a symbol of the cdtype, an
    // explicit-shape array of the extents given (none: a scalar).
    Inode variable_name(const std::string &name, uint32_t code, std::vector<int64_t> extents, uint32_t length = 0)
    {
        Symbol *s = symbol_fixtures::sym(name, S_VARIABLE, unit);
        s->type = fold_driver::type_of(code);
        s->cdtype = code;
        s->kind = find_kind(code);
        s->len = int32_t(length);
        Shapeptr shape = 0;
        if (!extents.empty()) {
            s->ai = mk_ai(uint32_t(extents.size()));
            s->ai->rank = uint8_t(extents.size());
            s->ai->shape_kind = SHAPE_EXPLICIT;
            s->ai->size = 1;
            Shape_record r{};
            r.rank = int32_t(extents.size());
            for (size_t d = 0; d < extents.size(); ++d) {
                s->ai->dims[d].lower = 1;
                s->ai->dims[d].upper = extents[d];
                s->ai->dims[d].lower_kind = BOUND_CONSTANT;
                s->ai->dims[d].upper_kind = BOUND_CONSTANT;
                s->ai->size *= extents[d];
                r.extent[d] = extents[d];
            }
            shape = mkshape(r);
        }
        Inode n = PT_leaf(N_NAME, int64_t(find_symptr(s)));
        SET_TYPE_INFO(n, code, s->type, uint32_t(s->kind), length, uint32_t(extents.size()));
        tree_node(n)->shape = shape;
        return n;
    }

    // A constant of the cdtype with every element zero bytes but the first
    // byte `first`, of the shape (0: a scalar).
    static Inode constant_of(uint32_t code, int64_t elements, Shapeptr shape, unsigned char first,
                             uint32_t length = 0)
    {
        Inode n = fold_driver::node(shape ? N_ARRAY_CONSTRUCTOR : N_INTEGER_LITERAL, code, shape, length);
        const int64_t size = 32 * (length ? length : 1);
        auto *p = static_cast<unsigned char *>(malloc90(uint64_t(size * (elements ? elements : 1))));
        std::memset(p, 0, size_t(size * (elements ? elements : 1)));
        p[0] = first;
        if (shape) store_valuep(n, p);
        else {
            store_valuep(n, p);
        }
        return with_kind(n);
    }

    long calls_made = 0;
    std::string sweep(int32_t g, const std::string &name, uint32_t seed, int lists);

    void add(const std::string &text, std::function<Inode()> make) { pool.push_back({text, std::move(make)}); }

    void build_pool()
    {
        const struct {
            uint32_t code;
            const char *name;
        } codes[] = {{CD_INTEGER1, "I1"}, {CD_INTEGER2, "I2"}, {CD_INTEGER4, "I4"}, {CD_INTEGER8, "I8"},
                     {CD_REAL4, "R4"},    {CD_REAL8, "R8"},    {CD_DDREAL, "R16"},  {CD_HREAL, "R2"},
                     {CD_COMPLEX4, "C4"}, {CD_COMPLEX8, "C8"}, {CD_DDCOMPLEX, "C16"}, {CD_HCOMPLEX, "C2"},
                     {CD_LOGICAL1, "L1"}, {CD_LOGICAL2, "L2"}, {CD_LOGICAL4, "L4"}, {CD_LOGICAL8, "L8"}};
        int serial = 0;
        for (const auto &c : codes) {
            const uint32_t code = c.code;
            const std::string n = c.name;
            add(n + " constant 0", [code] { return constant_of(code, 1, 0, 0); });
            add(n + " constant 1", [code] { return constant_of(code, 1, 0, 1); });
            add(n + " constant [1,0,0]", [code] { return constant_of(code, 3, mkvshape(3), 1); });
            add(n + " constant zero-sized", [code] { return constant_of(code, 0, mkshape(Shape_record{1, {0}}), 0); });
            const std::string v = "V" + std::to_string(serial++);
            add(n + " variable " + v, [this, code, v] { return variable_name(v, code, {}); });
            const std::string w = "W" + std::to_string(serial++);
            add(n + " variable array(3) " + w, [this, code, w] { return variable_name(w, code, {3}); });
        }
        add("I4 constant -1", [] { return fold_driver::int_scalar(CD_INTEGER4, -1); });
        add("I4 constant 2", [] { return fold_driver::int_scalar(CD_INTEGER4, 2); });
        add("I4 constant 64", [] { return fold_driver::int_scalar(CD_INTEGER4, 64); });
        add("I8 constant huge", [] { return fold_driver::int_scalar(CD_INTEGER8, INT64_MAX); });
        add("I4 constant [2,3]", [] { return fold_driver::array<int32_t>(CD_INTEGER4, {2, 3}); });
        add("I4 constant [-1,5,7]", [] { return fold_driver::array<int32_t>(CD_INTEGER4, {-1, 5, 7}); });
        add("I4 constant 2x2", [] {
            return fold_driver::array<int32_t>(CD_INTEGER4, {1, 2, 3, 4}, mkshape(Shape_record{2, {2, 2}}));
        });
        add("R4 constant 2.5", [] { return fold_driver::real_scalar(2.5f); });
        add("R8 constant -1e300", [] { return fold_driver::double_scalar(-1e300); });
        add("I4 variable 2x3", [this] { return variable_name("M" + std::to_string(pool.size()), CD_INTEGER4, {2, 3}); });
        add("I4 variable of unknown shape", [] { return intrinsic_reference::variable(CD_INTEGER4, mkvshape(-1)); });
        add("CHARACTER constant 'abc '", [] { return fold_driver::text_scalar("abc "); });
        add("CHARACTER constant ''", [] { return fold_driver::text_scalar(""); });
        add("CHARACTER constant ['ab','cd']",
            [] { return constant_of(CD_CHARACTER, 2, mkvshape(2), 'a', 2); });
        add("CHARACTER(4) variable", [this] { return variable_name("S" + std::to_string(pool.size()), CD_CHARACTER, {}, 4); });
        add("CHARACTER(2) variable array(3)",
            [this] { return variable_name("SA" + std::to_string(pool.size()), CD_CHARACTER, {3}, 2); });
        add("BOZ Z'FF'", [] { return fold_driver::boz_scalar(CD_INTEGER4, 255, "Z'FF'"); });
        add("BOZ B'1'", [] { return fold_driver::boz_scalar(CD_INTEGER8, 1, "B'1'"); });
        add("I4 variable, procedure", [this] {
            return flagged(variable_name("P" + std::to_string(pool.size()), CD_INTEGER4, {}), NODE_FLAG_PROCEDURE);
        });
        add("I4 constant, pointer (null)", [] { return flagged(fold_driver::int_scalar(CD_INTEGER4, 1), NODE_FLAG_POINTER); });
        add("R4 constant, allocatable (unallocated)",
            [] { return flagged(fold_driver::real_scalar(1), NODE_FLAG_ALLOCATABLE); });
        add("I4 variable array(3), pointer", [this] {
            return flagged(variable_name("PA" + std::to_string(pool.size()), CD_INTEGER4, {3}), NODE_FLAG_POINTER);
        });
        add("R8 variable, allocatable", [this] {
            return flagged(variable_name("AL" + std::to_string(pool.size()), CD_REAL8, {}), NODE_FLAG_ALLOCATABLE);
        });
        add("TEAM_TYPE variable", [this] {
            Inode t = variable_name("T" + std::to_string(pool.size()), CD_INTEGER4, {});
            tree_node(t)->type = team_type_symptr;
            tree_node(t)->cdtype = team_type_symptr;
            return t;
        });
        add("INTEGER coarray X[2,*]", [this] {
            Inode x = variable_name("X" + std::to_string(pool.size()), CD_INTEGER4, {});
            Symbol *s = symptr_to_symbolptr(SYMPTR(x));
            s->coai = mk_codims(2, 0);
            s->coai->corank = 2;
            s->coai->coshape_kind = COSHAPE_EXPLICIT;
            s->coai->dims[0] = {1, 2, BOUND_IMPLICIT_ONE, BOUND_CONSTANT, {0, 0, 0}};
            s->coai->dims[1] = {1, 0, BOUND_IMPLICIT_ONE, BOUND_ASSUMED_SIZE, {0, 0, 0}};
            tree_node(x)->corank = 2;
            return x;
        });
    }
};

// The numbers of the messages given since the last clear; an internal or
// Fatal error is written to standard error, where the parent reads it.
std::vector<int> &sweep_numbers()
{
    static std::vector<int> n;
    return n;
}
void sweep_sink(const Message_record &m)
{
    sweep_numbers().push_back(m.number);
    if (m.effective_class == MC_PANIC || m.effective_class == MC_FATAL) {
        std::fprintf(stderr, "%s\n", m.line ? m.line : "");
        std::fflush(stderr);
    }
}

// One drawn argument: a pool entry and its keyword (null: positional).
struct Drawn {
    size_t entry;
    const char *keyword;
};

// The argument lists of one generic: 0 to 4 actuals, the positional ones
// first, then keywords drawn from the generic's own and, now and then, the
// wrong one.
std::vector<std::vector<Drawn>> draw_lists(std::mt19937 &random, size_t pool_size,
                                           const std::vector<const char *> &own_keywords, int count_of_lists)
{
    std::vector<std::vector<Drawn>> lists;
    lists.push_back({});
    for (int k = 1; k < count_of_lists; ++k) {
        const int count = int(random() % 5);
        const int positionals = count == 0 ? 0 : int(random() % (count + 1));
        std::vector<Drawn> list;
        for (int a = 0; a < count; ++a) {
            Drawn d{random() % pool_size, nullptr};
            if (a >= positionals) {
                if (own_keywords.empty() || random() % 6 == 0) d.keyword = WRONG_KEYWORD;
                else d.keyword = own_keywords[random() % own_keywords.size()];
            }
            list.push_back(d);
        }
        lists.push_back(list);
    }
    return lists;
}

std::string describe(const std::string &name, const std::vector<Drawn> &list, const std::vector<Pool_entry> &pool)
{
    std::string s = name + "(";
    for (size_t k = 0; k < list.size(); ++k) {
        if (k) s += ", ";
        if (list[k].keyword) s += std::string(list[k].keyword) + "=";
        s += "<" + pool[list[k].entry].text + ">";
    }
    return s + ")";
}

// Sweeps one generic in a child process: "" when every call returned, else
// the failure with the last call made and the message it ended with.
std::string Case_sweep::sweep(int32_t g, const std::string &name, uint32_t seed, int lists)
{
    Child_result r = run_in_child([&] {
        message_sink = sweep_sink;
        Symbol *intrinsic = intrinsic_reference::intrinsic(name);
        if (intrinsic == nullptr) return;
        Symbol *unit_symbol = unit->own_symbol;
        auto evaluate_list = [&](const std::vector<Drawn> &list, int32_t mode, int32_t final_flag) {
            Inode ref = PT_create(N_FUNCTION_REFERENCE, 0);
            PT_appsub(ref, intrinsic_reference::name_leaf(intrinsic));
            for (const Drawn &d : list) {
                Inode v = with_kind(pool[d.entry].make());
                PT_appsub(ref, d.keyword ? intrinsic_reference::keyword_argument(d.keyword, v) : v);
            }
            return intrinsic_reference::evaluate(ref, intrinsic, mode, final_flag, unit_symbol);
        };
        // The generic's own keywords: those whose use alone is not refused
        // as an unknown argument.
        std::vector<const char *> own;
        for (const char *k : KEYWORDS) {
            std::fprintf(stderr, "CALL %s(%s=<%s>) mode 0 final 1\n", name.c_str(), k, pool[PROBE_ENTRY].text.c_str());
            sweep_numbers().clear();
            evaluate_list({{PROBE_ENTRY, k}}, EXPR_ORDINARY, 1);
            bool unknown = false;
            for (int number : sweep_numbers())
                if (number == 3872 || number == 3612) unknown = true;
            if (!unknown) own.push_back(k);
        }
        std::mt19937 child_random(seed);
        int calls = 0;
        for (const std::vector<Drawn> &list : draw_lists(child_random, pool.size(), own, lists)) {
            const std::string text = describe(name, list, pool);
            for (int32_t mode : SWEEP_MODES)
                for (int32_t final_flag : {0, 1}) {
                    std::fprintf(stderr, "CALL %s mode %d final %d\n", text.c_str(), mode, final_flag);
                    evaluate_list(list, mode, final_flag);
                    ++calls;
                }
        }
        std::fprintf(stderr, "SWEPT %d calls, %zu keywords\n", calls, own.size());
    });
    const size_t swept = r.err.rfind("SWEPT ");
    // A sanitizer's report of undefined behaviour lets the child go on.
    const size_t undefined = r.err.find("runtime error:");
    if (undefined != std::string::npos) {
        const size_t call = r.err.rfind("CALL ", undefined);
        return "generic " + std::to_string(g) + " " + name + " (seed " + std::to_string(seed) + "): " +
               (call == std::string::npos ? "" : r.err.substr(call, r.err.find('\n', call) - call)) + " -> " +
               r.err.substr(undefined, r.err.find('\n', undefined) - undefined);
    }
    if (r.exited && r.exit_status == 0 && swept != std::string::npos) {
        calls_made += std::atol(r.err.c_str() + swept + 6);
        return "";
    }
    // The last call written before the end names the failing list.
    std::string last;
    const size_t at = r.err.rfind("CALL ");
    if (at != std::string::npos) last = r.err.substr(at, r.err.find('\n', at) - at);
    std::string message;
    size_t panic = r.err.find("Panic: ");
    if (panic == std::string::npos) panic = r.err.find("Fatal Error: ");
    if (panic != std::string::npos) message = r.err.substr(panic, r.err.find('\n', panic) - panic);
    else if (!r.exited) message = "signal " + std::to_string(r.signal);
    else message = "exit status " + std::to_string(r.exit_status);
    return "generic " + std::to_string(g) + " " + name + " (seed " + std::to_string(seed) + "): " + last + " -> " +
           message;
}

TEST_F(Case_sweep, NoCaseEndsInAnInternalError)
{
    std::mt19937 random(SWEEP_SEED);
    std::vector<std::string> failures;
    int swept = 0;
    for (int32_t g = 1; g <= 203; ++g) {
        if (generic_case(g) == nullptr || g == GENERIC_MVBITS) continue;
        const std::string name = name_of_generic(g);
        if (name.empty()) continue;
        ++swept;
        const std::string failure = sweep(g, name, uint32_t(random()), LISTS_PER_GENERIC);
        if (!failure.empty()) failures.push_back(failure);
    }
    EXPECT_GT(swept, 150);
    std::printf("%d generics swept, %ld calls\n", swept, calls_made);
    for (const std::string &f : failures) ADD_FAILURE() << f;
}

// The sweep itself: MVBITS used as a function ends in an internal error by
// design, and the sweep names it with the call.
TEST_F(Case_sweep, AnInternalErrorIsReportedWithItsCall)
{
    const std::string failure = sweep(GENERIC_MVBITS, "MVBITS", 1, 1);
    EXPECT_NE(failure.find("generic 74 MVBITS"), std::string::npos) << failure;
    EXPECT_NE(failure.find("CALL MVBITS("), std::string::npos) << failure;
    EXPECT_NE(failure.find("Panic: "), std::string::npos) << failure;
}

}  // namespace
