// The expression evaluator's entry point, in its least form: nothing is
// evaluated yet; every tree is left as it stands.
#include "expr/expr.h"

int64_t expr_calls = 0;

int expr(Inode node, int mode, int leaf)
{
    (void)mode;
    (void)leaf;
    if (node == 0) return 1;
    ++expr_calls;
    return 1;
}
