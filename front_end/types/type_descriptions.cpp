/*
 * Builds the type texts used in messages and works out KIND and LEN handles for types related to a
 * given instance. The node and symbol entry points send derived types, with both of their handles,
 * to describe_derived_type, and the rest to describe_type_kind. Texts assembled here are interned,
 * so callers receive pointers they need not free. The second half reads KIND values out of a dtp
 * vector: kind_from_dtp does the work, and the parent and component functions choose which type's
 * slots it reads.
 */
#include "types/type_descriptions.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/type_codes.h"
#include "core/alloc.h"
#include "diagnostics/catalogues.h"
#include "diagnostics/diagnostics.h"
#include "diagnostics/error_location.h"
#include "types/kinds.h"
#include "core/parse_tree.h"
#include "symbols/scopes.h"
#include "core/settings.h"
#include "core/string_table.h"
#include "types/type_params.h"
#include "semantics/descriptions.h"
#include "semantics/designators.h"
#include "symbols/symbols.h"
#include "zunf90.h"

namespace {

// The comparison is strict, so a type word equal to the base itself does not count as a symbol.
bool is_derived(uint32_t type) { return type > SYMPTR_BASE; }


// The text kept to the end of the run: interned, so that each distinct
// description is held once and stays reachable.
const char *keep(const std::string &text)
{
    return strptr_to_charp(addchs_(text.data(), int32_t(text.size())));
}

const char *name_of(const Symbol *s) { return strptr_to_charp(s->name); }

// The path of the scope a type is declared in, without the closing ":".
std::string host_prefix(const Scope *scope)
{
    // For a procedure p at depth 1 inside a module m at depth 0 the loop runs once, path becomes
    // "m:", and the result is "m:p". The caller then adds ":" and the type name.
    if (scope->own_symbol) {
        std::string own = name_of(scope->own_symbol);
        if (scope->depth <= 0) return own;
        // The enclosing scopes down to depth 0, outermost first.
        std::string path;
        int32_t members = 0;
        // Each name is put in front of the path built so far, which turns the inside-out walk into
        // outermost-first order. A scope without a symbol adds an empty name but keeps its colon.
        for (const Scope *p = scope->parent; p && p->depth >= 0; p = p->parent) {
            path = std::string(p->own_symbol ? name_of(p->own_symbol) : "") + ":" + path;
            ++members;
        }
        // A scope at depth d has d enclosing scopes at depths d-1 to 0, so another count means the
        // parent chain and the depths disagree.
        if (members != scope->depth) semerr("P: nesting/nhosts disagree");
        return path + own;
    }
    // Only a BLOCK may lack a symbol; it is identified by its source position instead, as
    // BLOCK@"a.f90":12, or as BLOCK construct(a.f90:12) from the main file name when decoding
    // yields no file.
    if (scope->kind != SCOPE_BLOCK) semerr("P: Unnamed scope not a BLOCK?");
    uint32_t place = scope->puroot ? tree_node(scope->puroot)->place : 0;
    Stringptr file = 0;
    int32_t line = 0;
    decode_lineno_info(place_file(place), int32_t(place_line(place)), &file, &line);
    // The fixed buffer receives just the line number and its punctuation. File names of unbounded
    // length go straight into the string.
    char buffer[64];
    std::string text;
    if (file) {
        text = "BLOCK@\"";
        text += strptr_to_charp(file);
        std::snprintf(buffer, sizeof buffer, "\":%d", line);
    } else {
        text = "BLOCK construct(";
        text += mainfilename ? mainfilename : "";
        std::snprintf(buffer, sizeof buffer, ":%d)", line);
    }
    return text + buffer;
}

} // namespace

