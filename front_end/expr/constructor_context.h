// The record that describes one structure constructor while its component
// values are matched and checked, and the two routines that fill it.
//
// The constructor's evaluation allocates the arrays at the sizes its type
// gives (constructor_component_count components, the extension depth in
// ancestors), zeroes `values` and `ancestor_values`, sets `constant` to 1,
// and releases the arrays when it is done.
#pragma once

#include <cstdint>

#include "core/uindex.h"

struct Scope;
struct Symbol;

struct constructor_context {
    Symbol *type;                 // the derived type being constructed
    int32_t mode;                 // the evaluation mode (2 a constant expression)
    Kind_param_ptr kind_params;   // the constructor's KIND parameter values, 0 none
    Len_param_ptr len_params;     // its LEN parameter values, 0 none
    int64_t *dtp;                 // the instance layout for those values; null without parameters
    Symbol **components;          // every component, in storage order (the root ancestor's first)
    Inode *values;                // per component: 0 none, the value given, or COVERED_BY_ANCESTOR
    Symbol **ancestors;           // slot 0 the parent, the last slot the root; null without a parent
    Inode *ancestor_values;       // the value given for an ancestor as a whole, 0 none
    int32_t constant;             // 1 while every value given is constant
};

// A `values` slot covered by a value given for a whole ancestor.
constexpr Inode COVERED_BY_ANCESTOR = 0xFFFFFFFFu;

// The components of a type, its ancestors' included: the size of the
// `components` and `values` arrays.
int32_t constructor_component_count(const Symbol *type);

// Matches the values from *first (chained as siblings) to the components
// of `type` and its ancestors, by position, by component keyword and by
// ancestor type name, and checks each.  The top-level call passes the
// constructed type and ancestor 0; `scope` is the scope of the program
// unit being analysed, for the access checks.  On return *first holds the
// first value not matched by position.  1, or 0 after an error.
int ev_constructor_fields(constructor_context *context, Symbol *type, Inode *first, int ancestor, Scope *scope);
// Checks one value, already evaluated, against the component it was
// matched to: 1 when it is accepted (possibly after messages that let the
// evaluation go on), 0 after the error that rejects it.
int ev_constructor_field_value(constructor_context *context, Symbol *component, Inode value, Scope *scope);
