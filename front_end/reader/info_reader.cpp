// The debug- and module-information reader: its settings, the search of
// the information files, and the two entry points, read_stab (one compiled
// source file) and load_module (a module a USE names).
//
// Paths are std::string throughout: a nested load (a USE read inside one
// file loads another) works on its own copies, so that messages about the
// outer file still name it.  The source paths taken in hand are kept in
// loaded_files, which grows as needed; a source met again by the same
// spelling, or by another spelling of the same existing file, is read once.
// Only regular files are opened, so that a directory that happens to carry
// a searched name is passed over instead of failing at its first read.
//
// The information-file format as this reader reads it
// ----------------------------------------------------
// The choices below are fixed; files written by hand (test fixtures, the
// debugger's fixture programs) must follow them.  tests/fixtures/reader/
// holds complete examples.
//
// * Line structure.  A ".g90" is a header line, then one record a line under
//   an upper-case keyword, ended by "END".  A ".mod" is read up to the end of
//   its first MODULE block (its final END may be left out).  A ".sub" is a
//   header line, a unit line (MODULE ... or SUBMODULE (anc[:parent]) name),
//   then a header line of its own and records.  Blank lines are errors.
// * Header.  "V<c> hpf bc int4kind [r8 (v>=8)] [i8 (v>=9)] [cundef (v>=11)]",
//   c one of 4-9 (versions 5-9) or A-O (10-24).  All files of a run carry
//   the same int4kind: 4 byte kinds, 3 sequential, 103 unique; the first
//   header fixes it and later headers are compared with that raw number.
// * Numbers.  An integer or long field may start with ':' or blanks and one
//   ',', then '-' and digits; the character after the digits is consumed,
//   whatever it is.  Where a record then asks for a particular character
//   (the ' ' before COMMON and NAMELIST members, the ':' of EQUIV, the '('
//   of an array part, the co-shape letter), that is the next character: the
//   file holds two separators there ("COMMON /B/ 16 0  A,B").  Hexadecimal
//   fields take either case.  Values out of their word (a 32-bit integer, a
//   LEN or KIND word) are format errors.
// * Names are at most 223 characters (the keyword buffer); a name leaf of an
//   expression, a USE rename, at most 199.
// * VAR: "VAR name storage" then one character ('/' starts "/COMMON/"), then
//   one character (a letter starts the name of the function whose result
//   this is), then the attribute part: hence three blanks in
//   "VAR I 1   1 4 3 0 0 0 0 0 0 0 0".  Storage classes as the symbol store
//   codes them: 1 main-program and module entities, 2 locals of
//   subprograms, 3 dummies, 4 function results, 5 COMMON members.
// * Attribute part (v>=21): type KIND cdtype(hex) LEN marker corank
//   attr(hex) access [array part] ebits(hex) eeattr(hex) intent.  LEN is 0
//   for entities that are not CHARACTER and -4 for procedures (type 8,
//   cdtype 0); the array marker is 1; an array part is
//   "(rank shape size {lkind ukind lower upper})," with the last upper bound
//   ended by ')'; shape kind 1 constant, 2 adjustable.  Type 7 is followed
//   by the type's name, "@MOD" (or "!MOD" for an intrinsic module), and two
//   unused fields.  Type class, KIND and cdtype must agree.
// * Procedures: "PROC name ndummies kind index b14 b17 <attribute part>",
//   body records, "ENDPROC".  Kinds: 1 main program, 2 external, 3 dummy
//   (only inside a subprogram or ENTRY), 5 internal, 8 module procedure, 10
//   interface body, 14 separate module procedure interface.  The count is
//   -1 only for kinds 3 and 4 (referenced without arguments).
// * NI records: "NIPROC (iface) name ndummies kind ..." without a body.
//   The interface may be declared by a later record of the same unit (the
//   procedure is completed at the unit's end); an interface name no record
//   declares is the intrinsic of that name (DSQRT, INDEX, ...).
// * AAINFO (in a procedure's body): one entry per argument of the count,
//   "thing chrlen unused cdtype class", the thing a KIND number or, for a
//   derived-type code, the type's name; class 1 scalar, 2 element
//   sequence, 3 array, 4 procedure, 5 label.
// * Values follow PARAMETER and component lines on lines of their own,
//   starting '='; arrays one element a line; 64-bit quantities low word
//   first.
// * Records may refer only to what earlier records declared (USE first,
//   each TYPE before its users, variables before COMMON, NAMELIST and
//   EQUIV), and a module's FILE record names its source path, from which
//   the module's ".g90" is found.
// * A COMMON member of type double takes its aligned offset unless the
//   block's flags allow a 4-byte boundary and the member is of storage
//   class 8.
#include "reader/info_reader.h"

