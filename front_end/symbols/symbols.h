// The symbol store `symtbl` and the symbol record.
//
// Records live in up to 256 chunks of 4096 that never move; a Symptr is
// SYMPTR_BASE plus the 1-based record number.  Every record has the same
// layout: the header, the entity block (present for every class, so that
// any code may read an entity field of any symbol), the shared target slot,
// and one block of fields per class, overlaid.  A record is cleared when it
// is taken; a class change clears the class block of the new class.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/arrayinfo.h"
#include "core/type_codes.h"
#include "core/uindex.h"

struct Scope;
struct aainfo;

// Symbol classes.
enum : uint8_t {
    S_LABEL = 1,          // statement label
    S_COMMON = 2,         // COMMON block
    S_CONSTRUCT = 3,      // construct name
    S_TYPE = 4,           // derived type
    S_IMPREF = 5,         // implicit host reference (provisional link to a host type)
    S_NAMELIST = 6,       // NAMELIST group
    S_GENERIC = 7,        // generic name or defined operator
    S_MODULE = 8,         // module
    S_CRITICAL = 9,       // OpenMP CRITICAL region name
    S_SUBMODULE = 10,     // submodule
    S_NAME = 13,          // unclassified name (also "$glob$")
    S_VARIABLE = 14,      // variable
    S_PARAMETER = 15,     // named constant
    S_ENTRY = 16,         // ENTRY point
    S_PROCEDURE = 17,     // procedure
    S_COMPONENT = 18,     // component
    S_REFERENCE = 19,     // reference to an entity of another scope
    S_MODPROC = 20,       // MODULE PROCEDURE name not yet known as a procedure
    S_HOSTREF = 21,       // host-reference link
    S_TEMPLATE = 22,      // TEMPLATE or PROCESSORS name (refused)
    S_ASSOCIATE = 23,     // associate name, as created
    S_IDOVAR = 24,        // implied-DO variable
    S_TBP = 25,           // type-bound procedure
    S_PROC_COMPONENT = 26,// procedure pointer component
    S_TYPE_PARAM = 27     // type parameter
};

// Procedure kinds (Symbol::pkind of a procedure).  Only set_pclass changes
// a kind once it is known; the information-file reader may store 11 directly.
enum Procedure_kind : uint8_t {
    PK_UNKNOWN = 0,            // not yet known
    PK_MAIN = 1,               // main program
    PK_EXTERNAL = 2,           // external subprogram defined in this program
    PK_DUMMY = 3,              // dummy procedure
    PK_IMPLICIT_EXTERNAL = 4,  // external procedure with an implicit interface
    PK_INTERNAL = 5,           // internal procedure
    PK_INTRINSIC = 6,          // intrinsic procedure (its generic number in LEN)
    PK_STMT_FN = 7,            // statement function
    PK_MODULE = 8,             // module procedure
    PK_BLOCK_DATA = 9,         // BLOCK DATA program unit
    PK_INTERFACE = 10,         // explicit interface from an interface body
                               // (abstract: 10 with EEATTR_ABSTRACT)
    PK_ABSTRACT = 11,          // abstract interface, as asked or as read
    PK_PENDING = 12,           // named by a generic or a binding, kind not yet known
                               // (also a MODULE PROCEDURE name awaiting its procedure)
    PK_SEPARATE = 13,          // separate module procedure (MODULE PROCEDURE body)
    PK_SEPARATE_INTERFACE = 14, // separate module procedure interface (MODULE prefix)
    // Not a procedure: the byte of a COMMON variable of a BLOCK DATA program
    // unit, as the compiler's information records it.
    PK_BLOCK_DATA_COMMON_VARIABLE = 21
};

// Storage classes (Symbol::storage_class of a variable): the ones the
// semantic checks decide, and the ones the information files give, which
// also say where the generated C keeps the variable.
enum : uint8_t {
    STG_UNDECIDED = 0,
    STG_STATIC = 1,
    STG_AUTOMATIC = 2,
    STG_DUMMY = 3,                    // a dummy argument, reached through a pointer parameter
    STG_RESULT = 4,                   // a function (or ENTRY) result variable
    STG_COMMON = 5,                   // a member of the COMMON block its target names
    STG_AUTOMATIC_VARIABLE = 6,       // automatic with variable bounds
    STG_UNADDRESSED_INTEGER = 7,      // an INTEGER whose address is never taken (not passed,
                                      // pointed at, a target or EQUIVALENCEd)
    STG_INNER_REF = 8,                // referenced from an inner scope: named like a module
                                      // entity; may appear in a declaration expression
    STG_EQUIVALENCE = 9,              // a member of the union of its EQUIVALENCE set
    STG_BY_POINTER = 10,              // reached through a pointer
    STG_STATIC_REFERENCED = 11,       // static, on its procedure's static reference list;
                                      // named after its procedure ("VAR_")
    STG_AUTOMATIC_REFERENCED = 12,    // automatic, on the automatic reference list; a
                                      // member of the procedure's frame structure
    STG_VARIABLE_REFERENCED = 13,     // variable bounds, on the automatic reference list
    STG_STATIC_14 = 14,               // static, named after its procedure, as 11
    STG_FRAME_15 = 15,                // a member of the frame structure, as 12
    STG_DECLARED_19 = 19,             // set by the compiler's declaration analysis; such a
                                      // variable may be CHARACTER(LEN=*)
    STG_PER_THREAD = 21,              // a per-thread copy, or a host variable reached from
                                      // a contained scope
};

// Access bytes.
enum : uint8_t { ACCESS_NONE = 0, ACCESS_PUBLIC = 1, ACCESS_PRIVATE = 2 };

