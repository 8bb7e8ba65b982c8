// The dump of the loaded scopes (see reader_dump.h).  One line a scope,
// then one line a symbol, indented; a derived type's components follow on
// their own lines in declaration order.  Names are the symbols' own texts;
// a derived type is shown by its name, a handle never (handles depend on
// the order of loading, names do not).
#include "reader/reader_dump.h"

#include <algorithm>
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/parse_tree.h"
#include "core/string_table.h"
#include "core/type_codes.h"
#include "core/type_spec.h"
#include "reader/info_reader.h"
#include "reader/loaded_types.h"
#include "symbols/scopes.h"
#include "symbols/symbols.h"
#include "types/sizes.h"
#include "types/value_copy.h"
#include "types/value_store.h"

namespace {

// The attribute makes the compiler check the arguments from the third on against the format string
// in the second. It sits on a separate declaration because GCC does not accept it after the
// parameter list of a definition.
void add(std::string &out, const char *format, ...) __attribute__((format(printf, 2, 3)));
void add(std::string &out, const char *format, ...)
{
    // One call appends at most 511 characters: vsnprintf cuts what is longer and still ends the
    // buffer with a null. The character value in add_value is appended directly and has no such
    // limit.
    char buffer[512];
    va_list args;
    va_start(args, format);
    vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    out += buffer;
}

// Handle 0 means no name and gives "-", so the result can go straight to %s and to strcmp in the
// sort below.
const char *text(Stringptr s) { return s == 0 ? "-" : strptr_to_charp(s); }

std::string type_text(uint32_t type)
{
    // The word holds either an intrinsic type's code or the handle of a symbol, so this test must
    // come before the handle is turned into a pointer. A reference is not followed here: the name
    // shown is that of the symbol the word leads to.
    if (!is_derived_type_code(type)) return std::to_string(type);
    const Symbol *t = symptr_to_symbolptr(type);
    return std::string("TYPE(") + text(t->name) + ")";
}

// Adds nothing for a null descriptor. With constant bounds 1:10 in the first dimension and 0 to
// assumed size in the second, the text after the size is " 1:10 0:*".
void add_array(std::string &out, const arrayinfo *ai)
{
    if (ai == nullptr) return;
    add(out, " array(rank %d shape %d size %" PRId64 ":", ai->rank, ai->shape_kind, ai->size);
    // The rank is printed above as stored, but the walk stops after 31 dimensions, whatever the
    // rank says.
    for (int d = 0; d < ai->rank && d < 31; ++d) {
        const Dimension_entry &e = ai->dims[d];
        // Kind 1 alone has its number printed. The other kinds give a mark and leave v unused; one
        // without a mark here shows as "?" and its number.
        auto bound = [&](uint8_t kind, int64_t v) {
            if (kind == 1) add(out, "%" PRId64, v);
            else if (kind == 2 || kind == 6) add(out, "<expr>");
            else if (kind == 3) add(out, ":");
            else if (kind == 4) add(out, "*");
            else add(out, "?%d", kind);
        };
        out += ' ';
        bound(e.lower_kind, e.lower);
        out += ':';
        bound(e.upper_kind, e.upper);
    }
    out += ')';
}

void add_bytes(std::string &out, const uint8_t *p, int64_t n)
{
    // Two digits a byte in storage order, so the bytes 01 and ff give "01ff". The dots tell a cut
    // value from one of exactly 256 bytes.
    for (int64_t k = 0; k < n && k < 256; ++k) add(out, "%02x", p[k]);
    if (n > 256) out += "...";
}

// Node 0 means that there is no value and adds nothing, while a node whose value is missing is
// reported as "none".
void add_value(std::string &out, Symbol *s, Inode node)
{
    if (node == 0) return;
    if (!value_exists(node)) {
        out += " value(none)";
        return;
    }
    uint32_t cd = s->cdtype;
    // Arrays and derived types must be taken out first: an integer array has an integer cdtype
    // too, and the scalar branch below would show it as a single number. Here storage_size gives
    // the number of bytes to print.
    if (s->ai != nullptr || is_derived_type_code(cd)) {
        const uint8_t *p = static_cast<const uint8_t *>(get_valuep(node));
        out += " value(";
        if (p == nullptr) out += "null";
        else add_bytes(out, p, storage_size(s));
        out += ')';
        return;
    }
    if (is_integer_cdtype(cd) || is_logical_cdtype(cd)) {
        add(out, " value(%" PRId64 ")", get_iscalar(node));
    } else if (cd == CD_REAL4) {
        // Nine significant digits tell any two single precision values apart, and seventeen do so
        // for double precision. The single precision 0.1 therefore prints as 0.100000001.
        add(out, " value(%.9g)", double(get_fscalar(node)));
    } else if (cd == CD_HREAL) {
        add(out, " value(%.9g)", double(get_hscalar(node)));
    } else if (cd == CD_REAL8) {
        add(out, " value(%.17g)", get_dscalar(node));
    } else if (cd == CD_DDREAL) {
        DDReal v = get_ddscalar(node);
        // The two parts are printed separately, since adding them in double precision would round
        // the low part away.
        add(out, " value(%.17g + %.17g)", v.hi, v.lo);
    } else if (is_character_cdtype(cd)) {
        const char *p = static_cast<const char *>(get_valuep(node));
        int64_t n = storage_size(s);
        out += " value(\"";
        // Appending by length keeps null bytes inside the value and needs no terminator. A
        // negative size is raised to 0, as the conversion to size_t would make it huge.
        if (p != nullptr) out.append(p, size_t(std::max<int64_t>(n, 0)));
        out += "\")";
    } else {
        uint8_t buffer[64] = {};
        int64_t n = cdtype_size(cd, 0);
        // The remaining types are shown as raw bytes. The check keeps value_copy within the
        // 64-byte buffer; a type of another size adds nothing.
        if (n > 0 && n <= 64) {
            value_copy(node, buffer);
            out += " value(";
            add_bytes(out, buffer, n);
            out += ')';
        }
    }
}

// The procedure or ENTRY whose dummy list the procedure shares (a
// procedure completed from a named interface), or null when the list is
// its own.  The owner is the unit in whose scope the first dummy is
// declared.
const Symbol *list_owner(const Symbol *s)
{
    // The caller must have checked that the dummy list is not empty, because its first cell is
    // read here.
    const Scope *sc = scope_of(s->proc.dummies->sym);
    const Symbol *owner = sc != nullptr ? sc->own_symbol : nullptr;
    if (owner == nullptr || owner == s) return nullptr;
    // Sharing means the same first cell, not equal names. The class is tested before the list is
    // read, since a procedure and an ENTRY keep it in different fields.
    if (owner->sclass == S_PROCEDURE && owner->proc.dummies == s->proc.dummies) return owner;
    if (owner->sclass == S_ENTRY && owner->entry.dummies == s->proc.dummies) return owner;
    return nullptr;
}

// Writes one line. Most attributes are left out when zero or undecided, so a missing word stands
// for that default.
void add_symbol(std::string &out, Symbol *s, const char *indent)
{
    add(out, "%s%s class %d type %s kind %d len %d cdtype %s", indent, text(s->name), s->sclass,
        type_text(s->type).c_str(), s->kind, s->len, type_text(s->cdtype).c_str());
    if (s->storage_class != STG_UNDECIDED) add(out, " storage %d", s->storage_class);
    if (s->access != 0) add(out, " access %d", s->access);
    if (s->intent != 0) add(out, " intent %d", s->intent);
    // The count is read as signed 16 bits, so a stored 0xffff prints as -1, the count load_proc
    // accepts for an implicit procedure first referenced without arguments.
    if (s->sclass == S_PROCEDURE)
        add(out, " pkind %d dummies %d", s->pkind, int32_t(int16_t(s->proc.n_dummies)));
    if (s->flags != 0) add(out, " attr %x", s->flags);
    if (s->eflags != 0) add(out, " ebits %x", s->eflags);
    if (s->eeflags != 0) add(out, " eeattr %x", s->eeflags);
    add_array(out, s->ai);
    if (s->sclass == S_PARAMETER) add_value(out, s, s->param.value);
    // The meaning of target depends on the class: a variable's common block, the symbol a
    // reference leads to, or a procedure's result variable.
    if (s->sclass == S_VARIABLE && s->target != nullptr) add(out, " common %s", text(s->target->name));
    if (s->sclass == S_VARIABLE && s->target != nullptr)
        add(out, " offset %" PRId64, s->var.common_offset);
    if (s->sclass == S_REFERENCE && s->target != nullptr) {
        const Symbol *t = s->target;
        add(out, " -> %s", text(t->name));
        // A single link is followed, so a chain of references shows step by step. The scope's name
        // after "@" tells targets of the same name apart, as in "x@m".
        const Scope *ts = scope_of(t);
        if (ts != nullptr && ts->own_symbol != nullptr) add(out, "@%s", text(ts->own_symbol->name));
    }
    if (s->sclass == S_COMMON) {
        add(out, " size %" PRId64 " members", s->common.size);
        for (Symbol_cell *c = s->common.members; c != nullptr; c = c->next)
            add(out, " %s", text(c->sym->name));
    }
    if (s->sclass == S_NAMELIST) {
        out += " members";
        for (Symbol_cell *c = s->group.objects; c != nullptr; c = c->next)
            add(out, " %s", text(c->sym->name));
    }
    if (s->sclass == S_GENERIC) {
        out += " specifics";
        for (Symbol_cell *c = s->gen.specifics; c != nullptr; c = c->next)
            add(out, " %s", text(c->sym->name));
    }
    if (s->sclass == S_PROCEDURE && s->proc.dummies != nullptr) {
        out += " args";
        for (Symbol_cell *c = s->proc.dummies; c != nullptr; c = c->next)
            add(out, " %s", text(c->sym->name));
        const Symbol *owner = list_owner(s);
        if (owner != nullptr) {
            add(out, " (list of %s", text(owner->name));
            const Scope *home = scope_of(owner);
            if (home != nullptr && home->own_symbol != nullptr) add(out, "@%s", text(home->own_symbol->name));
            out += ')';
        }
    }
    if (s->sclass == S_PROCEDURE && s->target != nullptr) add(out, " result %s", text(s->target->name));
    if (s->sclass == S_TYPE) {
        add(out, " size %" PRId64 " align %d flags %x", s->dt.type_size, s->dt.type_align,
            s->dt.type_flags);
        const Loaded_type *lt = loaded_type(s);
        if (lt != nullptr && lt->init_procedure != nullptr)
            add(out, " init %s", text(lt->init_procedure->name));
    }
    if (s->sclass == S_COMPONENT || s->sclass == S_PROC_COMPONENT) {
        if (loaded_component(s) != nullptr) add(out, " offset %" PRId64, s->comp.comp_offset);
        if (s->comp.default_init != 0) {
            Inode init = s->comp.default_init;
            // A constant initialiser is printed as a value; for another tree just the node type of
            // its root is given.
            if (tree_node(init)->ntype == 0 && value_exists(init)) {
                out += " init";
                // The class is changed on a local copy, which leaves the loaded component as it
                // was. In add_value the class can matter only to storage_size.
                Symbol copy = *s;
                copy.sclass = S_PARAMETER;
                add_value(out, &copy, init);
            } else {
                add(out, " init(tree %u)", tree_node(init)->ntype);
            }
        }
    }
    out += '\n';
}

} // namespace

