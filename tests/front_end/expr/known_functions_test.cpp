// The known functions of the intrinsic modules: the IEEE support
// enquiries with the tables empty and filled, C_SIZEOF's checks and size,
// and the compiler version and options.
#include "expr_fixture.h"

#include <cstring>

#include "arith/ieee_support.h"
#include "expr/known_functions.h"
#include "symbols/known_codes.h"

namespace {

using namespace expr_fixture;
using expr_builder::set_attributes;

// Every IEEE support table back to 0, as nothing in this system fills them.
void clear_ieee_support()
{
    // These are the tables with one byte for each cdtype code. In this list they have decayed to
    // pointers, so the size has to be given as CDTYPE_CODES; the arrays below are named directly
    // and sizeof gives their whole size.
    for (uint8_t *t : {support_datatype, support_divide, support_inf, support_io, support_NaN, support_sqrt,
                       support_subnormal, support_underflow_control, support_standard})
        std::memset(t, 0, CDTYPE_CODES);
    std::memset(support_flag, 0, sizeof support_flag);
    std::memset(support_halting, 0, sizeof support_halting);
    std::memset(support_rounding, 0, sizeof support_rounding);
    std::memset(support_flag_all, 0, sizeof support_flag_all);
    std::memset(support_flag_any, 0, sizeof support_flag_any);
    std::memset(support_rounding_all, 0, sizeof support_rounding_all);
    // The summaries over all kinds are single bytes of their own. Clearing the tables does not
    // touch them, and one left at 1 would carry an answer from a filled state into a test that
    // expects an empty one.
    for (uint8_t *b : {&support_datatype_all, &support_divide_all, &support_inf_all, &support_io_all,
                       &support_NaN_all, &support_sqrt_all, &support_subnormal_all,
                       &support_underflow_control_all, &support_standard_all, &support_datatype_any,
                       &support_divide_any, &support_inf_any, &support_NaN_any, &support_sqrt_any,
                       &support_subnormal_any, &support_rounding_all_any})
        *b = 0;
}

// Builds references to module procedures by hand and passes them to ev_known_function, which works
// from a procedure's known_code. The support tables are global, so they are cleared before and
// after each test; a test that needs them filled calls init_ieee_support itself.
class Known : public Expr {
protected:
    // Made anew in SetUp for each test, and used by flag_constant for FLAG and rounding values
    // alike.
    Symbol *flag_type = nullptr;
    void SetUp() override
    {
        Expr::SetUp();
        clear_ieee_support();
        flag_type = derived_type("IEEE_FLAG_TYPE");
    }
    void TearDown() override
    {
        clear_ieee_support();
        Expr::TearDown();
    }

