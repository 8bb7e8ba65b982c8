// Descriptions of expressions, statements and constructs for messages.
//
// An expression is described into a buffer of DESCRIPTION_WIDTH characters
// by one loop over the node and the chains that continue to its right, with
// recursion for the daughters.  Every write is guarded by the room it needs,
// so nothing is ever written past the buffer; a text that does not fit is
// cut and the caller appends "...".  A name or literal that ends exactly at
// the limit counts as not fitting, so a complete description has at most
// DESCRIPTION_WIDTH - 1 characters.

#include "semantics/descriptions.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/string_table.h"
#include "declarations/statement_names.h"
#include "diagnostics/catalogues.h"
#include "semantics/designators.h"
#include "symbols/scopes.h"
#include "symbols/symbol_lookup.h"
#include "symbols/symbols.h"
#include "types/value_store.h"
#include "zunf90.h"

namespace {

Inode first_daughter(Inode n)
{
    int64_t d = DOWN(n);
    return d > 0 ? Inode(d) : 0;
}

// A name or literal text: copied whole when it fits, else cut at the
// limit; a text ending exactly at the limit counts as not fitting.
int put_text(const char *text, char *buffer, int32_t *length)
{
    size_t room = size_t(DESCRIPTION_WIDTH - *length);
    size_t n = std::min(std::strlen(text), room);
    std::memcpy(buffer + *length, text, n);
    *length += int32_t(n);
    return *length != DESCRIPTION_WIDTH;
}

// Punctuation, written only while the length is at most `last`.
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
    return put_mark(mark, DESCRIPTION_WIDTH - 2, buffer, length);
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
        if (*length > DESCRIPTION_WIDTH - 2) return 0;
    }
    return 1;
}

const char *binary_operator(uint32_t ntype)
{
    switch (ntype) {
    case N_PLUS: return "+";
    case N_MINUS: return "-";
    case N_TIMES: return "*";
    case N_DIVIDE: return "/";
    case N_LT: return "<";
    case N_GT: return ">";
    case N_CONCAT: return "//";
    case N_LE: return "<=";
    case N_EQ: return "==";
    case N_NE: return "/=";
    case N_GE: return ">=";
    case N_POWER: return "**";
    default: return nullptr;
    }
}

// The text of the statement-name tables when they have none, shared by
// stmt_name and construct_name.
char fallback_text[80];

const char *table_text(const char *const *table, int type)
{
    return type >= 0 && type < STATEMENT_CODES ? table[type] : nullptr;
}

Stringptr description_or(Inode node, int side)
{
    return describable(node) ? description_of(node) : mkstring(side_description[side]);
}

} // namespace

int describe_entity(Inode node, char *buffer, int32_t *length)
{
    for (;;) {
        const Tree_node *n = tree_node(node);
        Inode first = first_daughter(node);
        uint32_t ntype = n->ntype;
        switch (ntype) {
        case N_WRAPPER_702: case N_WRAPPER_738:
            if (!first) return 1;
            node = first;
            continue;
        case N_KEYWORD_ARGUMENT: case N_COMPONENT: case N_COMPONENT_2:
            if (!first) return 1;
            describe_entity(first, buffer, length);
            if (!put_char(ntype == N_KEYWORD_ARGUMENT ? "=" : "%", buffer, length)) return 0;
            if (!NEXT(first)) return 1;
            node = NEXT(first);
            continue;
        case N_NAME: case N_COMPONENT_NAME:
            return put_text(name_text(node, ntype == N_NAME), buffer, length);
        case N_ARGUMENT_KEYWORD: case N_REAL_LITERAL:
            // A real literal without its text (a folded value) shows nothing.
            return n->down < 0 ? put_text(strptr_to_charp(Stringptr(-n->down)), buffer, length) : 1;
        case N_INTEGER_LITERAL: {
            if (n->down < 0) return put_text(strptr_to_charp(Stringptr(-n->down)), buffer, length);
            char number[32];
            __ZUNf90_putlls(get_iscalar(node), number);
            return put_text(number, buffer, length);
        }
        case N_UMINUS:
            if (!put_char("-", buffer, length)) return 0;
            if (!first) return 1;
            node = first;
            continue;
        case N_PAREN:
            if (!put_char("(", buffer, length)) return 0;
            if (first) describe_entity(first, buffer, length);
            return put_char(")", buffer, length);
        case N_SUBSTRING: case N_ARELM: case N_FUNCTION_REFERENCE: case N_AM: case N_SECTION:
        case N_COINDEXED: {
            bool coindexed = ntype == N_COINDEXED;
            if (first) describe_entity(first, buffer, length);
            if (!put_mark(coindexed ? "[" : "(", DESCRIPTION_WIDTH - 4, buffer, length)) return 0;
            if (first && NEXT(first) && !put_list(NEXT(first), ",", buffer, length)) return 0;
            return put_char(coindexed ? "]" : ")", buffer, length);
        }
        case N_SE: case N_TRIPLET:
            return first ? put_list(first, ":", buffer, length) : 1;
        case N_ARRAY_CONSTRUCTOR: case N_IMPLIED_DO: {
            bool constructor = ntype == N_ARRAY_CONSTRUCTOR;
            if (!put_char(constructor ? "[" : "(", buffer, length)) return 0;
            if (first && !put_list(first, ",", buffer, length)) return 0;
            return put_char(constructor ? "]" : ")", buffer, length);
        }
        case N_IMPLIED_DO_CONTROL: {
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
        case N_RE: case N_IM:
            if (first) describe_entity(first, buffer, length);
            return put_mark(ntype == N_RE ? "%RE" : "%IM", DESCRIPTION_WIDTH - 4, buffer, length);
        default:
            break;
        }
        if (const char *op = binary_operator(ntype)) {
            if (!first) return 1;
            describe_entity(first, buffer, length);
            int last = std::strlen(op) == 1 ? DESCRIPTION_WIDTH - 2 : DESCRIPTION_WIDTH - 3;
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
    char buffer[DESCRIPTION_WIDTH + 1] = {};
    int32_t length = 0;
    if (describe_entity(node, buffer, &length)) {
        buffer[length] = 0;
    } else {
        std::memcpy(buffer + DESCRIPTION_KEPT, "...", 3);
        buffer[DESCRIPTION_WIDTH] = 0;
    }
    return mkstring(buffer);
}

Stringptr rhs_or_description(Inode node) { return description_or(node, 1); }

Stringptr lhs_or_description(Inode node) { return description_or(node, 0); }

void write_argument_text(char *buffer, int count)
{
    if (count <= 0) std::snprintf(buffer, ARGUMENT_TEXT_SIZE, "%s", argument_count[0]);
    else if (count == 1) std::snprintf(buffer, ARGUMENT_TEXT_SIZE, "%s", argument_count[1]);
    else std::snprintf(buffer, ARGUMENT_TEXT_SIZE, argument_count[2], count);
}

const char *stmt_name(int type)
{
    if (const char *text = table_text(statement_name, type)) return text;
    std::snprintf(fallback_text, sizeof fallback_text, "Unknown statement node type %d", type);
    return fallback_text;
}

const char *construct_name(int type)
{
    if (const char *text = table_text(constr_name, type)) return text;
    if (type == N_DO_CONSTRUCT) {
        if (const char *text = constr_name[N_DO_CONCURRENT]) return text;
    }
    return stmt_name(type);
}
