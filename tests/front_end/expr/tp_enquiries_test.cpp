// Type-parameter enquiries on objects of intrinsic type (KIND, and LEN of
// CHARACTER objects known, assumed, deferred or not known, in each mode)
// and on objects of a parameterised derived type.
#include "expr_fixture.h"

#include "expr/tp_enquiries.h"

namespace {

using namespace expr_fixture;
using expr_builder::set_attributes;

// Evaluates type-parameter enquiries and checks the result, its constancy and the messages in
// different evaluation modes. Declared objects are enquired about through text trees and expr.
// Objects in states that are set directly on a node go to ev_type_parameter_enquiry, with a leaf
// that holds either the parameter's name or its symbol. The recorded messages are shared, so they
// are cleared before each case.
class Enquiries : public Expr {};

TEST_F(Enquiries, OnObjectsOfIntrinsicType)
{
    Symbol *c = variable("c", DT_CHARACTER, CD_CHARACTER);
    c->len = 10;
    Symbol *r = variable("r", DT_REAL, CD_REAL8);
    r->kind = 8;
    variable("i");
    Symbol *d = dummy("d", DT_CHARACTER, CD_CHARACTER);
    d->len = int32_t(LEN_ASSUMED);
    Symbol *o = dummy("o", DT_CHARACTER, CD_CHARACTER);
    o->len = int32_t(LEN_ASSUMED);
    o->flags |= ATTR_OPTIONAL;
    // The assumed length of d is accepted in ordinary and specification modes but has no constant
    // value, and constant mode refuses it. Making the dummy optional, as with o, is enough for
    // specification mode to refuse it too; there the extension message 4831 comes first and the
    // error 5495 second.
    struct Case {
        const char *tree;
        int mode;
        int result;
        std::vector<std::pair<int, int>> messages;
        int64_t value;  // -1: no constant value
    } cases[] = {
        {"(#175 c (text LEN))", EXPR_ORDINARY, 1, {{4831, MC_EXTENSION_F2003}}, 10},
        {"(#175 r (text KIND))", EXPR_CONSTANT, 1, {{4831, MC_EXTENSION_F2003}}, 8},
        {"(#175 i (text LEN))", EXPR_ORDINARY, 0, {{4830, MC_ERROR}}, -1},
        {"(#175 d (text LEN))", EXPR_ORDINARY, 1, {{4831, MC_EXTENSION_F2003}}, -1},
        {"(#175 d (text LEN))", EXPR_CONSTANT, 0, {{5022, MC_ERROR}}, -1},
        {"(#175 d (text LEN))", EXPR_SPECIFICATION, 1, {{4831, MC_EXTENSION_F2003}}, -1},
        {"(#175 o (text LEN))", EXPR_SPECIFICATION, 0, {{4831, MC_EXTENSION_F2003}, {5495, MC_ERROR}}, -1},
    };
    for (const Case &k : cases) {
        recorded().clear();
        Inode tree = build(k.tree);
        const int32_t level = info_level_option;
        // The option is global, so its old value is put back straight after the evaluation. The
        // check in between is an EXPECT because a failing ASSERT would leave the test before the
        // restore.
        info_level_option = 7;
        EXPECT_EQ(expr(tree, k.mode, 0), k.result) << k.tree;
        info_level_option = level;
        EXPECT_EQ(messages(), k.messages) << k.tree << lines();
        if (k.result == 0) continue;
        EXPECT_EQ(tree_node(tree)->ntype, uint32_t(N_TP_ENQUIRY)) << k.tree;
        EXPECT_EQ(tree_node(tree)->type, uint32_t(DT_INTEGER)) << k.tree;
        // The marker -1 serves as the test for constancy, so the table cannot describe a constant
        // parameter value below zero.
        EXPECT_EQ(is_constant(tree), k.value >= 0) << k.tree;
        if (k.value >= 0) {
            EXPECT_EQ(get_iscalar(tree), k.value) << k.tree;
        }
    }
    // The texts: the name, and the type of the object.
    recorded().clear();
    eval(build("(#175 i (text LEN))"));
    EXPECT_NE(lines().find("LEN is not a type parameter of type INTEGER"), std::string::npos) << lines();
    // Without this the search below could also match text left by the enquiry on i.
    recorded().clear();
    expr(build("(#175 d (text LEN))"), EXPR_CONSTANT, 0);
    EXPECT_NE(lines().find("parameter LEN of d in"), std::string::npos) << lines();
}

TEST_F(Enquiries, DeferredAndUnknownLengthsInAConstantExpression)
{
    // A deferred length has its own message. The arbitrary negative length -40 must be reported in
    // the same way as LEN_NONE.
    struct Case {
        int32_t length;
        int error;
    } cases[] = {{int32_t(LEN_DEFERRED), 5023}, {int32_t(LEN_NONE), 5024}, {-40, 5024}};
    for (const Case &k : cases) {
        recorded().clear();
        Inode object = PT_leaf(N_CHARACTER_LITERAL, int64_t(mkstring("x")));
        // The length is set on the node itself, so no declaration is needed. It is passed as
        // unsigned: -40 becomes 4294967256 and gives -40 again when read as a 32-bit signed
        // number.
        set_attributes(object, {CD_CHARACTER, DT_CHARACTER, 1, uint32_t(k.length), 0, 0, 0});
        Inode e = PT_new2(N_TP_ENQUIRY, object, PT_leaf(N_NAME_TEXT, int64_t(name_len)));
        EXPECT_EQ(ev_type_parameter_enquiry(e, EXPR_CONSTANT), 0);
        EXPECT_EQ(messages(), (std::vector<std::pair<int, int>>{{k.error, MC_ERROR}})) << lines();
    }
}

TEST_F(Enquiries, ProceduresAndUnlimitedPolymorphicObjects)
{
    external("f");
    // The errors come in pairs: the same type and flags give one number when the object can be
    // described and the next number when it cannot.
    struct Case {
        uint32_t type;
        uint32_t flags;
        bool described;
        int error;
    } cases[] = {
        {DT_INTEGER, NODE_FLAG_PROCEDURE, true, 4826},
        {DT_INTEGER, NODE_FLAG_PROCEDURE, false, 4827},
        {DT_CLASS_STAR, NODE_FLAG_POLYMORPHIC, true, 4828},
        {DT_CLASS_STAR, NODE_FLAG_POLYMORPHIC, false, 4829},
    };
    for (const Case &k : cases) {
        recorded().clear();
        Inode object = build(k.described ? "f" : "_");
        // The attributes decide what the node counts as. The leaf for f therefore also serves as
        // the unlimited polymorphic object, although f is declared as an external procedure.
        set_attributes(object, {0, k.type, 0, 0, 0, 0, k.flags});
        Inode e = PT_new2(N_TP_ENQUIRY, object, PT_leaf(N_NAME_TEXT, int64_t(name_kind)));
        EXPECT_EQ(ev_type_parameter_enquiry(e, EXPR_ORDINARY), 0);
        EXPECT_EQ(messages(), (std::vector<std::pair<int, int>>{{k.error, MC_ERROR}})) << lines();
    }
}

TEST_F(Enquiries, OnAnObjectOfAParameterisedType)
{
    // type t(k, n, m): integer, kind :: k; integer, len :: n, m
    Symbol *t = derived_type("t");
    Symbol *k = type_param(t, "k", TP_KIND);
    Symbol *n = type_param(t, "n", TP_LEN);
    Symbol *m = type_param(t, "m", TP_LEN);
    for (Symbol *p : {k, n, m}) {
        p->type = DT_INTEGER;
        p->cdtype = CD_INTEGER4;
        p->kind = 4;
    }
    const uint32_t kpp = kinds({8});
    // Values and their states are listed in the order of the length parameters: n is the constant
    // 3, while m depends on an expression and its 0 is not a value. The kind parameter k is kept
    // apart, in the list above.
    const uint32_t lpp = lens({3, 0}, {LEN_CONSTANT, LEN_EXPRESSION});
    struct Case {
        Symbol *param;
        int mode;
        int result;
        int64_t value;  // -1: no constant value
        // m shows the effect of the mode: ordinary and specification modes accept it without a
        // constant value, and constant mode reports 5024.
        int error;
    } cases[] = {
        {k, EXPR_CONSTANT, 1, 8, 0},      {n, EXPR_CONSTANT, 1, 3, 0},
        {m, EXPR_ORDINARY, 1, -1, 0},     {m, EXPR_SPECIFICATION, 1, -1, 0},
        {m, EXPR_CONSTANT, 0, -1, 5024},
    };
    for (const Case &c : cases) {
        recorded().clear();
        Inode object = PT_leaf(N_INTEGER_LITERAL, int64_t(mkstring("0")));
        // For a derived type the handle of t fills both type places, and the two parameter lists
        // take the places that hold kind and length for an intrinsic type.
        set_attributes(object, {handle(t), handle(t), kpp, lpp, 0, 0, 0});
        // The leaf carries the parameter's symbol here, not its name as text.
        Inode leaf = PT_leaf(N_COMPONENT_NAME, int64_t(handle(c.param)));
        Inode e = PT_new2(N_TP_ENQUIRY, object, leaf);
        EXPECT_EQ(ev_type_parameter_enquiry(e, c.mode), c.result) << strptr_to_charp(c.param->name);
        if (c.error != 0) {
            EXPECT_EQ(messages(), (std::vector<std::pair<int, int>>{{c.error, MC_ERROR}})) << lines();
            continue;
        }
        // Unlike the enquiries on intrinsic types above, a successful one here gives no extension
        // message.
        EXPECT_TRUE(recorded().empty()) << lines();
        EXPECT_EQ(tree_node(e)->type, uint32_t(DT_INTEGER));
        EXPECT_EQ(is_constant(e), c.value >= 0);
        if (c.value >= 0) {
            EXPECT_EQ(get_iscalar(e), c.value);
        }
    }
    // The table points to the parameters of t, so they are released only after the last case.
    free_type_params(t);
}

} // namespace
