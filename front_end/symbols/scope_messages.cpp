// The end-of-scope message queue.
#include "symbols/scope_messages.h"

#include <cstdlib>

#include "core/alloc.h"
#include "diagnostics/diagnostics.h"
#include "diagnostics/error_location.h"
#include "core/settings.h"
#include "core/string_table.h"
#include "symbols/symbols.h"

namespace {

// Whether name a sorts after name b: bytes compared as signed 8-bit values
// up to the first difference, the end of a name counting as the byte 0.
bool name_greater(const char *a, const char *b)
{
    for (size_t i = 0;; ++i) {
        int ca = static_cast<signed char>(a[i]), cb = static_cast<signed char>(b[i]);
        if (ca != cb) return ca > cb;
        if (ca == 0) return false;
    }
}

// The location pushed around a message that is about a place of its own.
uint64_t message_location(const Queued_message *m)
{
    const Symbol *s = m->sym;
    switch (m->number) {
    case 1103: return symbol_location(s);  // the symbol's declaration
    case 1941: {                           // its first statement-function definition
        const Place_cell *p = s->sclass == S_PROCEDURE ? s->proc.stmtfn_defn : nullptr;
        return p != nullptr ? uint64_t(p->file) | (uint64_t(p->line) << 32) : 0;
    }
    case 1150: {
        // A missing label: its definition's place, which a label never
        // defined lacks; then the place where it was met.
        if (s->sclass != S_LABEL) return 0;
        uint64_t defined = uint64_t(s->label.def_file) | (uint64_t(s->label.def_line) << 32);
        return defined != 0 ? defined : symbol_location(s);
    }
    default: return 0;
    }
}

void print_message(Queued_message *m)
{
    if (m->printer != nullptr) {
        m->printer(m);
        return;
    }
    uint64_t location = message_location(m);
    push_error_location_if_set(location);
    display_error_message(int(m->msg_class), int(m->number), m->sym);
    pop_error_context_if_location_set(location);
}

} // namespace

void message_1X_2X(const Queued_message *m)
{
    display_error_message(int(m->msg_class), int(m->number), m->sym,
                          static_cast<Symbol *>(m->extra));
}

void message_1X_2X_3X(const Queued_message *m)
{
    Msg_block_2X *b = static_cast<Msg_block_2X *>(m->extra);
    display_error_message(int(m->msg_class), int(m->number), m->sym, b->x2, b->x3);
    std::free(b);
}

void message_1X_2X_3X_4X(const Queued_message *m)
{
    Msg_block_3X *b = static_cast<Msg_block_3X *>(m->extra);
    display_error_message(int(m->msg_class), int(m->number), m->sym, b->x2, b->x3, b->x4);
    std::free(b);
}

void message_1X_2C_3T(const Queued_message *m)
{
    Msg_block_CT *b = static_cast<Msg_block_CT *>(m->extra);
    display_error_message(int(m->msg_class), int(m->number), m->sym, b->text, b->name);
    std::free(b);
}

Queued_message *new_queued_message(Symbol *sym, Message_printer printer, void *extra, int number,
                                   int msg_class)
{
    Queued_message *m = static_cast<Queued_message *>(malloc90(sizeof(Queued_message)));
    m->next = nullptr;
    m->sym = sym;
    m->printer = printer;
    m->extra = extra;
    m->number = uint32_t(number);
    m->msg_class = uint32_t(msg_class);
    return m;
}

void add_new_msg(Queued_message **queue, Queued_message *m)
{
    if (queue == nullptr) {
        print_message(m);
        std::free(m);
        return;
    }
    const char *name = strptr_to_charp(m->sym->name);
    Queued_message **at = queue;
    while (*at != nullptr && !name_greater(strptr_to_charp((*at)->sym->name), name))
        at = &(*at)->next;
    m->next = *at;
    *at = m;
}

void add_msg(Queued_message **queue, Symbol *sym, int number, int msg_class)
{
    if (queue == nullptr) {
        display_error_message(msg_class, number, sym);
        return;
    }
    add_new_msg(queue, new_queued_message(sym, nullptr, nullptr, number, msg_class));
}

void add_msg2(Queued_message **queue, Symbol *sym, Symbol *extra, int number, int msg_class)
{
    if (queue == nullptr) {
        display_error_message(msg_class, number, sym, extra);
        return;
    }
    add_new_msg(queue, new_queued_message(sym, message_1X_2X, extra, number, msg_class));
}

void process_symbol_messages(Queued_message **queue)
{
    // While the parser runs, its position locates the messages, and they
    // are reported as messages of the end of the scope, not of the parser.
    int32_t parsing = in_parser;
    if (parsing) {
        set_error_context_from_parser();
        in_parser = 0;
    }
    Queued_message *m = *queue;
    while (m != nullptr) {
        Queued_message *next = m->next;
        print_message(m);
        std::free(m);
        m = next;
    }
    if (parsing) {
        in_parser = parsing;
        set_error_file_line(0, 0, 0);
    }
    *queue = nullptr;
}
