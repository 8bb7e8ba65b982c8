// Symbol attribute setters (SAVE, INTENT, access, SEQUENCE, type
// parameters, bindings) and the queries about what a derived type holds.
#pragma once

#include <cstdint>

#include "core/type_spec.h"
#include "core/uindex.h"

struct Scope;
struct Symbol;

// Setters.
void set_access(Symptr x, int access);
void set_generic_tb_access(Symptr g, int access);
void set_save(Symptr x);
void set_intent(Symptr x, int intent);
// The word of an INTENT (1 IN, 2 OUT, 3 INOUT) for messages.
const char *intent_word(int intent);
void tflag(Symptr t, uint32_t bit);
void tbp_flag(Symptr b, uint32_t bits);
void check_type_bound_procedure_part_allowed(Symptr t);
void ref_construct(Symptr c, int kind);
void set_type_parameter(Symptr p, int kind, const Type_spec &spec);
void set_type_parameter_default_node(Symptr p, Inode node);
void set_tbp_proc(Symptr b, Symptr p);
void set_pass(Symptr x, Stringptr name);
void set_known(Symptr x, int code);
void shared_chrlen(Symptr x);
void derived_in_namelist(Symptr t);
void set_var_storage(Symbol *v);
void check_for_iref(Symbol *x);

// Queries.
// The derived type a type word names (through references, and through a
// generic of the type's name), or null; and a type's parent type, or null.
Symbol *derived_type_of(uint32_t type);
Symbol *parent_type_of(const Symbol *t);
Symbol *inaccessible_private_subcomponent(Symbol *t, Scope *s);
Symbol *has_a_polymorphic_allocatable_component(Symbol *t);
int has_an_indirect_component(Symbol *t);
// The type has an ALLOCATABLE component of its own (flagged by
// set_component, or found among its components).
bool has_an_allocatable_component(const Symbol *t);
Symbol *ultimate_pointer_component(Symbol *t);
Symbol *has_a_pointer_component(Symbol *t);
Symbol *has_a_pointer_component_norecurse(Symbol *outer, Symbol *t);
int has_a_data_pointer_component(Symbol *t);
int isrecursive(Symptr x);
int is_extension_of(Symptr a, Symptr b);
int type_is_interoperable(Symbol *t);
Symptr existing_component(Stringptr name, Scope *s, int mode);

// Adjustments.
void maybe_adjust_function_result_after_use(Symbol *old_type, Symbol *new_type);
Symbol *resolve_impreference_as_reference(Symbol *x, Symptr *out);