// Attribute word (set by `flag`).
constexpr uint32_t ATTR_EXPLICIT_TYPE = 0x1;
constexpr uint32_t ATTR_DUMMY = 0x2;
constexpr uint32_t ATTR_SF_DUMMY = 0x4;
constexpr uint32_t ATTR_ACTUAL_ARG = 0x8;
constexpr uint32_t ATTR_OPTIONAL = 0x10;
constexpr uint32_t ATTR_POINTER = 0x20;
constexpr uint32_t ATTR_VALUE_SET = 0x80;
constexpr uint32_t ATTR_REFERENCED = 0x100;
constexpr uint32_t ATTR_EQUIV_COMMON = 0x200;
constexpr uint32_t ATTR_ALLOCATABLE = 0x400;
constexpr uint32_t ATTR_RECURSIVE = 0x800;
constexpr uint32_t ATTR_TARGET = 0x1000;
constexpr uint32_t ATTR_EQUIVALENCE = 0x2000;
constexpr uint32_t ATTR_INITIALISED = 0x4000;
constexpr uint32_t ATTR_SAVE = 0x8000;
constexpr uint32_t ATTR_INVOKED = 0x20000;
constexpr uint32_t ATTR_DECLARED_PROC = 0x40000;
constexpr uint32_t ATTR_PTR_INIT_TARGET = 0x80000;
constexpr uint32_t ATTR_ASSIGN_TARGET = 0x100000;
constexpr uint32_t ATTR_HAS_INIT_NODE = 0x200000;
constexpr uint32_t ATTR_INNER_REF = 0x400000;
constexpr uint32_t ATTR_SHARED_CHRLEN = 0x1000000;
constexpr uint32_t ATTR_HAS_ENTRIES = 0x2000000;
constexpr uint32_t ATTR_IN_NAMELIST = 0x10000000;
constexpr uint32_t ATTR_NAME_CLASH = 0x40000000;
constexpr uint32_t ATTR_POINTER_ASSIGNED = 0x80000000;
// Bits the compiler's declaration analysis sets and this system only
// records (information files carry them) and tests; named by position.
constexpr uint32_t ATTR_DECL_BIT_6 = 0x40;
constexpr uint32_t ATTR_DECL_BIT_16 = 0x10000;
// Also: the array information is shared and must be copied before it is
// changed.  Set for an array given the array flag 1.
constexpr uint32_t ATTR_DECL_BIT_23 = 0x800000;
constexpr uint32_t ATTR_DECL_BIT_26 = 0x4000000;
constexpr uint32_t ATTR_DECL_BIT_27 = 0x8000000;
constexpr uint32_t ATTR_DECL_BIT_29 = 0x20000000;

// Third attribute word (set by `eflag`).
// An assumed-rank array-spec "(..)".
constexpr uint32_t EATTR_ASSUMED_RANK = 0x400;
constexpr uint32_t EATTR_PURE = 0x800;
constexpr uint32_t EATTR_ELEMENTAL = 0x1000;
constexpr uint32_t EATTR_NO_SELF_CALL = 0x2000;
constexpr uint32_t EATTR_VALUE = 0x4000;
// A procedure referenced without a declared interface.
constexpr uint32_t EATTR_NO_INTERFACE = 0x400000;
// A procedure completed from an interface whose function returns a
// procedure pointer.
constexpr uint32_t EATTR_INTERFACE_RETURNS_PROC_PTR = 0x200;
// Set by the compiler's declaration analysis and recorded only; a
// procedure completed from a named interface inherits it.
constexpr uint32_t EATTR_DECL_BIT_24 = 0x1000000;
constexpr uint32_t EATTR_IEEE_FEATURE = 0x8000000;
constexpr uint32_t EATTR_ERROR_REPORTED = 0x40000000;
// IMPURE: an ELEMENTAL procedure that is not pure.
constexpr uint32_t EATTR_IMPURE = 0x80000000;
// An entity of parameterised derived type whose type parameters are not
// all constant (its pointer record and descriptor are 16 bytes larger).
constexpr uint32_t EATTR_TPARAMS_NOT_CONSTANT = 0x2000000;

// Second attribute word (set by `eeflag`).
constexpr uint32_t EEATTR_ALLOCATED = 0x1;
constexpr uint32_t EEATTR_DEALLOCATED = 0x2;
constexpr uint32_t EEATTR_VOLATILE = 0x4;
constexpr uint32_t EEATTR_ASYNCHRONOUS = 0x8;
constexpr uint32_t EEATTR_CLASS = 0x10;
// A separate module procedure interface whose body has been met.
constexpr uint32_t EEATTR_DEFINED = 0x20;
constexpr uint32_t EEATTR_CONTIGUOUS = 0x40;
constexpr uint32_t EEATTR_RETURNS_PROC_PTR = 0x80;
// An interface body has been seen for the name.  It shares the position of
// EEATTR_RETURNS_PROC_PTR because module information carries it there; both
// readings exempt a procedure from the duplicate-subprogram message, which
// is the only place the interface-body reading is taken.
constexpr uint32_t EEATTR_INTERFACE_BODY = EEATTR_RETURNS_PROC_PTR;
constexpr uint32_t EEATTR_PROTECTED = 0x100;
constexpr uint32_t EEATTR_ASSOCIATE_NAME = 0x200;
// A name met in a type-bound binding, as module information records it.
constexpr uint32_t EEATTR_BINDING_NAME = 0x8000;
// Passed by plain name as an actual argument (to an explicit interface, to
// a procedure without one, or named in an OpenMP data-sharing clause).
constexpr uint32_t EEATTR_PASSED_AS_ARGUMENT = 0x1000;
constexpr uint32_t EEATTR_ABSTRACT = 0x10000;
constexpr uint32_t EEATTR_PROC_POINTER = 0x20000;
constexpr uint32_t EEATTR_GENERIC_SPECIFIC = 0x40000;
// An associate name whose association cannot be defined (its selector is
// not a variable, or has a vector subscript).
constexpr uint32_t EEATTR_NOT_DEFINABLE_ASSOCIATION = 0x2000000;
constexpr uint32_t EEATTR_TYPE_BOUND = 0x80000;
constexpr uint32_t EEATTR_NULLIFIED = 0x40000000;
constexpr uint32_t EEATTR_THREADPRIVATE = 0x80000000;
// Set by the declaration analysis: bit 11, and bit 13, which marks the name
// as referenced.
constexpr uint32_t EEATTR_DECL_BIT_11 = 0x800;
constexpr uint32_t EEATTR_DECL_REFERENCED = 0x2000;
// VOLATILE and ASYNCHRONOUS given in a scope other than the entity's own.
constexpr uint32_t EEATTR_VOLATILE_ELSEWHERE = 0x10000000;
constexpr uint32_t EEATTR_ASYNCHRONOUS_ELSEWHERE = 0x20000000;
// Reported once: "not of derived type" (1091) for an entity, and a
// component of a type not yet defined (1862) for an object.  Bits the
// attribute table leaves free.
constexpr uint32_t EEATTR_NOT_DERIVED_REPORTED = 0x100000;
constexpr uint32_t EEATTR_UNDEFINED_TYPE_REPORTED = 0x200000;
// A polymorphic entity in the current descriptor layout.
constexpr uint32_t EEATTR_CURRENT_LAYOUT = 0x4000000;
// Marks on the dummies of the intrinsic-module procedures that take an
// actual of any type (C_LOC, C_FUNLOC), of any rank, and a pointer of any
// type (C_F_POINTER, C_F_PROCPOINTER); they arrive with the module's
// information and are tested when a generic reference is resolved.
constexpr uint32_t EEATTR_ANY_TYPE_ARG = 0x4000;
constexpr uint32_t EEATTR_ANY_RANK_ARG = 0x1000000;
constexpr uint32_t EEATTR_ANY_TYPE_POINTER_ARG = 0x8000000;
// The same two marks as the argument checks read them: the C-address
// argument mark (the argument of C_LOC and C_FUNLOC) and the FPTR mark (FPTR
// of C_F_POINTER and C_F_PROCPOINTER).  One bit each, two readings.
constexpr uint32_t EEATTR_C_ADDRESS_ARGUMENT = EEATTR_ANY_TYPE_ARG;
constexpr uint32_t EEATTR_FPTR_ARGUMENT = EEATTR_ANY_TYPE_POINTER_ARG;

