// The symbol store: initialisation, the constructor's name checks, the
// per-scope hash tables, handles and capacity.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "death_test.h"
#include "symbol_fixtures.h"
#include "symbols/symbol_lookup.h"

using namespace symbol_fixtures;

namespace {

using SymbolStore = Symbols;

// The symbols of a name in the order of the name's probe sequence.
std::vector<Symbol *> probe_order(const Scope *s, Stringptr name)
{
    // The walk ends at the first empty slot, so it needs a table that still has one on the probe
    // path. Symbols of other names met on the way are stepped over, not treated as the end.
    std::vector<Symbol *> out;
    uint32_t mask = s->hash_mask;
    uint32_t i = probe_start(name, mask), step = probe_step(name, mask);
    for (Symbol *e; (e = s->hash[i]) != nullptr; i = (i + step) & mask)
        if (e->name == name) out.push_back(e);
    return out;
}

// Compares addresses, not names: another symbol of the same name in the table does not count as a
// match.
bool in_table(const Scope *s, const Symbol *x)
{
    for (Symbol *e : probe_order(s, x->name))
        if (e == x) return true;
    return false;
}

// The test makes no call of its own and checks the state the fixture leaves. One symbol record is
// in use although no table holds a symbol, because the scope's own symbol takes record 1 and is
// entered nowhere.
TEST_F(SymbolStore, InisymCreatesTheGlobalScope)
{
    EXPECT_EQ(n_symbols, 1u);
    EXPECT_EQ(std_name_length, 31);
    ASSERT_NE(global_scope, nullptr);
    EXPECT_EQ(current_scope, global_scope);
    EXPECT_EQ(global_scope->id, 1u);
    EXPECT_EQ(scope_number, 1u);
    EXPECT_EQ(global_scope->kind, SCOPE_GLOBAL);
    EXPECT_EQ(global_scope->parent, nullptr);
    EXPECT_EQ(global_scope->depth, -1);
    EXPECT_EQ(global_scope->hash_size, 64u);
    EXPECT_EQ(global_scope->symbol_count, 0u);  // "$glob$" is in no table
    Symbol *own = global_scope->own_symbol;
    ASSERT_NE(own, nullptr);
    EXPECT_STREQ(strptr_to_charp(own->name), "$glob$");
    EXPECT_EQ(own->sclass, S_NAME);
    // Scope id 0 marks a symbol that was put in no scope, yet find_scope must still lead from it
    // to the scope it names.
    EXPECT_EQ(own->scope_id, 0u);
    EXPECT_EQ(find_symptr(own), make_symptr(1));
    EXPECT_EQ(find_scope(own), global_scope);
    ASSERT_NE(global_scope->implicit, nullptr);
    EXPECT_TRUE(recorded().empty());
}

// Five scopes and a variable move the counters on first, so that a second inisym_ which failed to
// reset one of them would show up below.
TEST_F(SymbolStore, InisymAgainStartsFromTheBeginning)
{
    for (int i = 0; i < 5; ++i) create_new_scope(global_scope, SCOPE_PROGRAM_UNIT, nullptr);
    sym("X", S_VARIABLE, global_scope);
    // The option has to be set before inisym_, which derives the name length limit from it: 31
    // without it, 63 with it. Clearing it afterwards leaves the limit at 63 until the next
    // inisym_.
    f2003_option = 1;
    inisym_();
    f2003_option = 0;
    EXPECT_EQ(std_name_length, 63);
    EXPECT_EQ(n_symbols, 1u);
    EXPECT_EQ(scope_number, 1u);
    EXPECT_EQ(global_scope->id, 1u);
    EXPECT_EQ(global_scope->symbol_count, 0u);
    // The first record of the first chunk is handed out again, so pointers to symbols made before
    // the second inisym_ no longer mean what they did.
    EXPECT_EQ(global_scope->own_symbol, &symtbl[0].records[0]);
}

// The constructor's name checks: which messages a name gives for a class.
struct Name_case {
    std::string name;
    int sclass;
    int f2003;
    // The value in_notpresent_module has while the constructor runs.
    int notpresent;
    std::vector<int> numbers;   // messages, in order
    // The class of each message, matching the entry of numbers at the same index.
    std::vector<int> classes;
};

TEST_F(SymbolStore, NameFaults)
{
    const std::string a31(31, 'A'), a32(32, 'A'), a63(63, 'B'), a64(64, 'B');
    // Limits are tried at the last accepted length and one beyond. Dots and 31 letters make 33
    // characters, which a generic may have, while 32 letters make 34 and give 1021. S_MODPROC and
    // S_VARIABLE get no allowance for the dots, so 30 letters, 32 characters in all, are already
    // too long. From 200 characters on, 1004 comes instead of the message of the class. A label of
    // six zeros is reported for its length, or for being zero when the module is not present.
    const std::vector<Name_case> cases = {
        {a31, S_VARIABLE, 0, 0, {}, {}},
        {a32, S_VARIABLE, 0, 0, {1015}, {MC_EXTENSION_ZUN}},
        {a63, S_VARIABLE, 1, 0, {}, {}},
        {a64, S_VARIABLE, 1, 0, {1015}, {MC_EXTENSION_ZUN}},
        {a32, S_VARIABLE, 1, 0, {}, {}},
        // A defined operator is measured with its dots against 31 + 2.
        {"." + std::string(31, 'X') + ".", S_GENERIC, 0, 0, {}, {}},
        {"." + std::string(32, 'X') + ".", S_GENERIC, 0, 0, {1021}, {MC_EXTENSION_ZUN}},
        {"." + std::string(32, 'X') + ".", S_REFERENCE, 0, 0, {1021}, {MC_EXTENSION_ZUN}},
        {"." + std::string(30, 'X') + ".", S_MODPROC, 0, 0, {1022}, {MC_EXTENSION_ZUN}},
        {"." + std::string(30, 'X') + ".", S_VARIABLE, 0, 0, {1015}, {MC_EXTENSION_ZUN}},
        // Generated and hidden names.
        {"_" + std::string(80, 'T'), S_VARIABLE, 0, 0, {}, {}},
        {"_A$B", S_VARIABLE, 0, 0, {}, {}},
        {"$main$", S_PROCEDURE, 0, 0, {}, {}},
        {"$glob$", S_NAME, 0, 0, {}, {}},
        {"$common", S_COMMON, 0, 0, {}, {}},
        {"$block", S_PROCEDURE, 0, 0, {}, {}},
        {"A$B", S_VARIABLE, 0, 0, {1005}, {MC_NONSTANDARD}},
        {"$" + a31, S_VARIABLE, 0, 0, {1005, 1015}, {MC_NONSTANDARD, MC_EXTENSION_ZUN}},
        // Labels.
        {"12345", S_LABEL, 0, 0, {}, {}},
        {"00000", S_LABEL, 0, 0, {1008}, {MC_ERROR}},
        {"123456", S_LABEL, 0, 0, {1007}, {MC_ERROR}},
        {"000000", S_LABEL, 0, 0, {1007}, {MC_ERROR}},
        {"000000", S_LABEL, 0, 1, {1008}, {MC_ERROR}},
        // Derived types.
        {"REAL", S_TYPE, 0, 0, {1011}, {MC_ERROR}},
        {"CHARACTER", S_TYPE, 0, 0, {1011}, {MC_ERROR}},
        {"DOUBLEPRECISION", S_TYPE, 0, 0, {1861}, {MC_ERROR}},
        {"REALS", S_TYPE, 0, 0, {}, {}},
        {a32, S_TYPE, 0, 0, {1010}, {MC_EXTENSION_ZUN}},
        // Very long names, and names of modules not present.
        {std::string(199, 'L'), S_VARIABLE, 0, 0, {1015}, {MC_EXTENSION_ZUN}},
        {std::string(200, 'L'), S_VARIABLE, 0, 0, {1004}, {MC_ERROR}},
        {std::string(200, 'L'), S_VARIABLE, 0, 1, {1004}, {MC_ERROR}},
        {a64, S_VARIABLE, 0, 1, {}, {}},
        {"1234567", S_LABEL, 0, 1, {}, {}},
    };
    for (const Name_case &c : cases) {
        // The order matters: inisym_ reads the option, and it gives each case an empty store, so a
        // name used by an earlier case is not met again. The messages are cleared last, so that
        // only those of the constructor are compared.
        f2003_option = c.f2003;
        inisym_();
        in_notpresent_module = c.notpresent;
        recorded().clear();
        Symptr sp;
        Symbol *s;
        create_new_symbol(&sp, &s, S(c.name), c.sclass, global_scope);
        // Put back straight after the call, so that neither the next case's inisym_ nor a later
        // test runs with it set.
        in_notpresent_module = 0;
        std::vector<int> classes;
        for (const Recorded &r : recorded()) classes.push_back(r.msg_class);
        EXPECT_EQ(numbers(), c.numbers) << c.name << " class " << c.sclass;
        EXPECT_EQ(classes, c.classes) << c.name << " class " << c.sclass;
        // A fault in the name does not stop the constructor: even after an MC_ERROR message the
        // symbol exists, has its class and handle, and is entered in the scope's table.
        EXPECT_EQ(s->sclass, c.sclass);
        EXPECT_EQ(find_symptr(s), sp);
        EXPECT_TRUE(in_table(global_scope, s)) << c.name;
    }
    f2003_option = 0;
}

// The insertions differ by message: an ordinary name passes itself and the limit, a label has 5 as
// its second insertion, and a name of 200 characters or more passes just 199, the longest length
// that is accepted.
TEST_F(SymbolStore, LengthMessageInsertions)
{
    Symbol *s = sym(std::string(32, 'Q'), S_PROCEDURE, global_scope);
    ASSERT_EQ(recorded().size(), 1u);
    EXPECT_EQ(recorded()[0].args, (std::vector<uint64_t>{s->name, 31}));
    recorded().clear();
    sym("1234567", S_LABEL, global_scope);
    ASSERT_EQ(recorded().size(), 1u);
    EXPECT_EQ(recorded()[0].args[1], 5u);
    recorded().clear();
    sym(std::string(250, 'Z'), S_NAME, global_scope);
    ASSERT_EQ(recorded().size(), 1u);
    EXPECT_EQ(recorded()[0].args, (std::vector<uint64_t>{199}));
}

TEST_F(SymbolStore, LengthMessageOfEveryClass)
{
    // These names have no dots, so S_GENERIC gives 1023 and S_REFERENCE 1022, where a dotted name
    // of either gives 1021. A number of 0 stands for a class whose long names bring no message.
    const std::vector<std::pair<int, int>> cases = {
        {S_COMMON, 1006},   {S_CONSTRUCT, 1009}, {S_TYPE, 1010},     {S_NAMELIST, 1012},
        {S_GENERIC, 1023},  {S_MODULE, 1019},    {S_CRITICAL, 1025}, {S_SUBMODULE, 1020},
        {S_NAME, 1013},     {S_TEMPLATE, 1013},  {S_VARIABLE, 1015}, {S_ASSOCIATE, 1015},
        {S_IDOVAR, 1015},   {S_PARAMETER, 1016}, {S_ENTRY, 1017},    {S_PROCEDURE, 1018},
        {S_COMPONENT, 1014}, {S_REFERENCE, 1022}, {S_MODPROC, 1022},  {S_HOSTREF, 1022},
        {S_TBP, 1024},      {S_TYPE_PARAM, 0},
    };
    for (const auto &[sclass, number] : cases) {
        recorded().clear();
        // The remainder keeps the letter within A to Z whatever the class number; class 14,
        // S_VARIABLE, gives 32 times the letter O, one character over the limit of 31.
        sym(std::string(32, char('A' + sclass % 26)), sclass, global_scope);
        EXPECT_EQ(numbers(), number == 0 ? std::vector<int>{} : std::vector<int>{number})
            << "class " << sclass;
    }
}

TEST_F(SymbolStore, RefusedClassesPanic)
{
    for (int sclass : {0, 5, 11, 12, 26, 28, 200}) {
        EXPECT_PANIC(sym("X", sclass, global_scope),
                     "Unknown class " + std::to_string(sclass) + " of name X");
    }
    // A derived type must have a scope, whereas a procedure may be made without one, as the next
    // test shows.
    EXPECT_PANIC(sym("T", S_TYPE, nullptr), "Unexpected lack of scope for S_TYPE symbol");
}

// Without a scope the symbol gets scope id 0 and is entered in no table, so the global scope's
// count stays as it was.
TEST_F(SymbolStore, SymbolWithoutScope)
{
    Symbol *s = sym("P", S_PROCEDURE, nullptr);
    EXPECT_EQ(s->scope_id, 0u);
    EXPECT_EQ(global_scope->symbol_count, 0u);
}

// Growth of a scope's table: the size before and after the insertion that
// grows it, for each kind of first size.
struct Growth_case {
    int kind;
    uint32_t first_size;
    uint32_t insertion;  // the insertion that grows the table
    uint32_t grown_size;
};

TEST_F(SymbolStore, HashTablesGrowBeforeTheInsertionThatFindsThemMoreThanHalfFull)
{
    // Growth is decided on the count found before the insertion. With 8 slots the 5th insertion
    // finds 4 symbols, exactly half, and the table stays; the 6th finds 5 and the table grows
    // first. In the same way the 130th insertion finds 129 symbols in 256 slots. Tables of these
    // sizes grow fourfold.
    const std::vector<Growth_case> cases = {
        {SCOPE_CONSTRUCT, 8, 6, 32},   {SCOPE_ENTRY, 16, 10, 64},
        {SCOPE_BLOCK, 32, 18, 128},    {SCOPE_GLOBAL, 64, 34, 256},
        {SCOPE_PROGRAM_UNIT, 256, 130, 1024},
    };
    for (const Growth_case &c : cases) {
        // The global scope exists already, with an empty table after the fixture's setup, so it is
        // used as it is; the other kinds get a new scope.
        Scope *s = c.kind == SCOPE_GLOBAL ? global_scope
                                          : create_new_scope(global_scope, c.kind, nullptr);
        EXPECT_EQ(s->hash_size, c.first_size);
        std::vector<Symbol *> made;
        for (uint32_t i = 1; i <= c.insertion; ++i) {
            // Looking at the size just before the last insertion ties the growth to that insertion
            // and not to an earlier one.
            if (i == c.insertion) {
                EXPECT_EQ(s->hash_size, c.first_size) << "kind " << c.kind;
            }
            made.push_back(sym("N" + std::to_string(i) + "_" + std::to_string(c.kind), S_VARIABLE, s));
        }
        EXPECT_EQ(s->hash_size, c.grown_size) << "kind " << c.kind;
        EXPECT_EQ(s->hash_mask, c.grown_size - 1);
        EXPECT_EQ(s->symbol_count, c.insertion);
        // Growth changes the mask and with it the start slots, so every symbol made before it must
        // have been entered anew to be found.
        for (Symbol *x : made) EXPECT_TRUE(in_table(s, x));
    }

    // From 1024 slots on, twofold: 1024 to 2048 at the 514th insertion.
    Scope *s = create_new_scope(global_scope, SCOPE_MODULE, nullptr);
    std::vector<Symbol *> made;
    // The sizes are read before the insertion of the same number: 256 slots still before the
    // 130th, 1024 after it. The 514th finds 513 symbols, more than half of 1024, and doubles the
    // table.
    for (uint32_t i = 1; i <= 514; ++i) {
        if (i == 130) {
            EXPECT_EQ(s->hash_size, 256u);
        } else if (i == 131 || i == 514) {
            EXPECT_EQ(s->hash_size, 1024u);
        }
        made.push_back(sym("M" + std::to_string(i), S_VARIABLE, s));
    }
    EXPECT_EQ(s->hash_size, 2048u);
    for (Symbol *x : made) {
        EXPECT_TRUE(in_table(s, x));
        EXPECT_EQ(find_in_scope(x->name, S_NAME, s, 1, 0), x);
    }
}

TEST_F(SymbolStore, AGenericComesBeforeTheOtherSymbolsOfItsName)
{
    Scope *s = create_new_scope(global_scope, SCOPE_CONSTRUCT, nullptr);
    Symbol *p = sym("F", S_PROCEDURE, s);
    Symbol *g = sym("F", S_GENERIC, s);
    Symbol *v = sym("F", S_VARIABLE, s);
    // The procedure was entered first, but the generic takes its slot and pushes it on; the
    // variable, being no generic, goes to the end.
    EXPECT_EQ(probe_order(s, p->name), (std::vector<Symbol *>{g, p, v}));
    EXPECT_EQ(find_in_scope(p->name, S_NAME, s, 0, 0), g);
    // A second generic of the name goes first too; each symbol it displaces
    // moves on along the sequence.
    Symbol *g2 = sym("F", S_GENERIC, s);
    // The second generic takes the slot of g, and g in turn takes that of p. The procedure
    // displaces nobody, so it passes v and ends in the first free slot, behind it.
    EXPECT_EQ(probe_order(s, p->name), (std::vector<Symbol *>{g2, g, v, p}));
    // Growth (8 to 32 slots) re-enters them all; the generics stay first.
    for (int i = 0; i < 4; ++i) sym("G" + std::to_string(i), S_VARIABLE, s);
    EXPECT_EQ(s->hash_size, 32u);
    std::vector<Symbol *> after = probe_order(s, p->name);
    ASSERT_EQ(after.size(), 4u);
    // Only the classes are compared, since re-entering may change the order of the two generics
    // between themselves.
    EXPECT_EQ(after[0]->sclass, S_GENERIC);
    EXPECT_EQ(after[1]->sclass, S_GENERIC);
    EXPECT_EQ(find_in_scope(p->name, S_NAME, s, 0, 0)->sclass, S_GENERIC);
}

TEST_F(SymbolStore, StoreSymbolReturnsTheSlotOfTheSymbol)
{
    Scope *s = create_new_scope(global_scope, SCOPE_PROGRAM_UNIT, nullptr);
    Symbol *p = sym("H", S_PROCEDURE, s);
    // A record outside the store will do here: store_symbol is given the pointer itself, and the
    // name and class are set because they decide the slot.
    Symbol g{};
    g.name = p->name;
    g.sclass = S_GENERIC;
    // With nothing else in the table, the procedure sits in the first slot of its probe sequence.
    uint32_t slot_p = probe_start(p->name, s->hash_mask);
    EXPECT_EQ(s->hash[slot_p], p);
    EXPECT_EQ(store_symbol(&g, s), slot_p);  // the generic takes the procedure's slot
    EXPECT_EQ(s->hash[slot_p], &g);
    EXPECT_EQ(s->symbol_count, 2u);
}

TEST_F(SymbolStore, FindSymptrGivesBackTheHandle)
{
    std::vector<std::pair<Symptr, Symbol *>> made;
    // Enough symbols to run past the first chunk of 4096 records. Record 1 belongs to "$glob$", so
    // made[i] has handle i + 2: made[4094] is the last record of chunk 0 and made[4095], handle
    // 4097, the first of chunk 1.
    for (int i = 0; i < 4100; ++i) {
        Symptr sp;
        Symbol *s;
        create_new_symbol(&sp, &s, S("R" + std::to_string(i)), S_VARIABLE, nullptr);
        made.push_back({sp, s});
    }
    for (size_t i : {size_t(0), size_t(4094), size_t(4095), size_t(4096), size_t(4099)}) {
        EXPECT_EQ(find_symptr(made[i].second), made[i].first) << i;
        EXPECT_EQ(symptr_to_symbolptr(made[i].first), made[i].second) << i;
    }
    EXPECT_EQ(made[4094].first, make_symptr(4096));  // record 4096 is the last of chunk 0
    EXPECT_EQ(made[4095].second, &symtbl[1].records[0]);
    EXPECT_PANIC(find_symptr(nullptr), "Null symbolptr");
    // This record lies in no chunk, so no handle can be worked out for it. Its fields are filled
    // in because the panic text shows the name, class and scope id.
    Symbol foreign{};
    foreign.name = S("STRAY");
    foreign.sclass = S_VARIABLE;
    foreign.scope_id = 7;
    EXPECT_PANIC(find_symptr(&foreign), "Could not find index for symbol STRAY, class 14, scopeid 7");
}

TEST_F(SymbolStore, TheStoreHoldsAtMost1048575Symbols)
{
    // The fatal error ends the process, so it runs in a child, which also keeps the changed
    // n_symbols out of this process.
    Child_result r = run_in_child([] {
        n_symbols = SYMBOL_CAPACITY - 1;  // as if the store were nearly full
        Symbol *s = take_symbol_record();
        // The last record has index 255 * 4096 + 4094 = 1048574 and is symbol number 1048575.
        // Status 9 tells a wrong record apart from status 2 of the fatal error, which the next
        // call must raise.
        if (s != &symtbl[255].records[4094]) std::exit(9);
        take_symbol_record();
    });
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.exit_status, 2);
    EXPECT_NE(r.err.find("Fatal Error: Too many symbols (more than 1048575)"), std::string::npos)
        << r.err;
}

