// What an expression depends on among type parameters: whether a KIND or
// LEN type parameter is named in a tree, and the rules on what the
// character length and the type-parameter values of an elemental
// function's result may depend on among its dummy arguments.
#pragma once

#include <cstdint>

#include "core/uindex.h"

struct Scope;
struct Symbol;

// 1 when a KIND type parameter is named anywhere in the tree.
int kind_parameter_occurs_in_expr(Inode node);
// 1 when a LEN type parameter is named anywhere in the tree.
int len_parameter_occurs_in_expr(Inode node);
// 1 when a LEN type parameter is named outside the tree's constant
// subtrees.
int expr_depends_on_lentp(Inode node);
// 1 when the expression (the result's character length, `parameter` null,
// or the value of the result's type parameter `parameter`) depends on the
// dummy arguments of the elemental function whose scope is given only as
// the rules allow; 0 after a message on the first dependence they forbid.
int check_elemental_fun_res_type_params(Inode node, Scope *function_scope, Symbol *parameter);
