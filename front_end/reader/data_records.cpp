// Records of data entities, storage and association: VAR, PARAMETER,
// COMMON, NAMELIST, EQUIV, GENERIC, LABEL, USE and REF.
#include <algorithm>
#include <cstring>
#include <string>

#include "core/alloc.h"
#include "core/string_table.h"
#include "core/type_codes.h"
#include "diagnostics/diagnostics.h"
#include "reader/format_bits.h"
#include "reader/info_reader.h"
#include "reader/records.h"
#include "symbols/host_association.h"
#include "symbols/module_use.h"
#include "symbols/name_entry.h"
#include "symbols/procedure_kinds.h"
#include "symbols/scope_checks.h"
#include "symbols/scopes.h"
#include "symbols/symbol_entry.h"
#include "symbols/symbol_lookup.h"
#include "symbols/symbols.h"
#include "symbols/use_completion.h"
#include "types/sizes.h"
#include "types/value_copy.h"
#include "types/value_store.h"

namespace {

// The longest local or remote name of a USE item.
constexpr size_t MAX_USE_NAME = 199;

// Both fields are set because the cell comes from malloc90. Passing the old head as next puts the
// cell in front of a list; passing null makes it the last one.
Symbol_cell *new_cell(Symbol *s, Symbol_cell *next)
{
    Symbol_cell *c = static_cast<Symbol_cell *>(malloc90(sizeof(Symbol_cell)));
    c->sym = s;
    c->next = next;
    return c;
}

// Appends to a list kept in file order.
void append_cell(Symbol_cell **list, Symbol *s)
{
    while (*list != nullptr) list = &(*list)->next;
    *list = new_cell(s, nullptr);
}

// Member names (words) separated by ','; the character after the last is
// taken and dropped.
template <class Each>
void read_member_names(Info_file &f, Each each)
{
    // A word is read before any separator is looked at, so this loop needs at least one name. A
    // caller whose list can be empty must test for that first, as load_generic does.
    for (;;) {
        read_word(f);
        // The name is handed over before the separator is read, so a callback that reports an
        // error leaves the file positioned just after the offending name.
        each(keyword_string());
        int c = take_char(f);
        if (c != ',') {
            // Only a newline is consumed for good. Any other character goes back, so the caller's
            // next read still sees it.
            if (c != '\n') push_back(f, c);
            return;
        }
    }
}

// Nature 3 accepts either class of module, 1 only an intrinsic one and 2 only a non-intrinsic one:
// with nature 2 the left side is false, which matches when the intrinsic bit is clear.
bool same_class_for_use(const Symbol *m, int nature)
{
    bool intrinsic = (m->mod.naming_flags & MODULE_INTRINSIC) != 0;
    return nature == 3 || (nature == 1) == intrinsic;
}

} // namespace

Symbol *load_var(Info_file &f)
{
    // The record's own keyword has to be tested now, because read_word replaces the current
    // keyword with the variable's name.
    const bool idovar = keyword_is("IDOVAR");
    int32_t bind = keyword_is("BINDVAR") ? load_bindname(f) : 0;
    read_word(f);
    Symbol *v = declare_symbol(keyword_string(), idovar ? S_IDOVAR : S_VARIABLE);
    if (v->sclass < S_NAME) report_format_error(f, "load_var");
    int32_t storage = readint(f);
    // The range is checked before the value is narrowed to a byte; without this 256 would be
    // stored as storage class 0.
    if (storage < 0 || storage > UINT8_MAX) report_format_error(f, "load_var");
    v->storage_class = uint8_t(storage);
    // Formats below 12 carry the intent as a further integer here. It must be read in just those
    // versions, or every later field of the record is taken from the wrong place.
    if (input_version < 12) v->intent = uint8_t(readint(f));
    v->var.bind_name = Stringptr(bind > 0 ? bind : 0);
    // A '/' here opens a COMMON block name, which is read together with its closing '/'. Any other
    // character is a separator and is dropped.
    int c = take_char(f);
    if (c == '/') {
        read_word(f);
        v->target = get_symbol(keyword_string(), S_COMMON);
        take_char(f);
    }
    c = take_char(f);
    // The start of a word means that a result name follows, so the character is put back for
    // read_word to take the whole name. Anything else is consumed and result_of is left alone.
    if (is_word_start(c)) {
        push_back(f, c);
        read_word(f);
        v->result_of = get_symbol(keyword_string(), S_NAME);
    }
    load_namesym(f, v);
    // The mask is applied after load_namesym so that it also clears any of these bits which that
    // call leaves set.
    v->flags &= ~ATTR_DROPPED_ON_LOAD;
    // This applies to format 18 alone and needs the type, kind and array information, so it has to
    // follow load_namesym. read_component applies the same rule to components.
    if (input_version == 18 && (v->flags & ATTR_ALLOCATABLE) && v->ai != nullptr &&
        is_derived_type_code(v->type) && v->kind != 0)
        v->eflags |= EBITS_V18_ALLOCATABLE_PDT;
    return v;
}

