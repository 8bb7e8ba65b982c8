// Procedure records (PROC and its variants) with the records of their
// bodies, ENTRY blocks, GMODPROC and HPF_ABSTRACTION.
//
// A PROC line declares the procedure and, unless it names an interface
// (NI), opens its scope; the body records up to ENDPROC are read there.
// The procedure kind is checked against the kinds a procedure can have
// before it is used: a damaged kind is a format error, not a symbol of a
// kind no part of the front end expects.
//
// The main program's name is kept as a Stringptr (program_name), so a
// name of any length the format allows is kept whole.
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/alloc.h"
#include "core/type_spec.h"
#include "reader/format_bits.h"

#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/string_table.h"
#include "core/type_codes.h"
#include "diagnostics/diagnostics.h"
#include "expr/expr.h"
#include "reader/info_reader.h"
#include "reader/loaded_types.h"
#include "reader/records.h"
#include "semantics/named_interfaces.h"
#include "semantics/procedure_references.h"
#include "symbols/dummy_arguments.h"
#include "symbols/end_of_scope.h"
#include "symbols/host_association.h"
#include "symbols/intrinsic_names.h"
#include "symbols/name_entry.h"
#include "symbols/procedure_kinds.h"
#include "symbols/scopes.h"
#include "symbols/symbol_entry.h"
#include "symbols/symbol_lookup.h"
#include "symbols/symbols.h"
#include "types/kinds.h"

