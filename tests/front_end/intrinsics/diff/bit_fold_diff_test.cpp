// The bit, shift, mask and bit-count folders against gfortran's
// compile-time folding: each golden row is a reference with constant
// arguments of the row's kinds (a BOZ argument as the literal node the
// leaf evaluation leaves), typed as the matcher types it, folded by the
// folder of its intrinsic.  Every row agrees, or is one of the deliberate
// differences below, asserted with its reason.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "constant_fold_driver.h"
#include "fold_row_diff.h"
#include "intrinsic_reference.h"
#include "intrinsics/arg_checks.h"
#include "intrinsics/folding.h"
#include "types/sizes.h"

namespace {

struct Argument {
    int kind;  // bytes; 0 a BOZ literal of the default INTEGER
    uint64_t bits;
    const char *text;
};

struct Golden_row {
    const char *name;
    int kind;
    int count;
    Argument args[3];
    int diagnostic;  // 0 folded, 6 refused
    uint64_t result;
};

const Golden_row golden[] = {
#include "bit_fold_golden.inc"
};

using fold_row_diff::integer_code;
using fold_row_diff::sign_extended;

// What this system gives for a row: folded with a value, or refused; the
// messages given.
struct Outcome {
    bool folded;
    int64_t value;
    std::vector<int> messages;
};

class BitFoldGolden : public fold_driver::Fold {
protected:
    Outcome fold(const Golden_row &row)
    {
        fold_driver::messages().clear();
        std::vector<Inode> args;
        for (int k = 0; k < row.count; ++k) {
            const Argument &a = row.args[k];
            if (a.kind == 0) {
                args.push_back(fold_driver::boz_scalar(CD_INTEGER4, sign_extended(a.bits, 4), a.text));
            } else {
                args.push_back(fold_driver::int_scalar(integer_code(a.kind), sign_extended(a.bits, a.kind)));
            }
        }
        std::string name = row.name;
        bool logical = name == "BGE" || name == "BGT" || name == "BLE" || name == "BLT";
        bool counts = name == "POPCNT" || name == "POPPAR" || name == "LEADZ" || name == "TRAILZ";
        // The result type the matcher writes: the first argument's kind
        // (a BOZ one's as an expression), KIND= for the masks, the default
        // INTEGER or LOGICAL for the counts and comparisons.
        uint32_t result = logical ? CD_LOGICAL4
                          : counts ? CD_INTEGER4
                          : name == "MASKL" || name == "MASKR" ? integer_code(row.kind)
                                                               : tree_node(args[0])->cdtype;
        Symbol *intrinsic = intrinsic_reference::intrinsic(row.name);
        Inode r = PT_create(N_FUNCTION_REFERENCE, 0);
        PT_appsub(r, intrinsic_reference::name_leaf(intrinsic));
        for (Inode a : args) PT_appsub(r, intrinsic_reference::with_kind(a));
        SET_TYPE_INFO(r, result, logical ? DT_LOGICAL : DT_INTEGER, uint32_t(find_kind(result)), 0, 0);
        tree_node(r)->flags = 0;
        for (int k = 0; k < 3; ++k) arg_present[k] = k < row.count;
        for (int k = 0; k < row.count; ++k) arg[k] = int32_t(args[k]);

        int32_t ok = 1;
        if (name == "ISHFT") ok = evaluate_shift_function(r, "ISHFT", 1, ishft);
        else if (name == "SHIFTL") ok = evaluate_shift_function(r, "SHIFTL", 0, ishft);
        else if (name == "SHIFTR") ok = evaluate_shift_function(r, "SHIFTR", 0, shiftr);
        else if (name == "SHIFTA") ok = evaluate_shift_function(r, "SHIFTA", 0, shifta);
        else if (name == "ISHFTC") ok = evaluate_ishftc(r);
        else if (name == "DSHIFTL") ok = evaluate_dshift(r, intrinsic, dshiftl_function);
        else if (name == "DSHIFTR") ok = evaluate_dshift(r, intrinsic, dshiftr_function);
        else if (name == "IAND") ok = evaluate_bit2fun(r, intrinsic, iand_function);
        else if (name == "IOR") ok = evaluate_bit2fun(r, intrinsic, ior_function);
        else if (name == "IEOR") ok = evaluate_bit2fun(r, intrinsic, ieor_function);
        else if (name == "IBCLR") ok = evaluate_ibclrset(r, ibclr_function);
        else if (name == "IBSET") ok = evaluate_ibclrset(r, ibset_function);
        else if (name == "BGE") evaluate_bit_comparison(r, N_GE);
        else if (name == "BGT") evaluate_bit_comparison(r, N_GT);
        else if (name == "BLE") evaluate_bit_comparison(r, N_LE);
        else if (name == "BLT") evaluate_bit_comparison(r, N_LT);
        else if (name == "MASKL") ok = evaluate_masklr(r, maskl_function);
        else if (name == "MASKR") ok = evaluate_masklr(r, maskr_function);
        else if (name == "POPCNT") ok = evaluate_defint_bitint_1_fun(r, popcnt_function, 1);
        else if (name == "POPPAR") ok = evaluate_defint_bitint_1_fun(r, poppar_function, 1);
        else if (name == "LEADZ") ok = evaluate_defint_bitint_1bs_fun(r, leadz_function, 1);
        else if (name == "TRAILZ") ok = evaluate_defint_bitint_1bs_fun(r, trailz_function, 1);
        else ADD_FAILURE() << "no folder for " << name;

        Outcome o{ok == 1 && (tree_node(r)->flags & NODE_FLAG_CONSTANT) != 0, 0, fold_driver::numbers()};
        if (o.folded) o.value = get_iscalar(r);
        return o;
    }
};

TEST_F(BitFoldGolden, EveryRowAgreesOrIsADeliberateDifference)
{
    std::map<std::string, int> rows, agreed;
    int differences = 0;
    for (const Golden_row &row : golden) {
        ++rows[row.name];
        Outcome o = fold(row);
        SCOPED_TRACE(std::string(row.name) + " row " + std::to_string(rows[row.name]));
        if (row.diagnostic == 6) {
            // gfortran refuses two BOZ arguments of IAND, IOR and IEOR; here
            // they are the extension 4802 and fold in the default INTEGER.
            ASSERT_EQ(row.args[0].kind, 0);
            ASSERT_EQ(row.args[1].kind, 0);
            EXPECT_TRUE(o.folded);
            EXPECT_EQ(o.messages, std::vector<int>{4802});
            ++differences;
            continue;
        }
        ASSERT_EQ(row.diagnostic, 0);
        EXPECT_TRUE(o.folded) << fold_driver::describe(fold_driver::messages());
        EXPECT_EQ(o.value, int64_t(row.result));
        // A BOZ argument of IAND, IOR and IEOR gives its note (and 4801
        // where it does not fit), of the double shifts nothing when it
        // fits; nothing else gives a message.
        for (int m : o.messages) EXPECT_TRUE(m == 4803 || m == 4801) << m;
        if (o.folded && o.value == int64_t(row.result)) ++agreed[row.name];
    }
    for (const auto &[name, n] : rows) {
        EXPECT_EQ(agreed[name], name == "IAND" || name == "IOR" ? n - 1 : n) << name;
        std::printf("%-8s %5d rows\n", name.c_str(), n);
    }
    EXPECT_EQ(differences, 2);
}

}  // namespace
