// The attribute part of an information-file record: type, kind and length,
// type parameters, array and co-array bounds, attribute words,
// access and INTENT, read into a symbol the caller has declared.
//
// Every count and code is validated before it is used: a type outside the
// type classes, a negative KIND, a cdtype that is neither a type code nor
// (for a derived type) the type itself, a rank or co-rank above 31, or a
// LEN or KIND that does not fit its 32-bit word is a format error, never a
// handle taken for a node or a write past the dimension table.
//
// The type words are stored as the file gives them (through len_word and
// kind_word): the declaration checks of source declarations (implicit
// typing, the abstract-type check before the CLASS bit is known) have no
// place for an entity the compiler has already checked.
#include <climits>
#include <vector>

#include "core/alloc.h"
#include "core/arrayinfo.h"
#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/settings.h"
#include "core/string_table.h"
#include "core/type_codes.h"
#include "core/type_spec.h"
#include "diagnostics/diagnostics.h"
#include "reader/format_bits.h"
#include "reader/info_reader.h"
#include "reader/loaded_types.h"
#include "reader/records.h"
#include "semantics/type_rules.h"
#include "symbols/scopes.h"
#include "symbols/symbol_entry.h"
#include "symbols/symbol_lookup.h"
#include "symbols/symbols.h"
#include "types/kinds.h"
#include "types/type_params.h"
#include "types/value_store.h"

