// Shared set-up of the parser-support tests: a fresh front end with the
// byte kind numbering, the parser's tables initialised, messages recorded,
// and the messages as "number line" texts for table assertions.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "core/parse_tree.h"
#include "core/type_codes.h"
#include "diagnostics/error_location.h"
#include "expr_builder.h"
#include "parse_stand_in.h"
#include "scanner/parser_support.h"
#include "symbol_fixtures.h"
#include "symbols/scopes.h"
#include "symbols/symbol_entry.h"
#include "symbols/symbols.h"
#include "types/kinds.h"

namespace parser_support_fixture {

using expr_builder::build;
using expr_builder::dump;
using symbol_fixtures::numbers;
using symbol_fixtures::recorded;

// Every recorded message as "number line" ("1551 Error: Unexpected ENDIF
// statement").
inline std::vector<std::string> messages()
{
    std::vector<std::string> out;
    for (const symbol_fixtures::Recorded &r : recorded()) out.push_back(std::to_string(r.number) + " " + r.line);
    return out;
}

inline std::string joined(const std::vector<std::string> &lines)
{
    std::string s;
    for (const std::string &l : lines) s += "\n    " + l;
    return s;
}

class Parser_support : public symbol_fixtures::Symbols {
protected:
    void SetUp() override
    {
        Symbols::SetUp();
        // init_parser empties the string table and the symbol store again,
        // so it runs before anything is entered into them.
        init_parser();
        set_byte_kinds();
        set_default_kinds();
        // The program unit the operations run in when a test calls them
        // directly.
        unit = symbol_fixtures::unit_scope(global_scope, "FIXTURE_UNIT", PK_MAIN);
        current_scope = unit;
        current_scope->puroot = make_inode(PT_root);
    }
    void TearDown() override
    {
        parse_driver::initialised = 0;
        set_statement_grammar(nullptr);
        set_lookahead_label_for_testing(0);
        is_endif_label = is_enddo_label = is_endselectcase_label = 0;
        is_endselectrank_label = is_endselecttype_label = 0;
        Symbols::TearDown();
    }
    Scope *unit = nullptr;

    // The stand-in's calls for a program whose units are its own.
    parse_stand_in::Outcome run(const parse_stand_in::Program &program)
    {
        current_scope = global_scope;
        return parse_stand_in::run(program);
    }
};

// A statement node of a type, made as the grammar makes them (in source
// order).
inline Inode stmt(uint32_t ntype) { return PT_create(ntype, 0); }

// A variable of the current scope, typed, with attribute bits.
inline Symbol *entity(const std::string &name, uint32_t type = DT_INTEGER, uint32_t flags = 0,
                      uint32_t eeflags = 0)
{
    Symbol *s = symbol_fixtures::sym(name, S_VARIABLE, current_scope);
    s->type = type;
    s->cdtype = is_derived_type_code(type) ? type : type == DT_CHARACTER ? CD_CHARACTER : CD_INTEGER4;
    s->flags = flags;
    s->eeflags = eeflags;
    return s;
}

inline Symbol *derived_type(const std::string &name) { return symbol_fixtures::sym(name, S_TYPE, current_scope); }

// A component appended to the type's chain (class 18, or 26 for a
// procedure-pointer component).
inline Symbol *component(Symbol *type, const std::string &name, uint32_t ctype, uint32_t flags = 0,
                         int sclass = S_COMPONENT)
{
    Symbol *c = symbol_fixtures::sym(name, S_COMPONENT, nullptr);
    c->sclass = uint8_t(sclass);
    c->type = ctype;
    c->cdtype = is_derived_type_code(ctype) ? ctype : CD_INTEGER4;
    c->flags = flags;
    c->comp.owner = type;
    Symbol **at = &type->dt.first_component;
    while (*at) at = &(*at)->comp.next_component;
    *at = c;
    return c;
}

inline uint32_t handle(const Symbol *s) { return find_symptr(s); }

// A construct-name leaf for a new construct-name symbol.
inline Inode construct_name(const std::string &name)
{
    return PT_leaf(203, int64_t(ideclare_symbol(symbol_fixtures::S(name), S_CONSTRUCT)));
}

} // namespace parser_support_fixture

namespace parser_support_fixture {

// A construct or label case: a program in the stand-in's form and the
// messages it gives, in order.  The comment before each case in the
// *_cases.h files holds the Fortran source the program stands for
// (front_end/tools/make_parser_verdicts.py).
struct Construct_case {
    const char *name;
    parse_stand_in::Program program;
    std::vector<std::string> messages;
};
inline void PrintTo(const Construct_case &c, std::ostream *os) { *os << c.name; }

// The test of one case: its messages in order, every construct closed at
// the END of its unit (the stack empty, every construct scope ended) and
// the global scope current again.
class Case_test : public Parser_support, public testing::WithParamInterface<Construct_case> {
protected:
    void check_case()
    {
        const Construct_case &c = GetParam();
        parse_stand_in::Outcome o = run(c.program);
        EXPECT_EQ(o.result, 0);
        EXPECT_EQ(messages(), c.messages) << "got:" << joined(messages());
        EXPECT_TRUE(o.scopes_balanced);
        EXPECT_EQ(construct_stack::sp, 0);
        EXPECT_EQ(current_scope, global_scope);
    }
};

inline std::string case_name(const testing::TestParamInfo<Construct_case> &info) { return info.param.name; }

} // namespace parser_support_fixture
