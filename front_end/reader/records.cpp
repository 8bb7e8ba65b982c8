// The header line of an information file and the record loop.
//
// The first header read in a run fixes the kind numbering and the option
// flags; every later header is checked against the first header's own
// values (its raw INTEGER(4) KIND number among them, so that a program
// compiled with -kind=unique loads all its files).  The record loop reads
// one keyword a line and hands the record to its reader; MODULE blocks are
// read by the loop calling itself.  input_version is restored on every
// return, so a nested load leaves the outer file's version in place.
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "core/settings.h"
#include "core/string_table.h"
#include "diagnostics/diagnostics.h"
#include "reader/info_reader.h"
#include "reader/records.h"
#include "symbols/end_of_scope.h"
#include "symbols/name_entry.h"
#include "symbols/procedure_kinds.h"
#include "symbols/scopes.h"
#include "symbols/symbol_entry.h"
#include "symbols/symbol_lookup.h"
#include "symbols/symbols.h"
#include "types/kinds.h"

namespace {

// The first header of the run, as read.
bool first_header_read = false;
int32_t first_int4kind = 0;

// The INTEGER(4) KIND numbers of the three numberings.
constexpr int32_t INT4_KIND_SEQUENTIAL = 3;
constexpr int32_t INT4_KIND_UNIQUE = 103;

// The longest source path of a FILE line, and the longest that is sought
// by its base name when it names no file.
constexpr size_t MAX_FILE_PATH = 1024;
constexpr size_t MAX_SOUGHT_PATH = 256;

const char *kind_option(int32_t int4kind)
{
    if (int4kind == INT4_KIND_UNIQUE) return "-kind=unique";
    if (int4kind == INT4_KIND_SEQUENTIAL) return "-kind=sequential";
    return "-kind=byte";
}

// The version character: 5 to 24, 0 for a future version, -1 for none.
int version_of(int c)
{
    if (c == '4' || c == '5') return 5;
    if (c >= '6' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'O') return c - 'A' + 10;
    if (c >= 'P' && c <= 'Z') return 0;
    return -1;
}

// The module of that name and nature already in the global scope.
Symbol *known_module(Stringptr name, bool intrinsic)
{
    Symbol *m = find_in_scope(name, S_MODULE, global_scope, 1, 0);
    for (int k = 0; m != nullptr && k < 2; ++k, m = m->mod.twin) {
        if (m->sclass != S_MODULE) return nullptr;
        if (((m->mod.naming_flags & MODULE_INTRINSIC) != 0) == intrinsic) return m;
    }
    return nullptr;
}

// Skips whole lines up to one that is exactly ENDMOD or END, or the end of
// the file.
void skip_module_lines(Info_file &f)
{
    std::string line;
    for (int c = getc(f.fp); c != EOF; c = getc(f.fp)) {
        if (c != '\n') {
            line += char(c);
            continue;
        }
        if (line == "ENDMOD" || line == "END") return;
        line.clear();
    }
}

// MODULE: the module's own records, in its own scope.  Returns 1 when the
// reading of the file stops (a module information file holds one block).
int load_module_block(Info_file &f, int module_file)
{
    Scope *saved = current_scope;
    current_scope = global_scope;
    read_word(f);
    Stringptr name = keyword_string();
    // The fields after the name; the line ends after the last.
    int c = take_char(f);
    while (c != ',' && c != '\n') c = take_char(f);
    int32_t access = ACCESS_PUBLIC, intrinsic = 0, save = 0;
    if (c == ',') {
        int look = 0;
        access = readint(f, &look);
        if (input_version >= 8 && look == ',') intrinsic = readint(f, &look) & 1;
        if (module_file && input_version >= 15 && look == ',') save = readint(f, &look);
        if (look != '\n') report_format_error(f, "MODULE");
    }
    if (known_module(name, intrinsic != 0) != nullptr) {
        skip_module_lines(f);
        current_scope = saved;
        return module_file;
    }
    Symptr m = ideclare_module(name, intrinsic);
    Symbol *ms = symptr_to_symbolptr(m);
    ms->mod.module_flags |= MODULE_NOT_PRESENT;
    ms->mod.default_access = access == ACCESS_PRIVATE ? ACCESS_PRIVATE : ACCESS_PUBLIC;
    Scope *s = begin_scope(SCOPE_MODULE);
    iname_scope(m);
    if (save) s->save_all = 1;
    read_lines_from_module(f, name, module_file, 0);
    c = getc(f.fp);  // the newline after END or ENDMOD (a .mod may end without)
    if (c != '\n' && c != EOF) ungetc(c, f.fp);
    current_scope = s;
    end_scope();
    current_scope = saved;
    return module_file;
}

// FILE: the source of the module being read, checked against the
// information file's modification time.
void check_file_record(Info_file &f, Stringptr unit)
{
    int look = 0;
    int32_t flag = readint(f, &look);
    if (look != ',') report_format_error(f, "FILE");
    std::string path;
    for (int c = take_char(f); c != '\n'; c = take_char(f)) {
        if (path.size() >= MAX_FILE_PATH) report_format_error(f, "FILE");
        path += char(c);
    }
    const Symbol *own = current_scope->own_symbol;
    if (own != nullptr && own->sclass == S_MODULE && (own->mod.naming_flags & MODULE_INTRINSIC))
        return;
    if (nocheck_modtime_option) return;
    struct stat source;
    bool found = stat(path.c_str(), &source) == 0;
    if (!found && path.size() < MAX_SOUGHT_PATH) {
        std::string base = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
        std::string tried = base;
        FILE *fp = search_for_module(tried, base, 2, nullptr);
        if (fp != nullptr) {
            fclose(fp);
            path = tried;
            found = stat(path.c_str(), &source) == 0;
        }
    }
    if (!found) {
        display_error_message(MC_REMARK, 4061, unit);
        return;
    }
    struct stat info;
    if (fstat(fileno(f.fp), &info) != 0) {
        semerr("W: Cannot fstat open file for module $T", unit);
        return;
    }
    if (source.st_mtime > info.st_mtime) {
        if (flag == 0) display_error_message(MC_WARNING, 1834, path.c_str(), unit);
        else display_error_message(MC_WARNING, 1833, path.c_str());
    }
}

} // namespace

