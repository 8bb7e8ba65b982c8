// The S-expression tree builder and the tree dumper of expr_builder.h.

#include "expr_builder.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/string_table.h"
#include "core/type_codes.h"
#include "symbols/scopes.h"
#include "symbols/symbol_lookup.h"
#include "symbols/symbols.h"
#include "types/shape_store.h"
#include "types/value_store.h"

namespace expr_builder {

namespace {

// A parsed S-expression: an atom, or a list whose first item is its head.
struct Sexp {
    // The spelling as written; a character literal keeps its quotes, which is how Builder::atom
    // tells it from a name.
    std::string atom;
    bool is_list = false;
    std::vector<Sexp> items;
};

// A recursive-descent reader over the caller's string, which is held by reference and must outlive
// the parser. `at` is the offset of the next unread character.
struct Parser {
    const std::string &text;
    size_t at = 0;
    bool failed = false;

    void skip()
    {
        while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    }

    // Reads one expression and leaves `at` just after it. On an error the result is incomplete, so
    // callers must test `failed` before using it.
    Sexp parse()
    {
        Sexp e;
        skip();
        if (at >= text.size()) {
            fail("unexpected end");
            return e;
        }
        if (text[at] == '(') {
            ++at;
            e.is_list = true;
            for (;;) {
                skip();
                if (at >= text.size()) {
                    fail("missing )");
                    return e;
                }
                if (text[at] == ')') {
                    ++at;
                    break;
                }
                // Nested lists recurse here; the check that follows stops the loop at the
                // innermost error.
                e.items.push_back(parse());
                if (failed) return e;
            }
            // Builder::list reads items[0] as the head without a test of its own, so an empty list
            // must be stopped here.
            if (e.items.empty()) fail("empty list");
            return e;
        }
        if (text[at] == ')') {
            fail("unexpected )");
            return e;
        }
        if (text[at] == '\'') {
            // A character literal; '' stands for one quote.
            size_t start = at++;
            for (;;) {
                if (at >= text.size()) {
                    fail("unterminated character literal");
                    return e;
                }
                if (text[at] == '\'') {
                    // A doubled quote is stepped over as a pair, so that its first half does not
                    // end the literal.
                    if (at + 1 < text.size() && text[at + 1] == '\'') {
                        at += 2;
                        continue;
                    }
                    ++at;
                    break;
                }
                ++at;
            }
            e.atom = text.substr(start, at - start);
            return e;
        }
        size_t start = at;
        // Only white space and parentheses end an atom, so operators such as ** and .and. need no
        // rule of their own.
        while (at < text.size() && !std::isspace(static_cast<unsigned char>(text[at])) &&
               text[at] != '(' && text[at] != ')')
            ++at;
        e.atom = text.substr(start, at - start);
        return e;
    }

