// Fortran entities to the names and access expressions of the generated C:
// every kind of owner, storage and result, seen from inside and outside the
// owning procedure, with and without -f77.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/string_table.h"
#include "core/type_codes.h"
#include "fortran/names.h"
#include "names_fixture.h"

using namespace names_fixture;

namespace {

using ForwardNames = Small_program;

// Checks how Fortran symbols are turned into C names and into expressions that reach them. The
// base name depends on the symbol and its owner; access and lvalue also take the scope asking,
// which decides whether a qualifier such as sub_:: or host-> is needed, and lvalue adds the
// dereferences. One fixture supplies a ready small program, while FunctionResults builds a single
// function and alters its symbol step by step, so the order of statements within those tests
// matters. The globals f77_option, current_scope and debug steer some of the calls.
struct Row {
    const char *what;
    Symbol *entity;
    const char *base;
    const char *base_f77;
};

TEST_F(ForwardNames, BaseNamesOfEveryKindOfOwner)
{
    const std::vector<Row> rows = {
        {"local", x, "x_", "x_"},
        {"external subroutine", sub, "sub_", "sub_"},
        {"name with _", my_sub, "my_sub_", "my_sub__"},
        {"named main program", prog, "prog_", "prog_"},
        {"unnamed main program", unnamed, "MAIN", "MAIN"},
        {"module variable", v, "m_MP_v", "m_MP_v"},
        {"module procedure", f, "m_MP_f", "m_MP_f"},
        {"internal of module procedure", g, "m_MP_fIP_g", "m_MP_fIP_g"},
        {"type of module", m_type, "m_DT_t", "m_DT_t"},
        {"type of named main", prog_type, "prog_DT_t", "prog_DT_t"},
        {"type of unnamed main", main_type, "MAINDT_t", "MAINDT_t"},
        {"internal of subroutine", sub_inner, "sub_IP_inner", "sub_IP_inner"},
        {"internal of named main", prog_inner, "prog_IP_inner", "prog_IP_inner"},
        {"internal of unnamed main", main_inner, "MAINIP_inner", "MAINIP_inner"},
        {"COMMON block", blk, "blk_", "blk_"},
        {"blank COMMON", blank, "COMMON", "COMMON"},
        {"module with _", m1, "m_1_", "m_1_"},
        {"module procedure with _", f1, "m_1_MP_f_1", "m_1_MP_f_1"},
        {"host-referenced variable", inner_ref, "sub_MP_hv", "sub_MP_hv"},
        {"kind byte 8 under -f77", a_b, "a_b_", "a_b_"},
    };
    // The whole table runs under both settings. MY_SUB is the one row whose name changes, from
    // my_sub_ to my_sub__; the other names with underscores must stay as they are.
    for (int f77 : {0, 1}) {
        f77_option = f77;
        for (const Row &r : rows) {
            char buffer[C_NAME_BUFFER];
            // The returned pointer must stand on the terminating null, so that a caller can append
            // to the name without measuring it.
            char *end = mangle_name_only(r.entity, buffer);
            EXPECT_STREQ(buffer, f77 ? r.base_f77 : r.base) << r.what << " f77=" << f77;
            EXPECT_EQ(end, buffer + std::strlen(buffer)) << r.what;
        }
    }
}

TEST_F(ForwardNames, NameClashSuffixAndReferencesFollowed)
{
    Symbol *clash = variable("Q", sub_scope, STG_AUTOMATIC, ATTR_NAME_CLASH);
    EXPECT_EQ(c_base_name(clash), "q_sq");
    Symbol *group = sym("NML", S_NAMELIST, sub_scope);
    EXPECT_EQ(c_base_name(group), "sub_MP_nml");
    // A namelist keeps its clash bit in group.group_flags, not in the flags field that the COMMON
    // block below uses. With the bit set, "sq" is appended to the finished name.
    group->group.group_flags |= ATTR_NAME_CLASH;
    EXPECT_EQ(c_base_name(group), "sub_MP_nmlsq");
    // A COMMON block is below class 13: its clash bit is not its own.
    blk->flags |= ATTR_NAME_CLASH;
    EXPECT_EQ(c_base_name(blk), "blk_");

    // A name in PROG referring to M's V is V's name.
    Symbol *ref = reference("V", prog_scope, v);
    // W refers to the first reference, not to V itself, so the name comes out right only if the
    // chain is followed to its end.
    Symbol *ref2 = reference("W", prog_scope, ref);
    EXPECT_EQ(c_base_name(ref2), "m_MP_v");
    EXPECT_EQ(access(ref2, prog_scope), "m_MP_v");
}

TEST_F(ForwardNames, AccessExpressionsInsideAndOutsideTheOwner)
{
    struct Case {
        const char *what;
        Symbol *entity;
        Scope *from;
        const char *expression;
        const char *lvalue;
    };
    // Locals and dummies need the sub_:: prefix when asked for from another scope. COMMON members,
    // module variables and SAVE variables do not, as their C names read the same from anywhere.
    // The lvalue column adds a star where the C name holds an address, as for the dummy K: k_
    // becomes *k_.
    const std::vector<Case> cases = {
        {"local", x, sub_scope, "x_", "x_"},
        {"local from elsewhere", x, other_scope, "sub_::x_", "sub_::x_"},
        {"dummy", k, sub_scope, "k_", "*k_"},
        {"dummy from elsewhere", k, other_scope, "sub_::k_", "*sub_::k_"},
        {"COMMON member", c, sub_scope, "blk_.c_", "blk_.c_"},
        {"COMMON member from elsewhere", c, other_scope, "blk_.c_", "blk_.c_"},
        {"blank COMMON member", cb, sub_scope, "COMMON.cb_", "COMMON.cb_"},
        {"EQUIVALENCE member", eq, sub_scope, "EQ3.eq_", "EQ3.eq_"},
        {"EQUIVALENCE member of a module", m_eq, sub_scope, "m_EQ2.e_", "m_EQ2.e_"},
        {"SAVE variable", saved, sub_scope, "sub_VAR_s_", "sub_VAR_s_"},
        {"SAVE variable from elsewhere", saved14, other_scope, "sub_VAR_s14_", "sub_VAR_s14_"},
        {"frame structure member", framed, sub_scope, "locals.y_", "locals.y_"},
        {"frame structure member 13", framed13, sub_scope, "locals.y13_", "locals.y13_"},
        {"frame structure member 15", framed15, sub_scope, "locals.y15_", "locals.y15_"},
        {"frame member from the internal procedure", framed, sub_inner_scope, "sub_::locals.y_",
         "sub_::locals.y_"},
        {"module variable", v, sub_scope, "m_MP_v", "m_MP_v"},
        {"host-referenced variable", inner_ref, sub_scope, "sub_MP_hv", "*sub_MP_hv"},
        {"type", m_type, sub_scope, "struct m_DT_t", "struct m_DT_t"},
        {"subroutine", sub, sub_scope, "sub_", "sub_"},
    };
    for (const Case &t : cases) {
        EXPECT_EQ(access(t.entity, t.from), t.expression) << t.what;
        EXPECT_EQ(lvalue(t.entity, t.from), t.lvalue) << t.what;
    }
    // A scalar POINTER is reached through its pointer; an array POINTER is not.
    Symbol *p = variable("P", sub_scope, STG_AUTOMATIC, ATTR_POINTER);
    EXPECT_EQ(lvalue(p, sub_scope), "*p_");
    Symbol *pd = variable("PD", sub_scope, STG_DUMMY, ATTR_POINTER | ATTR_DUMMY);
    // Two stars, one for the argument passed by address and one for the pointer it leads to. P
    // above, a pointer but no dummy, needs one.
    EXPECT_EQ(lvalue(pd, sub_scope), "**pd_");
    Symbol *fd = variable("FD", sub_scope, STG_AUTOMATIC_REFERENCED, ATTR_DUMMY);
    EXPECT_EQ(lvalue(fd, sub_scope), "*locals.fd_");
    Symbol *arr = variable("ARR", sub_scope, STG_DUMMY, ATTR_DUMMY | ATTR_POINTER);
    arr->ai = array_of({{1, 10, 1, 1}});
    // ARR has the same storage and flags as PD; the array information alone removes both stars.
    EXPECT_EQ(lvalue(arr, sub_scope), "arr_");
}

TEST_F(ForwardNames, HostFrameOfAnEntity)
{
    char buffer[C_NAME_BUFFER];
    // host_associated takes no scope argument and judges by current_scope, so this must be set
    // first. From the internal procedure, FRAMED belongs to the host and the buffer receives the
    // host's name, sub_; once current_scope is SUB itself, the answer is 0.
    current_scope = sub_inner_scope;
    EXPECT_EQ(host_associated(framed, buffer), 1);
    EXPECT_STREQ(buffer, "sub_");
    EXPECT_EQ(host_associated(k, buffer), 1);
    // Static storage and module entities live in no frame; nor do the
    // current procedure's own.
    EXPECT_EQ(host_associated(saved, buffer), 0);
    EXPECT_EQ(host_associated(c, buffer), 0);
    EXPECT_EQ(host_associated(v, buffer), 0);
    current_scope = sub_scope;
    EXPECT_EQ(host_associated(framed, buffer), 0);
}

// function F (no RESULT clause), and variants of its result.
class FunctionResults : public Names {
protected:
    void SetUp() override
    {
        Names::SetUp();
        fs = procedure(global_scope, "FN", PK_EXTERNAL, DT_REAL, &fn);
        ins = procedure(fs, "IN", PK_INTERNAL, DT_SUBROUTINE, &in);
    }
    Scope *fs, *ins;
    Symbol *fn, *in;
};

TEST_F(FunctionResults, ResultNamesFollowTheFunctionsShape)
{
    EXPECT_EQ(access(fn, fs), "fn_Result");
    EXPECT_EQ(access(fn, global_scope), "fn_");  // outside, the function itself
    Symbol *sv = variable("S", fs, STG_STATIC_REFERENCED);
    EXPECT_EQ(access(sv, fs), "fn_VAR_s_");

    // The suffix follows the shape of the result: fn_Result for the scalar, fn_array for an array
    // and fn_result, with a small r, for an array pointer. Both changes are undone afterwards so
    // that the next checks start from a scalar.
    fn->ai = array_of({{1, 10, 1, 1}});
    EXPECT_EQ(access(fn, fs), "fn_array");
    fn->flags |= ATTR_POINTER;
    EXPECT_EQ(access(fn, fs), "fn_result");
    fn->ai = nullptr;
    fn->flags &= ~ATTR_POINTER;

    // A RESULT clause names the result variable instead.
    Symbol *r = variable("R", fs, STG_RESULT);
    // The link is set in both directions, since the checks start once from the function and once
    // from R. With a target present, FN inside its own scope is plain fn_ again.
    r->result_of = fn;
    fn->target = r;
    EXPECT_EQ(access(fn, fs), "fn_");
    EXPECT_EQ(access(r, fs), "r_");
    fn->target = nullptr;

    // A subroutine has no result.
    Symbol *s;
    Scope *ss = procedure(global_scope, "SR", PK_EXTERNAL, DT_SUBROUTINE, &s);
    EXPECT_EQ(access(s, ss), "sr_");
}

TEST_F(FunctionResults, ResultsKeptInTheFrameStructureAndReachedFromInside)
{
    fn->flags |= ATTR_INNER_REF;
    // The function's own result lives in its frame structure ...
    EXPECT_EQ(access(fn, fs), "locals.fn_");
    // ... and its internal procedure reaches it through the host pointer.
    EXPECT_EQ(access(fn, ins), "host->fn_");
    // A character result of constant length keeps its "Result" name.
    fn->type = DT_CHARACTER;
    // The length is set along with the type because the name depends on both; the host-> path
    // stays and just the member name changes.
    fn->len = 8;
    EXPECT_EQ(access(fn, ins), "host->fn_Result");
}

TEST_F(FunctionResults, EntryResultsAreTheProceduresResult)
{
    Symbol *e = sym("E", S_ENTRY, global_scope);
    e->entry.procedure = fn;
    e->type = DT_REAL;
    // The ENTRY's name inside the function stands for the function's result.
    EXPECT_EQ(access(e, fs), "fn_Result");
    // This variable reaches the function in two steps, through result_of to the ENTRY and through
    // entry.procedure to FN. Setting ATTR_INNER_REF on FN is therefore enough to move it to
    // locals.fn_.
    Symbol *ev = variable("E", fs, STG_RESULT);
    ev->result_of = e;
    EXPECT_EQ(access(ev, fs), "fn_Result");
    fn->flags |= ATTR_INNER_REF;
    EXPECT_EQ(access(ev, fs), "locals.fn_");
    e->flags |= ATTR_INNER_REF;
    EXPECT_EQ(access(e, ins), "host->fn_");
}

TEST_F(ForwardNames, TracedWhenTheLogIsOpen)
{
    FILE *log = std::tmpfile();
    debug = log;
    c_base_name(g);
    // Tracing is switched off before the file is read, so no later call writes to it or to a
    // closed stream. The rewind is also what C requires between writing and reading the same
    // stream.
    debug = nullptr;
    std::rewind(log);
    char line[200] = {};
    ASSERT_NE(std::fgets(line, sizeof line, log), nullptr);
    EXPECT_STREQ(line, "[DEBUG: mangled name: m_MP_fIP_g]\n");
    std::fclose(log);
}

} // namespace
