// Initial values of named constants, variables and components, and the
// initialisation of data and procedure pointers: the form, type, shape,
// constancy, length and size checks, the value images of named constants,
// the slots of component defaults that depend on KIND parameters, and the
// targets a pointer may be initialised with.
#include <gtest/gtest.h>

#include <cstring>

#include "constant_fold_driver.h"
#include "core/node_types.h"
#include "core/settings.h"
#include "death_test.h"
#include "pdt_fixture.h"
#include "semantics/initial_values.h"
#include "types/kinds.h"
#include "types/shape_store.h"
#include "types/value_store.h"

namespace {

using namespace pdt_fixture;
using expr_builder::Attributes;
using expr_builder::set_attributes;

// Runs check_initial_value and decode_initial_value on symbols and value trees made by hand,
// without a parser. A test declares an entity in the subprogram scope that SetUp opens, may give
// it a shape, passes it a value, and compares the result, the messages in recorded() and what the
// check wrote into the symbol or the value node. The tables clear recorded() before a row, so the
// messages compared belong to that row alone. Pointer_initialisation extends the fixture with a
// saved target x, whose designators are tagged with attributes by hand.
class Initial_values : public Pdt {
protected:
    // The base set-up comes first because the subprogram's scope is made inside module.
    // current_scope has to end up at the subprogram: the check looks at it, and not at the
    // pointer's own scope, when it decides whether a saved target is listed.
    void SetUp() override
    {
        Pdt::SetUp();
        unit = symbol_fixtures::unit_scope(module, "sub", PK_MODULE, DT_SUBROUTINE);
        current_scope = unit;
    }
    // An entity of a class and type in the subprogram's scope.
    Symbol *declared(const std::string &name, int sclass, uint32_t type, int32_t kind, int32_t len = 0,
                     uint32_t flags = ATTR_EXPLICIT_TYPE)
    {
        Symbol *s = symbol_fixtures::sym(name, sclass, unit);
        s->type = type;
        s->kind = kind;
        s->len = len;
        // The cdtype is derived from type and kind, so both must be known here. Kind 0 selects the
        // default kind: an INTEGER declared with it has its image read back as int32_t.
        s->cdtype = resolve_kind(type, kind);
        // The flags replace the default and are not added to it, so a caller that passes
        // ATTR_POINTER alone gets an entity without ATTR_EXPLICIT_TYPE.
        s->flags = flags;
        return s;
    }
    // Gives s rank one with the constant bounds 1:count. The size is stored beside the bounds and
    // must agree with them; a count of 0 gives the bounds 1:0, an array without elements.
    static arrayinfo *explicit_shape(Symbol *s, int64_t count)
    {
        arrayinfo *ai = array_spec(s, 1, SHAPE_EXPLICIT);
        ai->dims[0] = Dimension_entry{1, count, BOUND_CONSTANT, BOUND_CONSTANT, {0, 0, 0}};
        ai->size = count;
        return ai;
    }
    // Takes n bytes by length, as an image need not end in a null byte, so n must not exceed the
    // image. A missing image reads as "(none)" and cannot be mistaken for an empty one.
    static std::string image_text(const Symbol *s, size_t n)
    {
        return s->param.value_copy ? std::string(static_cast<const char *>(s->param.value_copy), n) : "(none)";
    }
    // The messages as "number/class".
    static std::vector<std::string> reported()
    {
        std::vector<std::string> v;
        for (const auto &r : recorded()) v.push_back(std::to_string(r.number) + "/" + std::to_string(r.msg_class));
        return v;
    }
    Scope *unit = nullptr;
};

using fold_driver::array;
using fold_driver::int_scalar;
using fold_driver::real_scalar;
using fold_driver::text_scalar;

TEST_F(Initial_values, CharacterLengths)
{
    // CHARACTER(*), PARAMETER :: c = 'abc': the length taken, the value's
    // own storage the image.
    Symbol *c = declared("c", S_PARAMETER, DT_CHARACTER, 0, int32_t(LEN_ASSUMED));
    Inode abc = text_scalar("abc");
    EXPECT_EQ(check_initial_value(c, abc), 1);
    EXPECT_EQ(c->len, 3);
    EXPECT_EQ(c->param.value_copy, get_valuep(abc));
    EXPECT_TRUE(recorded().empty());

    // Padding is reported as Info, which the system's information level
    // does not show.
    struct Case {
        int32_t len;
        std::vector<std::string> messages;
        std::string image;
    } cases[] = {
        {2, {"3671/5"}, "ab"},
        {5, {}, "abc  "},
        {3, {}, "abc"},
    };
    // The value has three characters. Length 2 keeps "ab" and warns with 3671, length 5 adds two
    // blanks in silence, and length 3 fits as it is. Each expected image is as long as the
    // declared length, so its size also serves as the number of bytes to compare.
    for (const Case &k : cases) {
        recorded().clear();
        Symbol *s = declared("c" + std::to_string(k.len), S_PARAMETER, DT_CHARACTER, 0, k.len);
        EXPECT_EQ(check_initial_value(s, text_scalar("abc")), 1) << k.len;
        EXPECT_EQ(reported(), k.messages) << k.len;
        EXPECT_EQ(image_text(s, k.image.size()), k.image) << k.len;
    }
    // At the information level that shows Info, the padding is 3672.
    int saved_level = info_level_option;
    // The level is a global that outlives the test. The checks up to its restoration are EXPECT
    // and not ASSERT, since an ASSERT that failed would return early and leave the raised level to
    // later tests.
    info_level_option = 5;
    recorded().clear();
    Symbol *padded = declared("c5i", S_PARAMETER, DT_CHARACTER, 0, 5);
    EXPECT_EQ(check_initial_value(padded, text_scalar("abc")), 1);
    EXPECT_EQ(reported(), std::vector<std::string>{"3672/" + std::to_string(MC_INFO)});
    info_level_option = saved_level;
    // A named constant of no constant length.
    recorded().clear();
    Symbol *deferred = declared("d", S_PARAMETER, DT_CHARACTER, 0, int32_t(LEN_DEFERRED));
    EXPECT_EQ(check_initial_value(deferred, text_scalar("abc")), 0);
    // The length field holds the word of an expression node here, not a count. recorded() is not
    // cleared between the two symbols, so the list below has the deferred length's 4435 first and
    // then 3537 for the length that names n.
    Symbol *varying = declared("v", S_PARAMETER, DT_CHARACTER, 0, word_of(build("n", {{"n", entity("n")}})));
    EXPECT_EQ(check_initial_value(varying, text_scalar("abc")), 0);
    EXPECT_EQ(reported(), (std::vector<std::string>{"4435/3", "3537/3"}));
    EXPECT_NE(varying->eflags & EATTR_ERROR_REPORTED, 0u);
}

TEST_F(Initial_values, TypesAndConstancy)
{
    Inode null_value = build("(call null)", {{"null", entity("null")}});
    // NULL() carries the constant flag, so its row can be refused only for what it is (3665) and
    // not for constancy. The variable below has no such flag and draws 3670.
    set_attributes(null_value, Attributes{0, DT_CLASS_STAR, 0, 0, 0, 0, NODE_FLAG_CONSTANT | NODE_FLAG_POINTER});
    Inode variable = build("v", {{"v", entity("v")}});
    set_attributes(variable, Attributes{CD_INTEGER4, DT_INTEGER});
    struct Case {
        const char *what;
        int sclass;
        uint32_t type;
        Inode value;
        int result;
        std::vector<std::string> messages;
    } cases[] = {
        {"INTEGER variable = 2.5", S_VARIABLE, DT_INTEGER, real_scalar(2.5f), 1, {"3667/5"}},
        {"INTEGER, PARAMETER = 2.5", S_PARAMETER, DT_INTEGER, real_scalar(2.5f), 1, {"3666/5"}},
        {"LOGICAL variable = 1", S_VARIABLE, DT_LOGICAL, int_scalar(CD_INTEGER4, 1), 0, {"3667/3"}},
        {"LOGICAL, PARAMETER = 1", S_PARAMETER, DT_LOGICAL, int_scalar(CD_INTEGER4, 1), 0, {"3666/3"}},
        {"INTEGER variable = NULL()", S_VARIABLE, DT_INTEGER, null_value, 0, {"3665/3"}},
        {"INTEGER variable = v", S_VARIABLE, DT_INTEGER, variable, 0, {"3670/3"}},
        {"REAL variable = 1", S_VARIABLE, DT_REAL, int_scalar(CD_INTEGER8, 1), 1, {}},
    };
    int k = 0;
    // The number depends on the entity and the class on the types: a type mismatch is 3667 for a
    // variable and 3666 for a named constant. INTEGER from REAL is class 5 and still accepted,
    // LOGICAL from INTEGER is class 3 and refused, and REAL from INTEGER(8) passes in silence.
    for (const Case &c : cases) {
        recorded().clear();
        Symbol *s = declared("e" + std::to_string(k++), c.sclass, c.type, 0);
        EXPECT_EQ(check_initial_value(s, c.value), c.result) << c.what;
        EXPECT_EQ(reported(), c.messages) << c.what;
        // Only named constants get a value image here; a variable has none even when its value was
        // accepted after conversion.
        if (c.sclass == S_VARIABLE) { EXPECT_EQ(s->param.value_copy, nullptr) << c.what; }
    }
    // The named constant holds the converted integer; a named constant set
    // before gets no warning.
    Symbol *p = declared("p", S_PARAMETER, DT_INTEGER, 0);
    EXPECT_EQ(check_initial_value(p, real_scalar(2.5f)), 1);
    ASSERT_NE(p->param.value_copy, nullptr);
    // Conversion drops the fraction, so 2.5 is stored as 2.
    EXPECT_EQ(*static_cast<int32_t *>(p->param.value_copy), 2);
    recorded().clear();
    Symbol *q = declared("q", S_PARAMETER, DT_INTEGER, 0, 0, ATTR_EXPLICIT_TYPE | ATTR_INITIALISED);
    EXPECT_EQ(check_initial_value(q, real_scalar(7.5f)), 1);
    EXPECT_TRUE(recorded().empty());
    // A component names its type's scope.
    Symbol *t = derived_type("t");
    // Type and scope are linked both ways: the scope's own_symbol is t and t's own_scope is the
    // scope. The second link is looked up through scope_number right after the scope is made, so
    // keep these two lines together and in this order. The component's warning then has its own
    // number, 3668.
    symbol_fixtures::named_scope(module, SCOPE_DERIVED_TYPE, "", 0)->own_symbol = t;
    t->dt.own_scope = get_scope(scope_number);
    Symbol *c = component(t, "i", DT_INTEGER);
    EXPECT_EQ(check_initial_value(c, real_scalar(1.5f)), 1);
    EXPECT_EQ(reported(), std::vector<std::string>{"3668/5"});
}

TEST_F(Initial_values, ShapesAndImages)
{
    // INTEGER, PARAMETER :: a(10) = 7: ten copies.
    Symbol *a = declared("a", S_PARAMETER, DT_INTEGER, 0);
    explicit_shape(a, 10);
    // ASSERT is used here and on the image below because the comparison reads ten integers, 40
    // bytes, through that pointer.
    ASSERT_EQ(check_initial_value(a, int_scalar(CD_INTEGER4, 7)), 1);
    ASSERT_NE(a->param.value_copy, nullptr);
    EXPECT_EQ(std::vector<int32_t>(static_cast<int32_t *>(a->param.value_copy),
                                   static_cast<int32_t *>(a->param.value_copy) + 10),
              std::vector<int32_t>(10, 7));
    // INTEGER(8), PARAMETER :: b(3) = [1, 2, 3] given as INTEGER(4).
    Symbol *b = declared("b", S_PARAMETER, DT_INTEGER, 8);
    explicit_shape(b, 3);
    ASSERT_EQ(check_initial_value(b, array<int32_t>(CD_INTEGER4, {1, 2, 3})), 1);
    // Reading the image as int64_t shows that the elements were really widened from 12 to 24
    // bytes. Were the INTEGER(4) storage kept, its first eight bytes, 1 and 2, would read as
    // 8589934593 on a little-endian machine.
    EXPECT_EQ(std::vector<int64_t>(static_cast<int64_t *>(b->param.value_copy),
                                   static_cast<int64_t *>(b->param.value_copy) + 3),
              (std::vector<int64_t>{1, 2, 3}));
    // A variable array given a scalar of another kind is converted for
    // the check only.
    Symbol *v = declared("v", S_VARIABLE, DT_REAL, 0);
    explicit_shape(v, 4);
    EXPECT_EQ(check_initial_value(v, int_scalar(CD_INTEGER8, 3)), 1);
    EXPECT_TRUE(recorded().empty());

    // Zero elements: accepted without an image.
    Symbol *z = declared("z", S_PARAMETER, DT_INTEGER, 0);
    explicit_shape(z, 0);
    EXPECT_EQ(check_initial_value(z, array<int64_t>(CD_INTEGER8, {})), 1);
    // A null image together with the result 1 is a valid outcome, so a null value_copy alone does
    // not mean that the value was refused.
    EXPECT_EQ(z->param.value_copy, nullptr);

    struct Case {
        const char *what;
        int rank_of_entity;
        uint8_t shape_kind;
        Inode value;
        std::vector<std::string> messages;
        // Whether the check sets EATTR_ERROR_REPORTED on the symbol. An array given to a scalar is
        // refused without the mark, while the two refusals of array entities set it.
        bool marked;
    } cases[] = {
        {"scalar = [1, 2]", 0, 0, array<int32_t>(CD_INTEGER4, {1, 2}), {"3669/3"}, false},
        {"a(3) = [1, 2]", 1, SHAPE_EXPLICIT, array<int32_t>(CD_INTEGER4, {1, 2}), {"3661/3"}, true},
        {"a(*) = 1", 1, SHAPE_IMPLIED, int_scalar(CD_INTEGER4, 1), {"4819/3"}, true},
    };
    int k = 0;
    for (const Case &c : cases) {
        recorded().clear();
        Symbol *s = declared("s" + std::to_string(k++), S_PARAMETER, DT_INTEGER, 0);
        if (c.rank_of_entity) {
            explicit_shape(s, 3);
            // Only the shape kind is overwritten; the bounds 1:3 stay. The a(*) row therefore
            // differs from an ordinary a(3) = 1 by its shape kind alone.
            s->ai->shape_kind = c.shape_kind;
        }
        EXPECT_EQ(check_initial_value(s, c.value), 0) << c.what;
        EXPECT_EQ(reported(), c.messages) << c.what;
        EXPECT_EQ((s->eflags & EATTR_ERROR_REPORTED) != 0, c.marked) << c.what;
    }
}

TEST_F(Initial_values, SizeLimits)
{
    // The largest image a named constant may have, and one byte more.
    int32_t mb = int32_t(max_param_size);
    Symbol *fits = declared("fits", S_PARAMETER, DT_CHARACTER, 0, mb);
    EXPECT_EQ(check_initial_value(fits, text_scalar("x")), 1);
    EXPECT_NE(fits->param.value_copy, nullptr);
    recorded().clear();
    Symbol *big = declared("big", S_PARAMETER, DT_CHARACTER, 0, mb + 1);
    EXPECT_EQ(check_initial_value(big, text_scalar("x")), 0);
    EXPECT_EQ(reported(), (std::vector<std::string>{"4752/3"}));
    EXPECT_EQ(recorded().back().line,
              "Error: PARAMETER big size of 52428801 bytes is bigger than the -max_parameter_size= limit (50 MB)");

    // Sizes of arrays given a scalar of another kind.
    struct Case {
        const char *what;
        int sclass;
        uint32_t type;
        int32_t len, kind;
        int64_t count;
        Inode value;
        std::vector<std::string> messages;
    } cases[] = {
        {"INTEGER(8) variable v(2**37)", S_VARIABLE, DT_INTEGER, 0, 8, int64_t(1) << 37, int_scalar(CD_INTEGER4, 1),
         {"3267/3"}},
        {"CHARACTER(4) PARAMETER p(2**38)", S_PARAMETER, DT_CHARACTER, 4, 0, int64_t(1) << 38, text_scalar("x"),
         {"3264/3"}},
        {"INTEGER(8) variable v(2**28)", S_VARIABLE, DT_INTEGER, 0, 8, int64_t(1) << 28, int_scalar(CD_INTEGER4, 1),
         {"4649/3"}},
        // 4 * 2147483647 * 2147483649 bytes does not fit in 64 bits.
        {"CHARACTER(LEN=2147483647, KIND=4) PARAMETER c(2147483649)", S_PARAMETER, DT_CHARACTER, INT32_MAX,
         find_kind(CD_UCS4), 2147483649, text_scalar("x"), {"3264/3"}},
    };
    int k = 0;
    for (const Case &c : cases) {
        recorded().clear();
        Symbol *s = declared("l" + std::to_string(k++), c.sclass, c.type, c.kind, c.len);
        explicit_shape(s, c.count);
        EXPECT_EQ(check_initial_value(s, c.value), 0) << c.what;
        EXPECT_EQ(reported(), c.messages) << c.what;
        EXPECT_EQ(s->param.value_copy, nullptr) << c.what;
    }
    // The true size is 2**64 - 4, which would wrap to -4 in a signed 64-bit integer; the message
    // shows it held at 2**63 - 1. This line reads the last message and the name l3, so that row
    // must stay the fourth and last.
    EXPECT_EQ(recorded().back().line, "Error: PARAMETER l3 size of 9223372036854775807 bytes is too big ");
}

TEST_F(Initial_values, FormsOfInitialisation)
{
    Symbol *p = declared("p", S_VARIABLE, DT_INTEGER, 0, 0, ATTR_POINTER);
    Symbol *x = declared("x", S_VARIABLE, DT_INTEGER, 0);
    Symbol *f = declared("f", S_PROCEDURE, DT_INTEGER, 0);
    Symbol *e = declared("e", S_ENTRY, DT_INTEGER, 0);
    Bindings names{{"p", p}, {"x", x}, {"f", f}, {"e", e}};
    struct Case {
        const char *tree;
        std::vector<std::string> messages;
    } cases[] = {
        {"(#161 p 1)", {"3662/3"}},
        {"(#162 x 1)", {"3663/3"}},
        {"(#161 f 1)", {"4186/3"}},
        {"(#161 e 1)", {"4186/3"}},
        {"(#161 (elem x) (+ 1 2))", {}},
    };
    // The form must agree with the entity: root 161 on the pointer p gives 3662, and root 162 on
    // x, which is no pointer, gives 3663. A procedure or entry cannot take a value at all. The
    // last row shows that an element designator and a sum are accepted as they stand.
    for (const Case &c : cases) {
        recorded().clear();
        decode_initial_value(build(c.tree, names));
        EXPECT_EQ(reported(), c.messages) << c.tree;
    }
}

// TYPE t(k, n): components whose default values name k are left for each
// instance, with a slot each; one that also names n outside a function
// reference is refused.
TEST_F(Initial_values, ComponentDefaultsOfKindParameters)
{
    // Slots are counted from the 5 given here: a takes slot 5, b takes 6, and dtp_size ends at 7.
    // A definit_dtpi of 0 means that no slot was given, as for the refused c.
    Symbol *t = pdt("t", -4, 5);
    Symbol *k = type_param(t, "k", KIND, 2), *n = type_param(t, "n", LEN, 3);
    Symbol *a = component(t, "a", DT_INTEGER), *b = component(t, "b", DT_INTEGER), *c = component(t, "c", DT_INTEGER);
    Bindings names{{"a", a}, {"b", b}, {"c", c}, {"k", k}, {"n", n}};
    decode_initial_value(build("(#161 a (* k 2))", names));
    decode_initial_value(build("(#161 b k)", names));
    EXPECT_EQ(a->comp.definit_dtpi, 5);
    EXPECT_EQ(b->comp.definit_dtpi, 6);
    EXPECT_EQ(t->dt.dtp_size, 7);
    decode_initial_value(build("(#161 c (+ k n))", names));
    EXPECT_EQ(c->comp.definit_dtpi, 0);
    EXPECT_EQ(numbers(), std::vector<int>{4985});
    EXPECT_TRUE(recorded().size() == 1);
    // A type without KIND parameters cannot have such a default.
    Symbol *u = pdt("u", 8, 0);
    Symbol *d = component(u, "d", DT_INTEGER);
    // This tree joins u with the parameter k of another type. The code treats that as an internal
    // error and panics, where the refused default of c above only reports a message.
    EXPECT_PANIC(decode_initial_value(build("(#161 d (* k 2))", {{"d", d}, {"k", k}})), "Nonconstant w/out tp?");
}

// Pointers: NULL() and targets.
class Pointer_initialisation : public Initial_values {
protected:
    void SetUp() override
    {
        // The base set-up must come first, since declared places x in unit. The static storage
        // class set below is what later lets a check move x to STG_STATIC_REFERENCED.
        Initial_values::SetUp();
        x = declared("x", S_VARIABLE, DT_INTEGER, 0, 0, ATTR_EXPLICIT_TYPE | ATTR_TARGET);
        x->storage_class = STG_STATIC;
    }
    // A designator of x with its attributes.
    Inode target(const char *tree, Attributes a, Bindings more = {})
    {
        // The map is a copy, so the caller's bindings stay as they were, and x is always the
        // fixture's symbol. The attributes go on the root node alone and need not match the tree,
        // which lets the tables present a plain x as a procedure, a pointer or an allocatable.
        more["x"] = x;
        Inode v = build(tree, more);
        set_attributes(v, a);
        return v;
    }
    Symbol *x = nullptr;
};

TEST_F(Pointer_initialisation, NullPointers)
{
    Symbol *p = declared("p", S_VARIABLE, DT_INTEGER, 8, 0, ATTR_POINTER);
    Inode null_ref = target("(call null)", {0, DT_CLASS_STAR, 0, 0, 0, 0, NODE_FLAG_POINTER}, {{"null", entity("null")}});
    EXPECT_EQ(check_initial_value(p, null_ref), 1);
    // The check rewrites the NULL() node in place: it came in as DT_CLASS_STAR without a kind and
    // leaves with the type and kind 8 of p. Its value then exists but is a null pointer, so
    // value_exists has to be asked, not get_valuep alone.
    EXPECT_EQ(expr_builder::dump(null_ref), "(128 t=1 k=8 c=14 f=0x9 v=0 (171:null))");
    EXPECT_TRUE(value_exists(null_ref));
    EXPECT_EQ(get_valuep(null_ref), nullptr);
    EXPECT_TRUE(recorded().empty());
    // An array pointer takes its rank.
    Symbol *q = declared("q", S_VARIABLE, DT_REAL, 0, 0, ATTR_POINTER);
    set_arrayinfo_to_deferred_shape(q->ai = mk_ai(2), 2);
    // A new reference is needed because the first one has already taken on the type of p.
    Inode null2 = target("(call null)", {0, DT_CLASS_STAR, 0, 0, 0, 0, NODE_FLAG_POINTER}, {{"null", entity("null")}});
    EXPECT_EQ(check_initial_value(q, null2), 1);
    EXPECT_EQ(tree_node(null2)->rank, 2u);
    // NULL(mold).
    Inode mold = target("(call null x)", {0, DT_CLASS_STAR, 0, 0, 0, 0, NODE_FLAG_POINTER}, {{"null", entity("null")}});
    EXPECT_EQ(check_initial_value(p, mold), 0);
    EXPECT_EQ(numbers(), std::vector<int>{3664});
}

TEST_F(Pointer_initialisation, DataTargets)
{
    Symbol *c4 = declared("c4", S_VARIABLE, DT_CHARACTER, 0, 4, ATTR_EXPLICIT_TYPE | ATTR_TARGET);
    Symbol *z = declared("z", S_VARIABLE, DT_COMPLEX, 0, 0, ATTR_EXPLICIT_TYPE | ATTR_TARGET);
    Symbol *vi = entity("vi");
    explicit_shape(vi, 2);
    const Attributes scalar_int{CD_INTEGER4, DT_INTEGER}, vector_int{CD_INTEGER4, DT_INTEGER, 0, 0, 1, mkvshape(3)};
    // An accepted target still leaves a message, the extension 5590 of class 15; the other rows
    // are refused with class 3. Lengths must agree, so 5 against 4 gives 5507, but a deferred
    // length takes any target length. Ranks have three numbers: 5502 for an array given to a
    // scalar pointer, 5503 for a scalar given to an array pointer, and 5504 for two different
    // ranks.
    struct Case {
        const char *what;
        uint32_t type;
        int32_t len;
        int rank;
        const char *tree;
        Attributes value;
        std::vector<std::string> messages;
    } cases[] = {
        {"scalar => x", DT_INTEGER, 0, 0, "x", scalar_int, {"5590/15"}},
        {"scalar => f", DT_INTEGER, 0, 0, "x", {CD_INTEGER4, DT_INTEGER, 0, 0, 0, 0, NODE_FLAG_PROCEDURE}, {"5499/3"}},
        {"scalar => pointer", DT_INTEGER, 0, 0, "x", {CD_INTEGER4, DT_INTEGER, 0, 0, 0, 0, NODE_FLAG_POINTER}, {"3000/3"}},
        {"scalar => x[2]", DT_INTEGER, 0, 0, "x", {CD_INTEGER4, DT_INTEGER, 0, 0, 0, 0, NODE_FLAG_COINDEXED}, {"3000/3"}},
        {"scalar => allocatable", DT_INTEGER, 0, 0, "x", {CD_INTEGER4, DT_INTEGER, 0, 0, 0, 0, NODE_FLAG_ALLOCATABLE},
         {"5501/3"}},
        {"scalar => array", DT_INTEGER, 0, 0, "(section x (triplet 1 3 _))", vector_int, {"5502/3"}},
        {"rank 2 => scalar", DT_INTEGER, 0, 2, "x", scalar_int, {"5503/3"}},
        {"rank 2 => rank 1", DT_INTEGER, 0, 2, "(section x (triplet 1 3 _))", vector_int, {"5504/3"}},
        {"REAL => INTEGER", DT_REAL, 0, 0, "x", scalar_int, {"5505/3"}},
        {"CHARACTER(5) => CHARACTER(4)", DT_CHARACTER, 5, 0, "c4", {CD_CHARACTER, DT_CHARACTER, 0, 4}, {"5507/3"}},
        {"CHARACTER(:) => CHARACTER(4)", DT_CHARACTER, int32_t(LEN_DEFERRED), 0, "c4",
         {CD_CHARACTER, DT_CHARACTER, 0, 4}, {"5590/15"}},
        {"rank 1 => x(vi)", DT_INTEGER, 0, 1, "(vsection x vi)", vector_int, {"3000/3"}},
        {"REAL => z%re", DT_REAL, 0, 0, "(re z)", {CD_REAL4, DT_REAL}, {"5590/15"}},
    };
    int k = 0;
    for (const Case &c : cases) {
        recorded().clear();
        Symbol *p = declared("p" + std::to_string(k++), S_VARIABLE, c.type, 0, c.len, ATTR_POINTER);
        if (c.rank) set_arrayinfo_to_deferred_shape(p->ai = mk_ai(uint32_t(c.rank)), c.rank);
        Inode v = target(c.tree, c.value, {{"c4", c4}, {"z", z}, {"vi", vi}});
        // The expected result follows from the message, so a new row for an accepted target must
        // expect exactly 5590/15.
        int result = c.messages.size() == 1 && c.messages[0] == "5590/15" ? 1 : 0;
        EXPECT_EQ(check_initial_value(p, v), result) << c.what;
        EXPECT_EQ(reported(), c.messages) << c.what;
        // Acceptance also marks the pointer itself as assigned.
        if (result) { EXPECT_NE(p->flags & ATTR_POINTER_ASSIGNED, 0u) << c.what; }
    }
    // Two texts: the vector subscript, and the target described whole.
    recorded().clear();
    // Number 3000 is shared by the pointer, coindexed and vector subscript rows above, so only the
    // text tells which rule refused the target.
    Symbol *pv = declared("pv", S_VARIABLE, DT_INTEGER, 0, 0, ATTR_POINTER);
    set_arrayinfo_to_deferred_shape(pv->ai = mk_ai(1), 1);
    check_initial_value(pv, target("(vsection x vi)", vector_int, {{"vi", vi}}));
    Symbol *pz = declared("pz", S_VARIABLE, DT_REAL, 0, 0, ATTR_POINTER);
    check_initial_value(pz, target("(re z)", {CD_REAL4, DT_REAL}, {{"z", z}}));
    ASSERT_EQ(recorded().size(), 2u);
    EXPECT_EQ(recorded()[0].line, "Error: Initial data target has a vector subscript");
    EXPECT_EQ(recorded()[1].line, "Extension(F2008): Pointer initialisation of pz to saved target z%RE");
}

TEST_F(Pointer_initialisation, SavedTargetsEnterTheStaticReferenceList)
{
    Symbol *sub = unit->own_symbol;
    Symbol *p = declared("p", S_VARIABLE, DT_INTEGER, 0, 0, ATTR_POINTER);
    Symbol *q = declared("q", S_VARIABLE, DT_INTEGER, 0, 0, ATTR_POINTER);
    EXPECT_EQ(check_initial_value(p, target("x", {CD_INTEGER4, DT_INTEGER})), 1);
    // The first use moves x from STG_STATIC to STG_STATIC_REFERENCED and enters it in the
    // subprogram's host_list2. The second pointer, q, is accepted too but must not add another
    // entry.
    EXPECT_EQ(x->storage_class, STG_STATIC_REFERENCED);
    ASSERT_NE(sub->proc.host_list2, nullptr);
    EXPECT_EQ(sub->proc.host_list2->sym, x);
    EXPECT_EQ(check_initial_value(q, target("x", {CD_INTEGER4, DT_INTEGER})), 1);
    EXPECT_EQ(sub->proc.host_list2->next, nullptr) << "x is in the list once";
    // Outside a subprogram's scope nothing is listed.
    Symbol *y = declared("y", S_VARIABLE, DT_INTEGER, 0, 0, ATTR_TARGET);
    y->storage_class = STG_STATIC;
    // p was declared in the subprogram and is still accepted; changing current_scope alone keeps y
    // out of the list and leaves its storage class as it was.
    current_scope = module;
    EXPECT_EQ(check_initial_value(p, target("y", {CD_INTEGER4, DT_INTEGER}, {{"y", y}})), 1);
    EXPECT_EQ(y->storage_class, STG_STATIC);
}

TEST_F(Pointer_initialisation, ProcedureTargets)
{
    Symbol *internal = declared("internal", S_PROCEDURE, DT_INTEGER, 0, 0, 0);
    internal->pkind = PK_INTERNAL;
    Symbol *dummy = declared("dummy", S_PROCEDURE, DT_INTEGER, 0, 0, ATTR_DUMMY);
    dummy->pkind = PK_DUMMY;
    Symbol *external = declared("external", S_PROCEDURE, DT_INTEGER, 0, 0, 0);
    external->pkind = PK_EXTERNAL;
    Bindings names{{"internal", internal}, {"dummy", dummy}, {"external", external}, {"x", x}};
    const Attributes procedure{CD_INTEGER4, DT_INTEGER, 0, 0, 0, 0, NODE_FLAG_PROCEDURE};
    struct Case {
        const char *tree;
        Attributes value;
        std::vector<std::string> messages;
    } cases[] = {
        {"internal", procedure, {"5548/3"}},
        {"dummy", procedure, {"5550/3"}},
        {"external", procedure, {"5591/15"}},
        {"x", {CD_INTEGER4, DT_INTEGER}, {"5500/3"}},
        {"external", {CD_INTEGER4, DT_INTEGER, 0, 0, 0, 0, NODE_FLAG_PROCEDURE | NODE_FLAG_POINTER}, {"5546/3"}},
    };
    for (const Case &c : cases) {
        recorded().clear();
        Symbol *pp = declared("pp", S_PROCEDURE, DT_INTEGER, 0, 0, 0);
        // A procedure pointer is marked in eeflags and not by ATTR_POINTER; without this bit pp
        // would be an ordinary procedure.
        pp->eeflags |= EEATTR_PROC_POINTER;
        Inode v = build(c.tree, names);
        set_attributes(v, c.value);
        // The last character of the message class gives the result: "5591/15" ends in 5 and
        // expects 1, "5548/3" ends in 3 and expects 0.
        EXPECT_EQ(check_initial_value(pp, v), c.messages[0].back() == '5' ? 1 : 0) << c.tree;
        EXPECT_EQ(reported(), c.messages) << c.tree;
    }
}

} // namespace
