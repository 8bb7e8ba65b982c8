// libFuzzer target: command lines through the dispatcher, as the command
// loop hands them on (lines of at most 1022 characters; a longer one is
// refused whole and never dispatched), for the commands
// that answer by themselves or only queue their gdb command: aliases and
// their expansion, history and every "!" form, help, list, raw, quit, the
// two switches and unknown words.  Each input starts from the built-in
// aliases and an empty history.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "backend/conversation.h"
#include "commands/aliases_history.h"
#include "commands/command_table.h"

namespace {

bool answers_by_itself(Translator t)
{
    return t == hist_cmnd || t == alias_cmnd || t == help || t == list_com || t == raw_com ||
           t == quit_quit || t == dispcom_com || t == notrans_com || t == bad_cmnd;
}

// The row parse_tty will choose for the line.
Translator translator_for(const std::string &line)
{
    std::string copy = line;
    char *word = get_cmnd_word(copy.data());
    if (word == nullptr) return bad_cmnd;
    char *expanded = expand_aliases(word);
    Translator t = commands_table[get_cmnd_name_sub(expanded)].translator;
    std::free(expanded);
    return t;
}

} // namespace

int command_line_fuzz_one(const uint8_t *data, size_t size)
{
    static FILE *sink = std::fopen("/dev/null", "w");
    screen = sink;
    init_aliases();
    initialise_history();
    char *commands[1024] = {};
    int reply_mode = 0;
    std::string input(reinterpret_cast<const char *>(data), size);
    size_t at = 0;
    while (at < input.size()) {
        size_t nl = input.find('\n', at);
        size_t end = nl == std::string::npos ? input.size() : nl + 1;
        std::string line = input.substr(at, end - at);
        at = end;
        if (line.size() - (nl == std::string::npos ? 0 : 1) > 1022) continue;
        // The loop's buffer is a C string: a NUL ends the line there.
        line.resize(std::strlen(line.c_str()));
        if (!answers_by_itself(translator_for(line))) continue;
        std::vector<char> buffer(line.begin(), line.end());
        buffer.push_back('\0');
        parse_tty(buffer.data(), commands, &reply_mode);
        for (char *&c : commands) {
            std::free(c);
            c = nullptr;
        }
        do_exit = 0;
    }
    display_translated_commands = 0;
    display_untranslated_returns = 0;
    free_aliases_and_history();
    return 0;
}

// The fuzzer's entry; the tests replay the seeds through the function above.
#ifdef KELVO_FUZZ_TARGET
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return command_line_fuzz_one(data, size);
}
#endif
