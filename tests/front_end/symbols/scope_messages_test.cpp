// The end-of-scope message queue: ordering by name, printing, printers and
// the locations of the messages that carry their own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/alloc.h"
#include "diagnostics/error_location.h"
#include "symbols/scope_messages.h"
#include "symbol_fixtures.h"

using namespace symbol_fixtures;

namespace {

using MessageQueue = Symbols;

// Copies the symbols out in link order and leaves the queue as it is. It has to run before
// process_symbol_messages, which sets the head to null.
std::vector<Symbol *> queue_symbols(const Queued_message *q)
{
    std::vector<Symbol *> out;
    for (; q != nullptr; q = q->next) out.push_back(q->sym);
    return out;
}

TEST_F(MessageQueue, MessagesAreOrderedByNameAndEqualNamesByArrival)
{
    struct Case {
        std::string what;
        std::vector<std::string> names;  // in order of queueing
        // For "B, A, A" the order {1, 2, 0} means the A queued second, then the A queued third,
        // then B.
        std::vector<int> order;          // queue order, as indices into names
    };
    const std::vector<Case> cases = {
        {"B, A, A", {"B", "A", "A"}, {1, 2, 0}},
        {"prefix first", {"XY", "X"}, {1, 0}},
        {"prefix first, queued first", {"X", "XY"}, {0, 1}},
        {"equal names", {"K", "K", "K"}, {0, 1, 2}},
        // Bytes compare as signed values: a byte of 0x80 or above sorts
        // before every ASCII byte, and before the end of a shorter name.
        {"signed byte before ASCII", {"XA", "X\xC3\xA9"}, {1, 0}},
        {"signed byte before the end", {"X", "X\x80"}, {1, 0}},
        {"high bytes among themselves", {"\xFF", "\x80"}, {1, 0}},
        {"mixed", {"b", "Z", "a", "\xE4", "A"}, {3, 4, 1, 2, 0}},
    };
    // Each case checks the order twice: in the links of the queue and in the messages printed from
    // it.
    for (const Case &c : cases) {
        std::vector<Symbol *> syms;
        Queued_message *q = nullptr;
        for (size_t i = 0; i < c.names.size(); ++i) {
            // The placeholder names _0, _1 and so on differ within a case, so three symbols later
            // all called K are still distinct and can be told apart by pointer.
            syms.push_back(sym("_" + std::to_string(i), S_VARIABLE, global_scope));
            // The real name must be in place before add_msg, because the queue is already sorted
            // when it is read back below, before any processing.
            syms.back()->name = S(c.names[i]);  // any bytes, without the name checks
            add_msg(&q, syms.back(), 1119, MC_WARNING);
        }
        std::vector<Symbol *> expected;
        // In "mixed", {3, 4, 1, 2, 0} gives \xE4, A, Z, a, b: as a signed value 0xE4 is -28, below
        // A at 65.
        for (int i : c.order) expected.push_back(syms[size_t(i)]);
        EXPECT_EQ(queue_symbols(q), expected) << c.what;
        // Recorded messages pile up over the cases of this one test; without the clearing, the
        // size check would count those of earlier cases.
        recorded().clear();
        process_symbol_messages(&q);
        EXPECT_EQ(q, nullptr);
        // Stops the test on a wrong count, since the loop below indexes recorded() by position.
        ASSERT_EQ(recorded().size(), expected.size()) << c.what;
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ(recorded()[i].args[0], reinterpret_cast<uint64_t>(expected[i])) << c.what;
    }
}

TEST_F(MessageQueue, PrintedTextsAndPrinters)
{
    Symbol *a = sym("AVAR", S_VARIABLE, global_scope);
    Symbol *f = sym("FUNC", S_PROCEDURE, global_scope);
    Symbol *t = sym("TYP", S_TYPE, global_scope);
    Symbol *g = sym("GEN", S_GENERIC, global_scope);
    Symbol *d = sym("DUM", S_VARIABLE, global_scope);
    Queued_message *q = nullptr;
    add_msg(&q, a, 1119, MC_WARNING);
    // The message is filed under its first symbol: it prints before those of DUM, which it would
    // not do if FUNC were the key.
    add_msg2(&q, a, f, 1136, MC_WARNING);
    Msg_block_2X *b2 = static_cast<Msg_block_2X *>(malloc90(sizeof(Msg_block_2X)));
    *b2 = Msg_block_2X{f, t};
    // The queued symbol DUM fills the first place in the text, and the block supplies the second
    // and third, FUNC and TYP.
    add_new_msg(&q, new_queued_message(d, message_1X_2X_3X, b2, 1650, MC_EXTENSION_F2003));
    Msg_block_3X *b3 = static_cast<Msg_block_3X *>(malloc90(sizeof(Msg_block_3X)));
    *b3 = Msg_block_3X{f, g, t};
    // Queued after 1650 for the same symbol, so it prints after it: arrival decides, not the
    // message number.
    add_new_msg(&q, new_queued_message(d, message_1X_2X_3X_4X, b3, 1649, MC_EXTENSION_F2003));
    Msg_block_CT *bc = static_cast<Msg_block_CT *>(malloc90(sizeof(Msg_block_CT)));
    *bc = Msg_block_CT{"BLOCK construct", S("LOCALB")};
    add_new_msg(&q, new_queued_message(f, message_1X_2C_3T, bc, 1145, MC_WARNING));
    process_symbol_messages(&q);
    std::vector<std::string> lines;
    for (const Recorded &r : recorded()) lines.push_back(r.line);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Warning: Unused local variable AVAR",
                         "Warning: Result AVAR of function FUNC has not been assigned a value",
                         "Extension(F2003): Dummy DUM of FUNC exposes PRIVATE type TYP",
                         "Extension(F2003): Dummy DUM of FUNC in generic GEN exposes PRIVATE type TYP",
                         "Warning: FUNC explicitly imported into BLOCK construct (as LOCALB) but not used",
                     }));
}

