// What several families of argument checks ask about one actual/dummy
// pair: the answers a check gives, the kinds of dummy, and the few facts
// of an actual that more than one check reads.
#pragma once

#include <cstdint>

#include "core/parse_tree.h"
#include "semantics/argument_association.h"
#include "symbols/symbols.h"

// The answers of a check.
inline Check_outcome check_go_on() { return {Check_answer::go_on, 0}; }
inline Check_outcome check_reject() { return {Check_answer::reject, 0}; }
inline Check_outcome check_accept() { return {Check_answer::accept, 0}; }
// 1 accepts, 0 rejects.
inline Check_outcome check_finish(int result) { return result ? check_accept() : check_reject(); }
// Go on at check `row`, skipping those before it.
inline Check_outcome check_resume_at(int32_t row) { return {Check_answer::resume, row}; }

// The actual's flag byte.
inline uint32_t actual_flags(const Argument_pair &p) { return tree_node(p.actual)->flags; }
inline bool actual_designates_procedure(const Argument_pair &p)
{
    return (actual_flags(p) & NODE_FLAG_PROCEDURE) != 0;
}

// Dummies.
inline bool is_procedure_pointer(const Symbol *d) { return (d->eeflags & EEATTR_PROC_POINTER) != 0; }
inline bool has_class_attribute(const Symbol *d) { return (d->eeflags & EEATTR_CLASS) != 0; }
// CLASS(*); TYPE(*) is the same type without the CLASS attribute.
inline bool is_unlimited_polymorphic(const Symbol *d)
{
    return d->type == DT_CLASS_STAR && has_class_attribute(d);
}
inline bool is_assumed_type(const Symbol *d) { return d->type == DT_CLASS_STAR && !has_class_attribute(d); }
// A dummy that takes neither a pointer nor an allocatable as such: a
// variable with neither POINTER nor ALLOCATABLE, or a procedure that is no
// procedure pointer.
inline bool is_plain_dummy(const Symbol *d)
{
    if (d->sclass == S_VARIABLE) return (d->flags & (ATTR_POINTER | ATTR_ALLOCATABLE)) == 0;
    return d->sclass == S_PROCEDURE && !is_procedure_pointer(d);
}

// A reference to the intrinsic NULL, plain (128) or resolved through a
// generic name (219): its first daughter, a name or procedure-name leaf,
// names the intrinsic procedure whose generic number is that of NULL.
bool is_null_function_reference(Inode node);
