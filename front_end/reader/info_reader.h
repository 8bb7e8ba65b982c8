// The debug- and module-information reader: its process-wide settings.
#pragma once

#include <cstdint>

#include "core/uindex.h"

// Set once the header of the first information file has been read;
// cleared by main when every file is loaded.  Warnings are muted while set.
extern int32_t w_option;

// The derived types C_PTR and C_FUNPTR of ISO_C_BINDING, set when the
// reader loads them; 0 before.
extern Symptr c_ptr_symptr, c_funptr_symptr;

struct Symbol;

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
