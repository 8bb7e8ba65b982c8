#include "semantics/type_rules.h"

#include <algorithm>
#include <cstring>

#include "core/alloc.h"
#include "diagnostics/diagnostics.h"
#include "core/parse_tree.h"
#include "symbols/scopes.h"
#include "core/string_table.h"
#include "symbols/symbol_lookup.h"
#include "types/type_params.h"
#include "types/value_store.h"
#include "zunf90.h"

namespace {

// Two handles name the same parameter values: both 0, or both nonzero and
// equal by the comparison given.
template <typename Equal> bool same_params(uint32_t a, uint32_t b, Equal equal)
{
    if (a == 0 || b == 0) return a == b;
    return equal(a, b) != 0;
}

// Index in the type's cache of the first instance matching (kpp, lpp), or -1.
int32_t find_instance(const Symbol *type, uint32_t kpp, uint32_t lpp)
{
    const Type_fields &t = type->dt;
    for (int32_t i = 0; i < t.n_pdt_instances; ++i) {
        if (same_params(t.pdt_instance_kpp[i], kpp, eq_kind_params) &&
            same_params(t.pdt_instance_lpp[i], lpp, eq_len_params))
            return i;
    }
    return -1;
}

// Room for one more instance: 8 at the first, doubled when full.
void grow_instances(Type_fields &t)
{
    if (t.n_pdt_instances < t.max_pdt_instances) return;
    int32_t max = t.max_pdt_instances ? t.max_pdt_instances * 2 : 8;
    uint64_t n = uint64_t(max);
    t.pdt_instance_kpp = static_cast<uint32_t *>(realloc90(t.pdt_instance_kpp, n * sizeof(uint32_t)));
    t.pdt_instance_lpp = static_cast<uint32_t *>(realloc90(t.pdt_instance_lpp, n * sizeof(uint32_t)));
    t.pdt_instance_dtp = static_cast<int64_t **>(realloc90(t.pdt_instance_dtp, n * sizeof(int64_t *)));
    t.pdt_instance_init =
        static_cast<uint8_t **>(realloc90(t.pdt_instance_init, n * sizeof(uint8_t *)));
    t.max_pdt_instances = max;
}

// Words of a recorded vector: its length word when it is sound, else the
// type's vector length.
int64_t vector_words(const Symbol *type, const int64_t *v)
{
    int64_t n = v[1];
    if (n < 2) n = type->dt.dtp_size;
    return n < 2 ? 2 : n;
}

} // namespace

void maybe_add_unique_tp_to_type(Symbol *type, uint32_t *kpp, uint32_t *lpp, int64_t *dtp,
                                 uint8_t *init)
{
    Type_fields &t = type->dt;
    int32_t i = find_instance(type, *kpp, *lpp);
    if (i < 0) {
        grow_instances(t);
        i = t.n_pdt_instances++;
        t.pdt_instance_kpp[i] = *kpp;
        t.pdt_instance_lpp[i] = *lpp;
        t.pdt_instance_dtp[i] = nullptr;
        t.pdt_instance_init[i] = nullptr;
    }
    *kpp = t.pdt_instance_kpp[i];
    *lpp = t.pdt_instance_lpp[i];
    if (dtp && !t.pdt_instance_dtp[i]) {
        t.pdt_instance_dtp[i] = dtp;
        t.pdt_instance_init[i] = init;
    }
}

int64_t *maybe_dtp_for_unique_kind_len(Symbol *type, uint32_t kpp, uint32_t lpp)
{
    if (kpp == 0 && lpp == 0) return nullptr;
    int32_t i = find_instance(type, kpp, lpp);
    return i < 0 ? nullptr : type->dt.pdt_instance_dtp[i];
}

int64_t *create_dtp_vector(Symbol *type, uint32_t kpp, uint32_t lpp, uint8_t **init)
{
    // The vector of an instance is its recorded vector, which the type
    // keeps (callers only read it); an instance never recorded cannot be
    // laid out here.
    int32_t i = find_instance(type, kpp, lpp);
    int64_t *recorded = i < 0 ? nullptr : type->dt.pdt_instance_dtp[i];
    if (!recorded) {
        semerr("P: Missing dtp for kind?");
        return nullptr;
    }
    uint8_t *image = type->dt.pdt_instance_init[i];
    if (image && init) {
        // A caller's image receives a copy; otherwise it shares the type's.
        if (*init) std::memcpy(*init, image, size_t(vector_words(type, recorded)));
        else *init = image;
    }
    return recorded;
}

int64_t *create_simple_dtp_vector(Symbol *type, Symbol *entity)
{
    if (entity->sclass <= 12) {
        semerr("P: $X is not a name", entity);
        return nullptr;
    }
    entity->dtp_vec = create_dtp_vector(type, uint32_t(entity->kind), uint32_t(entity->len),
                                        &entity->dtp_image);
    return entity->dtp_vec;
}

// ---------------------------------------------------------------------------
// Source-like descriptions of expressions for messages.