std::string dump_loaded_scopes()
{
    std::string out;
    // Scope numbers start at 1 and scope_number is itself in use, hence the inclusive bound.
    for (uint32_t id = 1; id <= scope_number; ++id) {
        Scope *sc = get_scope(id);
        add(out, "scope %u kind %d", id, sc->kind);
        if (sc->own_symbol != nullptr) add(out, " %s", text(sc->own_symbol->name));
        if (sc->parent != nullptr) add(out, " in %u", sc->parent->id);
        if (sc->save_all) add(out, " save %d", sc->save_all);
        for (Use_node *u = sc->use_list; u != nullptr; u = u->next)
            if (u->module != nullptr && u->module->own_symbol != nullptr)
                add(out, " uses %s", text(u->module->own_symbol->name));
        out += '\n';
        std::vector<Symbol *> symbols;
        for (uint32_t k = 0; k < sc->hash_size; ++k)
            if (sc->hash[k] != nullptr) symbols.push_back(sc->hash[k]);
        // Slot order follows the hashing, so the symbols are sorted by name. Symbols of different
        // classes may share a name; the class then decides.
        std::sort(symbols.begin(), symbols.end(), [](const Symbol *a, const Symbol *b) {
            int c = std::strcmp(text(a->name), text(b->name));
            return c != 0 ? c < 0 : a->sclass < b->sclass;
        });
        for (Symbol *s : symbols) {
            add_symbol(out, s, "  ");
            // Components keep the order of their chain and are not sorted. The "%" in the indent
            // reaches add as an argument, not as a format, and marks the line as a component's.
            if (s->sclass == S_TYPE)
                for (Symbol *c = s->dt.first_component; c != nullptr; c = c->comp.next_component)
                    add_symbol(out, c, "    %");
        }
        for (Equivalence_group *g = sc->equivalences; g != nullptr; g = g->next) {
            add(out, "  EQUIVALENCE group %d", g->words[2]);
            if (g->common != nullptr) add(out, " common %s", text(g->common->name));
            for (Equivalence_item *i = g->items; i != nullptr; i = i->next)
                add(out, " %s@%" PRId64, text(i->variable->name), i->offset);
            out += '\n';
        }
    }
    return out;
}