namespace {

// The two bytes a PROC line carries from versions 14 and 17, kept as read.
std::unordered_map<const Symbol *, Loaded_procedure> procedure_bytes;
// The argument-information vectors the reader made.  They live as long as
// their symbols: they are freed when the loaded procedures are forgotten,
// after the symbol store has been reset.
std::vector<aainfo *> argument_vectors;

bool is_proc_keyword()
{
    return keyword_is("PROC") || keyword_is("BINDPROC") || keyword_is("NIPROC") ||
           keyword_is("NIBINDPROC") || keyword_is("PPFNIPROC") || keyword_is("PPFNIBINDPROC");
}

Symbol_cell *new_cell(Symbol *s)
{
    Symbol_cell *c = static_cast<Symbol_cell *>(malloc90(sizeof(Symbol_cell)));
    *c = Symbol_cell{s, nullptr};
    return c;
}

// Appends s to the list unless it is there already (a dummy procedure
// enters itself while its record is read).
void append_once(Symbol_cell **list, Symbol *s)
{
    for (; *list != nullptr; list = &(*list)->next)
        if ((*list)->sym == s) return;
    *list = new_cell(s);
}

Symbol_cell **dummy_list(Symbol *p)
{
    return p->sclass == S_ENTRY ? &p->entry.dummies : &p->proc.dummies;
}

bool has_scope(int kind, bool ppf, bool ni)
{
    if (kind == PK_DUMMY || kind == PK_IMPLICIT_EXTERNAL || kind == PK_INTRINSIC) return false;
    return ppf || !ni || kind == PK_MODULE;
}

bool nonnested(int kind) { return kind == PK_INTERFACE || kind == PK_SEPARATE_INTERFACE; }

// Kind 3: the procedure is a dummy of the procedure (or ENTRY) whose scope
// is current; its own record gives that procedure's count, so the count
// new_dummy_arg raised is lowered again.
void enter_dummy_procedure(Info_file &f, Stringptr name)
{
    // Only a subprogram or an ENTRY has dummy arguments.
    const Scope *cur = current_scope;
    const Symbol *own = cur->own_symbol;
    bool subprogram = cur->kind == SCOPE_PROGRAM_UNIT && own != nullptr &&
                      own->sclass == S_PROCEDURE && own->pkind != PK_MAIN &&
                      own->pkind != PK_BLOCK_DATA;
    bool entry = cur->kind == SCOPE_ENTRY && own != nullptr && own->sclass == S_ENTRY;
    if (!subprogram && !entry) report_format_error(f, "load_proc dummy");
    new_dummy_arg(name);
    Symbol *owner = current_scope->own_symbol;
    if (owner == nullptr) return;
    if (owner->sclass == S_ENTRY && owner->entry.n_dummies > 0) --owner->entry.n_dummies;
    else if (owner->sclass == S_PROCEDURE && owner->proc.n_dummies > 0) --owner->proc.n_dummies;
}

// The type word of an argument-information record whose code names no
// type (no code, a code without a record, a derived type the file could
// not name): the word that its actual class implies, so that a later
// comparison has a type it can describe.
uint32_t type_word_of_class(uint32_t actual_class)
{
    switch (actual_class) {
    case AA_PROCEDURE: return DT_SUBROUTINE;
    case AA_ELEMENT_SEQUENCE: return DT_HOLLERITH;
    case AA_LABEL: return DT_LABEL;
    default: return DT_CLASS_STAR;
    }
}

// The number a thing of an intrinsic type holds (its decimal digits).
int32_t thing_number(Info_file &f, Stringptr thing)
{
    int64_t v = 0;
    for (const char *text = strptr_to_charp(thing); *text >= '0' && *text <= '9'; ++text) {
        v = v * 10 + (*text - '0');
        if (v > INT32_MAX) report_format_error(f, "AAINFO");
    }
    return int32_t(v);
}

// The derived type an AAINFO entry names: a use of the type name, which
// must lead to a type (a generic standing for one).
Symbol *aainfo_type(Info_file &f, Stringptr name)
{
    Symbol *t = ultimate_target(symptr_to_symbolptr(iget_symbol(name, S_TYPE)));
    if (t->sclass == S_GENERIC && t->gen.dtype != nullptr) t = t->gen.dtype;
    if (t->sclass != S_TYPE) report_format_error(f, "AAINFO type");
    return t;
}

// AAINFO: one entry per argument, each the record a first reference to the
// procedure would have made: thing (the kind word, or a derived type's
// name), the character length, a long not used (the element-sequence size
// is not kept: every record says that none applies), the cdtype, and the
// actual class.  An intrinsic code gives the type class and KIND of its
// record, so that resolve_kind gives the code back; where they differ from
// the thing, the code wins.  Loaded records are never marked not
// definable.
void load_aainfo(Info_file &f, Symbol *p, Stringptr unit)
{
    int32_t n = recorded_argument_count(p);
    if (n < 1) return;
    // A second record replaces the first (which is freed with the others).
    auto *records = static_cast<aainfo *>(malloc90(uint64_t(n) * sizeof(aainfo)));
    argument_vectors.push_back(records);
    std::memset(static_cast<void *>(records), 0, size_t(n) * sizeof(aainfo));
    p->proc.aainfo_vector = records;
    for (int32_t i = 0; i < n; ++i) {
        aainfo &r = records[i];
        read_thing(f);
        Stringptr thing = keyword_string();
        bool name = is_word_start(static_cast<unsigned char>(keyword[0]));
        r.chrlen = read_Long_look(f, nullptr);
        read_Long_look(f, nullptr);
        r.asize = AA_NO_SIZE;
        uint32_t code = uint32_t(readint(f));
        r.actual_class = uint32_t(readint(f)) & 0xffu;
        r.not_definable = 0;
        r.type = type_word_of_class(r.actual_class);
        if (is_derived_type_code(code)) {
            if (name) r.type = find_symptr(aainfo_type(f, thing));
            else display_error_message(MC_ERROR, 4067, unit);
            continue;
        }
        r.kind = uint32_t(thing_number(f, thing));
        if (code < uint32_t(CDTYPE_CODES) && cdtype_info[code].dtype != DT_UNKNOWN) {
            r.type = uint32_t(cdtype_info[code].dtype);
            r.kind = uint32_t(cdtype_info[code].kind);
        }
    }
}

// IMPORT: "*" or one name, then the line end.
void read_import(Info_file &f)
{
    int c = take_char(f);
    while (c == ' ' || c == '\t') c = take_char(f);
    bool all = c == '*';
    if (all) {
        import_all();
    } else {
        push_back(f, c);
        read_word(f);
        import_name(keyword_string());
    }
    if (take_char(f) != '\n') report_format_error(f, "read_import");
    if (!all) return;
    // A derived result type without a definition here is the host's type.
    Symbol *p = current_scope->own_symbol;
    if (p == nullptr || p->sclass != S_PROCEDURE || !is_derived_type_code(p->type)) return;
    Symbol *t = symptr_to_symbolptr(p->type);
    if (t->sclass == S_TYPE && t->dt.own_scope != nullptr) return;
    Scope *outer = current_scope->return_scope != nullptr ? current_scope->return_scope
                                                          : current_scope->parent;
    if (outer == nullptr) return;
    Symbol *found = find_in_scope(t->name, S_NAME, outer, 1, 0);
    if (found == nullptr) found = find_in_uselist(t->name, S_NAME, outer->use_list);
    if (found == nullptr) return;
    if (found->sclass == S_GENERIC && found->gen.dtype != nullptr) found = found->gen.dtype;
    if (found->sclass != S_TYPE) return;
    clear_entity_and_class_fields(t);
    t->sclass = S_REFERENCE;
    t->target = found;
    p->kind = int32_t(find_symptr(found));
}

// The body records of a procedure, up to ENDPROC.
void read_body(Info_file &f, Symbol *p, Stringptr unit)
{
    const size_t mark = unit_mark();
    for (;;) {
        read_word(f);
        if (keyword_is("ENDPROC")) {
            finish_unit(f, mark);
            return;
        }
        if (keyword_is("VAR")) {
            Symbol *v = load_var(f);
            if (v->flags & ATTR_DUMMY) append_once(dummy_list(p), v);
        } else if (keyword_is("RESULTVAR")) {
            p->target = load_var(f);
        } else if (keyword_is("TYPE")) {
            load_type(f, false, false);
        } else if (keyword_is("LABEL")) {
            append_once(dummy_list(p), load_label(f));
        } else if (is_proc_keyword()) {
            Symbol *q = load_proc(f, unit);
            if (q->flags & ATTR_DUMMY) append_once(dummy_list(p), q);
        } else if (keyword_is("AAINFO")) {
            load_aainfo(f, p, unit);
        } else if (keyword_is("USE")) {
            read_use(f);
        } else if (keyword_is("IMPORT")) {
            read_import(f);
        } else if (keyword_is("REF")) {
            read_ref(f);
        } else if (keyword_is("PARAMETER")) {
            load_parameter(f);
        } else if (keyword_is("COMMON") || keyword_is("BINDCOMMON")) {
            load_common(f);
        } else if (keyword_is("NAMELIST")) {
            load_namelist(f);
        } else if (keyword_is("GENERIC")) {
            load_generic(f);
        } else if (keyword_is("EQUIV")) {
            load_equiv(f);
        } else {
            semerr("F: load_proc: Bad input");
        }
    }
}

// A derived result type reached through a reference becomes the type.  A
// type word that leads to no type is damaged input: a format error.
void settle_result_type(Info_file &f, Symbol *p)
{
    if (!is_derived_type_code(p->type)) return;
    Symbol *t = symptr_to_symbolptr(p->type);
    if (t->sclass == S_REFERENCE) {
        Symbol *u = ultimate_target(t);
        if (u->sclass == S_GENERIC && u->gen.dtype != nullptr) u = u->gen.dtype;
        if (u->sclass != S_TYPE) report_format_error(f, "load_proc result type");
        p->type = find_symptr(u);
    }
    if (p->type != p->cdtype) {
        if (!is_derived_type_code(p->cdtype)) report_format_error(f, "load_proc result type");
        Symbol *c = ultimate_target(symptr_to_symbolptr(p->cdtype));
        if (c->sclass == S_GENERIC && c->gen.dtype != nullptr) c = c->gen.dtype;
        if (find_symptr(c) != p->type) report_format_error(f, "load_proc result type");
        p->cdtype = p->type;
    }
}

bool has_length_expression(const Symbol *s)
{
    return s->type == DT_CHARACTER && len_is_expression(s->len);
}

// The function names of the length expressions analysed below, before
// the end of the scope settles the names still of no class.
void bind_length_function_names(Symbol *p)
{
    Symbol *result = p->target != nullptr ? p->target : p;
    if (has_length_expression(result)) bind_intrinsic_function_names(expression_of(result->len));
    for (Symbol_cell *c = p->proc.dummies; c != nullptr; c = c->next)
        if (has_length_expression(c->sym)) bind_intrinsic_function_names(expression_of(c->sym->len));
}

// Whether the length expression names one of the entities whose own
// length is still waiting to be analysed: an enquiry of that length (LEN,
// STORAGE_SIZE) would find none yet.  The walk visits each node once and
// stops at a bound, since the tree comes from a file.
bool names_waiting_entity(Inode length, const std::vector<Symbol *> &waiting)
{
    constexpr size_t visit_bound = 1u << 20;
    std::vector<Inode> stack{length};
    for (size_t visited = 0; !stack.empty() && visited < visit_bound; ++visited) {
        const Inode n = stack.back();
        stack.pop_back();
        const Tree_node *t = tree_node(n);
        if (t->ntype == N_NAME && t->down < 0) {
            const Symbol *s = symptr_to_symbolptr(SYMPTR(n));
            for (const Symbol *w : waiting)
                if (w == s) return true;
            continue;
        }
        if (t->down <= 0) continue;
        for (Inode d = Inode(t->down); d != 0; d = NEXT(d)) stack.push_back(d);
    }
    return false;
}

// A separate module procedure interface has the length expressions of its
// CHARACTER result and CHARACTER dummies analysed.  A length that enquires
// another one's (CHARACTER(MAX(LEN(a), 2*n)) f) is analysed after it,
// whatever the order of the records; the lengths that wait on each other
// in a circle (a damaged file) are analysed in the records' order, and the
// enquiry reports what it finds.
void analyse_lengths(Symbol *p)
{
    Symbol *saved = current_pu;
    current_pu = p;
    std::vector<Symbol *> waiting;
    Symbol *result = p->target != nullptr ? p->target : p;
    if (has_length_expression(result)) waiting.push_back(result);
    for (Symbol_cell *c = p->proc.dummies; c != nullptr; c = c->next)
        if (c->sym->sclass == S_VARIABLE && has_length_expression(c->sym)) waiting.push_back(c->sym);
    while (!waiting.empty()) {
        bool progress = false;
        for (size_t k = 0; k < waiting.size();) {
            Symbol *s = waiting[k];
            if (names_waiting_entity(expression_of(s->len), waiting)) {
                ++k;
                continue;
            }
            waiting.erase(waiting.begin() + std::ptrdiff_t(k));
            expr(expression_of(s->len), EXPR_ORDINARY, 0);
            progress = true;
        }
        if (progress) continue;
        for (Symbol *s : waiting) expr(expression_of(s->len), EXPR_ORDINARY, 0);
        waiting.clear();
    }
    current_pu = saved;
}

} // namespace