const char *describe_derived_type(Symbol *type, uint32_t kpp, uint32_t lpp, int host)
{
    if (type->sclass != S_TYPE) semerr("P: $X not a type sym?", type);
    // With nothing to add, the symbol's own name is returned and no new text is interned.
    if (kpp == 0 && lpp == 0 && !host) return name_of(type);
    std::string text;
    if (host) {
        const Scope *scope = get_scope(type->scope_id);
        text = host_prefix(scope) + ":";
    }
    text += name_of(type);
    if (kpp != 0 || lpp != 0) {
        // The type parameters in the order of their list: KIND values when
        // known, LEN values only with a LEN vector.
        text += "(";
        // The list mixes KIND and LEN parameters, but each handle numbers its own sort from 1. For
        // parameters a (KIND), n (LEN), b (KIND), b is value 2 of kpp and n is record 1 of lpp.
        int32_t k = 0, l = 0;
        bool first = true;
        char number[32];
        for (const Symbol_cell *c = type->dt.type_params; c; c = c->next) {
            const Symbol *param = c->sym;
            bool is_kind = param->tparam.param_kind == 1;
            if (is_kind) ++k;
            else ++l;
            // The skip comes after the counters advance, so later positions stay right, and before
            // the comma is written, so no stray separator appears.
            if (!is_kind && lpp == 0) continue;
            if (!first) text += ",";
            first = false;
            text += name_of(param);
            text += "=";
            if (is_kind) {
                // Both tests must precede get_kind_param, which panics on a zero handle and on a
                // value that is not yet known.
                if (kpp != 0 && known_kind_param(kpp, k)) {
                    __ZUNf90_putlls(get_kind_param(kpp, k), number);
                    text += number;
                } else {
                    text += "?";
                }
                continue;
            }
            // The record's value is a length for LEN_CONSTANT and a node index for LEN_EXPRESSION.
            // The range test below keeps the conversion to Inode from being made on a value
            // outside 32 bits.
            Len_param v = get_len_param(lpp, l);
            if (v.code == LEN_CONSTANT) {
                __ZUNf90_putlls(v.value, number);
                text += number;
            } else if (v.code == LEN_DEFERRED) {
                text += ":";
            } else if (v.code == LEN_ASSUMED) {
                text += "*";
            } else if (v.code == LEN_EXPRESSION && v.value > 0 && v.value <= UINT32_MAX &&
                       describable(Inode(v.value))) {
                text += strptr_to_charp(description_of(Inode(v.value)));
            } else {
                text += "?";
            }
        }
        // A finished text looks like t(a=4,n=:), or t(a=?,n=:) when only the LEN vector was given.
        text += ")";
    }
    return keep(text);
}

const char *describe_type_and_type_params(uint32_t type, uint32_t kpp, uint32_t lpp)
{
    return describe_derived_type(symptr_to_symbolptr(type), kpp, lpp, 0);
}

const char *describe_type_kind(uint32_t type, int32_t kind, int32_t code)
{
    if (type == DT_CLASS_STAR) return "CLASS(*)";
    if (type == DT_SUBROUTINE || type == DT_SUBROUTINE_2) return typename_description[1];
    if (type == DT_HOLLERITH) return typename_description[0];
    // For a derived type the KIND word is a handle. No LEN handle reaches this function, so LEN
    // parameters are left out of the text.
    if (is_derived(type)) return describe_type_and_type_params(type, uint32_t(kind), 0);
    return cdtype_name(code >= 1 ? uint32_t(code) : resolve_kind(type, kind));
}

const char *describe_type_and_kind_of_node(Inode node)
{
    const Tree_node *n = tree_node(node);
    // Derived types are taken here rather than through describe_type_kind, which would lose the
    // LEN values held in the length word.
    if (is_derived(n->type)) return describe_type_and_type_params(n->type, n->kind, n->length);
    if (n->type == DT_CLASS_STAR && (n->flags & 0x6u) == 0) return "TYPE(*)";
    return describe_type_kind(n->type, int32_t(n->kind), int32_t(n->cdtype));
}

const char *describe_type_and_kind_of_symbol(const Symbol *s)
{
    if (is_derived(s->type)) return describe_type_and_type_params(s->type, uint32_t(s->kind), uint32_t(s->len));
    return describe_type_kind(s->type, s->kind, int32_t(s->cdtype));
}