// Type flags of a derived type.
constexpr uint32_t TF_SEQUENCE = 0x1;
constexpr uint32_t TF_PRIVATE_COMPONENTS = 0x2;
constexpr uint32_t TF_IN_NAMELIST = 0x4;
// An error has been given for the type (among them an attribute set on the
// type's name, which is reported once); later checks leave it alone.
constexpr uint32_t TF_ERRONEOUS = 0x8;
constexpr uint32_t TF_DEFAULT_INIT = 0x10;
constexpr uint32_t TF_ALLOCATABLE_COMPONENT = 0x20;  // set by set_component
constexpr uint32_t TF_EXTENSIBLE = 0x40;
constexpr uint32_t TF_POLYMORPHIC_USE = 0x80;
constexpr uint32_t TF_BIND_C = 0x100;
constexpr uint32_t TF_PRIVATE_BINDINGS = 0x200;
constexpr uint32_t TF_ABSTRACT = 0x400;
constexpr uint32_t TF_HAS_BINDINGS = 0x800;  // a CONTAINS part: type-bound procedures
constexpr uint32_t TF_FINAL = 0x1000;
constexpr uint32_t TF_DEFINED_ASSIGNMENT_COMPONENT = 0x2000;  // set by the declaration analysis
// An instance of the type is being laid out while the instance of one of
// its POINTER or ALLOCATABLE components' types is created: a type met
// again through such components is not laid out again.
constexpr uint32_t TF_LAYOUT_IN_PROGRESS = 0x20000;
constexpr uint32_t TF_COARRAY_COMPONENT = 0x100000;
// Read from an information file: its constant offsets and sizes are those
// of the debuggee's storage.
constexpr uint32_t TF_FROM_FILE = 0x200000;
// A potential EVENT_TYPE or LOCK_TYPE subobject; and one that does not lie
// in a co-array component.
constexpr uint32_t TF_EVENT_LOCK_SUBOBJECT = 0x800000;
constexpr uint32_t TF_EVENT_LOCK_NONCOARRAY = 0x400000;
constexpr uint32_t TF_POINTER_COMPONENT = 0x1000000;
constexpr uint32_t TF_MAY_HAVE_POINTER = 0x2000000;

// ---------------------------------------------------------------------------
// Masks of the attribute words and type flags, each named for the rule that
// reads it.

// A name met in a separate module procedure interface stays local when the
// interface starts to see its host if it has one of these.
constexpr uint32_t ATTR_LOCAL_DECLARATION = ATTR_EXPLICIT_TYPE | ATTR_DUMMY | ATTR_SF_DUMMY |
    ATTR_OPTIONAL | ATTR_POINTER | ATTR_ALLOCATABLE | ATTR_TARGET | ATTR_EQUIVALENCE |
    ATTR_INITIALISED | ATTR_SAVE | ATTR_DECLARED_PROC;
// What a RESULT variable may not have been given before the RESULT clause.
constexpr uint32_t ATTR_RESULT_EXCLUDED =
    ATTR_OPTIONAL | ATTR_POINTER | ATTR_ALLOCATABLE | ATTR_TARGET | ATTR_INITIALISED | ATTR_SAVE;
// An unclassified name with one of these is a data object, no procedure.
constexpr uint32_t ATTR_DATA_OBJECT = ATTR_EXPLICIT_TYPE | ATTR_DUMMY | ATTR_POINTER |
    ATTR_DECL_BIT_6 | ATTR_VALUE_SET | ATTR_ALLOCATABLE | ATTR_TARGET | ATTR_EQUIVALENCE |
    ATTR_INITIALISED | ATTR_SAVE | ATTR_DECL_BIT_16 | ATTR_ASSIGN_TARGET | ATTR_INNER_REF |
    ATTR_IN_NAMELIST | ATTR_DECL_BIT_29;