namespace {

constexpr int MAX_RANK = 31;
constexpr uint32_t TYPE_CLASS_MAX = DT_SUBROUTINE;

// Co-shape kinds the reader treats specially.
enum : uint8_t { COSHAPE_EXPLICIT = 1, COSHAPE_EXPRESSIONS = 2, COSHAPE_DEFERRED = 8 };

bool shape_keeps_no_trees(int shape) { return shape == 1 || shape == 8 || shape == 10 || shape == 13; }
bool component_shape_without_numbers(int shape) { return shape == 1 || shape == 8; }

bool is_component(const Symbol *s) { return s->sclass == S_COMPONENT || s->sclass == S_PROC_COMPONENT; }

int32_t checked_word(const Info_file &f, int64_t v, const char *tag)
{
    if (v < INT32_MIN || v > INT32_MAX) report_format_error(f, tag);
    return int32_t(v);
}

// A LEN field: '=' and an expression, or a long field (below -4 is -4).
int32_t read_len(Info_file &f)
{
    int c = take_char(f);
    if (c == '=') return int32_t(expression_word(load_expr(f)));
    push_back(f, c);
    int64_t len = read_Long_look(f, nullptr);
    if (len < LEN_NONE) len = LEN_NONE;
    return checked_word(f, len, "load_namesym LEN");
}

uint32_t checked_type(const Info_file &f, int32_t type)
{
    if (type < 1 || uint32_t(type) > TYPE_CLASS_MAX) report_format_error(f, "load_namesym type");
    return uint32_t(type);
}

uint32_t checked_cdtype(const Info_file &f, uint32_t cdtype)
{
    if (cdtype >= uint32_t(CDTYPE_CODES)) report_format_error(f, "load_namesym cdtype");
    return cdtype;
}

Symbol *derived_type_in(Scope *module, Stringptr name, const Info_file &f)
{
    Symbol *t = find_in_scope(name, S_TYPE, module, 1, 0);
    if (t != nullptr && t->sclass == S_GENERIC) t = t->gen.dtype;
    if (t == nullptr || t->sclass != S_TYPE) report_format_error(f, "load_namesym no type");
    return t;
}

// The type-parameter list after '(' of a derived-type entity.
void read_type_params(Info_file &f, Symbol *s, Symbol *type)
{
    std::vector<Kind_param> kinds;
    std::vector<Len_param> lens;
    int c = take_char(f);
    bool first = true;
    while (c != ';') {
        if (c == '=') {
            if (!is_component(s)) report_format_error(f, "varkind for noncomp");
            kinds.push_back(Kind_param{load_expr(f), 0});
        } else {
            push_back(f, c);
            if (c < '0' || c > '9') report_format_error(f, "bad kind tp spec");
            int look = 0;
            int64_t v = read_Long_look(f, &look);
            kinds.push_back(Kind_param{0, v});
            push_back(f, look);
        }
        c = take_char(f);
        if (c != ',' && c != ';') report_format_error(f, "bad sep after tp expr");
        if (c == ',') {
            c = take_char(f);
            if (c == ';') report_format_error(f, "unexpected semicolon");
        }
        first = false;
    }
    (void)first;
    c = take_char(f);
    while (c != ')') {
        if (c == '*') lens.push_back(Len_param{int32_t(LEN_ASSUMED), 0});
        else if (c == ':') lens.push_back(Len_param{int32_t(LEN_DEFERRED), 0});
        else if (c == '=') lens.push_back(Len_param{LEN_EXPRESSION, int64_t(load_expr(f))});
        else if (c >= '0' && c <= '9') {
            push_back(f, c);
            int look = 0;
            int64_t v = read_Long_look(f, &look);
            lens.push_back(Len_param{LEN_CONSTANT, v});
            push_back(f, look);
        } else {
            report_format_error(f, "bad len tp spec");
        }
        c = take_char(f);
        if (c == ',') c = take_char(f);
        else if (c != ')') report_format_error(f, "bad sep after tp expr");
    }
    if (int(kinds.size()) < type->dt.n_kind_params || int(lens.size()) < type->dt.n_len_params)
        report_format_error(f, "too few type params");
    // A defined type has as many values as parameters: an instance of more
    // would be one no layout of the type describes.
    if (type->dt.own_scope != nullptr &&
        (int(kinds.size()) > type->dt.n_kind_params || int(lens.size()) > type->dt.n_len_params))
        report_format_error(f, "too many type params");
    uint32_t kpp = 0, lpp = 0;
    if (!kinds.empty()) {
        Kind_param *v = static_cast<Kind_param *>(malloc90(sizeof(Kind_param) * kinds.size()));
        std::copy(kinds.begin(), kinds.end(), v);
        kpp = new_kind_params(int32_t(kinds.size()), v);
    }
    if (!lens.empty()) {
        Len_param *v = static_cast<Len_param *>(malloc90(sizeof(Len_param) * lens.size()));
        std::copy(lens.begin(), lens.end(), v);
        lpp = new_len_params(int32_t(lens.size()), v);
    }
    // Every instance is registered (an entity's is laid out by the
    // attribute part once the type's record has been read).
    if (kpp != 0 || lpp != 0) maybe_add_unique_tp_to_type(type, &kpp, &lpp, nullptr, nullptr);
    s->kind = int32_t(kpp);
    s->len = int32_t(lpp);
}

// Whether bound trees are kept for this symbol (the shape kind allowing).
bool keeps_bound_trees(const Symbol *s)
{
    Scope *owner = scope_of(s);
    const Symbol *own = owner != nullptr ? owner->own_symbol : nullptr;
    if (own == nullptr) return false;
    if (own->sclass == S_TYPE) return true;
    if (own->sclass == S_MODULE) return is_proc_kind(s, PK_SEPARATE_INTERFACE);
    if (is_proc_kind(own, PK_SEPARATE_INTERFACE))
        return (s->flags & ATTR_DUMMY) != 0 || s == own || s->result_of == own ||
               own->target == s;
    return false;
}

Inode integer_leaf(int64_t value)
{
    std::string text = std::to_string(value);
    Inode leaf = PT_leaf(N_INTEGER_LITERAL, addchs_(text.data(), int32_t(text.size())));
    Tree_node *p = tree_node(leaf);
    p->type = DT_INTEGER;
    p->cdtype = CD_INTEGER4;
    p->flags = NODE_FLAG_CONSTANT;
    store_iscalar(leaf, value);
    return leaf;
}

// A bound given as an expression ends with ',' or, for the last upper
// bound, ')'.
int64_t expression_bound(Info_file &f, int ending)
{
    Inode e = load_expr(f);
    if (take_char(f) != ending) report_format_error(f, nullptr);
    return int64_t(e);
}

void read_dimensions(Info_file &f, Symbol *s, arrayinfo *ai, bool trees)
{
    const bool component = is_component(s);
    for (int d = 0; d < ai->rank; ++d) {
        Dimension_entry &dim = ai->dims[d];
        dim.words[0] = dim.words[1] = dim.words[2] = 0;
        if (input_version < 18) {
            dim.lower = read_Long_look(f, nullptr);
            dim.upper = read_Long_look(f, nullptr);
            dim.lower_kind = uint8_t(readint(f));
            dim.upper_kind = uint8_t(readint(f));
            if (dim.lower_kind == BOUND_EXPRESSION) dim.lower = 2;
            if (dim.upper_kind == BOUND_EXPRESSION) dim.upper = 2;
            continue;
        }
        dim.lower_kind = uint8_t(readint(f));
        dim.upper_kind = uint8_t(readint(f));
        const bool last = d + 1 == ai->rank;
        bool lower_tree = true;
        if (component && (dim.lower_kind == BOUND_EXPRESSION || dim.lower_kind == BOUND_COMPONENT_EXPR)) {
            dim.words[0] = uint16_t(readint(f));
            dim.lower = expression_bound(f, ',');
        } else if (dim.lower_kind == BOUND_EXPRESSION && trees) {
            dim.lower = expression_bound(f, ',');
        } else {
            lower_tree = false;
            dim.lower = read_Long_look(f, nullptr);
        }
        if (component && (dim.upper_kind == BOUND_EXPRESSION || dim.upper_kind == BOUND_COMPONENT_EXPR)) {
            dim.words[1] = uint16_t(readint(f));
            if (input_version >= 19 && ai->shape_kind == 2) dim.words[2] = uint16_t(readint(f));
            dim.upper = expression_bound(f, last ? ')' : ',');
        } else if (dim.upper_kind == BOUND_EXPRESSION && trees) {
            dim.upper = expression_bound(f, last ? ')' : ',');
        } else {
            int look = 0;
            dim.upper = read_Long_look(f, &look);
            if (last && look != ')') report_format_error(f, "load_namesym: expected ')'");
        }
        if (!trees || (dim.lower_kind != BOUND_EXPRESSION && dim.upper_kind != BOUND_EXPRESSION))
            continue;
        // The bounds hung under a grouping node of the anchor.
        Inode lower = 0, upper = 0;
        // A lower bound read as a number is hung only as the literal of a
        // constant (a bound of 1, written or not, hangs nothing): a number
        // of any other kind is no tree, and only a damaged file has one.
        if (dim.lower_kind == BOUND_CONSTANT) lower = dim.lower != 1 ? integer_leaf(dim.lower) : 0;
        else if (lower_tree) lower = Inode(dim.lower);
        else if (dim.lower_kind != BOUND_IMPLICIT_ONE) report_format_error(f, "Unrecognised lower type");
        if (dim.upper_kind == BOUND_EXPRESSION) upper = Inode(dim.upper);
        else if (dim.upper_kind == BOUND_CONSTANT) upper = integer_leaf(dim.upper);
        else if (dim.upper_kind != BOUND_DEFERRED && dim.upper_kind != BOUND_ASSUMED_SIZE)
            report_format_error(f, "Unrecognised upper type");
        Inode group;
        if (ai->shape_kind == 2 || dim.upper_kind == BOUND_EXPRESSION)
            group = lower != 0 ? PT_new2(N_BOUNDS, lower, upper) : PT_new(N_BOUNDS, upper);
        else if (ai->shape_kind == 6) group = PT_new2(N_BOUNDS_COMPONENT, lower, upper);
        else if (dim.upper_kind == BOUND_ASSUMED_SIZE) group = PT_new(N_BOUNDS_ASSUMED_SIZE, lower);
        else report_format_error(f, "Unrecognised btype");
        PT_appsub(Inode(ai->dimension_word), group);
    }
}

void read_array_spec(Info_file &f, Symbol *s, int32_t marker)
{
    if (take_char(f) != '(') report_format_error(f, "load_namesym_v9: expected '('");
    int32_t rank = readint(f);
    int32_t shape = readint(f);
    if (rank < 0 || rank > MAX_RANK) report_format_error(f, "load_namesym rank");
    bool trees = input_version >= 18 && !shape_keeps_no_trees(shape) && keeps_bound_trees(s);
    arrayinfo *ai = mk_ai(trees ? PT_create(0, 0) : uint32_t(marker));
    ai->flags |= 1u << 1;
    ai->rank = uint8_t(rank);
    ai->shape_kind = uint8_t(shape);
    s->ai = ai;
    ai->size = read_Long_look(f, nullptr);
    ai->component_words[0] = ai->component_words[1] = 0;
    if (input_version >= 18 && is_component(s) && !component_shape_without_numbers(shape)) {
        ai->component_words[0] = uint16_t(readint(f));
        if (input_version >= 19) ai->component_words[1] = uint16_t(readint(f));
    }
    if (rank == 0 && input_version >= 18) {
        // No dimension ends the list: the closing parenthesis follows.
        if (take_char(f) != ')') report_format_error(f, "load_namesym: expected ')'");
    }
    read_dimensions(f, s, ai, trees);
    if (shape == 13 && take_char(f) != ')') report_format_error(f, "missing closing paren of array spec?");
    int c = take_char(f);
    if (c != ',' && !(input_version < 6 && c == '\n')) report_format_error(f, "load_namesym: expected ','");
}

void read_coarray_spec(Info_file &f, Symbol *s, int32_t corank, int coshape)
{
    coarrayinfo *co = mk_codims(uint32_t(corank), 0);
    co->corank = uint8_t(corank);
    co->coshape_kind = uint8_t(coshape);
    s->coai = co;
    if (coshape == COSHAPE_EXPLICIT) {
        if (take_char(f) != '[') report_format_error(f, "load_namesym: expected '['");
        int look = 0;
        co->dims[0].lower = read_Long_look(f, &look);
        co->dims[0].lower_kind = BOUND_CONSTANT;
        for (int d = 1; d < corank; ++d) {
            co->dims[d - 1].upper = read_Long_look(f, &look);
            co->dims[d - 1].upper_kind = BOUND_CONSTANT;
            co->dims[d].lower = read_Long_look(f, &look);
            co->dims[d].lower_kind = BOUND_CONSTANT;
        }
        if (take_char(f) != '*') report_format_error(f, "load_namesym: expected '*'");
        co->dims[corank - 1].upper = co->dims[corank - 1].lower;
        co->dims[corank - 1].upper_kind = BOUND_ASSUMED_SIZE;
        if (take_char(f) != ']') report_format_error(f, "load_namesym: expected ']'");
        return;
    }
    for (int d = 0; d < corank; ++d) {
        Dimension_entry &dim = co->dims[d];
        uint8_t k = coshape == COSHAPE_EXPRESSIONS ? BOUND_EXPRESSION : BOUND_DEFERRED;
        dim.lower_kind = dim.upper_kind = k;
        dim.lower = dim.upper = coshape == COSHAPE_EXPRESSIONS ? -1 : 0;
    }
}

// The type fields of version 9 and later.
void read_type_fields(Info_file &f, Symbol *s)
{
    uint32_t type = checked_type(f, readint(f));
    if (type != DT_DERIVED) {
        s->type = type;
        int c = take_char(f);
        if (is_component(s) && input_version >= 18 && c == ' ') c = take_char(f);
        if (c == '=' && is_component(s) && input_version >= 18) {
            s->kind = int32_t(expression_word(load_expr(f)));
        } else {
            push_back(f, c);
            int32_t kind = readint(f);
            if (kind < 0) report_format_error(f, "load_namesym KIND");
            s->kind = kind;
        }
        s->cdtype = checked_cdtype(f, readhex(f, 0));
        s->len = read_len(f);
        return;
    }
    read_word(f);
    Stringptr tname = keyword_string();
    int c = take_char(f);
    Symbol *t;
    if (c == '@' || c == '!') {
        read_word(f);
        Stringptr mname = keyword_string();
        Scope *m = find_used_module(current_scope, mname, c == '!');
        if (m == nullptr) report_format_error(f, "load_namesym module");
        t = derived_type_in(m, tname, f);
        c = take_char(f);
    } else {
        t = symptr_to_symbolptr(iget_symbol(tname, S_TYPE));
        if (t->sclass == S_GENERIC && t->gen.dtype != nullptr) t = t->gen.dtype;
    }
    Symptr tp = find_symptr(t);
    s->type = tp;
    s->kind = 0;
    s->len = 0;
    if (c == '(') {
        if (t->sclass != S_TYPE) report_format_error(f, "load_namesym no type");
        read_type_params(f, s, t);
    } else {
        push_back(f, c);
        if (t->sclass == S_TYPE && t->dt.type_params != nullptr) report_format_error(f, "expected tp");
    }
    (void)readhex(f, 0);
    (void)read_Long_look(f, nullptr);
    s->cdtype = tp;
}

void read_attribute_words(Info_file &f, Symbol *s)
{
    int32_t marker = readint(f);
    int32_t corank = 0;
    int coshape = 0;
    if (input_version >= 21) {
        corank = readint(f);
        if (corank < 0 || corank > MAX_RANK) report_format_error(f, "load_namesym corank");
        if (corank != 0) {
            int c = take_char(f);
            if (c == 'D') coshape = COSHAPE_DEFERRED;
            else if (c == 'F') coshape = COSHAPE_EXPLICIT;
            else if (c == 'V') coshape = COSHAPE_EXPRESSIONS;
            else report_format_error(f, "load_namesym: bad coshape");
            if (take_char(f) != ',') report_format_error(f, "load_namesym: expected comma");
        }
    }
    s->flags = readhex(f, 0);
    s->access = uint8_t(readint(f));
    if (marker != 0) read_array_spec(f, s, marker);
    if (corank != 0) read_coarray_spec(f, s, corank, coshape);
    uint32_t ebits = readhex(f, 0);
    if (input_version < 21 && (ebits & EBITS_HPF))
        semerr("F: Module file requires HPF, which is no longer supported");
    if (input_version < 19) ebits &= ~EBITS_DROPPED_BEFORE_19;
    s->eflags = ebits;
    s->eeflags = readhex(f, input_version < 12);
    if (!bc51_option && (s->eeflags & EEATTR_CLASS) && !(s->eeflags & EEATTR_CURRENT_LAYOUT))
        display_error_message(MC_ERROR, input_version < 14 ? 4430 : 4431, s, f.name.c_str());
    if (input_version >= 12) {
        int look = 0;
        int32_t intent = readint(f, &look);
        // 0 none, 1 IN, 2 OUT, 3 INOUT.
        if (look != '\n' || intent < 0 || intent > 3) report_format_error(f, "load_namesym INTENT");
        s->intent = uint8_t(intent);
    }
}

// Versions before 9.
void load_namesym_old(Info_file &f, Symbol *s)
{
    uint32_t type = checked_type(f, readint(f));
    if (type == DT_DERIVED) {
        read_word(f);
        s->type = iget_symbol(keyword_string(), S_TYPE);
        s->kind = 0;
    } else {
        s->type = type;
        int32_t kind = readint(f);
        if (kind < 0) report_format_error(f, "load_namesym KIND");
        s->kind = kind;
    }
    if (input_version < 8) {
        s->cdtype = type == DT_DERIVED ? s->type : resolve_kind(type, s->kind);
    } else {
        int32_t cd = readint(f);
        s->cdtype = type == DT_DERIVED ? s->type : checked_cdtype(f, uint32_t(cd));
    }
    int64_t len = read_Long_look(f, nullptr);
    s->len = checked_word(f, len < LEN_NONE ? LEN_NONE : len, "load_namesym LEN");
    int32_t marker = readint(f);
    s->flags = uint32_t(readint(f));
    s->access = uint8_t(readint(f));
    if (marker != 0) read_array_spec(f, s, marker);
    int c = peek_char(f);
    if (c >= '0' && c <= '9') {
        int look = 0;
        s->eflags = uint32_t(readint(f, &look)) & ~EBITS_V18_ALLOCATABLE_PDT;
        while (look == ',') {
            read_word(f);
            look = take_char(f);
        }
        if (look != '\n') push_back(f, look);
    } else if (input_version >= 6) {
        report_format_error(f, "load_namesym: missing ebits");
    }
}

} // namespace

