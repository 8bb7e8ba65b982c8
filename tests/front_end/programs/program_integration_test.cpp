// A whole small program entered as the information-file reader enters it,
// through the front end's own calls, and looked at after every scope has
// ended:
//
//   module shapes
//     type point
//       real :: x
//       integer :: tag
//     end type
//     type(point) :: pts(10)
//     character(len=8) :: label
//   contains
//     subroutine move(p)
//       type(point) :: p
//       real :: tmp
//       tmp = p%x;  p%x = tmp
//     end subroutine
//   end module
//
//   program demo
//     use shapes, only: point, pts, lbl => label, move
//     integer :: count
//     real(8) :: grid(3, 4)
//     type(point) :: here
//     count = 0;  grid = 0;  lbl = 'x';  here = pts(2)
//     call move(pts(1))
//     call bump
//   contains
//     subroutine bump
//       integer :: step
//       step = 1
//       count = count + step + pts(1)%tag + len(lbl)
//     end subroutine
//   end program
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "symbols/components.h"
#include "symbols/dummy_arguments.h"
#include "symbols/end_of_scope.h"
#include "reader/info_reader.h"
#include "module_loader_fixture.h"
#include "program_builders.h"
#include "symbols/module_use.h"
#include "symbols/scope_checks.h"
#include "symbols/symbol_classes.h"
#include "symbols/symbol_entry.h"
#include "symbol_fixtures.h"
#include "symbols/symbol_lookup.h"
#include "symbols/type_declarations.h"
#include "symbols/use_completion.h"

using namespace symbol_fixtures;
using namespace program_builders;

