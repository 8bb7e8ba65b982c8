// Small builders shared by the tests that enter whole programs through the
// front end's own calls, as the information-file reader does.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/type_codes.h"
#include "core/arrayinfo.h"
#include "symbols/symbol_classes.h"
#include "symbols/symbols.h"
#include "core/type_spec.h"
#include "core/string_table.h"
#include "symbols/components.h"
#include "symbols/scopes.h"
#include "symbols/symbol_entry.h"
#include "symbols/symbol_lookup.h"

namespace program_builders {


inline Type_spec of(uint32_t type, int64_t len = 0, int64_t kind = 0)
{
    return Type_spec{type, len, kind};
}

// Opens the definition of derived type NAME in the current scope; the
// definition ends with end_scope().
inline Symptr begin_type(const char *name)
{
    Symptr t = ideclare_symbol(mkstring(name), S_TYPE);
    begin_scope(SCOPE_DERIVED_TYPE);
    iname_scope(t);
    return t;
}

// A scalar component of the type being defined.
inline void component(const char *name, const Type_spec &type, int allocatable = 0)
{
    set_component(new_component(mkstring(name)), type, 0, 0, allocatable);
}

// An entity that the program both sets and uses.
inline void set_and_used(Symptr s)
{
    flag(s, ATTR_VALUE_SET);
    flag(s, ATTR_REFERENCED);
}

// Explicit-shape bounds 1:upper, as the reader fills the record that
// set_array_dimensions made.
inline void fill_bounds(Symptr s, const std::vector<int64_t> &uppers)
{
    arrayinfo *ai = symptr_to_symbolptr(s)->ai;
    ASSERT_NE(ai, nullptr);
    ai->rank = uint8_t(uppers.size());
    ai->shape_kind = 1;
    ai->flags |= 2;
    ai->size = 1;
    for (size_t i = 0; i < uppers.size(); ++i) {
        ai->dims[i].lower = 1;
        ai->dims[i].upper = uppers[i];
        ai->dims[i].lower_kind = 1;
        ai->dims[i].upper_kind = 1;
        ai->size *= uppers[i];
    }
}

} // namespace program_builders