// The uses an implicit host reference passes on to the entity it settles on.
constexpr uint32_t ATTR_PASSED_TO_HOST_ENTITY = ATTR_ACTUAL_ARG | ATTR_DECL_BIT_6 | ATTR_VALUE_SET |
    ATTR_REFERENCED | ATTR_DECL_BIT_16 | ATTR_INVOKED | ATTR_PTR_INIT_TARGET | ATTR_ASSIGN_TARGET |
    ATTR_IN_NAMELIST | ATTR_DECL_BIT_29;
// A function result variable used so far only as a value.
constexpr uint32_t ATTR_USED_AS_VALUE = ATTR_ACTUAL_ARG | ATTR_VALUE_SET | ATTR_REFERENCED;
// An INTEGER variable without these may take storage class 7 (with bit 6).
constexpr uint32_t ATTR_STORAGE_7_EXCLUDED = ATTR_ACTUAL_ARG | ATTR_POINTER | ATTR_TARGET |
    ATTR_EQUIVALENCE | ATTR_DECL_BIT_16 | ATTR_IN_NAMELIST;
// Host-reference links: uses a link cannot take; bits a link can never
// have; and uses that settle it as a variable.
constexpr uint32_t ATTR_HOSTREF_REFUSED =
    ATTR_VALUE_SET | ATTR_INVOKED | ATTR_PTR_INIT_TARGET | ATTR_INNER_REF;
constexpr uint32_t ATTR_HOSTREF_IMPOSSIBLE = ATTR_DUMMY | ATTR_EQUIV_COMMON | ATTR_ALLOCATABLE |
    ATTR_RECURSIVE | ATTR_TARGET | ATTR_EQUIVALENCE | ATTR_INITIALISED | ATTR_SAVE |
    ATTR_DECLARED_PROC | ATTR_HAS_INIT_NODE | ATTR_INNER_REF | ATTR_DECL_BIT_23 |
    ATTR_SHARED_CHRLEN | ATTR_HAS_ENTRIES | ATTR_DECL_BIT_26 | ATTR_DECL_BIT_27 | ATTR_NAME_CLASH;
constexpr uint32_t ATTR_HOSTREF_AS_VARIABLE = ATTR_SF_DUMMY | ATTR_DECL_BIT_6 | ATTR_VALUE_SET |
    ATTR_DECL_BIT_16 | ATTR_PTR_INIT_TARGET | ATTR_ASSIGN_TARGET | ATTR_IN_NAMELIST |
    ATTR_DECL_BIT_29 | ATTR_POINTER_ASSIGNED;
// POINTER or ALLOCATABLE.
constexpr uint32_t ATTR_POINTER_OR_ALLOCATABLE = ATTR_POINTER | ATTR_ALLOCATABLE;
// Attributes a procedure (not a dummy) or an ENTRY cannot be given.
constexpr uint32_t ATTR_NOT_FOR_PROCEDURE = ATTR_EXPLICIT_TYPE | ATTR_DUMMY | ATTR_OPTIONAL |
    ATTR_POINTER | ATTR_EQUIV_COMMON | ATTR_ALLOCATABLE | ATTR_RECURSIVE | ATTR_TARGET |
    ATTR_EQUIVALENCE | ATTR_SAVE | ATTR_ASSIGN_TARGET | ATTR_HAS_INIT_NODE | ATTR_DECL_BIT_23 |
    ATTR_SHARED_CHRLEN | ATTR_HAS_ENTRIES | ATTR_DECL_BIT_26 | ATTR_DECL_BIT_27 |
    ATTR_IN_NAMELIST | ATTR_DECL_BIT_29 | ATTR_NAME_CLASH | ATTR_POINTER_ASSIGNED;
constexpr uint32_t ATTR_NOT_FOR_ENTRY = ATTR_NOT_FOR_PROCEDURE | ATTR_DECLARED_PROC;
// A name with one of these (of the low 16 bits) is declared in its scope.
constexpr uint32_t ATTR_DECLARED_HERE = ATTR_EXPLICIT_TYPE | ATTR_DUMMY | ATTR_SF_DUMMY |
    ATTR_POINTER | ATTR_TARGET | ATTR_EQUIVALENCE | ATTR_INITIALISED | ATTR_SAVE;

// The end-of-scope use checks: the bits that exempt a variable from each.
// Referenced but never set.
constexpr uint32_t ATTR_EXEMPT_NEVER_SET = ATTR_DUMMY | ATTR_SF_DUMMY | ATTR_ACTUAL_ARG |
    ATTR_POINTER | ATTR_VALUE_SET | ATTR_EQUIVALENCE | ATTR_INITIALISED | ATTR_DECL_BIT_16 |
    ATTR_PTR_INIT_TARGET | ATTR_ASSIGN_TARGET | ATTR_IN_NAMELIST;
// A POINTER never associated: the bits tested (equal to ATTR_POINTER alone).
constexpr uint32_t ATTR_POINTER_ASSOCIATION =
    ATTR_DUMMY | ATTR_SF_DUMMY | ATTR_ACTUAL_ARG | ATTR_POINTER | ATTR_EQUIVALENCE |
    ATTR_POINTER_ASSIGNED;
// Giving a variable without a storage class one.
constexpr uint32_t ATTR_STORAGE_SETTLED = ATTR_SF_DUMMY | ATTR_ACTUAL_ARG | ATTR_VALUE_SET |
    ATTR_REFERENCED | ATTR_INITIALISED | ATTR_DECL_BIT_16 | ATTR_PTR_INIT_TARGET |
    ATTR_ASSIGN_TARGET | ATTR_POINTER_ASSIGNED;
// Set but never referenced.
constexpr uint32_t ATTR_EXEMPT_NEVER_REFERENCED = ATTR_DUMMY | ATTR_ACTUAL_ARG | ATTR_POINTER |
    ATTR_DECL_BIT_6 | ATTR_REFERENCED | ATTR_EQUIV_COMMON | ATTR_ALLOCATABLE | ATTR_EQUIVALENCE |
    ATTR_DECL_BIT_16 | ATTR_PTR_INIT_TARGET | ATTR_INNER_REF | ATTR_IN_NAMELIST;
