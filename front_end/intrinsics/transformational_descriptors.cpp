// The interface descriptors of the transformational and array intrinsics
// (reductions, location functions, shifts, PACK, UNPACK, SPREAD,
// DOT_PRODUCT, REDUCE, TRIM, the kind selections, the three-argument
// Bessel functions) and of the atomic, collective and EVENT_QUERY
// subroutines, with the pairs of arguments whose polymorphism must agree
// (intrinsics/arg_checks.h).  Everything here is constant data; the checker
// that reads it is check_transformational.
#include "intrinsics/arg_checks.h"

#include "core/type_codes.h"
#include "intrinsics/interface_codes.h"

namespace {

// Lays out, as constant tables, what each of these intrinsics accepts and what it returns. A
// call's rules come in two layers: an argument table gives name, type code, presence and rank rule
// in positional order, and a descriptor ties such a table to a result type, a shape rule and the
// place of DIM. The argument tables are private to this file, and other code reaches them through
// the descriptors. Order matters throughout, because the DIM positions, the FIRST, SECOND and
// THIRD codes and the polymorphic pairs all refer to arguments by place. Reordering a table
// therefore means rechecking its descriptor and its pair.
constexpr int32_t REQ = 1;
constexpr int32_t OPT = 0;

// Builds a descriptor from a whole table, taking the argument count N from the array's type so
// that it follows the table when a row is added or removed. The dim_position gets no such help: it
// is written by hand, counts from 1, and is 0 where the table has no DIM. For CSHIFT the rows are
// ARRAY, SHIFT, DIM, so it is 3.
template <int32_t N>
constexpr Interface_descriptor describe(int32_t result_type, int32_t shape_rule, int32_t dim_position,
                                        const Interface_argument (&entries)[N])
{
    // The descriptor refers to the table and does not copy its rows, so the table must outlive it.
    // The tables here are namespace-scope constants and last for the whole run; a local array
    // passed in would leave the descriptor dangling.
    return {N, result_type, shape_rule, dim_position, entries};
}

const Interface_argument all_args[] = {{"MASK", ATC_LOGICAL, REQ, RANK_ARRAY, 0},
                                       {"DIM", ATC_INTEGER, OPT, RANK_SCALAR, 0}};
// KIND has to be a constant, not just a scalar, because it selects the kind of the result, which
// must be known at compile time.
const Interface_argument count_args[] = {{"MASK", ATC_LOGICAL, REQ, RANK_ARRAY, 0},
                                         {"DIM", ATC_INTEGER, OPT, RANK_SCALAR, 0},
                                         {"KIND", ATC_INTEGER, OPT, RANK_CONSTANT_SCALAR, 0}};
const Interface_argument cshift_args[] = {{"ARRAY", ATC_ANY, REQ, RANK_ARRAY, 0},
                                          {"SHIFT", ATC_INTEGER, REQ, RANK_SHIFT, 0},
                                          {"DIM", ATC_INTEGER, OPT, RANK_SCALAR, 0}};
// BOUNDARY comes before DIM, as in the Fortran argument order, which puts DIM one place later than
// in CSHIFT: fourth instead of third.
const Interface_argument eoshift_args[] = {{"ARRAY", ATC_ANY, REQ, RANK_ARRAY, 0},
                                           {"SHIFT", ATC_INTEGER, REQ, RANK_SHIFT, 0},
                                           {"BOUNDARY", ITC_SAME_AS_FIRST, OPT, RANK_BOUNDARY, 0},
                                           {"DIM", ATC_INTEGER, OPT, RANK_SCALAR, 0}};
// Each vector is described on its own, so these rows alone do not relate the type of one to the
// type of the other.
const Interface_argument dot_product_args[] = {{"VECTOR_A", ATC_NUMERIC_OR_LOGICAL, REQ, RANK_VECTOR, 0},
                                               {"VECTOR_B", ATC_NUMERIC_OR_LOGICAL, REQ, RANK_VECTOR, 0}};
const Interface_argument norm2_args[] = {{"X", ATC_REAL, REQ, RANK_ARRAY, 0},
                                         {"DIM", ATC_INTEGER, OPT, RANK_SCALAR, 0}};
const Interface_argument pack_args[] = {{"ARRAY", ATC_ANY, REQ, RANK_ARRAY, 0},
                                        {"MASK", ATC_LOGICAL, REQ, RANK_CONFORM_FIRST, 0},
                                        {"VECTOR", ITC_SAME_AS_FIRST, OPT, RANK_VECTOR, 0}};
// FIELD takes its type from VECTOR but its shape from MASK, hence SAME_AS_FIRST beside
// CONFORM_SECOND. VECTOR is a list of elements of rank one, while MASK gives the shape to be
// filled.
const Interface_argument unpack_args[] = {{"VECTOR", ATC_ANY, REQ, RANK_VECTOR, 0},
                                          {"MASK", ATC_LOGICAL, REQ, RANK_ARRAY, 0},
                                          {"FIELD", ITC_SAME_AS_FIRST, REQ, RANK_CONFORM_SECOND, 0}};
// SOURCE may be a scalar as well as an array, so its rank rule is RANK_ANY and not the RANK_ARRAY
// of the reductions. DIM is required here, unlike in most of the other tables that have one.
const Interface_argument spread_args[] = {{"SOURCE", ATC_ANY, REQ, RANK_ANY, 0},
                                          {"DIM", ATC_INTEGER, REQ, RANK_SCALAR, 0},
                                          {"NCOPIES", ATC_INTEGER, REQ, RANK_SCALAR, 0}};
const Interface_argument trim_args[] = {{"STRING", ATC_CHARACTER, REQ, RANK_SCALAR, 0}};
// REDUCE has two tables because its third positional argument may be either DIM or MASK. With DIM
// present it is required and MASK moves to fourth place; a single table with an optional DIM would
// pair the mask of REDUCE(a, op, m) with DIM.
const Interface_argument reduce_dim_args[] = {{"ARRAY", ATC_ANY, REQ, RANK_ARRAY, 0},
                                              {"OPERATION", ITC_SAME_AS_FIRST, REQ, RANK_PROCEDURE, 0},
                                              {"DIM", ATC_INTEGER, REQ, RANK_SCALAR, 0},
                                              {"MASK", ATC_LOGICAL, OPT, RANK_CONFORM_FIRST, 0},
                                              {"IDENTITY", ITC_SAME_AS_FIRST, OPT, RANK_SCALAR, 0},
                                              {"ORDERED", ATC_LOGICAL, OPT, RANK_SCALAR, 0}};
const Interface_argument reduce_nodim_args[] = {{"ARRAY", ATC_ANY, REQ, RANK_ARRAY, 0},
                                                {"OPERATION", ITC_SAME_AS_FIRST, REQ, RANK_PROCEDURE, 0},
                                                {"MASK", ATC_LOGICAL, OPT, RANK_CONFORM_FIRST, 0},
                                                {"IDENTITY", ITC_SAME_AS_FIRST, OPT, RANK_SCALAR, 0},
                                                {"ORDERED", ATC_LOGICAL, OPT, RANK_SCALAR, 0}};
const Interface_argument iselect_args[] = {{"R", ATC_INTEGER, REQ, RANK_SCALAR, 0}};
// Each argument is optional by itself. Fortran also wants at least one of them present, a
// condition on the group that presence flags set row by row cannot express.
const Interface_argument rselect_args[] = {{"P", ATC_INTEGER, OPT, RANK_SCALAR, 0},
                                           {"R", ATC_INTEGER, OPT, RANK_SCALAR, 0},
                                           {"RADIX", ATC_INTEGER, OPT, RANK_SCALAR, 0}};
const Interface_argument cselect_args[] = {{"NAME", ATC_CHARACTER, REQ, RANK_SCALAR, 0}};
const Interface_argument bessel_jyn1n2_args[] = {{"N1", ATC_INTEGER, REQ, RANK_SCALAR, 0},
                                                 {"N2", ATC_INTEGER, REQ, RANK_SCALAR, 0},
                                                 {"X", ATC_REAL, REQ, RANK_SCALAR, 0}};
// VALUE is LIKE_FIRST and not SAME_AS_FIRST, since Fortran asks only that it can be compared with
// the elements of ARRAY: an integer may be sought in a real array. As with REDUCE, the forms with
// and without DIM have separate tables because the third place is DIM in one and MASK in the
// other.
const Interface_argument findloc_nodim_args[] = {{"ARRAY", ITC_INTRINSIC_TYPE, REQ, RANK_ARRAY, 0},
                                                 {"VALUE", ITC_LIKE_FIRST, REQ, RANK_SCALAR, 0},
                                                 {"MASK", ATC_LOGICAL, OPT, RANK_CONFORM_FIRST, 0},
                                                 {"KIND", ATC_INTEGER, OPT, RANK_CONSTANT_SCALAR, 0},
                                                 {"BACK", ATC_LOGICAL, OPT, RANK_SCALAR, 0}};
const Interface_argument findloc_dim_args[] = {{"ARRAY", ITC_INTRINSIC_TYPE, REQ, RANK_ARRAY, 0},
                                               {"VALUE", ITC_LIKE_FIRST, REQ, RANK_SCALAR, 0},
                                               {"DIM", ATC_INTEGER, REQ, RANK_SCALAR, 0},
                                               {"MASK", ATC_LOGICAL, OPT, RANK_CONFORM_FIRST, 0},
                                               {"KIND", ATC_INTEGER, OPT, RANK_CONSTANT_SCALAR, 0},
                                               {"BACK", ATC_LOGICAL, OPT, RANK_SCALAR, 0}};
// MAXVAL and MINVAL without DIM use the first two of these.
const Interface_argument maxloc_args[] = {{"ARRAY", ITC_ORDERED, REQ, RANK_ARRAY, 0},
                                          {"MASK", ATC_LOGICAL, OPT, RANK_CONFORM_FIRST, 0},
                                          {"KIND", ATC_INTEGER, OPT, RANK_CONSTANT_SCALAR, 0},
                                          {"BACK", ATC_LOGICAL, OPT, RANK_SCALAR, 0}};
// DIM sits between ARRAY and MASK here and is optional, while maxloc_args has no DIM at all. A
// positional second argument is thus a DIM under this table and a MASK under the other.
const Interface_argument hpf_maxloc_args[] = {{"ARRAY", ITC_ORDERED, REQ, RANK_ARRAY, 0},
                                              {"DIM", ATC_INTEGER, OPT, RANK_SCALAR, 0},
                                              {"MASK", ATC_LOGICAL, OPT, RANK_CONFORM_FIRST, 0},
                                              {"KIND", ATC_INTEGER, OPT, RANK_CONSTANT_SCALAR, 0},
                                              {"BACK", ATC_LOGICAL, OPT, RANK_SCALAR, 0}};
const Interface_argument sum_args[] = {{"ARRAY", ATC_NUMERIC, REQ, RANK_ARRAY, 0},
                                       {"DIM", ATC_INTEGER, OPT, RANK_SCALAR, 0},
                                       {"MASK", ATC_LOGICAL, OPT, RANK_CONFORM_FIRST, 0}};
// The form without DIM, for a call such as SUM(a, m): matched by position against sum_args, m
// would fall on the integer DIM, and here it falls on the logical MASK.
const Interface_argument f95_sum_args[] = {{"ARRAY", ATC_NUMERIC, REQ, RANK_ARRAY, 0},
                                           {"MASK", ATC_LOGICAL, OPT, RANK_CONFORM_FIRST, 0}};
// Differs from sum_args only in the type of ARRAY, which must be integer because IALL combines
// bits.
const Interface_argument iall_args[] = {{"ARRAY", ATC_INTEGER, REQ, RANK_ARRAY, 0},
                                        {"DIM", ATC_INTEGER, OPT, RANK_SCALAR, 0},
                                        {"MASK", ATC_LOGICAL, OPT, RANK_CONFORM_FIRST, 0}};
const Interface_argument f95_iall_args[] = {{"ARRAY", ATC_INTEGER, REQ, RANK_ARRAY, 0},
                                            {"MASK", ATC_LOGICAL, OPT, RANK_CONFORM_FIRST, 0}};
const Interface_argument maxval_args[] = {{"ARRAY", ITC_ORDERED, REQ, RANK_ARRAY, 0},
                                          {"DIM", ATC_INTEGER, OPT, RANK_SCALAR, 0},
                                          {"MASK", ATC_LOGICAL, OPT, RANK_CONFORM_FIRST, 0}};
// The EVENT entry stays constant: type code 9 is compared with the
// EVENT_TYPE known when the check runs.
const Interface_argument event_query_args[] = {{"EVENT", ITC_EVENT, REQ, RANK_SCALAR, 0},
                                               {"COUNT", ATC_INTEGER, REQ, RANK_SCALAR, 0},
                                               {"STAT", ATC_INTEGER, OPT, RANK_SCALAR, 0}};
const Interface_argument atomic_add_args[] = {{"ATOM", ITC_ATOMIC_INT, REQ, RANK_SCALAR, 0},
                                              {"VALUE", ATC_INTEGER, REQ, RANK_SCALAR, 0},
                                              {"STAT", ATC_INTEGER, OPT, RANK_SCALAR, 0}};
// OLD comes after VALUE here but directly after ATOM in the compare-and-swap table below,
// following the Fortran argument orders. OLD shares ATOM's type code in both, whereas VALUE here
// may be any integer.
const Interface_argument atomic_fetch_add_args[] = {{"ATOM", ITC_ATOMIC_INT, REQ, RANK_SCALAR, 0},
                                                    {"VALUE", ATC_INTEGER, REQ, RANK_SCALAR, 0},
                                                    {"OLD", ITC_ATOMIC_INT, REQ, RANK_SCALAR, 0},
                                                    {"STAT", ATC_INTEGER, OPT, RANK_SCALAR, 0}};
const Interface_argument atomic_cas_args[] = {{"ATOM", ITC_ATOMIC_INT, REQ, RANK_SCALAR, 0},
                                              {"OLD", ITC_ATOMIC_INT, REQ, RANK_SCALAR, 0},
                                              {"COMPARE", ITC_ATOMIC_INT, REQ, RANK_SCALAR, 0},
                                              {"NEW", ITC_ATOMIC_INT, REQ, RANK_SCALAR, 0},
                                              {"STAT", ATC_INTEGER, OPT, RANK_SCALAR, 0}};
const Interface_argument atomic_define_args[] = {{"ATOM", ITC_INTEGER_OR_LOGICAL, REQ, RANK_SCALAR, 0},
                                                 {"VALUE", ITC_INTEGER_OR_LOGICAL, REQ, RANK_SCALAR, 0},
                                                 {"STAT", ATC_INTEGER, OPT, RANK_SCALAR, 0}};
// The first two arguments are the reverse of those of ATOMIC_DEFINE: the destination comes first
// in both, and that is VALUE for a reference. Both rows carry the same codes, so a mistaken swap
// would change only the names and would not show up in the types.
const Interface_argument atomic_ref_args[] = {{"VALUE", ITC_INTEGER_OR_LOGICAL, REQ, RANK_SCALAR, 0},
                                              {"ATOM", ITC_INTEGER_OR_LOGICAL, REQ, RANK_SCALAR, 0},
                                              {"STAT", ATC_INTEGER, OPT, RANK_SCALAR, 0}};
const Interface_argument co_broadcast_args[] = {{"A", ATC_ANY, REQ, RANK_ANY, 0},
                                                {"SOURCE_IMAGE", ATC_INTEGER, REQ, RANK_SCALAR, 0},
                                                {"STAT", ATC_INTEGER, OPT, RANK_SCALAR, 0},
                                                {"ERRMSG", ATC_CHARACTER, OPT, RANK_SCALAR, 0}};
// RESULT_IMAGE is optional, unlike the SOURCE_IMAGE of CO_BROADCAST: a collective reduction
// without it gives its result to all images, but a broadcast needs an image to send from.
const Interface_argument co_max_args[] = {{"A", ITC_ORDERED, REQ, RANK_ANY, 0},
                                          {"RESULT_IMAGE", ATC_INTEGER, OPT, RANK_SCALAR, 0},
                                          {"STAT", ATC_INTEGER, OPT, RANK_SCALAR, 0},
                                          {"ERRMSG", ATC_CHARACTER, OPT, RANK_SCALAR, 0}};
// OPERATION takes the second place, so RESULT_IMAGE, STAT and ERRMSG each stand one place later
// than in CO_MAX and CO_SUM.
const Interface_argument co_reduce_args[] = {{"A", ATC_ANY, REQ, RANK_ANY, 0},
                                             {"OPERATION", ITC_SAME_AS_FIRST, REQ, RANK_PROCEDURE, 0},
                                             {"RESULT_IMAGE", ATC_INTEGER, OPT, RANK_SCALAR, 0},
                                             {"STAT", ATC_INTEGER, OPT, RANK_SCALAR, 0},
                                             {"ERRMSG", ATC_CHARACTER, OPT, RANK_SCALAR, 0}};
const Interface_argument co_sum_args[] = {{"A", ATC_NUMERIC, REQ, RANK_ANY, 0},
                                          {"RESULT_IMAGE", ATC_INTEGER, OPT, RANK_SCALAR, 0},
                                          {"STAT", ATC_INTEGER, OPT, RANK_SCALAR, 0},
                                          {"ERRMSG", ATC_CHARACTER, OPT, RANK_SCALAR, 0}};

}  // namespace