void load_parameter(Info_file &f)
{
    read_word(f);
    Symbol *p = declare_symbol(keyword_string(), S_PARAMETER);
    // A name already of another kind (a COMMON block, a generic) is a
    // damaged file: it has no value or size to take.
    if (p->sclass != S_PARAMETER) report_format_error(f, "load_parameter");
    // The attributes come first in the record and are needed first: load_value is given the
    // symbol, and the size and type tests below read its cdtype and ai.
    load_namesym(f, p);
    p->param.value = load_value(f, p);
    int64_t size = storage_size(p);
    bool derived = is_derived_type_code(p->cdtype);
    // A derived-type scalar takes the pointer from get_valuep whatever its storage size, even
    // zero. Arrays and character values do so only from size 1 up, and with a smaller size
    // value_copy is not set.
    if (derived && p->ai == nullptr) {
        p->param.value_copy = get_valuep(p->param.value);
    } else if (size >= 1 && (p->ai != nullptr || derived || is_character_cdtype(p->cdtype) ||
                             p->cdtype == CD_CHARACTER_24)) {
        p->param.value_copy = get_valuep(p->param.value);
    } else if (size >= 1) {
        // The copy holds the value's image, whatever the storage size says
        // (a damaged attribute word can make it that of a descriptor).
        size = std::max(size, cdtype_size(p->cdtype, 0));
        // With a storage size of 4 and a cdtype size of 8, for example, 8 bytes are allocated, so
        // value_copy has room for the whole value.
        p->param.value_copy = malloc90(uint64_t(size));
        value_copy(p->param.value, p->param.value_copy);
    }
}