constexpr uint32_t TF_EXEMPT_NEVER_REFERENCED =
    TF_ALLOCATABLE_COMPONENT | TF_FINAL | TF_DEFINED_ASSIGNMENT_COMPONENT;
// Never used at all.
constexpr uint32_t ATTR_EXEMPT_UNUSED = ATTR_SF_DUMMY | ATTR_ACTUAL_ARG | ATTR_DECL_BIT_6 |
    ATTR_VALUE_SET | ATTR_REFERENCED | ATTR_EQUIVALENCE | ATTR_DECL_BIT_16 | ATTR_PTR_INIT_TARGET |
    ATTR_ASSIGN_TARGET | ATTR_INNER_REF | ATTR_IN_NAMELIST | ATTR_DECL_BIT_29 |
    ATTR_POINTER_ASSIGNED;
// A POINTER's other uses, for the ALLOCATE/DEALLOCATE balance.
constexpr uint32_t ATTR_POINTER_OTHER_USES = ATTR_DUMMY | ATTR_SF_DUMMY | ATTR_ACTUAL_ARG |
    ATTR_POINTER | ATTR_VALUE_SET | ATTR_REFERENCED | ATTR_INITIALISED | ATTR_DECL_BIT_16 |
    ATTR_PTR_INIT_TARGET | ATTR_ASSIGN_TARGET | ATTR_IN_NAMELIST;
// An ALLOCATABLE used (never ALLOCATEd).
constexpr uint32_t ATTR_ALLOCATABLE_USED =
    ATTR_VALUE_SET | ATTR_REFERENCED | ATTR_DECL_BIT_16 | ATTR_PTR_INIT_TARGET;
// A function value that is a POINTER: the bits tested (equal to ATTR_POINTER).
constexpr uint32_t ATTR_FUNCTION_POINTER =
    ATTR_ACTUAL_ARG | ATTR_POINTER | ATTR_HAS_ENTRIES | ATTR_POINTER_ASSIGNED;
// A function value that is ALLOCATABLE and never set.
constexpr uint32_t ATTR_FUNCTION_ALLOCATABLE_SET = ATTR_ACTUAL_ARG | ATTR_VALUE_SET | ATTR_HAS_ENTRIES;
// A function value never set.
constexpr uint32_t ATTR_FUNCTION_VALUE_SET = ATTR_ACTUAL_ARG | ATTR_POINTER | ATTR_DECL_BIT_6 |
    ATTR_VALUE_SET | ATTR_ALLOCATABLE | ATTR_TARGET | ATTR_DECL_BIT_16 | ATTR_PTR_INIT_TARGET |
    ATTR_ASSIGN_TARGET | ATTR_INNER_REF | ATTR_HAS_ENTRIES | ATTR_IN_NAMELIST | ATTR_DECL_BIT_29;
// A result variable never set.
constexpr uint32_t ATTR_RESULT_VALUE_SET = ATTR_ACTUAL_ARG | ATTR_POINTER | ATTR_DECL_BIT_6 |
    ATTR_VALUE_SET | ATTR_TARGET | ATTR_DECL_BIT_16 | ATTR_PTR_INIT_TARGET | ATTR_ASSIGN_TARGET |
    ATTR_INNER_REF | ATTR_IN_NAMELIST | ATTR_DECL_BIT_29;
// An INTENT(OUT) dummy never set.
constexpr uint32_t ATTR_INTENT_OUT_SET = ATTR_ACTUAL_ARG | ATTR_DECL_BIT_6 | ATTR_VALUE_SET |
    ATTR_DECL_BIT_16 | ATTR_PTR_INIT_TARGET | ATTR_ASSIGN_TARGET | ATTR_IN_NAMELIST |
    ATTR_DECL_BIT_29 | ATTR_POINTER_ASSIGNED;
// The checks of a name used through a reference.
constexpr uint32_t ATTR_REFERENCE_NEVER_SET = ATTR_DUMMY | ATTR_SF_DUMMY | ATTR_ACTUAL_ARG |
    ATTR_POINTER | ATTR_VALUE_SET | ATTR_EQUIVALENCE | ATTR_INITIALISED | ATTR_DECL_BIT_16 |
    ATTR_ASSIGN_TARGET;
constexpr uint32_t ATTR_REFERENCE_DECLARED = ATTR_EXPLICIT_TYPE | ATTR_DUMMY | ATTR_SF_DUMMY |
    ATTR_ACTUAL_ARG | ATTR_POINTER | ATTR_VALUE_SET | ATTR_REFERENCED | ATTR_ALLOCATABLE |
    ATTR_INITIALISED | ATTR_DECL_BIT_16 | ATTR_PTR_INIT_TARGET | ATTR_ASSIGN_TARGET;
constexpr uint32_t EEATTR_ALLOCATION_STATE =
    EEATTR_ALLOCATED | EEATTR_DEALLOCATED | EEATTR_DECL_REFERENCED | EEATTR_NULLIFIED;

// Type flags a type takes over from a component, and an extension from its
// parent (what the parent's components and bindings say about every object
// of the extension).
constexpr uint32_t TF_FROM_COMPONENT = TF_DEFAULT_INIT | TF_ALLOCATABLE_COMPONENT | TF_FINAL |
    TF_DEFINED_ASSIGNMENT_COMPONENT | TF_COARRAY_COMPONENT | TF_POINTER_COMPONENT |
    TF_MAY_HAVE_POINTER;
constexpr uint32_t TF_INHERITED = TF_DEFAULT_INIT | TF_ALLOCATABLE_COMPONENT | TF_HAS_BINDINGS |
    TF_FINAL | TF_DEFINED_ASSIGNMENT_COMPONENT | TF_COARRAY_COMPONENT | TF_EVENT_LOCK_NONCOARRAY |
    TF_EVENT_LOCK_SUBOBJECT;