    // A module procedure of the code, of default LOGICAL result unless
    // given, and a generic of the name it is referenced through.
    Symbol *known(const std::string &name, uint8_t code, uint32_t type = DT_LOGICAL,
                  uint32_t cdtype = CD_LOGICAL4)
    {
        // The counter gives each procedure its own name, KNOWN1, KNOWN2 and so on, so many can be
        // made in one test. The name passed in is ignored; messages that show an intrinsic's name
        // get it from the generic.
        static int serial = 0;
        (void)name;
        Symbol *p = entity("KNOWN" + std::to_string(++serial), S_PROCEDURE, type, cdtype);
        p->pkind = PK_MODULE;
        // This code picks the function. Nothing in the procedure's own name does.
        p->proc.known_code = code;
        return p;
    }
    // The reference G(actuals...), typed from the procedure as the generic
    // reference's evaluation types it before this step.
    Inode reference(Symbol *g, Symbol *p, const std::vector<Inode> &actuals)
    {
        // The function's name is the first daughter and the actuals are appended after it in the
        // order given, which is the order positional matching relies on.
        Inode ref = PT_new(N_FUNCTION_REFERENCE, PT_leaf(N_NAME, int64_t(find_symptr(g))));
        for (Inode a : actuals) PT_appsub(ref, a);
        // Result type, kind and length come from the procedure and not from the generic, which has
        // no type. Without this step a folded value would have no type to be stored under.
        SET_TYPE_INFO(ref, p->cdtype, p->type, uint32_t(p->kind), uint32_t(p->len), 0);
        return ref;
    }
    Symbol *generic_named(const std::string &name) { return entity(name, S_GENERIC, DT_UNKNOWN, 0); }
    // An evaluated actual from the builder's text.
    Inode actual(const std::string &text, const Bindings &names = {})
    {
        Inode a = build(text, names);
        // An actual has to be evaluated before it goes into a reference, because the checks read
        // its type, rank, shape and flags.
        EXPECT_TRUE(eval(a)) << text;
        return a;
    }
    // A constant of IEEE_FLAG_TYPE (or of the rounding type) whose integer
    // component is v.
    Inode flag_constant(int32_t v, bool constant = true)
    {
        // A counter separate from the one in known, so the names FLAG1, FLAG2 and so on stay
        // distinct within a test.
        static int serial = 0;
        Symbol *c = entity("FLAG" + std::to_string(++serial), S_PARAMETER, handle(flag_type), handle(flag_type));
        Inode n = PT_leaf(N_NAME, int64_t(find_symptr(c)));
        // Set by hand instead of through eval, so the same name can stand for a constant or, with
        // the flag left out, for a value not known until run time.
        set_attributes(n, {handle(flag_type), handle(flag_type), 0, 0, 0, 0, constant ? NODE_FLAG_CONSTANT : 0});
        if (constant) {
            // The stored value of the derived-type constant is just its one integer component,
            // four bytes. The buffer comes from malloc90 and is handed to the node, so it is not
            // freed here.
            auto *word = static_cast<int32_t *>(malloc90(sizeof(int32_t)));
            *word = v;
            store_valuep(n, word);
        }
        return n;
    }
    static Inode keyword(const char *k, Inode v)
    {
        return PT_new2(N_KEYWORD_ARGUMENT, PT_leaf(N_ARGUMENT_KEYWORD, int64_t(mkstring(k))), v);
    }
    // -1 unfolded, else the folded value.
    static int64_t folded(Inode ref) { return is_constant(ref) ? get_iscalar(ref) : -1; }
};

// The same rows run twice, first on the cleared tables and then on the filled ones. Type matters
// as well as support: with filled tables IEEE_SUPPORT_DATATYPE gives 1 for 1.0 but 0 for the
// INTEGER 1 and for a COMPLEX value.
TEST_F(Known, SupportEnquiriesFromEmptyAndFilledTables)
{
    struct Case {
        const char *name;
        uint8_t code;
        const char *argument;  // null: none
        int64_t empty, filled;
    } cases[] = {
        {"IEEE_SUPPORT_DATATYPE", KNOWN_IEEE_SUPPORT_DATATYPE, nullptr, 0, 0},
        {"IEEE_SUPPORT_DATATYPE", KNOWN_IEEE_SUPPORT_DATATYPE, "1.0", 0, 1},
        {"IEEE_SUPPORT_DATATYPE", KNOWN_IEEE_SUPPORT_DATATYPE, "1", 0, 0},
        {"IEEE_SUPPORT_DATATYPE", KNOWN_IEEE_SUPPORT_DATATYPE, "(cplx 1.0 2.0)", 0, 0},
        {"IEEE_SUPPORT_NAN", KNOWN_IEEE_SUPPORT_NAN, nullptr, 0, 1},
        {"IEEE_SUPPORT_NAN", KNOWN_IEEE_SUPPORT_NAN, "d", 0, 1},
        {"IEEE_SUPPORT_INF", KNOWN_IEEE_SUPPORT_INF, "d", 0, 1},
        {"IEEE_SUPPORT_DIVIDE", KNOWN_IEEE_SUPPORT_DIVIDE, "1.0", 0, 1},
        {"IEEE_SUPPORT_SQRT", KNOWN_IEEE_SUPPORT_SQRT, nullptr, 0, 0},
        {"IEEE_SUPPORT_DENORMAL", KNOWN_IEEE_SUPPORT_SUBNORMAL, "1.0", 0, 1},
        {"IEEE_SUPPORT_STANDARD", KNOWN_IEEE_SUPPORT_STANDARD, "1.0", 0, 1},
        {"IEEE_SUPPORT_UNDERFLOW_CONTROL", KNOWN_IEEE_SUPPORT_UNDERFLOW_CONTROL, "i", 0, 0},
        // IEEE_SUPPORT_IO is true whatever the tables and the argument.
        {"IEEE_SUPPORT_IO", KNOWN_IEEE_SUPPORT_IO, nullptr, 1, 1},
        {"IEEE_SUPPORT_IO", KNOWN_IEEE_SUPPORT_IO, "1", 1, 1},
    };
    Bindings names{{"d", variable("d", DT_REAL, CD_REAL8)}, {"i", variable("i")}};
    // The cdtype given to variable makes d a REAL(8), and its kind is set here to agree with it.
    names["d"]->kind = 8;
    for (int filled = 0; filled < 2; ++filled) {
        // Filled only for the second pass. The order cannot be turned round without clearing the
        // tables in between.
        if (filled) init_ieee_support();
        for (const Case &c : cases) {
            Symbol *p = known(c.name, c.code);
            std::vector<Inode> args;
            if (c.argument) args.push_back(actual(c.argument, names));
            Inode ref = reference(generic_named(c.name), p, args);
            EXPECT_EQ(ev_known_function(ref, p, generic_named(c.name), EXPR_ORDINARY), 1) << c.name;
            EXPECT_EQ(folded(ref), filled ? c.filled : c.empty)
                << c.name << " " << (c.argument ? c.argument : "") << " filled " << filled;
            EXPECT_EQ(tree_node(ref)->type, DT_LOGICAL);
        }
        // No row may report anything in either pass. That is why the subnormal row goes by the
        // name IEEE_SUPPORT_DENORMAL: under the other name the same code gives an extension
        // message.
        EXPECT_EQ(messages(), (std::vector<std::pair<int, int>>{})) << lines();
    }
}

// Without X the answer has to hold for the half kind too: flag 4 gives 1 for the single s but 0
// for h, and so 0 with no X.
TEST_F(Known, SupportFlagByPositionAndKeyword)
{
    init_ieee_support();
    Symbol *half = variable("h", DT_REAL, CD_HREAL);
    half->kind = 2;
    Symbol *single = variable("s", DT_REAL, CD_REAL4);
    Bindings names{{"h", half}, {"s", single}};
    Symbol *p = known("IEEE_SUPPORT_FLAG", KNOWN_IEEE_SUPPORT_FLAG);
    Symbol *g = generic_named("IEEE_SUPPORT_FLAG");
    // IEEE_UNDERFLOW (5) holds for half REAL, IEEE_INEXACT (4) does not.
    struct Case {
        int32_t flag;
        const char *x;
        int64_t value;
    } cases[] = {{5, "h", 1}, {4, "h", 0}, {4, "s", 1}, {1, nullptr, 1}, {4, nullptr, 0}};
    for (const Case &c : cases) {
        // Form 0 passes the arguments by position, form 1 by keyword in the usual order, form 2 by
        // keyword reversed. Without X there is nothing to reverse, so the last form is left out.
        for (int form = 0; form < (c.x ? 3 : 2); ++form) {
            std::vector<Inode> args;
            if (form == 0) {
                args.push_back(flag_constant(c.flag));
                if (c.x) args.push_back(actual(c.x, names));
            } else if (form == 1) {
                args.push_back(keyword("FLAG", flag_constant(c.flag)));
                if (c.x) args.push_back(keyword("X", actual(c.x, names)));
            } else {
                // With X in front, FLAG has to be found by its keyword. Taking the first actual as
                // FLAG would read a REAL variable as the flag.
                args.push_back(keyword("X", actual(c.x, names)));
                args.push_back(keyword("FLAG", flag_constant(c.flag)));
            }
            Inode ref = reference(g, p, args);
            EXPECT_EQ(ev_known_function(ref, p, g, EXPR_ORDINARY), 1);
            EXPECT_EQ(folded(ref), c.value) << c.flag << " " << (c.x ? c.x : "-") << " form " << form;
        }
    }
    // A FLAG that is not constant leaves the reference valid and unfolded.
    Inode ref = reference(g, p, {flag_constant(1, false), actual("s", names)});
    // The value may still be valid at run time, so this is neither an error nor a result of 0: the
    // call returns 1 and the node stays without a value.
    EXPECT_EQ(ev_known_function(ref, p, g, EXPR_ORDINARY), 1);
    EXPECT_FALSE(is_constant(ref));
    EXPECT_EQ(messages(), (std::vector<std::pair<int, int>>{}));
}

// FLAG runs from 1 to 5 and ROUND_VALUE from 1 to 6. The rows try the values at and just past the
// upper ends, and 0 for FLAG. Out of range is an error with result 0, unlike a value in range that
// is merely unsupported, which folds to 0 and returns 1.
TEST_F(Known, SelectorsOutOfRange)
{
    init_ieee_support();
    struct Case {
        const char *name;
        uint8_t code;
        int32_t value;
        int result;
        const char *line;
    } cases[] = {
        {"IEEE_SUPPORT_FLAG", KNOWN_IEEE_SUPPORT_FLAG, 0, 0, "Error: Invalid value for FLAG argument (no. 1) of IEEE_SUPPORT_FLAG\n"},
        {"IEEE_SUPPORT_FLAG", KNOWN_IEEE_SUPPORT_FLAG, 6, 0, "Error: Invalid value for FLAG argument (no. 1) of IEEE_SUPPORT_FLAG\n"},
        {"IEEE_SUPPORT_HALTING", KNOWN_IEEE_SUPPORT_HALTING, 6, 0, "Error: Invalid value for FLAG argument (no. 1) of IEEE_SUPPORT_HALTING\n"},
        {"IEEE_SUPPORT_HALTING", KNOWN_IEEE_SUPPORT_HALTING, 5, 1, ""},
        {"IEEE_SUPPORT_ROUNDING", KNOWN_IEEE_SUPPORT_ROUNDING, 7, 0, "Error: Invalid value for ROUND_VALUE argument (no. 1) of IEEE_SUPPORT_ROUNDING\n"},
        {"IEEE_SUPPORT_ROUNDING", KNOWN_IEEE_SUPPORT_ROUNDING, 6, 1, ""},
    };
    for (const Case &c : cases) {
        recorded().clear();
        Symbol *p = known(c.name, c.code);
        Symbol *g = generic_named(c.name);
        Inode ref = reference(g, p, {flag_constant(c.value)});
        EXPECT_EQ(ev_known_function(ref, p, g, EXPR_ORDINARY), c.result) << c.name << " " << c.value;
        // Compared as a whole, so a row with an empty line also proves that nothing was reported.
        EXPECT_EQ(lines(), c.line);
        EXPECT_EQ(is_constant(ref), c.result == 1);
    }
    // In range: halting for every FLAG, no rounding mode 5 or 6.
    Symbol *p = known("IEEE_SUPPORT_HALTING", KNOWN_IEEE_SUPPORT_HALTING);
    // The procedure stands in for the generic as well. That is enough here, because no message
    // showing the name is expected.
    Inode ref = reference(p, p, {flag_constant(3)});
    ev_known_function(ref, p, p, EXPR_ORDINARY);
    EXPECT_EQ(folded(ref), 1);
    Symbol *r = known("IEEE_SUPPORT_ROUNDING", KNOWN_IEEE_SUPPORT_ROUNDING);
    ref = reference(r, r, {flag_constant(5), actual("1.0")});
    ev_known_function(ref, r, r, EXPR_ORDINARY);
    EXPECT_EQ(folded(ref), 0);
}

TEST_F(Known, SubnormalNameIsAFortran2018Extension)
{
    // One procedure serves both names, so the extension message can depend only on the generic it
    // is referenced through. The tables are still cleared, which makes both answers 0.
    Symbol *p = known("IEEE_SUPPORT_SUBNORMAL", KNOWN_IEEE_SUPPORT_SUBNORMAL);
    for (const char *name : {"IEEE_SUPPORT_SUBNORMAL", "IEEE_SUPPORT_DENORMAL"}) {
        recorded().clear();
        Symbol *g = generic_named(name);
        Inode ref = reference(g, p, {});
        EXPECT_EQ(ev_known_function(ref, p, g, EXPR_ORDINARY), 1);
        EXPECT_EQ(folded(ref), 0);
        if (std::strcmp(name, "IEEE_SUPPORT_SUBNORMAL") == 0) {
            EXPECT_EQ(messages(), (std::vector<std::pair<int, int>>{{5066, MC_EXTENSION_F2018}}));
            EXPECT_NE(lines().find("Use of IEEE_SUPPORT_SUBNORMAL function in intrinsic module IEEE_ARITHMETIC"),
                      std::string::npos);
        } else {
            EXPECT_EQ(messages(), (std::vector<std::pair<int, int>>{}));
        }
    }
}

// An accepted size is element size times element count: m has 3 * 4 elements of 4 bytes, 48 in
// all, and e has an extent of 0 and so size 0. Some faults refuse the reference with result 0 and
// no value, as for c2, l4 and dd; others report but still fold, as for p.
TEST_F(Known, CSizeofChecksAndSizes)
{
    Symbol *m = variable("m", DT_REAL, CD_REAL4);
    bounds(m, {{1, 3}, {1, 4}});
    Symbol *empty = variable("e", DT_REAL, CD_REAL8);
    empty->kind = 8;
    bounds(empty, {{1, 2}, {1, 0}});
    Symbol *c1 = variable("c1", DT_CHARACTER, CD_CHARACTER);
    c1->len = 1;
    Symbol *c2 = variable("c2", DT_CHARACTER, CD_CHARACTER);
    c2->len = 2;
    Symbol *l4 = variable("l4", DT_LOGICAL, CD_LOGICAL4);
    Symbol *l1 = variable("l1", DT_LOGICAL, CD_LOGICAL1);
    l1->kind = 1;
    Symbol *dd = variable("dd", DT_REAL, CD_DDREAL);
    dd->kind = 16;
    Symbol *p = variable("p", DT_REAL, CD_REAL4, ATTR_POINTER);
    Symbol *a = variable("a", DT_INTEGER, CD_INTEGER4, ATTR_ALLOCATABLE);
    // Bounds come first because they set up the array description that the next line changes to a
    // deferred shape.
    bounds(a, {{1, 5}});
    a->ai->shape_kind = SHAPE_DEFERRED;
    Bindings names{{"m", m}, {"e", empty}, {"c1", c1}, {"c2", c2}, {"l4", l4}, {"l1", l1}, {"dd", dd},
                   {"p", p}, {"a", a}};
    // Expected in front of each row's own number: the use of the function is reported before its
    // argument is looked at.
    const int C_SIZEOF_NOTE = 5066;
    struct Case {
        const char *argument;
        int result;
        int64_t size;  // -1 not folded
        std::vector<int> numbers;
    } cases[] = {
        {"m", 1, 48, {C_SIZEOF_NOTE}},
        {"e", 1, 0, {C_SIZEOF_NOTE}},
        {"c1", 1, 1, {C_SIZEOF_NOTE}},
        {"c2", 0, -1, {C_SIZEOF_NOTE, 5074}},
        {"l4", 0, -1, {C_SIZEOF_NOTE, 5067}},
        {"l1", 1, 1, {C_SIZEOF_NOTE}},
        {"dd", 0, -1, {C_SIZEOF_NOTE, 5067}},
        // An error, and the size is still folded.
        {"p", 1, 4, {C_SIZEOF_NOTE, 5071}},
        {"1.0", 1, 4, {C_SIZEOF_NOTE, 5476}},
        {"(elem m 1 2)", 1, 4, {C_SIZEOF_NOTE, 5476}},
    };
    Symbol *sizeof_ = known("C_SIZEOF", KNOWN_C_SIZEOF, DT_INTEGER, CD_INTEGER8);
    Symbol *g = generic_named("C_SIZEOF");
    for (const Case &c : cases) {
        recorded().clear();
        // The actual is made after the messages are cleared, so a message from evaluating it would
        // show up in the comparison as well.
        Inode ref = reference(g, sizeof_, {actual(c.argument, names)});
        EXPECT_EQ(ev_known_function(ref, sizeof_, g, EXPR_ORDINARY), c.result) << c.argument;
        EXPECT_EQ(folded(ref), c.size) << c.argument;
        EXPECT_EQ(numbers(), c.numbers) << c.argument << "\n" << lines();
    }
    recorded().clear();
    Inode ref = reference(g, sizeof_, {actual("m", names)});
    ev_known_function(ref, sizeof_, g, EXPR_ORDINARY);
    // The table compares numbers only. Here the severity and the full text of the note are
    // compared once, on an argument that causes no other message.
    EXPECT_EQ(messages(), (std::vector<std::pair<int, int>>{{5066, MC_EXTENSION_F2008}}));
    EXPECT_EQ(lines(), "Extension(F2008): Use of C_SIZEOF function in intrinsic module ISO_C_BINDING\n");

    // The texts: with and without the argument's description.
    struct Text {
        Inode x;
        const char *line;
    } texts[] = {
        {actual("c2", names), "Error: Argument c2 to C_SIZEOF function in intrinsic module ISO_C_BINDING has character length 2\n"},
        {actual("l4", names), "Error: Argument l4 to C_SIZEOF function in intrinsic module ISO_C_BINDING is of non-interoperable type LOGICAL\n"},
        {actual("p", names), "Error: Argument p to C_SIZEOF function in intrinsic module ISO_C_BINDING has the POINTER attribute\n"},
        {actual("a", names), "Error: Argument a to C_SIZEOF function in intrinsic module ISO_C_BINDING has the ALLOCATABLE attribute\n"},
    };
    for (const Text &t : texts) {
        recorded().clear();
        ref = reference(g, sizeof_, {t.x});
        ev_known_function(ref, sizeof_, g, EXPR_ORDINARY);
        // Entry 0 is the note on the use of the function and entry 1 the argument's own message.
        // The size is asserted first because entry 1 is read next.
        ASSERT_EQ(recorded().size(), 2u) << lines();
        EXPECT_EQ(recorded()[1].line + "\n", t.line);
    }
}

TEST_F(Known, CSizeofOfAssumedShapeAndVariableLength)
{
    Symbol *sizeof_ = known("C_SIZEOF", KNOWN_C_SIZEOF, DT_INTEGER, CD_INTEGER8);
    Symbol *g = generic_named("C_SIZEOF");
    // An assumed-shape dummy: 5073 (a report) and no size.
    Symbol *x = dummy("x", DT_REAL, CD_REAL4);
    arrayinfo *ai = array_spec(x, 1, SHAPE_ASSUMED);
    // The bounds of an assumed-shape dimension: the lower one is an implicit 1 and the upper one
    // is left open until the call.
    ai->dims[0] = Dimension_entry{1, 0, BOUND_IMPLICIT_ONE, BOUND_DEFERRED, {0, 0, 0}};
    Inode xn = PT_leaf(N_NAME, int64_t(find_symptr(x)));
    // Rank 1 with the extent -1, which stands for an extent not known. With it no element count
    // can be formed, so the reference is accepted but gets no value.
    Shape_record unknown{1, {-1}};
    set_attributes(xn, {CD_REAL4, DT_REAL, 0, 0, 1, mkshape(unknown), 0});
    Inode ref = reference(g, sizeof_, {xn});
    EXPECT_EQ(ev_known_function(ref, sizeof_, g, EXPR_ORDINARY), 1);
    EXPECT_FALSE(is_constant(ref));
    // 5073 comes as a Fortran 2018 extension and not as an error, which agrees with the result 1
    // above.
    EXPECT_EQ(messages(), (std::vector<std::pair<int, int>>{{5066, MC_EXTENSION_F2008}, {5073, MC_EXTENSION_F2018}}));

    // A CHARACTER of a length not known: 5069, or 5070 when the argument
    // cannot be described (a resolved reference); and the twin of 5476.
    struct Case {
        uint32_t ntype;
        int32_t length;
        std::vector<int> numbers;
        int result;
    } cases[] = {
        {N_NAME, -4, {5066, 5069}, 0},
        {N_FUNCTION_REFERENCE_2, -4, {5066, 5070}, 0},
        {N_FUNCTION_REFERENCE_2, 3, {5066, 5075}, 0},
        {N_FUNCTION_REFERENCE_2, 1, {5066, 5477}, 1},
    };
    Symbol *s = variable("s", DT_CHARACTER, CD_CHARACTER);
    for (const Case &c : cases) {
        recorded().clear();
        // A plain name can be described in a message, a resolved reference cannot. For the latter,
        // length 3 gives 5075 where the variable c2 of length 2 gave 5074, and length 1 passes
        // with 5477.
        Inode v = c.ntype == N_NAME ? PT_leaf(N_NAME, int64_t(find_symptr(s)))
                                    : PT_new(c.ntype, PT_leaf(N_PROCEDURE_NAME, int64_t(find_symptr(s))));
        // The length -4 marks a length not known. It goes through an unsigned field, hence the
        // cast, and has to be seen as unknown there and not as a huge length.
        set_attributes(v, {CD_CHARACTER, DT_CHARACTER, 0, uint32_t(c.length), 0, 0, 0});
        ref = reference(g, sizeof_, {v});
        EXPECT_EQ(ev_known_function(ref, sizeof_, g, EXPR_ORDINARY), c.result);
        EXPECT_EQ(numbers(), c.numbers) << lines();
    }
}

TEST_F(Known, CompilerVersionAndOptions)
{
    const std::string version = "ZUN Fortran Compiler Release 7.1(Quellmar) Build 7125";
    // The first row uses 53 as the exact length and the second expects 60 - 53 = 7 blanks, so a
    // changed version text has to stop the test here.
    ASSERT_EQ(version.size(), 53u);
    struct Case {
        int32_t length;
        std::string text;  // "-" not folded
    } cases[] = {
        {53, version},
        {60, version + "       "},
        {10, version.substr(0, 10)},
        {0, ""},
        {-4, "-"},
    };
    Symbol *g = generic_named("COMPILER_VERSION");
    for (const Case &c : cases) {
        Symbol *p = known("HIDDEN_COMPILER_VERSION", KNOWN_COMPILER_VERSION, DT_CHARACTER, CD_CHARACTER);
        // The procedure's declared length decides the result: 60 pads the text with blanks, 10
        // cuts it, 0 gives an empty constant, and the unknown length -4 leaves the reference
        // unfolded.
        p->len = c.length;
        Inode ref = reference(g, p, {});
        EXPECT_EQ(ev_known_function(ref, p, g, EXPR_CONSTANT), 1);
        if (c.text == "-") {
            EXPECT_FALSE(is_constant(ref));
            // An unfolded reference has no stored text, so the checks below must not be reached.
            continue;
        }
        ASSERT_TRUE(is_constant(ref)) << c.length;
        EXPECT_EQ(std::string(static_cast<const char *>(get_valuep(ref)), size_t(c.length)), c.text);
        // A NUL follows the text at index length even when it was cut or is empty.
        EXPECT_EQ(static_cast<const char *>(get_valuep(ref))[c.length], 0);
    }
    // The options: the empty text, of length 0.
    Symbol *o = known("HIDDEN_COMPILER_OPTIONS", KNOWN_COMPILER_OPTIONS, DT_CHARACTER, CD_CHARACTER);
    // Unlike the version, the options fold even from the unknown length -4, and the node's length
    // becomes 0, that of the text itself.
    o->len = -4;
    Inode ref = reference(generic_named("COMPILER_OPTIONS"), o, {});
    EXPECT_EQ(ev_known_function(ref, o, o, EXPR_CONSTANT), 1);
    ASSERT_TRUE(is_constant(ref));
    EXPECT_EQ(tree_node(ref)->length, 0u);
    EXPECT_STREQ(static_cast<const char *>(get_valuep(ref)), "");
    // Nothing is cleared in this test, so this covers the version rows as well.
    EXPECT_EQ(messages(), (std::vector<std::pair<int, int>>{}));
}

TEST_F(Known, RunTimeEnquiriesAndUnknownCodes)
{
    // These depend on addresses or values at run time. The reference is accepted and must stay
    // without a value, even with the constant 1.0 as its argument.
    for (uint8_t code : {KNOWN_C_ASSOCIATED, KNOWN_C_LOC, KNOWN_IEEE_IS_NAN, KNOWN_IEEE_COPY_SIGN}) {
        Symbol *p = known("RUNTIME", code);
        Inode ref = reference(p, p, {actual("1.0")});
        EXPECT_EQ(ev_known_function(ref, p, p, EXPR_ORDINARY), 1);
        EXPECT_FALSE(is_constant(ref));
    }
    // A subroutine's code has no meaning in a function reference, so it ends in a panic and not in
    // a message. The expected text uses f->name because the procedure is really called KNOWN and a
    // serial number.
    Symbol *f = known("C_F_POINTER", KNOWN_C_F_POINTER, DT_SUBROUTINE, 0);
    Inode ref = reference(f, f, {});
    EXPECT_PANIC(ev_known_function(ref, f, f, EXPR_ORDINARY), std::string("Unknown known function ") + strptr_to_charp(f->name));
}

} // namespace