#include <sys/stat.h>

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/alloc.h"
#include "core/string_table.h"
#include "diagnostics/diagnostics.h"
#include "reader/records.h"
#include "symbols/scopes.h"
#include "symbols/symbols.h"
#include "types/kinds.h"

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
Symptr team_type_symptr = 0, event_type_symptr = 0, lock_type_symptr = 0;
Symbol *c_ptr_sym = nullptr, *c_funptr_sym = nullptr, *team_type_sym = nullptr,
       *event_type_sym = nullptr, *lock_type_sym = nullptr;

namespace {

const Information_loader *installed_loader = nullptr;
int32_t loaded_capacity = 0;

// The longest join of a directory and a name that is tried.
constexpr size_t MAX_SEARCH_PATH = 1022;

FILE *open_regular(const std::string &path)
{
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
    return fopen(path.c_str(), "r");
}

void trace(const char *format, const char *text)
{
    if (debug == nullptr) return;
    fprintf(debug, format, text);
    fflush(debug);
}

// Where the base name of a path starts (after its last '/').
size_t base_start(const std::string &path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? 0 : slash + 1;
}

// The path with its extension (the part from the last '.' of its base
// name) replaced by the suffix; a base name without '.' gets the suffix
// appended.
std::string with_extension(const std::string &path, const char *suffix)
{
    size_t base = base_start(path);
    size_t dot = path.rfind('.');
    std::string stem = dot != std::string::npos && dot >= base ? path.substr(0, dot) : path;
    return stem + suffix;
}

std::string lower_base(const std::string &path)
{
    std::string result = path;
    for (size_t k = base_start(path); k < result.size(); ++k)
        result[k] = char(std::tolower(static_cast<unsigned char>(result[k])));
    return result;
}

// The sources taken in hand, by spelling and by canonical path (for the
// sources that exist), so that the test of a source met again is one look-up
// however many files the program has.
std::unordered_set<std::string> loaded_spellings, loaded_canonical;

std::string canonical(const char *path)
{
    char buffer[PATH_MAX];
    return realpath(path, buffer) != nullptr ? std::string(buffer) : std::string();
}

bool already_loaded(const char *src)
{
    if (loaded_spellings.count(src) != 0) return true;
    std::string c = canonical(src);
    return !c.empty() && loaded_canonical.count(c) != 0;
}

void remember_source(Stringptr path)
{
    if (n_loaded_files == loaded_capacity) {
        int32_t grown = loaded_capacity == 0 ? 64 : loaded_capacity * 2;
        loaded_files = static_cast<const char **>(
            realloc90(loaded_files, sizeof(const char *) * size_t(grown)));
        loaded_capacity = grown;
    }
    const char *text = strptr_to_charp(path);
    loaded_files[n_loaded_files++] = text;
    loaded_spellings.insert(text);
    std::string c = canonical(text);
    if (!c.empty()) loaded_canonical.insert(c);
}

// The report that no information file of a source was found: the file
// sought first (the source path with ".g90"), the names then sought (its
// base name with ".g90" and with ".mod") and the directories tried for
// them, in the search order, and how to add a directory.
void report_missing_information(const std::string &first, const std::string &g90, const std::string &mod,
                                int nature)
{
    std::string dirs = "the current directory";
    for (int32_t k = 0; k < n_I_options; ++k)
        if (i_option[k] != nullptr) dirs += std::string(", ") + i_option[k];
    if (library_path != nullptr && nature != 2) dirs += std::string(", ") + library_path;
    semerr("E: Cannot find debug info file \"$C\"", first.c_str());
    semerr(" Looked for $C and $C in $C", g90.c_str(), mod.c_str(), dirs.c_str());
    semerr(" (-I DIR adds a directory to search)");
}

// read_stab with the final "Cannot find" report optional.  The path is
// recorded in loaded_files when `record` is set; load_module has recorded
// the module's source path already and reads its information file by the
// derived ".g90" path, which is no source path.
int read_stab_reporting(const char *src, int nature, bool report, bool record)
{
    if (already_loaded(src)) return 1;
    if (std::strlen(src) + 5 >= 257) semerr("F: Pu name too long");
    Stringptr unit = mkstring(src);

    std::string name = with_extension(src, ".g90");
    const std::string first = name;
    std::string path = name;
    int module_file = 0;
    FILE *fp = open_regular(path);
    if (fp == nullptr) {
        name = name.substr(base_start(name));
        path = name;
        fp = search_for_module(path, name, nature, nullptr);
    }
    if (fp == nullptr) {
        size_t dot = name.find('.');
        name = (dot == std::string::npos ? name : name.substr(0, dot)) + ".mod";
        path = name;
        fp = search_for_module(path, name, nature, nullptr);
        module_file = 1;
    }
    if (fp == nullptr) {
        if (report) report_missing_information(first, first.substr(base_start(first)), name, nature);
        return 0;
    }
    if (record) remember_source(unit);
    Info_file f{fp, path};
    Scope *saved = current_scope;
    current_scope = global_scope;
    read_lines_from_module(f, unit, module_file, 1);
    current_scope = saved;
    trace("End of read_stab. Closing file %s", path.c_str());
    fclose(fp);
    return 1;
}

// The reader's own loading of a module (the loader installed by default).
void reader_load_module(Stringptr name, int nature)
{
    const char *text = strptr_to_charp(name);
    if (std::strlen(text) + 5 >= 257) yperr("F: Module name too long");
    std::string file_name = lower_base(text) + ".mod";
    std::string path = file_name;
    int library = 0;
    FILE *fp = search_for_module(path, file_name, nature, &library);
    if (fp == nullptr) {
        display_error_message(MC_FATAL, 1613, name);
        return;
    }
    // The source path of the module's FILE line; whole lines are read, so
    // that "FILE" is only ever found at the start of one.
    std::string line, source;
    bool found = false;
    for (int c = getc(fp); c != EOF && !found; c = getc(fp)) {
        if (c != '\n') {
            line += char(c);
            continue;
        }
        if (line.compare(0, 4, "FILE") == 0) found = true;
        else line.clear();
    }
    if (!found && line.compare(0, 4, "FILE") == 0) found = true;
    fclose(fp);
    if (!found) return;
    size_t comma = line.find(',');
    if (comma == std::string::npos) {
        Info_file f{nullptr, path};
        report_format_error(f, "FILE");
    }
    source = line.substr(comma + 1);
    remember_source(mkstring(source.c_str()));

    std::string g90 = with_extension(source, ".g90");
    std::string g90_lower = lower_base(g90);
    if (read_stab_reporting(g90.c_str(), nature, false, false)) return;
    if (g90_lower != g90 && read_stab_reporting(g90_lower.c_str(), nature, false, false)) return;
    semerr("I: Unable to load debugging information for file $C.&",
           source.c_str() + base_start(source));
    semerr(" Searching for module information.");
    if (read_stab_reporting(path.c_str(), nature, true, false)) return;
    semerr("F: Cannot find module file. Try setting -Ipath");
}

const Information_loader reader_loader{reader_load_module, reader_load_submodule};

} // namespace

