// The checker of the interface descriptors: one table of references over
// every descriptor, each checked with the final flag 1 and again with 0,
// which must give the same result, matched arguments and typing of the
// reference with no message except the kind check's (or, for the checks
// made only of the reference itself, the result the table says); and the
// reductions' choice of descriptor with its rewrite of a positional MASK.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "death_test.h"
#include "expr_builder.h"
#include "intrinsic_fixture.h"
#include "intrinsic_reference.h"
#include "intrinsics/arg_checks.h"
#include "core/generic_numbers.h"
#include "core/settings.h"
#include "reader/info_reader.h"
#include "symbols/symbols.h"
#include "types/shape_store.h"

namespace {

using fold_driver::array;
using fold_driver::boz_scalar;
using fold_driver::int_scalar;
using fold_driver::real_scalar;
using fold_driver::text_scalar;
using intrinsic_reference::flagged;
using intrinsic_reference::reference;
using intrinsic_reference::variable;
using A = intrinsic_reference::Actual;

using Numbered = std::pair<int, int>;  // message number, class

// Makes a constant INTEGER(4) actual whose value the checker can read. The range and KIND rows
// depend on this: DIM=3 can only be refused because the 3 is known, while a DIM made by variable()
// has to pass with unknown extents.
Inode i4(int64_t v) { return int_scalar(CD_INTEGER4, v); }
// Used where the value or the kind must be wider than INTEGER(4): a KIND of 2**32, the BESSEL_JN
// bounds near 2**63, and the NEW argument of ATOMIC_CAS.
Inode i8(int64_t v) { return int_scalar(CD_INTEGER8, v); }
// Zero is .FALSE. and one is .TRUE. here: as a scalar MASK of PACK on a (2, 3) array, l4(0) gives
// a result of extent 0 and l4(1) one of extent 6.
Inode l4(int64_t v) { return int_scalar(CD_LOGICAL4, v); }

// Turns a list of extents into a handle of the shape store. An extent of -1 means not constant, as
// in the PACK row of shape (2, -1), whose result size then cannot be computed either. An empty
// list gives a record of rank 0.
Shapeptr shape_of(const std::vector<int64_t> &extents)
{
    // Zeroed first, so the extents past the rank are 0 rather than stack contents when the record
    // is stored.
    Shape_record r{};
    r.rank = int32_t(extents.size());
    // Nothing here limits the number of extents to the room in the record; the longest list the
    // rows pass has 31.
    for (size_t i = 0; i < extents.size(); ++i) r.extent[i] = extents[i];
    return mkshape(r);
}

// A variable array of the cdtype and extents (its value not known).
Inode arr(uint32_t code, const std::vector<int64_t> &extents, uint32_t length = 0)
{
    // The length matters for CHARACTER only. The rows use uint32_t(-1) for a length not known,
    // which must match any other length, whereas lengths 2 and 3 give message 3998.
    return variable(code, shape_of(extents), length);
}
// A shorthand for INTEGER(4), the element type of most rows where the type is not what is being
// checked.
Inode iarr(const std::vector<int64_t> &extents) { return arr(CD_INTEGER4, extents); }
// A shorthand for LOGICAL(4), used for MASK arguments and, in some rows, as an ARRAY of a type the
// descriptor must refuse.
Inode larr(const std::vector<int64_t> &extents) { return arr(CD_LOGICAL4, extents); }

// A derived type, with a polymorphic allocatable component when asked.
Symbol *derived_type(const std::string &name, bool polymorphic_component)
{
    // Made as a plain name and then classed: a type symbol is otherwise
    // made only with its own scope, which these checks never read.
    Symbol *t = symbol_fixtures::sym(name, S_NAME, nullptr);
    // The class has to be changed before a variable is declared with this symbol, since from then
    // on the checker meets it as the type of an argument.
    t->sclass = S_TYPE;
    // Links the component both ways, from the type through first_component and back through its
    // owner. The allocatable attribute and the CLASS attribute sit in different flag words, and
    // both are set to make the component a polymorphic allocatable one. A coindexed object of such
    // a type is what CO_BROADCAST refuses.
    if (polymorphic_component) {
        Symbol *c = symbol_fixtures::sym("P", S_COMPONENT, nullptr);
        c->flags = ATTR_ALLOCATABLE;
        c->eeflags = EEATTR_CLASS;
        c->comp.owner = t;
        t->dt.first_component = c;
    }
    // Each call makes a new symbol, even for a name used before. Types are told apart by symbol
    // and not by spelling, so a test that compares two arguments must build both from one returned
    // pointer.
    return t;
}

// A variable of the derived type named by a symbol, of the extents given.
Inode derived_variable(Symbol *type, const std::vector<int64_t> &extents = {})
{
    // A fresh X is made at every call, so two arguments of one reference never share a variable
    // symbol even though they share a name.
    Symbol *v = symbol_fixtures::sym("X", S_VARIABLE, nullptr);
    Inode n = PT_leaf(N_NAME, int64_t(find_symptr(v)));
    Tree_node *p = tree_node(n);
    // For a derived type both type words hold the index of the type's symbol in place of a DT_ or
    // CD_ code. That is why the rows expect find_symptr(point) twice and a kind of 0 when the
    // result is derived.
    p->type = p->cdtype = find_symptr(type);
    // Shape and rank are written together, because the rank rules and the shape rules read
    // different fields and must not see them disagree. With no extents both are left as the leaf
    // was made, and the variable is a scalar.
    if (!extents.empty()) {
        p->shape = shape_of(extents);
        p->rank = uint32_t(extents.size());
    }
    return n;
}

// A name of a procedure with the third attribute word given, typed as an
// INTEGER function and flagged as naming a procedure.
Inode procedure_name(Symbol *s)
{
    // The node is an ordinary name; what makes it acceptable as OPERATION is the flag set below
    // together with the attributes of the symbol it names.
    Inode n = PT_leaf(N_NAME, int64_t(find_symptr(s)));
    Tree_node *p = tree_node(n);
    // The INTEGER(4) type is the function's result type and must agree with ARRAY. An INTEGER
    // array therefore passes, and the row with a REAL array gets message 3998 even though its
    // function is PURE.
    p->type = DT_INTEGER, p->cdtype = CD_INTEGER4, p->kind = 4;
    // Without this flag the checker would see a plain INTEGER name, which for OPERATION gives
    // message 5565. On an argument that must be data the same flag gives message 3874.
    p->flags = NODE_FLAG_PROCEDURE;
    return n;
}
Inode function_named(const std::string &name, uint32_t eflags)
{
    Symbol *f = symbol_fixtures::sym(name, S_PROCEDURE, nullptr);
    // The attribute word alone decides the purity rows: 0 and ELEMENTAL with IMPURE are refused
    // with 5563, while PURE alone and ELEMENTAL alone are accepted.
    f->eflags = eflags;
    return procedure_name(f);
}

// x%p with p a procedure pointer component whose interface has the
// attribute word given.
Inode procedure_component(uint32_t eflags)
{
    // The attributes are put on the interface symbol and not on the component, so a checker that
    // looked only at the component would not be able to tell the pure row from the impure one.
    Symbol *interface = symbol_fixtures::sym("IFACE", S_PROCEDURE, nullptr);
    interface->eflags = eflags;
    Symbol *c = symbol_fixtures::sym("OP", S_COMPONENT, nullptr);
    // The symbol is made as an ordinary component and then reclassed, which marks its interface
    // field as the one to follow.
    c->sclass = S_PROC_COMPONENT;
    c->comp.interface = interface;
    Inode base = PT_leaf(N_NAME, int64_t(find_symptr(symbol_fixtures::sym("X", S_VARIABLE, nullptr))));
    // The component node takes the object first and the component's name second. The purity check
    // has to go from this node to the second operand, then to its symbol and on to the interface.
    Inode n = PT_new2(N_COMPONENT, base, PT_leaf(N_COMPONENT_NAME, int64_t(find_symptr(c))));
    Tree_node *p = tree_node(n);
    // Typed like the result of the function pointed to, so that it agrees with the INTEGER(4)
    // object of the CO_REDUCE rows and purity alone decides between them.
    p->type = DT_INTEGER, p->cdtype = CD_INTEGER4, p->kind = 4;
    p->flags = NODE_FLAG_PROCEDURE;
    return n;
}

// An INTEGER name of an optional dummy argument.
Inode optional_dummy()
{
    Symbol *d = symbol_fixtures::sym("D", S_VARIABLE, nullptr);
    // Both attributes are needed for an optional dummy argument. As DIM it gives an extension
    // message and success for SUM, but error 4000 for COUNT.
    d->flags = ATTR_DUMMY | ATTR_OPTIONAL;
    Inode n = PT_leaf(N_NAME, int64_t(find_symptr(d)));
    Tree_node *p = tree_node(n);
    p->type = DT_INTEGER, p->cdtype = CD_INTEGER4, p->kind = 4;
    return n;
}

// Builds shapes of high rank with every extent 1. SPREAD adds one dimension to its SOURCE, so rank
// 30 gives the accepted rank 31, and a SOURCE of rank 31 gives message 4002.
std::vector<int64_t> ones(int n) { return std::vector<int64_t>(size_t(n), 1); }

// The extent that stands for a result too large to be counted, 2**40 - 1. BESSEL_JN(N1, N2, X) has
// N2 - N1 + 1 elements: from 1 to 2**38 - 1 that is 2**38 - 1 and is kept, while from 0 to 2**38 -
// 1 it is 2**38 and already reads as the cap.
constexpr int64_t cap = (int64_t(1) << 40) - 1;

// One reference with what both runs must give. The rows fill it by position, so a new field
// belongs at the end with a default value; a field put in the middle would shift the expected
// values of every row that goes past it.
struct Row {
    const char *what;
    const char *intrinsic;
    const Interface_descriptor *descriptor;
    // Builds the reference only when the row is run, since it needs the symbol of the intrinsic,
    // which the loop makes. Rows with derived types capture the pointer to the type by value.
    std::function<Inode(Symbol *)> build;
    // 1 when the reference fits the descriptor and 0 when it does not. A message does not imply 0:
    // extensions and warnings are expected together with 1.
    int32_t result;
    // Compared as a whole list, so an extra message, a missing one or another order fails the row.
    std::vector<Numbered> loud;   // messages with the final flag 1
    // Empty nearly throughout. The row with KIND = 3 is where it is not: the kind check reports
    // 4042 under both flags, whereas KIND = -1 is refused silently with the flag 0.
    std::vector<Numbered> quiet;  // messages with the final flag 0
    // For a result of 1: the actual (0-based, source order) matched to each
    // entry, -1 none; the attributes of the reference; its shape's extents
    // (none for a scalar); whether it is polymorphic.
    std::vector<int> matched = {};
    // Read only where the result is 1. Zero is also what a cleared reference holds, so a row that
    // leaves kind or length out expects it to stay untouched or be written as 0.
    uint32_t cdtype = 0, type = 0, kind = 0, length = 0;
    // Also gives the expected rank, by its size. An extent of -1 is one not known before run time,
    // and {0} is an array without elements, which is different from the empty list of a scalar.
    std::vector<int64_t> shape = {};
    bool polymorphic = false;
    // The result with the final flag 0 where a check made only of the
    // reference itself decides; -1 the same as with 1.
    int32_t quiet_result = -1;
};

// Shortens the expected lists to a number where the class is error; extensions and warnings are
// written out in full as pairs.
const Numbered e(int number) { return {number, MC_ERROR}; }

// Builds the table afresh. It makes symbols and takes their indices while it runs, so it is called
// from the body of a test and not from a static initialiser.
std::vector<Row> rows()
{
    // One symbol for each of the two types is shared by all the rows that need it. Arguments of
    // the same type then really have the same symbol, and the row that mixes the two has different
    // ones.
    Symbol *point = derived_type("POINT", false);
    Symbol *holder = derived_type("HOLDER", true);
    const std::vector<int64_t> m23{2, 3};
    // A matched list is read entry by entry. For SUM(A, MASK=L) it is {0, -1, 1}: ARRAY comes from
    // actual 0, DIM from none and MASK from actual 1. For COUNT(KIND=8, MASK=L) it is {1, -1, 0},
    // because the entries keep their order whatever the order of the keywords.
    return {
        // Pairing, in the order of the entries.
        {"a positional beyond the entries", "SUM", &sum_interface,
         [](Symbol *s) { return reference(s, {iarr({3}), i4(1), larr({3}), i4(2)}); }, 0, {e(3871)}, {}},
        {"a keyword after n positionals naming an entry", "SUM", &sum_interface,
         [](Symbol *s) { return reference(s, {iarr({3}), i4(1), larr({3}), {"DIM", i4(1)}}); }, 0, {e(3891)}, {}},
        {"a keyword after n positionals naming none", "SUM", &sum_interface,
         [](Symbol *s) { return reference(s, {iarr({3}), i4(1), larr({3}), {"FOO", i4(1)}}); }, 0, {e(3872)}, {}},
        {"a keyword named twice", "COUNT", &count_interface,
         [](Symbol *s) { return reference(s, {{"MASK", larr({3})}, {"MASK", larr({3})}}); }, 0, {e(3891)}, {}},
        {"keywords in any order", "COUNT", &count_interface,
         [](Symbol *s) { return reference(s, {{"KIND", i4(8)}, {"MASK", larr({3})}}); }, 1, {}, {}, {1, -1, 0},
         CD_INTEGER8, DT_INTEGER, 8},
        {"the required MASK missing", "COUNT", &count_interface, [](Symbol *s) { return reference(s, {}); }, 0,
         {e(3892)}, {}},
        {"entry order decides: ARRAY before DIM", "SUM", &sum_interface,
         [](Symbol *s) { return reference(s, {{"DIM", iarr({2})}, {"ARRAY", i4(5)}}); }, 0, {e(3900)}, {}},
        {"BOUNDARY of a derived ARRAY missing", "EOSHIFT", &eoshift_interface,
         [point](Symbol *s) { return reference(s, {derived_variable(point, {4}), i4(1)}); }, 0, {e(3999)}, {}},
        {"BOUNDARY given for a derived ARRAY", "EOSHIFT", &eoshift_interface,
         [point](Symbol *s) { return reference(s, {derived_variable(point, {4}), i4(1), derived_variable(point)}); },
         1, {}, {}, {0, 1, 2, -1}, find_symptr(point), find_symptr(point), 0, 0, {4}},
        {"a procedure as ARRAY", "SUM", &sum_interface,
         [](Symbol *s) { return reference(s, {flagged(iarr({3}), NODE_FLAG_PROCEDURE)}); }, 0, {e(3874)}, {}},
        {"OPERATION not a procedure", "REDUCE", &reduce_dim_interface,
         [](Symbol *s) { return reference(s, {iarr({3}), i4(1), i4(1)}); }, 0, {e(5565)}, {}},
        {"a disassociated constant", "SUM", &sum_interface,
         [](Symbol *s) { return reference(s, {flagged(array<int32_t>(CD_INTEGER4, {1, 2}), NODE_FLAG_POINTER)}); },
         0, {e(3875)}, {}},
        {"an unallocated constant", "SUM", &sum_interface,
         [](Symbol *s) {
             // The pointer and allocatable flags are refused here because they sit on a constant
             // array. The same pointer flag on a variable says nothing about its state, and that
             // row succeeds.
             return reference(s, {flagged(array<int32_t>(CD_INTEGER4, {1, 2}), NODE_FLAG_ALLOCATABLE)});
         },
         0, {e(3876)}, {}},
        {"a pointer variable of unknown state", "SUM", &sum_interface,
         [](Symbol *s) { return reference(s, {flagged(iarr({3}), NODE_FLAG_POINTER)}); }, 1, {}, {}, {0, -1, -1},
         CD_INTEGER4, DT_INTEGER, 4},

        // Type codes.
        {"code 16: CHARACTER", "SUM", &sum_interface,
         [](Symbol *s) { return reference(s, {arr(CD_CHARACTER, {3}, 2)}); }, 0, {e(3896)}, {}},
        {"code 16: COMPLEX", "PRODUCT", &f95_sum_interface,
         [](Symbol *s) { return reference(s, {arr(CD_COMPLEX8, {3})}); }, 1, {}, {}, {0, -1}, CD_COMPLEX8,
         DT_COMPLEX, 8},
        {"code 1: REAL", "IALL", &iall_interface, [](Symbol *s) { return reference(s, {arr(CD_REAL4, {3})}); }, 0,
         {e(3896)}, {}},
        {"code 2: DOUBLE PRECISION", "NORM2", &norm2_interface,
         [](Symbol *s) {
             // DIM is 2, so the second extent of (2, 3) is dropped and the result has the shape
             // {2}.
             Inode x = arr(CD_REAL8, {2, 3});
             // The cdtype stays REAL(8) while the type becomes DOUBLE PRECISION, so the two words
             // no longer say the same thing. The result has to keep this pair, where the
             // DOT_PRODUCT row with a REAL(8) vector expects DT_REAL.
             tree_node(x)->type = DT_DOUBLE;
             return reference(s, {x, i4(2)});
         },
         1, {}, {}, {0, 1}, CD_REAL8, DT_DOUBLE, 8, 0, {2}},
        {"code 2: INTEGER", "NORM2", &norm2_interface, [](Symbol *s) { return reference(s, {iarr({3})}); }, 0,
         {e(3896)}, {}},
        {"code 24: CHARACTER", "MAXVAL", &maxval_interface,
         [](Symbol *s) { return reference(s, {arr(CD_CHARACTER, {3}, 4)}); }, 1, {}, {}, {0, -1, -1}, CD_CHARACTER,
         DT_CHARACTER, 1, 4},
        {"code 24: LOGICAL", "MAXLOC", &maxloc_interface, [](Symbol *s) { return reference(s, {larr({3})}); }, 0,
         {e(3896)}, {}},
        {"a BOZ literal under code 25", "PACK", &pack_interface,
         [](Symbol *s) { return reference(s, {boz_scalar(CD_INTEGER4, 1, "Z'1'"), l4(1)}); }, 0, {e(3896)}, {}},
        {"code 26: VECTOR of another kind", "PACK", &pack_interface,
         [](Symbol *s) { return reference(s, {iarr({3}), l4(1), arr(CD_INTEGER8, {4})}); }, 0, {e(3998)}, {}},
        {"code 26: VECTOR of another length", "PACK", &pack_interface,
         [](Symbol *s) { return reference(s, {arr(CD_CHARACTER, {3}, 2), l4(1), arr(CD_CHARACTER, {4}, 3)}); }, 0,
         {e(3998)}, {}},
        {"code 26: a length not known matches", "PACK", &pack_interface,
         [](Symbol *s) {
             // ARRAY has length 2 and VECTOR an unknown one. The match succeeds, the result takes
             // its length from ARRAY and its extent 4 from VECTOR.
             return reference(s, {arr(CD_CHARACTER, {3}, 2), l4(1), arr(CD_CHARACTER, {4}, uint32_t(-1))});
         },
         1, {}, {}, {0, 1, 2}, CD_CHARACTER, DT_CHARACTER, 1, 2, {4}},
        {"code 26: BOUNDARY of another derived type", "EOSHIFT", &eoshift_interface,
         [point, holder](Symbol *s) {
             // Both arguments are of derived type, so a check of the type class alone would let
             // them through; only comparing the type symbols gives 3998.
             return reference(s, {derived_variable(point, {4}), i4(1), derived_variable(holder)});
         },
         0, {e(3998)}, {}},
        {"code 33: numeric VALUE for an INTEGER ARRAY", "FINDLOC", &findloc_nodim_interface,
         [](Symbol *s) { return reference(s, {iarr({2, 3}), real_scalar(2)}); }, 1, {}, {}, {0, 1, -1, -1, -1},
         CD_INTEGER4, DT_INTEGER, 4, 0, {2}},
        {"code 33: INTEGER VALUE for a LOGICAL ARRAY", "FINDLOC", &findloc_nodim_interface,
         [](Symbol *s) { return reference(s, {larr({3}), i4(1)}); }, 0, {e(3998)}, {}},
        {"code 33: CHARACTER VALUE of another kind", "FINDLOC", &findloc_dim_interface,
         [](Symbol *s) { return reference(s, {arr(CD_CHARACTER, {3}, 1), variable(CD_UCS4, 0, 1), i4(1)}); }, 0,
         {e(3998)}, {}},
        {"code 32: a derived ARRAY", "FINDLOC", &findloc_dim_interface,
         [point](Symbol *s) { return reference(s, {derived_variable(point, {3}), derived_variable(point), i4(1)}); },
         0, {e(3896)}, {}},
        {"code 36: REAL ATOM", "ATOMIC_ADD", &atomic_add_interface,
         [](Symbol *s) { return reference(s, {variable(CD_REAL8), i4(1)}, N_CALL); }, 0, {e(3896)}, {}},
        {"code 36: INTEGER(4) ATOM", "ATOMIC_ADD", &atomic_add_interface,
         [](Symbol *s) { return reference(s, {variable(CD_INTEGER4), i4(1)}, N_CALL); }, 0, {e(5145)}, {}},
        {"code 36: INTEGER(8) ATOM", "ATOMIC_FETCH_ADD", &atomic_fetch_add_interface,
         [](Symbol *s) { return reference(s, {variable(CD_INTEGER8), i4(1), variable(CD_INTEGER8)}, N_CALL); }, 1,
         {}, {}, {0, 1, 2, -1}, CD_NONE, DT_SUBROUTINE, 0},
        {"code 36: COMPARE of INTEGER(4)", "ATOMIC_CAS", &atomic_cas_interface,
         [](Symbol *s) {
             // The first two arguments have the required kind, so the message is caused by the
             // third one, a constant of INTEGER(4). It shows that the kind is checked for later
             // entries as well as for ATOM.
             return reference(s, {variable(CD_INTEGER8), variable(CD_INTEGER8), i4(1), i8(2)}, N_CALL);
         },
         0, {e(5145)}, {}},
        {"code 31: LOGICAL ATOM", "ATOMIC_DEFINE", &atomic_define_interface,
         [](Symbol *s) { return reference(s, {variable(CD_LOGICAL4), l4(1)}, N_CALL); }, 1, {}, {}, {0, 1, -1},
         CD_NONE, DT_SUBROUTINE, 0},
        {"code 31: REAL VALUE", "ATOMIC_REF", &atomic_ref_interface,
         [](Symbol *s) { return reference(s, {variable(CD_REAL4), variable(CD_INTEGER4)}, N_CALL); }, 0, {e(3896)},
         {}},
        {"code 25: a coindexed describable object", "CO_BROADCAST", &co_broadcast_interface,
         [holder](Symbol *s) {
             // The component that makes this fail is found by going through the declared type. The
             // restriction is checked only with the flag 1, so the row ends with a quiet result of
             // 1, and its matched list describes that quiet run.
             return reference(s, {flagged(derived_variable(holder), NODE_FLAG_COINDEXED), i4(1)}, N_CALL);
         },
         0, {e(5697)}, {}, {0, 1, -1, -1}, CD_NONE, DT_SUBROUTINE, 0, 0, {}, false, 1},
        {"code 25: a coindexed object not describable", "CO_BROADCAST", &co_broadcast_interface,
         [holder](Symbol *s) {
             // A node that is not a name or a component leaves the checker without anything to
             // call the object in a message, hence 5698 in place of the 5697 of the row before.
             Inode x = fold_driver::node(N_TS_STAR, CD_NONE);
             // The node was made without a type; giving it the holder type in both words is what
             // lets the search for the component find something to refuse.
             tree_node(x)->type = tree_node(x)->cdtype = find_symptr(holder);
             // Sets the whole flag word, which is enough for a node made just above.
             tree_node(x)->flags = NODE_FLAG_COINDEXED;
             return reference(s, {x, i4(1)}, N_CALL);
         },
         0, {e(5698)}, {}, {0, 1, -1, -1}, CD_NONE, DT_SUBROUTINE, 0, 0, {}, false, 1},
        {"code 25: a coindexed object without such a component", "CO_BROADCAST", &co_broadcast_interface,
         [point](Symbol *s) {
             // The type has no component at all, so being coindexed does no harm and both runs
             // succeed. STAT is given by keyword after two positionals and fills entry 2.
             return reference(s, {flagged(derived_variable(point), NODE_FLAG_COINDEXED), i4(1), {"STAT", variable(CD_INTEGER4)}},
                              N_CALL);
         },
         1, {}, {}, {0, 1, 2, -1}, CD_NONE, DT_SUBROUTINE, 0},
        {"code 24 of CO_MAX: COMPLEX", "CO_MAX", &co_max_interface,
         [](Symbol *s) { return reference(s, {variable(CD_COMPLEX4)}, N_CALL); }, 0, {e(3896)}, {}},
        {"CO_SUM of an array", "CO_SUM", &co_sum_interface,
         [](Symbol *s) { return reference(s, {arr(CD_REAL4, {3}), {"ERRMSG", variable(CD_CHARACTER, 0, 8)}}, N_CALL); },
         1, {}, {}, {0, -1, -1, 1}, CD_NONE, DT_SUBROUTINE, 0},
        {"EVENT_QUERY before EVENT_TYPE is known", "EVENT_QUERY", &event_query_interface,
         [](Symbol *s) { return reference(s, {variable(CD_INTEGER4), variable(CD_INTEGER4)}, N_CALL); }, 0,
         {e(3896)}, {}},

        // Rank rules.
        {"rule 1: a scalar ARRAY", "ALL", &all_interface, [](Symbol *s) { return reference(s, {l4(1)}); }, 0,
         {e(3900)}, {}},
        {"rule 2: MASK of another shape", "SUM", &sum_interface,
         [](Symbol *s) { return reference(s, {iarr({2, 3}), {"MASK", larr({3, 2})}}); }, 0, {e(3901)}, {}},
        {"rule 2: a scalar MASK", "SUM", &sum_interface,
         [](Symbol *s) { return reference(s, {iarr({2, 3}), {"MASK", l4(1)}}); }, 1, {}, {}, {0, -1, 1},
         CD_INTEGER4, DT_INTEGER, 4},
        {"rule 3: FIELD not conformable with MASK", "UNPACK", &unpack_interface,
         [](Symbol *s) { return reference(s, {iarr({6}), larr({2, 3}), iarr({3, 2})}); }, 0, {e(3901)}, {}},
        {"rule 4: an array KIND", "COUNT", &count_interface,
         [](Symbol *s) { return reference(s, {larr({3}), {"KIND", iarr({2})}}); }, 0, {e(3886)}, {}},
        {"rule 4: a KIND not constant", "COUNT", &count_interface,
         [](Symbol *s) { return reference(s, {larr({3}), {"KIND", variable(CD_INTEGER4)}}); }, 0, {e(3887)}, {}},
        {"rule 4: KIND = -1", "COUNT", &count_interface,
         [](Symbol *s) { return reference(s, {larr({3}), {"KIND", i4(-1)}}); }, 0, {e(4042)}, {}},
        {"rule 4: KIND = 2**32", "COUNT", &count_interface,
         [](Symbol *s) { return reference(s, {larr({3}), {"KIND", i8(int64_t(1) << 32)}}); }, 0, {e(4042)}, {}},
        {"a KIND the type does not have", "COUNT", &count_interface,
         [](Symbol *s) { return reference(s, {larr({3}), {"KIND", i4(3)}}); }, 0, {e(4042)}, {e(4042)}},
        {"rule 5: an array DIM", "SUM", &sum_interface, [](Symbol *s) { return reference(s, {iarr({3}), iarr({1})}); },
         0, {e(3897)}, {}},
        {"rule 6: SHIFT of the rank of ARRAY", "CSHIFT", &cshift_interface,
         [](Symbol *s) { return reference(s, {iarr({2, 3}), iarr({2, 3})}); }, 0, {e(3902)}, {}},
        {"rule 6: SHIFT of one rank less", "CSHIFT", &cshift_interface,
         [](Symbol *s) { return reference(s, {iarr({2, 3}), iarr({3}), i4(1)}); }, 1, {}, {}, {0, 1, 2},
         CD_INTEGER4, DT_INTEGER, 4, 0, {2, 3}},
        {"rule 7: BOUNDARY of the rank of ARRAY", "EOSHIFT", &eoshift_interface,
         [](Symbol *s) { return reference(s, {iarr({2, 3}), i4(1), iarr({2, 3})}); }, 0, {e(3902)}, {}},
        {"rule 8: a matrix", "DOT_PRODUCT", &dot_product_interface,
         [](Symbol *s) { return reference(s, {iarr({2, 2}), iarr({4})}); }, 0, {e(3898)}, {}},
        {"rule 8: vectors of different lengths", "DOT_PRODUCT", &dot_product_interface,
         [](Symbol *s) { return reference(s, {iarr({3}), iarr({2})}); }, 0, {e(3899)}, {}},
        {"rule 8: PACK's VECTOR a matrix", "PACK", &pack_interface,
         [](Symbol *s) { return reference(s, {iarr({3}), l4(1), iarr({2, 2})}); }, 0, {e(3898)}, {}},
        {"rule 9: an impure function", "REDUCE", &reduce_nodim_interface,
         [](Symbol *s) { return reference(s, {iarr({3}), function_named("F", 0)}); }, 0, {e(5563)}, {}},
        {"rule 9: an IMPURE ELEMENTAL function", "REDUCE", &reduce_nodim_interface,
         [](Symbol *s) { return reference(s, {iarr({3}), function_named("F", EATTR_ELEMENTAL | EATTR_IMPURE)}); }, 0,
         {e(5563)}, {}},
        {"rule 9: a procedure named by no name", "REDUCE", &reduce_nodim_interface,
         [](Symbol *s) {
             // Starts from a typed INTEGER variable so that the type agrees with ARRAY and the
             // lack of a name is the only thing left to object to.
             Inode f = intrinsic_reference::variable(CD_INTEGER4);
             // Changing the node's type afterwards keeps the attributes already set but leaves no
             // procedure symbol to examine. Its purity cannot be decided, which gives 5564 and not
             // the 5563 of a function known to be impure.
             PT_settype(f, N_FUNCTION_REFERENCE);
             return reference(s, {iarr({3}), flagged(f, NODE_FLAG_PROCEDURE)});
         },
         0, {e(5564)}, {}},
        {"rule 9: a PURE function", "REDUCE", &reduce_dim_interface,
         [](Symbol *s) { return reference(s, {iarr({2, 3}), function_named("F", EATTR_PURE), i4(2)}); }, 1, {}, {},
         {0, 1, 2, -1, -1, -1}, CD_INTEGER4, DT_INTEGER, 4, 0, {2}},
        {"rule 9: an ELEMENTAL function", "REDUCE", &reduce_nodim_interface,
         [](Symbol *s) { return reference(s, {iarr({3}), function_named("F", EATTR_ELEMENTAL)}); }, 1, {}, {},
         {0, 1, -1, -1, -1}, CD_INTEGER4, DT_INTEGER, 4},
        {"rule 9: an intrinsic", "REDUCE", &reduce_nodim_interface,
         [](Symbol *s) { return reference(s, {iarr({3}), procedure_name(intrinsic_reference::intrinsic("MAX"))}); },
         1, {}, {}, {0, 1, -1, -1, -1}, CD_INTEGER4, DT_INTEGER, 4},
        {"rule 9: a component of a pure interface", "CO_REDUCE", &co_reduce_interface,
         [](Symbol *s) { return reference(s, {variable(CD_INTEGER4), procedure_component(EATTR_PURE)}, N_CALL); }, 1,
         {}, {}, {0, 1, -1, -1, -1}, CD_NONE, DT_SUBROUTINE, 0},
        {"rule 9: a component of an impure interface", "CO_REDUCE", &co_reduce_interface,
         [](Symbol *s) { return reference(s, {variable(CD_INTEGER4), procedure_component(0)}, N_CALL); }, 0,
         {e(5563)}, {}},
        {"rule 9: OPERATION of another type", "REDUCE", &reduce_nodim_interface,
         [](Symbol *s) { return reference(s, {arr(CD_REAL4, {3}), function_named("F", EATTR_PURE)}); }, 0,
         {e(3998)}, {}},

        // DIM.
        {"SUM(A, DIM=3) of rank 2", "SUM", &sum_interface,
         [](Symbol *s) { return reference(s, {iarr({2, 3}), {"DIM", i4(3)}}); }, 0, {e(3934)}, {}},
        {"SUM(A, DIM=0)", "SUM", &sum_interface, [](Symbol *s) { return reference(s, {iarr({2, 3}), i4(0)}); }, 0,
         {e(3934)}, {}},
        {"SPREAD(A, DIM=4) of rank 2", "SPREAD", &spread_interface,
         [](Symbol *s) { return reference(s, {iarr({2, 3}), i4(4), i4(2)}); }, 0, {e(3934)}, {}},
        {"DIM an optional dummy of SUM", "SUM", &sum_interface,
         [](Symbol *s) { return reference(s, {iarr({2, 3}), {"DIM", optional_dummy()}}); }, 1,
         {{5242, MC_EXTENSION_F2018}}, {}, {0, 1, -1}, CD_INTEGER4, DT_INTEGER, 4, 0, {-1}},
        {"DIM an optional dummy of COUNT", "COUNT", &count_interface,
         [](Symbol *s) { return reference(s, {larr({2, 3}), optional_dummy()}); }, 0, {e(4000)}, {}, {0, 1, -1},
         CD_INTEGER4, DT_INTEGER, 4, 0, {-1}, false, 1},
        {"DIM an optional dummy of a descriptor without DIM", "REDUCE", &reduce_nodim_interface,
         [](Symbol *s) { return reference(s, {iarr({3}), function_named("F", EATTR_PURE)}); }, 1, {}, {},
         {0, 1, -1, -1, -1}, CD_INTEGER4, DT_INTEGER, 4},

        // Result types.
        {"COUNT(M) default INTEGER", "COUNT", &count_interface, [](Symbol *s) { return reference(s, {larr({3})}); },
         1, {}, {}, {0, -1, -1}, CD_INTEGER4, DT_INTEGER, 4},
        {"ANY along DIM keeps the LOGICAL kind", "ANY", &all_interface,
         [](Symbol *s) { return reference(s, {arr(CD_LOGICAL1, {2, 3}), i4(1)}); }, 1, {}, {}, {0, 1}, CD_LOGICAL1,
         DT_LOGICAL, 1, 0, {3}},
        {"DOT_PRODUCT INTEGER with DOUBLE PRECISION", "DOT_PRODUCT", &dot_product_interface,
         [](Symbol *s) { return reference(s, {iarr({3}), arr(CD_REAL8, {3})}); }, 1, {}, {}, {0, 1}, CD_REAL8,
         DT_REAL, 8},
        {"DOT_PRODUCT of LOGICAL vectors", "DOT_PRODUCT", &dot_product_interface,
         [](Symbol *s) { return reference(s, {larr({3}), arr(CD_LOGICAL1, {3})}); }, 1, {}, {}, {0, 1}, CD_LOGICAL4,
         DT_LOGICAL, 4},
        {"DOT_PRODUCT LOGICAL with INTEGER", "DOT_PRODUCT", &dot_product_interface,
         [](Symbol *s) { return reference(s, {larr({3}), iarr({3})}); }, 0, {e(4001)}, {}},
        {"TRIM keeps the length word", "TRIM", &trim_interface,
         [](Symbol *s) { return reference(s, {text_scalar("ab  ")}); }, 1, {}, {}, {0}, CD_CHARACTER, DT_CHARACTER,
         1, 4},
        {"TRIM of an array", "TRIM", &trim_interface,
         [](Symbol *s) { return reference(s, {arr(CD_CHARACTER, {2}, 3)}); }, 0, {e(3897)}, {}},
        {"SELECTED_INT_KIND(R)", "SELECTED_INT_KIND", &iselect_interface,
         [](Symbol *s) { return reference(s, {i8(9)}); }, 1, {}, {}, {0}, CD_INTEGER4, DT_INTEGER, 4},
        {"SELECTED_CHAR_KIND of an INTEGER", "SELECTED_CHAR_KIND", &cselect_interface,
         [](Symbol *s) { return reference(s, {i4(1)}); }, 0, {e(3896)}, {}},
        {"SELECTED_CHAR_KIND(NAME)", "SELECTED_CHAR_KIND", &cselect_interface,
         [](Symbol *s) { return reference(s, {text_scalar("ASCII")}); }, 1, {}, {}, {0}, CD_INTEGER4, DT_INTEGER, 4},
        {"SELECTED_REAL_KIND() with every entry optional", "SELECTED_REAL_KIND", &rselect_interface,
         [](Symbol *s) { return reference(s, {}); }, 1, {}, {}, {-1, -1, -1}, CD_INTEGER4, DT_INTEGER, 4},
        {"SELECTED_REAL_KIND(P=6, RADIX=2)", "SELECTED_REAL_KIND", &rselect_interface,
         [](Symbol *s) { return reference(s, {{"P", i4(6)}, {"RADIX", i4(2)}}); }, 1, {{4396, MC_EXTENSION_F2008}},
         {}, {0, -1, 1}, CD_INTEGER4, DT_INTEGER, 4},
        {"MAXLOC(A, KIND=2)", "MAXLOC", &maxloc_interface,
         [](Symbol *s) { return reference(s, {iarr({2, 3, 4}), {"KIND", i4(2)}}); }, 1, {}, {}, {0, -1, 1, -1},
         CD_INTEGER2, DT_INTEGER, 2, 0, {3}},
        {"BESSEL_JN(1, 3, X) typed by X", "BESSEL_JN", &bessel_jyn1n2_interface,
         [](Symbol *s) { return reference(s, {i4(1), i4(3), fold_driver::double_scalar(0.5)}); }, 1, {}, {},
         {0, 1, 2}, CD_REAL8, DT_REAL, 8, 0, {3}},

        // Result shapes.
        {"SUM(A) of rank 2 without DIM", "SUM", &sum_interface, [](Symbol *s) { return reference(s, {iarr({2, 3})}); },
         1, {}, {}, {0, -1, -1}, CD_INTEGER4, DT_INTEGER, 4},
        {"SUM(A, 1) of (2, 3)", "SUM", &sum_interface, [](Symbol *s) { return reference(s, {iarr({2, 3}), i4(1)}); },
         1, {}, {}, {0, 1, -1}, CD_INTEGER4, DT_INTEGER, 4, 0, {3}},
        {"SUM(A, 2) of (2, 3, 4)", "SUM", &sum_interface,
         [](Symbol *s) { return reference(s, {iarr({2, 3, 4}), i4(2)}); }, 1, {}, {}, {0, 1, -1}, CD_INTEGER4,
         DT_INTEGER, 4, 0, {2, 4}},
        {"SUM(A, D) with D not constant", "SUM", &sum_interface,
         [](Symbol *s) { return reference(s, {iarr({2, 3, 4}), variable(CD_INTEGER4)}); }, 1, {}, {}, {0, 1, -1},
         CD_INTEGER4, DT_INTEGER, 4, 0, {-1, -1}},
        {"SUM(V, 1) of a vector is scalar", "SUM", &sum_interface,
         [](Symbol *s) { return reference(s, {iarr({5}), i4(1)}); }, 1, {}, {}, {0, 1, -1}, CD_INTEGER4, DT_INTEGER,
         4},
        {"MAXLOC(A) of rank 3", "MAXLOC", &maxloc_interface, [](Symbol *s) { return reference(s, {iarr({2, 3, 4})}); },
         1, {}, {}, {0, -1, -1, -1}, CD_INTEGER4, DT_INTEGER, 4, 0, {3}},
        {"MAXLOC(A, DIM=1) of rank 1", "MAXLOC", &hpf_maxloc_interface,
         [](Symbol *s) { return reference(s, {iarr({5}), {"DIM", i4(1)}}); }, 1, {}, {}, {0, 1, -1, -1, -1},
         CD_INTEGER4, DT_INTEGER, 4},
        {"MINLOC(A, 2) of (2, 3, 4)", "MINLOC", &hpf_maxloc_interface,
         [](Symbol *s) { return reference(s, {iarr({2, 3, 4}), i4(2)}); }, 1, {}, {}, {0, 1, -1, -1, -1},
         CD_INTEGER4, DT_INTEGER, 4, 0, {2, 4}},
        {"MINLOC(A, MASK=M) without DIM", "MINLOC", &hpf_maxloc_interface,
         [](Symbol *s) { return reference(s, {iarr({2, 3}), {"MASK", larr({2, 3})}}); }, 1, {}, {},
         {0, -1, 1, -1, -1}, CD_INTEGER4, DT_INTEGER, 4, 0, {2}},
        {"FINDLOC(A, V, 1) of (2, 3)", "FINDLOC", &findloc_dim_interface,
         [](Symbol *s) { return reference(s, {iarr({2, 3}), i4(1), i4(1)}); }, 1, {}, {}, {0, 1, 2, -1, -1, -1},
         CD_INTEGER4, DT_INTEGER, 4, 0, {3}},
        {"SPREAD(A, DIM=3, NCOPIES=4) of (2, 3)", "SPREAD", &spread_interface,
         [](Symbol *s) { return reference(s, {iarr({2, 3}), {"DIM", i4(3)}, {"NCOPIES", i4(4)}}); }, 1, {}, {},
         {0, 1, 2}, CD_INTEGER4, DT_INTEGER, 4, 0, {2, 3, 4}},
        {"SPREAD(A, 1, 4) of (2, 3)", "SPREAD", &spread_interface,
         [](Symbol *s) { return reference(s, {iarr({2, 3}), i4(1), i4(4)}); }, 1, {}, {}, {0, 1, 2}, CD_INTEGER4,
         DT_INTEGER, 4, 0, {4, 2, 3}},
        {"SPREAD(A, 2, -3): no copies", "SPREAD", &spread_interface,
         [](Symbol *s) { return reference(s, {iarr({2, 3}), i4(2), i4(-3)}); }, 1, {}, {}, {0, 1, 2}, CD_INTEGER4,
         DT_INTEGER, 4, 0, {2, 0, 3}},
        {"SPREAD(A, D, N) with neither constant", "SPREAD", &spread_interface,
         [](Symbol *s) { return reference(s, {iarr({2, 3}), variable(CD_INTEGER4), variable(CD_INTEGER4)}); }, 1,
         {}, {}, {0, 1, 2}, CD_INTEGER4, DT_INTEGER, 4, 0, {-1, -1, -1}},
        {"SPREAD(S, 1, N) of a scalar, N not constant", "SPREAD", &spread_interface,
         [](Symbol *s) { return reference(s, {i4(7), i4(1), variable(CD_INTEGER4)}); }, 1, {}, {}, {0, 1, 2},
         CD_INTEGER4, DT_INTEGER, 4, 0, {-1}},
        {"SPREAD(S, 1, 0) of a scalar", "SPREAD", &spread_interface,
         [](Symbol *s) { return reference(s, {i4(7), i4(1), i4(0)}); }, 1, {}, {}, {0, 1, 2}, CD_INTEGER4,
         DT_INTEGER, 4, 0, {0}},
        {"SPREAD of a rank-30 SOURCE", "SPREAD", &spread_interface,
         [](Symbol *s) { return reference(s, {iarr(ones(30)), i4(31), i4(2)}); }, 1, {}, {}, {0, 1, 2}, CD_INTEGER4,
         DT_INTEGER, 4, 0, [] { auto v = ones(31); v[30] = 2; return v; }()},
        {"SPREAD of a rank-31 SOURCE", "SPREAD", &spread_interface,
         [](Symbol *s) { return reference(s, {iarr(ones(31)), i4(1), i4(2)}); }, 0, {e(4002)}, {}},
        {"PACK(A, .FALSE.)", "PACK", &pack_interface,
         [](Symbol *s) { return reference(s, {iarr({2, 3}), l4(0)}); }, 1, {}, {}, {0, 1, -1}, CD_INTEGER4,
         DT_INTEGER, 4, 0, {0}},
        {"PACK(A, .TRUE.)", "PACK", &pack_interface, [](Symbol *s) { return reference(s, {iarr({2, 3}), l4(1)}); }, 1,
         {}, {}, {0, 1, -1}, CD_INTEGER4, DT_INTEGER, 4, 0, {6}},
        {"PACK(A, .TRUE.) of a shape not constant", "PACK", &pack_interface,
         [](Symbol *s) { return reference(s, {iarr({2, -1}), l4(1)}); }, 1, {}, {}, {0, 1, -1}, CD_INTEGER4,
         DT_INTEGER, 4, 0, {-1}},
        {"PACK(A, M) with an array M", "PACK", &pack_interface,
         [](Symbol *s) { return reference(s, {iarr({2, 3}), larr({2, 3})}); }, 1, {}, {}, {0, 1, -1}, CD_INTEGER4,
         DT_INTEGER, 4, 0, {-1}},
        {"PACK(A, M, V) takes V's size", "PACK", &pack_interface,
         [](Symbol *s) { return reference(s, {iarr({2, 3}), larr({2, 3}), iarr({5})}); }, 1, {}, {}, {0, 1, 2},
         CD_INTEGER4, DT_INTEGER, 4, 0, {5}},
        {"UNPACK takes MASK's shape", "UNPACK", &unpack_interface,
         [](Symbol *s) { return reference(s, {iarr({6}), larr({2, 3}), i4(0)}); }, 1, {}, {}, {0, 1, 2}, CD_INTEGER4,
         DT_INTEGER, 4, 0, {2, 3}},
        {"EOSHIFT takes ARRAY's shape", "EOSHIFT", &eoshift_interface,
         [](Symbol *s) { return reference(s, {iarr({2, 3}), iarr({3}), i4(0), i4(1)}); }, 1, {}, {}, {0, 1, 2, 3},
         CD_INTEGER4, DT_INTEGER, 4, 0, {2, 3}},
        {"BESSEL_JN(5, 2, X): none", "BESSEL_JN", &bessel_jyn1n2_interface,
         [](Symbol *s) { return reference(s, {i4(5), i4(2), real_scalar(1)}); }, 1, {}, {}, {0, 1, 2}, CD_REAL4,
         DT_REAL, 4, 0, {0}},
        {"BESSEL_YN(1, 3, X): three", "BESSEL_YN", &bessel_jyn1n2_interface,
         [](Symbol *s) { return reference(s, {i4(1), i4(3), real_scalar(1)}); }, 1, {}, {}, {0, 1, 2}, CD_REAL4,
         DT_REAL, 4, 0, {3}},
        {"BESSEL_JN(N1, 3, X) with N1 not constant", "BESSEL_JN", &bessel_jyn1n2_interface,
         [](Symbol *s) { return reference(s, {variable(CD_INTEGER4), i4(3), real_scalar(1)}); }, 1, {}, {},
         {0, 1, 2}, CD_REAL4, DT_REAL, 4, 0, {-1}},
        {"BESSEL_JN(-2**63, 0, X): capped, no overflow", "BESSEL_JN", &bessel_jyn1n2_interface,
         [](Symbol *s) { return reference(s, {i8(INT64_MIN), i4(0), real_scalar(1)}); }, 1, {}, {}, {0, 1, 2},
         CD_REAL4, DT_REAL, 4, 0, {cap}},
        {"BESSEL_JN(-2**63, HUGE, X)", "BESSEL_JN", &bessel_jyn1n2_interface,
         [](Symbol *s) { return reference(s, {i8(INT64_MIN), i8(INT64_MAX), real_scalar(1)}); }, 1, {}, {},
         {0, 1, 2}, CD_REAL4, DT_REAL, 4, 0, {cap}},
        {"BESSEL_JN(1, HUGE, X)", "BESSEL_JN", &bessel_jyn1n2_interface,
         [](Symbol *s) { return reference(s, {i4(1), i8(INT64_MAX), real_scalar(1)}); }, 1, {}, {}, {0, 1, 2},
         CD_REAL4, DT_REAL, 4, 0, {cap}},
        {"BESSEL_JN(0, 2**40 - 2, X): the cap itself", "BESSEL_JN", &bessel_jyn1n2_interface,
         [](Symbol *s) { return reference(s, {i4(0), i8(cap - 1), real_scalar(1)}); }, 1, {}, {}, {0, 1, 2},
         CD_REAL4, DT_REAL, 4, 0, {cap}},
        {"BESSEL_JN(1, 2**38 - 1, X): just below the limit", "BESSEL_JN", &bessel_jyn1n2_interface,
         [](Symbol *s) { return reference(s, {i4(1), i8((int64_t(1) << 38) - 1), real_scalar(1)}); }, 1, {}, {},
         {0, 1, 2}, CD_REAL4, DT_REAL, 4, 0, {(int64_t(1) << 38) - 1}},
        {"BESSEL_JN(0, 2**38 - 1, X): at the limit", "BESSEL_JN", &bessel_jyn1n2_interface,
         [](Symbol *s) { return reference(s, {i4(0), i8((int64_t(1) << 38) - 1), real_scalar(1)}); }, 1, {}, {},
         {0, 1, 2}, CD_REAL4, DT_REAL, 4, 0, {cap}},
        {"BESSEL_JN of an INTEGER X", "BESSEL_JN", &bessel_jyn1n2_interface,
         [](Symbol *s) { return reference(s, {i4(1), i4(3), i4(1)}); }, 0, {e(3896)}, {}},

        // Polymorphism.
        {"CSHIFT of a polymorphic ARRAY", "CSHIFT", &cshift_interface,
         [point](Symbol *s) {
             // Polymorphism passes from ARRAY to the result. SHIFT is an INTEGER and has no part
             // in it, so no message is due.
             return reference(s, {flagged(derived_variable(point, {3}), NODE_FLAG_POLYMORPHIC), i4(1)});
         },
         1, {}, {}, {0, 1, -1}, find_symptr(point), find_symptr(point), 0, 0, {3}, true},
        {"SPREAD of a polymorphic SOURCE", "SPREAD", &spread_interface,
         [point](Symbol *s) {
             // The scalar SOURCE gives a vector of two copies, and the result is polymorphic as
             // SOURCE is, although its rank has changed.
             return reference(s, {flagged(derived_variable(point), NODE_FLAG_POLYMORPHIC), i4(1), i4(2)});
         },
         1, {}, {}, {0, 1, 2}, find_symptr(point), find_symptr(point), 0, 0, {2}, true},
        {"PACK of a polymorphic ARRAY and a VECTOR that is not", "PACK", &pack_interface,
         [point](Symbol *s) {
             // ARRAY and VECTOR disagree on being polymorphic. That is only a warning: the
             // reference is still matched and typed, and the result is not polymorphic. The extent
             // is the 4 of VECTOR.
             return reference(s, {flagged(derived_variable(point, {3}), NODE_FLAG_POLYMORPHIC), l4(1),
                                  derived_variable(point, {4})});
         },
         1, {{4635, MC_WARNING}}, {}, {0, 1, 2}, find_symptr(point), find_symptr(point), 0, 0, {4}, false},
        {"UNPACK of a polymorphic FIELD", "UNPACK", &unpack_interface,
         [point](Symbol *s) {
             // The same disagreement the other way round, with the later argument polymorphic and
             // the first not. The result is again not polymorphic, so the decision cannot be taken
             // from one argument alone.
             return reference(s, {derived_variable(point, {3}), larr({3}),
                                  flagged(derived_variable(point, {3}), NODE_FLAG_POLYMORPHIC)});
         },
         1, {{4635, MC_WARNING}}, {}, {0, 1, 2}, find_symptr(point), find_symptr(point), 0, 0, {3}, false},
        {"EOSHIFT of two polymorphic arguments", "EOSHIFT", &eoshift_interface,
         [point](Symbol *s) {
             // With both arguments polymorphic there is nothing to warn about and the result is
             // polymorphic too. FILL-like arguments and SHIFT are not compared; only arguments
             // that must have ARRAY's type are.
             return reference(s, {flagged(derived_variable(point, {3}), NODE_FLAG_POLYMORPHIC), i4(1),
                                  flagged(derived_variable(point), NODE_FLAG_POLYMORPHIC)});
         },
         1, {}, {}, {0, 1, 2, -1}, find_symptr(point), find_symptr(point), 0, 0, {3}, true},
        {"the MAXVAL and IALL lists without DIM", "MAXVAL", &f95_maxval_interface,
         [](Symbol *s) { return reference(s, {arr(CD_REAL4, {3}), {"MASK", larr({3})}}); }, 1, {}, {}, {0, 1},
         CD_REAL4, DT_REAL, 4},
        {"IANY's list without DIM takes no DIM", "IANY", &f95_iall_interface,
         [](Symbol *s) { return reference(s, {iarr({3}), {"DIM", i4(1)}}); }, 0, {e(3872)}, {}},
        {"PARITY(M, DIM=1)", "PARITY", &all_interface, [](Symbol *s) { return reference(s, {larr({4}), i4(1)}); }, 1,
         {}, {}, {0, 1}, CD_LOGICAL4, DT_LOGICAL, 4},
    };
}

// A copy of what one check left behind. The next check overwrites the node and the matched arrays,
// so comparing two runs needs the values of the first one held apart.
struct Snapshot {
    int32_t result;
    std::vector<int> matched;  // per entry: the actual's index, -1 not matched
    uint32_t cdtype, type, kind, length, rank;
    std::vector<int64_t> shape;
    bool polymorphic;
};

// Reads a shape handle back into the form the rows use, so a failure prints extents and not handle
// numbers. A scalar comes back as an empty list.
std::vector<int64_t> extents(Shapeptr s)
{
    // Cleared so that a rank is defined before the call below fills the record in.
    Shape_record r{};
    get_shape(&r, s);
    std::vector<int64_t> v;
    for (int32_t i = 0; i < r.rank; ++i) v.push_back(r.extent[i]);
    return v;
}

// Must be taken right after the check it describes and before the reference is cleared again. The
// count is the number of entries of the descriptor used, which gives one matched index for each
// entry.
Snapshot snapshot(int32_t result, Inode ref, int32_t count)
{
    const Tree_node *r = tree_node(ref);
    // Filled in the order of the members, with an empty list in second place that the next
    // statement replaces.
    Snapshot out{result, {}, r->cdtype, r->type, r->kind, r->length, r->rank, extents(r->shape),
                 (r->flags & NODE_FLAG_POLYMORPHIC) != 0};
    out.matched = intrinsic_fixture::matched_actuals(ref, count);
    return out;
}

// The reference typed by nothing, and the matched arrays filled with junk
// that a checker must not take for its own.
void clear(Inode ref)
{
    Tree_node *r = tree_node(ref);
    // Zeroing the attributes makes the second run prove itself: without this a checker that wrote
    // nothing would still show the values of the first run and compare equal.
    r->cdtype = r->type = r->kind = r->length = r->rank = r->shape = 0;
    // Takes away just the flag that a check writes as part of its result; the others describe how
    // the reference was built and have to survive.
    r->flags &= ~NODE_FLAG_POLYMORPHIC;
    // Presence is 0 or 1 after a check, so a 7 left in a slot shows that the checker never wrote
    // it. All the slots are filled, including those past the end of a short descriptor.
    for (int32_t i = 0; i < matched_argument_slots; ++i) arg[i] = -7, arg_present[i] = 7;
}

// Clears, checks and copies, in that order. This makes it possible to check one reference several
// times, with each result independent of the run before.
Snapshot run(Symbol *s, Inode ref, const Interface_descriptor &d, int32_t final_flag)
{
    clear(ref);
    int32_t result = check_transformational(s, ref, final_flag, d);
    return snapshot(result, ref, d.count);
}

using intrinsic_fixture::recorded;

class Transformational : public fold_driver::Fold {
protected:
    // The base has to be set up first, and the event type is reset after it. Rows and tests for
    // EVENT_QUERY rely on starting with no event type known.
    void SetUp() override
    {
        Fold::SetUp();
        event_type_symptr = 0;
    }
    void TearDown() override
    {
        // Both are global settings that some tests change. They are put back here and not at the
        // end of those tests, so that an assertion that leaves a test early cannot carry them into
        // the next one.
        event_type_symptr = 0;
        f90_option = 0;
        Fold::TearDown();
    }
};

TEST_F(Transformational, Table)
{
    // The returned vector lives until the loop ends, so the references to its rows stay valid.
    for (const Row &row : rows()) {
        SCOPED_TRACE(row.what);
        Symbol *s = intrinsic_reference::intrinsic(row.intrinsic);
        // One reference serves both runs. That works because this checker writes only attributes,
        // which are cleared in between; the check of the reductions alters the tree, and its tests
        // build a new reference each time.
        Inode ref = row.build(s);
        // Emptied after the reference is built, so that anything reported while building it is not
        // counted as coming from the check.
        fold_driver::messages().clear();
        Snapshot loud = run(s, ref, *row.descriptor, 1);
        EXPECT_EQ(recorded(), row.loud) << fold_driver::describe(fold_driver::messages());
        EXPECT_EQ(loud.result, row.result);
        // A failed check does not type the reference, so there is nothing to compare for it beyond
        // the result and the messages.
        if (row.result == 1) {
            // An empty list means the row makes no claim about the match, not that no actual was
            // matched.
            if (!row.matched.empty()) {
                EXPECT_EQ(loud.matched, row.matched);
            }
            EXPECT_EQ(loud.cdtype, row.cdtype);
            EXPECT_EQ(loud.type, row.type);
            EXPECT_EQ(loud.kind, row.kind);
            EXPECT_EQ(loud.length, row.length);
            // The rank is a field of its own and could disagree with the shape, so it is checked
            // separately. For SUM(A, 2) of (2, 3, 4) the shape is {2, 4} and the rank has to be 2.
            EXPECT_EQ(loud.rank, uint32_t(row.shape.size()));
            EXPECT_EQ(loud.shape, row.shape);
            EXPECT_EQ(loud.polymorphic, row.polymorphic);
        }

        fold_driver::messages().clear();
        // The same node goes through again with messages held back. What is under test is that the
        // flag changes the reporting and not the outcome.
        Snapshot quiet = run(s, ref, *row.descriptor, 0);
        EXPECT_EQ(recorded(), row.quiet) << fold_driver::describe(fold_driver::messages());
        // The usual case: the quiet run is compared with the loud run itself. A mistake in both
        // shows up against the row above, and a difference between them shows up here.
        if (row.quiet_result < 0) {
            EXPECT_EQ(quiet.result, loud.result);
            if (loud.result == 1) {
                EXPECT_EQ(quiet.matched, loud.matched);
                EXPECT_EQ(quiet.cdtype, loud.cdtype);
                EXPECT_EQ(quiet.type, loud.type);
                EXPECT_EQ(quiet.kind, loud.kind);
                EXPECT_EQ(quiet.length, loud.length);
                EXPECT_EQ(quiet.rank, loud.rank);
                EXPECT_EQ(quiet.shape, loud.shape);
                EXPECT_EQ(quiet.polymorphic, loud.polymorphic);
            }
        } else {
            // Here the runs are meant to differ. The loud run has failed and left nothing to
            // compare with, so the quiet one is measured against the row.
            EXPECT_EQ(quiet.result, row.quiet_result);
            if (quiet.result == 1) {
                if (!row.matched.empty()) {
                    EXPECT_EQ(quiet.matched, row.matched);
                }
                EXPECT_EQ(quiet.cdtype, row.cdtype);
                EXPECT_EQ(quiet.type, row.type);
                EXPECT_EQ(quiet.shape, row.shape);
            }
        }
    }
}

// A failing check leaves the reference as it was: the result attributes are
// written only on success.
TEST_F(Transformational, FailureWritesNoAttributes)
{
    Symbol *s = intrinsic_reference::intrinsic("SUM");
    // DIM=3 on an array of rank 2 fails late, after all the arguments have been matched, when a
    // checker that typed the reference as it went along would already have written something.
    Inode ref = reference(s, {iarr({2, 3}), {"DIM", i4(3)}});
    Tree_node *r = tree_node(ref);
    // The values are chosen so that none could come from this SUM: it would give INTEGER(4), and
    // an extent of 2 or 3 and not 9.
    r->cdtype = CD_REAL8, r->type = DT_REAL, r->kind = 8, r->rank = 1, r->shape = mkvshape(9);
    EXPECT_EQ(check_transformational(s, ref, 1, sum_interface), 0);
    EXPECT_EQ(r->cdtype, CD_REAL8);
    EXPECT_EQ(r->rank, 1u);
    // Compares handles and not extents, which relies on the store giving the same handle when the
    // same shape is asked for twice.
    EXPECT_EQ(r->shape, mkvshape(9));
}

// The insertions of the messages whose numbers say less than their text.
TEST_F(Transformational, MessageInsertions)
{
    // Checks that exactly one message was recorded and returns it. With none it gives an empty
    // message, so the count of insertions asserted next fails cleanly and no missing element is
    // read.
    auto only = [] {
        EXPECT_EQ(fold_driver::messages().size(), 1u);
        return fold_driver::messages().empty() ? fold_driver::Message{} : fold_driver::messages()[0];
    };
    // An insertion is kept as a 64-bit word. This reads it as the address of a C string and may be
    // used only on insertions known to be text, not on numbers or symbols.
    auto text = [](uint64_t a) { return std::string(reinterpret_cast<const char *>(a)); };

    Symbol *sum = intrinsic_reference::intrinsic("SUM");
    EXPECT_EQ(check_transformational(sum, reference(sum, {iarr({2, 3}), {"DIM", i4(3)}}), 1, sum_interface), 0);
    fold_driver::Message m = only();
    // Asserted and not merely expected, because the lines below index into the list and would read
    // past its end if it were shorter.
    ASSERT_EQ(m.args.size(), 5u);
    EXPECT_EQ(text(m.args[0]), "DIM");
    // The value that was given, followed by the symbol of the intrinsic and then the permitted
    // range, which for an array of rank 2 runs from 1 to 2.
    EXPECT_EQ(int64_t(m.args[1]), 3);
    // The intrinsic goes into this message as the address of its symbol and not as a string, so it
    // is compared by identity.
    EXPECT_EQ(m.args[2], uint64_t(reinterpret_cast<uintptr_t>(sum)));
    EXPECT_EQ(int32_t(m.args[3]), 1);
    EXPECT_EQ(int32_t(m.args[4]), 2);

    fold_driver::messages().clear();
    Symbol *eoshift = intrinsic_reference::intrinsic("EOSHIFT");
    Symbol *point = derived_type("POINT", false);
    EXPECT_EQ(check_transformational(eoshift, reference(eoshift, {derived_variable(point, {4}), i4(1)}), 1,
                                     eoshift_interface),
              0);
    m = only();
    ASSERT_EQ(m.args.size(), 1u);
    // The position of the missing BOUNDARY, counted from 1: it is the third entry, index 2 in the
    // matched lists of the table.
    EXPECT_EQ(int32_t(m.args[0]), 3);

    fold_driver::messages().clear();
    Symbol *add = intrinsic_reference::intrinsic("ATOMIC_ADD");
    EXPECT_EQ(check_transformational(add, reference(add, {variable(CD_INTEGER4), i4(1)}, N_CALL), 1,
                                     atomic_add_interface),
              0);
    m = only();
    ASSERT_EQ(m.args.size(), 3u);
    EXPECT_EQ(text(m.args[0]), "ATOM");
    // The message names the kind constant the argument should have had, so the reader is told
    // which kind is wanted and not only that the given one is wrong.
    EXPECT_EQ(text(m.args[2]), "ATOMIC_INT_KIND");

    fold_driver::messages().clear();
    Symbol *unpack = intrinsic_reference::intrinsic("UNPACK");
    EXPECT_EQ(check_transformational(unpack,
                                     reference(unpack, {derived_variable(point, {3}), larr({3}),
                                                        flagged(derived_variable(point, {3}), NODE_FLAG_POLYMORPHIC)}),
                                     1, unpack_interface),
              1);
    m = only();
    ASSERT_EQ(m.args.size(), 5u);
    // The polymorphic argument comes first with its position, then the intrinsic, then the
    // argument that is not polymorphic with its own position. FIELD is third and VECTOR first, so
    // swapped pairs would be noticed.
    EXPECT_EQ(text(m.args[0]), "FIELD");
    EXPECT_EQ(int32_t(m.args[1]), 3);
    // In this message the intrinsic is inserted as text, where the one about DIM takes its symbol.
    EXPECT_EQ(text(m.args[2]), "UNPACK");
    EXPECT_EQ(text(m.args[3]), "VECTOR");
    EXPECT_EQ(int32_t(m.args[4]), 1);

    fold_driver::messages().clear();
    Symbol *reduce = intrinsic_reference::intrinsic("REDUCE");
    // No attributes at all, so the function is neither PURE nor ELEMENTAL and the purity rule is
    // what fails.
    Inode f = function_named("COMBINE", 0);
    EXPECT_EQ(check_transformational(reduce, reference(reduce, {iarr({3}), f}), 1, reduce_nodim_interface), 0);
    m = only();
    ASSERT_EQ(m.args.size(), 4u);
    EXPECT_EQ(text(m.args[0]), "OPERATION");
    // OPERATION is the second argument in the list without DIM, and positions are counted from 1.
    EXPECT_EQ(int32_t(m.args[1]), 2);

    fold_driver::messages().clear();
    Symbol *co = intrinsic_reference::intrinsic("CO_BROADCAST");
    Symbol *holder = derived_type("HOLDER", true);
    EXPECT_EQ(check_transformational(
                  co, reference(co, {flagged(derived_variable(holder), NODE_FLAG_COINDEXED), i4(1)}, N_CALL), 1,
                  co_broadcast_interface),
              0);
    m = only();
    ASSERT_EQ(m.args.size(), 6u);
    EXPECT_EQ(text(m.args[0]), "A");
    EXPECT_EQ(int32_t(m.args[1]), 1);
    // The last two insertions are the declared type and the component in it that causes the
    // refusal, both given as symbol addresses. They show that the search found this component and
    // did not merely notice that the object is coindexed.
    EXPECT_EQ(m.args[4], uint64_t(reinterpret_cast<uintptr_t>(holder)));
    EXPECT_EQ(m.args[5], uint64_t(reinterpret_cast<uintptr_t>(holder->dt.first_component)));
}

// EVENT_QUERY's EVENT is compared with the EVENT_TYPE known when the check
// runs: nothing matches before it is loaded, the type after.
TEST_F(Transformational, EventQueryFollowsTheLoadedEventType)
{
    Symbol *s = intrinsic_reference::intrinsic("EVENT_QUERY");
    Symbol *event = derived_type("EVENT_TYPE", false);
    // Both flags go through the whole sequence, since whether the event type is known must decide
    // the result in the quiet run as well.
    for (int32_t final_flag : {1, 0}) {
        // Needed at the start of each pass, because the pass before has left the event type set.
        event_type_symptr = 0;
        fold_driver::messages().clear();
        // The variable is already of a type spelled EVENT_TYPE. It is refused all the same, which
        // shows that the comparison goes by the recorded symbol and not by the name.
        Inode before = reference(s, {derived_variable(event), variable(CD_INTEGER4)}, N_CALL);
        EXPECT_EQ(check_transformational(s, before, final_flag, event_query_interface), 0);
        EXPECT_EQ(recorded(), final_flag ? std::vector<Numbered>{e(3896)} : std::vector<Numbered>{});

        // Stands for the loading of the type: from here on the very symbol the variables are
        // declared with is the known event type.
        event_type_symptr = find_symptr(event);
        fold_driver::messages().clear();
        // A new reference is built, with STAT by keyword as well, so the optional entry is tried
        // in the successful case too.
        Inode after = reference(s, {derived_variable(event), variable(CD_INTEGER4), {"STAT", variable(CD_INTEGER4)}},
                                N_CALL);
        EXPECT_EQ(check_transformational(s, after, final_flag, event_query_interface), 1);
        EXPECT_TRUE(fold_driver::messages().empty());
        EXPECT_EQ(tree_node(after)->type, uint32_t(DT_SUBROUTINE));

        // An INTEGER as EVENT is still refused once the type is known, so the success above is due
        // to the type matching and not to the check having been switched off.
        Inode other = reference(s, {variable(CD_INTEGER4), variable(CD_INTEGER4)}, N_CALL);
        EXPECT_EQ(check_transformational(s, other, final_flag, event_query_interface), 0);
    }
}

// Faults of a descriptor are internal errors with the final flag 1, silent
// failures with 0; an unknown shape rule is one whatever the flag.
TEST_F(Transformational, DescriptorFaults)
{
    // The type code 0 is one that no rule handles. Everything else in this entry is acceptable, so
    // the failure can only come from the type.
    static const Interface_argument no_type[] = {{"A", 0, 1, RANK_ANY, 0}};
    // The type code is a good one here and the rank rule, 10, is what the checker does not know.
    static const Interface_argument bad_rank[] = {{"A", ATC_INTEGER, 1, 10, 0}};
    // An entry without a fault, for the descriptor whose only fault is its shape rule.
    static const Interface_argument fine[] = {{"A", ATC_INTEGER, 1, RANK_ANY, 0}};
    // Each descriptor has a single required entry and one fault, so each panic text below can be
    // tied to one cause. The entries are static because the descriptors only point to them.
    const Interface_descriptor d_type{1, -1, 0, 0, no_type}, d_rank{1, -1, 0, 0, bad_rank},
        d_shape{1, -1, 5, 0, fine};
    Symbol *s = intrinsic_reference::intrinsic("SUM");
    // The internal errors are written where the panic check reads them.
    auto loud = [] {
        message_sink = nullptr;
        message_stream = stderr;
    };
    EXPECT_PANIC(loud(); check_transformational(s, reference(s, {i4(1)}), 1, d_type), "Unusual transformational arg dtype");
    // The same descriptor with the flag 0 must return a plain failure, since a trial match may not
    // bring the compiler down.
    EXPECT_EQ(check_transformational(s, reference(s, {i4(1)}), 0, d_type), 0);
    EXPECT_PANIC(loud(); check_transformational(s, reference(s, {i4(1)}), 1, d_rank), "Bad interface shape spec");
    EXPECT_EQ(check_transformational(s, reference(s, {i4(1)}), 0, d_rank), 0);
    // The flag is 0 and the panic is expected nevertheless. The arguments have matched by then,
    // and there is no shape to give the result.
    EXPECT_PANIC(loud(); check_transformational(s, reference(s, {i4(1)}), 0, d_shape), "Unusual transformational shape");
    // Holds for the quiet checks above: they must not even have recorded an ordinary message.
    EXPECT_TRUE(fold_driver::messages().empty());
}

// Every descriptor the checker is given keeps its entries in keyword order
// with the DIM position on a DIM entry.
TEST(TransformationalDescriptors, DimPositionNamesTheDimEntry)
{
    // The list is kept by hand, so a descriptor added elsewhere is covered only once its address
    // is put here as well.
    const Interface_descriptor *all[] = {
        &all_interface, &count_interface, &cshift_interface, &eoshift_interface, &dot_product_interface,
        &pack_interface, &spread_interface, &trim_interface, &unpack_interface, &norm2_interface,
        &reduce_dim_interface, &reduce_nodim_interface, &iselect_interface, &rselect_interface, &cselect_interface,
        &bessel_jyn1n2_interface, &sum_interface, &f95_sum_interface, &maxval_interface, &f95_maxval_interface,
        &iall_interface, &f95_iall_interface, &maxloc_interface, &hpf_maxloc_interface, &findloc_dim_interface,
        &findloc_nodim_interface, &atomic_add_interface, &atomic_cas_interface, &atomic_define_interface,
        &atomic_fetch_add_interface, &atomic_ref_interface, &event_query_interface, &co_broadcast_interface,
        &co_max_interface, &co_reduce_interface, &co_sum_interface};
    for (const Interface_descriptor *d : all) {
        // Asserted first because the next line reads entry 0.
        ASSERT_GT(d->count, 0);
        // A descriptor has no name of its own to print, so a failure is traced by the keyword of
        // its first entry.
        SCOPED_TRACE(d->entries[0].keyword);
        // Compares two truths and so checks both directions: the entry at the DIM position is
        // called DIM, and no other entry is. In SUM's list DIM is at index 1, so the position has
        // to be 2. A list without DIM needs a position that matches no entry.
        for (int32_t j = 0; j < d->count; ++j)
            EXPECT_EQ(std::string(d->entries[j].keyword) == "DIM", j + 1 == d->dim_position);
    }
}

// ---------------------------------------------------------------------------
// The reductions' two lists.

class ReductionReferences : public Transformational {};

// SUM(A, L): matched without DIM, then written as SUM(A, MASK = L); the
// same node evaluated again goes through the list with DIM, entry 1
// absent and MASK in entry 2, with the same result.
TEST_F(ReductionReferences, PositionalMaskIsRewritten)
{
    for (int32_t final_flag : {1, 0}) {
        SCOPED_TRACE(final_flag);
        Symbol *s = intrinsic_reference::intrinsic("SUM");
        // The second argument is LOGICAL, which is what sends the reference to the list without
        // DIM; its shape agrees with ARRAY so that the match succeeds.
        Inode a = iarr({2, 3}), l = larr({2, 3});
        Inode ref = reference(s, {a, l});
        // Records the tree before the check, with the mask as a bare second argument, so that the
        // dump further down shows exactly what was changed.
        EXPECT_EQ(expr_builder::dump(ref),
                  "(128 (171:SUM) (171 t=1 k=4 c=3 r=2 s=[2,3]) (171 t=4 k=4 c=7 r=2 s=[2,3]))");
        clear(ref);
        // The list with DIM is passed first and the one without it second. Both are handed over at
        // every call, and the choice between them is made from the arguments.
        EXPECT_EQ(f95_check_reductions(s, ref, final_flag, sum_interface, f95_sum_interface), 1);
        EXPECT_EQ(arg[0], int32_t(a));
        // Entry 1 is MASK here, as the list without DIM has only ARRAY and MASK. The matched node
        // is the mask itself and not the keyword node that is put around it.
        EXPECT_EQ(arg[1], int32_t(l));
        EXPECT_EQ(arg_present[0], 1);
        EXPECT_EQ(arg_present[1], 1);
        // This slot lies beyond the two entries of the list used. It must be marked absent all the
        // same, since code that reads it as the MASK of the longer list would otherwise find the
        // junk put there.
        EXPECT_EQ(arg_present[2], 0);
        EXPECT_EQ(tree_node(ref)->rank, 0u);
        // The mask is now wrapped in a keyword node that carries MASK as its name and repeats the
        // type and rank of the value. The ARRAY argument is untouched, and the reference has its
        // INTEGER(4) type.
        EXPECT_EQ(expr_builder::dump(ref),
                  "(128 t=1 k=4 c=3 (171:SUM) (171 t=1 k=4 c=3 r=2 s=[2,3]) "
                  "(170 t=4 k=4 c=7 r=2 (209:MASK) (171 t=4 k=4 c=7 r=2 s=[2,3])))");

        // Wipes the first match, so the second has to be made from the rewritten tree alone.
        clear(ref);
        EXPECT_EQ(f95_check_reductions(s, ref, final_flag, sum_interface, f95_sum_interface), 1);
        EXPECT_EQ(arg_present[0], 1);
        EXPECT_EQ(arg_present[1], 0);
        // The mask has moved from entry 1 to entry 2, because a MASK given by keyword goes through
        // the list with DIM. Later code must therefore use the arrays of the latest check and not
        // indices remembered from an earlier one.
        EXPECT_EQ(arg_present[2], 1);
        EXPECT_EQ(arg[2], int32_t(l));
        EXPECT_EQ(tree_node(ref)->cdtype, uint32_t(CD_INTEGER4));
        EXPECT_EQ(tree_node(ref)->rank, 0u);
        EXPECT_TRUE(fold_driver::messages().empty());
    }
}

// The rewrite is made whatever the match gave.
TEST_F(ReductionReferences, RewrittenEvenWhenTheMatchFails)
{
    Symbol *s = intrinsic_reference::intrinsic("SUM");
    // The mask has the shape (3, 2) against (2, 3), so the list without DIM is chosen for its
    // LOGICAL type and the match then fails on conformance.
    Inode ref = reference(s, {iarr({2, 3}), larr({3, 2})});
    EXPECT_EQ(f95_check_reductions(s, ref, 1, sum_interface, f95_sum_interface), 0);
    EXPECT_EQ(recorded(), std::vector<Numbered>{e(3901)});
    // The list of arguments is read again after the check, since the second argument in it is now
    // a different node from the one passed in.
    Inode second = NEXT(intrinsic_reference::first_actual(ref));
    EXPECT_EQ(tree_node(second)->ntype, uint32_t(N_KEYWORD_ARGUMENT));
    // The first operand of the keyword node is its name, whose symbol word leads to the spelling.
    EXPECT_EQ(std::string(strptr_to_charp(SYMPTR(Inode(DOWN(second))))), "MASK");
}

// The counterpart of the table's row for the check that chooses between two lists. It is filled by
// position as well, so the order of the members is part of the rows below.
struct Reduction_row {
    const char *what;
    const char *intrinsic;
    // In the order in which they are passed to the check; swapping them would make it match a DIM
    // against the list that has none.
    const Interface_descriptor *with_dim, *without_dim;
    std::function<Inode(Symbol *)> build;
    bool analysed_once;
    int32_t result;
    std::vector<Numbered> loud;
    // Together with the shape this tells which list was used. SUM(A, 2) and MAXVAL(C, L) both give
    // {1, 1, 0}, but entry 1 is DIM in the first and leaves the shape {2}, and is MASK in the
    // second and leaves a scalar.
    std::vector<int> present;  // arg_present of entries 0 to 2 after the match
    std::vector<int64_t> shape;
};

TEST_F(ReductionReferences, ChoiceOfList)
{
    // A second argument that is LOGICAL selects the list without DIM only when it is the last one.
    // With a third argument, as in SUM(A, L, M), the list with DIM is used and the LOGICAL meets
    // an entry that needs an INTEGER, hence 3896.
    const Reduction_row rows[] = {
        {"SUM(A, 2): DIM", "SUM", &sum_interface, &f95_sum_interface,
         [](Symbol *s) { return reference(s, {iarr({2, 3}), i4(2)}); }, false, 1, {}, {1, 1, 0}, {2}},
        {"SUM(A, MASK=L)", "SUM", &sum_interface, &f95_sum_interface,
         [](Symbol *s) { return reference(s, {iarr({2, 3}), {"MASK", larr({2, 3})}}); }, false, 1, {}, {1, 0, 1}, {}},
        {"SUM(A, L, M): L meets DIM", "SUM", &sum_interface, &f95_sum_interface,
         [](Symbol *s) { return reference(s, {iarr({2, 3}), l4(1), larr({2, 3})}); }, false, 0, {e(3896)}, {}, {}},
        {"SUM(A): one argument", "PRODUCT", &sum_interface, &f95_sum_interface,
         [](Symbol *s) { return reference(s, {arr(CD_REAL4, {4})}); }, false, 1, {}, {1, 0, 0}, {}},
        {"MAXVAL(C) of CHARACTER", "MAXVAL", &maxval_interface, &f95_maxval_interface,
         [](Symbol *s) { return reference(s, {arr(CD_CHARACTER, {4}, 3)}); }, false, 1,
         {{4422, MC_EXTENSION_F2003}}, {1, 0, 0}, {}},
        {"MAXVAL(C) analysed once already", "MINVAL", &maxval_interface, &f95_maxval_interface,
         [](Symbol *s) { return reference(s, {arr(CD_CHARACTER, {4}, 3)}, N_FUNCTION_REFERENCE, true); }, true, 1,
         {}, {1, 0, 0}, {}},
        {"MAXVAL(C, L) of CHARACTER", "MAXVAL", &maxval_interface, &f95_maxval_interface,
         [](Symbol *s) { return reference(s, {arr(CD_CHARACTER, {4}, 3), larr({4})}); }, false, 1,
         {{4422, MC_EXTENSION_F2003}}, {1, 1, 0}, {}},
        {"IALL(R) of REAL", "IALL", &iall_interface, &f95_iall_interface,
         [](Symbol *s) { return reference(s, {arr(CD_REAL4, {4})}); }, false, 0, {e(3896)}, {}, {}},
        {"IPARITY(I, L)", "IPARITY", &iall_interface, &f95_iall_interface,
         [](Symbol *s) { return reference(s, {iarr({4}), l4(1)}); }, false, 1, {}, {1, 1, 0}, {}},
    };
    for (const Reduction_row &row : rows) {
        SCOPED_TRACE(row.what);
        Symbol *s = intrinsic_reference::intrinsic(row.intrinsic);
        for (int32_t final_flag : {1, 0}) {
            // Built anew for each flag. A positional mask is rewritten by the first check, and a
            // reused reference would go through the other list the second time and give {1, 0, 1}.
            Inode ref = row.build(s);
            fold_driver::messages().clear();
            clear(ref);
            EXPECT_EQ(f95_check_reductions(s, ref, final_flag, *row.with_dim, *row.without_dim), row.result);
            // Extensions such as 4422 for a CHARACTER argument belong to the reporting run only;
            // the quiet run has to reach the same result without them.
            EXPECT_EQ(recorded(), final_flag ? row.loud : std::vector<Numbered>{});
            // After a failure the presence words and the shape carry no promise, so such rows
            // leave both lists empty and are not compared further.
            if (row.result != 1) continue;
            // The additional parentheses keep the commas of the braced list from being taken as
            // separators of macro arguments.
            EXPECT_EQ((std::vector<int>{arg_present[0], arg_present[1], arg_present[2]}), row.present);
            EXPECT_EQ(extents(tree_node(ref)->shape), row.shape);
        }
    }
}

// Under the Fortran 90 rules a MASK given by position is noted.
TEST_F(ReductionReferences, Fortran90NotesAPositionalMask)
{
    // Set for this test only and put back to 0 in TearDown. The other tests run without it, and
    // that is why their positional masks cause no message.
    f90_option = 1;
    Symbol *s = intrinsic_reference::intrinsic("SUM");
    EXPECT_EQ(f95_check_reductions(s, reference(s, {iarr({3}), larr({3})}), 1, sum_interface, f95_sum_interface), 1);
    // The note is an extension message and does not reject the reference, which has returned 1
    // just before.
    EXPECT_EQ(recorded(), (std::vector<Numbered>{{3903, MC_EXTENSION_ZUN}}));
    fold_driver::messages().clear();
    // A fresh reference is needed here, because in the first one the mask has been given its
    // keyword and would no longer count as positional.
    EXPECT_EQ(f95_check_reductions(s, reference(s, {iarr({3}), larr({3})}), 0, sum_interface, f95_sum_interface), 1);
    EXPECT_TRUE(fold_driver::messages().empty());
}

}  // namespace
