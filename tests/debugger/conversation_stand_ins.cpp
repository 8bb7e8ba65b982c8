// Stand-ins for the command loop's globals and the conversation with gdb,
// which this test binary links without: the name translation and the
// printers need only `screen`, `decoder` and `handler`, and reach gdb
// through frame_exchange, which the tests point at a recording fake.
// Drop this file once the command table and the conversation are linked.
#include <cstdio>

#include "backend/conversation.h"
#include "commands/command_table.h"

FILE *screen = stdout;
Translator handler = nullptr;
Decoder decoder = nullptr;

int dbx_process(int, const char *, char **replies, int first)
{
    if (replies != nullptr) replies[first] = nullptr;
    return 0;
}
