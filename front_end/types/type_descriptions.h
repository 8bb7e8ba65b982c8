// Types, kinds and constant values: the texts that name types in messages.
#pragma once

#include <cstdint>

#include "symbols/symbols.h"
#include "core/uindex.h"

// The text of a type: a type class or derived type's Symptr, its KIND
// word, and its cdtype when known (below 1 when not).
const char *describe_type_kind(uint32_t type, int32_t kind, int32_t code);
// A derived type (Symptr) with its KIND and LEN parameter vectors.
const char *describe_type_and_type_params(uint32_t type, uint32_t kpp, uint32_t lpp);
// The general form: a nonzero host flag puts the path of the declaring
// scope before the name.
const char *describe_derived_type(Symbol *type, uint32_t kpp, uint32_t lpp, int host);
// The type of a node's value: a derived type with its parameter values,
// "TYPE(*)" for an assumed-type value that is neither polymorphic nor a
// procedure, otherwise by describe_type_kind.
const char *describe_type_and_kind_of_node(Inode node);
// The declared type of a symbol, from its type, KIND and LEN words and its
// cdtype.
const char *describe_type_and_kind_of_symbol(const Symbol *s);

// The KIND handle of a type's KIND parameters in list order, each value
// the dtp word at the parameter's slot; 0 without KIND parameters.
uint32_t kind_from_dtp(const Symbol *type, const int64_t *dtp);
// The KIND and LEN vectors of the parent type of an extended type for the
// instance (kpp, lpp) described by `dtp`; `parent_lpp` may be null.
void set_parent_kind_len(Symbol *type, uint32_t kpp, uint32_t lpp, const int64_t *dtp,
                         Symbol *parent, uint32_t *parent_kpp, uint32_t *parent_lpp);
// The parent's KIND vector alone.
uint32_t parent_kind(Symbol *type, Symbol *parent, uint32_t kpp, const int64_t *dtp);
// The KIND vector of a component's type, its values read from `dtp`.
uint32_t pdt_component_kind_param_from_dtp(Symbol *component, const int64_t *dtp);

// From the specific procedures of a defined input/output interface, the
// first whose first dummy argument has the KIND parameters `kpp` (with
// `kpp` 0, the first of the list); null when none has.
Symbol *resolve_dtio(Symbol_cell *list, uint32_t kpp);