void load_common(Info_file &f)
{
    int32_t bind = keyword_is("BINDCOMMON") ? load_bindname(f) : 0;
    expect_char(f, '/', nullptr);
    read_word(f);
    Symbol *b = declare_symbol(keyword_string(), S_COMMON);
    expect_char(f, '/', nullptr);
    // The block size is taken from the record as it stands; the running offset below serves only
    // to place the members.
    b->common.size = read_Long_look(f, nullptr);
    // The flags must be in place before the members are read, since the placement of each member
    // tests COMMON_FLAG_ALIGN4.
    b->common.common_flags = uint32_t(readint(f));
    b->common.bind_name = Stringptr(bind > 0 ? bind : 0);
    expect_char(f, ' ', nullptr);
    // The callback captures this by reference, so it carries the end of one member over to the
    // placement of the next.
    int64_t offset = 0;
    read_member_names(f, [&](Stringptr name) {
        Symbol *m = get_symbol(name, S_VARIABLE);
        // The class and the existence of a size are checked before align and storage_size use the
        // member's type words.
        if (m->sclass != S_VARIABLE || !sized_entity(m)) report_format_error(f, "load_common member");
        append_cell(&b->common.members, m);
        // A member with this flag keeps its place in the member list, but gets no offset here and
        // does not move the running offset.
        if (m->flags & ATTR_EQUIV_COMMON) return;
        bool pointer = (m->flags & ATTR_POINTER) != 0;
        int64_t aligned = align(offset, m->cdtype, uint32_t(m->kind), uint32_t(m->len), nullptr,
                                pointer ? 1 : 0);
        if (aligned < 0) report_format_error(f, "load_common offset");
        // A double (or double complex) that alignment would move by 4
        // stays at the 4-byte boundary only where the block allows it
        // (flag bit 1) and the member is of the storage class that may
        // sit there; otherwise it takes the aligned offset (an INTEGER(4)
        // then a REAL(8) gives 0 and 8).  Reading the fixup rule as a
        // requirement would make an ordinary block an internal error.
        if (aligned - offset == 4 && !pointer &&
            (m->cdtype == CD_REAL8 || m->cdtype == CD_COMPLEX8) &&
            (b->common.common_flags & COMMON_FLAG_ALIGN4) &&
            m->storage_class == STG_INNER_REF) {
            // With the running offset at 4 and the aligned one at 8, the member stays at 4. A
            // running offset that is not a multiple of 4 cannot be accepted for this storage
            // class.
            if (offset % 4 != 0) report_format_error(f, "load_common alignment");
            aligned = offset;
        }
        m->var.common_offset = aligned;
        int64_t size = storage_size(m);
        if (size < 0) report_format_error(f, "load_common size");
        // For an INTEGER(4) and then a REAL(8) the offset goes from 0 to 4, then from 8 to 16.
        // Where the 4-byte exception applies, the REAL(8) sits at 4 and the offset becomes 12.
        offset = aligned + size;
    });
}

void load_namelist(Info_file &f)
{
    expect_char(f, '/', nullptr);
    read_word(f);
    Symbol *g = declare_symbol(keyword_string(), S_NAMELIST);
    expect_char(f, '/', nullptr);
    // The version byte is in the file from format 24 on. For older files 1 is stored and nothing
    // is read, so the next integer is the group number in both cases.
    g->group.version_byte = uint8_t(input_version >= 24 ? readint(f) : 1);
    g->group.number = readint(f);
    expect_char(f, ' ', nullptr);
    read_member_names(f, [&](Stringptr name) {
        // Appending keeps the objects in file order, which matters because namelist output follows
        // the order of the group.
        append_cell(&g->group.objects, get_symbol(name, S_VARIABLE));
    });
}

void load_equiv(Info_file &f)
{
    Equivalence_group *g = static_cast<Equivalence_group *>(malloc90(sizeof(Equivalence_group)));
    // Zeroing makes next, items and common null. The walk to the end of the scope's list relies on
    // a null next, and a group without a COMMON block keeps its null common.
    std::memset(g, 0, sizeof *g);
    Equivalence_group **at = &current_scope->equivalences;
    while (*at != nullptr) at = &(*at)->next;
    *at = g;
    g->words[0] = readint(f);
    g->numbers[0] = read_Long_look(f, nullptr);
    g->numbers[1] = read_Long_look(f, nullptr);
    g->words[1] = readint(f);
    g->words[2] = readint(f);
    g->words[3] = readint(f);
    // Either a ':' follows directly, or a block name between slashes and then the ':'. In both
    // cases the item list starts right after the colon.
    int c = take_char(f);
    if (c == '/') {
        read_word(f);
        g->common = get_symbol(keyword_string(), S_COMMON);
        expect_char(f, '/', nullptr);
        expect_char(f, ':', nullptr);
    } else if (c != ':') {
        report_format_error(f, nullptr);
    }
    Equivalence_item **item = &g->items;
    for (;;) {
        int64_t offset = read_Long_look(f, nullptr);
        read_word(f);
        Symbol *v = get_symbol(keyword_string(), S_VARIABLE);
        // Each member is marked with the group's third word. A variable listed in several groups
        // keeps the value of the group read last.
        v->var.equiv_group = g->words[2];
        Equivalence_item *it = static_cast<Equivalence_item *>(malloc90(sizeof(Equivalence_item)));
        *it = Equivalence_item{nullptr, offset, v};
        *item = it;
        // Keeping the address of the last link lets items be added in file order without walking
        // the list again.
        item = &it->next;
        c = take_char(f);
        if (c != ',') {
            if (c != '\n') push_back(f, c);
            return;
        }
    }
}