// Generic flags: an error has been given for the generic.
constexpr uint8_t GENERIC_ERRONEOUS = 0x1;
// Binding flags of a type-bound procedure.
constexpr uint32_t BINDING_DEFERRED = 0x1;
constexpr uint32_t BINDING_NON_OVERRIDABLE = 0x2;

// Module flags (module and submodule), and module naming flags.
constexpr uint8_t MODULE_NOT_PRESENT = 0x1;       // entities from a module information file
constexpr uint8_t MODULE_HAS_ERRORS = 0x2;        // its analysis reported errors
constexpr uint8_t MODULE_HAS_SEPARATE_PROCS = 0x4;
constexpr uint8_t MODULE_SCOPE_NAMED = 0x1;       // naming flags: scope being entered
constexpr uint8_t MODULE_INTRINSIC = 0x4;         // naming flags: intrinsic module

// COMMON block flags.
constexpr uint32_t COMMON_SAVE = 0x1;
constexpr uint32_t COMMON_INIT_OUTSIDE_BLOCK_DATA = 0x20;
constexpr uint32_t COMMON_HAS_INITIALISED_MEMBER = 0x400;

struct Symbol;

// The list cell of the front end's symbol lists.
struct Symbol_cell {
    Symbol *sym;
    Symbol_cell *next;
};

// A place (file index, line) in a list of places.  In the list of a
// statement function's definitions the first cell also holds the node of
// the first definition (0 in the later cells).
struct Place_cell {
    uint32_t file;
    uint32_t line;
    Place_cell *next;
    Inode node;
};

// ---------------------------------------------------------------------------
// Class blocks.  The shared target slot (Symbol::target) is not repeated
// here: it holds the reference target of classes 5, 19, 20 and 21, the
// COMMON block of a variable in COMMON and the result variable of an ENTRY
// or procedure.

struct Label_fields {         // 1
    int32_t alt_return;       // -1 for an alternate-return label "*n"
    // The statement parser's words (scanner/parser_support.h).
    Inode stmt;               // the statement the label stands on, 0 until defined
    uint32_t branch_refs;     // nonzero: branched to before a DO named it as terminal
    uint32_t endif_mark;      // 1: the label stands on an END IF that closed its IF
    int32_t if_depth;         // the construct-stack depth of that IF
    int32_t construct_kind;   // kind of the construct the label is defined in
    Inode block;              // before the definition the block of the first
                              // branch to it, after it the block it is defined in
    uint32_t def_file;        // place of definition, 0 0 while undefined
    uint32_t def_line;
};

struct Common_fields {        // 2
    Symbol_cell *members;     // in declaration order
    uint32_t common_flags;    // COMMON_ bits
    Stringptr bind_name;      // BIND(C) binding name
    int64_t size;             // bytes, as the information file gives it
    // The initial contents of the block and the mask of its initialised
    // bytes (semantics/storage_images.h), null until they are built.
    uint8_t *image;
    uint8_t *init_mask;
};

struct Construct_fields {     // 3
    uint32_t word;
    uint32_t refs;            // references of any kind but 2
    uint32_t refs_kind2;      // references of kind 2
};

struct Type_fields {          // 4
    Scope *own_scope;         // set when the definition's scope is named
    Symbol *first_component;
    Symbol *next_type;        // next type defined in the same scope
    Symbol *bindings;         // own type-bound procedures (chained by next_binding)
    Symbol_cell *binding_table;    // inherited bindings first
    Symbol_cell *generic_bindings;
    Symbol_cell *finals;      // newest first
    uint32_t impure_final_ranks;  // bit r: an impure FINAL subroutine applies at rank r (0 for loaded types)
    Symbol_cell *type_params; // non-null when the type has type parameters
    uint32_t type_flags;      // TF_ bits
    int16_t sequence_number;
    uint8_t type_access;
    Symptr parent_type;       // 0 when none
    uint32_t def_file;
    uint32_t def_line;
    uint32_t parent_word;     // copied from the parent
    uint32_t extension_depth; // the parent's plus 1
    int16_t n_kind_params;
    int16_t n_len_params;
    uint32_t n_components;    // components declared with new_component
    // Layout, and the instances of a parameterised type built so far.
    int64_t type_size;        // bytes; -k: word k of each instance's dtp vector
    int32_t type_align;       // alignment in bytes, 0 while not set
    int32_t dtp_size;         // words of an instance's dtp vector
    int32_t n_pdt_instances;
    int32_t max_pdt_instances;
    uint32_t *pdt_instance_kpp;     // Kind_param_ptr of each instance (0 none)
    uint32_t *pdt_instance_lpp;     // Len_param_ptr of each instance (0 none)
    int64_t **pdt_instance_dtp;     // its dtp vector, or null
    uint8_t **pdt_instance_init;    // its default-initialisation image, or null
    // The instances by their parameter values (semantics/type_rules.cpp),
    // made once the type has many; null before.
    struct Pdt_instance_index *pdt_instance_index;
};

struct Impref_fields {        // 5 (target: the host type it stands for)
    uint32_t wanted_class;
    uint32_t pending_flags;       // attribute bits for the entity
    uint32_t pending_type_flags;  // ORed into the type's flags
};

struct Namelist_fields {      // 6
    Symbol_cell *objects;
    uint8_t group_access;
    uint32_t group_flags;     // attribute bits
    uint8_t version_byte;     // as the information file gives them
    int32_t number;
};

struct Generic_fields {       // 7
    Symbol_cell *specifics;
    Symbol *specific;         // the specific procedure of the same name
    Symbol *nonintrinsic;     // a non-intrinsic procedure of the same name
    Symbol *intrinsic_specific;  // the specific named when declared INTRINSIC
    Symbol *dtype;            // the derived type of the same name
    uint32_t decl_file;       // place of declaration
    uint32_t decl_line;
    Symptr dtype_symptr;
    uint8_t gen_access;
    uint8_t inherited_access; // for a generic type-bound procedure
    uint8_t gen_flags;        // GENERIC_ERRONEOUS
    uint8_t from_module;      // loaded from a module information file
};

