// The type-parameter value stack: the values of the type parameters of
// one instance of a parameterised derived type, established while the
// expressions of the type's definition are evaluated for that instance.
//
// Establishing a type pushes one vector holding an entry per type
// parameter (the parent's first, then the type's own, KIND and LEN
// interleaved as declared; LEN parameters only when a length handle was
// given).  The leaf evaluator turns a reference to a type-parameter name
// into the value found in the top vector only; establishing a component's
// type inside an established type pushes a second vector on top.  Every
// establish is paired with exactly one unestablish by its caller.
#pragma once

#include <cstdint>

#include "core/uindex.h"

struct Symbol;

// Values of an entry that are no parameter value.
constexpr int64_t TP_VALUE_NOT_KNOWN = -666;
constexpr int32_t TP_NO_VALUE = -3;
// The value word of an assumed ("*") or deferred (":") length parameter.
constexpr int64_t TP_VALUE_ASSUMED_OR_DEFERRED = -511205;

// One type parameter's value.  code: 0 the value is a constant; -1
// assumed; -2 deferred; TP_NO_VALUE no value was given (a KIND parameter
// established without a KIND handle, whose value word TP_VALUE_NOT_KNOWN
// is no value of the parameter's); otherwise the Inode of the expression
// giving the value (the value is then TP_VALUE_NOT_KNOWN).
struct Tp_value_entry {
    Symbol *parameter;       // the key of the lookup
    int64_t value;
    int32_t code;
    int32_t resolved_kind;   // the KIND of the parameter's own INTEGER type, once computed
    uint32_t cdtype;         // the cdtype of the parameter's own type
};

struct Tp_value_vector {
    Tp_value_entry *entries;   // null while no entry is made
    int32_t capacity;
    int32_t count;
    Tp_value_vector *previous;
};

// The top vector, null when nothing is established.
extern Tp_value_vector *tpvstack;

// Pushes the values of the instance (kpp, lpp) of `type` (either handle
// may be 0).  When dtp is given it is a vector of dtp_vector_length(type)
// words: it is cleared, started (word 0 DTP_MARK, word 1 its length) and
// given the parameters' values and the kinds of their own types.
void establish_type_param_values(Symbol *type, uint32_t kpp, uint32_t lpp, int64_t *dtp);
// 1 with the constant value of the parameter in the top vector; 0
// otherwise, with TP_VALUE_NOT_KNOWN, or the code -1 or -2 of an assumed
// or deferred length, in *value (untouched when nothing is established).
int get_type_parameter_value(const Symbol *parameter, int64_t *value);
// Pops the top vector.
void unestablish_type_param_values();
// The kind-parameter and length-parameter handles of a component of the
// established type, its expressions evaluated for the instance; 0 (and
// the outputs untouched) when a KIND value is not constant.
int eval_component_type_params(Symbol *component, uint32_t *kpp, uint32_t *lpp);
