// Loading of a submodule's information file (".sub").
//
// The file is named after the unit: MOD:SUB is sought as "mod.sub.sub",
// in the current directory and the -I directories only.  Its first line is
// a header followed on the next line by the unit line (MODULE or
// SUBMODULE); the rest is an information file of its own, header line
// included, read into the unit's scope.  After the records, the bindings
// are followed to their targets and the expressions the records carry
// (component lengths, bounds and default values, the bounds of separate
// module procedures) are analysed.
#include <cctype>
#include <string>

#include "core/parse_tree.h"
#include "core/settings.h"
#include "core/string_table.h"
#include "core/type_spec.h"
#include "diagnostics/diagnostics.h"
#include "expr/expr.h"
#include "reader/info_reader.h"
#include "reader/records.h"
#include "symbols/end_of_scope.h"
#include "symbols/module_use.h"
#include "symbols/name_entry.h"
#include "symbols/scopes.h"
#include "symbols/symbol_lookup.h"
#include "symbols/symbols.h"

namespace {

// The unit line's fields after ','.
struct Unit_fields {
    int32_t access = ACCESS_PUBLIC, intrinsic = 0, save = 0, extra[2] = {0, 0};
};

Unit_fields read_unit_fields(Info_file &f, int c)
{
    Unit_fields u;
    if (c != ',') {
        if (c != '\n') report_format_error(f, "SUBMODULE line");
        return u;
    }
    int look = 0;
    u.access = readint(f, &look);
    if (input_version >= 8 && look == ',') u.intrinsic = readint(f, &look) & 1;
    if (input_version >= 15 && look == ',') u.save = readint(f, &look);
    if (input_version >= 23 && look == ',') u.extra[0] = readint(f, &look);
    if (input_version >= 23 && look == ',') u.extra[1] = readint(f, &look);
    if (look != '\n') report_format_error(f, "SUBMODULE line");
    return u;
}

Symbol *following(Symbol *s)
{
    return s == nullptr ? nullptr : ultimate_target(s);
}

// Type-bound procedures and procedure-pointer components lead to their
// targets.
void settle_bindings(Scope *unit)
{
    for (Symbol *t = unit->first_type; t != nullptr; t = t->dt.next_type) {
        for (Symbol *b = t->dt.bindings; b != nullptr; b = b->tbp.next_binding)
            if (b->tbp.interface == nullptr) b->tbp.procedure = following(b->tbp.procedure);
        for (Symbol *c = t->dt.first_component; c != nullptr; c = c->comp.next_component)
            if (c->sclass == S_PROC_COMPONENT) c->comp.interface = following(c->comp.interface);
    }
}

// A loaded expression analysed.  An expression whose analysis reports an
// error is a damaged file: the format error with the tag.  One that fails
// without a counted error (a construct not evaluated yet, a handler that
// fails after an earlier report) is left as loaded, and loading goes on.
void analyse_loaded(const Info_file &f, Inode tree, int mode, const char *tag)
{
    int errors = ypnerr_();
    if (!expr(tree, mode, 0) && ypnerr_() > errors) report_format_error(f, tag);
}

void analyse_component_expressions(const Info_file &f, Scope *unit)
{
    for (Symbol *t = unit->first_type; t != nullptr; t = t->dt.next_type) {
        for (Symbol *c = t->dt.first_component; c != nullptr; c = c->comp.next_component) {
            if (len_is_expression(c->len)) analyse_loaded(f, expression_of(c->len), EXPR_SPECIFICATION, "chrlen expr");
            arrayinfo *ai = c->ai;
            if (ai != nullptr && ai->shape_kind == SHAPE_PARAMETERISED) {
                for (int d = 0; d < ai->rank; ++d) {
                    const Dimension_entry &e = ai->dims[d];
                    if (e.lower_kind == BOUND_COMPONENT_EXPR) analyse_loaded(f, Inode(e.lower), EXPR_CONSTANT, "dim expr");
                    if (e.upper_kind == BOUND_COMPONENT_EXPR) analyse_loaded(f, Inode(e.upper), EXPR_CONSTANT, "dim expr");
                }
            }
            Inode init = c->comp.default_init;
            if (init != 0 && !(c->flags & (ATTR_POINTER | ATTR_ALLOCATABLE)) && tree_node(init)->type == 0)
                analyse_loaded(f, init, EXPR_CONSTANT, "definit");
        }
    }
}

void analyse_bounds(const Info_file &f, const Symbol *s)
{
    const arrayinfo *ai = s->ai;
    if (ai == nullptr) return;
    for (int d = 0; d < ai->rank; ++d) {
        const Dimension_entry &e = ai->dims[d];
        if (e.lower_kind == BOUND_EXPRESSION) analyse_loaded(f, Inode(e.lower), EXPR_SPECIFICATION, "bounds expr");
        if (e.upper_kind == BOUND_EXPRESSION) analyse_loaded(f, Inode(e.upper), EXPR_SPECIFICATION, "bounds expr");
    }
}

void analyse_separate_procedures(const Info_file &f, Scope *unit)
{
    for (uint32_t k = 0; k < unit->hash_size; ++k) {
        Symbol *p = unit->hash[k];
        if (p == nullptr || !is_proc_kind(p, PK_SEPARATE_INTERFACE)) continue;
        analyse_bounds(f, p->target != nullptr ? p->target : p);
        for (Symbol_cell *c = p->proc.dummies; c != nullptr; c = c->next)
            if (c->sym->sclass == S_VARIABLE) analyse_bounds(f, c->sym);
    }
}

} // namespace