Stringptr keyword_string() { return addchs_(keyword, int32_t(std::strlen(keyword))); }

void reset_reader_state()
{
    first_header_read = false;
    first_int4kind = 0;
    w_option = 0;
    forget_loaded_sources();
    program_name = 0;
    Cundef_option = 0;
    input_version = 0;
    c_ptr_symptr = c_funptr_symptr = 0;
    team_type_symptr = event_type_symptr = lock_type_symptr = 0;
    c_ptr_sym = c_funptr_sym = team_type_sym = event_type_sym = lock_type_sym = nullptr;
}

Header_fields read_header_fields(Info_file &f)
{
    if (take_char(f) != 'V') display_error_message(MC_FATAL, 1608, f.name.c_str());
    int v = version_of(take_char(f));
    if (take_char(f) != ' ') display_error_message(MC_FATAL, 1608, f.name.c_str());
    if (v == 0) semerr("F: Module information file $C has a future version", f.name.c_str());
    if (v < 0) display_error_message(MC_FATAL, 1608, f.name.c_str());
    input_version = v;

    Header_fields h{};
    int look = 0;
    h.hpf = readint(f, &look);
    h.bc = readint(f, &look);
    h.int4kind = readint(f, &look);
    h.r8 = v >= 8 ? readint(f, &look) : r8_option;
    h.i8 = v >= 9 ? readint(f, &look) : i8_option;
    h.cundef = v >= 11 ? readint(f, &look) : 0;
    if (look != '\n') report_format_error(f, "header");
    return h;
}

bool first_header_seen() { return first_header_read; }

