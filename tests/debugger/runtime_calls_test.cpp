// The texts of the run-time calls: the commands for whole arrays, sections
// and elements of each group of shape kinds, the section codes, the
// seven-slot element padding, the bounds that cannot be read, the scratch
// variables by cdtype, the character scratch and the assignment sequences.
#include "names_fixture.h"

#include "printers/runtime_calls.h"

namespace {

using namespace names_fixture;

// Fixture with one external subroutine, SUB, as the current scope, so names looked up by text and
// arrays made by array() meet in the same place. The tests compare complete command texts, so a
// changed space, argument or order in the printer shows up as a failure here.
class Runtime_calls : public Names {
protected:
    // The base set-up runs first because SUB is declared in the global scope it leaves ready. The
    // message record is emptied last, so said() reports just what the test itself provoked.
    void SetUp() override
    {
        Names::SetUp();
        sub_scope = procedure(global_scope, "SUB", PK_EXTERNAL, DT_SUBROUTINE, &sub);
        current_scope = sub_scope;
        recorded().clear();
    }
    // An array of SUB with the given storage, attributes and dimensions.
    Symbol *array(const char *name, uint8_t shape_kind, const std::vector<Bound> &dims, uint32_t cdtype = CD_REAL4,
                  int storage = STG_AUTOMATIC, uint32_t flags = 0)
    {
        // The declared type follows from the cdtype, so a test gives just one of them: CD_COMPLEX8
        // yields DT_COMPLEX. Whatever fits none of the four families falls through to
        // DT_CHARACTER, and such an array still needs its len set by the test.
        uint32_t type = is_integer_cdtype(cdtype)   ? DT_INTEGER
                        : is_real_cdtype(cdtype)    ? DT_REAL
                        : is_logical_cdtype(cdtype) ? DT_LOGICAL
                        : is_complex_cdtype(cdtype) ? DT_COMPLEX
                                                    : DT_CHARACTER;
        Symbol *s = variable(name, sub_scope, storage, flags, type);
        s->cdtype = cdtype;
        s->ai = array_of(dims);
        // The shape kind is set by hand and not worked out from the bounds, so a test can pair any
        // kind with any bounds, even a kind the printer does not know, such as 9.
        s->ai->shape_kind = shape_kind;
        return s;
    }
    // Joins the commands for one comparison. A command that does not end in a newline, or is
    // empty, gets a visible "|" before the break, so a lost or added newline cannot go unnoticed.
    static std::string joined(const Command_list &c)
    {
        std::string s;
        for (const std::string &t : c) s += t + (t.empty() || t.back() != '\n' ? "|\n" : "");
        return s;
    }
    // A Bound holds the lower bound, the upper bound, then how each of the two is given. {1, 10,
    // 1, 1} is 1:10 with both constant; a 2 in either of the last places marks an expression, and
    // a 4 in the last place an assumed-size upper bound.
    static constexpr Bound ONE_TO_10{1, 10, 1, 1};
    Scope *sub_scope = nullptr;
    Symbol *sub = nullptr;
};

TEST_F(Runtime_calls, SectionOfAnExplicitShapeArray)
{
    Symbol *a = array("A", 1, {ONE_TO_10});
    Command_list c;
    // The result is the number of commands added: one for the single dimension, two for the
    // declared bounds and one that prints. The section limits 2 and 5 travel apart from the
    // declared bounds 1 and 10, and both are needed in the calls.
    EXPECT_EQ(show_array_section(a, "(SEC_FIXED,2,5,1)", c), 4);
    EXPECT_EQ(joined(c), "call __ZUNf90_section(0,3,2,5,1)\n"
                         "call __ZUNf90_store_upper(1,(Offset)10)\n"
                         "call __ZUNf90_store_lower(1,(Offset)1)\n"
                         "call __ZUNf90_pfarray_sec(4,\"A\",&a_[0],1,0)\n");
    // The same request by name, as the user typed it.
    Command_list byname;
    EXPECT_EQ(show_array_section("a(SEC_FIXED,2,5,1)", byname), 4);
    EXPECT_EQ(byname, c);
}

TEST_F(Runtime_calls, SectionCodes)
{
    struct Case {
        const char *spec;
        const char *command;
        const char *last_upper;
    };
    // The arguments are the dimension, a code, lower bound, upper bound and stride. The code is 0
    // with neither bound given, 1 with the lower, 2 with the upper and 3 with both; a bound that
    // is not given is sent as 1. A plain subscript 5 becomes the section 5 to 5 with stride 1.
    const std::vector<Case> cases = {
        {"(SEC_DEFAULT,1)", "call __ZUNf90_section(0,0,1,1,1)\n", ""},
        {"(SEC_FIXEDLOW,3,1)", "call __ZUNf90_section(0,1,3,1,1)\n", ""},
        {"(SEC_FIXEDUP,4,1)", "call __ZUNf90_section(0,2,1,4,1)\n", "4"},
        {"(5)", "call __ZUNf90_section(0,3,5,5,1)\n", "5"},
        {"(SEC_FIXED,1,9,2)", "call __ZUNf90_section(0,3,1,9,2)\n", "9"},
        {"(SEC_DEFAULT,3)", "call __ZUNf90_section(0,0,1,1,3)\n", ""},
    };
    for (const Case &k : cases) {
        Command_list c;
        EXPECT_EQ(calc_section(std::string("a_") + k.spec, c), 1) << k.spec;
        EXPECT_EQ(joined(c), k.command) << k.spec;
        // last_upper outlives the call, so each call must reset it. The final case proves it: the
        // one before leaves "9", and "(SEC_DEFAULT,3)" has to bring it back to empty.
        EXPECT_EQ(last_upper, k.last_upper) << k.spec;
    }
    // Two dimensions: one command each, counted from 0; last_upper follows
    // the last dimension alone.
    Command_list c;
    // The first dimension has the upper bound 3, yet last_upper ends up empty because the second
    // has none. Keeping the 3 would let it pass for the last extent of an assumed-size array.
    EXPECT_EQ(calc_section("a_(SEC_FIXED,1,3,1,SEC_DEFAULT,2)", c), 2);
    EXPECT_EQ(joined(c), "call __ZUNf90_section(0,3,1,3,1)\ncall __ZUNf90_section(1,0,1,1,2)\n");
    EXPECT_EQ(last_upper, "");
}

TEST_F(Runtime_calls, MalformedSectionsAreRefused)
{
    // In turn: SEC_FIXED without its stride, SEC_FIXEDLOW without its stride, SEC_DEFAULT with no
    // value, an empty second subscript, and a list that is not closed.
    for (const char *t : {"a_(SEC_FIXED,1,2)", "a_(SEC_FIXEDLOW,1)", "a_(SEC_DEFAULT)", "a_(1,)", "a_(1"}) {
        // The list starts with a command of the caller's, so a refusal is seen neither to add
        // commands nor to drop those already there.
        Command_list c{"kept\n"};
        EXPECT_EQ(calc_section(t, c), 0) << t;
        EXPECT_EQ(c.size(), 1u) << t;
    }
    EXPECT_EQ(said().size(), 5u);
}

TEST_F(Runtime_calls, SectionOfTooFewOrTooManyDimensions)
{
    Symbol *m = array("M", 1, {ONE_TO_10, {1, 5, 1, 1}});
    // Each list is well formed by itself, with one and with three dimensions, but M has two. The
    // refusal leaves no section command behind, and said() must empty the record as it reads it,
    // since each round expects exactly one message.
    for (const char *spec : {"(SEC_FIXED,2,5,1)", "(1,2,3)"}) {
        Command_list c;
        EXPECT_EQ(show_array_section(m, spec, c), 0);
        EXPECT_TRUE(c.empty());
        EXPECT_EQ(said(), std::vector<std::string>{"Error: Must specify 2 dimensions"});
    }
}

TEST_F(Runtime_calls, WholeArraysByGroup)
{
    Symbol *a = array("A", 1, {ONE_TO_10, {0, 4, 1, 1}});
    Symbol *v = array("V", 2, {{1, 0, 2, 2}}, CD_INTEGER4, STG_DUMMY, ATTR_DUMMY);
    Symbol *d = array("D", 5, {{1, 0, 5, 3}}, CD_REAL8, STG_DUMMY, ATTR_DUMMY);
    Symbol *p = array("P", 8, {{1, 0, 5, 3}}, CD_INTEGER4, STG_AUTOMATIC, ATTR_POINTER);
    // P and Q differ only in being a dummy: a dummy pointer is already passed by address, so Q is
    // printed with q_ where P needs &p_.
    Symbol *q = array("Q", 8, {{1, 0, 5, 3}}, CD_INTEGER4, STG_DUMMY, ATTR_POINTER | ATTR_DUMMY);
    Symbol *al = array("AL", 8, {{1, 0, 5, 3}, {1, 0, 5, 3}}, CD_REAL4, STG_AUTOMATIC, ATTR_ALLOCATABLE);
    Symbol *ch = array("CH", 1, {{1, 3, 1, 1}}, CD_CHARACTER);
    // array() does not set a length, so the character arrays get theirs here. The two lengths
    // reach the calls in different places: 4 as the last argument for CH, 6 after the name for CD.
    ch->len = 4;
    Symbol *cd = array("CD", 8, {{1, 0, 5, 3}}, CD_CHARACTER, STG_AUTOMATIC, ATTR_ALLOCATABLE);
    cd->len = 6;
    struct Case {
        Symbol *s;
        int n;
        const char *commands;
    };
    // Arrays with constant bounds need them sent first, lower before upper and in dimension order:
    // 1,0 then 10,4 for A. The others carry their bounds in v_INFO or a descriptor, so V is
    // printed despite its expression bounds. For an allocatable, the set_ call must come before
    // the print call, which reads __ZUNf90_binfo; character arrays use the ChDope form of it.
    const std::vector<Case> cases = {
        {a, 3,
         "call __ZUNf90_store_lower(2,(Offset)1,(Offset)0)\n"
         "call __ZUNf90_store_upper(2,(Offset)10,(Offset)4)\n"
         "call __ZUNf90_pfarray(4,\"A\",a_,2,0)\n"},
        {v, 1, "call __ZUNf90_piarray(3,\"V\",0,v_,&v_INFO)\n"},
        {d, 1, "call __ZUNf90_pparray(5,\"D\",1,&d_)\n"},
        {p, 1, "call __ZUNf90_pparray(3,\"P\",1,&p_)\n"},
        {q, 1, "call __ZUNf90_pparray(3,\"Q\",1,q_)\n"},
        {al, 2,
         "call __ZUNf90_set_boundsinfo(2,(__ZUNf90_Dope*)&al_)\n"
         "call __ZUNf90_piarray(4,\"AL\",0,(Pointer)al_.addr,&__ZUNf90_binfo)\n"},
        {ch, 3,
         "call __ZUNf90_store_lower(1,(Offset)1)\n"
         "call __ZUNf90_store_upper(1,(Offset)3)\n"
         "call __ZUNf90_pfarray(10,\"CH\",ch_,1,4)\n"},
        {cd, 2,
         "call __ZUNf90_set_chboundsinfo(1,(__ZUNf90_ChDope*)&cd_)\n"
         "call __ZUNf90_piarray(10,\"CD\",6,(Pointer)cd_.addr,&__ZUNf90_binfo)\n"},
    };
    for (const Case &k : cases) {
        Command_list c;
        EXPECT_EQ(show_whole_array(k.s, c), k.n) << strptr_to_charp(k.s->name);
        EXPECT_EQ(joined(c), k.commands);
    }
    Command_list byname;
    // The lookup by name takes the lower-case spelling, and the error for an unknown name repeats
    // it as typed.
    EXPECT_EQ(show_whole_array("al", byname), 2);
    EXPECT_EQ(show_whole_array("nosuch", byname), 0);
    EXPECT_EQ(said(), std::vector<std::string>{"Error: \"nosuch\" is not defined in current scope"});
}

TEST_F(Runtime_calls, AssumedSizeTakesTheLastSubscript)
{
    Symbol *b = array("B", 3, {{1, 1, 1, 4}}, CD_REAL4, STG_DUMMY, ATTR_DUMMY);
    Command_list c;
    // The 9 is a value the call must overwrite: success has to store 0, not merely leave the flag
    // alone.
    uint32_t error = 9;
    EXPECT_EQ(produce_array_element(b, c, error, "b_(7)"), 4);
    EXPECT_EQ(error, 0u);
    EXPECT_EQ(joined(c), "call __ZUNf90_elements(7,0,0,0,0,0,0)\n"
                         "call __ZUNf90_store_upper(1,(Offset)7)\n"
                         "call __ZUNf90_store_lower(1,(Offset)1)\n"
                         "call __ZUNf90_arelmf(4,\"B\",b_,1,0)\n");
    // A section gives its last upper bound; one without it is refused, and
    // so is the whole array.
    c.clear();
    // The upper bound 6 of the section stands in for the extent the declaration lacks.
    // SEC_FIXEDLOW below supplies no upper bound, so there is nothing to send and the request is
    // refused.
    EXPECT_EQ(show_array_section(b, "(SEC_FIXED,2,6,2)", c), 4);
    EXPECT_EQ(c[1], "call __ZUNf90_store_upper(1,(Offset)6)\n");
    c.clear();
    EXPECT_EQ(show_array_section(b, "(SEC_FIXEDLOW,2,1)", c), 0);
    EXPECT_EQ(show_whole_array(b, c), 0);
    // Held with a bounds object, its last extent is not known either.
    Symbol *w = array("W", 4, {{1, 1, 1, 4}}, CD_REAL4, STG_DUMMY, ATTR_DUMMY);
    // The shape kind makes the difference between W and B: a section of W takes two commands, with
    // no bounds sent. The whole array is still refused, since no subscript tells where it ends.
    EXPECT_EQ(show_whole_array(w, c), 0);
    EXPECT_EQ(show_array_section(w, "(SEC_FIXED,2,6,2)", c), 2);
    c.clear();
    EXPECT_EQ(said(), (std::vector<std::string>{
                          "Error: Assumed size array. Must specify bounds explicitly",
                          "Error: Dimension 1 of B has an assumed size bound.\nPlease specify bounds explicitly.",
                          "Error: Dimension 1 of W has an assumed size bound.\nPlease specify bounds explicitly.",
                      }));
}

TEST_F(Runtime_calls, BoundsThatCannotBeReadAreRefused)
{
    // A two-dimensional assumed-size array: the last subscript stands for
    // the last extent only.
    Symbol *b2 = array("B2", 3, {{1, 3, 1, 1}, {1, 1, 1, 4}}, CD_REAL4, STG_DUMMY, ATTR_DUMMY);
    Command_list c;
    uint32_t error;
    // The upper bounds sent are 3 and 5: the first comes from the declaration, whatever the
    // subscript 2 says, and the second from the last subscript.
    EXPECT_EQ(produce_array_element(b2, c, error, "b2_(2,5)"), 4);
    EXPECT_EQ(c[1], "call __ZUNf90_store_upper(2,(Offset)3,(Offset)5)\n");
    // Bounds given by expressions or deferred, in an array whose bounds the
    // debugger must send, are never guessed.
    Symbol *e = array("E", 3, {{1, 0x28000005, 1, 2}}, CD_REAL4);
    Symbol *l = array("L", 1, {{0x28000006, 4, 2, 1}}, CD_REAL4);
    Symbol *f = array("F", 1, {{1, 0, 5, 3}}, CD_REAL4);
    c.clear();
    EXPECT_EQ(produce_array_element(e, c, error, "e_(1)"), 0);
    EXPECT_EQ(error, 1u);
    EXPECT_EQ(show_array_section(e, "(SEC_FIXED,1,2,1)", c), 0);
    EXPECT_EQ(show_whole_array(l, c), 0);
    EXPECT_EQ(show_whole_array(f, c), 0);
    // Four refusals share this list, so it shows that the bounds are settled before anything is
    // left in it, even the elements command that would come first.
    EXPECT_TRUE(c.empty());
    EXPECT_EQ(said(), (std::vector<std::string>{
                          "Error: Dimension 1 of E has a bound given by an expression, which cannot be read here",
                          "Error: Dimension 1 of E has a bound given by an expression, which cannot be read here",
                          "Error: Dimension 1 of L has a bound given by an expression, which cannot be read here",
                          "Error: Dimension 1 of F has a deferred bound, which cannot be read here",
                      }));
}

TEST_F(Runtime_calls, ElementsArePaddedToSevenSubscripts)
{
    Symbol *t = array("T", 1, {ONE_TO_10, ONE_TO_10, ONE_TO_10}, CD_INTEGER8);
    Command_list c;
    uint32_t error;
    // Subscripts are copied as text, not evaluated, so i,j,k pass through and four zeros fill the
    // remaining slots.
    EXPECT_EQ(produce_array_element(t, c, error, "t_(i,j,k)"), 4);
    EXPECT_EQ(c[0], "call __ZUNf90_elements(i,j,k,0,0,0,0)\n");
    EXPECT_EQ(c[3], "call __ZUNf90_arelmf(14,\"T\",t_,3,0)\n");
    // An element request sets last_upper too, to the text of its last subscript; this is how an
    // assumed-size array gets its extent.
    EXPECT_EQ(last_upper, "k");
    c.clear();
    EXPECT_EQ(produce_array_element(t, c, error, "t_(1,2)"), 0);
    EXPECT_EQ(said(), std::vector<std::string>{"Error: Must specify 3 dimensions"});
}

TEST_F(Runtime_calls, ElementsByGroup)
{
    Symbol *v = array("V", 2, {{1, 0, 2, 2}}, CD_INTEGER4, STG_DUMMY, ATTR_DUMMY);
    Symbol *d = array("D", 6, {{1, 0, 5, 3}, {1, 0, 5, 3}}, CD_COMPLEX8, STG_DUMMY, ATTR_DUMMY);
    Symbol *al = array("AL", 8, {{1, 0, 5, 3}}, CD_LOGICAL4, STG_AUTOMATIC, ATTR_ALLOCATABLE);
    Symbol *odd = array("ODD", 9, {ONE_TO_10});
    struct Case {
        Symbol *s;
        const char *text;
        int n;
        uint32_t error;
        const char *commands;
    };
    // For ODD the elements command is already in the list when the shape kind turns out to be
    // unknown, so the result is 1 and not 0. A caller must look at error, not at the count, before
    // sending the list.
    const std::vector<Case> cases = {
        {v, "v_(3)", 2, 0,
         "call __ZUNf90_elements(3,0,0,0,0,0,0)\ncall __ZUNf90_arelmv(3,\"V\",v_,&v_INFO,0)\n"},
        {d, "d_(1,2)", 2, 0,
         "call __ZUNf90_elements(1,2,0,0,0,0,0)\ncall __ZUNf90_arelmp(9,\"D\",&d_,2)\n"},
        {al, "al_(4)", 3, 0,
         "call __ZUNf90_elements(4,0,0,0,0,0,0)\ncall __ZUNf90_set_boundsinfo(1,(__ZUNf90_Dope*)&al_)\n"
         "call __ZUNf90_arelmv(7,\"AL\",(Pointer)al_.addr,&__ZUNf90_binfo,0)\n"},
        {odd, "odd_(1)", 1, 1, "call __ZUNf90_elements(1,0,0,0,0,0,0)\n"},
    };
    for (const Case &k : cases) {
        Command_list c;
        uint32_t error = 9;
        EXPECT_EQ(produce_array_element(k.s, c, error, k.text), k.n) << k.text;
        EXPECT_EQ(error, k.error) << k.text;
        EXPECT_EQ(joined(c), k.commands);
    }
    EXPECT_EQ(said(), std::vector<std::string>{"Error: Unrecognised array type for ODD"});
}

TEST_F(Runtime_calls, SectionsByGroup)
{
    Symbol *v = array("V", 4, {{1, 1, 1, 4}}, CD_INTEGER4, STG_DUMMY, ATTR_DUMMY);
    Symbol *p = array("P", 8, {{1, 0, 5, 3}}, CD_REAL4, STG_AUTOMATIC, ATTR_POINTER);
    Symbol *al = array("AL", 8, {{1, 0, 5, 3}}, CD_REAL4, STG_AUTOMATIC, ATTR_ALLOCATABLE);
    struct Case {
        Symbol *s;
        int n;
        const char *commands;
    };
    // V has an assumed-size bound but is accepted without an upper bound, unlike an array of shape
    // kind 3, because v_INFO goes with the call.
    const std::vector<Case> cases = {
        {v, 2, "call __ZUNf90_section(0,0,1,1,2)\ncall __ZUNf90_piarray_sec(3,\"V\",0,&v_[0],&v_INFO)\n"},
        {p, 2, "call __ZUNf90_section(0,0,1,1,2)\ncall __ZUNf90_pparray_sec(4,\"P\",1,&p_)\n"},
        {al, 3,
         "call __ZUNf90_section(0,0,1,1,2)\ncall __ZUNf90_set_boundsinfo(1,(__ZUNf90_Dope*)&al_)\n"
         "call __ZUNf90_piarray_sec(4,\"AL\",0,(Pointer)al_.addr,&__ZUNf90_binfo)\n"},
    };
    for (const Case &k : cases) {
        Command_list c;
        EXPECT_EQ(show_array_section(k.s, "(SEC_DEFAULT,2)", c), k.n);
        EXPECT_EQ(joined(c), k.commands);
    }
}

TEST_F(Runtime_calls, ScratchVariablesByCdtype)
{
    struct Case {
        uint32_t cdtype;
        const char *value;
        const char *command;
    };
    // The digit in a scratch name is not the size in the cdtype: CD_INTEGER8 uses __ZUNf90_i4 and
    // CD_INTEGER4 plain __ZUNf90_i, and the logicals follow suit. Values are copied as text, casts
    // included, except that the parentheses of a complex value become braces.
    const std::vector<Case> cases = {
        {CD_INTEGER1, "(signed char)(2.7)", "set __ZUNf90_i1 = (signed char)(2.7)\n"},
        {CD_INTEGER2, "7", "set __ZUNf90_i2 = 7\n"},
        {CD_INTEGER4, "(int)(2.7)", "set __ZUNf90_i = (int)(2.7)\n"},
        {CD_INTEGER8, "12345678901", "set __ZUNf90_i4 = 12345678901\n"},
        {CD_REAL4, "3.0", "set __ZUNf90_r = 3.0\n"},
        {CD_REAL8, "0.25", "set __ZUNf90_dpr = 0.25\n"},
        {CD_LOGICAL1, "1", "set __ZUNf90_l1 = 1\n"},
        {CD_LOGICAL2, "0", "set __ZUNf90_l2 = 0\n"},
        {CD_LOGICAL4, "1", "set __ZUNf90_l = 1\n"},
        {CD_LOGICAL8, "1", "set __ZUNf90_l4 = 1\n"},
        {CD_COMPLEX4, "(1.0,2.0)", "set __ZUNf90_c = { 1.0,2.0 }\n"},
        {CD_COMPLEX8, "(1.0,2.0)", "set __ZUNf90_dc = { 1.0,2.0 }\n"},
    };
    for (const Case &k : cases) {
        Command_list c;
        EXPECT_EQ(set_symbol_var(k.cdtype, k.value, c), 1) << k.cdtype;
        EXPECT_EQ(joined(c), k.command);
    }
    Command_list c;
    EXPECT_EQ(set_symbol_var(CD_HREAL, "1.0", c), 0);
    // A complex value must come in parentheses. The bare 1.0 is refused and not taken as a real
    // part with a zero imaginary part.
    EXPECT_EQ(set_symbol_var(CD_COMPLEX8, "1.0", c), 0);
    EXPECT_TRUE(c.empty());
    EXPECT_EQ(said(), (std::vector<std::string>{"Error: Cannot assign to derived types - not supported",
                                                "Error: assign to complex failed"}));
}

TEST_F(Runtime_calls, CharacterScratchTakesEveryByte)
{
    Command_list c;
    // Each byte is sent as its number, so a quote (39) and a backslash (92) need no escaping. The
    // C literal here holds three bytes, hence three commands.
    EXPECT_EQ(set_string(c, "a'\\"), 3);
    EXPECT_EQ(joined(c), "set __ZUNf90_string[0] = 97\nset __ZUNf90_string[1] = 39\nset __ZUNf90_string[2] = 92\n");
    c.clear();
    EXPECT_EQ(set_string(c, ""), 0);
    EXPECT_TRUE(c.empty());
    // A value of 10001 bytes is refused as a whole; it is not cut short, and no part of it is left
    // in the list.
    EXPECT_EQ(set_symbol_var(CD_CHARACTER, std::string(10001, 'x'), c), 0);
    EXPECT_TRUE(c.empty());
}

TEST_F(Runtime_calls, AssignmentSequences)
{
    Symbol *a = array("A", 1, {ONE_TO_10});
    Command_list c;
    // The value goes into the scratch variable first because the assignment call has no argument
    // for it. Both calls append to the same list, and each returns just its own share: 1, then 3.
    EXPECT_EQ(set_symbol_var(CD_REAL4, "0", c), 1);
    EXPECT_EQ(asgn_whole_array(a, "a_", c), 3);
    EXPECT_EQ(joined(c), "set __ZUNf90_r = 0\n"
                         "call __ZUNf90_store_upper(1,(Offset)10)\n"
                         "call __ZUNf90_store_lower(1,(Offset)1)\n"
                         "call __ZUNf90_warray_asgn_f(4,\"A\",&a_,1,0)\n");
    Symbol *v = array("V", 2, {{1, 0, 2, 2}}, CD_INTEGER4, STG_DUMMY, ATTR_DUMMY);
    Symbol *b = array("B", 3, {{1, 1, 1, 4}}, CD_REAL4, STG_DUMMY, ATTR_DUMMY);
    Symbol *d = array("D", 5, {{1, 0, 5, 3}}, CD_REAL8, STG_DUMMY, ATTR_DUMMY);
    Symbol *al = array("AL", 8, {{1, 0, 5, 3}}, CD_CHARACTER, STG_AUTOMATIC, ATTR_ALLOCATABLE);
    al->len = 3;
    struct Case {
        Symbol *s;
        const char *text;
        int n;
        const char *commands;
    };
    // Bounds are sent here with the upper before the lower, the reverse of printing a whole array.
    // For B the subscript 4 serves twice, as the section 4 to 4 and as the missing upper bound.
    const std::vector<Case> sections = {
        {a, "a_(SEC_FIXED,2,5,1)", 4,
         "call __ZUNf90_section(0,3,2,5,1)\ncall __ZUNf90_store_upper(1,(Offset)10)\n"
         "call __ZUNf90_store_lower(1,(Offset)1)\ncall __ZUNf90_sect_asgn_f(4,\"A\",&a_[0],1,0)\n"},
        {b, "b_(4)", 4,
         "call __ZUNf90_section(0,3,4,4,1)\ncall __ZUNf90_store_upper(1,(Offset)4)\n"
         "call __ZUNf90_store_lower(1,(Offset)1)\ncall __ZUNf90_sect_asgn_f(4,\"B\",&b_[0],1,0)\n"},
        {v, "v_(SEC_DEFAULT,1)", 2,
         "call __ZUNf90_section(0,0,1,1,1)\ncall __ZUNf90_sect_asgn_v(3,\"V\",0,&v_[0],&v_INFO)\n"},
        {d, "d_(SEC_FIXEDUP,3,1)", 2,
         "call __ZUNf90_section(0,2,1,3,1)\ncall __ZUNf90_sect_asgn_p(5,\"D\",1,&d_)\n"},
        {al, "al_(2)", 3,
         "call __ZUNf90_section(0,3,2,2,1)\ncall __ZUNf90_set_chboundsinfo(1,(__ZUNf90_ChDope*)&al_)\n"
         "call __ZUNf90_sect_asgn_v(10,\"AL\",3,(Pointer)al_.addr,&__ZUNf90_binfo)\n"},
    };
    for (const Case &k : sections) {
        Command_list s;
        EXPECT_EQ(asgn_array_section(k.s, k.text, s), k.n) << k.text;
        EXPECT_EQ(joined(s), k.commands);
    }
    const std::vector<Case> wholes = {
        {v, "v_", 1, "call __ZUNf90_warray_asgn_v(3,\"V\",0,&v_[0],&v_INFO)\n"},
        {d, "d_", 1, "call __ZUNf90_warray_asgn_p(5,\"D\",1,&d_)\n"},
        {al, "al_", 2,
         "call __ZUNf90_set_chboundsinfo(1,(__ZUNf90_ChDope*)&al_)\n"
         "call __ZUNf90_warray_asgn_v(10,\"AL\",3,(Pointer)al_.addr,&__ZUNf90_binfo)\n"},
    };
    for (const Case &k : wholes) {
        Command_list s;
        EXPECT_EQ(asgn_whole_array(k.s, k.text, s), k.n) << k.text;
        EXPECT_EQ(joined(s), k.commands);
    }
    // A whole assumed-size array, a section without a list, a section of
    // the wrong rank: nothing is left to send.
    Command_list none;
    EXPECT_EQ(asgn_whole_array(b, "b_", none), 0);
    EXPECT_EQ(asgn_array_section(a, "a_", none), 0);
    EXPECT_EQ(asgn_array_section(a, "a_(1,2)", none), 0);
    Symbol *odd = array("ODD", 9, {ONE_TO_10});
    Symbol *scalar = variable("X", sub_scope, STG_AUTOMATIC, 0, DT_REAL);
    uint32_t error;
    // An unknown shape kind leaves nothing in the list here, even for a section, whereas
    // produce_array_element keeps its elements command in the same case.
    EXPECT_EQ(asgn_whole_array(odd, "odd_", none), 0);
    EXPECT_EQ(asgn_array_section(odd, "odd_(1)", none), 0);
    EXPECT_EQ(asgn_array_section(scalar, "x_(1)", none), 0);
    EXPECT_EQ(produce_array_element(scalar, none, error, "x_(1)"), 0);
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(said(), (std::vector<std::string>{"Error: Dimension 1 of B has an assumed size bound.\nPlease specify bounds explicitly.",
                                                "Error: Array section subscripts not found",
                                                "Error: Must specify 1 dimensions",
                                                "Error: Unrecognised array type for ODD",
                                                "Error: Unrecognised array type for ODD",
                                                "Error: X is not an array", "Error: X is not an array"}));
}

TEST_F(Runtime_calls, CharacterValues)
{
    Symbol *s = variable("S", sub_scope, STG_AUTOMATIC, 0, DT_CHARACTER);
    s->cdtype = CD_CHARACTER;
    s->len = 8;
    Symbol *t = variable("T", sub_scope, STG_DUMMY, ATTR_DUMMY, DT_CHARACTER);
    t->cdtype = CD_CHARACTER;
    // A negative len means the length is known only at run time: the scalar dummy takes it from
    // t_Len, and the arrays further down, with -1 and -2, from the len field of their descriptors.
    t->len = -1;
    Command_list c;
    EXPECT_EQ(show_scalar_char(s, c), 1);
    EXPECT_EQ(show_scalar_char(t, c), 1);
    Symbol *comp = sym("NAME", S_VARIABLE, sub_scope);
    comp->type = DT_CHARACTER;
    comp->len = 5;
    // The caller supplies the address of a component, since its name alone does not say which
    // record it belongs to; the symbol gives the label and the length 5.
    EXPECT_EQ(show_component_char(comp, "&r_.name_[0]", c), 1);
    EXPECT_EQ(joined(c), "call __ZUNf90_pschar(\"S\",s_,8)|\n"
                         "call __ZUNf90_pschar(\"T\",t_,t_Len)|\n"
                         "call __ZUNf90_pschar(\"NAME\",&r_.name_[0],5)|\n");
    Symbol *cd = array("CD", 5, {{1, 0, 5, 3}}, CD_CHARACTER, STG_DUMMY, ATTR_DUMMY);
    cd->len = -1;
    EXPECT_EQ(produce_char_length(cd), "cd_.len");
    Symbol *dl = array("DL", 8, {{1, 0, 5, 3}}, CD_CHARACTER, STG_AUTOMATIC, ATTR_ALLOCATABLE);
    dl->len = -2;
    EXPECT_EQ(produce_char_length(dl), "dl_.len");
    Command_list whole;
    EXPECT_EQ(show_whole_array(dl, whole), 2);
    // The descriptor's length stands where a fixed length such as 6 would be written as a number.
    EXPECT_EQ(whole[1], "call __ZUNf90_piarray(10,\"DL\",dl_.len,(Pointer)dl_.addr,&__ZUNf90_binfo)\n");
    EXPECT_EQ(symbol_type(cd), uint32_t(CD_CHARACTER));
}

} // namespace