namespace {

// MODULE SHAPES, entered with its scope current.
void build_shapes()
{
    Symptr point = ideclare_symbol(S("POINT"), S_TYPE);
    begin_scope(SCOPE_DERIVED_TYPE);
    iname_scope(point);
    set_component(new_component(S("X")), of(DT_REAL), 0, 0, 0);
    set_component(new_component(S("TAG")), of(DT_INTEGER), 0, 0, 0);
    end_scope();

    Symptr pts = ideclare_symbol(S("PTS"), S_VARIABLE);
    yydtype(pts, of(point));
    set_array_dimensions(pts, 1, 0);
    fill_bounds(pts, {10});
    Symptr label = ideclare_symbol(S("LABEL"), S_VARIABLE);
    yydtype(label, of(DT_CHARACTER, 8));

    begin_scope(SCOPE_PROGRAM_UNIT);
    Symptr move = new_scope(S("MOVE"), S_PROCEDURE, PK_MODULE, 0);
    ASSERT_NE(move, 0u);
    yydtype(move, of(DT_SUBROUTINE));
    Symptr p = new_dummy_arg(S("P"));
    yydtype(p, of(point));
    set_and_used(p);
    Symptr tmp = ideclare_symbol(S("TMP"), S_VARIABLE);
    yydtype(tmp, of(DT_REAL));
    set_and_used(tmp);
    end_scope();
}

class ProgramIntegration : public Symbols, public testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        Symbols::SetUp();
        module_loader::install();
        module_loader::use_end_scope = true;  // the module's own end-of-scope work
        module_loader::define_module("SHAPES", build_shapes);
        captured = std::tmpfile();
        message_stream = captured;
        w_option = GetParam();
    }
    void TearDown() override
    {
        w_option = 0;
        message_stream = stderr;
        if (captured != nullptr) std::fclose(captured);
        module_loader::uninstall();
        module_loader::use_end_scope = false;
        Symbols::TearDown();
    }
    std::string written()
    {
        std::string text;
        std::fflush(captured);
        std::rewind(captured);
        for (int c; (c = std::fgetc(captured)) != EOF;) text += char(c);
        return text;
    }

    // PROGRAM DEMO with its internal subroutine BUMP.
    void build_demo()
    {
        current_scope = global_scope;
        main_scope = begin_scope(SCOPE_PROGRAM_UNIT);
        Symptr demo = new_scope(S("DEMO"), S_PROCEDURE, PK_MAIN, 0);
        ASSERT_NE(demo, 0u);

        Symptr m = use_module(S("SHAPES"), 1, 0);
        ASSERT_NE(m, 0u);
        use_list(m, S("POINT"), 0);
        use_list(m, S("PTS"), 0);
        use_list(m, S("LABEL"), S("LBL"));
        use_list(m, S("MOVE"), 0);
        end_use_statement(m);

        Symptr count = ideclare_symbol(S("COUNT"), S_VARIABLE);
        yydtype(count, of(DT_INTEGER));
        set_and_used(count);
        Symptr grid = ideclare_symbol(S("GRID"), S_VARIABLE);
        yydtype(grid, of(DT_REAL, 0, 8));
        set_array_dimensions(grid, 2, 0);
        fill_bounds(grid, {3, 4});
        set_and_used(grid);
        Symptr here = ideclare_symbol(S("HERE"), S_VARIABLE);
        yydtype(here, of(iget_symbol(S("POINT"), S_TYPE)));
        set_and_used(here);
        flag(iget_symbol(S("LBL"), S_VARIABLE), ATTR_VALUE_SET);
        Symptr move = iget_symbol(S("MOVE"), S_PROCEDURE);
        flag(move, ATTR_INVOKED);
        Symptr pts = iget_symbol(S("PTS"), S_VARIABLE);
        flag(pts, ATTR_ACTUAL_ARG);
        flag(pts, ATTR_REFERENCED);
        flag(iget_symbol(S("BUMP"), S_PROCEDURE), ATTR_INVOKED);

        inner_scope = begin_scope(SCOPE_PROGRAM_UNIT);
        Symptr bump = new_scope(S("BUMP"), S_PROCEDURE, PK_INTERNAL, 0);
        ASSERT_NE(bump, 0u);
        yydtype(bump, of(DT_SUBROUTINE));
        Symptr step = ideclare_symbol(S("STEP"), S_VARIABLE);
        yydtype(step, of(DT_INTEGER));
        set_and_used(step);
        set_and_used(iget_symbol(S("COUNT"), S_VARIABLE));
        flag(iget_symbol(S("PTS"), S_VARIABLE), ATTR_REFERENCED);
        flag(iget_symbol(S("LBL"), S_VARIABLE), ATTR_REFERENCED);
        end_scope();  // BUMP
        EXPECT_EQ(current_scope, main_scope);
        end_scope();  // DEMO
        EXPECT_EQ(current_scope, global_scope);
    }

    // The symbol of that name in the scope's own table, as it stands.
    static Symbol *local(const char *name, const Scope *scope)
    {
        for (uint32_t i = 0; i < scope->hash_size; ++i)
            if (scope->hash[i] != nullptr && scope->hash[i]->name == S(name)) return scope->hash[i];
        return nullptr;
    }

    // The entity a name denotes from a scope, followed to what it stands for.
    static Symbol *seen(const char *name, Scope *from)
    {
        Symbol *s = find_symbol(S(name), S_NAME, from);
        return s != nullptr ? ultimate_link_target(s) : nullptr;
    }

    FILE *captured = nullptr;
    Scope *main_scope = nullptr;
    Scope *inner_scope = nullptr;
};