struct Module_fields {        // 8
    Symbol_cell *modprocs;    // module procedures of the module
    Symbol *twin;             // the other module of the same name
    uint32_t def_file;
    uint32_t def_line;
    uint8_t module_flags;     // MODULE_NOT_PRESENT, MODULE_HAS_SEPARATE_PROCS
    int32_t n_undefined_smp;  // separate module procedures not yet defined
    uint32_t scope_id;
    uint8_t default_access;
    uint8_t naming_flags;     // MODULE_SCOPE_NAMED, MODULE_INTRINSIC
};

struct Submodule_fields {     // 10
    Symbol *ancestor;         // ancestor module
    Symbol *parent;           // parent submodule, null when the module
    Symbol_cell *modprocs;
    uint8_t module_flags;
    int32_t n_undefined_smp;
    uint32_t scope_id;
};

struct Variable_fields {      // 14, 23, 24 (target: COMMON block)
    Symbol_cell *assigned_labels;
    Inode init;               // initial value
    int32_t equiv_group;      // EQUIVALENCE group number
    Stringptr bind_name;
    int64_t common_offset;    // offset within its COMMON block
    // What DATA statements stored into the variable: a bit per byte of it
    // (least significant first) set where a byte was given, and the bytes;
    // null when DATA gave none.
    uint8_t *data_mask;
    uint8_t *data_image;
};

struct Parameter_fields {     // 15
    Inode value;              // the node holding the value
    void *value_copy;
};

// ENTRY and procedure blocks share their first fields.
struct Entry_fields {         // 16 (target: result variable)
    Symbol_cell *dummies;
    Stringptr bind_name;
    uint16_t n_dummies;
    uint32_t def_file;
    uint32_t def_line;
    Symbol *procedure;        // the procedure the entry belongs to
    uint32_t entry_word;      // 0 until the ENTRY statement has been analysed
};

struct Procedure_fields {     // 17 (target: result variable)
    Symbol_cell *dummies;
    Stringptr bind_name;      // 0xFFFFFFFF: BIND(C) with the default name
    uint16_t n_dummies;
    uint32_t def_file;
    uint32_t def_line;
    Symbol_cell *host_list1;  // reached in the host's frame
    Symbol_cell *host_list2;  // reached in static storage
    Place_cell *stmtfn_defn;  // statement-function definitions: the first
                              // one's node and place, then later places
    Inode init;               // initial value of a procedure pointer
    Symptr interface;
    uint32_t own_scope_id;
    uint8_t intrinsic_index;  // 1 to 250
    uint8_t status;           // 1 SAVE, 4 procedure-pointer function result
    uint8_t known_code;       // intrinsic-module procedure code (0 for any other)
    Symbol_cell *modprocs;    // module procedures hung on this one
    Symbol_cell *internal_procs;
    uint32_t entry_word;      // 0 until the unit's own statement has been analysed
    // The argument information of a procedure without explicit interface
    // (semantics/procedure_references.h), one record per argument of its
    // first reference; null until then.
    aainfo *aainfo_vector;
};

struct Component_fields {     // 18, 26
    Symbol *next_component;
    Symbol *owner;            // owning derived type
    Inode default_init;
    Symbol *interface;        // 26
    Stringptr pass_name;      // 26
    uint8_t comp_flags;       // 18: two low flag bits
    uint8_t len_expr_flag;
    // Words of an instance's dtp vector holding the component's KIND value,
    // cdtype and LEN value (0 for none).
    int32_t kdtpi;
    int32_t icdtype_dtpi;
    int32_t len_dtpi;
    // Words holding the size of one element and the default initial value
    // in an instance (0 for none).
    int32_t elsize_dtpi;
    int32_t definit_dtpi;
    // Byte offset in an object and size in bytes; below 0 minus the word of
    // an instance's dtp vector that holds them.
    int64_t comp_offset;
    int64_t comp_size;
};

struct Reference_fields {     // 19, 20 (target: the entity)
    uint32_t asked_class;     // the class asked for when it was made
    uint8_t known_code;       // 20
};

struct Hostref_fields {       // 21 (target: next link or the host entity)
    Symbol *use_match;        // a second entity offered by a host's USE list
    Stringptr link_name;      // with a USE match only
    uint32_t pending_class;   // 0 none, 13 any, else the class required
};

// The PASS word (pass_name) of a binding or procedure pointer component
// that names no passed-object dummy: NOPASS, or PASS without a name (the
// first dummy).
constexpr Stringptr PASS_NONE = Stringptr(-2), PASS_DEFAULT = Stringptr(-1);

struct Tbp_fields {           // 25
    Symbol *procedure;        // implementing procedure
    Symbol *interface;
    Symbol *next_binding;     // next binding of the same type
    Symbol *overridden;       // the inherited binding of the same name
    Stringptr pass_name;
    uint32_t binding_flags;   // BINDING_DEFERRED, BINDING_NON_OVERRIDABLE
};

// The marker of a type parameter (Type_param_fields::param_kind).
enum : uint8_t { TP_KIND = 1, TP_LEN = 2 };

struct Type_param_fields {    // 27
    void *word;
    Inode default_expr;       // the default value's expression, 0 for none
    int64_t default_value;    // its value
    uint8_t param_kind;       // TP_KIND or TP_LEN (0 while not declared)
    int32_t dtpi;             // word of an instance's dtp vector holding its value
    // The word holding the KIND of the parameter's own INTEGER type when
    // that kind is given by an expression (0 when it is not), and that
    // expression.
    int32_t kind_dtpi;
    Inode kind_expr;
    // The parameter's declaration; the order of the kind expressions'
    // evaluation.
    Inode decl_node;
};

struct Symbol {
    // Header.
    Stringptr name;    // first word: the "$X" insertion reads it
    // Owning scope's id.  Held in 32 bits so that a symbol can never land in
    // the wrong scope however many scopes a program has.  0: no scope.
    uint32_t scope_id;
    uint8_t sclass;    // symbol class
    uint8_t access;    // 0 not set, 1 PUBLIC, 2 PRIVATE

