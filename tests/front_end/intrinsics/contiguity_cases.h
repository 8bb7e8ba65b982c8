// The designators of the compile-time contiguity tests, written as Fortran
// text, with the declarations they are evaluated against and the answer
// expected of set_known_contiguous; shared by the table test and by the
// test against the run-time answers recorded in diff/contiguity_truth.inc,
// whose rows are keyed by the same texts.
//
// Declarations (every name distinct, as in the one program the recorded
// answers come from; n, m and k are INTEGER variables):
//   real a(10,10); associate (y => a(3,:)), (y2 => a(1:2,:))
//   real an(10,n), b(n,m)              dummies, bounds not constant
//   real d(10,*)                       assumed size
//   real as(:), as2(:,:); real, contiguous :: asc(:)   assumed shape
//   real, allocatable :: al(:); real, pointer :: p(:)
//   real, pointer, contiguous :: cp(:)
//   complex z(4), z1(1), zs(:)
//   type two: real x, y;  type one: real x;  type holder: real arr(10)
//   type(two) t(5), t1(1), tas(:); type(one) u(5); type(holder) s
//   integer v(2)
#pragma once

#include <cctype>
#include <string>
#include <vector>

#include "../expr/expr_fixture.h"
#include "intrinsics/arg_checks.h"

namespace contiguity_cases {

using namespace expr_fixture;

enum Expected { NOT_CONTIGUOUS = 0, CONTIGUOUS = 1, UNDECIDED = 2 };

struct Case {
    const char *designator;
    Expected expected;
};

// The table: the whole arrays and sections of each kind of declaration,
// the strides, the extents not known, complex parts, components and
// vector subscripts.
inline const std::vector<Case> &cases()
{
    static const std::vector<Case> table = {
        // An explicit-shape a(10,10).
        {"a", CONTIGUOUS},
        {"a(:, 3)", CONTIGUOUS},
        {"a(3, :)", NOT_CONTIGUOUS},
        {"a(2:5, 1)", CONTIGUOUS},
        {"a(2:5, 1:2)", NOT_CONTIGUOUS},
        {"a(:, :)", CONTIGUOUS},
        {"a(1:10, 1:10)", CONTIGUOUS},
        {"a(2:2, 3:3)", CONTIGUOUS},          // one element
        {"a(5:4, 1:2)", CONTIGUOUS},          // no element
        // Strides.
        {"a(1:10:2, 1)", NOT_CONTIGUOUS},
        {"a(:, 1:10:2)", NOT_CONTIGUOUS},
        {"a(10:1:-1, 1)", NOT_CONTIGUOUS},
        {"a(1:10:k, 1)", UNDECIDED},          // a stride not known
        {"a(1:n:2, 1)", UNDECIDED},           // an extent not known may be 1
        {"a(3:3:2, :)", NOT_CONTIGUOUS},      // one index: the stride does not matter
        {"a(3:3:2, n:m)", UNDECIDED},
        {"a(:, 5:5:3)", CONTIGUOUS},
        // Subscripts not known.
        {"a(:, n:m)", CONTIGUOUS},
        {"a(:, n)", CONTIGUOUS},
        {"a(n, :)", NOT_CONTIGUOUS},
        {"a(n:m, 1)", CONTIGUOUS},
        {"a(1:n, 1:2)", UNDECIDED},           // whole when n is 10
        {"a(1:n, :)", UNDECIDED},
        {"a(2:5, n:m)", UNDECIDED},           // contiguous when n is m
        // Associate names of a(10,10).
        {"y", NOT_CONTIGUOUS},
        {"y(2:3)", UNDECIDED},
        {"y2(:, :)", NOT_CONTIGUOUS},
        {"y2(1:2, 1)", UNDECIDED},            // contiguous, though y2 is not
        {"y2(1, :)", UNDECIDED},
        // Extents not known: an(10,n), b(n,m).
        {"an(2:5, :)", UNDECIDED},
        {"an(:, 2)", CONTIGUOUS},
        {"an(:, :)", CONTIGUOUS},
        {"an(:, 1:2)", CONTIGUOUS},
        {"an(3, :)", UNDECIDED},              // contiguous when n is 1
        {"an(2:5, 1)", CONTIGUOUS},
        {"b", CONTIGUOUS},
        {"b(2:5, 1:2)", UNDECIDED},
        {"b(3, :)", UNDECIDED},
        {"b(:, 2)", CONTIGUOUS},
        {"b(:, 1:2)", CONTIGUOUS},
        {"b(:, :)", CONTIGUOUS},
        {"b(1:n, 1:2)", UNDECIDED},
        {"b(2:5, 1)", CONTIGUOUS},
        // Assumed size d(10,*).
        {"d(:, 2)", CONTIGUOUS},
        {"d(2:5, 3)", CONTIGUOUS},
        {"d(:, 1:2)", CONTIGUOUS},
        {"d(2:5, 1:2)", NOT_CONTIGUOUS},
        {"d(1:10:2, 1)", NOT_CONTIGUOUS},
        // Assumed shape, allocatable and pointer arrays.
        {"as", UNDECIDED},
        {"as(1:1)", CONTIGUOUS},
        {"as(2:3)", UNDECIDED},
        {"as2(:, 1)", UNDECIDED},
        {"asc", CONTIGUOUS},
        {"asc(2:3)", CONTIGUOUS},
        {"asc(1:6:2)", NOT_CONTIGUOUS},
        {"al", CONTIGUOUS},
        {"al(2:3)", CONTIGUOUS},
        {"p", UNDECIDED},
        {"cp", CONTIGUOUS},
        {"cp(2:3)", CONTIGUOUS},
        // Complex parts.
        {"z%re", NOT_CONTIGUOUS},
        {"z%im", NOT_CONTIGUOUS},
        {"z1%re", CONTIGUOUS},
        {"z(2:3)%re", NOT_CONTIGUOUS},
        {"z(1:1)%im", CONTIGUOUS},
        {"zs%re", UNDECIDED},
        // Components.
        {"t%x", NOT_CONTIGUOUS},
        {"t1%x", CONTIGUOUS},
        {"t(1:1)%x", CONTIGUOUS},
        {"t(2:3)%x", NOT_CONTIGUOUS},
        {"tas%x", UNDECIDED},                 // may hold one element
        {"u%x", CONTIGUOUS},
        {"u(2:3)%x", CONTIGUOUS},
        {"u(1:5:2)%x", NOT_CONTIGUOUS},
        {"s%arr", CONTIGUOUS},
        {"s%arr(2:3)", CONTIGUOUS},
        {"s%arr(1:10:2)", NOT_CONTIGUOUS},
        // Vector subscripts.
        {"a(v, 1)", NOT_CONTIGUOUS},
        {"t(v)%x", NOT_CONTIGUOUS},
        {"u(v)%x", NOT_CONTIGUOUS},
    };
    return table;
}

// ---------------------------------------------------------------------------
// Fortran designators as the trees of the expression builder.

class Designator_text {
public:
    explicit Designator_text(const std::string &text) : t(text) {}
    // The S-expression of the whole text; empty when it does not parse.
    std::string tree()
    {
        std::string out = part(true);
        while (!out.empty() && eat('%')) {
            std::string name = word();
            if (name == "re" || name == "im") {
                out = "(" + name + " " + out + ")";
                continue;
            }
            pos -= name.size();
            std::string p = part(false);
            if (p.empty()) return "";
            out = "(% " + out + " " + p + ")";
        }
        skip();
        return pos == t.size() ? out : "";
    }

private:
    std::string t;
    size_t pos = 0;