void load_namesym(Info_file &f, Symbol *s)
{
    if (input_version < 9) {
        load_namesym_old(f, s);
        return;
    }
    read_type_fields(f, s);
    if (is_component(s) && input_version >= 18) {
        s->comp.len_expr_flag = uint8_t(readint(f));
        if (s->comp.len_expr_flag != 0 && s->len == LEN_NONE)
            s->len = int32_t(expression_word(load_expr(f)));
    }
    // The instance layout, for a type whose type-parameter slot word is
    // nonzero, once (for a component as for any entity) and only when every
    // parameter value is known: the layout of the type-parameter list is
    // this one.  Inside the type's own record (a POINTER component of the
    // type) the instance is laid out at the record's end and the component
    // takes its vector on demand.
    if (is_derived_type_code(s->type)) {
        Symbol *t = symptr_to_symbolptr(s->type);
        const Loaded_type *lt = loaded_type(t);
        if (t->sclass == S_TYPE && lt != nullptr && lt->tp_slot != 0 && lt->complete && s->dtp_vec == nullptr &&
            (s->kind == 0 || all_kind_params_known(uint32_t(s->kind))) &&
            (s->len == 0 || constant_len_params(uint32_t(s->len))) && (s->kind != 0 || s->len != 0))
            create_simple_dtp_vector(t, s);
    }
    read_attribute_words(f, s);
    if (s->sclass == S_VARIABLE && s->len == LEN_NONE && s->result_of != nullptr &&
        len_is_expression(s->result_of->len))
        s->len = s->result_of->len;
}