    // Entity block.
    uint8_t intent;        // 0 none, 1 IN, 2 OUT, 3 INOUT
    uint8_t storage_class; // of a variable: 0 unknown, 1 static, 2 automatic,
                           // 3 dummy, 4 function result, 5 in COMMON, ...
    uint8_t pkind;         // procedure kind of a procedure (0 not yet known)
    arrayinfo *ai;         // null for a scalar
    coarrayinfo *coai;     // null when not a co-array
    uint64_t class_words[2];
    Symbol *result_of;     // the function or ENTRY whose result this is
    int32_t len;           // LEN word (type_spec.h)
    int32_t kind;          // KIND word (type_spec.h)
    uint32_t flags;        // attribute word (ATTR_)
    uint32_t eflags;       // third attribute word (EATTR_)
    uint32_t eeflags;      // second attribute word (EEATTR_)
    uint32_t type;         // type class, or the Symptr of a derived type
    uint32_t cdtype;
    uint32_t loc_file;     // where declared or first met; 0 0 for none
    uint32_t loc_line;
    int64_t *dtp_vec;      // instance vector of a parameterised derived-type entity
    uint8_t *dtp_image;    // that instance's default-initialisation image

    // The shared target slot (see the class blocks).
    Symbol *target;

    // Class block.
    union {
        Label_fields label;
        Common_fields common;
        Construct_fields construct;
        Type_fields dt;
        Impref_fields impref;
        Namelist_fields group;
        Generic_fields gen;
        Module_fields mod;
        Submodule_fields submod;
        Variable_fields var;
        Parameter_fields param;
        Entry_fields entry;
        Procedure_fields proc;
        Component_fields comp;
        Reference_fields ref;
        Hostref_fields hostref;
        Tbp_fields tbp;
        Type_param_fields tparam;
    };
};

// A procedure; a procedure of kind k; an intrinsic procedure.
inline bool is_proc(const Symbol *s) { return s->sclass == S_PROCEDURE; }
inline bool is_proc_kind(const Symbol *s, int k) { return is_proc(s) && s->pkind == k; }
inline bool is_intrinsic_proc(const Symbol *s) { return is_proc_kind(s, PK_INTRINSIC); }

// The location word of a symbol: file index in the low half, line in the
// high half, 0 for none.
inline uint64_t symbol_location(const Symbol *s)
{
    return uint64_t(s->loc_file) | (uint64_t(s->loc_line) << 32);
}

// Clears the class block (the shared target slot included).
void clear_class_fields(Symbol *s);

constexpr uint32_t SYMBOL_CHUNK_RECORDS = 4096;
constexpr uint32_t SYMBOL_CHUNKS = 256;
constexpr uint32_t SYMBOL_CAPACITY = SYMBOL_CHUNKS * SYMBOL_CHUNK_RECORDS - 1; // 1,048,575

struct Symbol_chunk {
    int32_t used;      // records used in this chunk
    Symbol *records;   // 4096 records, allocated when first needed
};

extern Symbol_chunk symtbl[SYMBOL_CHUNKS];
extern uint32_t n_symbols;  // records taken so far

// The longest name the standard allows: 31, or 63 with f2003_option.
extern int32_t std_name_length;
// Non-zero while the entities of a module marked not present are entered:
// no name is then too long.
extern int32_t in_notpresent_module;
// A switch of the lookups; nothing in this system sets it.
extern uint8_t strange_scoping_kluge;

// The record of a checked Symptr; a number past the store's fill is a Panic.
inline Symbol *symptr_to_symbolptr(Symptr h)
{
    uint32_t n = Symptr_checked_INDEX(h);
    if (n > n_symbols) ui_symptr_past_fill(n);
    return &symtbl[(n - 1) / SYMBOL_CHUNK_RECORDS].records[(n - 1) % SYMBOL_CHUNK_RECORDS];
}

// Takes the next record of the store, cleared; Fatal Error 1421 when the
// store is full.
Symbol *take_symbol_record();
// The Symptr of a record of the store; a null or foreign pointer is a Panic.
Symptr find_symptr(const Symbol *s);

// (Re)initialises the symbol and scope stores, sets std_name_length and
// creates the global scope with its own symbol "$glob$".
// Empties the symbol and scope stores: no symbol, no scope, no global scope.
void reset_symbol_store();
void inisym_();

// Creates a symbol of a class named `name`, entered into the scope's table
// when a scope is given, and reports the faults of its name.  The handle
// and the record (either out pointer may be null) are written as soon as
// the record is taken.
void create_new_symbol(Symptr *out_symptr, Symbol **out_record, Stringptr name, int sclass,
                       Scope *scope);
// Enters a record into the scope's hash table (growing it first when it is
// more than half full); returns the slot used.
uint32_t store_symbol(Symbol *s, Scope *scope);

// The probe sequence of a hash table of size mask + 1: start at name AND
// mask, step (name MOD mask) OR 1.
inline uint32_t probe_start(Stringptr name, uint32_t mask) { return name & mask; }
inline uint32_t probe_step(Stringptr name, uint32_t mask) { return (name % mask) | 1u; }

// The end of a chain of references (class 19): the first symbol that is not
// a reference, or the last reference when its target is null.  A chain
// that runs in a circle is a Panic.
Symbol *ultimate_target(Symbol *s);
// The same over every kind of reference symbol: references (19), MODULE
// PROCEDURE names standing for a procedure (20) and host-reference links
// (21), in any mix.  A symbol that is none of them is its own end.
Symbol *ultimate_entity(Symbol *s);

// A stand-alone symbol hash.  Nothing in this system inserts into one.
struct Symhash {
    Symbol **slots;
    uint32_t count;
    int32_t mask;
};
void symhash_init(Symhash *t, uint32_t n);
void symhash_expand(Symhash *t);
void symhash_final(Symhash *t);