// With a null queue pointer nothing has to be processed afterwards: the messages are recorded in
// the order of the calls.
TEST_F(MessageQueue, WithoutAQueueMessagesAreReportedAtOnce)
{
    Symbol *a = sym("AVAR", S_VARIABLE, global_scope);
    Symbol *f = sym("FUNC", S_PROCEDURE, global_scope);
    add_msg(nullptr, a, 1119, MC_WARNING);
    add_msg2(nullptr, a, f, 1136, MC_WARNING);
    // Neither a printer nor a data block is given, and the message is still reported.
    add_new_msg(nullptr, new_queued_message(a, nullptr, nullptr, 1117, MC_WARNING));
    EXPECT_EQ(numbers(), (std::vector<int>{1119, 1136, 1117}));
}

TEST_F(MessageQueue, SomeMessagesAreLocatedAtTheirSymbolsPlace)
{
    Symbol *fn = sym("SINX", S_PROCEDURE, global_scope);
    fn->loc_line = 42;
    Symbol *label = sym("100", S_LABEL, global_scope);
    label->label.def_line = 17;
    Symbol *sf = sym("SF", S_PROCEDURE, global_scope);
    // The symbol keeps only the address of this local, so it must outlive process_symbol_messages.
    // Its 23 is the line expected in the text.
    Place_cell place{0, 23, nullptr, 0};
    sf->proc.stmtfn_defn = &place;
    Symbol *plain = sym("ZPLAIN", S_VARIABLE, global_scope);
    // This line must not show up in the output: 1119 prints without a location even when its
    // symbol has one.
    plain->loc_line = 99;
    // A label never defined has no definition's place: the place where it
    // was met stands in.
    Symbol *missing = sym("200", S_LABEL, global_scope);
    missing->loc_line = 8;
    Queued_message *q = nullptr;
    // Queued first but printed fourth, since 100, 200 and SF sort before SINX.
    add_msg(&q, fn, 1103, MC_WARNING);
    add_msg(&q, label, 1150, MC_ERROR);
    add_msg(&q, missing, 1150, MC_ERROR);
    add_msg(&q, sf, 1941, MC_ERROR);
    add_msg(&q, plain, 1119, MC_WARNING);
    process_symbol_messages(&q);
    std::vector<std::string> lines;
    for (const Recorded &r : recorded()) lines.push_back(r.line);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Error: line 17: Missing label 100",
                         "Error: line 8: Missing label 200",
                         "Error: line 23: Syntax error in statement function definition of SF",
                         "Warning: line 42: Intrinsic function SINX explicitly typed",
                         "Warning: Unused local variable ZPLAIN",
                     }));
    EXPECT_EQ(ecsp, -1);  // every pushed location was popped
}

TEST_F(MessageQueue, WhileTheParserRunsItIsSetAsideForThePrinting)
{
    Symbol *a = sym("AVAR", S_VARIABLE, global_scope);
    Queued_message *q = nullptr;
    add_msg(&q, a, 1119, MC_WARNING);
    in_parser = 1;
    process_symbol_messages(&q);
    // The flag must be back at the caller's value of 1, not merely cleared.
    EXPECT_EQ(in_parser, 1);
    in_parser = 0;
    EXPECT_EQ(numbers(), std::vector<int>{1119});
    // Processing must leave no line number behind.
    EXPECT_EQ(eline, 0);
}

} // namespace