void load_generic(Info_file &f)
{
    read_thing(f);
    Symbol *g = load_generic_symbol(keyword_string());
    expect_char(f, ':', "load_generic");
    g->gen.from_module = 1;
    expect_char(f, ' ', nullptr);
    int c = take_char(f);
    // A newline straight after the header is a generic without specifics; read_member_names would
    // try to read a name there.
    if (c == '\n') return;
    push_back(f, c);
    read_member_names(f, [&](Stringptr name) {
        Symbol *p = get_symbol(name, S_PROCEDURE);
        // A specific procedure may share its generic's name, in which case the lookup finds the
        // generic. The procedure held in gen.specific is then the one to list.
        if (p->sclass == S_GENERIC && p->name == name && p->gen.specific != nullptr)
            p = p->gen.specific;
        // Specifics are put in front, so a record listing A,B,C gives the list C, B, A.
        if (g->sclass == S_GENERIC) g->gen.specifics = new_cell(p, g->gen.specifics);
    });
}

Symbol *load_label(Info_file &f)
{
    int c = take_char(f);
    while (c == ' ') c = take_char(f);
    // The label is collected as text and declared under that string, without conversion to a
    // number.
    std::string text(1, char(c));
    for (c = take_char(f); c >= '0' && c <= '9'; c = take_char(f)) {
        if (text.size() >= MAX_USE_NAME) report_format_error(f, "load_label");
        text += char(c);
    }
    if (c != '\n') report_format_error(f, "load_label");
    Symbol *l = declare_symbol(addchs_(text.data(), int32_t(text.size())), S_LABEL);
    l->label.alt_return = -1;
    return l;
}

namespace {

// A USE cycle: the module is being read (its scope is still open).
bool being_read(const Symbol *m)
{
    // The walk finds a module whose scope encloses the current one. The naming flag below also
    // catches a module that is not on this chain.
    for (Scope *s = current_scope; s != nullptr; s = s->parent)
        if (s->own_symbol == m) return true;
    return (m->mod.naming_flags & MODULE_SCOPE_NAMED) != 0;
}

// The local name of a USE item: everything up to "=>".
Stringptr read_local_name(Info_file &f)
{
    std::string name;
    for (;;) {
        int c = take_char(f);
        // An '=' may belong to an operator name, so only "=>" ends the local name. For "(==)=>"
        // the first '=' is followed by another, both are kept, and the later "=>" stops the loop
        // with "(==)".
        if (c == '=') {
            int d = take_char(f);
            if (d == '>') break;
            name += char(c);
            c = d;
        }
        if (c == '\n') report_format_error(f, "read_local_name");
        name += char(c);
        if (name.size() > MAX_USE_NAME) report_format_error(f, "read_local_name");
    }
    return addchs_(name.data(), int32_t(name.size()));
}

// The module's name for it: up to a blank (consumed), ',' or newline.
Stringptr read_remote_name(Info_file &f)
{
    std::string name;
    for (;;) {
        int c = take_char(f);
        if (c == ' ') break;
        // The separator goes back because read_use takes it next, to decide whether another item
        // follows.
        if (c == ',' || c == '\n') {
            push_back(f, c);
            break;
        }
        name += char(c);
        if (name.size() > MAX_USE_NAME) report_format_error(f, "read_remote_name");
    }
    return addchs_(name.data(), int32_t(name.size()));
}

} // namespace