TEST_P(ProgramIntegration, EveryEntityIsReachableAndTheProgramClosesInSilence)
{
    build_demo();
    ASSERT_FALSE(HasFatalFailure());

    // Nothing was said about a clean program, and the module was read once.
    EXPECT_TRUE(recorded().empty()) << recorded()[0].line;
    EXPECT_EQ(written(), "");
    EXPECT_EQ(module_loader::loads("SHAPES"), 1);

    Scope *shapes = find_scope(find_in_scope(S("SHAPES"), S_MODULE, global_scope, 0, 0));
    ASSERT_NE(shapes, nullptr);
    Symbol *point = find_in_scope(S("POINT"), S_TYPE, shapes, 0, 0);
    ASSERT_NE(point, nullptr);
    ASSERT_EQ(point->sclass, S_TYPE);

    struct Seen {
        const char *name;
        int sclass;
        uint32_t type;     // 0: the derived type POINT
        int32_t len;
        int32_t kind;
        int rank;
        std::vector<int64_t> uppers;
        bool bump_only;    // BUMP's own: not visible from DEMO
    };
    const std::vector<Seen> entities = {
        {"PTS", S_VARIABLE, 0, 0, 0, 1, {10}, false},
        {"LBL", S_VARIABLE, DT_CHARACTER, 8, 0, 0, {}, false},
        {"COUNT", S_VARIABLE, DT_INTEGER, 0, 0, 0, {}, false},
        {"GRID", S_VARIABLE, DT_REAL, 0, 8, 2, {3, 4}, false},
        {"HERE", S_VARIABLE, 0, 0, 0, 0, {}, false},
        {"MOVE", S_PROCEDURE, DT_SUBROUTINE, 0, 0, 0, {}, false},
        {"BUMP", S_PROCEDURE, DT_SUBROUTINE, 0, 0, 0, {}, false},
        {"STEP", S_VARIABLE, DT_INTEGER, 0, 0, 0, {}, true},
    };
    for (const Seen &e : entities) {
        for (Scope *from : {main_scope, inner_scope}) {
            if (from == main_scope && e.bump_only) continue;
            std::string where = std::string(e.name) + (from == main_scope ? " from DEMO"
                                                                          : " from BUMP");
            Symbol *s = seen(e.name, from);
            ASSERT_NE(s, nullptr) << where;
            EXPECT_EQ(s->sclass, e.sclass) << where;
            EXPECT_EQ(s->type, e.type != 0 ? e.type : find_symptr(point)) << where;
            EXPECT_EQ(s->len, e.len) << where;
            EXPECT_EQ(s->kind, e.kind) << where;
            if (e.rank == 0) {
                EXPECT_EQ(s->ai, nullptr) << where;
                continue;
            }
            ASSERT_NE(s->ai, nullptr) << where;
            EXPECT_EQ(s->ai->rank, e.rank) << where;
            for (int d = 0; d < e.rank; ++d) {
                EXPECT_EQ(s->ai->dims[d].lower, 1) << where;
                EXPECT_EQ(s->ai->dims[d].upper, e.uppers[size_t(d)]) << where;
            }
        }
    }
    // The local name LBL is the module's LABEL; the module name itself is
    // not a local name of DEMO's.
    EXPECT_EQ(seen("LBL", main_scope), find_in_scope(S("LABEL"), S_VARIABLE, shapes, 0, 0));
    EXPECT_EQ(find_symbol(S("LABEL"), S_NAME, main_scope), nullptr);
    EXPECT_EQ(find_symbol(S("STEP"), S_NAME, main_scope), nullptr);

    // The references DEMO holds to the module's entities carry their type,
    // KIND, LEN and array information.
    for (const char *name : {"PTS", "LBL"}) {
        Symbol *r = local(name, main_scope);
        ASSERT_NE(r, nullptr) << name;
        ASSERT_EQ(r->sclass, S_REFERENCE) << name;
        Symbol *t = ultimate_target(r);
        EXPECT_EQ(r->type, t->type) << name;
        EXPECT_EQ(r->len, t->len) << name;
        EXPECT_EQ(r->kind, t->kind) << name;
        EXPECT_EQ(r->ai, t->ai) << name;
    }

    // POINT's components.
    Symbol *x = point->dt.first_component;
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->name, S("X"));
    EXPECT_EQ(x->type, DT_REAL);
    Symbol *tag = x->comp.next_component;
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tag->name, S("TAG"));
    EXPECT_EQ(tag->type, DT_INTEGER);
    EXPECT_EQ(tag->comp.next_component, nullptr);

    // The main-program variable BUMP uses is marked and listed where DEMO
    // keeps its entities reached from inner scopes; GRID, which BUMP does
    // not use, is neither.
    Symbol *demo = main_scope->own_symbol;
    ASSERT_NE(demo, nullptr);
    Symbol *count = find_in_scope(S("COUNT"), S_VARIABLE, main_scope, 0, 0);
    Symbol *grid = find_in_scope(S("GRID"), S_VARIABLE, main_scope, 0, 0);
    ASSERT_NE(count, nullptr);
    ASSERT_NE(grid, nullptr);
    EXPECT_TRUE(count->flags & ATTR_INNER_REF);
    EXPECT_FALSE(grid->flags & ATTR_INNER_REF);
    auto listed = [](const Symbol_cell *c, const Symbol *s) {
        for (; c != nullptr; c = c->next)
            if (c->sym == s) return true;
        return false;
    };
    EXPECT_TRUE(listed(demo->proc.host_list1, count) || listed(demo->proc.host_list2, count));
    EXPECT_FALSE(listed(demo->proc.host_list1, grid) || listed(demo->proc.host_list2, grid));
    // A main program keeps them in static storage: the second list.
    EXPECT_TRUE(listed(demo->proc.host_list2, count));

    // Storage: the main program's own variables are static (COUNT moved to
    // the static inner-reference storage when it was listed), the module's
    // scalar static; locals of subprograms automatic (2), dummies 3.
    EXPECT_EQ(grid->storage_class, 1);
    EXPECT_EQ(count->storage_class, 11);
    Symbol *label = find_in_scope(S("LABEL"), S_VARIABLE, shapes, 0, 0);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->storage_class, 1);
    Symbol *pts = find_in_scope(S("PTS"), S_VARIABLE, shapes, 0, 0);
    ASSERT_NE(pts, nullptr);
    // The end of a module gives a storage class to its scalars only; an
    // array's comes with its bounds from the information file.
    EXPECT_EQ(pts->storage_class, 0);
    EXPECT_EQ(seen("HERE", main_scope)->storage_class, 1);

    Symbol *bump = find_in_scope(S("BUMP"), S_PROCEDURE, main_scope, 0, 0);
    ASSERT_NE(bump, nullptr);
    EXPECT_EQ(bump->pkind, PK_INTERNAL);
    ASSERT_EQ(bump->proc.own_scope_id, inner_scope->id);
    Symbol *step = find_in_scope(S("STEP"), S_VARIABLE, inner_scope, 0, 0);
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->storage_class, 2);

    Symbol *move = find_in_scope(S("MOVE"), S_PROCEDURE, shapes, 0, 0);
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->pkind, PK_MODULE);
    Scope *move_scope = get_scope(move->proc.own_scope_id);
    Symbol *tmp = find_in_scope(S("TMP"), S_VARIABLE, move_scope, 0, 0);
    ASSERT_NE(tmp, nullptr);
    EXPECT_EQ(tmp->storage_class, 2);
    ASSERT_NE(move->proc.dummies, nullptr);
    Symbol *p = move->proc.dummies->sym;
    EXPECT_EQ(move->proc.n_dummies, 1);
    EXPECT_EQ(p->name, S("P"));
    EXPECT_EQ(p->sclass, S_VARIABLE);
    EXPECT_TRUE(p->flags & ATTR_DUMMY);
    EXPECT_EQ(p->type, find_symptr(point));
    EXPECT_EQ(p->storage_class, 3);

    // The procedures hang on their hosts.
    Symbol *shapes_sym = shapes->own_symbol;
    ASSERT_NE(shapes_sym, nullptr);
    ASSERT_NE(shapes_sym->mod.modprocs, nullptr);
    EXPECT_EQ(shapes_sym->mod.modprocs->sym, move);
    ASSERT_NE(demo->proc.internal_procs, nullptr);
    EXPECT_EQ(demo->proc.internal_procs->sym, bump);
}

INSTANTIATE_TEST_SUITE_P(WarningsShownAndMuted, ProgramIntegration, testing::Values(0, 1));

} // namespace