namespace {

// Node types of the expression tree met here.
enum : uint32_t {
    NT_IO_IMPLIED_DO = 82, NT_DO_SPEC = 84, NT_CONCAT = 90, NT_LT = 96, NT_LE = 97, NT_EQ = 98,
    NT_NE = 99, NT_GT = 100, NT_GE = 101, NT_PLUS = 102, NT_MINUS = 103, NT_TIMES = 104,
    NT_DIVIDE = 105, NT_NEGATE = 107, NT_POWER = 108, NT_PARENS = 109, NT_SUBSTRING = 110,
    NT_SUBSTRING_RANGE = 111, NT_OMITTED_BOUND = 112, NT_ELEMENT = 113, NT_INTEGER = 114,
    NT_REAL = 117, NT_FUNCTION_REF = 128, NT_ARRAY_CONSTRUCTOR = 157, NT_KEYWORD_ARG = 170,
    NT_NAME = 171, NT_COMPONENT_REF = 175, NT_TRIPLET = 185, NT_SECTION = 200,
    NT_SECTION_2 = 202, NT_COMPONENT_NAME = 207, NT_KEYWORD_NAME = 209, NT_RE = 278,
    NT_IM = 279, NT_COINDEXED = 298, NT_COMPONENT_REF_2 = 434, NT_PASS_702 = 702,
    NT_PASS_738 = 738
};

constexpr int32_t DESCRIPTION_LIMIT = 80;

Inode first_daughter(Inode n)
{
    int64_t d = DOWN(n);
    return d > 0 ? Inode(d) : 0;
}

bool every_daughter_describable(Inode n, bool omitted_bounds)
{
    for (Inode d = first_daughter(n); d; d = NEXT(d)) {
        if (omitted_bounds && tree_node(d)->ntype == NT_OMITTED_BOUND) continue;
        if (!describable(d)) return false;
    }
    return true;
}

// A name or literal text: copied whole when it fits, else cut at the
// limit; a text ending exactly at the limit counts as not fitting.
int put_text(const char *text, char *buffer, int32_t *length)
{
    size_t room = size_t(DESCRIPTION_LIMIT - *length);
    size_t n = std::min(std::strlen(text), room);
    std::memcpy(buffer + *length, text, n);
    *length += int32_t(n);
    return *length != DESCRIPTION_LIMIT;
}

// Punctuation of n characters, written only while the length is at most
// `last`.
int put_mark(const char *mark, int32_t last, char *buffer, int32_t *length)
{
    if (*length > last) return 0;
    size_t n = std::strlen(mark);
    std::memcpy(buffer + *length, mark, n);
    *length += int32_t(n);
    return 1;
}

int put_char(const char *mark, char *buffer, int32_t *length)
{
    return put_mark(mark, DESCRIPTION_LIMIT - 2, buffer, length);
}

// The text of a name leaf: the name a module entity is visible under in
// the current scope, and a BLOCK construct's generated name shown from the
// character after its first underscore at position 6 or later.
const char *name_text(Inode n, bool visible_name)
{
    Symptr h = SYMPTR(n);
    const Symbol *s = symptr_to_symbolptr(h);
    Stringptr name = s->name;
    if (visible_name && current_scope && s->scope_id != 0 && s->scope_id != current_scope->id) {
        const Scope *own = get_scope(s->scope_id);
        if (own && own->kind == SCOPE_MODULE) {
            Stringptr seen = safe_name_in_scope(current_scope, h);
            if (seen) name = seen;
        }
    }
    const char *text = strptr_to_charp(name);
    if (std::strncmp(text, "_BLOCK", 6) == 0) {
        const char *u = std::strchr(text + 6, '_');
        if (u) return u + 1;
    }
    return text;
}

// The daughters from `first` on, separated by `separator`; the length
// after each item decides whether the list still fits.
int put_list(Inode first, const char *separator, char *buffer, int32_t *length)
{
    for (Inode d = first; d; d = NEXT(d)) {
        if (d != first && !put_char(separator, buffer, length)) return 0;
        describe_entity(d, buffer, length);
        if (*length > DESCRIPTION_LIMIT - 2) return 0;
    }
    return 1;
}

const char *binary_operator(uint32_t ntype)
{
    switch (ntype) {
    case NT_PLUS: return "+";
    case NT_MINUS: return "-";
    case NT_TIMES: return "*";
    case NT_DIVIDE: return "/";
    case NT_LT: return "<";
    case NT_GT: return ">";
    case NT_CONCAT: return "//";
    case NT_LE: return "<=";
    case NT_EQ: return "==";
    case NT_NE: return "/=";
    case NT_GE: return ">=";
    case NT_POWER: return "**";
    default: return nullptr;
    }
}

} // namespace