Symbol *reader_load_submodule(Symbol *ancestor, const char *text, Stringptr parent)
{
    std::string file_name;
    for (const char *p = text; *p != '\0'; ++p)
        file_name += *p == ':' ? '.' : char(std::tolower(static_cast<unsigned char>(*p)));
    file_name += ".sub";
    std::string path = file_name;
    FILE *fp = search_for_module(path, file_name, 2, nullptr);
    if (fp == nullptr) {
        Stringptr unit_name = mkstring(text);
        yperr("E: Cannot find submodule $T of module $X", unit_name, ancestor);
        return nullptr;
    }
    Info_file f{fp, path};
    const int32_t saved_version = input_version;
    Scope *saved = current_scope;
    current_scope = global_scope;

    Header_fields h = read_header_fields(f);
    // The last field: before version 14 the -C=undefined flag alone (the
    // compatibility flag is then the run's), from 14 that flag in bit 0
    // and the compatibility flag above it.
    int32_t cundef = h.cundef, compatible = f77_option;
    if (input_version >= 14) {
        cundef = h.cundef & 1;
        compatible = h.cundef >> 1;
    }
    if (!first_header_seen()) report_format_error(f, "SUBMODULE header");

    read_word(f);
    Symbol *unit = nullptr;
    Unit_fields u;
    if (keyword_is("MODULE")) {
        read_word(f);
        Stringptr name = keyword_string();
        int c = take_char(f);
        while (c != ',' && c != '\n') c = take_char(f);
        u = read_unit_fields(f, c);
        Symptr m = ideclare_module(name, u.intrinsic);
        unit = symptr_to_symbolptr(m);
        unit->mod.default_access = u.access == ACCESS_PRIVATE ? ACCESS_PRIVATE : ACCESS_PUBLIC;
        begin_scope(SCOPE_MODULE);
        unit->mod.module_flags |= MODULE_NOT_PRESENT;
        iname_scope(m);
    } else if (keyword_is("SUBMODULE")) {
        if (take_char(f) != '(') report_format_error(f, "SUBMODULE");
        read_word(f);
        Stringptr ancestor_name = keyword_string();
        Stringptr parent_name = 0;
        int c = take_char(f);
        if (c == ':') {
            read_word(f);
            parent_name = keyword_string();
            c = take_char(f);
        }
        if (c != ')') report_format_error(f, "SUBMODULE parent");
        if (take_char(f) != ' ') report_format_error(f, "SUBMODULE blank");
        read_word(f);
        Stringptr name = keyword_string();
        if (name != parent)
            yperr("E: SUBMODULE info file is for $C instead of $T", strptr_to_charp(name), parent);
        u = read_unit_fields(f, take_char(f));
        Symptr sp = old_submodule(ancestor_name, parent_name, name);
        if (sp == 0) report_format_error(f, "SUBMODULE");
        unit = symptr_to_symbolptr(sp);
        unit->submod.module_flags |= MODULE_NOT_PRESENT;
    } else {
        display_error_message(MC_FATAL, 1608, f.name.c_str());
    }
    if (u.save) current_scope->save_all = 1;
    Scope *unit_scope = current_scope;

    const bool intrinsic = u.intrinsic != 0;
    check_later_header(h, unit->name, intrinsic);
    Stringptr named = unit->name;
    if (cundef && !Cundef_option) display_error_message(MC_FATAL, 1611, &named, "-C=undefined");
    else if (!cundef && Cundef_option) display_error_message(MC_FATAL, 1612, &named, "-C=undefined");
    else if (!intrinsic && compatible && !f77_option)
        display_error_message(MC_ERROR_U, 1611, &named, "-compatible");
    else if (!intrinsic && !compatible && f77_option)
        display_error_message(MC_ERROR_U, 1612, &named, "-compatible");

    read_lines_from_module(f, unit->name, 1, 1);
    settle_bindings(unit_scope);
    current_scope = unit_scope;
    end_scope();
    current_scope = unit_scope;
    Symbol *saved_pu = current_pu;
    current_pu = unit;
    analyse_component_expressions(f, unit_scope);
    analyse_separate_procedures(f, unit_scope);
    current_scope = saved;
    current_pu = saved_pu;
    input_version = saved_version;
    fclose(fp);
    return unit;
}