TEST_F(SymbolStore, SymbolsKeepScopeIdsBeyond16Bits)
{
    Scope *target = nullptr;
    // The global scope has id 1, so the loop variable equals the id of the scope being made. Id
    // 65537 is chosen because its low 16 bits are 1: cut to 16 bits, it would name the global
    // scope.
    for (uint32_t i = 2; i <= 70001; ++i) {
        Scope *s = create_new_scope(global_scope, SCOPE_CONSTRUCT, nullptr);
        if (i == 65537) target = s;
    }
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->id, 65537u);
    Symbol *x = sym("X", S_VARIABLE, target);
    EXPECT_EQ(x->scope_id, 65537u);
    EXPECT_EQ(get_scope(x->scope_id), target);
    EXPECT_EQ(find_in_scope(x->name, S_NAME, target, 0, 0), x);
    // An id that had lost its upper bits would make the symbol appear here, in scope 1.
    EXPECT_EQ(find_in_scope(x->name, S_NAME, get_scope(1), 0, 0), nullptr);
    EXPECT_EQ(get_scope(70001)->id, 70001u);
}

TEST_F(SymbolStore, ReferenceChains)
{
    Symbol *v = sym("V", S_VARIABLE, global_scope);
    Symbol *r1 = reference("V", global_scope, v);
    Symbol *r2 = reference("V", global_scope, r1);
    EXPECT_EQ(ultimate_target(r2), v);
    EXPECT_EQ(ultimate_target(v), v);
    Symbol *dangling = reference("D", global_scope, nullptr);
    // A reference without a target is its own end of the chain; the result is not null.
    EXPECT_EQ(ultimate_target(dangling), dangling);
    // A chain that runs in a circle ends in an internal error.
    Symbol *a = reference("A", global_scope, nullptr);
    Symbol *b = reference("B", global_scope, a);
    Symbol *c = reference("C", global_scope, b);
    // Closes the circle C, B, A and back to C. The walk starts at C, yet the message names A, as
    // it also does for the circle of one below.
    a->target = c;
    EXPECT_PANIC(ultimate_target(c), "Chain of references through A runs in a circle");
    a->target = a;
    EXPECT_PANIC(ultimate_target(a), "Chain of references through A runs in a circle");
}

