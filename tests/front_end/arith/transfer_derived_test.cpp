// TRANSFER to derived types: the floating-point components are checked at
// their offsets in chain order, POINTER and ALLOCATABLE components and
// arrays of no elements are not, nested types are walked.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "arith/transfer.h"
#include "core/alloc.h"
#include "core/arrayinfo.h"
#include "core/node_types.h"
#include "core/parse_tree.h"
#include "kind_state.h"
#include "symbol_fixtures.h"
#include "types/kinds.h"
#include "types/shape_store.h"
#include "types/value_store.h"

namespace {

using symbol_fixtures::numbers;
using symbol_fixtures::sym;

// Builds derived types by hand as chains of component symbols, transfers raw 64-bit words to them
// and looks at the message numbers that result. type() and component() lay out the target,
// result_of() makes a result node of that type and words() makes the source whose bits are to be
// checked. The types hang on a module scope created in SetUp, so the helpers work only after it
// has run.
class TransferDerived : public symbol_fixtures::Symbols {
protected:
    void SetUp() override
    {
        Symbols::SetUp();
        set_byte_kinds();
        set_default_kinds();
        init_treelib();
        re_init_values_table();
        init_values();
        module = symbol_fixtures::named_scope(global_scope, SCOPE_MODULE, "m", S_MODULE);
        // Opened once for the process and shared by the tests; if the open fails, messages stay on
        // the current stream.
        static FILE *quiet = std::fopen("/dev/null", "w");
        if (quiet) message_stream = quiet;
    }
    void TearDown() override
    {
        // The stream is a global, so it is put back before the next fixture runs.
        message_stream = stderr;
        Symbols::TearDown();
    }
    // Size and alignment are taken as given, not worked out from the components, so a test must
    // pass figures that match the chain it builds.
    Symbol *type(const std::string &name, int64_t size, int32_t alignment)
    {
        Symbol *t = sym(name, S_TYPE, module);
        t->dt.type_size = size;
        t->dt.type_align = alignment;
        return t;
    }
    // No offset is stored here, so call order matters: components are appended, and the chain
    // order fixes where each one lies.
    Symbol *component(Symbol *owner, const std::string &name, uint32_t type, uint32_t cdtype, uint32_t flags = 0)
    {
        Symbol *c = sym(name, S_COMPONENT, nullptr);
        c->type = type;
        c->cdtype = cdtype;
        // A derived type has no kind number, and its code is a symbol reference that must not go
        // to find_kind.
        c->kind = is_derived_type_code(cdtype) ? 0 : find_kind(cdtype);
        c->flags = flags;
        c->comp.owner = owner;
        // Walking the address of the link, not the symbol, lets the first component be added
        // without a special case for an empty chain.
        Symbol **end = &owner->dt.first_component;
        while (*end) end = &(*end)->comp.next_component;
        *end = c;
        return c;
    }
    Inode result_of(Symbol *t)
    {
        Inode n = PT_create(N_FUNCTION_REFERENCE, 0);
        // For a derived type the symbol's reference stands in both type arguments, where an
        // intrinsic type has its two codes.
        const Symptr h = find_symptr(t);
        SET_TYPE_INFO(n, h, h, 0, 0, 0);
        return n;
    }
    // Word k covers bytes 8k to 8k + 7 of the source, so a test places a bit pattern at an offset
    // by its position in the list.
    Inode words(std::vector<uint64_t> w)
    {
        Inode n = PT_create(N_ARRAY_CONSTRUCTOR, 0);
        SET_TYPE_INFO(n, CD_INTEGER8, DT_INTEGER, 8, 0, 1);
        tree_node(n)->shape = mkvshape(int64_t(w.size()));
        void *p = malloc90(w.size() * 8);
        std::memcpy(p, w.data(), w.size() * 8);
        store_valuep(n, p);
        return n;
    }
    Scope *module = nullptr;
};

constexpr uint64_t QUIET_NAN = 0x7ff8000000000000u, ONE = 0x3ff0000000000000u;

} // namespace

TEST_F(TransferDerived, ComponentsAtTheirOffsets)
{
    // TYPE t: INTEGER(4) i (offset 0), REAL(8) r (offset 8).
    Symbol *t = type("t", 16, 8);
    component(t, "i", DT_INTEGER, CD_INTEGER4);
    component(t, "r", DT_REAL, CD_REAL8);
    EXPECT_EQ(type_has_floatingpoint_component(t), 1);
    // The word at offset 0 holds NaN bits, but only a check that read a real there would see them;
    // r at offset 8 receives 1.0.
    node_transfer_value(words({QUIET_NAN, ONE}), result_of(t), 0);  // the NaN lies in i's padding
    EXPECT_TRUE(numbers().empty());
    // The same NaN moved to the second word now lands on r and is reported.
    node_transfer_value(words({1, QUIET_NAN}), result_of(t), 0);
    EXPECT_EQ(numbers(), std::vector<int>{3863});
}

TEST_F(TransferDerived, PointerComponentsAndNestedTypes)
{
    Symbol *p = type("p", 8, 8);
    component(p, "x", DT_REAL, CD_REAL8, ATTR_POINTER);
    EXPECT_EQ(type_has_floatingpoint_component(p), 0);
    // The NaN bits fill the component's place, yet nothing is reported because of ATTR_POINTER
    // alone.
    node_transfer_value(words({QUIET_NAN}), result_of(p), 0);
    EXPECT_TRUE(numbers().empty());
    // TYPE outer: INTEGER(8) k, TYPE(inner) n; inner: REAL(8) d.
    Symbol *inner = type("inner", 8, 8);
    component(inner, "d", DT_REAL, CD_REAL8);
    Symbol *outer = type("outer", 16, 8);
    component(outer, "k", DT_INTEGER, CD_INTEGER8);
    component(outer, "n", find_symptr(inner), find_symptr(inner));
    EXPECT_EQ(type_has_floatingpoint_component(outer), 1);
    // The offsets add up: n starts at 8 in outer and d at 0 in inner, so the second word, an
    // infinity, is d and gives 3864.
    node_transfer_value(words({0, 0x7ff0000000000000u}), result_of(outer), 0);
    EXPECT_EQ(numbers(), std::vector<int>{3864});
}