    // Only the first error is reported; the flag then stays set for the rest of the parse.
    void fail(const char *what)
    {
        if (!failed) ADD_FAILURE() << "expression \"" << text << "\": " << what << " at " << at;
        failed = true;
    }
};

// Digits only, with no sign: a negative number is written as the list (- 1), while the atom -1
// would be looked up as a name.
bool is_integer(const std::string &a)
{
    if (a.empty()) return false;
    for (char c : a)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// A loose test: the first character must be a digit or a point, and there must be a digit and at
// least one mark. "1e5" and ".5" pass, "5" has no mark, and ".and." stops at its first letter.
bool is_real(const std::string &a)
{
    if (a.empty() || !(std::isdigit(static_cast<unsigned char>(a[0])) || a[0] == '.')) return false;
    bool digit = false, mark = false;
    for (char c : a) {
        if (std::isdigit(static_cast<unsigned char>(c))) digit = true;
        else if (c == '.' || c == 'e' || c == 'E' || c == 'd' || c == 'D' || c == '+' || c == '-')
            mark = true;
        else return false;
    }
    return digit && mark;
}

std::string upper(std::string s)
{
    for (char &c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The derived type a designator's value has, as far as the builder can tell
// before evaluation (0 when it cannot).
uint32_t designator_type(Inode n)
{
    const Tree_node *p = tree_node(n);
    switch (p->ntype) {
    case N_NAME: case N_COMPONENT_NAME:
        return symptr_to_symbolptr(SYMPTR(n))->type;
    case N_ARELM: case N_SECTION: case N_AM: case N_SUBSTRING: case N_COINDEXED:
        // A subscript, section or substring keeps the type of its base, which is the first
        // daughter. A positive `down` is a daughter node, while a leaf holds a negated reference
        // there.
        return p->down > 0 ? designator_type(Inode(p->down)) : 0;
    case N_COMPONENT: {
        // The type of a component reference is that of its second daughter, the component part, so
        // chains such as (% (% x c) d) resolve from the inside out.
        Inode base = p->down > 0 ? Inode(p->down) : 0;
        return base && NEXT(base) ? designator_type(NEXT(base)) : 0;
    }
    default:
        return 0;
    }
}

Symbol *component_named(uint32_t type, const std::string &name)
{
    // Looks in the type itself, then in its parent types, so inherited components are found and a
    // component of the extending type is met first. The depth limit ends the walk even if the
    // parent links form a cycle.
    for (int depth = 0; is_derived_type_code(type) && depth < 64; ++depth) {
        Symbol *t = symptr_to_symbolptr(type);
        for (Symbol *c = t->dt.first_component; c; c = c->comp.next_component) {
            const char *n = strptr_to_charp(c->name);
            if (name == n || upper(name) == n) return c;
        }
        type = t->dt.parent_type;
    }
    return nullptr;
}

struct Head {
    const char *name;
    uint32_t ntype;
};

// Heads with a fixed node type.
constexpr Head heads[] = {
    {"*", N_TIMES}, {"/", N_DIVIDE}, {"**", N_POWER}, {"//", N_CONCAT}, {"<", N_LT},
    {"<=", N_LE}, {"==", N_EQ}, {"/=", N_NE}, {">", N_GT}, {">=", N_GE}, {".and.", N_AND},
    {".or.", N_OR}, {".not.", N_NOT}, {".eqv.", N_EQV}, {".neqv.", N_NEQV}, {"paren", N_PAREN},
    {"elem", N_ARELM}, {"section", N_SECTION}, {"vsection", N_AM}, {"substr", N_SUBSTRING},
    {"range", N_SE}, {"triplet", N_TRIPLET}, {"call", N_FUNCTION_REFERENCE},
    {"gcall", N_FUNCTION_REFERENCE_2}, {"sfref", N_SFREF}, {"defop", N_DEFINED_OPERATION},
    {"defasgn", N_DEFINED_ASSIGNMENT}, {"%", N_COMPONENT}, {"kw", N_KEYWORD_ARGUMENT},
    {"array", N_ARRAY_CONSTRUCTOR}, {"coindex", N_COINDEXED}, {"re", N_RE}, {"im", N_IM},
    {"iodo", N_IMPLIED_DO}, {"dospec", N_IMPLIED_DO_CONTROL}, {"bounds", N_BOUNDS},
    {"colon", N_BOUNDS_COMPONENT}, {"star", N_BOUNDS_ASSUMED_SIZE},
    {"dotdot", N_ASSUMED_RANK_SPEC}, {"kind", N_KIND_LITERAL}, {"cplx", N_PZ},
    {"u1", N_USER_BINARY}, {"u2", N_USER_UNARY},
};

// Turns a parsed expression into tree nodes by mutual recursion of make, list and atom. A node
// index of 0 means nothing was built, and `failed` makes the whole build return 0.
struct Builder {
    const std::string &text;
    const Bindings &names;
    // May be null or an empty function; bound tests for both before calling it.
    const Unbound *unbound = nullptr;
    bool failed = false;

    void fail(const std::string &what)
    {
        if (!failed) ADD_FAILURE() << "expression \"" << text << "\": " << what;
        failed = true;
    }

    // The caller's bindings win and are matched by exact case; then come the scope lookup as
    // written and in upper case, and last the `unbound` callback. The failure is reported only
    // when all of them give nothing.
    Symbol *bound(const std::string &name)
    {
        auto it = names.find(name);
        if (it != names.end()) return it->second;
        for (const std::string &n : {name, upper(name)}) {
            Stringptr s = find_string(n.c_str());
            if (s == 0) continue;
            if (Symbol *sym = find_symbol(s, S_NAME, current_scope)) return sym;
        }
        if (unbound != nullptr && *unbound)
            if (Symbol *sym = (*unbound)(name)) return sym;
        fail("no symbol for the name " + name);
        return nullptr;
    }

    // A null symbol gives 0 instead of a leaf, so callers can pass on the result of a failed
    // lookup unchecked.
    Inode name_leaf(uint32_t ntype, Symbol *s) { return s ? PT_leaf(ntype, int64_t(find_symptr(s))) : 0; }

    Inode text_leaf(uint32_t ntype, const std::string &t) { return PT_leaf(ntype, int64_t(mkstring(t.c_str()))); }

    // An atom; `component_of`, when not 0, is the derived type whose
    // component a name is.
    Inode atom(const std::string &a, uint32_t component_of)
    {
        // The star and underscore leaves and the literals are recognized before names, so no
        // binding can replace them.
        if (a == "*") return PT_create(N_TS_STAR, 0);
        if (a == "_") return PT_create(N_DF, 0);
        if (is_integer(a)) return text_leaf(N_INTEGER_LITERAL, a);
        if (is_real(a)) return text_leaf(N_REAL_LITERAL, a);
        // The parser yields no empty atom, so a[0] exists.
        if (a[0] == '\'') {
            // The text without its delimiters, a doubled quote one quote.
            std::string t;
            // The bound i + 1 < size leaves out the closing quote. For 'it''s' (7 characters) the
            // loop copies i and t, copies the quote at 3 and skips the one at 4, then copies s,
            // giving it's.
            for (size_t i = 1; i + 1 < a.size(); ++i) {
                t += a[i];
                if (a[i] == '\'' && a[i + 1] == '\'') ++i;
            }
            return text_leaf(N_CHARACTER_LITERAL, t);
        }
        std::string u = upper(a);
        // The leaf holds the upper-case spelling however the atom was written.
        if (u == ".TRUE." || u == ".FALSE.") return text_leaf(N_LOGICAL_LITERAL, u);
        if (component_of) {
            Symbol *c = component_named(component_of, a);
            if (!c) fail("no component " + a);
            return name_leaf(N_COMPONENT_NAME, c);
        }
        return name_leaf(N_NAME, bound(a));
    }

    // Appends the daughters in the order given; a 0 among them is left out and does not end the
    // list.
    Inode node_over(uint32_t ntype, const std::vector<Inode> &daughters)
    {
        Inode n = PT_create(ntype, 0);
        for (Inode d : daughters)
            if (d) PT_appsub(n, d);
        return n;
    }

    Inode list(const Sexp &e, uint32_t component_of)
    {
        const Sexp &head = e.items[0];
        if (head.is_list) {
            fail("a list as a head");
            return 0;
        }
        const std::string &h = head.atom;
        // The operands are items 1 to n, so n does not count the head.
        size_t n = e.items.size() - 1;
        auto operand = [&](size_t i, uint32_t c = 0) { return make(e.items[i], c); };
        auto operands = [&](size_t from) {
            std::vector<Inode> v;
            for (size_t i = from; i <= n; ++i) v.push_back(make(e.items[i], 0));
            return v;
        };
        // For heads whose operand is a bare name, which must be taken as text and not built as an
        // expression. A missing operand or a list is a failure, and the empty string returned then
        // only lets the caller run on to its end.
        auto leaf_text = [&](size_t i) -> std::string {
            if (i > n || e.items[i].is_list) {
                fail(h + " needs a name");
                return "";
            }
            return e.items[i].atom;
        };
        if (h == "proc") return name_leaf(N_PROCEDURE_NAME, bound(leaf_text(1)));
        if (h == "text") return text_leaf(N_NAME_TEXT, leaf_text(1));
        if (h == "opname") return name_leaf(N_OPERATOR_NAME, bound(leaf_text(1)));
        if (h == "comp") {
            Symbol *t = bound(leaf_text(1));
            if (!t) return 0;
            // The symbol's index serves as the type code here, which is also how component_named
            // turns a type back into its symbol.
            Symbol *c = component_named(find_symptr(t), leaf_text(2));
            if (!c) fail("no component " + leaf_text(2));
            return name_leaf(N_COMPONENT_NAME, c);
        }
        if (h == "+" || h == "-") {
            // One operand makes the sign unary: (- 1) becomes N_UMINUS over the literal 1, and (-
            // a 1) becomes N_MINUS over both.
            if (n == 1) return node_over(h == "+" ? N_UPLUS : N_UMINUS, operands(1));
            return node_over(h == "+" ? N_PLUS : N_MINUS, operands(1));
        }
        if (h == "kw") {
            // The keyword becomes a text leaf, so it needs no symbol, unlike an ordinary name
            // operand.
            std::vector<Inode> v{text_leaf(N_ARGUMENT_KEYWORD, leaf_text(1))};
            for (size_t i = 2; i <= n; ++i) v.push_back(operand(i));
            return node_over(N_KEYWORD_ARGUMENT, v);
        }
        if (h == "%") {
            if (n != 2) {
                fail("% needs a base and a component part");
                return 0;
            }
            // The base must be built first, because its type decides which component symbols the
            // names in the second operand refer to.
            Inode base = operand(1);
            if (!base) return 0;
            uint32_t t = designator_type(base);
            if (!is_derived_type_code(t)) {
                fail("the base of % is not of derived type");
                return 0;
            }
            return node_over(N_COMPONENT, {base, operand(2, t)});
        }
        uint32_t ntype = 0;
        // The digits after # are the node type itself, so #20 builds a node of type 20 without
        // consulting the table.
        if (h.size() > 1 && h[0] == '#') {
            ntype = uint32_t(std::stoul(h.substr(1)));
        } else {
            for (const Head &x : heads)
                if (h == x.name) ntype = x.ntype;
            if (ntype == 0) {
                fail("unknown head " + h);
                return 0;
            }
        }
        // The leftmost operand of a designator inside a component part is
        // itself the component.
        std::vector<Inode> v;
        // In (% x (elem c i)) the type of x reaches only c; the subscript i gets 0 and is looked
        // up as an ordinary name.
        for (size_t i = 1; i <= n; ++i) v.push_back(operand(i, i == 1 ? component_of : 0));
        return node_over(ntype, v);
    }

    Inode make(const Sexp &e, uint32_t component_of)
    {
        if (failed) return 0;
        Inode n = e.is_list ? list(e, component_of) : atom(e.atom, component_of);
        // A node finished after a failure among its operands is dropped here, so an incomplete
        // tree never reaches the caller.
        return failed ? 0 : n;
    }
};

// Appends the value of a constant that has one stored; other nodes get nothing, so a missing v=
// can also mean a type with no case below.
void dump_value(std::string &out, Inode n)
{
    const Tree_node *p = tree_node(n);
    if (!(p->flags & NODE_FLAG_CONSTANT) || !value_exists(n)) return;
    char buffer[64];
    uint32_t c = p->cdtype;
    // Array elements are not listed, so two arrays with different contents give the same text
    // here.
    if (p->rank != 0) {
        out += " v=array";
        return;
    }
    if (is_integer_cdtype(c) || is_logical_cdtype(c)) {
        std::snprintf(buffer, sizeof buffer, " v=%lld", static_cast<long long>(get_iscalar(n)));
    } else if (c == CD_REAL4) {
        // Nine significant digits identify a single precision value uniquely, and the 17 used
        // below do so for a double.
        std::snprintf(buffer, sizeof buffer, " v=%.9g", double(get_fscalar(n)));
    } else if (c == CD_REAL8) {
        std::snprintf(buffer, sizeof buffer, " v=%.17g", get_dscalar(n));
    } else if (is_character_cdtype(c)) {
        const char *t = static_cast<const char *>(get_valuep(n));
        out += " v='";
        // The text is appended by its length, not up to a null byte, so embedded nulls and
        // trailing blanks show. Character codes other than CD_CHARACTER give empty quotes.
        if (t && c == CD_CHARACTER) out.append(t, p->length);
        out += "'";
        return;
    } else {
        return;
    }
    out += buffer;
}

void dump_into(std::string &out, Inode n, int depth)
{
    const Tree_node *p = tree_node(n);
    char buffer[64];
    out += "(" + std::to_string(p->ntype);
    if (p->down < 0) {
        // A leaf stores its reference negated. The table number inside the index tells whether it
        // is a string or a symbol; a reference to another table adds nothing to the dump.
        uint32_t h = uint32_t(-p->down);
        if (ui_is_uindex(h) && ui_big_number(h) == STRINGPTR_TABLE)
            out += std::string(":") + strptr_to_charp(h);
        else if (ui_is_uindex(h) && ui_big_number(h) == 3 && ui_medium_number(h) == SYMPTR_TABLE)
            out += std::string(":") + strptr_to_charp(symptr_to_symbolptr(h)->name);
    }
    // Zero attributes are left out, so an expected string has to name only those that are set.
    auto word = [&](const char *name, uint64_t v, const char *format = "%llu") {
        if (v == 0) return;
        std::snprintf(buffer, sizeof buffer, format, static_cast<unsigned long long>(v));
        out += std::string(" ") + name + "=" + buffer;
    };
    // A derived type is shown by name, which keeps the dump independent of the symbol's index.
    if (is_derived_type_code(p->type)) out += std::string(" t=") + strptr_to_charp(symptr_to_symbolptr(p->type)->name);
    else word("t", p->type);
    word("k", p->kind);
    word("l", p->length);
    if (!is_derived_type_code(p->cdtype)) word("c", p->cdtype);
    word("r", p->rank);
    if (p->shape != 0) {
        Shape_record s;
        get_shape(&s, p->shape);
        out += " s=[";
        for (int32_t d = 0; d < s.rank; ++d) out += (d ? "," : "") + std::to_string(s.extent[d]);
        out += "]";
    }
    word("f", p->flags, "%#llx");
    dump_value(out, n);
    // Bounds the recursion: nodes down to depth 200 are written, but those at 200 without their
    // daughters.
    if (depth < 200)
        for (Inode d = p->down > 0 ? Inode(p->down) : 0; d; d = NEXT(d)) {
            out += " ";
            dump_into(out, d, depth + 1);
        }
    out += ")";
}

} // namespace

// The empty function makes an unknown name a test failure.
Inode build(const std::string &text, const Bindings &names) { return build(text, names, Unbound{}); }

Inode build(const std::string &text, const Bindings &names, const Unbound &unbound)
{
    Parser parser{text};
    Sexp e = parser.parse();
    parser.skip();
    // The text must hold exactly one expression: for "a b" the parser stops at offset 2 of 3,
    // which is an error.
    if (!parser.failed && parser.at != text.size()) parser.fail("text after the expression");
    if (parser.failed) return 0;
    Builder b{text, names, &unbound};
    return b.make(e, 0);
}

// A leaf has a negative DOWN and so no daughters. Running past the last sibling ends the loop with
// 0.
Inode daughter(Inode node, int i)
{
    int64_t d = DOWN(node);
    Inode n = d > 0 ? Inode(d) : 0;
    while (n && i-- > 0) n = NEXT(n);
    return n;
}

// Overwrites all the attributes, so any field left at its default clears what the node held
// before.
Inode set_attributes(Inode node, const Attributes &a)
{
    SET_TYPE_INFO(node, a.cdtype, a.type, a.kind, a.length, a.rank);
    Tree_node *p = tree_node(node);
    p->shape = a.shape;
    p->flags = a.flags;
    return node;
}

Inode integer_constant(Inode node, int64_t value, uint32_t cdtype)
{
    // The values follow the member order of Attributes: cdtype, type, kind, length, rank, shape,
    // flags.
    set_attributes(node, {cdtype, DT_INTEGER, 0, 0, 0, 0, NODE_FLAG_CONSTANT});
    store_iscalar(node, value);
    return node;
}

Inode typed_scalar(Inode node, uint32_t type, uint32_t cdtype)
{
    // The zero flags also clear the constant mark, so dump shows no value for the node.
    return set_attributes(node, {cdtype, type, 0, 0, 0, 0, 0});
}

std::string dump(Inode node)
{
    std::string out;
    // Node 0, as returned by a failed build, gives an empty string.
    if (node) dump_into(out, node, 0);
    return out;
}

} // namespace expr_builder
