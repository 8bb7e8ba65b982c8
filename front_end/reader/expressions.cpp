// Expression trees of the information files: a parenthesised prefix form,
// "(code{ E})", "(code len text)" or "(code name)", built into tree nodes
// with the node constructors.  The nesting is limited, so that a damaged
// file cannot exhaust the stack, and the shape of each tree is checked.
#include <cstring>
#include <string>

#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/string_table.h"
#include "diagnostics/diagnostics.h"
#include "reader/expression_shapes.h"
#include "reader/records.h"
#include "symbols/intrinsic_names.h"
#include "symbols/symbol_entry.h"
#include "symbols/symbols.h"

namespace {

// The deepest nesting of an expression read from a file.
constexpr int MAX_EXPRESSION_DEPTH = 256;
// The longest name of a name leaf.
constexpr size_t MAX_LEAF_NAME = 199;
// The longest literal text.
constexpr int64_t MAX_LITERAL_LENGTH = 1 << 24;

// Selects the reader for what follows a code: INTERIOR loops over parenthesised daughters, LITERAL
// takes a length and that much text, NAME takes characters up to the closing parenthesis.
enum Leaf_form { INTERIOR, LITERAL, NAME };

struct Code {
    const char *text;
    uint32_t ntype;
    Leaf_form form;
};

// Codes have at most two characters, since load_expr_at reads no more. Two codes may give one node
// type: "At" and "Tr" both build N_TRIPLET, and N_NAME_TEXT comes as counted text from "Cn" or as
// a plain name from "Nc".
const Code codes[] = {
    {"//", N_CONCAT, INTERIOR},      {"=L", N_EQV, INTERIOR},
    {"!=", N_NEQV, INTERIOR},        {"|", N_OR, INTERIOR},
    {"&", N_AND, INTERIOR},          {"!", N_NOT, INTERIOR},
    {"<", N_LT, INTERIOR},           {"<=", N_LE, INTERIOR},
    {"==", N_EQ, INTERIOR},          {"/=", N_NE, INTERIOR},
    {">", N_GT, INTERIOR},           {">=", N_GE, INTERIOR},
    {"+", N_PLUS, INTERIOR},         {"-", N_MINUS, INTERIOR},
    {"*", N_TIMES, INTERIOR},        {"/", N_DIVIDE, INTERIOR},
    {"++", N_UPLUS, INTERIOR},       {"--", N_UMINUS, INTERIOR},
    {"**", N_POWER, INTERIOR},       {"Sp", N_PAREN, INTERIOR},
    {"Ss", N_SUBSTRING, INTERIOR},   {"Se", N_SE, INTERIOR},
    {"Df", N_DF, INTERIOR},          {"Ae", N_ARELM, INTERIOR},
    {"Pz", N_PZ, INTERIOR},          {"Fn", N_FUNCTION_REFERENCE, INTERIOR},
    {"Pb", N_TYPE_SPEC_PART, INTERIOR}, {"Sc", N_STRUCTURE_CONSTRUCTOR, INTERIOR},
    {"Ac", N_ARRAY_CONSTRUCTOR, INTERIOR}, {"P2", N_TYPE_SPEC_PART_2, INTERIOR},
    {"Pa", N_KEYWORD_ARGUMENT, INTERIOR}, {"Tp", N_TYPE_PARAMS, INTERIOR},
    {"%", N_COMPONENT, INTERIOR},    {"U1", N_USER_BINARY, INTERIOR},
    {"U2", N_USER_UNARY, INTERIOR},  {"At", N_TRIPLET, INTERIOR},
    {"Tr", N_TRIPLET, INTERIOR},     {"Am", N_AM, INTERIOR},
    {"As", N_SECTION, INTERIOR},     {"_", N_KIND_LITERAL, INTERIOR},
    {"Te", N_TP_ENQUIRY, INTERIOR},  {"Re", N_RE, INTERIOR},
    {"Im", N_IM, INTERIOR},          {"KI", N_TS_INTEGER, INTERIOR},
    {"KR", N_TS_REAL, INTERIOR},     {"KD", N_TS_DOUBLE, INTERIOR},
    {"KC", N_TS_COMPLEX, INTERIOR},  {"KL", N_TS_LOGICAL, INTERIOR},
    {"Kh", N_TS_CHARACTER, INTERIOR}, {"KZ", N_TS_DOUBLE_COMPLEX, INTERIOR},
    {"*s", N_TS_STAR, INTERIOR},     {"Ty", N_TYPE_DECL, INTERIOR},
    {"DO", N_IMPLIED_DO, INTERIOR},  {"Do", N_IMPLIED_DO_CONTROL, INTERIOR},
    {"Ci", N_INTEGER_LITERAL, LITERAL}, {"CL", N_LOGICAL_LITERAL, LITERAL},
    {"Cr", N_REAL_LITERAL, LITERAL}, {"Cc", N_CHARACTER_LITERAL, LITERAL},
    {"Cd", N_DOUBLE_LITERAL, LITERAL}, {"Cb", N_BOZ_LITERAL, LITERAL},
    {"CH", N_HOLLERITH, LITERAL},    {"Cn", N_NAME_TEXT, LITERAL},
    {"CK", N_ARGUMENT_KEYWORD, LITERAL}, {"Nc", N_NAME_TEXT, NAME},
    {"Nt", N_TYPE_NAME, NAME},       {"Nm", N_NAME, NAME},
    {"No", N_OPERATOR_NAME, NAME},
};

const Code *find_code(const char *text)
{
    // The match is exact and case counts: "DO" is the implied DO, "Do" its control.
    for (const Code &c : codes)
        if (std::strcmp(c.text, text) == 0) return &c;
    return nullptr;
}

// The caller's `high` limits the digit: with 3 for the first and 7 for the others, an escape ends
// at \377, 3*64 + 7*8 + 7 = 255, and so fits a byte.
bool is_octal(int c, int high) { return c >= '0' && c <= high; }

// Entered with the code consumed and the space after it still unread. The text is counted, not
// delimited, so it may hold spaces and parentheses.
Inode literal_leaf(Info_file &f, uint32_t ntype)
{
    if (take_char(f) != ' ') report_format_error(f, nullptr);
    int c = take_char(f);
    if (c < '0' || c > '9') report_format_error(f, "load_expr 4a");
    int64_t length = 0;
    while (c != ' ') {
        if (c < '0' || c > '9') report_format_error(f, "load_expr 4b");
        length = length * 10 + (c - '0');
        // Testing after each digit keeps a long run of digits from overflowing `length`, and keeps
        // the size within the int32_t passed to addchs_.
        if (length > MAX_LITERAL_LENGTH) report_format_error(f, "load_expr 4b");
        c = take_char(f);
    }
    std::string text;
    // The length counts decoded characters, so an escape of four file characters adds one: "(Cc 2
    // A\102)" gives "AB", as 1*64 + 0*8 + 2 = 66. A length of 0 goes straight to the closing
    // parenthesis.
    while (int64_t(text.size()) < length) {
        c = take_char(f);
        // A backslash always starts an escape, so a literal one has to be written \134.
        if (c == '\\') {
            int d0 = take_char(f), d1 = take_char(f), d2 = take_char(f);
            if (!is_octal(d0, '3') || !is_octal(d1, '7') || !is_octal(d2, '7'))
                report_format_error(f, "load_expr 5");
            c = (d0 - '0') * 64 + (d1 - '0') * 8 + (d2 - '0');
        }
        text += char(c);
    }
    // A length that disagrees with the text normally shows here, as some other character stands
    // where the parenthesis belongs.
    if (take_char(f) != ')') report_format_error(f, "load_expr 6");
    return PT_leaf(ntype, addchs_(text.data(), int32_t(text.size())));
}

Inode name_leaf(Info_file &f, const Code &code)
{
    if (take_char(f) != ' ') report_format_error(f, nullptr);
    std::string name;
    int c = take_char(f);
    while (c != ')') {
        // Tested before the append, so a name of exactly MAX_LEAF_NAME characters passes.
        if (name.size() >= MAX_LEAF_NAME) report_format_error(f, "load_expr 8");
        // The dot is accepted only in operator names.
        if (!is_word_char(c) && !(c == '.' && code.ntype == N_OPERATOR_NAME))
            report_format_error(f, "load_expr 7");
        name += char(c);
        c = take_char(f);
    }
    if (name.empty()) report_format_error(f, "load_expr 7");
    Stringptr text = addchs_(name.data(), int32_t(name.size()));
    // Name text keeps the string itself and returns before the symbol lookup; the other name
    // leaves hold a symbol.
    if (code.ntype == N_NAME_TEXT) return PT_leaf(N_NAME_TEXT, text);
    Symptr s = iget_symbol(text, code.ntype == N_TYPE_NAME ? S_TYPE : S_NAME);
    return PT_leaf(code.ntype, s);
}

// Reads one form from its opening parenthesis through the matching closing one, calling itself for
// each daughter. The code relies on report_format_error not returning: `code` is used right after
// its null test.
Inode load_expr_at(Info_file &f, int depth)
{
    if (depth > MAX_EXPRESSION_DEPTH) report_format_error(f, "load_expr depth");
    if (take_char(f) != '(') report_format_error(f, "load_expr 1");
    char text[3] = {char(take_char(f)), 0, 0};
    int second = take_char(f);
    // After a one-character code the delimiter goes back, so the readers below find the same
    // position for "(+ " as for "(Sp ".
    if (second == ' ' || second == ')') push_back(f, second);
    else text[1] = char(second);
    const Code *code = find_code(text);
    if (code == nullptr) {
        // An unknown type-specifier letter is as much a damaged file as
        // any other unknown code.
        report_format_error(f, text[0] == 'K' ? "load_expr K" : "load_expr 2");
    }
    // The leaf readers consume the closing parenthesis themselves.
    if (code->form == LITERAL) return literal_leaf(f, code->ntype);
    if (code->form == NAME) return name_leaf(f, *code);
    // The node starts without daughters and may stay so, as "(Df)" does; their number is left to
    // the shape check.
    Inode node = PT_new(code->ntype, 0);
    for (;;) {
        int c = take_char(f);
        if (c == ')') return node;
        if (c != ' ') report_format_error(f, "load_expr 3");
        // Only peeked at, because the recursive call takes the parenthesis itself.
        if (peek_char(f) != '(') report_format_error(f, "load_expr 3a");
        // Appending keeps file order, on which the shape check relies when it tells a name from
        // its arguments.
        PT_appsub(node, load_expr_at(f, depth + 1));
    }
}

} // namespace

