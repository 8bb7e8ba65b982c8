// The specific a reference binds, against gfortran 12's choice
// (front_end/tools/make_generic_binding_golden.py writes the tables): each
// case is rebuilt from its notation as symbols of a unit of its own, the
// reference is evaluated, and the specific called (or the refusal) is
// compared.  Messages are this system's own and are not compared.
#include "../../expr/operator_fixture.h"

#include <cctype>
#include <sstream>

namespace {

using namespace operator_fixture;
using interface_fixture::Dummy;

// One table row, all text: how is "bound" for bindings of T and anything else means an operator
// interface, specifics are separated by ';' and operands by spaces, and answer is a procedure name
// or "error".
struct Defined_operator_case {
    const char *how, *op, *specifics, *operands, *answer;
};

const Defined_operator_case defined_operator_cases[] = {
#include "defined_operator_golden.inc"
};

class GenericBindingGolden : public Operators {};

std::string upper(std::string s)
{
    // The cast matters because std::toupper is undefined for negative char values.
    for (char &c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string trim(const std::string &s)
{
    size_t b = s.find_first_not_of(' '), e = s.find_last_not_of(' ');
    // The npos test has to come before substr, which would throw on an empty or all-blank string.
    return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

// Fields are trimmed and blank ones dropped, so an empty field shifts the positions of those after
// it: "a::1" gives two fields, not three.
std::vector<std::string> split(const std::string &s, char sep)
{
    std::vector<std::string> out;
    std::stringstream in(s);
    for (std::string part; std::getline(in, part, sep);)
        if (!trim(part).empty()) out.push_back(trim(part));
    return out;
}

// The operator's generic name, as the operator evaluators look it up.
std::string generic_name(const std::string &op)
{
    if (op == "==") return ".EQ.";
    if (op == "<") return ".LT.";
    return upper(op);
}

// Takes the operator as the row spells it, not generic_name's upper-case result: ".not." and
// ".and." are excluded in lower case only. ".cat." is user-defined, "+" and "==" are not.
bool user_defined(const std::string &op)
{
    return op.size() > 2 && op.front() == '.' && op != ".not." && op != ".and.";
}

class Row {
public:
    Row(GenericBindingGolden &f, const Defined_operator_case &c) : f(f), c(c) {}

    // The specific called, or "error".
    std::string evaluate()
    {
        // T comes first because both dummy() and operand() read it for the code t.
        t = f.type_with_scope("T");
        const bool bound = std::string(c.how) == "bound";
        std::vector<Symbol *> specifics;
        for (const std::string &s : split(c.specifics, ';')) specifics.push_back(specific(s, bound));
        const std::string name = generic_name(c.op);
        Symbol *op_symbol = nullptr;
        if (bound) {
            for (Symbol *s : specifics) f.bind_operator(t, name, s);
        } else {
            op_symbol = f.operator_interface(name, specifics);
        }
        Bindings names;
        std::vector<std::string> operands = split(c.operands, ' ');
        const char *vars[] = {"x", "y"};
        for (size_t k = 0; k < operands.size() && k < 2; ++k) names[vars[k]] = operand(vars[k], operands[k]);
        std::string tree;
        const std::string list = operands.size() == 1 ? " x" : " x y";
        if (user_defined(c.op)) {
            // Bindings leave op_symbol null, yet the opname leaf needs a symbol to refer to, so a
            // generic without specifics stands in and the choice rests on T's bindings.
            if (op_symbol == nullptr) op_symbol = entity(name, S_GENERIC, DT_UNKNOWN, 0);
            names[name] = op_symbol;
            // With .cat. and two operands this gives "(u1 (opname .CAT.) x y)", with one "(u2
            // (opname .CAT.) x)". Other operators keep the row's spelling, as in "(== x y)".
            tree = std::string(operands.size() == 1 ? "(u2" : "(u1") + " (opname " + name + ")" + list + ")";
        } else {
            tree = "(" + std::string(c.op) + list + ")";
        }
        Inode node = build(tree, names);
        const int r = walk(node);
        // An expression that is accepted but stays an intrinsic operation also counts as "error",
        // since no specific was called.
        if (r != 1 || tree_node(node)->ntype != N_DEFINED_OPERATION) return "error";
        Symbol *called = symptr_to_symbolptr(SYMPTR(daughter(node, 0)));
        // The call may name the binding, while the table names procedures.
        if (called->sclass == S_TBP) called = called->tbp.procedure;
        return strptr_to_charp(called->name);
    }

private:
    GenericBindingGolden &f;
    const Defined_operator_case &c;
    Symbol *t = nullptr;

    Dummy dummy(const std::string &name, const std::string &type, int rank)
    {
        // i4 has no branch below: a code not listed keeps this INTEGER default, whereas operand()
        // turns an unlisted code into type T.
        Dummy d{name, DT_INTEGER, CD_INTEGER4, rank};
        if (type == "r4") d = interface_fixture::real(name, rank);
        else if (type == "r8") d = interface_fixture::real8(name, rank);
        else if (type == "l4") d = interface_fixture::logical(name, rank);
        else if (type == "ch") d = interface_fixture::character(name, rank);
        else if (type == "t") d = of_type(name, t);
        d.rank = rank;
        d.intent = 1;
        return d;
    }

    // NAME(dummies) or NAME/e(dummies).
    Symbol *specific(const std::string &text, bool bound)
    {
        // For "F/e(a:t, b:i4:1)" the name becomes F with the elemental flag set, and the dummies
        // are a, a scalar T, and b, an INTEGER of rank 1. The substr below drops the last
        // character as the closing parenthesis, which holds because split() has trimmed the text.
        const size_t open = text.find('(');
        std::string name = text.substr(0, open);
        const bool elemental = name.size() > 2 && name.substr(name.size() - 2) == "/e";
        if (elemental) name.resize(name.size() - 2);
        std::vector<Dummy> dummies;
        for (const std::string &d : split(text.substr(open + 1, text.size() - open - 2), ',')) {
            std::vector<std::string> fields = split(d, ':');
            Dummy x = dummy(fields[0], fields[1], fields.size() > 2 ? std::stoi(fields[2]) : 0);
            // Only the first dummy of a binding is the passed object, so it alone is made
            // polymorphic.
            if (bound && dummies.empty()) x.eeflags |= EEATTR_CLASS;
            if (elemental) x.eflags |= EATTR_ELEMENTAL;
            dummies.push_back(x);
        }
        Symbol *s = f.function(name, dummies, DT_INTEGER, CD_INTEGER4,
                               elemental ? EATTR_ELEMENTAL | EATTR_IMPURE : 0);
        // This changes the dummy symbols themselves, so it must follow f.function(), which creates
        // them.
        for (Symbol_cell *d = s->proc.dummies; d != nullptr; d = d->next)
            if (d->sym->type == DT_CHARACTER) d->sym->len = -1;
        return s;
    }

    Symbol *operand(const std::string &name, const std::string &text)
    {
        std::vector<std::string> fields = split(text, ':');
        const std::string &type = fields[0];
        Symbol *v = nullptr;
        if (type == "i4") v = variable(name);
        else if (type == "r4") v = variable(name, DT_REAL, CD_REAL4);
        else if (type == "r8") {
            v = variable(name, DT_REAL, CD_REAL8);
            v->kind = 8;
        } else if (type == "l4") v = variable(name, DT_LOGICAL, CD_LOGICAL4);
        else if (type == "ch") {
            v = variable(name, DT_CHARACTER, CD_CHARACTER);
            v->len = 1;
        } else v = variable(name, handle(t), handle(t));
        // Only the presence of a second field counts, not its value: any rank given makes a
        // one-dimensional array with bounds 1:3.
        if (fields.size() > 1) bounds(v, {{1, 3}});
        return v;
    }
};

TEST_F(GenericBindingGolden, DefinedOperators)
{
    int n = 0, agree = 0;
    for (const Defined_operator_case &c : defined_operator_cases) {
        recorded().clear();
        // A unit per row keeps the T, x, y and operator of one row from meeting those of the next.
        // The push and pop must stay paired around evaluate(), or later rows would run inside an
        // earlier unit.
        Scope *row = symbol_fixtures::unit_scope(global_scope, "ROW" + std::to_string(++n), PK_EXTERNAL,
                                                 DT_SUBROUTINE);
        push_current_pu(row->own_symbol);
        const std::string got = Row(*this, c).evaluate();
        pop_current_pu();
        EXPECT_EQ(got, c.answer) << c.how << " " << c.op << " " << c.specifics << " | " << c.operands << "\n"
                                 << lines();
        agree += got == c.answer;
    }
    // The fixed count catches a table that lost or gained rows and has to change with it. No list
    // of accepted differences exists here, so every row must agree.
    EXPECT_EQ(n, 25);
    EXPECT_EQ(agree, n);
}

} // namespace
