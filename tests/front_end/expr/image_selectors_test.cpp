// The specifiers of an image selector: each check of STAT=, TEAM= and
// TEAM_NUMBER= in turn, and the order that decides the one message.
#include "expr_fixture.h"

#include "expr/image_selectors.h"
#include "reader/info_reader.h"

namespace {

using namespace expr_fixture;
using expr_builder::set_attributes;

// The checks read a global, team_type_symptr, to decide which derived type a TEAM= value may have.
// The fixture puts its old value back after each test, so a type made in one test is not left
// behind as the team type of the next.
class ImageSelectors : public Expr {
protected:
    Symptr saved_team = 0;
    void SetUp() override
    {
        Expr::SetUp();
        saved_team = team_type_symptr;
    }
    void TearDown() override
    {
        team_type_symptr = saved_team;
        Expr::TearDown();
    }
};

// The specifier over an expression node given its attributes.
int check(uint32_t ntype, Inode e)
{
    // Nothing is evaluated here: e must already carry its type, rank and flags when it is wrapped
    // in the specifier node.
    Inode s = PT_new(ntype, e);
    return ev_image_selector_specifier(s, e, EXPR_ORDINARY);
}

// Rows with two faults fix the order of the checks, since just one message may come. The array sa,
// also coindexed, gives 3346; the REAL r, also coindexed, gives 3347; s marked both coindexed and
// a procedure gives 5158, not the 5038 that f gets.
TEST_F(ImageSelectors, TheChecksInTheirOrder)
{
    Symbol *team = derived_type("team_type");
    team_type_symptr = handle(team);
    Symbol *other = derived_type("other");
    variable("s");
    variable("r", DT_REAL, CD_REAL4);
    Symbol *in = dummy("in");
    in->intent = 1;  // INTENT(IN)
    Symbol *sa = variable("sa");
    bounds(sa, {{1, 2}});
    // A derived type's handle serves as both type and cdtype, so tv and ov differ only in the type
    // they name.
    variable("tv", handle(team), handle(team));
    variable("ov", handle(other), handle(other));
    external("f");
    struct Case {
        uint32_t ntype;
        const char *tree;
        uint32_t add_flags;  // flags added to the evaluated expression
        int result;
        int message;  // 0 none, -1 the out-of-range text
    } cases[] = {
        {N_IMAGE_STAT, "s", 0, 1, 0},
        {N_IMAGE_STAT, "sa", NODE_FLAG_COINDEXED, 0, 3346},
        {N_IMAGE_STAT, "r", NODE_FLAG_COINDEXED, 0, 3347},
        {N_IMAGE_STAT, "s", NODE_FLAG_COINDEXED | NODE_FLAG_PROCEDURE, 0, 5158},
        {N_IMAGE_STAT, "f", 0, 0, 5038},
        {N_IMAGE_STAT, "in", 0, 0, 5165},
        {N_IMAGE_TEAM, "tv", 0, 1, 0},
        {N_IMAGE_TEAM, "s", 0, 0, 5167},
        {N_IMAGE_TEAM, "ov", 0, 0, 5167},
        {N_IMAGE_TEAM, "sa", 0, 0, 5081},
        {N_IMAGE_TEAM, "tv", NODE_FLAG_POINTER | NODE_FLAG_CONSTANT, 0, 5083},
        {N_IMAGE_TEAM_NUMBER, "(- 1)", 0, 1, 0},
        {N_IMAGE_TEAM_NUMBER, "3", 0, 1, 0},
        {N_IMAGE_TEAM_NUMBER, "0", 0, 0, -1},
        {N_IMAGE_TEAM_NUMBER, "(- 2)", 0, 0, -1},
        {N_IMAGE_TEAM_NUMBER, "(+ s 1)", 0, 1, 0},
        {N_IMAGE_TEAM_NUMBER, "r", 0, 0, 5166},
        {N_IMAGE_TEAM_NUMBER, "sa", 0, 0, 5081},
        {N_IMAGE_TEAM_NUMBER, "f", 0, 0, 5038},
    };
    for (const Case &k : cases) {
        recorded().clear();
        Inode e = build(k.tree);
        ASSERT_EQ(eval(e), 1) << k.tree << lines();
        recorded().clear();
        // Added after eval, so the extra fault reaches only the specifier check and not the
        // evaluation before it.
        tree_node(e)->flags |= k.add_flags;
        EXPECT_EQ(check(k.ntype, e), k.result) << k.ntype << " " << k.tree << lines();
        if (k.message == 0) {
            EXPECT_TRUE(recorded().empty()) << k.tree << lines();
        } else if (k.message < 0) {
            // The value shown must be the folded one: (- 2) has to appear as Value -2. Of the
            // constants in the table -1 and 3 pass, while 0 and -2 do not.
            EXPECT_NE(lines().find("Value " + std::to_string(get_iscalar(e)) + " in TEAM_NUMBER= specifier is out of range"),
                      std::string::npos)
                << lines();
        } else {
            EXPECT_EQ(messages(), (std::vector<std::pair<int, int>>{{k.message, MC_ERROR}}))
                << k.ntype << " " << k.tree << lines();
        }
    }
}

TEST_F(ImageSelectors, TheTexts)
{
    Symbol *in = dummy("in");
    in->intent = 1;  // INTENT(IN)
    recorded().clear();
    Inode e = build("in");
    eval(e);
    check(N_IMAGE_STAT, e);
    EXPECT_NE(lines().find("STAT= specifier in image selector"), std::string::npos) << lines();
    recorded().clear();
    Inode r = build("r", {{"r", variable("r", DT_REAL, CD_REAL4)}});
    eval(r);
    check(N_IMAGE_STAT, r);
    EXPECT_EQ(lines(), "Error: STAT variable in image selector must be of type INTEGER\n");
    // A procedure that cannot be described.
    recorded().clear();
    // This node is not evaluated; its attributes are set by hand. With no name to show, it gets
    // 5039 where f above got 5038.
    Inode p = build("_");
    set_attributes(p, {CD_INTEGER4, DT_INTEGER, 4, 0, 0, 0, NODE_FLAG_PROCEDURE});
    EXPECT_EQ(check(N_IMAGE_TEAM_NUMBER, p), 0);
    EXPECT_EQ(messages(), (std::vector<std::pair<int, int>>{{5039, MC_ERROR}})) << lines();
    EXPECT_NE(lines().find("TEAM_NUMBER="), std::string::npos) << lines();
}

} // namespace
