// Sizes of data, alignment, descriptor and pointer-record sizes and the
// storage of named entities.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "death_test.h"
#include "kind_state.h"
#include "types/kinds.h"
#include "core/parse_tree.h"
#include "types/sizes.h"
#include "symbol_fixtures.h"
#include "core/type_spec.h"
#include "types/value_store.h"

namespace {

// Internal errors are written to standard error, where the check reads them.
#define EXPECT_INTERNAL(stmt, text) EXPECT_PANIC((message_stream = stderr, stmt), text)

using symbol_fixtures::numbers;
using symbol_fixtures::recorded;

class Sizes : public symbol_fixtures::Symbols {
protected:
    void SetUp() override
    {
        Symbols::SetUp();
        set_byte_kinds();
        set_default_kinds();
        // The null device is opened once and shared by all tests of the fixture. If it cannot be
        // opened, the message stream is left as it was. Checks that read the error output switch
        // the stream back themselves.
        static FILE *quiet = std::fopen("/dev/null", "w");
        if (quiet) message_stream = quiet;
    }
    void TearDown() override
    {
        // The stream goes back to standard error so that later tests outside this fixture are not
        // silenced.
        message_stream = stderr;
        Symbols::TearDown();
    }
};

TEST_F(Sizes, DatumSizesOfEveryIntrinsicCode)
{
    struct Case {
        uint32_t code;
        int64_t size;      // cdtype_size
        int64_t size_len5; // cdtype_kind_len_size(code, 0, 5)
    };
    // The length of 5 matters for character codes alone: code 21 has 2 bytes a character and gives
    // 10, code 23 has 4 and gives 20. For the other codes the length is ignored and both columns
    // agree.
    const std::vector<Case> cases = {
        {1, 1, 1},   {2, 2, 2},   {3, 4, 4},   {14, 8, 8},  {4, 4, 4},   {5, 8, 8},
        {15, 16, 16}, {17, 2, 2}, {8, 8, 8},   {9, 16, 16}, {16, 32, 32}, {18, 4, 4},
        {6, 1, 1},   {12, 2, 2},  {7, 4, 4},   {13, 8, 8},  {10, 1, 5},  {21, 2, 10},
        {22, 2, 10}, {23, 4, 20}, {24, 1, 5},  {20, 8, 8},  {25, 800, 800}, {26, 1024, 1024},
        {27, 192, 192},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(cdtype_size(c.code, 0), c.size) << c.code;
        EXPECT_EQ(cdtype_kind_len_size(c.code, 0, 5), c.size_len5) << c.code;
    }
    // These codes lie in gaps of the table or just past its end. The kind of 3 is passed so that
    // the message can be seen to name both arguments.
    for (uint32_t bad : {0u, 11u, 19u, 28u})
        EXPECT_INTERNAL(cdtype_size(bad, 3),
                     "Unknown data type (" + std::to_string(bad) + ",3) in cdtype_size");
}

TEST_F(Sizes, Alignment)
{
    struct Case {
        uint32_t code;
        int64_t alignment;
    };
    // Alignment is not the size: it stops at 8, and a COMPLEX aligns like one of its parts, so the
    // 8-byte code 8 aligns to 4 and the 32-byte code 16 to 8.
    const std::vector<Case> cases = {
        {0, 1},  {1, 1},  {6, 1},  {10, 1}, {24, 1}, {2, 2},  {12, 2}, {17, 2}, {18, 2},
        {21, 2}, {22, 2}, {3, 4},  {4, 4},  {7, 4},  {8, 4},  {23, 4}, {5, 8},  {9, 8},
        {13, 8}, {14, 8}, {15, 8}, {16, 8},
    };
    for (const Case &c : cases) {
        int64_t a = c.alignment;
        // The offset is rounded up to the next multiple: for alignment 4, (13 + 3) / 4 * 4 = 16,
        // and for alignment 2 it is 14. Offsets that are already multiples, such as 16 and 0, stay
        // as they are.
        EXPECT_EQ(align(13, c.code, 0, 0, nullptr, 0), (13 + a - 1) / a * a) << c.code;
        EXPECT_EQ(align(16, c.code, 0, 0, nullptr, 0), 16) << c.code;
        EXPECT_EQ(align(0, c.code, 0, 0, nullptr, 0), 0) << c.code;
        // The last argument asks for indirect storage, which replaces the alignment of the type by
        // 8.
        EXPECT_EQ(align(13, c.code, 0, 0, nullptr, 1), 16) << c.code;
    }
    EXPECT_EQ(align(13, 14, 0, 0, nullptr, 0), 16);
    EXPECT_EQ(align(13, 6, 0, 0, nullptr, 0), 13);
    EXPECT_EQ(align(13, 21, 0, 0, nullptr, 0), 14);
    // Every type aligns to 8 when indirect, even one without an alignment.
    EXPECT_EQ(align(9, 11, 0, 0, nullptr, 1), 16);
    // No rounding past the largest offset.
    EXPECT_EQ(align(INT64_MAX - 2, 14, 0, 0, nullptr, 0), -1);
    // Codes 20, 25, 26 and 27 do have a size in cdtype_size but no direct alignment. Offset 0
    // needs no rounding, yet the code is still checked.
    for (uint32_t bad : {11u, 19u, 20u, 25u, 26u, 27u})
        EXPECT_INTERNAL(align(0, bad, 0, 0, nullptr, 0), "align - Unexpected cdtype " + std::to_string(bad));
}

TEST_F(Sizes, DescriptorSizes)
{
    struct Case {
        int32_t rank;
        int64_t plain, character, bounds;
    };
    // A descriptor is 16 bytes plus 24 for each dimension, and the character form adds 8: rank 7
    // gives 16 + 168 = 184 and 192.
    for (const Case &c : std::vector<Case>{{0, 16, 24, 16}, {1, 40, 48, 40}, {2, 64, 72, 64},
                                           {7, 184, 192, 184}, {31, 760, 768, 760}}) {
        EXPECT_EQ(ndope_size(c.rank), c.plain);
        EXPECT_EQ(chdope_size(c.rank), c.character);
        EXPECT_EQ(bounds_info_size(c.rank), c.bounds);
    }
}

// The cases below fill this by position, so the order of the fields must not change. The kind
// comes last with a default, which lets most rows leave it out.
struct Entity {
    uint32_t type;
    uint32_t cdtype;
    int32_t len;
    int rank;
    int64_t elements;
    int corank;
    uint32_t flags;
    uint32_t eflags;
    uint32_t eeflags;
    uint8_t shape_kind;
    int32_t kind = 0;
};

Symbol *make_entity(const Entity &e, int sclass = S_VARIABLE)
{
    // Symbols keep pointers into these vectors, so the vectors are static and never resized.
    static std::vector<arrayinfo> ais(64);
    static std::vector<coarrayinfo> coais(64);
    static size_t next = 0;
    Symbol *s = symbol_fixtures::sym("e" + std::to_string(next), sclass, nullptr);
    s->type = e.type;
    s->cdtype = e.cdtype;
    s->len = e.len;
    s->kind = e.kind;
    s->flags = e.flags;
    s->eflags = e.eflags;
    s->eeflags = e.eeflags;
    // Indices wrap after 64 entities, and from then on an older symbol's array records are
    // overwritten. The counter itself keeps rising, so names stay distinct.
    size_t i = next++ % ais.size();
    if (e.rank > 0) {
        ais[i] = arrayinfo{};
        ais[i].rank = uint8_t(e.rank);
        ais[i].size = e.elements;
        ais[i].shape_kind = e.shape_kind;
        s->ai = &ais[i];
    }
    if (e.corank > 0) {
        coais[i] = coarrayinfo{};
        coais[i].corank = uint8_t(e.corank);
        s->coai = &coais[i];
    }
    return s;
}

TEST_F(Sizes, StorageOfNamedEntities)
{
    constexpr uint32_t P = ATTR_POINTER, A = ATTR_ALLOCATABLE, D = ATTR_DUMMY;
    constexpr uint32_t C = EEATTR_CLASS, L = EEATTR_CURRENT_LAYOUT, T = EATTR_TPARAMS_NOT_CONSTANT;
    struct Case {
        const char *what;
        Entity e;
        int64_t storage, descriptor, pointer_record;
    };
    // For an ALLOCATABLE or POINTER array the storage is the descriptor, not the data. Its size is
    // that of the plain descriptor plus whatever the pointer record has beyond 8 bytes: rank 2
    // CLASS(*) gives 64 + (32 - 8) = 88, and the older polymorphic layout at rank 1 gives 40 + (16
    // - 8) = 48. Co-dimensions count like dimensions, so rank 1 with corank 1 and rank 0 with
    // corank 2 both need 136. A dummy passed by address or with explicit shape takes 8 bytes,
    // while a VALUE dummy takes its own size.
    const std::vector<Case> cases = {
        {"INTEGER(4) scalar", {1, 3, 0, 0, 0, 0, 0, 0, 0, 0}, 4, 0, 8},
        {"INTEGER(4) array of 10", {1, 3, 0, 1, 10, 0, 0, 0, 0, 1}, 40, 40, 8},
        {"array of unknown size", {1, 3, 0, 1, -1, 0, 0, 0, 0, 1}, -1, 40, 8},
        {"CHARACTER*7 array of 3", {3, 10, 7, 1, 3, 0, 0, 0, 0, 1}, 21, 48, 8},
        {"UCS_4 CHARACTER*5", {3, 23, 5, 0, 0, 0, 0, 0, 0, 0, 4}, 20, 0, 8},
        {"COMPLEX(dd) array 2x2", {5, 16, 0, 2, 4, 0, 0, 0, 0, 1}, 128, 64, 8},
        {"scalar POINTER", {2, 5, 0, 0, 0, 0, P, 0, 0, 0}, 8, 0, 8},
        {"scalar POINTER to CLASS(*)", {25, 0, 0, 0, 0, 0, P, 0, EEATTR_CLASS, 0}, 32, 0, 32},
        {"polymorphic scalar POINTER", {SYMPTR_BASE + 1, 0, 0, 0, 0, 0, P, 0, C | L, 0}, 24, 0, 24},
        {"polymorphic scalar POINTER, older layout", {SYMPTR_BASE + 1, 0, 0, 0, 0, 0, P, 0, C, 0}, 16, 0, 16},
        {"POINTER, type parameters not constant", {SYMPTR_BASE + 1, 0, 0, 0, 0, 0, P, T, 0, 0}, 24, 0, 24},
        {"ALLOCATABLE array, type parameters not constant", {SYMPTR_BASE + 1, 0, 0, 2, -1, 0, A, T, 0, 8}, 80, 80, 24},
        {"ALLOCATABLE rank 2 CLASS(*)", {25, 0, 0, 2, -1, 0, A, 0, EEATTR_CLASS, 8}, 88, 88, 32},
        {"POINTER CHARACTER array", {3, 10, 4, 1, -1, 0, P, 0, 0, 8}, 48, 48, 8},
        {"polymorphic ALLOCATABLE array", {SYMPTR_BASE + 1, 0, 0, 1, -1, 0, A, 0, C | L, 8}, 56, 56, 24},
        {"polymorphic ALLOCATABLE array, older layout", {SYMPTR_BASE + 1, 0, 0, 1, -1, 0, A, 0, C, 8}, 48, 48, 16},
        {"ALLOCATABLE co-array rank 1 corank 1", {1, 3, 0, 1, -1, 1, A, 0, 0, 8}, 136, 136, 8},
        {"ALLOCATABLE scalar co-array corank 2", {1, 3, 0, 0, 0, 2, A, 0, 0, 0}, 136, 136, 8},
        {"deferred-length CHARACTER ALLOCATABLE", {3, 10, -2, 0, 0, 0, A, 0, 0, 0}, 16, 0, 8},
        {"ALLOCATABLE CHARACTER scalar", {3, 10, 9, 0, 0, 0, A, 0, 0, 0}, 16, 0, 8},
        {"ALLOCATABLE REAL scalar", {2, 4, 0, 0, 0, 0, A, 0, 0, 0}, 8, 0, 8},
        {"non-VALUE dummy INTEGER scalar", {1, 3, 0, 0, 0, 0, D, 0, 0, 0}, 8, 0, 8},
        {"VALUE dummy INTEGER(8) scalar", {1, 14, 0, 0, 0, 0, D, EATTR_VALUE, 0, 0}, 8, 0, 8},
        {"VALUE dummy INTEGER(2) scalar", {1, 2, 0, 0, 0, 0, D, EATTR_VALUE, 0, 0}, 2, 0, 8},
        {"assumed-shape dummy", {2, 4, 0, 1, -1, 0, D, 0, 0, 5}, 40, 40, 8},
        {"explicit-shape dummy", {2, 4, 0, 1, 10, 0, D, 0, 0, 1}, 8, 40, 8},
        {"procedure pointer", {2, 4, 0, 0, 0, 0, P, 0, EEATTR_PROC_POINTER, 0}, 8, 0, 8},
    };
    for (const Case &c : cases) {
        Symbol *s = make_entity(c.e);
        EXPECT_EQ(storage_size(s), c.storage) << c.what;
        // For sizes that fit, the checked variant must agree, and it hands on the -1 of an unknown
        // size unchanged.
        EXPECT_EQ(safe_storage_size(s), c.storage) << c.what;
        // A 0 in the table means there is no descriptor to ask for; dope_vector_size stops with an
        // internal error when an entity has neither rank nor corank.
        if (c.descriptor) {
            EXPECT_EQ(dope_vector_size(s), c.descriptor) << c.what;
        }
        EXPECT_EQ(scalar_pointer_size(s), c.pointer_record) << c.what;
    }
    // Without a symbol the answer is a plain address of 8 bytes.
    EXPECT_EQ(scalar_pointer_size(nullptr), 8);
    Symbol *scalar = make_entity({1, 3, 0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_INTERNAL(dope_vector_size(scalar), "dope_vector_size: impossible rank");
    Symbol *common = make_entity({0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, S_COMMON);
    // A common block has no type to compute from, so its recorded size is returned as it stands.
    common->common.size = 1234;
    EXPECT_EQ(storage_size(common), 1234);
    Symbol *generic = make_entity({0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, S_GENERIC);
    EXPECT_INTERNAL(storage_size(generic), "storage_size not name");
}

TEST_F(Sizes, OversizedArrays)
{
    // 2**40 elements of 2**30 bytes.
    Symbol *big = make_entity({3, 10, 1 << 30, 1, int64_t(1) << 40, 0, 0, 0, 0, 1});
    recorded().clear();
    // The product is 2^70, beyond 64 bits. storage_size signals this with a negative result and
    // stays silent; safe_storage_size turns it into 0 and an error, so a caller of the first must
    // test the sign.
    EXPECT_LT(storage_size(big), 0);
    EXPECT_TRUE(recorded().empty());
    EXPECT_EQ(safe_storage_size(big), 0);
    ASSERT_EQ(numbers(), std::vector<int>{4450});
    EXPECT_EQ(recorded()[0].msg_class, MC_ERROR);
    Symbol *component = make_entity({3, 10, 1 << 30, 1, int64_t(1) << 40, 0, 0, 0, 0, 1}, S_COMPONENT);
    Symbol *owner = symbol_fixtures::sym("t", S_TYPE, global_scope);
    // The message for a component names the derived type as well, so the owner has to be set
    // before the size is asked for.
    component->comp.owner = owner;
    recorded().clear();
    EXPECT_EQ(safe_storage_size(component), 0);
    ASSERT_EQ(numbers(), std::vector<int>{4451});
    EXPECT_EQ(recorded()[0].args, (std::vector<uint64_t>{uint64_t(uintptr_t(component)),
                                                         uint64_t(uintptr_t(owner))}));
}

Inode node_of(uint32_t type, uint32_t cdtype, int32_t length, uint32_t rank = 0)
{
    Inode n = PT_create(114, 0);
    Tree_node *p = tree_node(n);
    p->type = type;
    p->cdtype = cdtype;
    // The length may be a negative word that encodes an expression; the cast keeps its bits in the
    // unsigned field.
    p->length = uint32_t(length);
    p->rank = rank;
    return n;
}

Inode length_node(int64_t value, bool constant, uint32_t type = 1, uint32_t rank = 0)
{
    // Any type other than 1 is given the code of a default REAL, which is all these tests need for
    // a length of the wrong type.
    Inode n = node_of(type, type == 1 ? 3 : 4, 0, rank);
    tree_node(n)->flags = constant ? NODE_FLAG_CONSTANT : 0;
    // The value is stored even for a node not marked constant, so those cases fail because of the
    // missing flag and not because a value is absent.
    store_iscalar(n, value);
    return n;
}

TEST_F(Sizes, NodeDatumSizes)
{
    struct Case {
        const char *what;
        uint32_t type, cdtype;
        int32_t length;
        int64_t size;
        int message;
    };
    // The node's handle becomes a negative length word, which is how a length held as an
    // expression is told from a plain number.
    auto expr = [](Inode n) { return len_word(expression_word(n)); };
    // A constant length of 9 with 2-byte characters gives 18, and a negative length counts as 0
    // without a message. The three faulty lengths hold the value 4, yet the size is 0, so the
    // value is not used once the node is refused: 4046 when it is not constant, 4047 when it is an
    // array or not INTEGER.
    const std::vector<Case> cases = {
        {"INTEGER(8)", 1, 14, 0, 8, 0},
        {"COMPLEX(dd) array element", 5, 16, 0, 32, 0},
        {"CHARACTER*6", 3, 10, 6, 6, 0},
        {"UCS_4 CHARACTER*3", 3, 23, 3, 12, 0},
        {"JIS CHARACTER*0", 3, 21, 0, 0, 0},
        {"length 9 by expression", 3, 22, expr(length_node(9, true)), 18, 0},
        {"length -3 by expression", 3, 10, expr(length_node(-3, true)), 0, 0},
        {"length not constant", 3, 10, expr(length_node(4, false)), 0, 4046},
        {"length an array", 3, 10, expr(length_node(4, true, 1, 1)), 0, 4047},
        {"length REAL", 3, 10, expr(length_node(4, true, 2)), 0, 4047},
        {"Hollerith of 5", 18, 10, 5, 5, 0},
    };
    for (const Case &c : cases) {
        Inode n = node_of(c.type, c.cdtype, c.length);
        recorded().clear();
        EXPECT_EQ(node_datum_size(n), c.size) << c.what;
        if (c.message) {
            EXPECT_EQ(numbers(), std::vector<int>{c.message}) << c.what;
        } else {
            EXPECT_TRUE(recorded().empty()) << c.what;
        }
    }
}

TEST_F(Sizes, ElementSizesOfDeclaredTypes)
{
    struct Case {
        const char *what;
        uint32_t type;
        int32_t kind, len;
        bool named;
        int64_t size;
        int message;
    };
    auto expr = [](Inode n) { return len_word(expression_word(n)); };
    // A name changes the outcome for a faulty length, since the message can then refer to the
    // entity: 4044 with a name and 4045 without for a length that is not an INTEGER scalar. KIND=4
    // with length 3 gives 4 * 3 = 12.
    const std::vector<Case> cases = {
        {"REAL(8)", 2, 8, 0, false, 8, 0},
        {"default LOGICAL", 4, 0, 0, false, 4, 0},
        {"CHARACTER(KIND=4) length 3", 3, 4, 3, false, 12, 0},
        {"CHARACTER length by expression", 3, 0, expr(length_node(11, true)), true, 11, 0},
        {"negative length", 3, 0, expr(length_node(-1, true)), true, 0, 0},
        {"length REAL, named", 3, 0, expr(length_node(2, true, 2)), true, 0, 4044},
        {"length an array, unnamed", 3, 0, expr(length_node(2, true, 1, 1)), false, 0, 4045},
        {"length not constant, named", 3, 0, expr(length_node(2, false)), true, 0, 4043},
    };
    for (const Case &c : cases) {
        recorded().clear();
        // A name of 0 stands for no name.
        EXPECT_EQ(element_size(c.type, c.kind, c.len, c.named ? symbol_fixtures::S("v") : 0), c.size)
            << c.what;
        if (c.message) {
            EXPECT_EQ(numbers(), std::vector<int>{c.message}) << c.what;
        } else {
            EXPECT_TRUE(recorded().empty()) << c.what;
        }
    }
    // The same kind of length drew 4043 when a name was given. Without one it is an internal
    // error, so callers must not pass a non-constant length for an unnamed item.
    Inode automatic = length_node(2, false);
    EXPECT_INTERNAL(element_size(3, 0, len_word(expression_word(automatic)), 0),
                 "Impossible use of automatic datum");
}

} // namespace