Symbol *resolve_dtio(Symbol_cell *list, uint32_t kpp)
{
    if (kpp == 0) return list ? list->sym : nullptr;
    for (Symbol_cell *c = list; c; c = c->next) {
        const Symbol_cell *dummies = c->sym->proc.dummies;
        // A procedure without dummies, or whose first dummy has no KIND
        // parameters, cannot match.
        if (!dummies || !dummies->sym || dummies->sym->kind == 0) continue;
        // eq_kind_params panics on a zero handle, so the zero KIND test above must come first.
        if (eq_kind_params(uint32_t(dummies->sym->kind), kpp)) return c->sym;
    }
    return nullptr;
}

// With one KIND parameter at slot 2, dtp[1] equal to 3 and dtp[2] equal to 8, the vector is the
// single known value 8, which new_kind_params packs without storing it.
uint32_t kind_from_dtp(const Symbol *type, const int64_t *dtp)
{
    int32_t n = type->dt.n_kind_params;
    if (n <= 0) return 0;
    if (!dtp) {
        semerr("P: Missing dtp for kind?");
        return 0;
    }
    Kind_param *v = static_cast<Kind_param *>(malloc90(uint64_t(n) * sizeof(Kind_param)));
    int32_t k = 0;
    for (const Symbol_cell *c = type->dt.type_params; c; c = c->next) {
        const Symbol *param = c->sym;
        if (param->tparam.param_kind != TP_KIND) continue;
        // Stops a list longer than the count from writing past the end of v.
        if (k == n) {
            std::free(v);
            semerr("P: NK mismatch");
            return 0;
        }
        // dtp[1] is the exclusive upper bound for slots, and slots 0 and 1 never hold a parameter
        // value.
        int32_t i = param->tparam.dtpi;
        if (i < 2 || i >= dtp[1]) {
            std::free(v);
            semerr("P: Missing dtp for kind?");
            return 0;
        }
        v[k++] = Kind_param{0, dtp[i]};
    }
    // A list with fewer KIND parameters than the count leaves the rest 0
    // rather than undefined.
    for (; k < n; ++k) v[k] = Kind_param{0, 0};
    // Ownership of v passes on here, so it is freed only on the error paths above.
    return new_kind_params(n, v);
}

void set_parent_kind_len(Symbol *type, uint32_t kpp, uint32_t lpp, const int64_t *dtp,
                         Symbol *parent, uint32_t *parent_kpp, uint32_t *parent_lpp)
{
    const Type_fields &t = type->dt, &p = parent->dt;
    // Equal counts mean the extension added no KIND parameters, so the handle can be shared.
    // Otherwise the parent's own slots are read from dtp.
    if (p.n_kind_params == 0) *parent_kpp = 0;
    else if (p.n_kind_params == t.n_kind_params) *parent_kpp = kpp;
    else *parent_kpp = kind_from_dtp(parent, dtp);
    if (!parent_lpp) return;
    if (p.n_len_params == t.n_len_params) {
        *parent_lpp = lpp;
    } else if (p.n_len_params == 0 || lpp == 0) {
        *parent_lpp = 0;
    } else {
        // The parent's parameters are the first n of the extended type. From LEN values (5, *) a
        // parent with one LEN parameter gets just (5).
        int32_t n = p.n_len_params;
        Len_param *v = static_cast<Len_param *>(malloc90(uint64_t(n) * sizeof(Len_param)));
        for (int32_t i = 0; i < n; ++i) v[i] = get_len_param(lpp, i + 1);
        *parent_lpp = new_len_params(n, v);
    }
}

uint32_t parent_kind(Symbol *type, Symbol *parent, uint32_t kpp, const int64_t *dtp)
{
    uint32_t pkpp = 0;
    // The null last argument ends the call before any LEN vector is built, so the 0 passed for lpp
    // is not used.
    set_parent_kind_len(type, kpp, 0, dtp, parent, &pkpp, nullptr);
    return pkpp;
}

uint32_t pdt_component_kind_param_from_dtp(Symbol *component, const int64_t *dtp)
{
    // The slots come from the component's own type, so dtp must be laid out for that type.
    return kind_from_dtp(symptr_to_symbolptr(component->type), dtp);
}