    void skip()
    {
        while (pos < t.size() && t[pos] == ' ') ++pos;
    }
    bool eat(char c)
    {
        skip();
        if (pos < t.size() && t[pos] == c) {
            ++pos;
            return true;
        }
        return false;
    }
    bool at(char c)
    {
        skip();
        return pos < t.size() && t[pos] == c;
    }
    std::string word()
    {
        skip();
        size_t start = pos;
        while (pos < t.size() && (std::isalnum(static_cast<unsigned char>(t[pos])) || t[pos] == '_')) ++pos;
        return t.substr(start, pos - start);
    }
    // A bound or subscript: a literal or a name, possibly negated; "_"
    // when omitted.
    std::string bound()
    {
        bool minus = eat('-');
        std::string w = word();
        if (w.empty()) return minus ? "" : "_";
        return minus ? "(- " + w + ")" : w;
    }
    std::string part(bool first)
    {
        std::string name = word();
        if (name.empty()) return "";
        if (!eat('(')) return name;
        std::vector<std::string> subs;
        bool section = false;
        do {
            std::string l = bound();
            if (!at(':')) {
                subs.push_back(l);
                continue;
            }
            section = true;
            eat(':');
            std::string u = bound();
            std::string s = eat(':') ? bound() : "";
            subs.push_back("(triplet " + l + " " + u + (s.empty() ? "" : " " + s) + ")");
        } while (eat(','));
        if (!eat(')')) return "";
        (void)first;
        std::string out = std::string("(") + (section ? "section " : "elem ") + name;
        for (const std::string &s : subs) out += " " + s;
        return out + ")";
    }
};

// ---------------------------------------------------------------------------
// The declarations.

class Contiguity : public Expr {
protected:
    void SetUp() override
    {
        Expr::SetUp();
        for (const char *name : {"n", "m", "k"}) variable(name);
        bounds(variable("v"), {{1, 2}});
        bounds(real("a"), {{1, 10}, {1, 10}});
        associate_name("y", {{1, 10}});
        associate_name("y2", {{1, 2}, {1, 10}});
        not_known(bounds(real_dummy("an"), {{1, 10}, {1, 1}}, SHAPE_EXPLICIT_VARIABLE), 1);
        arrayinfo *b = bounds(real_dummy("b"), {{1, 1}, {1, 1}}, SHAPE_EXPLICIT_VARIABLE);
        not_known(b, 0);
        not_known(b, 1);
        bounds(real_dummy("d"), {{1, 10}, {1, 1}}, SHAPE_ASSUMED_SIZE)->dims[1].upper_kind = BOUND_ASSUMED_SIZE;
        deferred(real_dummy("as"), 1, SHAPE_ASSUMED);
        deferred(real_dummy("as2"), 2, SHAPE_ASSUMED);
        Symbol *asc = real_dummy("asc");
        asc->eeflags |= EEATTR_CONTIGUOUS;
        deferred(asc, 1, SHAPE_ASSUMED);
        deferred(real("al", ATTR_ALLOCATABLE), 1, SHAPE_DEFERRED);
        deferred(real("p", ATTR_POINTER), 1, SHAPE_DEFERRED);
        Symbol *cp = real("cp", ATTR_POINTER);
        cp->eeflags |= EEATTR_CONTIGUOUS;
        deferred(cp, 1, SHAPE_DEFERRED);
        bounds(variable("z", DT_COMPLEX, CD_COMPLEX4), {{1, 4}});
        bounds(variable("z1", DT_COMPLEX, CD_COMPLEX4), {{1, 1}});
        Symbol *zs = dummy("zs", DT_COMPLEX, CD_COMPLEX4);
        deferred(zs, 1, SHAPE_ASSUMED);

        Symbol *two = derived_type("two");
        real_component(two, "x", 0);
        real_component(two, "y", 4);
        two->dt.type_size = 8;
        Symbol *one = derived_type("one");
        real_component(one, "x", 0);
        one->dt.type_size = 4;
        Symbol *holder = derived_type("holder");
        bounds(real_component(holder, "arr", 0), {{1, 10}});
        holder->dt.type_size = 40;
        bounds(variable("t", handle(two), handle(two)), {{1, 5}});
        bounds(variable("t1", handle(two), handle(two)), {{1, 1}});
        deferred(dummy("tas", handle(two), handle(two)), 1, SHAPE_ASSUMED);
        bounds(variable("u", handle(one), handle(one)), {{1, 5}});
        variable("s", handle(holder), handle(holder));
    }