const Loaded_procedure *loaded_procedure(const Symbol *p)
{
    auto it = procedure_bytes.find(p);
    return it == procedure_bytes.end() ? nullptr : &it->second;
}

void forget_loaded_procedures()
{
    procedure_bytes.clear();
    for (aainfo *v : argument_vectors) std::free(v);
    argument_vectors.clear();
    forget_waiting_records();
}

Symbol *load_proc(Info_file &f, Stringptr unit)
{
    const char *k = keyword;
    const bool ppf = std::char_traits<char>::compare(k, "PPF", 3) == 0;
    if (ppf) k += 3;
    const bool ni = k[0] == 'N' && k[1] == 'I';
    if (ni) k += 2;
    const bool bind = k[0] == 'B';

    int32_t bind_label = bind ? load_bindname(f) : 0;
    Stringptr interface_name = 0;
    if (ni) {
        expect_char(f, '(', "niproc (name");
        read_word(f);
        interface_name = keyword_string();
        expect_char(f, ')', "niproc name)");
        expect_char(f, ' ', "niproc name ");
    }
    read_word(f);
    Stringptr name = keyword_string();
    int32_t n_dummies = readint(f);
    int32_t kind = readint(f);
    if (kind < PK_MAIN || kind > PK_SEPARATE_INTERFACE || kind == PK_PENDING)
        report_format_error(f, "load_proc kind");
    // A procedure without explicit interface whose first reference had no
    // arguments has the count -1.
    bool implicit = kind == PK_DUMMY || kind == PK_IMPLICIT_EXTERNAL;
    if (n_dummies < (implicit ? -1 : 0) || n_dummies > UINT16_MAX)
        report_format_error(f, "load_proc dummies");
    if (kind == PK_MAIN) program_name = name;

    Symbol *p;
    Scope *proc_scope = nullptr;
    if (!has_scope(kind, ppf, ni)) {
        if (kind == PK_DUMMY) enter_dummy_procedure(f, name);
        p = declare_symbol(name, S_PROCEDURE);
        if (kind == PK_INTRINSIC) {
            set_pclass(find_symptr(p), PK_INTRINSIC, 1);
            if (p->sclass == S_GENERIC && p->gen.specific != nullptr) p = p->gen.specific;
            // Only an intrinsic's name is written as an intrinsic function:
            // one that names no intrinsic would reach the intrinsic
            // evaluation with no index or generic number of its own.  (A
            // subroutine never reaches it: a reference to one as a function
            // is refused before.)
            if (is_intrinsic_proc(p) && p->proc.intrinsic_index == 0) lookup_intrinsic(p, nullptr);
            if (is_intrinsic_proc(p) && p->proc.intrinsic_index == 0 && p->type != DT_SUBROUTINE)
                report_format_error(f, "load_proc intrinsic");
        } else if (p->pkind != kind) {
            set_pclass(find_symptr(p), kind, 1);
        }
    } else {
        Scope *outer = current_scope;
        proc_scope = nonnested(kind) ? begin_nonnested_scope(SCOPE_PROGRAM_UNIT)
                                     : begin_scope(SCOPE_PROGRAM_UNIT);
        if (kind == PK_MODULE) {
            Symptr pp = new_scope(name, S_PROCEDURE, PK_MODULE, 0);
            if (pp == 0) report_format_error(f, "load_proc name");
            p = symptr_to_symbolptr(pp);
        } else {
            current_scope = outer;
            Symptr pp = ideclare_symbol(name, S_PROCEDURE);
            current_scope = proc_scope;
            iname_scope(pp);
            p = symptr_to_symbolptr(pp);
            if (kind == PK_ABSTRACT) p->pkind = PK_ABSTRACT;
            else if (p->pkind != kind) set_pclass(pp, kind, 1);
        }
    }
    if (p->sclass != S_PROCEDURE) report_format_error(f, "load_proc");

    p->proc.bind_name = Stringptr(bind_label);
    set_recorded_argument_count(p, n_dummies);
    int32_t index = readint(f);
    if (index < 0 || index > UINT8_MAX) report_format_error(f, "load_proc index");
    p->proc.intrinsic_index = uint8_t(index);
    if (input_version >= 14) procedure_bytes[p].byte14 = uint8_t(readint(f));
    if (input_version >= 17) procedure_bytes[p].byte17 = uint8_t(readint(f));
    load_namesym(f, p);

    if (ni && !ppf && kind != PK_MODULE) {
        complete_named_interface(f, p, interface_name);
        return p;
    }

    read_body(f, p, unit);
    if (take_char(f) != '\n') report_format_error(f, "load_proc");
    if (kind == PK_SEPARATE_INTERFACE) bind_length_function_names(p);
    if (proc_scope != nullptr) {
        current_scope = proc_scope;
        if (nonnested(kind)) end_nonnested_scope();
        else end_scope();
    }
    if (kind == PK_DUMMY || kind == PK_IMPLICIT_EXTERNAL || kind == PK_INTERFACE)
        p->flags |= ATTR_INVOKED;
    settle_result_type(f, p);
    if (kind == PK_SEPARATE_INTERFACE) analyse_lengths(p);
    return p;
}

