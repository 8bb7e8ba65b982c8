// The end-of-scope message queue.
//
// Messages that can only be judged when a scope ends are queued and printed
// together, ordered by the names of the symbols they are about (signed byte
// order; equal names keep their order of arrival).  Every operation that
// takes a queue reports at once when given a null queue pointer.
#pragma once

#include <cstdint>

#include "core/uindex.h"

struct Symbol;
struct Queued_message;

// Prints a queued message (its further insertions are in `extra`) and
// frees any block `extra` points to.
using Message_printer = void (*)(const Queued_message *);

struct Queued_message {
    Queued_message *next;
    Symbol *sym;              // the message is about it; its name orders the queue
    Message_printer printer;  // null: the symbol is the only insertion
    void *extra;              // the printer's further insertions
    uint32_t number;          // catalogue number
    uint32_t msg_class;
};

// The blocks of further insertions of the printers below.
struct Msg_block_2X { Symbol *x2; Symbol *x3; };
struct Msg_block_3X { Symbol *x2; Symbol *x3; Symbol *x4; };
struct Msg_block_CT { const char *text; Stringptr name; };

// Printers: display_error_message (class, number, symbol, further
// insertions in order), then the block is freed.
void message_1X_2X(const Queued_message *m);        // extra: one Symbol *
void message_1X_2X_3X(const Queued_message *m);     // extra: Msg_block_2X
void message_1X_2X_3X_4X(const Queued_message *m);  // extra: Msg_block_3X
void message_1X_2C_3T(const Queued_message *m);     // extra: Msg_block_CT

// A message record, allocated; `extra` is owned by it from now on.
Queued_message *new_queued_message(Symbol *sym, Message_printer printer, void *extra, int number,
                                   int msg_class);
// Inserts a built message before the first queued message whose symbol's
// name is greater; with a null queue pointer it is printed at once.
void add_new_msg(Queued_message **queue, Queued_message *m);
void add_msg(Queued_message **queue, Symbol *sym, int number, int msg_class);
void add_msg2(Queued_message **queue, Symbol *sym, Symbol *extra, int number, int msg_class);

// Prints and frees every queued message in list order and empties the
// queue.
void process_symbol_messages(Queued_message **queue);