// Every tree read is checked for its shape before anything evaluates it:
// trees come from outside, and one the evaluators cannot take is a damaged
// file.
Inode load_expr(Info_file &f)
{
    Inode tree = load_expr_at(f, 0);
    // The root must be a value, so a lone "(Df)" parses but is refused here.
    if (!expression_shape_is_valid(tree)) report_format_error(f, "expression shape");
    return tree;
}

// Points the name leaf of each function reference at the matching intrinsic's symbol, changing the
// tree in place. The walk follows the UP links instead of recursing; a null tree is left alone.
void bind_intrinsic_function_names(Inode tree)
{
    // A walk in tree order, bounded by the size of the node store.
    Inode n = tree;
    for (uint32_t steps = 0; n != 0 && steps <= TREE_MAX_NODE; ++steps) {
        if (tree_node(n)->ntype == N_FUNCTION_REFERENCE && DOWN(n) > 0) {
            Inode name = Inode(DOWN(n));
            // A negative DOWN marks a leaf. A function named through a component fails this test
            // and keeps its symbols.
            if (tree_node(name)->ntype == N_NAME && DOWN(name) < 0) {
                const Symbol *s = symptr_to_symbolptr(SYMPTR(name));
                // Only a symbol still of class S_NAME is looked up, and one without a matching
                // intrinsic stays as it is.
                if (s->sclass == S_NAME)
                    if (Symbol *intrinsic = look_for_intrinsic(s)) PT_set_symptr(name, int64_t(find_symptr(intrinsic)));
            }
        }
        // Descending after the binding reaches references nested in arguments, such as g in
        // f(g(x)).
        if (DOWN(n) > 0) {
            n = Inode(DOWN(n));
            continue;
        }
        while (n != tree && NEXT(n) == 0) n = UP(n);
        // Stopping at `tree` keeps the walk out of the root's own siblings when it is part of a
        // larger tree.
        n = n == tree ? 0 : NEXT(n);
    }
}