void load_entry(Info_file &f, Stringptr unit)
{
    int32_t bind_label = keyword_is("BINDENTRY") ? load_bindname(f) : 0;
    read_word(f);
    Stringptr name = keyword_string();
    expect_char(f, ',', "load_entry");
    read_word(f);
    Symbol *proc = get_symbol(keyword_string(), S_PROCEDURE);
    Scope *saved = current_scope;
    Scope *ps = find_scope(proc);
    if (ps == nullptr) report_format_error(f, "load_entry");
    current_scope = ps;
    Symbol *e = declare_symbol(name, S_ENTRY);
    if (e->sclass != S_ENTRY) report_format_error(f, "load_entry");
    e->entry.procedure = proc;
    e->entry.bind_name = Stringptr(bind_label);
    begin_scope(SCOPE_ENTRY);
    name_scope(e);
    int32_t n = readint(f);
    if (n < 0 || n > UINT16_MAX) report_format_error(f, "load_entry");
    e->entry.n_dummies = uint16_t(n);
    load_namesym(f, e);
    const size_t mark = unit_mark();
    for (;;) {
        read_word(f);
        if (keyword_is("ENDENTRY")) {
            finish_unit(f, mark);
            break;
        }
        if (keyword_is("VAR")) {
            append_once(&e->entry.dummies, load_var(f));
        } else if (keyword_is("RESULTVAR")) {
            e->target = load_var(f);
        } else if (keyword_is("LABEL")) {
            append_once(&e->entry.dummies, load_label(f));
        } else if (keyword_is("PROC") || keyword_is("BINDPROC")) {
            Symbol *q = load_proc(f, unit);
            if (q->pkind != PK_DUMMY) append_once(&e->entry.dummies, q);
        } else {
            report_format_error(f, "load_entry");
        }
    }
    if (take_char(f) != '\n') report_format_error(f, "load_entry: expected eoln");
    end_scope();
    current_scope = saved;
}

void load_generic_modproc(Info_file &f)
{
    read_thing(f);
    Stringptr generic = keyword_string();
    expect_char(f, ':', "load_generic_modproc");
    expect_char(f, ' ', nullptr);
    if (peek_char(f) == '\n') report_format_error(f, "load_generic_modproc list");
    read_word(f);
    Stringptr proc = keyword_string();
    take_char(f);
    Symbol *g = load_generic_symbol(generic);
    g->gen.from_module = 1;
    module_proc(proc, find_symptr(g));
}

void load_hpf_abstraction(Info_file &f)
{
    read_word(f);
    Stringptr name = keyword_string();
    while (take_char(f) != ':') {
    }
    Symbol *s = declare_symbol(name, S_TEMPLATE);
    load_namesym(f, s);
}