    static Symbol *real(const std::string &name, uint32_t flags = 0)
    {
        return variable(name, DT_REAL, CD_REAL4, flags);
    }
    static Symbol *real_dummy(const std::string &name) { return dummy(name, DT_REAL, CD_REAL4); }
    static Symbol *real_component(Symbol *type, const std::string &name, int64_t offset)
    {
        Symbol *c = component(type, name, DT_REAL, 0, 0, CD_REAL4);
        c->comp.comp_offset = offset;
        c->comp.comp_size = 4;
        return c;
    }
    // An associate name whose selector is known not to be contiguous.
    static void associate_name(const std::string &name, const std::vector<std::pair<int64_t, int64_t>> &dims)
    {
        Symbol *s = real(name);
        s->eeflags |= EEATTR_ASSOCIATE_NAME;
        bounds(s, dims)->flags |= AI_NOT_CONTIGUOUS;
    }
    // Dimension d's upper bound an expression whose value is not known.
    static void not_known(arrayinfo *ai, int d)
    {
        ai->dims[d].upper_kind = BOUND_EXPRESSION;
        ai->dims[d].upper = int64_t(build("n"));
        ai->size = -1;
    }
    // Assumed or deferred bounds.
    static arrayinfo *deferred(Symbol *s, int rank, uint8_t shape_kind)
    {
        arrayinfo *ai = array_spec(s, rank, shape_kind);
        for (int d = 0; d < rank; ++d)
            ai->dims[d] = Dimension_entry{1, 0, BOUND_IMPLICIT_ONE, BOUND_DEFERRED, {0, 0, 0}};
        ai->flags = AI_EVALUATED;
        ai->size = -1;
        return ai;
    }

    // The designator's tree, evaluated as the expression code leaves it;
    // 0 (and a failure) when it does not parse or evaluate cleanly.
    static Inode designator(const std::string &text)
    {
        std::string tree = Designator_text(text).tree();
        EXPECT_FALSE(tree.empty()) << text;
        if (tree.empty()) return 0;
        Inode n = build(tree);
        recorded().clear();
        EXPECT_EQ(eval(n), 1) << text;
        EXPECT_TRUE(recorded().empty()) << text;
        return n;
    }

    // set_known_contiguous's answer for the node; the int must be left
    // alone when it cannot be decided.
    static Expected answer(Inode n)
    {
        int contiguous = 7;
        if (set_known_contiguous(n, &contiguous) == 0) {
            EXPECT_EQ(contiguous, 7);
            return UNDECIDED;
        }
        EXPECT_TRUE(contiguous == 0 || contiguous == 1);
        return contiguous == 1 ? CONTIGUOUS : NOT_CONTIGUOUS;
    }
};

inline const char *answer_text(int a)
{
    return a == CONTIGUOUS ? "contiguous" : a == NOT_CONTIGUOUS ? "not contiguous" : "undecided";
}

} // namespace contiguity_cases