void read_use(Info_file &f)
{
    read_word(f);
    Stringptr name = keyword_string();
    int nature = 3;
    if (input_version >= 7) {
        int d = take_char(f);
        if (d < '0' || d > '2') report_format_error(f, "read_use");
        // The digits 0, 1 and 2 become natures 1, 2 and 3. Formats below 7 have no digit and keep
        // 3, which accepts either class of module.
        nature = d - '0' + 1;
    }
    int c = take_char(f);
    int only = 0;
    if (c == ',') {
        read_word(f);
        if (!keyword_is("ONLY")) report_format_error(f, "read_use");
        only = 1;
        c = take_char(f);
    }
    Symbol *m = find_in_scope(name, S_MODULE, global_scope, 1, 0);
    // An intrinsic and a non-intrinsic module can share a name. If the one found is of the wrong
    // class its twin is tried, and a null twin leaves the matter to use_module.
    if (m != nullptr && m->sclass == S_MODULE && !same_class_for_use(m, nature)) m = m->mod.twin;
    if (m != nullptr) {
        if (m->sclass != S_MODULE) {
            display_error_message(MC_ERROR, 5483, m, current_scope);
            if (m->sclass == S_PROCEDURE && m->pkind == PK_EXTERNAL)
                display_error_message(MC_FATAL, 1888, m->name);
            else if (m->sclass == S_ENTRY && m->entry.procedure != nullptr &&
                     m->entry.procedure->pkind == PK_EXTERNAL)
                display_error_message(MC_FATAL, 1888, m->name);
            else if (m->sclass == S_PROCEDURE && m->pkind == PK_MAIN)
                display_error_message(MC_FATAL, 1889, m->name);
            else if (m->sclass == S_PROCEDURE && m->pkind == PK_BLOCK_DATA)
                display_error_message(MC_FATAL, 1890, m->name);
            else
                report_format_error(f, "read_use: not a module");
        }
        if (!(m->mod.module_flags & MODULE_NOT_PRESENT)) {
            const Symbol *own = current_scope->own_symbol;
            display_error_message(MC_ERROR, 4062, name, own != nullptr ? own->name : 0);
            display_error_message(MC_FATAL, 4063, name);
        }
        if (being_read(m)) report_format_error(f, "USE cycle");
    }
    // input_version is shared by the readers and use_module may change it. The rest of this record
    // must still be read by the rules of the current file's own version.
    const int32_t version = input_version;
    Symptr handle = use_module(name, only, nature);
    input_version = version;
    if (handle == 0) display_error_message(MC_FATAL, 4064, name);
    Symbol *used = symptr_to_symbolptr(handle);
    Use_node *node = use_node_of(current_scope, used);
    while (c == ',' || c == ':') {
        Stringptr local = read_local_name(f);
        Stringptr remote = read_remote_name(f);
        use_list(handle, remote, local);
        Rename *newest = node != nullptr ? node->renames : nullptr;
        // After use_list the newest rename is expected at the head of the node's list. If its
        // local name is not the one just read, the item was not accepted and the USE fails.
        if (newest != nullptr && newest->local_name == local) {
            newest->used = 1;
            c = take_char(f);
        } else {
            const Symbol *own = current_scope->own_symbol;
            Stringptr here = own != nullptr ? own->name : 0;
            display_error_message(MC_ERROR, 4065, local, here, remote, here);
            display_error_message(MC_FATAL, 4066);
        }
    }
    end_use_statement(handle);
    // The loop stops at the first character that is neither ',' nor ':', and only a newline
    // properly ends the record.
    if (c != '\n') report_format_error(f, "read_use");
}

void read_ref(Info_file &f)
{
    read_word_or_operator(f);
    // Each name is fetched at once, since the next read replaces the keyword buffer.
    Stringptr local = keyword_string();
    expect_char(f, '(', "read_ref: missing '('");
    read_word_or_operator(f);
    Stringptr entity = keyword_string();
    expect_char(f, '@', "read_ref: '@' expected");
    read_word(f);
    Stringptr module = keyword_string();
    expect_char(f, ')', "read_ref: missing ')'");
    expect_char(f, ',', "read_ref: missing ','");
    int c = take_char(f);
    if (c < '0' || c > '2') report_format_error(f, "read_ref: unrecognised access type");
    expect_char(f, '\n', "read_ref: expected eoln");
    // For "X(Y@M),1" this makes X a reference to entity Y of module M, with access 1.
    create_reference(local, entity, module, uint8_t(c - '0'));
}