// A const object at namespace scope is local to its file unless an earlier declaration makes it
// extern, so a descriptor added here also needs such a declaration in a header included above.
const Interface_descriptor all_interface = describe(RESULT_AS_FIRST, SHAPE_ALONG_DIM, 2, all_args);
const Interface_descriptor count_interface = describe(DT_INTEGER, SHAPE_ALONG_DIM, 2, count_args);
const Interface_descriptor cshift_interface = describe(RESULT_AS_FIRST, SHAPE_OF_FIRST, 3, cshift_args);
const Interface_descriptor eoshift_interface = describe(RESULT_AS_FIRST, SHAPE_OF_FIRST, 4, eoshift_args);
// The result type depends on both vectors, as for a product of two operands: an integer vector
// with a real one gives a real result. RESULT_AS_FIRST would make that depend on the order of the
// arguments.
const Interface_descriptor dot_product_interface = describe(RESULT_AS_BINARY_OPERATION, SHAPE_SCALAR, 0, dot_product_args);
const Interface_descriptor norm2_interface = describe(RESULT_AS_FIRST, SHAPE_ALONG_DIM, 2, norm2_args);
const Interface_descriptor pack_interface = describe(RESULT_AS_FIRST, SHAPE_PACKED, 0, pack_args);
// Type and shape come from different arguments: the elements are of VECTOR's type, and the extents
// are those of MASK, the second argument.
const Interface_descriptor unpack_interface = describe(RESULT_AS_FIRST, SHAPE_OF_SECOND, 0, unpack_args);
// The result has one dimension more than SOURCE. A SOURCE of shape (4) with DIM=1 and NCOPIES=3
// gives shape (3,4).
const Interface_descriptor spread_interface = describe(RESULT_AS_FIRST, SHAPE_SPREAD, 2, spread_args);
const Interface_descriptor trim_interface = describe(RESULT_AS_FIRST, SHAPE_SCALAR, 0, trim_args);
const Interface_descriptor reduce_dim_interface = describe(RESULT_AS_FIRST, SHAPE_ALONG_DIM, 3, reduce_dim_args);
const Interface_descriptor reduce_nodim_interface = describe(RESULT_AS_FIRST, SHAPE_SCALAR, 0, reduce_nodim_args);
const Interface_descriptor iselect_interface = describe(DT_INTEGER, SHAPE_SCALAR, 0, iselect_args);
const Interface_descriptor rselect_interface = describe(DT_INTEGER, SHAPE_SCALAR, 0, rselect_args);
const Interface_descriptor cselect_interface = describe(DT_INTEGER, SHAPE_SCALAR, 0, cselect_args);
// The type follows X, which is third, since N1 and N2 are only integer orders. The result holds
// one value per order from N1 to N2, so orders 0 to 3 give four elements.
const Interface_descriptor bessel_jyn1n2_interface = describe(RESULT_AS_THIRD, SHAPE_ORDER_RANGE, 0, bessel_jyn1n2_args);

