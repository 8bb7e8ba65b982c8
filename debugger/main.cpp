// The kelvo executable.
#include "commands/command_loop.h"

int main(int argc, char **argv)
{
    return kelvo_main(argc, argv);
}
