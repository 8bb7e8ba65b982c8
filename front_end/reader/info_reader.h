// The debug- and module-information reader: its process-wide settings.
#pragma once

#include <cstdint>
#include <cstdio>

#include "core/uindex.h"

// Set once the header of the first information file has been read;
// cleared by main when every file is loaded.  Warnings are muted while set.
extern int32_t w_option;

// The search settings main writes from its options and the reader reads:
// the -I directories (i_option[0 .. n_I_options-1], each a path text) and
// the library directory of the intrinsic modules (null for none).
extern const char **i_option;
extern int32_t n_I_options;
extern const char *library_path;
// The trace log of the conversation with gdb (".debug"), null when off.
extern FILE *debug;
// The source paths loaded so far, in the order loaded (n_loaded_files of
// them), so that a source named twice is read once.
extern const char **loaded_files;
extern int32_t n_loaded_files;
// The main program's name as the debug information gives it (the unnamed
// main program's hidden name begins with "$"); 0 until the main program's
// procedure record is read.
extern Stringptr program_name;
// The -C=undefined setting of the first information file, and the format
// version of the file being read.
extern int32_t Cundef_option;
extern int32_t input_version;

// Loads the debug information of one compiled source file (the path as a
// "@($)" marker gives it); search mode 0 from main.  1 when loaded (now or
// before), 0 after "E: Cannot find debug info file" when no file is found.
int read_stab(const char *src, int nature);

struct Symbol;

// The derived types C_PTR and C_FUNPTR of ISO_C_BINDING and TEAM_TYPE,
// EVENT_TYPE and LOCK_TYPE of ISO_FORTRAN_ENV, set when the reader loads
// them; 0 (null) before.
extern Symptr c_ptr_symptr, c_funptr_symptr;
extern Symptr team_type_symptr, event_type_symptr, lock_type_symptr;
extern Symbol *c_ptr_sym, *c_funptr_sym, *team_type_sym, *event_type_sym, *lock_type_sym;

// One EQUIVALENCE group read from an information file, hung on its scope's
// list (Scope::equivalences) in file order.
struct Equivalence_item {
    Equivalence_item *next;
    int64_t offset;
    Symbol *variable;
};
struct Equivalence_group {
    Equivalence_group *next;
    Equivalence_item *items;
    int64_t numbers[2];
    int32_t words[4];   // words[2] is the group number
    Symbol *common;     // the COMMON block, or null
    uint32_t cleared[3];
};

// Loading of module and submodule information, as use_module and the
// submodule openers ask for it.  The reader enters a loaded module's
// symbols under the global scope and names its scope; use_module then
// finds it there.  Until a loader is installed, a module that is not yet
// known cannot be found: load_module reports the Fatal Error 1613 and
// load_submodule reports the missing submodule and returns null, as the
// reader does when no information file exists.
void load_module(Stringptr name, int nature);
// text: the ancestor's name, ":" and the parent submodule's name.  The
// parent submodule's symbol (class 10), or null.
Symbol *load_submodule(Symbol *ancestor, const char *text, Stringptr parent);

struct Information_loader {
    void (*module)(Stringptr name, int nature);
    Symbol *(*submodule)(Symbol *ancestor, const char *text, Stringptr parent);
};
// Installs the loader (null: none); the previous one is returned.
const Information_loader *set_information_loader(const Information_loader *loader);
// Forgets the first header, the loaded files and the program name (a new
// run in the same process: tests).
void reset_reader_state();
// Installs the reader's own loader unless one is installed; read_stab
// does so before it reads its first file.
void install_reader_loader();
// The reader's loading of a submodule's information file (".sub").
Symbol *reader_load_submodule(Symbol *ancestor, const char *text, Stringptr parent);
