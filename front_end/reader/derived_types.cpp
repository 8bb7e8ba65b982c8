// TYPE records: a derived type's header, type parameters and parent, its
// components with their attribute parts and default values, the CONTAINS
// part of bindings, and after the type its storage order, alignment and
// default-initialisation procedure.
#include <string>
#include <unordered_map>

#include "core/alloc.h"
#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/string_table.h"
#include "core/type_codes.h"
#include "diagnostics/diagnostics.h"
#include "reader/format_bits.h"
#include "reader/info_reader.h"
#include "reader/loaded_types.h"
#include "reader/records.h"
#include "semantics/type_rules.h"
#include "symbols/components.h"
#include "symbols/dummy_arguments.h"
#include "symbols/end_of_scope.h"
#include "symbols/host_association.h"
#include "symbols/procedure_kinds.h"
#include "symbols/scopes.h"
#include "symbols/symbol_attributes.h"
#include "symbols/symbol_classes.h"
#include "symbols/symbol_entry.h"
#include "symbols/symbol_lookup.h"
#include "symbols/symbols.h"
#include "symbols/type_extension.h"
#include "types/kinds.h"
#include "types/sizes.h"
#include "types/type_params.h"
#include "types/value_store.h"

namespace {

// Facts read from the file that have no place in the symbol itself, keyed by the symbol's address.
// Adding entries to an unordered_map does not move existing ones, so references taken during a
// load stay valid until the maps are cleared.
std::unordered_map<const Symbol *, Loaded_type> types;
// The same for components. read_component creates the entry, and load_type later uses its
// alignment and adds the map component.
std::unordered_map<const Symbol *, Loaded_component> components;

// The longest type-parameter name.
constexpr size_t MAX_PARAM_NAME = 198;
// Slot numbers of type parameters start here.
constexpr int32_t FIRST_TP_SLOT = 2;
// The strictest alignment of any datum.
constexpr int64_t STRICTEST_ALIGNMENT = 8;
// Binding flags.
constexpr uint32_t BINDING_DEFERRED = 0x1, BINDING_NON_OVERRIDABLE = 0x2;

// One type parameter as parsed, held until the parent is known, since only then can inherited
// entries be told from new ones. default_value counts only when has_default is set.
struct Param_entry {
    bool is_kind;
    uint32_t cdtype;
    Stringptr name;
    bool has_default;
    int64_t default_value;
};

Symbol *following_references(Symbol *s)
{
    // A host reference has to be resolved before ultimate_target can follow it to the entity it
    // stands for.
    if (s->sclass == S_HOSTREF) resolve_as_host(s);
    return ultimate_target(s);
}

// The PASS word: NOPASS, PASSDEF or PASS(name).
Stringptr read_pass(Info_file &f, const char *tag_open, const char *tag_close, const char *tag_word)
{
    read_word(f);
    // The two fixed results share the return type with a real name, so callers store whatever
    // comes back directly in pass_name. The tags only tell which caller's error is reported.
    if (keyword_is("NOPASS")) return PASS_NONE;
    if (keyword_is("PASSDEF")) return PASS_DEFAULT;
    if (!keyword_is("PASS")) report_format_error(f, tag_word);
    expect_char(f, '(', tag_open);
    read_word(f);
    Stringptr name = keyword_string();
    expect_char(f, ')', tag_close);
    return name;
}

// Reads entries introduced by K for a kind or L for a length parameter, up to the end of the line.
// The one character read beyond the list is returned through held, and the caller must use it or
// put it back.
std::vector<Param_entry> read_param_list(Info_file &f, int *held)
{
    std::vector<Param_entry> list;
    int c = take_char(f);
    if (c != 'K' && c != 'L') {
        *held = c;
        // With neither K nor L the type has no parameter list, and the character already belongs
        // to what comes next, such as the '(' of a parent.
        return list;
    }
    for (;;) {
        Param_entry e{c == 'K', 0, 0, false, 0};
        int32_t cd = readint(f);
        // The code is bounded on both sides before is_integer_cdtype is asked about it; only
        // integer types can be type parameters.
        if (cd <= 0 || cd >= CDTYPE_CODES || !is_integer_cdtype(uint32_t(cd))) report_format_error(f, nullptr);
        e.cdtype = uint32_t(cd);
        std::string name;
        c = take_char(f);
        while (is_word_char(c)) {
            name += char(c);
            if (name.size() > MAX_PARAM_NAME) report_format_error(f, nullptr);
            c = take_char(f);
        }
        if (name.empty()) report_format_error(f, nullptr);
        e.name = addchs_(name.data(), int32_t(name.size()));
        if (c == '=') {
            // Only a literal default can be held in default_value, so a parenthesised expression
            // is refused.
            if (peek_char(f) == '(') report_format_error(f, "type parameter default expression");
            e.has_default = true;
            // The character after the number replaces c, so the separator tests below work alike
            // with and without a default.
            e.default_value = read_Long_look(f, &c);
        }
        list.push_back(e);
        if (c == '\n') break;
        if (c != ',') report_format_error(f, nullptr);
        // A comma promises another entry, so a list that ends in a comma is an error.
        c = take_char(f);
        if (c != 'K' && c != 'L') report_format_error(f, nullptr);
    }
    *held = take_char(f);
    return list;
}

// Declares the parameters that the type itself adds. The list starts with the inherited ones, so
// as many leading entries as the parent has parameters are passed over.
void declare_params(Symbol *t, const std::vector<Param_entry> &list, Symbol *parent)
{
    size_t skip = 0;
    int32_t slot = FIRST_TP_SLOT;
    if (parent != nullptr) {
        skip = size_t(parent->dt.n_kind_params + parent->dt.n_len_params);
        const Loaded_type *pl = loaded_type(parent);
        // The parent's slot word is the length of its vector and so the first free slot. A parent
        // with one parameter in slot 2 has the word 3, and the extension's first parameter gets
        // slot 3.
        if (pl != nullptr && pl->tp_slot != 0) slot = pl->tp_slot;
    }
    for (size_t k = skip; k < list.size(); ++k) {
        const Param_entry &e = list[k];
        Symbol *p = symptr_to_symbolptr(new_type_param(e.name));
        // If the name did not yield a type parameter the entry is passed over, without using up a
        // slot or being counted.
        if (p->sclass != S_TYPE_PARAM) continue;
        p->type = DT_INTEGER;
        p->cdtype = e.cdtype;
        p->kind = find_kind(e.cdtype);
        p->tparam.param_kind = e.is_kind ? 1 : 2;
        p->tparam.dtpi = slot++;
        if (e.has_default) {
            p->tparam.default_value = e.default_value;
            // The default is kept twice, as a plain number and as a constant literal node for code
            // that works on expressions.
            Inode n = PT_create(N_INTEGER_LITERAL, 0);
            Tree_node *np = tree_node(n);
            np->type = DT_INTEGER;
            np->cdtype = e.cdtype;
            np->flags = NODE_FLAG_CONSTANT;
            store_iscalar(n, e.default_value);
            p->tparam.default_expr = n;
        }
        if (e.is_kind) ++t->dt.n_kind_params;
        else ++t->dt.n_len_params;
    }
}

// One component; c is the character after its name.
void read_component(Info_file &f, Symbol *t, std::vector<Symbol *> &order)
{
    read_word(f);
    Stringptr name = keyword_string();
    take_char(f);
    Symbol *cs = symptr_to_symbolptr(new_component(name));
    Loaded_component &lc = components[cs];
    // The entry is reset so that nothing is left over from an earlier component recorded under the
    // same symbol.
    lc = Loaded_component{};
    cs->comp.comp_offset = read_Long_look(f, nullptr);
    if (input_version >= 18) {
        cs->comp.comp_size = read_Long_look(f, nullptr);
        int32_t slots[3];
        for (int32_t &slot : slots) {
            slot = readint(f);
            // Zero means that no slot is given. Slot 1 is refused because parameters are numbered
            // from 2.
            if (slot != 0 && (slot < 2 || slot > MAX_DTP_WORDS)) report_format_error(f, "load_components slot");
        }
        cs->comp.kdtpi = slots[0];
        cs->comp.icdtype_dtpi = slots[1];
        cs->comp.len_dtpi = slots[2];
        lc.layout_numbers = true;
    }
    if (input_version >= 19) {
        for (int k = 0; k < 3; ++k) lc.layout19[k] = readint(f);
        // Bit 0 comes from the second word and bit 1 from the third: words with low bits 0 and 1
        // give 2, and 1 and 1 give 3.
        cs->comp.comp_flags = uint8_t((lc.layout19[1] & 1) | ((lc.layout19[2] & 1) << 1));
    }
    int c = take_char(f);
    // A comma after the numbers marks a procedure component, whose interface and PASS part come
    // before the ordinary attributes.
    if (c == ',') {
        expect_char(f, 'P', "lc2");
        expect_char(f, '=', "lc2a");
        cs->sclass = S_PROC_COMPONENT;
        c = take_char(f);
        // A '0' stands for no interface name. Any other character is the first of the name and is
        // put back for read_word.
        if (c != '0') {
            push_back(f, c);
            read_word(f);
            Symptr ip = iget_symbol(keyword_string(), S_PROCEDURE);
            eeflag(ip, EEATTR_BINDING_NAME);
            cs->comp.interface = following_references(symptr_to_symbolptr(ip));
        }
        expect_char(f, ',', "lc2b");
        cs->comp.pass_name = read_pass(f, "lpc: PASS 2", "lpc: PASS 3", "lpc: PASS");
    }
    load_namesym(f, cs);
    if (input_version == 18 && (cs->flags & ATTR_ALLOCATABLE) && cs->ai != nullptr &&
        is_derived_type_code(cs->type) && cs->kind != 0)
        cs->eflags |= EBITS_V18_ALLOCATABLE_PDT;
    // Default initialisation takes one of two forms: ":= " with an expression ended by a newline,
    // or '=' with a value.
    c = take_char(f);
    if (c == ':') {
        expect_char(f, '=', "ldi colon");
        expect_char(f, ' ', "ldi blank");
        cs->comp.default_init = load_expr(f);
        expect_char(f, '\n', "ldi newline");
        c = take_char(f);
    } else if (c == '=') {
        // The '=' is put back so that load_value starts its reading at it.
        push_back(f, c);
        cs->comp.default_init = load_value(f, cs);
        c = take_char(f);
    }
    // On every path c is now one character too far, and load_type's loop needs it to see whether
    // another component line begins.
    push_back(f, c);
    int64_t *dtp = nullptr;
    // An indirect component needs no parameter vector, as its target is not laid out inside the
    // type. The narrower force test below makes align treat the component as a pointer and skips
    // the layout checks.
    bool indirect = (cs->flags & (ATTR_POINTER | ATTR_ALLOCATABLE)) || (cs->eeflags & EEATTR_PROC_POINTER);
    bool force = (cs->eeflags & EEATTR_PROC_POINTER) || (cs->flags & ATTR_INDIRECT_COMPONENT);
    if (!force && !type_words_agree(cs)) report_format_error(f, "load_components type");
    // A component held in place whose type has no layout yet (a type the
    // file never defined, or the type being defined) is a damaged file.
    if (!force && is_derived_type_code(cs->type)) {
        // load_type gives each unparameterised type it finishes an alignment of at least 1, so 0
        // means no layout yet. Parameterised types are let through because their layout belongs to
        // the instance.
        const Symbol *ct = symptr_to_symbolptr(cs->type);
        if (ct == t || (ct->dt.type_params == nullptr && ct->dt.type_align == 0))
            report_format_error(f, "load_components type layout");
    }
    // A component of parameterised type takes its instance's layout, which
    // its registration made when every parameter value is known.  Values
    // given by expressions of the enclosing type's parameters are known
    // only per instance of the enclosing type: such a component is aligned
    // as strictly as any component can be.
    bool per_instance = false;
    Symbol *ct = is_derived_type_code(cs->type) ? symptr_to_symbolptr(cs->type) : nullptr;
    if (ct != nullptr && !indirect && (cs->kind != 0 || cs->len != 0)) {
        // A zero handle means that there are no parameters of that sort, and so nothing that could
        // be unknown.
        uint32_t kpp = uint32_t(cs->kind), lpp = uint32_t(cs->len);
        if ((kpp == 0 || all_kind_params_known(kpp)) && (lpp == 0 || constant_len_params(lpp)))
            dtp = create_dtp_vector(ct, kpp, lpp, nullptr);
        else
            per_instance = true;
    }
    lc.alignment = per_instance ? STRICTEST_ALIGNMENT
                                : align(1, cs->cdtype, uint32_t(cs->kind), uint32_t(cs->len), dtp, force ? 1 : 0);
    // The vector is needed only for the alignment just computed and is released here.
    if (dtp != nullptr) release_dtp_vector(ct, dtp);
    order.push_back(cs);
}

// The storage order: non-negative offsets ascending, each in front of any
// of equal offset; then negative ones descending.
std::vector<Symbol *> storage_order(const std::vector<Symbol *> &declared)
{
    std::vector<Symbol *> plus, minus;
    for (Symbol *c : declared) {
        // Offsets declared as 0, 8, 8, -2, -1 come out as 0, 8, 8, -1, -2, with the later declared
        // of the two 8s first.
        int64_t off = c->comp.comp_offset;
        if (off >= 0) {
            auto at = plus.begin();
            while (at != plus.end() && (*at)->comp.comp_offset < off) ++at;
            plus.insert(at, c);
        } else {
            auto at = minus.begin();
            while (at != minus.end() && (*at)->comp.comp_offset > off) ++at;
            minus.insert(at, c);
        }
    }
    plus.insert(plus.end(), minus.begin(), minus.end());
    return plus;
}

// Handles one binding line per turn until ENDTYPE. The character after that word is left for
// load_type to take.
void read_contains_part(Info_file &f, Symbol *t)
{
    Symptr tp = find_symptr(t);
    (void)tp;
    for (;;) {
        read_word(f);
        if (keyword_is("ENDTYPE")) return;
        if (keyword_is("TBP")) {
            read_word(f);
            Symptr bp = new_type_bound_procedure(keyword_string());
            // If the binding could not be created b is null, yet the line is still read to its end
            // so that the next one starts in the right place. This is why each store below is
            // guarded.
            Symbol *b = bp != 0 ? symptr_to_symbolptr(bp) : nullptr;
            bool deferred = false;
            // Attributes are each introduced by a comma and may come in any order; the colon ends
            // them and the procedure name follows.
            for (;;) {
                int c = take_char(f);
                if (c == ':') break;
                if (c != ',') report_format_error(f, "TBP part");
                read_word(f);
                // Access is written as A and a single digit. Testing for the terminator after the
                // digit keeps longer words that begin this way from matching.
                if (keyword[0] == 'A' && keyword[1] >= '0' && keyword[1] <= '9' && keyword[2] == 0) {
                    if (b) b->access = uint8_t(keyword[1] - '0');
                } else if (keyword_is("DEF")) {
                    deferred = true;
                    if (b) b->tbp.binding_flags |= BINDING_DEFERRED;
                } else if (keyword_is("NON_OVERRIDABLE")) {
                    if (b) b->tbp.binding_flags |= BINDING_NON_OVERRIDABLE;
                } else if (keyword_is("NOPASS")) {
                    if (b) b->tbp.pass_name = PASS_NONE;
                } else if (keyword_is("PASSDEF")) {
                    if (b) b->tbp.pass_name = PASS_DEFAULT;
                } else if (keyword_is("PASS")) {
                    expect_char(f, '(', "PASS attr lp");
                    read_word(f);
                    if (b) b->tbp.pass_name = keyword_string();
                    expect_char(f, ')', "PASS attr rp");
                } else {
                    report_format_error(f, "TBP");
                }
            }
            read_word(f);
            Stringptr pname = keyword_string();
            if (bp != 0) {
                // For a deferred binding the name after the colon is an interface, otherwise the
                // procedure bound to it. The choice must wait until the attributes have been read.
                if (deferred) {
                    Symptr ip = iget_symbol(pname, S_PROCEDURE);
                    eeflag(ip, EEATTR_BINDING_NAME);
                    set_interface_name(bp, ip);
                } else {
                    set_tbp_proc(bp, ibound_proc_name(pname));
                }
            }
            expect_char(f, '\n', "End of TBP line");
        } else if (keyword_is("GEN")) {
            read_thing(f);
            Symptr gp = ideclare_symbol(keyword_string(), S_GENERIC);
            int c = take_char(f);
            // At most one attribute, the access, may stand before the colon of a GEN line.
            if (c == ',') {
                read_word(f);
                if (keyword[0] != 'A' || keyword[1] < '0' || keyword[1] > '9' || keyword[2] != 0)
                    report_format_error(f, "GEN,A reading");
                symptr_to_symbolptr(gp)->gen.gen_access = uint8_t(keyword[1] - '0');
                c = take_char(f);
            }
            if (c != ':') report_format_error(f, "GEN reading");
            for (;;) {
                read_word(f);
                // These are names of bindings of the type, not of procedures, and are added one at
                // a time until the newline.
                add_tbp_name_to_generic(keyword_string(), gp);
                c = take_char(f);
                if (c == '\n') break;
                if (c != ',') report_format_error(f, "GEN list reading");
            }
        } else if (keyword_is("FINALS")) {
            // FINALS has two words followed by the names of the final subroutines, while FINALBITS
            // has the same two words and nothing more.
            Loaded_type &lt = types[t];
            lt.final_words[0] = readint(f);
            lt.final_words[1] = readint(f);
            for (;;) {
                read_word(f);
                new_final_subroutine(keyword_string());
                int c = take_char(f);
                if (c == '\n') break;
                if (c != ',') report_format_error(f, "FINALS list reading");
            }
        } else if (keyword_is("FINALBITS")) {
            Loaded_type &lt = types[t];
            int look = 0;
            lt.final_words[0] = readint(f);
            // The character that ended the number is returned in look, which shows whether the
            // line stops here as it must.
            lt.final_words[1] = readint(f, &look);
            if (look != '\n') report_format_error(f, "FINALBITS line reading");
        } else {
            report_format_error(f, "Reading TBP part");
        }
    }
}

// Each dummy is linked at the end of the procedure's list, so the order of the calls is the order
// of the arguments.
Symbol *declare_dummy(Symbol *proc, Stringptr name)
{
    // The arguments are dummies (the end-of-scope checks of the VALUE
    // attribute of N ask for it) and referenced.
    Symbol *d = declare_symbol(name, S_VARIABLE);
    d->flags |= ATTR_REFERENCED | ATTR_DUMMY;
    d->storage_class = STG_DUMMY;
    Symbol_cell **at = &proc->proc.dummies;
    while (*at != nullptr) at = &(*at)->next;
    Symbol_cell *cell = static_cast<Symbol_cell *>(malloc90(sizeof(Symbol_cell)));
    *cell = Symbol_cell{d, nullptr};
    *at = cell;
    ++proc->proc.n_dummies;
    return d;
}

// The hidden default-initialisation procedure _<T>INITIALISE.
Symbol *declare_init_procedure(Symbol *t)
{
    // A type T gives _TINITIALISE.
    std::string name = std::string("_") + strptr_to_charp(t->name) + "INITIALISE";
    begin_scope(SCOPE_PROGRAM_UNIT);
    Symptr pp = new_scope(addchs_(name.data(), int32_t(name.size())), S_PROCEDURE, PK_MODULE, 0);
    if (pp == 0) {
        // The scope opened above must be closed on this path too, or later declarations would land
        // in it.
        end_scope();
        return nullptr;
    }
    Symbol *p = symptr_to_symbolptr(pp);
    p->type = DT_SUBROUTINE;
    p->access = ACCESS_PRIVATE;
    bool params = t->dt.n_kind_params + t->dt.n_len_params > 0;
    Symbol *dp = declare_dummy(p, name_p);
    Symbol *dn = declare_dummy(p, name_n);
    // With type parameters the layout differs per instance, so the procedure takes an unlimited
    // polymorphic P and a third argument DTP of 8-byte integers. Otherwise P simply has the type
    // itself.
    if (params) {
        Symbol *dd = declare_dummy(p, name_dtp);
        dd->type = DT_INTEGER;
        dd->kind = i64_kind;
        dd->cdtype = CD_INTEGER8;
        dp->type = DT_CLASS_STAR;
        dp->cdtype = CD_CHARACTER;
    } else {
        dp->type = dp->cdtype = find_symptr(t);
    }
    dn->type = DT_INTEGER;
    dn->kind = i32_kind;
    dn->cdtype = CD_INTEGER4;
    dn->eflags |= EATTR_VALUE;
    end_scope();
    return p;
}

// Keeps both the symbol and its handle in globals for types that the compiler must recognise. A
// type in ISO_C_BINDING has to be one of two names, whereas an unknown one in ISO_FORTRAN_ENV is
// passed over.
void record_intrinsic_type(Info_file &f, Symbol *t, bool iso_c, bool iso_env)
{
    Symptr tp = find_symptr(t);
    if (iso_c) {
        if (t->name == name_c_ptr) c_ptr_sym = t, c_ptr_symptr = tp;
        else if (t->name == name_c_funptr) c_funptr_sym = t, c_funptr_symptr = tp;
        else report_format_error(f, "Type in ISO_C_BINDING not C_PTR or C_FUNPTR");
    }
    if (iso_env) {
        if (t->name == name_team_type) team_type_sym = t, team_type_symptr = tp;
        else if (t->name == name_event_type) event_type_sym = t, event_type_symptr = tp;
        else if (t->name == name_lock_type) lock_type_sym = t, lock_type_symptr = tp;
    }
}

} // namespace