bool type_words_agree(const Symbol *s)
{
    uint32_t c = s->cdtype;
    if (is_derived_type_code(c)) {
        if (c > SYMPTR_BASE + n_symbols) return false;
        return symptr_to_symbolptr(c)->sclass == S_TYPE;
    }
    if (!is_integer_cdtype(c) && !is_real_cdtype(c) && !is_complex_cdtype(c) &&
        !is_logical_cdtype(c) && !is_character_cdtype(c))
        return false;
    // The sizes are taken from the type class and KIND as well as from the
    // cdtype: the three must agree (a KIND given by an expression is left
    // to the front end).
    return s->kind < 0 || resolve_kind(s->type, s->kind) == c;
}

bool sized_entity(const Symbol *s)
{
    if (!type_words_agree(s)) return false;
    uint32_t c = s->cdtype;
    if (is_derived_type_code(c)) {
        const Symbol *t = symptr_to_symbolptr(c);
        if (t->dt.type_size >= 0) return true;
        // A zero handle gives no values: known only when the type has no
        // parameters of that sort.
        bool kinds = s->kind == 0 ? t->dt.n_kind_params == 0 : all_kind_params_known(Kind_param_ptr(s->kind)) != 0;
        bool lens = s->len == 0 ? t->dt.n_len_params == 0 : constant_len_params(Len_param_ptr(s->len)) != 0;
        return kinds && lens;
    }
    if (is_character_cdtype(c)) return s->len >= 0;
    return true;
}
