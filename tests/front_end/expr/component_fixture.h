// A derived type with scalar, array, pointer, allocatable and procedure
// pointer components, and constants of it, for the tests of component
// references and of the folding of components of constants.
#pragma once

#include "expr_fixture.h"

namespace component_fixture {

using namespace expr_fixture;
using expr_builder::set_attributes;

// type t
//   integer :: n                     offset 0
//   integer :: a(0:4, 5)             offset 4, 100 bytes
//   integer, pointer :: p            offset 104
//   integer, allocatable :: q(:)     offset 112
//   integer, allocatable :: r        offset 168
//   procedure(), pointer :: pp
// end type                           112 + 64 = 176 bytes
class Components : public Expr {
protected:
    Symbol *t = nullptr, *n = nullptr, *a = nullptr, *p = nullptr, *q = nullptr, *r = nullptr, *pp = nullptr;
    void SetUp() override
    {
        Expr::SetUp();
        t = derived_type("t");
        n = component(t, "n", DT_INTEGER);
        n->comp.comp_offset = 0;
        n->comp.comp_size = 4;
        a = component(t, "a", DT_INTEGER);
        bounds(a, {{0, 4}, {1, 5}});
        a->comp.comp_offset = 4;
        a->comp.comp_size = 100;
        p = component(t, "p", DT_INTEGER, ATTR_POINTER);
        p->comp.comp_offset = 104;
        q = component(t, "q", DT_INTEGER, ATTR_ALLOCATABLE);
        arrayinfo *qa = array_spec(q, 1, SHAPE_DEFERRED);
        qa->dims[0] = Dimension_entry{1, 0, BOUND_DEFERRED, BOUND_DEFERRED, {0, 0, 0}};
        qa->flags = AI_EVALUATED;
        q->comp.comp_offset = 112;
        r = component(t, "r", DT_INTEGER, ATTR_ALLOCATABLE);
        r->comp.comp_offset = 168;
        pp = component(t, "pp", DT_INTEGER, ATTR_POINTER);
        pp->sclass = S_PROC_COMPONENT;
        t->dt.type_size = 176;
        t->dt.type_align = 8;
    }
    uint32_t th() const { return handle(t); }

    // A constant of type t: `count` instances (a scalar for 0), instance i
    // with n = 7 + i and a(j) = 100 * i + j in element order.
    Symbol *constant_of_t(const std::string &name, int count)
    {
        Symbol *c = entity(name, S_PARAMETER, th(), th());
        const int instances = count == 0 ? 1 : count;
        auto *bytes = static_cast<unsigned char *>(malloc90(size_t(176 * instances)));
        std::memset(bytes, 0, size_t(176 * instances));
        for (int i = 0; i < instances; ++i) {
            int32_t v = 7 + i;
            std::memcpy(bytes + 176 * i, &v, 4);
            for (int j = 0; j < 25; ++j) {
                int32_t e = 100 * i + j;
                std::memcpy(bytes + 176 * i + 4 + 4 * j, &e, 4);
            }
        }
        Inode v = PT_leaf(N_INTEGER_LITERAL, int64_t(mkstring("0")));
        Shapeptr shape = 0;
        if (count != 0) {
            bounds(c, {{1, count}});
            shape = shapeptr_from_symbol(c);
        }
        set_attributes(v, {th(), th(), 0, 0, uint32_t(count != 0), shape, NODE_FLAG_CONSTANT});
        store_valuep(v, bytes);
        c->param.value = v;
        c->param.value_copy = bytes;
        return c;
    }
};

inline std::vector<int32_t> ints(Inode node)
{
    std::vector<int32_t> out;
    if (tree_node(node)->rank == 0) return {int32_t(get_iscalar(node))};
    const int64_t count = tree_node(node)->rank != 0 ? nelts_from_shape(tree_node(node)->shape) : 1;
    if (count == 0) return out;
    const auto *v = static_cast<const int32_t *>(get_valuep(node));
    for (int64_t i = 0; v != nullptr && i < count; ++i) out.push_back(v[i]);
    return out;
}

} // namespace component_fixture
