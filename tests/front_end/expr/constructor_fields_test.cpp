// The values of a structure constructor matched to the components of its
// type and its ancestors: by position, by component keyword and by
// ancestor type; the checks of a value given for a whole ancestor; the
// missing values and the notes for omitted ones.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "constructor_fixture.h"

namespace {

using namespace constructor_fixture;

// The walk follows only the chain that starts at the type's own first component and takes no step
// to a parent type. The result is null when no name matches exactly, case included.
Symbol *component_named_in(Symbol *type, const std::string &name)
{
    for (Symbol *c = type->dt.first_component; c; c = c->comp.next_component)
        if (name == strptr_to_charp(c->name)) return c;
    return nullptr;
}

// SetUp() builds one family of types and variables, values() turns a text into a typed value list,
// and layout() prints what the matching stored in a Context. Each test passes such a list to
// ev_constructor_fields() and compares the result, the messages and the stored matches.
class ConstructorFields : public Constructors {
protected:
    // B (B1, B2 default-initialised); M extends B (M1); L extends M (L1,
    // L2 ALLOCATABLE, L3 default-initialised); S (S1 to S5); H (H1, the
    // hidden _H, H2); X, erroneously defined.
    Symbol *b = nullptr, *m = nullptr, *l = nullptr, *s = nullptr, *h = nullptr, *x = nullptr;
    // One constant node serves as the default value of both B2 and L3, the two components that may
    // be omitted with message 4569.
    Inode init = 0;
    void SetUp() override
    {
        // The base set-up comes first because it prepares the analysis state and NULL, which the
        // definitions below and values() rely on.
        Constructors::SetUp();
        init = integer_constant(build("0"), 0);
        b = defined_type("B");
        component(b, "B1", DT_INTEGER);
        component(b, "B2", DT_INTEGER)->comp.default_init = init;
        // A parent must exist before its extension, since defined_type() takes the parent's
        // extension depth plus one: M is one deeper than B, and L one deeper than M. Context sizes
        // its ancestor arrays from that depth.
        m = defined_type("M", b);
        component(m, "M1", DT_INTEGER);
        l = defined_type("L", m);
        component(l, "L1", DT_INTEGER);
        component(l, "L2", DT_INTEGER, ATTR_ALLOCATABLE);
        component(l, "L3", DT_INTEGER)->comp.default_init = init;
        s = defined_type("S");
        for (int k = 1; k <= 5; ++k) component(s, "S" + std::to_string(k), DT_INTEGER);
        h = defined_type("H");
        component(h, "H1", DT_INTEGER);
        // Only its name sets this component apart from H1 and H2. It ends the positional values,
        // so "1 2 3" for H gives 3163 as too many, and "1" gives 4576, the message for a single
        // missing value, although two components stay empty.
        component(h, "_H", DT_INTEGER);
        component(h, "H2", DT_INTEGER);
        x = defined_type("X");
        component(x, "X1", DT_INTEGER);
        // X is otherwise an ordinary type with one component, for which the single value 1 would
        // be enough. The flag alone accounts for the expected result 0 without a message.
        x->dt.type_flags |= TF_ERRONEOUS;
        variable("MV", handle(m), handle(m));
        variable("BV", handle(b), handle(b));
        variable("K");
        // Bounds 1 to 2 give MA a rank of one, which designating() copies to the node; that rank
        // is what separates the 4585 row from the accepted ones using MV.
        bounds(variable("MA", handle(m), handle(m)), {{1, 2}});
        variable("MALLOC", handle(m), handle(m), ATTR_ALLOCATABLE);
    }
    // The value list of a constructor of the type, evaluated as the
    // constructor's evaluation leaves it (literals constant, names typed).
    Inode values(Symbol *type, const std::string &text)
    {
        // The type is the first daughter of the constructor node, so the values begin at its next
        // sibling. The name null is bound here so that rows can write (call null).
        Inode cons = build("(#142 t " + text + ")", {{"t", type}, {"null", null_intrinsic}});
        Inode first = NEXT(daughter(cons, 0));
        for (Inode v = first; v; v = NEXT(v)) {
            // A keyword item holds its name leaf first and its value second. The value is what
            // gets evaluated and typed; the name leaf is left for the matching to bind.
            Inode item = tree_node(v)->ntype == N_KEYWORD_ARGUMENT ? NEXT(daughter(v, 0)) : v;
            semantics_fixture::evaluated(item);
            if (tree_node(item)->ntype == N_NAME) {
                const Symbol *named = symptr_to_symbolptr(SYMPTR(item));
                // Variables get their type, rank, shape and POINTER or ALLOCATABLE flags from the
                // symbol, since the ancestor checks compare these. Names of other symbol classes
                // keep what evaluated() gave them.
                if (named->sclass == S_VARIABLE) designating(item, named);
            }
        }
        return first;
    }
    // The components matched, by name, and their values: "-" for none,
    // "*" for a value given for an ancestor, else the value's dump.
    static std::string layout(const Context &c)
    {
        // Components are printed in matching order, the root ancestor's first: for L that is B1,
        // B2, M1, L1, L2, L3.
        std::string out;
        int32_t n = constructor_component_count(c.c.type);
        for (int32_t k = 0; k < n; ++k) {
            if (k) out += " ";
            out += strptr_to_charp(c.c.components[k]->name);
            Inode v = c.c.values[k];
            out += "=";
            // COVERED_BY_ANCESTOR is a marker, not a node, so it has to be tested before dump() is
            // reached.
            out += v == 0 ? "-" : v == COVERED_BY_ANCESTOR ? "*" : dump(v);
        }
        return out;
    }
};

// Each row is one constructor with its expected result and exact message sequence. For L, the
// values 1 2 3 4 fill B1, B2, M1 and L1; L2 is then noted with 4570 and L3 with 4569, and the
// result is still 1. With the single value 1 the list runs out before M1, which has no default, so
// the result is 0 with 3162.
TEST_F(ConstructorFields, MatchingTable)
{
    using Prepare = std::function<void(Inode first)>;
    // Builds a step that adds flags to the value of item n, counted from 0, looking through a
    // keyword to the value behind it. A rank of 0 leaves the node's rank unchanged.
    auto flag_nth = [](int n, uint32_t flags, uint32_t rank = 0) -> Prepare {
        return [=](Inode first) {
            Inode v = first;
            for (int k = 0; k < n; ++k) v = NEXT(v);
            if (tree_node(v)->ntype == N_KEYWORD_ARGUMENT) v = NEXT(daughter(v, 0));
            tree_node(v)->flags |= flags;
            if (rank) tree_node(v)->rank = rank;
        };
    };
    // Every row that gives a layout also expects result 1. An empty message list is a check too:
    // the call must then stay silent.
    struct Row {
        const char *what;
        Symbol *const *type;
        const char *values;
        int result;
        std::vector<std::pair<int, int>> messages;
        const char *layout = nullptr;  // when given, the components and values matched
        Prepare prepare = nullptr;
    } rows[] = {
        {"all values by position", &s, "1 2 3 4 5", 1, {}},
        {"positional values through two ancestors", &l, "1 2 3 4", 1, {{4570, 15}, {4569, 14}},
         "B1=(114:1 t=1 c=3 f=0x1 v=1) B2=(114:2 t=1 c=3 f=0x1 v=2) M1=(114:3 t=1 c=3 f=0x1 v=3) L1=(114:4 t=1 c=3 f=0x1 v=4) L2=- L3=-"},
        {"a default-initialised component omitted", &b, "1", 1, {{4569, 14}}},
        {"values run out before an ancestor's component", &l, "1", 0, {{3162, 3}}},
        {"too many values", &s, "1 2 3 4 5 6", 0, {{3163, 3}}},
        {"keywords in any order", &s, "(kw S3 3) (kw S1 1) (kw S2 2) (kw S5 5) (kw S4 4)", 1, {{4590, 14}},
         "S1=(114:1 t=1 c=3 f=0x1 v=1) S2=(114:2 t=1 c=3 f=0x1 v=2) S3=(114:3 t=1 c=3 f=0x1 v=3) S4=(114:4 t=1 c=3 f=0x1 v=4) "
         "S5=(114:5 t=1 c=3 f=0x1 v=5)"},
        {"positions, then keywords", &s, "1 2 (kw S5 5) (kw S3 3) (kw S4 4)", 1, {{4590, 14}}},
        {"a value for the parent as a whole", &l, "(kw M mv) (kw L1 1)", 1, {{4590, 14}, {4570, 15}, {4569, 14}},
         "B1=* B2=* M1=* L1=(114:1 t=1 c=3 f=0x1 v=1) L2=- L3=-"},
        {"the root as a whole, then the parent's own", &l, "(kw B bv) (kw M1 2) (kw L1 1)", 1,
         {{4590, 14}, {4570, 15}, {4569, 14}}, "B1=* B2=* M1=(114:2 t=1 c=3 f=0x1 v=2) L1=(114:1 t=1 c=3 f=0x1 v=1) L2=- L3=-"},
        {"a later keyword for a covered component", &l, "(kw M mv) (kw B1 1)", 0, {{4590, 14}, {4573, 3}}},
        {"an earlier keyword for a covered component", &l, "(kw B1 1) (kw M mv)", 0, {{4590, 14}, {4575, 3}}},
        {"a positional value for a covered component", &l, "1 (kw M mv)", 0, {{4590, 14}, {4575, 3}}},
        {"a keyword that names nothing", &s, "(kw ZZ 1)", 0, {{4590, 14}, {1093, 3}}},
        {"a component given twice", &s, "(kw S1 1) (kw S1 2)", 0, {{4590, 14}, {4574, 3}}},
        {"an ancestor given twice", &l, "(kw M mv) (kw M mv)", 0, {{4590, 14}, {4571, 3}}},
        {"two ancestors", &l, "(kw M mv) (kw B bv)", 0, {{4590, 14}, {4572, 3}}},
        {"one value missing", &s, "(kw S1 1) (kw S2 2) (kw S3 3) (kw S5 5)", 0, {{4590, 14}, {4576, 3}}},
        {"two values missing", &s, "(kw S1 1) (kw S2 2) (kw S3 3)", 0, {{4590, 14}, {4577, 3}}},
        {"four values missing", &s, "(kw S1 1)", 0, {{4590, 14}, {4578, 3}}},
        {"NULL() for an ancestor", &l, "(kw M (call null)) (kw L1 1)", 0, {{4590, 14}, {4579, 3}},
         nullptr, flag_nth(0, NODE_FLAG_POINTER)},
        {"a disassociated pointer not shown as text", &l, "(kw M (#106 mv)) (kw L1 1)", 0, {{4590, 14}, {4581, 3}},
         nullptr, flag_nth(0, NODE_FLAG_POINTER | NODE_FLAG_CONSTANT)},
        {"an unallocated allocatable", &l, "(kw M malloc) (kw L1 1)", 0, {{4590, 14}, {4580, 3}}, nullptr,
         flag_nth(0, NODE_FLAG_CONSTANT)},
        {"an unallocated allocatable not shown as text", &l, "(kw M (#106 mv)) (kw L1 1)", 0,
         {{4590, 14}, {4582, 3}}, nullptr, flag_nth(0, NODE_FLAG_ALLOCATABLE | NODE_FLAG_CONSTANT)},
        {"an INTEGER for an ancestor", &l, "(kw M 1) (kw L1 1)", 0, {{4590, 14}, {4583, 3}}},
        {"an INTEGER not shown as text", &l, "(kw M (#106 k)) (kw L1 1)", 0, {{4590, 14}, {4584, 3}}, nullptr,
         [](Inode first) { expr_builder::typed_scalar(NEXT(daughter(first, 0)), DT_INTEGER, CD_INTEGER4); }},
        {"an array for an ancestor", &l, "(kw M ma) (kw L1 1)", 0, {{4590, 14}, {4585, 3}}},
        {"a procedure for an ancestor", &l, "(kw M mv) (kw L1 1)", 0, {{4590, 14}, {4586, 3}}, nullptr,
         flag_nth(0, NODE_FLAG_PROCEDURE)},
        {"a hidden component ends the positions", &h, "1 2 3", 0, {{3163, 3}}},
        {"a component after a hidden one left without its value", &h, "1", 0, {{4576, 3}}},
        {"an erroneously defined type", &x, "1", 0, {}},
        {"a value without a keyword after a keyword item", &s, "(kw S1 1) 2", 0, {{4590, 14}, {3163, 3}}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        // A new context for each row starts with null components, zero values and constant set to
        // 1, so no match carries over from the row before.
        Context c(*row.type);
        Inode first = values(*row.type, row.values);
        // The adjustment follows values() because that call sets the nodes' attributes. It
        // produces states the text can't express, such as the constant flag on MALLOC that leads
        // to 4580.
        if (row.prepare) row.prepare(first);
        // Clearing here limits the comparison to messages of the matching call, leaving out
        // earlier rows and the building of the values.
        recorded().clear();
        Inode slot = first;
        EXPECT_EQ(ev_constructor_fields(c.get(), *row.type, &slot, 0, unit), row.result);
        EXPECT_EQ(messages(), row.messages);
        if (row.layout) {
            EXPECT_EQ(layout(c), row.layout);
        }
    }
}

TEST_F(ConstructorFields, KeywordLeavesAreBoundForASecondEvaluation)
{
    // The list is built once, outside the loop, so the second pass meets the keyword leaves as the
    // first pass left them. Both passes must give the same matches.
    Inode first = values(l, "(kw M mv) (kw L3 3) (kw L1 1)");
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        Context c(l);
        Inode slot = first;
        // As the record is emptied in each pass, the text compared after the loop comes from the
        // second pass alone: bound leaves must still produce the keyword and omission messages.
        recorded().clear();
        EXPECT_EQ(ev_constructor_fields(c.get(), l, &slot, 0, unit), 1);
        // The head of the list is passed by address and must come back unchanged.
        EXPECT_EQ(slot, first);
        EXPECT_EQ(layout(c), "B1=* B2=* M1=* L1=(114:1 t=1 c=3 f=0x1 v=1) L2=- L3=(114:3 t=1 c=3 f=0x1 v=3)");
        // Ancestors are stored nearest first, M and then B, the reverse of the component order.
        EXPECT_EQ(c->ancestors[0], m);
        EXPECT_EQ(c->ancestors[1], b);
        EXPECT_EQ(c->ancestor_values[0], NEXT(daughter(first, 0)));
        // B has no value of its own here; its components are covered through the value given for
        // M.
        EXPECT_EQ(c->ancestor_values[1], 0u);
        // The ancestor's value is a variable: the constructor is no constant.
        EXPECT_EQ(c->constant, 0);
        Inode k1 = daughter(first, 0), k2 = daughter(NEXT(first), 0);
        EXPECT_EQ(tree_node(k1)->ntype, uint32_t(N_COMPONENT_NAME));
        // A keyword for an ancestor is bound to the ancestor type's symbol, while one for an
        // ordinary component, as L3 on the next line, is bound to the component's symbol.
        EXPECT_EQ(SYMPTR(k1), handle(m));
        EXPECT_EQ(SYMPTR(k2), find_symptr(component_named_in(l, "L3")));
    }
    EXPECT_EQ(lines(), "Extension(F2003): Constructor for type L uses component keywords\n"
                       "Extension(F2008): Structure constructor for type L omits value for allocatable component "
                       "L2\n");
}

TEST_F(ConstructorFields, MessagesNameTheConstructedType)
{
    // The record isn't cleared between runs, so the five calls add up to one text in call order,
    // two lines each: the keyword note, then the error.
    auto run = [&](Symbol *type, const std::string &text) {
        Context c(type);
        Inode slot = values(type, text);
        ev_constructor_fields(c.get(), type, &slot, 0, unit);
    };
    run(l, "(kw M 1) (kw L1 1)");
    // S2 to S5 are missing, four in all; the message names the first and counts the rest, hence
    // "S2 and 3 other components".
    run(s, "(kw S1 1)");
    // In a clash the later item is reported against the earlier one: here B against M, and in the
    // next run M against B1.
    run(l, "(kw M mv) (kw B bv)");
    run(l, "(kw B1 1) (kw M mv)");
    run(s, "(kw QQ 1)");
    EXPECT_EQ(lines(), "Extension(F2003): Constructor for type L uses component keywords\n"
                       "Error: Value 1 for ancestor component M in structure constructor of type L is type INTEGER "
                       "instead of M\n"
                       "Extension(F2003): Constructor for type S uses component keywords\n"
                       "Error: Missing value for component S2 and 3 other components in constructor for derived "
                       "type S\n"
                       "Extension(F2003): Constructor for type L uses component keywords\n"
                       "Error: Value for ancestor component B clashes with value set for ancestor component M in "
                       "constructor for type L\n"
                       "Extension(F2003): Constructor for type L uses component keywords\n"
                       "Error: Value for ancestor component M clashes with value set for component B1 in "
                       "constructor for type L\n"
                       "Extension(F2003): Constructor for type S uses component keywords\n"
                       "Error: QQ is not a component of S\n");
}

} // namespace