// Flags and type survive, while the target and the procedure's own fields go back to null and
// zero.
TEST_F(SymbolStore, ClearClassFieldsKeepsHeaderAndEntityBlock)
{
    Symbol *s = sym("P", S_PROCEDURE, global_scope);
    s->flags = ATTR_DUMMY;
    s->type = 2;
    s->target = s;
    s->proc.n_dummies = 3;
    s->proc.own_scope_id = 9;
    clear_class_fields(s);
    EXPECT_EQ(s->flags, ATTR_DUMMY);
    EXPECT_EQ(s->type, 2u);
    EXPECT_EQ(s->target, nullptr);
    EXPECT_EQ(s->proc.n_dummies, 0);
    EXPECT_EQ(s->proc.own_scope_id, 0u);
}

TEST(Symhash, InitExpandFinal)
{
    Symbol a{}, b{};
    // Names serve only as numbers here, so no strings need to exist for them. Being 1024 apart,
    // they have the same low ten bits.
    a.name = STRINGPTR_BASE + 5;
    b.name = STRINGPTR_BASE + 5 + 1024;  // the same start slot in a table of 1024
    Symhash t{};
    symhash_init(&t, 8);
    EXPECT_EQ(t.mask, 7);
    EXPECT_EQ(t.count, 0u);
    // The slots are filled by hand and the count stays 0, so expansion has to find the symbols by
    // going through the slots.
    t.slots[1] = &a;
    t.slots[2] = &b;
    // A small table goes straight to 1024 slots, and from there the size doubles. The second
    // symbol of a shared start slot moves on to the next one.
    symhash_expand(&t);
    EXPECT_EQ(t.mask, 1023);
    uint32_t ia = a.name & 1023u;
    EXPECT_EQ(t.slots[ia], &a);
    EXPECT_EQ(t.slots[(ia + 1) & 1023u], &b);
    symhash_expand(&t);
    EXPECT_EQ(t.mask, 2047);
    symhash_final(&t);
    EXPECT_EQ(t.slots, nullptr);
    EXPECT_EQ(t.mask, 0);
    // A table that was finalised may be expanded afresh.
    symhash_expand(&t);
    EXPECT_EQ(t.mask, 1023);
    symhash_final(&t);

    // The table was finalised just above, so it is the size that is refused: 12 is no power of
    // two, and 0 is not accepted either.
    EXPECT_PANIC(symhash_init(&t, 12), "Invalid nsyms");
    EXPECT_PANIC(symhash_init(&t, 0), "Invalid nsyms");
    // The first call succeeds and only the second panics, as the table already has its slots.
    auto twice = [] {
        Symhash u{};
        symhash_init(&u, 4);
        symhash_init(&u, 4);
    };
    EXPECT_PANIC(twice(), "Symhash already initialised");
}

} // namespace