void forget_loaded_sources()
{
    n_loaded_files = 0;
    loaded_spellings.clear();
    loaded_canonical.clear();
}

FILE *search_for_module(std::string &path, const std::string &name, int nature, int *library)
{
    if (nature != 1) {
        if (library != nullptr) *library = 0;
        FILE *fp = open_regular(path);
        for (int32_t k = 0; fp == nullptr && k < n_I_options; ++k) {
            const char *dir = i_option[k];
            if (dir == nullptr) continue;
            size_t n = std::strlen(dir);
            if (n + name.size() + 2 > MAX_SEARCH_PATH) continue;
            path = dir;
            if (n == 0 || dir[n - 1] != '/') path += '/';
            path += name;
            fp = open_regular(path);
        }
        trace("   .g90 file %sfound\n", fp == nullptr ? "not " : "");
        if (fp != nullptr) return fp;
        if (library_path == nullptr || nature == 2) return nullptr;
    }
    if (library != nullptr) *library = 1;
    if (library_path == nullptr) return nullptr;
    std::string file = name;
    if (i8_option) {
        if (file == "omp_lib.mod") file = "omp_lib64.mod";
        else if (file == "iso_c_binding.mod") file = "iso_c_binding64.mod";
    }
    if (std::strlen(library_path) + file.size() + 2 > MAX_SEARCH_PATH) return nullptr;
    path = std::string(library_path) + "/" + file;
    return open_regular(path);
}

namespace {

Scope *find_used_in(Scope *scope, Stringptr name, int intrinsic, std::vector<Scope *> &seen)
{
    for (Scope *s : seen)
        if (s == scope) return nullptr;
    seen.push_back(scope);
    // The USE list is kept newest first; the modules are compared in the
    // order the USE records stood.
    std::vector<Scope *> used;
    for (Use_node *u = scope->use_list; u != nullptr; u = u->next)
        if (u->module != nullptr) used.insert(used.begin(), u->module);
    for (Scope *m : used) {
        Symbol *own = m->own_symbol;
        if (own != nullptr && own->sclass == S_MODULE && own->name == name &&
            ((own->mod.naming_flags & MODULE_INTRINSIC) != 0) == (intrinsic != 0))
            return m;
    }
    for (Scope *m : used) {
        Scope *r = find_used_in(m, name, intrinsic, seen);
        if (r != nullptr) return r;
    }
    return nullptr;
}

} // namespace

Scope *find_used_module(Scope *scope, Stringptr name, int intrinsic)
{
    // The host scopes are searched too (a type may come from a module the
    // host uses); every scope is visited once, so that USE cycles end.
    std::vector<Scope *> seen;
    for (Scope *s = scope; s != nullptr; s = s->parent) {
        Scope *r = find_used_in(s, name, intrinsic, seen);
        if (r != nullptr) return r;
    }
    return nullptr;
}

int read_stab(const char *src, int nature)
{
    install_reader_loader();
    return read_stab_reporting(src, nature, true, true);
}

void install_reader_loader()
{
    if (installed_loader == nullptr) installed_loader = &reader_loader;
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
