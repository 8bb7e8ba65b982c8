#include "reader/info_reader.h"

#include "diagnostics/diagnostics.h"
#include "symbols/symbols.h"

int32_t w_option = 0;
const char **i_option = nullptr;
int32_t n_I_options = 0;
const char *library_path = nullptr;
FILE *debug = nullptr;
const char **loaded_files = nullptr;
int32_t n_loaded_files = 0;
Stringptr program_name = 0;
int32_t Cundef_option = 0;
int32_t input_version = 0;
Symptr c_ptr_symptr = 0, c_funptr_symptr = 0;

namespace {
const Information_loader *installed_loader = nullptr;
}

const Information_loader *set_information_loader(const Information_loader *loader)
{
    const Information_loader *old = installed_loader;
    installed_loader = loader;
    return old;
}

void load_module(Stringptr name, int nature)
{
    if (installed_loader != nullptr && installed_loader->module != nullptr) {
        installed_loader->module(name, nature);
        return;
    }
    display_error_message(MC_FATAL, 1613, name);
}

Symbol *load_submodule(Symbol *ancestor, const char *text, Stringptr parent)
{
    if (installed_loader != nullptr && installed_loader->submodule != nullptr)
        return installed_loader->submodule(ancestor, text, parent);
    semerr("E: Cannot find submodule $T of module $X", parent, ancestor);
    return nullptr;
}