int describable(Inode node)
{
    uint32_t ntype = tree_node(node)->ntype;
    switch (ntype) {
    case NT_INTEGER: case NT_REAL: case NT_NAME: case NT_COMPONENT_NAME: case NT_KEYWORD_NAME:
    case NT_PASS_738:
        return 1;
    case NT_NEGATE: case NT_PASS_702: {
        Inode d = first_daughter(node);
        return d ? describable(d) : 0;
    }
    case NT_SUBSTRING_RANGE: case NT_TRIPLET:
        return every_daughter_describable(node, true);
    case NT_IO_IMPLIED_DO: case NT_DO_SPEC: case NT_CONCAT: case NT_POWER: case NT_PARENS:
    case NT_SUBSTRING: case NT_ELEMENT: case NT_FUNCTION_REF: case NT_ARRAY_CONSTRUCTOR:
    case NT_KEYWORD_ARG: case NT_COMPONENT_REF: case NT_SECTION: case NT_SECTION_2: case NT_RE:
    case NT_IM: case NT_COINDEXED: case NT_COMPONENT_REF_2:
        return every_daughter_describable(node, false);
    default:
        if (ntype >= NT_LT && ntype <= NT_DIVIDE) return every_daughter_describable(node, false);
        return 0;
    }
}

int describe_entity(Inode node, char *buffer, int32_t *length)
{
    for (;;) {
        const Tree_node *n = tree_node(node);
        Inode first = first_daughter(node);
        uint32_t ntype = n->ntype;
        switch (ntype) {
        case NT_PASS_702: case NT_PASS_738:
            if (!first) return 1;
            node = first;
            continue;
        case NT_KEYWORD_ARG: case NT_COMPONENT_REF: case NT_COMPONENT_REF_2:
            if (!first) return 1;
            describe_entity(first, buffer, length);
            if (!put_char(ntype == NT_KEYWORD_ARG ? "=" : "%", buffer, length)) return 0;
            if (!NEXT(first)) return 1;
            node = NEXT(first);
            continue;
        case NT_NAME: case NT_COMPONENT_NAME:
            return put_text(name_text(node, ntype == NT_NAME), buffer, length);
        case NT_KEYWORD_NAME: case NT_REAL:
            return n->down < 0 ? put_text(strptr_to_charp(Stringptr(-n->down)), buffer, length) : 1;
        case NT_INTEGER: {
            if (n->down < 0) return put_text(strptr_to_charp(Stringptr(-n->down)), buffer, length);
            char number[32];
            __ZUNf90_putlls(get_iscalar(node), number);
            return put_text(number, buffer, length);
        }
        case NT_NEGATE:
            if (!put_char("-", buffer, length)) return 0;
            if (!first) return 1;
            node = first;
            continue;
        case NT_PARENS:
            if (!put_char("(", buffer, length)) return 0;
            if (first) describe_entity(first, buffer, length);
            return put_char(")", buffer, length);
        case NT_SUBSTRING: case NT_ELEMENT: case NT_FUNCTION_REF: case NT_SECTION: case NT_SECTION_2:
        case NT_COINDEXED: {
            bool coindexed = ntype == NT_COINDEXED;
            if (first) describe_entity(first, buffer, length);
            if (!put_mark(coindexed ? "[" : "(", DESCRIPTION_LIMIT - 4, buffer, length)) return 0;
            if (first && NEXT(first) && !put_list(NEXT(first), ",", buffer, length)) return 0;
            return put_char(coindexed ? "]" : ")", buffer, length);
        }
        case NT_SUBSTRING_RANGE: case NT_TRIPLET:
            return first ? put_list(first, ":", buffer, length) : 1;
        case NT_ARRAY_CONSTRUCTOR: case NT_IO_IMPLIED_DO: {
            bool constructor = ntype == NT_ARRAY_CONSTRUCTOR;
            if (!put_char(constructor ? "[" : "(", buffer, length)) return 0;
            if (first && !put_list(first, ",", buffer, length)) return 0;
            return put_char(constructor ? "]" : ")", buffer, length);
        }
        case NT_DO_SPEC: {
            // variable = start, end [, step]
            static const char *const marks[] = {"=", ",", ","};
            Inode d = first;
            for (int i = 0; d; ++i, d = NEXT(d)) {
                int fitted = describe_entity(d, buffer, length);
                if (!NEXT(d)) return fitted;
                if (i < 3 && !fitted) return 0;
                if (!put_char(marks[std::min(i, 2)], buffer, length)) return 0;
            }
            return 1;
        }
        case NT_RE: case NT_IM:
            if (first) describe_entity(first, buffer, length);
            return put_mark(ntype == NT_RE ? "%RE" : "%IM", DESCRIPTION_LIMIT - 4, buffer, length);
        default:
            break;
        }
        if (const char *op = binary_operator(ntype)) {
            if (!first) return 1;
            describe_entity(first, buffer, length);
            int last = std::strlen(op) == 1 ? DESCRIPTION_LIMIT - 2 : DESCRIPTION_LIMIT - 3;
            if (!put_mark(op, last, buffer, length)) return 0;
            if (!NEXT(first)) return 1;
            node = NEXT(first);
            continue;
        }
        return 1;
    }
}

Stringptr description_of(Inode node)
{
    char buffer[DESCRIPTION_LIMIT + 1] = {};
    int32_t length = 0;
    if (describe_entity(node, buffer, &length)) {
        buffer[length] = 0;
    } else {
        std::memcpy(buffer + DESCRIPTION_LIMIT - 3, "...", 3);
        buffer[DESCRIPTION_LIMIT] = 0;
    }
    return mkstring(buffer);
}