// Returns null for a type that has no record here. The pointer stays good until
// forget_loaded_types is called.
const Loaded_type *loaded_type(const Symbol *type)
{
    auto it = types.find(type);
    return it == types.end() ? nullptr : &it->second;
}

// Null and lifetime follow the same rules as for loaded_type.
const Loaded_component *loaded_component(const Symbol *component)
{
    auto it = components.find(component);
    return it == components.end() ? nullptr : &it->second;
}

// The keys are symbol addresses, so entries must not outlive their symbols. Pointers handed out by
// the two lookups above are invalid afterwards.
void forget_loaded_types()
{
    types.clear();
    components.clear();
}

void load_type(Info_file &f, bool iso_c_binding, bool iso_fortran_env)
{
    read_word(f);
    Symbol *t = declare_symbol(keyword_string(), S_TYPE);
    // declare_symbol may return a symbol of another class, and the dt fields may be written only
    // in a type.
    if (t->sclass != S_TYPE) report_format_error(f, "load_type");
    record_intrinsic_type(f, t, iso_c_binding, iso_fortran_env);
    Loaded_type &lt = types[t];
    lt = Loaded_type{};
    t->dt.type_access = uint8_t(readint(f));
    uint32_t flags = uint32_t(readint(f));
    // The word as it stands in the file decides which parts of the record are read; flags added in
    // memory must not change the parsing.
    const uint32_t line_flags = flags;
    flags |= TF_FROM_FILE;
    if (iso_fortran_env && (t->name == name_event_type || t->name == name_lock_type))
        flags |= TYPE_EVENT_LOCK;
    t->dt.type_flags = flags;
    // The type-parameter slot word is the length of an instance's dtp
    // vector: an extension's parameters are numbered from its parent's
    // word, after every slot of the parent.
    if (input_version >= 18) lt.tp_slot = readint(f);
    if (lt.tp_slot < 0 || lt.tp_slot > MAX_DTP_WORDS) report_format_error(f, "load_type slot");
    // Files below format 18 have no slot word, so the length stays 0.
    t->dt.dtp_size = lt.tp_slot;
    int look = 0;
    t->dt.type_size = read_Long_look(f, &look);
    if (look != '\n') report_format_error(f, "load_type");
    // Sizes may be negative, but only down to minus the largest vector length.
    if (t->dt.type_size < -MAX_DTP_WORDS) report_format_error(f, "load_type size");
    Symptr tp = find_symptr(t);
    // Parameters, components and bindings are all declared inside this scope, which stays open
    // until the whole definition has been read.
    begin_scope(SCOPE_DERIVED_TYPE);
    iname_scope(tp);

    Symbol *parent = nullptr;
    int c;
    if (line_flags & TYPE_LINE_PARAMS) {
        std::vector<Param_entry> list = read_param_list(f, &c);
        // The parent is read under the same line flag as the parameters, so an extension without
        // parameters of its own comes through here too, with an empty list.
        if (c == '(') {
            read_word(f);
            Symptr pp = iget_symbol(keyword_string(), S_TYPE);
            extends_type(tp, pp);
            parent = symptr_to_symbolptr(pp);
            // A generic can carry the same name as a type, and the lookup may return it; the type
            // is then taken from its dtype.
            if (parent->sclass == S_GENERIC && parent->gen.dtype != nullptr) parent = parent->gen.dtype;
            if (parent->sclass != S_TYPE) report_format_error(f, "load_type parent");
            expect_char(f, ')', nullptr);
            expect_char(f, '\n', nullptr);
        } else {
            push_back(f, c);
        }
        // This follows the reading of the parent because the parent's parameter count and slot
        // word decide what is declared and under which numbers.
        declare_params(t, list, parent);
    }

    std::vector<Symbol *> declared;
    // Two leading blanks mark a component line. The first character that is not a blank begins the
    // word that closes the component part.
    for (c = take_char(f); c == ' '; c = take_char(f)) {
        if (take_char(f) != ' ') report_format_error(f, "load_components");
        read_component(f, t, declared);
    }
    push_back(f, c);
    read_word(f);
    if (keyword_is("FINALBITS")) {
        int fl = 0;
        types[t].final_words[0] = readint(f);
        types[t].final_words[1] = readint(f, &fl);
        if (fl != '\n') report_format_error(f, "FINALBITS line reading");
        read_word(f);
    }
    // The flag word of the header says whether bindings follow, and the closing word must agree
    // with it.
    const char *want = (line_flags & TYPE_LINE_CONTAINS) ? "CONTAINS" : "ENDTYPE";
    if (!keyword_is(want)) report_format_error(f, "load_components: expected ENDTYPE/CONTAINS");
    take_char(f);
    Loaded_type &info = types[t];
    info.storage_order = storage_order(declared);
    if (flags & TYPE_LINE_MAP_COMPONENTS) {
        for (Symbol *cs : declared) {
            const char *cname = strptr_to_charp(cs->name);
            // Only pointer and allocatable components have a map. Names beginning with an
            // underscore are passed over, which also keeps the _MAP_ components from needing maps
            // themselves.
            if (!(cs->flags & (ATTR_POINTER | ATTR_ALLOCATABLE)) || cname[0] == '_') continue;
            // For a component DATA this looks for _MAP_DATA, which must already have been read as
            // a component of the same type.
            std::string map = std::string("_MAP_") + cname;
            Symbol *m = find_in_scope(addchs_(map.data(), int32_t(map.size())), S_COMPONENT,
                                      current_scope, 1, 0);
            if (m == nullptr) report_format_error(f, "Missing mapc");
            components[cs].map_component = m;
        }
    }
    if (flags & TF_IN_NAMELIST) {
        // The bit is taken off first, so that derived_in_namelist starts with the type unmarked.
        t->dt.type_flags &= ~TF_IN_NAMELIST;
        derived_in_namelist(tp);
    }
    if (line_flags & TYPE_LINE_CONTAINS) {
        read_contains_part(f, t);
        take_char(f);
    }
    end_scope();
    if (!(line_flags & TYPE_LINE_PARAMS)) t->dt.type_flags &= ~TYPE_LINE_PARAMS;
    if (t->dt.type_params == nullptr) {
        // The type is as strict as its strictest part: a parent aligned to 4 with components of 1
        // and 8 gives 8, and an empty type without a parent gives 1.
        int64_t alignment = parent != nullptr && parent->dt.type_align > 0 ? parent->dt.type_align : 1;
        for (Symbol *cs : declared) alignment = std::max(alignment, components[cs].alignment);
        t->dt.type_align = int32_t(alignment);
    }
    // The type's scope is already closed, so the procedure is declared beside the type and not
    // inside it.
    if (flags & TF_DEFAULT_INIT) types[t].init_procedure = declare_init_procedure(t);
    // Instances met inside the definition (those of POINTER and ALLOCATABLE
    // components of the type itself) are laid out now that every component
    // is known, when every parameter value is known.
    types[t].complete = true;
    // The count is read again on each turn, so instances added while another is being laid out are
    // visited as well.
    for (int32_t i = 0; i < t->dt.n_pdt_instances; ++i) {
        uint32_t kpp = t->dt.pdt_instance_kpp[i], lpp = t->dt.pdt_instance_lpp[i];
        // Instances that already have a vector, and those without any parameter values, need no
        // work.
        if (t->dt.pdt_instance_dtp[i] != nullptr || (kpp == 0 && lpp == 0)) continue;
        if ((kpp == 0 || all_kind_params_known(kpp)) && (lpp == 0 || constant_len_params(lpp)))
            create_dtp_vector(t, kpp, lpp, nullptr);
    }
}