// Without DIM the result is a vector with one subscript per dimension of ARRAY: three elements for
// an array of rank 3. With DIM, as in the next descriptor, that dimension is dropped instead, so
// shape (4,5) with DIM=1 gives shape (5).
const Interface_descriptor findloc_nodim_interface = describe(DT_INTEGER, SHAPE_RANK_VECTOR, 0, findloc_nodim_args);
const Interface_descriptor findloc_dim_interface = describe(DT_INTEGER, SHAPE_LOCATION, 3, findloc_dim_args);
const Interface_descriptor maxloc_interface = describe(DT_INTEGER, SHAPE_RANK_VECTOR, 0, maxloc_args);
const Interface_descriptor hpf_maxloc_interface = describe(DT_INTEGER, SHAPE_LOCATION, 2, hpf_maxloc_args);
const Interface_descriptor sum_interface = describe(RESULT_AS_FIRST, SHAPE_ALONG_DIM, 2, sum_args);
const Interface_descriptor f95_sum_interface = describe(RESULT_AS_FIRST, SHAPE_SCALAR, 0, f95_sum_args);
const Interface_descriptor iall_interface = describe(RESULT_AS_FIRST, SHAPE_ALONG_DIM, 2, iall_args);
const Interface_descriptor f95_iall_interface = describe(RESULT_AS_FIRST, SHAPE_SCALAR, 0, f95_iall_args);
const Interface_descriptor maxval_interface = describe(RESULT_AS_FIRST, SHAPE_ALONG_DIM, 2, maxval_args);
// Written out without describe, which would take the count 4 from maxloc_args and so admit KIND
// and BACK. The count 2 stops after ARRAY and MASK, so those two must remain the first rows of
// that table.
const Interface_descriptor f95_maxval_interface = {2, RESULT_AS_FIRST, SHAPE_SCALAR, 0, maxloc_args};

