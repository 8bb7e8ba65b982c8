// The default initial value of a component in one instance of a
// parameterised derived type: evaluated for the instance, checked as an
// initial value, and put into the component's slot of the dtp vector
// (in the word itself, or as the number of a pdt_default_init_value
// record for values that do not fit a word).
#pragma once

#include <cstdint>

struct Symbol;

// The component's kind, cdtype and character length in the instance, and
// the vector being filled with its image pointer (null when no image is
// wanted).
struct Default_value_target {
    uint32_t cdtype;
    int32_t kind;
    int32_t len;
    int64_t *dtp;
    uint8_t **init;
};

// Lays out the default value of `component` (which has a definit_dtpi
// slot) of `type` for the instance being filled.
void lay_out_default_value(Symbol *type, Symbol *component, const Default_value_target &target);
