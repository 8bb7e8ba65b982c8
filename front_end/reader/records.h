// The record readers of the information files, one per record kind, and
// the routines they share.  Each takes the open file; the keyword that
// named the record is still in `keyword` where a reader needs it.
#pragma once

#include <cstdint>

#include "core/uindex.h"
#include "reader/fields.h"

struct Scope;
struct Symbol;

// Reads one file, or one MODULE block of it (header 0), up to END/ENDMOD.
void read_lines_from_module(Info_file &f, Stringptr unit, int module_file, int header);
// The header line: the version into input_version, the first header of
// the run fixing the kinds and options, a later one checked against them.
// Later-header messages name the unit.
void read_header(Info_file &f, Stringptr unit);
// The fields of a header line, as read (input_version set from it).
struct Header_fields {
    int32_t hpf, bc, int4kind, r8, i8, cundef;
};
Header_fields read_header_fields(Info_file &f);
// The checks of a later header against the first one, up to the HPF flag
// (bc, KIND numbering, -r8/-i8/-double, HPF); an intrinsic unit gets no
// -r8 message.
void check_later_header(const Header_fields &h, Stringptr unit, bool intrinsic);
bool first_header_seen();

// The search of the file paths (information-file search).
FILE *search_for_module(std::string &path, const std::string &name, int nature, int *library);
Scope *find_used_module(Scope *scope, Stringptr name, int intrinsic);
// Empties loaded_files and its indexes.
void forget_loaded_sources();

// Records.
void load_namesym(Info_file &f, Symbol *s);
Inode load_value(Info_file &f, Symbol *s);
Inode load_expr(Info_file &f);
// Binds the function names of a loaded tree that the file declares
// nowhere (names still of no class once the records of their scope are
// read) to the intrinsic procedure of that name, when there is one: such a
// name is referenced as the intrinsic, and the end of the scope would
// otherwise settle it as a variable.
void bind_intrinsic_function_names(Inode tree);
void read_char_value(Info_file &f, uint8_t *buffer, int64_t count, uint32_t cdtype);
void load_type(Info_file &f, bool iso_c_binding, bool iso_fortran_env);
Symbol *load_proc(Info_file &f, Stringptr unit);
Symbol *load_var(Info_file &f);
void load_parameter(Info_file &f);
void load_common(Info_file &f);
void load_namelist(Info_file &f);
void load_equiv(Info_file &f);
void load_generic(Info_file &f);
Symbol *load_label(Info_file &f);
void read_use(Info_file &f);
void read_ref(Info_file &f);
void load_entry(Info_file &f, Stringptr unit);
void load_generic_modproc(Info_file &f);
void load_hpf_abstraction(Info_file &f);

// The entity's type has a size the value and storage readers can take: an
// intrinsic type code with a record (a CHARACTER of a constant length), or
// a derived type whose size is known.  A damaged type word fails it.
bool sized_entity(const Symbol *s);
// The type class, KIND and cdtype words name one type (the length aside).
bool type_words_agree(const Symbol *s);

// A name read into keyword, interned.
Stringptr keyword_string();