// DT_SUBROUTINE stands in the result-type place of this and the following descriptors because a
// CALL yields no value. The scalar shape only fills its field, and the 0 says that there is no
// DIM.
const Interface_descriptor event_query_interface = describe(DT_SUBROUTINE, SHAPE_SCALAR, 0, event_query_args);
const Interface_descriptor atomic_add_interface = describe(DT_SUBROUTINE, SHAPE_SCALAR, 0, atomic_add_args);
const Interface_descriptor atomic_fetch_add_interface = describe(DT_SUBROUTINE, SHAPE_SCALAR, 0, atomic_fetch_add_args);
const Interface_descriptor atomic_cas_interface = describe(DT_SUBROUTINE, SHAPE_SCALAR, 0, atomic_cas_args);
const Interface_descriptor atomic_define_interface = describe(DT_SUBROUTINE, SHAPE_SCALAR, 0, atomic_define_args);
const Interface_descriptor atomic_ref_interface = describe(DT_SUBROUTINE, SHAPE_SCALAR, 0, atomic_ref_args);
const Interface_descriptor co_broadcast_interface = describe(DT_SUBROUTINE, SHAPE_SCALAR, 0, co_broadcast_args);
const Interface_descriptor co_max_interface = describe(DT_SUBROUTINE, SHAPE_SCALAR, 0, co_max_args);
const Interface_descriptor co_reduce_interface = describe(DT_SUBROUTINE, SHAPE_SCALAR, 0, co_reduce_args);
const Interface_descriptor co_sum_interface = describe(DT_SUBROUTINE, SHAPE_SCALAR, 0, co_sum_args);

// The two numbers in each entry are argument places counted from 0, unlike dim_position, which
// counts from 1. For EOSHIFT, 0 is ARRAY and 2 is BOUNDARY, with SHIFT between them at 1. The
// names are repeated as text, so reordering pack_args, unpack_args or eoshift_args means changing
// the numbers here by hand. The bound 5 is also fixed: a sixth entry needs it raised, and removing
// one without lowering it leaves an empty entry at the end.
const Polymorphic_pair polymorphic_mismatch[5] = {
    {0, 2, "ARRAY", "BOUNDARY", "EOSHIFT"}, {0, 1, "TSOURCE", "FSOURCE", "MERGE"},
    {0, 2, "ARRAY", "VECTOR", "PACK"},      {0, 2, "SOURCE", "PAD", "RESHAPE"},
    {0, 2, "VECTOR", "FIELD", "UNPACK"}};