void check_later_header(const Header_fields &h, Stringptr unit, bool intrinsic)
{
    Stringptr named = unit;
    if (h.bc) {
        display_error_message(MC_ERROR, 1609, unit);
        display_error_message(MC_FATAL, 1610);
    }
    if (h.int4kind != first_int4kind)
        display_error_message(MC_FATAL, 1611, &named, kind_option(h.int4kind));
    // Whether "-double" (-r8 and -i8 together) is named is decided from
    // the file's own flags against the run's: a file compiled with -i8
    // alone is reported as "-i8".
    if (h.r8 && !r8_option) {
        if (!intrinsic)
            display_error_message(MC_WARNING, 1611, &named, h.i8 && !i8_option ? "-double" : "-r8");
    } else if (h.i8 && !i8_option) {
        display_error_message(MC_WARNING, 1611, &named, "-i8");
    } else if (!h.i8 && i8_option) {
        display_error_message(MC_WARNING, 1612, &named, !h.r8 && r8_option ? "-double" : "-i8");
    } else if (!h.r8 && r8_option) {
        if (!intrinsic) display_error_message(MC_WARNING, 1612, &named, "-r8");
    }
    if (h.hpf) display_error_message(MC_WARNING, 1614, current_scope);
}

void read_header(Info_file &f, Stringptr unit)
{
    Header_fields h = read_header_fields(f);
    if (!first_header_read) {
        first_header_read = true;
        if (h.bc) display_error_message(MC_FATAL, 1610);
        first_int4kind = h.int4kind;
        if (h.int4kind == INT4_KIND_SEQUENTIAL) set_sequential_kinds();
        else if (h.int4kind == INT4_KIND_UNIQUE) set_unique_kinds();
        else set_byte_kinds();
        set_default_kinds();
        r8_option = h.r8;
        i8_option = h.i8;
        Cundef_option = h.cundef;
        w_option = 1;
        return;
    }

    // Later headers: the messages name the unit being read.
    Stringptr named = unit;
    check_later_header(h, unit, false);
    if (h.cundef && !Cundef_option)
        display_error_message(MC_FATAL, 1611, &named, "-C=undefined");
    else if (!h.cundef && Cundef_option)
        display_error_message(MC_FATAL, 1612, &named, "-C=undefined");
}

void read_lines_from_module(Info_file &f, Stringptr unit, int module_file, int header)
{
    const int32_t saved_version = input_version;
    if (header) read_header(f, unit);
    const Symbol *own = current_scope->own_symbol;
    const bool in_intrinsic = own != nullptr && own->sclass == S_MODULE &&
                              (own->mod.naming_flags & MODULE_INTRINSIC) != 0;
    const bool iso_c = in_intrinsic && own->name == name_iso_c_binding;
    const bool iso_env = in_intrinsic && own->name == name_iso_fortran_env;
    const size_t mark = unit_mark();
    for (;;) {
        read_word(f);
        if (keyword_is("MODULE")) {
            if (load_module_block(f, module_file)) break;
        } else if (keyword_is("FILE")) {
            check_file_record(f, unit);
        } else if (keyword_is("USE")) {
            read_use(f);
        } else if (keyword_is("REF")) {
            read_ref(f);
        } else if (keyword_is("TYPE")) {
            load_type(f, iso_c, iso_env);
        } else if (keyword_is("VAR") || keyword_is("BINDVAR") || keyword_is("IDOVAR")) {
            load_var(f);
        } else if (keyword_is("PARAMETER")) {
            load_parameter(f);
        } else if (keyword_is("HPF_ABSTRACTION")) {
            load_hpf_abstraction(f);
        } else if (keyword_is("COMMON") || keyword_is("BINDCOMMON")) {
            load_common(f);
        } else if (keyword_is("NAMELIST")) {
            load_namelist(f);
        } else if (keyword_is("PROC") || keyword_is("BINDPROC") || keyword_is("NIPROC") ||
                   keyword_is("NIBINDPROC") || keyword_is("PPFNIPROC") ||
                   keyword_is("PPFNIBINDPROC")) {
            load_proc(f, unit);
        } else if (keyword_is("ENTRY") || keyword_is("BINDENTRY")) {
            load_entry(f, unit);
        } else if (keyword_is("GENERIC")) {
            load_generic(f);
        } else if (keyword_is("GMODPROC")) {
            load_generic_modproc(f);
        } else if (keyword_is("EQUIV")) {
            load_equiv(f);
        } else if (keyword_is("END") || keyword_is("ENDMOD")) {
            finish_unit(f, mark);
            break;
        } else {
            report_format_error(f, nullptr);
        }
    }
    input_version = saved_version;
}
