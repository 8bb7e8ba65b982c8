// Intrinsic name lookup: the six constant name tables of the intrinsic
// procedures and the classification of a procedure symbol by its name.
//
// An intrinsic name has an intrinsic index (which name it is: its position
// in its table plus the table's base) and a generic number (which generic
// intrinsic it is; 0 for a name that is only a specific of a generic of
// another name).  The evaluator and the argument checkers work from these
// two numbers.
#pragma once

#include <cstdint>

#include "core/generic_numbers.h"

struct Symbol;
struct Queued_message;

// One name: the upper-case name, the type class of the result of the
// specific function of this name (8 for an intrinsic subroutine, 0 when the
// name has no specific function of its own) and the generic number.
struct Intrinsic_name {
    const char *name;
    int32_t specific_type;
    int32_t generic;
};

// Intrinsic-module procedure codes (Procedure_fields::known_code) of the
// IEEE_SUPPORT_ enquiries: a closed range.
enum : uint8_t { KNOWN_IEEE_SUPPORT_FIRST = 20, KNOWN_IEEE_SUPPORT_LAST = 31 };
// Each table is sorted by name in byte order (strcmp).
constexpr int32_t INTRINSIC_TABLE_SIZE = 160;       // Fortran 95
constexpr int32_t F95_INTRINSIC_TABLE_SIZE = 2;     // further Fortran 95 names
constexpr int32_t DCI_INTRINSIC_TABLE_SIZE = 5;     // double complex, with dci_option
constexpr int32_t F2003_INTRINSIC_TABLE_SIZE = 11;
constexpr int32_t F2008_INTRINSIC_TABLE_SIZE = 47;
constexpr int32_t F2018_INTRINSIC_TABLE_SIZE = 23;

extern const Intrinsic_name intrinsic_table[INTRINSIC_TABLE_SIZE];
extern const Intrinsic_name f95_intrinsic_table[F95_INTRINSIC_TABLE_SIZE];
extern const Intrinsic_name dci_intrinsic_table[DCI_INTRINSIC_TABLE_SIZE];
extern const Intrinsic_name f2003_intrinsic_table[F2003_INTRINSIC_TABLE_SIZE];
extern const Intrinsic_name f2008_intrinsic_table[F2008_INTRINSIC_TABLE_SIZE];
extern const Intrinsic_name f2018_intrinsic_table[F2018_INTRINSIC_TABLE_SIZE];

// The intrinsic index of each table's first entry.  VERIFY (the last
// Fortran 95 name) and CPU_TIME (the first further one) share index 160;
// indices 162 to 164 are not used.
constexpr int32_t INTRINSIC_TABLE_BASE = 1;
constexpr int32_t F95_INTRINSIC_TABLE_BASE = 160;
constexpr int32_t DCI_INTRINSIC_TABLE_BASE = 165;
constexpr int32_t F2003_INTRINSIC_TABLE_BASE = 170;
constexpr int32_t F2008_INTRINSIC_TABLE_BASE = 181;
constexpr int32_t F2018_INTRINSIC_TABLE_BASE = 228;

// Classifies the procedure symbol p by its name: an intrinsic gets
// procedure kind 6, its intrinsic index, its generic number in the LEN
// word and the specific function's type (KIND 0, or the KIND of the
// default double complex for DCMPLX and DCONJG); any other name becomes an
// external procedure (kind 4), except that a name declared INTRINSIC keeps
// kind 6 and gets message 1106.  A type the program declared for the name
// is reconciled with the intrinsic's (messages 1102 to 1105).  Those
// messages go onto `list` when one is given and are reported at once
// otherwise; misuse of a declared intrinsic as function or subroutine
// (1803, 1804) is always reported at once.
void lookup_intrinsic(Symbol *p, Queued_message **list);

// The intrinsic procedure of the name of `named`: a procedure symbol of
// that name in no scope, classified by lookup_intrinsic without a list, or
// null when the name is no intrinsic (the probe symbol then stays unused in
// the store).
Symbol *look_for_intrinsic(const Symbol *named);
