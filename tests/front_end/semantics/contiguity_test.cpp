// Simple contiguity, contiguous array elements, element-sequence sizes,
// subscript offsets and the constant character length of a symbol.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "death_test.h"
#include "semantics/contiguity.h"
#include "semantics/procedure_references.h"
#include "semantics_fixture.h"
#include "types/shape_store.h"

namespace {

using namespace semantics_fixture;
using expr_builder::daughter;

// The largest signed 64-bit value. The slice-size cases expect it where no element count can be
// worked out, for example for an element of an assumed-shape array.
constexpr int64_t HUGE8 = 9223372036854775807;

// Base fixture for these tests. It supplies a derived type with contiguous and non-contiguous
// array components, and helpers that set declarations and node ranks directly, so a test controls
// what the contiguity checks read. Element_sequences extends it.
class Contiguity : public Semantics {
protected:
    Symbol *rec = nullptr;  // TYPE rec: a(10), POINTER pa(:), CONTIGUOUS POINTER ca(:), c, tbp, pc
    void SetUp() override
    {
        Semantics::SetUp();
        rec = derived_type("rec");
        bounds(component(rec, "a", DT_INTEGER), {{1, 10}});
        // pa and ca differ only in the CONTIGUOUS attribute, so their differing results in the
        // component test come from that attribute alone.
        array_spec(component(rec, "pa", DT_INTEGER, ATTR_POINTER), 1, SHAPE_DEFERRED);
        array_spec(component(rec, "ca", DT_INTEGER, ATTR_POINTER, EEATTR_CONTIGUOUS), 1, SHAPE_DEFERRED);
        component(rec, "c", DT_INTEGER);
    }
    // An explicit-shape array-spec with these bounds.
    static arrayinfo *bounds(Symbol *s, const std::vector<std::pair<int64_t, int64_t>> &dims)
    {
        // The size word becomes the product of upper - lower + 1 over the dimensions: {2,5},{1,3}
        // gives 4 * 3 = 12. Once a product overflows, the size is -1 and the test for size >= 0
        // keeps later dimensions from multiplying it again.
        arrayinfo *ai = array_spec(s, int(dims.size()), SHAPE_EXPLICIT);
        ai->size = 1;
        for (size_t d = 0; d < dims.size(); ++d) {
            ai->dims[d].lower = dims[d].first;
            ai->dims[d].upper = dims[d].second;
            // A count beyond 64 bits is not known.
            if (ai->size >= 0 && __builtin_mul_overflow(ai->size, dims[d].second - dims[d].first + 1, &ai->size))
                ai->size = -1;
        }
        return ai;
    }
    // A rank-1 array described by its shape kind and flags, with no bounds filled in here.
    // ai_flags go on the array-spec, while flags and eeflags replace those of the symbol itself.
    static Symbol *array(const std::string &name, uint8_t shape_kind, uint32_t flags = 0, uint32_t eeflags = 0,
                         uint8_t ai_flags = 0)
    {
        Symbol *s = entity(name);
        array_spec(s, 1, shape_kind)->flags = ai_flags;
        s->flags = flags;
        s->eeflags = eeflags;
        return s;
    }
    // The node with a rank and shape, as evaluated.
    static Inode shaped(Inode n, uint32_t rank, Shapeptr shape = 0)
    {
        // Changes the node in place and returns the same index, so calls can be nested inside an
        // expectation. Without a shape argument the node's shape is reset to 0.
        tree_node(n)->rank = rank;
        tree_node(n)->shape = shape;
        return n;
    }
};

// Explicit-shape, allocatable and assumed-size arrays count as contiguous by their declaration
// alone. Pointers and assumed-shape dummies need the CONTIGUOUS attribute on the symbol: asc has
// it and gives 1, whereas ac has only the contiguous shape kind and gives 0.
TEST_F(Contiguity, WholeArraysByDeclaration)
{
    bounds(entity("e"), {{1, 10}});
    array("al", SHAPE_DEFERRED, ATTR_ALLOCATABLE);
    array("cp", SHAPE_DEFERRED, ATTR_POINTER, EEATTR_CONTIGUOUS);
    array("pp", SHAPE_DEFERRED, ATTR_POINTER);
    array("as", SHAPE_ASSUMED, ATTR_DUMMY);
    array("av", SHAPE_ASSUMED_VARIABLE, ATTR_DUMMY);
    array("asc", SHAPE_ASSUMED, ATTR_DUMMY, EEATTR_CONTIGUOUS);
    array("ac", SHAPE_ASSUMED_CONTIGUOUS, ATTR_DUMMY);
    array("ar", SHAPE_ASSUMED_RANK, ATTR_DUMMY);
    array("sz", SHAPE_ASSUMED_SIZE, ATTR_DUMMY);
    // Either array-spec flag is enough to turn an explicit-shape array, contiguous in the case of
    // e, into one that is not.
    array("an1", SHAPE_EXPLICIT, 0, 0, AI_NOT_SIMPLY_CONTIGUOUS);
    array("an2", SHAPE_EXPLICIT, 0, 0, AI_NOT_CONTIGUOUS);
    struct Case {
        const char *name;
        int contiguous;
    };
    // The names are built without evaluation, so the rank of 1 that marks them as arrays is set by
    // hand.
    for (const Case &c : std::vector<Case>{{"e", 1},   {"al", 1},  {"cp", 1}, {"pp", 0},  {"as", 0},
                                           {"av", 0},  {"asc", 1}, {"ac", 0}, {"ar", 0},  {"sz", 1},
                                           {"an1", 0}, {"an2", 0}})
        EXPECT_EQ(is_simply_contiguous(shaped(build(c.name), 1)), c.contiguous) << c.name;
}

// Sections over a contiguous base: whole leading dimensions, at most one
// range of unit stride, then scalar subscripts.
TEST_F(Contiguity, Sections)
{
    bounds(entity("a"), {{1, 10}});
    bounds(entity("a2"), {{1, 4}, {1, 5}});
    bounds(entity("a4"), {{1, 2}, {1, 3}, {1, 4}, {1, 5}});
    array("pp", SHAPE_DEFERRED, ATTR_POINTER);
    array("as", SHAPE_ASSUMED, ATTR_DUMMY);
    // Plain variables, so their values are not constant. A bound such as lo:hi may still be
    // contiguous, but a stride of k or s may not, since it cannot be shown to be 1.
    for (const char *v : {"k", "lo", "hi", "s"}) entity(v);
    struct Case {
        const char *text;
        uint32_t rank;
        int contiguous;
    };
    // An underscore is an omitted bound. In a2, which is 4 by 5, (:, lo:hi) is contiguous because
    // whole columns follow one another, (lo:hi, :) is not because each column leaves a gap, and
    // (k, :) is not because successive elements lie 4 apart. A partial range followed only by
    // scalars, as in (lo:hi, k), stays within one column and is contiguous.
    const std::vector<Case> cases = {
        {"(section a (triplet 1 10 1))", 1, 1},
        {"(section a (triplet 1 10))", 1, 1},
        {"(section a (triplet lo hi))", 1, 1},
        {"(section a (triplet 1 10 k))", 1, 0},
        {"(section a (triplet _ _ 2))", 1, 0},
        {"(section a (triplet 10 1 (- 1)))", 1, 0},
        {"(section a2 (triplet _ _) (triplet lo hi))", 2, 1},
        {"(section a2 (triplet _ _) k)", 1, 1},
        {"(section a2 (triplet lo hi) (triplet _ _))", 2, 0},
        {"(section a2 (triplet lo hi) k)", 1, 1},
        {"(section a2 k (triplet _ _))", 1, 0},
        {"(section a4 (triplet _ _) (triplet _ _) (triplet lo hi) k)", 3, 1},
        {"(section a4 (triplet _ _) (triplet _ _ 1) (triplet lo hi 1) k)", 3, 1},
        {"(section a4 (triplet _ _) (triplet _ _ 2) (triplet lo hi) k)", 3, 0},
        {"(section a4 (triplet _ _) (triplet _ _) (triplet lo hi s) k)", 3, 0},
        {"(section a4 (triplet _ _) (triplet lo hi) (triplet _ _) k)", 3, 0},
        {"(section a4 (triplet _ _) (triplet _ _) k (triplet _ _))", 3, 0},
        {"(section pp (triplet _ _))", 1, 0},
        {"(section as (triplet 1 2))", 1, 0},
        {"(vsection a k)", 1, 0},
    };
    for (const Case &c : cases) {
        Inode n = evaluated(build(c.text));
        shaped(n, c.rank);
        // The base leaf takes its declared rank, which can exceed the section's: a2(:, k) is a
        // section of rank 1 over an array of rank 2.
        shaped(daughter(n, 0), uint32_t(symptr_to_symbolptr(SYMPTR(daughter(n, 0)))->ai->rank));
        EXPECT_EQ(is_simply_contiguous(n), c.contiguous) << c.text;
    }
}

TEST_F(Contiguity, ComponentsAndOtherDesignators)
{
    Symbol *s = entity("s", S_VARIABLE, handle(rec), handle(rec));
    Symbol *t = entity("t", S_VARIABLE, handle(rec), handle(rec));
    bounds(t, {{1, 3}});
    Symbol *ch = entity("ch", S_VARIABLE, DT_CHARACTER, CD_CHARACTER);
    bounds(ch, {{1, 3}});
    Symbol *z = entity("z", S_VARIABLE, DT_COMPLEX, CD_COMPLEX4);
    bounds(z, {{1, 3}});
    bounds(entity("a"), {{1, 3}});
    (void)s;
    // Daughter 1 is the component part, with rank 1 for an array component and 0 for a scalar one.
    // The reference as a whole has rank 1 in each case, so the answer depends on which side
    // supplies the rank.
    auto component_of = [](Inode ref, uint32_t part_rank) {
        shaped(daughter(ref, 1), part_rank);
        return shaped(ref, 1);
    };
    EXPECT_EQ(is_simply_contiguous(component_of(build("(% s a)"), 1)), 1);
    EXPECT_EQ(is_simply_contiguous(component_of(build("(% s pa)"), 1)), 0);
    EXPECT_EQ(is_simply_contiguous(component_of(build("(% s ca)"), 1)), 1);
    // A section of a component is not accepted, even with unit stride, although the whole
    // component a is and a similar section of a plain array is.
    EXPECT_EQ(is_simply_contiguous(component_of(build("(% s (section a (triplet 1 3)))"), 1)), 0);
    // Here the array is the base and c is scalar. Successive values of c are separated by the rest
    // of each rec element, so the reference is not contiguous.
    Inode tc = build("(% (section t (triplet _ _)) c)");
    shaped(daughter(tc, 0), 1);
    EXPECT_EQ(is_simply_contiguous(component_of(tc, 0)), 0);
    // A substring, a real part or an imaginary part takes only a piece of each element and leaves
    // gaps between them. The sum and the array constructor after them are values rather than
    // designators, and give 0 too.
    EXPECT_EQ(is_simply_contiguous(shaped(build("(substr ch (range 1 2))"), 1)), 0);
    EXPECT_EQ(is_simply_contiguous(shaped(build("(re z)"), 1)), 0);
    EXPECT_EQ(is_simply_contiguous(shaped(build("(im z)"), 1)), 0);
    EXPECT_EQ(is_simply_contiguous(shaped(build("(+ a 1)"), 1)), 0);
    EXPECT_EQ(is_simply_contiguous(shaped(build("(array 1 2)"), 1)), 0);
}

// The contiguity of a function reference comes from the attribute on the function, the entry or
// the interface that the call resolves to. cf carries the attribute and f does not, so each result
// shows which symbol was consulted.
TEST_F(Contiguity, FunctionResults)
{
    Symbol *cf = symbol_fixtures::unit_scope(global_scope, "cf", PK_EXTERNAL, DT_INTEGER)->own_symbol;
    cf->eeflags = EEATTR_CONTIGUOUS;
    Symbol *f = symbol_fixtures::unit_scope(global_scope, "f", PK_EXTERNAL, DT_INTEGER)->own_symbol;
    Symbol *e = entity("e", S_ENTRY, DT_INTEGER);
    e->eeflags = EEATTR_CONTIGUOUS;
    // Procedure pointer components and bindings, reached as components.
    auto part = [&](const char *name, uint8_t sclass) {
        Symbol *c = component(rec, name, DT_INTEGER);
        c->sclass = sclass;
        return c;
    };
    Symbol *pc = part("pc", S_PROC_COMPONENT);
    // pc gets its answer through this interface. pn is left without one, which makes a call
    // through it panic further down.
    pc->comp.interface = cf;
    Symbol *pn = part("pn", S_PROC_COMPONENT);
    // Bindings (whose fields overlay a component's chain) as names.
    auto binding = [](const char *name) {
        Symbol *b = symbol_fixtures::sym(name, S_COMPONENT, nullptr);
        b->sclass = S_TBP;
        // The binding fields are cleared before any is assigned, so td keeps a null procedure and
        // tb has only the two fields set below.
        b->tbp = Tbp_fields{};
        return b;
    };
    Symbol *tb = binding("tb");
    // tb has both a procedure and an interface, and the two disagree. The expected 0 shows that
    // the procedure f takes precedence over the interface cf; td has no procedure and falls back
    // to cf, giving 1.
    tb->tbp.procedure = f;
    tb->tbp.interface = cf;
    Symbol *td = binding("td");
    td->tbp.interface = cf;
    Symbol *v = entity("v", S_VARIABLE, handle(rec), handle(rec));
    (void)pn;
    // Maps the names in the tree text to these symbols. pc and pn are not listed because they are
    // reached as components of v.
    Bindings names{{"cf", cf}, {"f", f}, {"e", e}, {"v", v}, {"tb", tb}, {"td", td}};
    struct Case {
        const char *text;
        int contiguous;
    };
    for (const Case &c : std::vector<Case>{{"(call cf 1)", 1},
                                           {"(call f 1)", 0},
                                           {"(gcall cf 1)", 1},
                                           {"(call e)", 1},
                                           {"(call (% v pc))", 1},
                                           {"(call tb)", 0},
                                           {"(call td)", 1}})
        EXPECT_EQ(is_simply_contiguous(build(c.text, names)), c.contiguous) << c.text;
    // Two references that cannot be resolved to a function: a procedure component without an
    // interface, and an ordinary variable. Both must stop with a panic instead of returning an
    // answer.
    EXPECT_PANIC(is_simply_contiguous(build("(call (% v pn))", names)), "Ptr proc comp ref not expl?");
    EXPECT_PANIC(is_simply_contiguous(build("(call v)", names)), "Bad funref");
}

// The check looks through a substring and through a component reference to the element beneath. It
// gives 0 for assumed-shape arrays, for a subscripted symbol that has no array-spec, and for whole
// arrays and sections, which are not elements.
TEST_F(Contiguity, ContiguousArrayElements)
{
    bounds(entity("e"), {{1, 10}});
    array("al", SHAPE_DEFERRED, ATTR_ALLOCATABLE);
    array("as", SHAPE_ASSUMED, ATTR_DUMMY);
    array("av", SHAPE_ASSUMED_VARIABLE, ATTR_DUMMY);
    Symbol *ch = entity("ch", S_VARIABLE, DT_CHARACTER, CD_CHARACTER);
    bounds(ch, {{1, 3}});
    entity("s", S_VARIABLE, handle(rec), handle(rec));
    entity("scalar");
    struct Case {
        const char *text;
        int contiguous;
    };
    for (const Case &c : std::vector<Case>{{"(elem e 3)", 1},
                                           {"(elem al 3)", 1},
                                           {"(elem as 3)", 0},
                                           {"(elem av 3)", 0},
                                           {"(substr (elem ch 2) (range 1 2))", 1},
                                           {"(% s (elem a 3))", 1},
                                           {"(elem scalar 1)", 0},
                                           {"e", 0},
                                           {"(section e (triplet 1 2))", 0}})
        EXPECT_EQ(is_contig_array_element(build(c.text)), c.contiguous) << c.text;
    // An element of a pointer array: the array node carries the pointer flag.
    Inode pe = build("(elem al 2)");
    // The same tree gave 1 in the table above. Setting the flag on the array node alone changes
    // the answer, although the symbol is still declared allocatable.
    tree_node(daughter(pe, 0))->flags = NODE_FLAG_POINTER;
    EXPECT_EQ(is_contig_array_element(pe), 0);
}

class Element_sequences : public Contiguity {
protected:
    void SetUp() override
    {
        Contiguity::SetUp();
        bounds(entity("a"), {{1, 10}});
        // The first lower bound is 2, so offsets that ignored lower bounds would come out wrong.
        // The extents are 4 and 3, 12 elements in all.
        bounds(entity("b"), {{2, 5}, {1, 3}});
        bounds(entity("x"), {{1, 10}});
        bounds(entity("y"), {{1, 20}});
        array("n", SHAPE_EXPLICIT_VARIABLE);
        array("as", SHAPE_ASSUMED, ATTR_DUMMY);
        entity("s", S_VARIABLE, handle(rec), handle(rec));
        // Only the type is changed to rec; the array-spec and dummy attribute stay as array() set
        // them.
        array("t", SHAPE_ASSUMED, ATTR_DUMMY)->type = handle(rec);
        entity("i");
    }
    // The tree with its array leaves given the shapes of their symbols (a
    // non-constant extent for shapes that are not explicit).
    static Inode shaped_tree(Inode node)
    {
        evaluated(node);
        Tree_node *n = tree_node(node);
        // Daughters are shaped before their parent, following the sibling chain until it ends at
        // 0. A node whose down is not positive has no daughters to visit.
        if (n->down > 0)
            for (Inode d = Inode(n->down); d; d = NEXT(d)) shaped_tree(d);
        // Only names still at rank 0 are filled in, and scalars, which have no array-spec, are
        // left alone. For b the extents become 5 - 2 + 1 = 4 and 3 - 1 + 1 = 3.
        if ((n->ntype == N_NAME || n->ntype == N_COMPONENT_NAME) && n->rank == 0) {
            const Symbol *s = symptr_to_symbolptr(SYMPTR(node));
            if (s->ai) {
                Shape_record r{s->ai->rank, {}};
                for (int d = 0; d < s->ai->rank; ++d)
                    r.extent[d] = s->ai->shape_kind == SHAPE_EXPLICIT ? s->ai->dims[d].upper - s->ai->dims[d].lower + 1 : -1;
                shaped(node, s->ai->rank, mkshape(r));
            }
        }
        // A section gets rank 1 and an extent that is not constant, whatever its triplets say, so
        // its size counts as unknown.
        if (n->ntype == N_SECTION) shaped(node, 1, mkshape(Shape_record{1, {-1}}));
        return node;
    }
};

// The result is the number of elements from the given one to the end of the array, its size minus
// the element's offset. For b(4, 2) the offset is (4 - 2) + (2 - 1) * 4 = 6, leaving 12 - 6 = 6.
// With a variable subscript the offset is unknown and the whole size, 10, is given. a(0) also
// gives 10: its offset is -1, the same value that stands for unknown.
TEST_F(Element_sequences, SliceSizes)
{
    struct Case {
        const char *text;
        int64_t size;
    };
    for (const Case &c : std::vector<Case>{{"(elem a 3)", 8},
                                           {"(elem a 1)", 10},
                                           {"(elem a 10)", 1},
                                           {"(elem a i)", 10},
                                           {"(elem b 4 2)", 6},
                                           {"(elem b 2 1)", 12},
                                           {"(elem b 5 3)", 1},
                                           // Outside the bounds: what the subtraction gives.
                                           {"(elem a 12)", -1},
                                           {"(elem a 0)", 10},
                                           {"(elem n 3)", HUGE8},
                                           {"(elem as 3)", HUGE8},
                                           {"(% s (elem a 3))", 8},
                                           {"(% s c)", HUGE8},
                                           // An element of an array component below an
                                           // array base of a shape not known.
                                           {"(% (section t (triplet _ _)) (elem a 3))", HUGE8}})
        EXPECT_EQ(arelm_slice_size(shaped_tree(build(c.text))), c.size) << c.text;
}

// Offsets count elements from zero in column-major order, with -1 for one that cannot be computed.
// For neg(5, 2) the first extent is 11, so the offset is (5 + 5) + (2 - 0) * 11 = 32.
TEST_F(Element_sequences, SubscriptOffsets)
{
    Symbol *big = entity("big");
    // The total of 2**80 elements does not fit, so bounds() records a size of -1. Offsets into big
    // can still be computed while they fit 64 bits themselves.
    bounds(big, {{1, int64_t(1) << 40}, {1, int64_t(1) << 40}});
    Symbol *neg = entity("neg");
    bounds(neg, {{-5, 5}, {0, 2}});
    // b was declared in SetUp without keeping its symbol, so its array-spec is fetched through the
    // name in a small tree.
    const arrayinfo *bi = symptr_to_symbolptr(SYMPTR(daughter(build("(elem b 1 1)"), 0)))->ai;
    struct Case {
        const char *text;
        const arrayinfo *info;
        int64_t offset;
    };
    for (const Case &c : std::vector<Case>{{"(elem b 2 1)", bi, 0},
                                           {"(elem b 4 2)", bi, 6},
                                           {"(elem b 4 i)", bi, -1},
                                           {"(elem neg (- 5) 0)", neg->ai, 0},
                                           {"(elem neg 5 2)", neg->ai, 32},
                                           {"(elem big 2 1)", big->ai, 1},
                                           {"(elem big 1 2)", big->ai, int64_t(1) << 40},
                                           // (2**40 - 1) * 2**40 does not fit 64 bits.
                                           {"(elem big 1 1099511627776)", big->ai, -1},
                                           {"(elem big 9223372036854775807 1)", big->ai, 9223372036854775806},
                                           {"(elem b 1 1 1)", bi, -1}}) {
        // Evaluation comes first so that a subscript such as (- 5) is folded to a constant. The
        // function is handed the array node, and the subscripts are the siblings that follow it.
        Inode element = evaluated(build(c.text));
        EXPECT_EQ(calculate_subscript_offset(c.info, daughter(element, 0)), c.offset) << c.text;
    }
    // No subscripts: the first element.
    EXPECT_EQ(calculate_subscript_offset(bi, build("b")), 0);
}

// x(7) leaves 10 - 6 = 4 elements and y has 20, so the entry ends at 4 whichever is seen first.
// Entry 0 must stay 0, which shows that only the entry at the given index is updated.
TEST_F(Element_sequences, RecordedSizeIsTheSmallestSeen)
{
    for (bool element_first : {true, false}) {
        aainfo info[2] = {};
        // Starts at the largest 32-bit value so that the first size seen replaces it.
        info[1].asize = 2147483647;
        Inode x7 = shaped_tree(build("(elem x 7)")), y = shaped_tree(build("y"));
        adjust_aainfo_asize(info, 1, element_first ? x7 : y);
        adjust_aainfo_asize(info, 1, element_first ? y : x7);
        EXPECT_EQ(info[1].asize, 4);
        EXPECT_EQ(info[0].asize, 0);
    }
    aainfo one[1] = {};
    one[0].asize = 100;
    // A scalar counts as one element. The following a(3) would give 8, which must not raise the
    // recorded 1.
    adjust_aainfo_asize(one, 0, evaluated(build("i")));
    EXPECT_EQ(one[0].asize, 1);
    adjust_aainfo_asize(one, 0, shaped_tree(build("(% s (elem a 3))")));
    EXPECT_EQ(one[0].asize, 1);
}

// A negative length can be a negated node index. If that node is an integer constant, its value is
// the length, so 3 + 4 gives 7; otherwise the length comes back unchanged, as do -1 and -4.
TEST_F(Contiguity, CharacterLengthOfSymbols)
{
    Symbol *s = entity("s", S_VARIABLE, DT_CHARACTER, CD_CHARACTER);
    Inode seven = evaluated(build("(+ 3 4)"));
    Inode n = evaluated(build("(+ i 4)", {{"i", entity("i")}}));
    Inode pointer = evaluated(build("7"));
    // Two nodes that hold 7 but must not be read as a length: one flagged as a pointer, the other
    // of type real. Each differs from an accepted constant in that one respect.
    tree_node(pointer)->flags |= NODE_FLAG_POINTER;
    Inode real = evaluated(build("7"));
    tree_node(real)->type = DT_REAL;
    struct Case {
        int32_t len;
        int32_t expected;
    };
    for (const Case &c : std::vector<Case>{{12, 12},
                                           {-1, -1},
                                           {-4, -4},
                                           {-int32_t(seven), 7},
                                           {-int32_t(n), -int32_t(n)},
                                           {-int32_t(pointer), -int32_t(pointer)},
                                           {-int32_t(real), -int32_t(real)}}) {
        // One symbol serves the whole table, and its length is overwritten before each call.
        s->len = c.len;
        EXPECT_EQ(sym_character_length(s), c.expected) << c.len;
    }
}

} // namespace
