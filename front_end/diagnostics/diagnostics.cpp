// The message reporter.
//
// Every diagnostic goes through display_emessage: the class decides the
// prefix, the indent of continuation lines, whether the message counts as
// an error, warning or info message, whether the switches in force
// suppress it and whether the program ends after it.  Texts carry "$"
// insertions that are expanded from the caller's variable arguments.
#include "diagnostics/diagnostics.h"

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/type_codes.h"
#include "diagnostics/catalogues.h"
#include "diagnostics/error_location.h"
#include "reader/info_reader.h"
#include "types/kinds.h"
#include "symbols/scopes.h"
#include "core/settings.h"
#include "diagnostics/sjis_output.h"
#include "core/string_table.h"
#include "symbols/symbols.h"
#include "core/tokens.h"

int32_t total_errors = 0, total_warnings = 0, total_info = 0;
// Pointed at the texts of the chosen language when the reporter is
// prepared; English until then, so that a reader before the first message
// still finds a text.
const char *BLOCK_construct_name = english_BLOCK_construct_name;
const char *BLOCK_DATA_program_unit = english_BLOCK_DATA_program_unit;
FILE *message_stream = nullptr;
Message_sink message_sink = nullptr;

namespace {

constexpr int N_PREFIXED_CLASSES = 24;
constexpr int MAX_INSERTIONS = 10;

const char *error_prefix[N_PREFIXED_CLASSES];
int32_t error_indent[N_PREFIXED_CLASSES];
unsigned char suppress_error[32];
int32_t ltype_to_ec[256];
bool japanese = false;

// The class of the last message that was not a continuation line, kept
// even when that message was suppressed.  It starts as Error: a
// continuation line that comes before any other message is then written
// (never suppressed), indented like an Error line, not counted and
// without any exit, as if it continued an earlier Error.
int32_t last_class = MC_ERROR;

const char *const english_prefix[N_PREFIXED_CLASSES] = {
    "Panic", "Fatal Error", "Sequence Error", "Error", "Error", "Warning", "Questionable",
    "Deleted feature used", "Obsolescent", "Obsolescent", "Extension", "Non-standard(Obsolete)",
    "Extension(ZUN)", "Extension(F2003)", "Extension(F2003)", "Extension(F2008)",
    "Extension(F2018)", "Note", "Info", "Remark", "Extension(OpenMP4.0)", "Extension(OpenMP4.5)",
    "Extension(OpenMP5.0)", "Extension(OpenMP5.1)"};
const int32_t english_indent[N_PREFIXED_CLASSES] = {7,  13, 13, 7,  7,  9,  14, 22,
                                                    13, 13, 11, 24, 16, 18, 18, 18,
                                                    18, 6,  6,  8,  20, 20, 20, 20};

// Shift_JIS texts.
const char *const nihongo_prefix[N_PREFIXED_CLASSES] = {
    "\x83p\x83j\x83" "b\x83N",                                            // パニック
    "\x92v\x96\xBD\x93I\x82\xC8\x83G\x83\x89\x81[",                       // 致命的なエラー
    "\x83V\x81[\x83P\x83\x93\x83X\x83G\x83\x89\x81[",                     // シーケンスエラー
    "\x83G\x83\x89\x81[",                                                 // エラー
    "\x83G\x83\x89\x81[",                                                 // エラー
    "\x8Cx\x8D\x90",                                                      // 警告
    "\x8B^\x96\xE2",                                                      // 疑問
    "\x8D\xED\x8F\x9C\x8D\xCF\x82\xDD\x82\xCC\x8B@\x94\\\x82\xAA\x8Eg\x82\xED\x82\xEA\x82\xDC"
    "\x82\xB5\x82\xBD",                                                   // 削除済みの機能が使われました
    "\x94p\x8E~\x97\\\x92\xE8\x8B@\x94\\",                                // 廃止予定機能
    "\x94p\x8E~\x97\\\x92\xE8\x8B@\x94\\",                                // 廃止予定機能
    "\x8Ag\x92\xA3(Extension)",                                           // 拡張(Extension)
    "\x94\xF1\x95W\x8F\x80(\x94p\x8E~\x97\\\x92\xE8)",                    // 非標準(廃止予定)
    "\x8Ag\x92\xA3(ZUN)",                                                 // 拡張(ZUN)
    "\x8Ag\x92\xA3(Fortran2003)",                                         // 拡張(Fortran2003)
    "\x8Ag\x92\xA3(Fortran2003)",                                         // 拡張(Fortran2003)
    "\x8Ag\x92\xA3(Fortran2008)",                                         // 拡張(Fortran2008)
    "\x8Ag\x92\xA3(Fortran2018)",                                         // 拡張(Fortran2018)
    "\x92\x8D\x88\xD3",                                                   // 注意
    "\x8F\xEE\x95\xF1",                                                   // 情報
    "\x8EQ\x8Dl",                                                         // 参考
    "\x8Ag\x92\xA3(OpenMP4.0)",                                           // 拡張(OpenMP4.0)
    "\x8Ag\x92\xA3(OpenMP4.5)",                                           // 拡張(OpenMP4.5)
    "\x8Ag\x92\xA3(OpenMP5.0)",                                           // 拡張(OpenMP5.0)
    "\x8Ag\x92\xA3(OpenMP5.1)",                                           // 拡張(OpenMP5.1)
};
const char *const nihongo_warning = "\x8Cx\x8D\x90";                     // 警告
const char *const nihongo_obsolescent = "\x94p\x8E~\x97\\\x92\xE8\x8B@\x94\\"; // 廃止予定機能
const int32_t nihongo_indent[N_PREFIXED_CLASSES] = {7,  13, 13, 7,  7,  9,  14, 22,
                                                    13, 13, 17, 18, 11, 19, 19, 19,
                                                    19, 6,  6,  6,  15, 15, 15, 15};

FILE *stream() { return message_stream != nullptr ? message_stream : stderr; }

bool prepared() { return error_prefix[0] != nullptr && error_prefix[0][0] != '\0'; }

// Prefixes and indents follow the dialect switches in force, so they are
// filled again before each message.
void fill_prefixes()
{
    const char *const *prefix = japanese ? nihongo_prefix : english_prefix;
    const int32_t *indent = japanese ? nihongo_indent : english_indent;
    for (int k = 0; k < N_PREFIXED_CLASSES; k++) {
        error_prefix[k] = prefix[k];
        error_indent[k] = indent[k];
    }
    if (dusty_option) {
        error_prefix[MC_ERROR_U] = japanese ? nihongo_warning : "Warning";
        error_indent[MC_ERROR_U] = 9;
    }
    if (f90_option) {
        error_prefix[MC_DELETED] = japanese ? nihongo_obsolescent : "Obsolescent";
        error_indent[MC_DELETED] = 13;
    }
    if (old_extension_msgs && !japanese) {
        for (int k = MC_NONSTANDARD; k <= MC_EXTENSION_F2018; k++) {
            error_prefix[k] = "Extension";
            error_indent[k] = 11;
        }
    }
}

// Which classes the switches in force mute.
void fill_suppression()
{
    bool w = w_option != 0;
    bool q = wques_option != 0;
    bool o = wobs_option != 0;
    std::memset(suppress_error, 0, sizeof suppress_error);
    suppress_error[MC_ERROR_U] = w && dusty_option;
    suppress_error[MC_WARNING] = w;
    suppress_error[MC_QUESTIONABLE] = w || q;
    suppress_error[MC_DELETED] = w || o;
    suppress_error[MC_OBSOLESCENT] = w || o;
    suppress_error[MC_OBSOLESCENT_2018] = w || o || !f2018_option;
    suppress_error[MC_EXTENSION] = w;
    suppress_error[MC_NONSTANDARD] = w || extend77_option;
    suppress_error[MC_EXTENSION_ZUN] = w || extend90_option;
    suppress_error[MC_EXTENSION_F2003_98] = w || extend98_option;
    suppress_error[MC_EXTENSION_F2003] = w || f2003_option;
    suppress_error[MC_EXTENSION_F2008] = w || f2008_option;
    suppress_error[MC_EXTENSION_F2018] = w || f2018_option;
    suppress_error[MC_NOTE] = w || q || info_level_option < 2;
    suppress_error[MC_INFO] = w || q || info_level_option < 5;
    suppress_error[MC_REMARK] = w || q || info_level_option < 7;
    suppress_error[MC_OPENMP40] = w || fopenmp_level >= 40;
    suppress_error[MC_OPENMP45] = w || fopenmp_level >= 45;
    suppress_error[MC_OPENMP50] = w || fopenmp_level >= 50;
    suppress_error[MC_OPENMP51] = w || fopenmp_level > 50;
}

void init_error_handler()
{
    total_errors = 0;
    total_warnings = 0;
    japanese = language_option == 1;
    select_catalogues(japanese ? 1 : 0);
    BLOCK_construct_name = japanese ? nihongo_BLOCK_construct_name : english_BLOCK_construct_name;
    BLOCK_DATA_program_unit =
        japanese ? nihongo_BLOCK_DATA_program_unit : english_BLOCK_DATA_program_unit;
    fill_prefixes();
    std::memset(ltype_to_ec, 0, sizeof ltype_to_ec);
    const char *letters = "PFSEUWQDOoX789345NIR";
    for (int k = 0; letters[k] != '\0'; k++)
        ltype_to_ec[static_cast<unsigned char>(letters[k])] = k;
}

void prepare()
{
    if (!prepared()) init_error_handler();
}

// Output of one message.  Without a recording sink every piece goes
// straight to the message stream.  With one, pieces are written to a
// memory stream and copied on to the message stream as soon as each is
// complete, so the sink can be given the whole line while the message
// stream still receives every piece as it is written (a Panic raised from
// inside an insertion leaves the line so far in place).
struct Output {
    FILE *real = nullptr;
    FILE *mem = nullptr;
    char *buffer = nullptr;
    size_t length = 0;
    size_t copied = 0;

    FILE *f() const { return mem != nullptr ? mem : real; }
    void sync()
    {
        if (mem == nullptr) return;
        fflush(mem);
        if (length > copied) {
            fwrite(buffer + copied, 1, length - copied, real);
            copied = length;
        }
    }
    // The line so far, without its newline.
    std::string line()
    {
        sync();
        std::string s(buffer != nullptr ? buffer : "", length);
        if (!s.empty() && s.back() == '\n') s.pop_back();
        return s;
    }
    void close()
    {
        sync();
        if (mem != nullptr) fclose(mem);
        free(buffer);
        mem = nullptr;
        buffer = nullptr;
    }
};

void put_blanks(FILE *f, int n)
{
    for (int k = 0; k < n; k++) fputc(' ', f);
}

const char *string_text(Stringptr h) { return strptr_to_charp(h); }

// A scope's name: its own symbol's name; a BLOCK construct by the phrase
// for it; otherwise by its id.
void put_scope_name(const Scope *s, FILE *f)
{
    if (s == nullptr) {
        fputs("(null)", f);
    } else if (s->own_symbol != nullptr) {
        xl8_fputs(string_text(s->own_symbol->name), f);
    } else if (s->kind == 7) {
        xl8_fputs(BLOCK_construct_name, f);
    } else {
        fprintf(f, "unnamed(%u)", static_cast<unsigned>(s->id));
    }
}

bool is_insertion_letter(unsigned char c) { return c != 0 && std::strchr("CcDEHILNPSTVWX", c); }

struct Insertions {
    int n = 0;                      // slots collected
    char letter[MAX_INSERTIONS] = {};
    uint64_t value[MAX_INSERTIONS] = {};
};

// The insertion pre-scan: records the letter of each slot.  Returns 0, or
// writes the replacement text's kind into *corrupt and the offending slot
// number into *slot_number.
enum { CORRUPT_NONE, CORRUPT_MISSING, CORRUPT_UNEXPECTED, CORRUPT_TWICE };

int prescan(const unsigned char *t, char letters[MAX_INSERTIONS], int *slot_number)
{
    bool numbered = false, sequential = false;
    int previous = -1;
    for (const unsigned char *p = t; *p != 0;) {
        if (*p >= 0x80) {
            p += p[1] != 0 ? 2 : 1;
            continue;
        }
        if (*p != '$') {
            p++;
            continue;
        }
        unsigned char b = p[1];
        if (b == 0 || b == ' ' || (b >= 0x80 && p[2] != 0)) {
            p++;
            continue;
        }
        int slot;
        unsigned char letter;
        if (b >= '0' && b <= '9') {
            if (sequential) return CORRUPT_UNEXPECTED;
            numbered = true;
            slot = b == '0' ? 9 : b - '1';
            letter = p[2];
            if (letter == 0) {  // "$" and a digit that end the text are written as they stand
                p += 2;
                continue;
            }
            p += 3;
        } else {
            if (numbered) return CORRUPT_MISSING;
            sequential = true;
            slot = previous + 1;
            letter = b;
            p += 2;
        }
        // More than ten insertions have no slot to go to; such a text is
        // treated like one that uses a slot twice.
        if (slot >= MAX_INSERTIONS || letters[slot] != 0) {
            *slot_number = slot + 1;
            return CORRUPT_TWICE;
        }
        letters[slot] = char(letter);
        previous = slot;
    }
    // Numbered insertions must use consecutive numbers from 1: an empty
    // slot before a used one would leave an argument that is never read and
    // make every later one read the wrong value.
    if (numbered) {
        int last = -1;
        for (int k = 0; k < MAX_INSERTIONS; k++)
            if (letters[k] != 0) last = k;
        for (int k = 0; k < last; k++)
            if (letters[k] == 0) return CORRUPT_MISSING;
    }
    return CORRUPT_NONE;
}

// Writes one collected insertion.
void put_insertion(char letter, uint64_t v, int saved_errno, FILE *f)
{
    const void *ptr = reinterpret_cast<const void *>(static_cast<uintptr_t>(v));
    switch (letter) {
    case 'C':
        if (ptr == nullptr) fputs("(null)", f);
        else xl8_fputs_inserted(static_cast<const char *>(ptr), f);
        break;
    case 'c':
        fputs(ptr == nullptr ? "(null)" : static_cast<const char *>(ptr), f);
        break;
    case 'D':
        xl8_fputs(cdtype_name(uint32_t(v)), f);
        break;
    case 'E':
        fputs(std::strerror(saved_errno), f);
        break;
    case 'H':
        putllx(v, f);
        break;
    case 'I':
        fprintf(f, "%d", int32_t(uint32_t(v)));
        break;
    case 'L':
        fputc(static_cast<unsigned char>(v), f);
        break;
    case 'N':
        fprintf(f, "%u", static_cast<unsigned>(Inode_checked_INDEX(uint32_t(v))));
        break;
    case 'P':
        put_scope_name(static_cast<const Scope *>(ptr), f);
        break;
    case 'S':
        xl8_fputs(string_text(symptr_to_symbolptr(uint32_t(v))->name), f);
        break;
    case 'T':
        xl8_fputs(string_text(uint32_t(v)), f);
        break;
    case 'V':
        putll(int64_t(v), f);
        break;
    case 'W': {
        const Symbol *s = static_cast<const Symbol *>(ptr);
        if (s == nullptr) {
            fputs("(null)", f);
            break;
        }
        put_scope_name(get_scope(s->scope_id), f);
        fputc(':', f);
        xl8_fputs(string_text(s->name), f);
        break;
    }
    case 'X':
        if (ptr == nullptr) fputs("(null)", f);
        else xl8_fputs(string_text(*static_cast<const Stringptr *>(ptr)), f);
        break;
    default:
        break;
    }
}

// A token's text for the token-context line.
std::string token_text(int32_t type, Stringptr text)
{
    if (type == TERROR) return token_description[2];
    if (type == TZEOF) return token_description[1];
    if (type == TZEOS) return token_description[0];
    const char *x = int32_t(text) > 0 ? string_text(text) : "";
    size_t n = std::strlen(x);
    // Room for the longest form unscan writes: a quoted literal with every
    // quote doubled, or a prefix before the text.
    std::string buffer(2 * n + 64, '\0');
    token_record t{x, int32_t(n), 0, 0, 0, 0, static_cast<uint16_t>(type)};
    int k = unscan(&t, buffer.data());
    if (k < 0) k = 0;
    buffer.resize(size_t(k));
    return buffer;
}

void put_colour(int eff, FILE *f)
{
    const char *colour;
    if (eff <= MC_ERROR || (eff == MC_ERROR_U && !dusty_option)) colour = error_colour_option;
    else if (eff <= MC_OBSOLESCENT_2018) colour = warn_colour_option;
    else colour = info_colour_option;
    if (colour != nullptr) fputs(colour, f);
}

// Reports one message.  saved_errno is the system error number at entry
// to the caller's reporting call, before anything was written.
void display_emessage(int msg_class, int number, const char *text, int saved_errno, va_list ap)
{
    prepare();
    fill_prefixes();
    fill_suppression();
    if (msg_class < 0 || msg_class > MC_CONTINUATION) msg_class = MC_PANIC;
    if (text == nullptr) text = "";

    // 1-2. Class and suppression.
    if (msg_class != MC_CONTINUATION) last_class = msg_class;
    int eff = last_class;
    if (suppress_error[eff]) return;

    Output out;
    out.real = stream();
    if (message_sink != nullptr) out.mem = open_memstream(&out.buffer, &out.length);
    FILE *f = out.f();

    // 3. Colour.
    put_colour(eff, f);

    // 4. Counts, by the class given.
    if (msg_class < MC_ERROR_U || (msg_class == MC_ERROR_U && !dusty_option)) total_errors++;
    else if (msg_class <= MC_NOTE) total_warnings++;
    else if (msg_class == MC_INFO) total_info++;

    // 5. Head.
    if (msg_class == MC_CONTINUATION) {
        put_blanks(f, error_indent[eff]);
    } else {
        xl8_fputs(error_prefix[msg_class], f);
        if (show_error_numbers && number != 0) fprintf(f, "#%d", number);
        fputs(": ", f);
        if (!old_errors) {
            const char *file = efile != 0 ? string_text(efile) : mainfilename;
            if (eline != 0) {
                // A line without any file name is located by the line alone.
                if (file != nullptr) fprintf(f, "%s, line %d: ", file, eline);
                else fprintf(f, "line %d: ", eline);
            } else if (file != nullptr) {
                fprintf(f, "%s: ", file);
            }
        }
    }
    out.sync();

    // 6-7. Insertions.
    const unsigned char *t = reinterpret_cast<const unsigned char *>(text);
    size_t text_length = std::strlen(text);
    bool ends_in_ampersand = text_length > 0 && text[text_length - 1] == '&';
    Insertions ins;
    int slot_number = 0;
    int corrupt = prescan(t, ins.letter, &slot_number);
    char bad_letter = 0;
    if (corrupt == CORRUPT_NONE) {
        for (int k = 0; k < MAX_INSERTIONS && ins.letter[k] != 0; k++) {
            char c = ins.letter[k];
            switch (c) {
            case 'C': case 'P': case 'W': case 'X': case 'c':
                ins.value[k] = reinterpret_cast<uintptr_t>(va_arg(ap, void *));
                break;
            case 'H':
            case 'V':
                ins.value[k] = va_arg(ap, uint64_t);
                break;
            case 'D': case 'I': case 'N': case 'S': case 'T':
                ins.value[k] = va_arg(ap, uint32_t);
                break;
            case 'L':
                ins.value[k] = static_cast<unsigned char>(va_arg(ap, int));
                break;
            case 'E':
                ins.value[k] = uint64_t(uint32_t(saved_errno));
                break;
            default:
                bad_letter = c;
                break;
            }
            if (bad_letter != 0) break;
            ins.n = k + 1;
        }
    }

    if (corrupt != CORRUPT_NONE || bad_letter != 0) {
        // The whole text stands in the replacement, as it was given.
        if (corrupt == CORRUPT_MISSING) fputs("CORRUPT ERROR missing number MESSAGE(", f);
        else if (corrupt == CORRUPT_UNEXPECTED) fputs("CORRUPT ERROR unexpected number MESSAGE(", f);
        else if (corrupt == CORRUPT_TWICE) fprintf(f, "CORRUPT ERROR MESSAGE@%d(", slot_number);
        else fprintf(f, "CORRUPT CODE (%c) IN ERROR MESSAGE(", bad_letter);
        xl8_fputs(text, f);
        fputc(')', f);
        out.sync();
    } else {
        // 8. The text.
        int next_slot = 0;
        for (const unsigned char *p = t; *p != 0;) {
            unsigned char b = *p;
            if (b == '&' && p[1] == 0) break;
            if (b == '$') {
                unsigned char c = p[1];
                if (c == 0 || c == ' ' || (c >= 0x80 && p[2] != 0)) {
                    fputc('$', f);
                    p++;
                    continue;
                }
                if (c >= '0' && c <= '9') {
                    if (p[2] == 0) {
                        fputc('$', f);
                        fputc(c, f);
                        p += 2;
                        continue;
                    }
                    int slot = c == '0' ? 9 : c - '1';
                    put_insertion(ins.letter[slot], ins.value[slot], saved_errno, f);
                    p += 3;
                } else if (is_insertion_letter(c) && next_slot < ins.n) {
                    put_insertion(ins.letter[next_slot], ins.value[next_slot], saved_errno, f);
                    next_slot++;
                    p += 2;
                } else {
                    fputc('$', f);
                    fputc(c, f);
                    p += 2;
                }
                out.sync();
                continue;
            }
            if (b >= 0x80) {
                // A Shift_JIS pair, as the pre-scan saw it: its second
                // byte never starts an insertion.
                if (utf8_messages) put_sjis_pair_as_utf8(p, f);
                else fputc(b, f);
                if (p[1] == 0) break;
                if (!utf8_messages) fputc(p[1], f);
                p += 2;
                continue;
            }
            fputc(b, f);
            p++;
        }
        // 9. The old location format.
        if (old_errors && eline != 0 && !ends_in_ampersand) {
            fprintf(f, " at line %d", eline);
            if (efile != 0) fprintf(f, " in \"%s\"", string_text(efile));
        }
    }

    // 10. End of the line.
    if (normal_colour_option != nullptr) fputs(normal_colour_option, f);
    fputc('\n', f);
    out.sync();

    if (message_sink != nullptr && out.mem != nullptr) {
        std::string line = out.line();
        Message_record r;
        r.given_class = msg_class;
        r.effective_class = eff;
        r.number = number;
        r.text = text;
        r.n_args = ins.n;
        for (int k = 0; k < MAX_INSERTIONS; k++) {
            r.letters[k] = k < ins.n ? ins.letter[k] : 0;
            r.args[k] = k < ins.n ? ins.value[k] : 0;
        }
        r.line = line.c_str();
        Message_sink sink = message_sink;
        out.close();
        sink(r);
    } else {
        out.close();
    }
    f = stream();

    // 11. Token context of a parser message.
    if (msg_class != MC_CONTINUATION && in_parser && number < 3000 && eline != 0 &&
        etktyp != 0 && elstyp >= -1) {
        put_colour(eff, f);
        put_blanks(f, error_indent[eff]);
        if (elstyp == -1) {
            xl8_fputs(token_context_msg[0], f);
        } else if (etktyp == TZEOF) {
            xl8_fputs(token_context_msg[1], f);
        } else {
            std::string previous = token_text(elstyp, elstxt);
            std::string current = token_text(etktyp, etktxt);
            xl8_fprintf(f, token_context_msg[2], previous.c_str(), current.c_str());
        }
        if (normal_colour_option != nullptr) fputs(normal_colour_option, f);
    }

    // 12. Exit.
    if (eff == MC_PANIC) {
        fputs("Internal Error -- please report this bug\n", f);
        fflush(f);
        if (std::strcmp(text, "User requested panic") == 0) exit(3);
        abort();
    }
    if (eff == MC_FATAL) exit(2);
}

// The class named by the first characters of a text, and where the text
// proper starts.  A text too short to hold its class letters starts at its
// end rather than beyond it.
const char *text_class(const char *text, int *msg_class)
{
    if (text == nullptr) {
        *msg_class = MC_PANIC;
        return "";
    }
    prepare();
    size_t n = std::strlen(text);
    size_t skip;
    if (text[0] == ' ') {
        *msg_class = MC_CONTINUATION;
        skip = 1;
    } else if (text[0] == 'X' && text[1] >= '0' && text[1] <= '9') {
        *msg_class = ltype_to_ec[static_cast<unsigned char>(text[1])];
        skip = 4;
    } else {
        *msg_class = ltype_to_ec[static_cast<unsigned char>(text[0])];
        skip = 3;
    }
    return text + (skip < n ? skip : n);
}

void report_text(int number, const char *text, int saved_errno, va_list ap)
{
    int msg_class;
    const char *body = text_class(text, &msg_class);
    display_emessage(msg_class, number, body, saved_errno, ap);
}

void report_catalogue(int msg_class, int number, int saved_errno, va_list ap)
{
    prepare();
    const char *text = nullptr;
    if (number >= SEMSG_FIRST && number <= SEMSG_LAST) {
        text = semsg[number - SEMSG_FIRST];
    } else if (number >= YPMSG_FIRST && number <= YPMSG_LAST) {
        if (in_parser) set_error_context_from_parser();
        text = ypmsg[number - YPMSG_FIRST];
    }
    // A number outside both catalogues has no text to report.
    if (text == nullptr) Panic("Invalid message number $I", int32_t(number));
    display_emessage(msg_class, number, text, saved_errno, ap);
}

} // namespace

void semerr(const char *text, ...)
{
    int saved_errno = errno;
    va_list ap;
    va_start(ap, text);
    report_text(3000, text, saved_errno, ap);
    va_end(ap);
}

void yperr(const char *text, ...)
{
    int saved_errno = errno;
    set_error_context_from_parser();
    va_list ap;
    va_start(ap, text);
    report_text(1000, text, saved_errno, ap);
    va_end(ap);
}

void display_error_message(int msg_class, int number, ...)
{
    int saved_errno = errno;
    va_list ap;
    va_start(ap, number);
    report_catalogue(msg_class, number, saved_errno, ap);
    va_end(ap);
}

void Panic(const char *text, ...)
{
    int saved_errno = errno;
    // The text comes without its class letter; one written with it ("P: ")
    // is the same message and is not printed twice over.
    if (text != nullptr && std::strncmp(text, "P: ", 3) == 0) text += 3;
    va_list ap;
    va_start(ap, text);
    display_emessage(MC_PANIC, 3000, text, saved_errno, ap);
    va_end(ap);
    abort();  // not reached: a Panic ends the program
}

void lexer_error(int code, ...)
{
    int saved_errno = errno;
    uint16_t c = static_cast<uint16_t>(code);
    va_list ap;
    va_start(ap, code);
    if (c == 0) {
        if (in_parser) set_error_context_from_parser();
        display_emessage(MC_ERROR, in_parser ? 1000 : 3000, "$C", saved_errno, ap);
    } else if (c >= TERRNUM && c <= TERRKND) {
        report_catalogue(MC_ERROR, 1533 + (c - TERRNUM), saved_errno, ap);
    } else {
        va_end(ap);
        Panic("Invalid lexer error");
    }
    va_end(ap);
}

// The parser's text is data, not a message format: it is inserted with
// "$c", so a "$" or "%" in it is written as it stands.
void yyerror(const char *text)
{
    syntax_error = 1;
    if (text == nullptr) text = "";
    if (std::strcmp(text, "syntax error") == 0) {
        display_error_message(MC_ERROR, 1363);
    } else if (std::strcmp(text, "yacc stack overflow") == 0) {
        display_error_message(MC_ERROR, 1773);
    } else if (text[0] != '\0' && text[1] == ':') {
        yperr(text);
    } else {
        char copy[251];
        std::strncpy(copy, text, 250);
        copy[250] = '\0';
        yperr("E: $c", copy);
    }
}

int ypnerr_() { return total_errors; }
int ypnwarn() { return total_warnings; }
int ypninfo() { return total_info; }

void display_error_prefix(int msg_class)
{
    prepare();
    fill_prefixes();
    if (msg_class < 0 || msg_class >= N_PREFIXED_CLASSES) return;
    xl8_fputs(error_prefix[msg_class], stream());
}

const char *cdtype_name(uint32_t cdtype)
{
    switch (cdtype) {
    case CD_INTEGER1: return "INTEGER(int8)";
    case CD_INTEGER2: return "INTEGER(int16)";
    case CD_INTEGER4: return default_integer == CD_INTEGER4 ? "INTEGER" : "INTEGER(int32)";
    case CD_REAL4: return default_real == CD_REAL4 ? "REAL" : "REAL(real32)";
    case CD_REAL8: return default_double == CD_REAL8 ? "DOUBLE PRECISION" : "REAL";
    case CD_LOGICAL1: return "LOGICAL(byte)";
    case CD_LOGICAL4: return default_logical == CD_LOGICAL4 ? "LOGICAL" : "LOGICAL(word)";
    case CD_COMPLEX4: return default_real == CD_REAL4 ? "COMPLEX" : "COMPLEX(real32)";
    case CD_COMPLEX8:
        if (default_real == CD_REAL8) return "COMPLEX";
        return default_double == CD_REAL8 ? "COMPLEX(KIND(0d0))" : "COMPLEX(real64)";
    case CD_CHARACTER: return "CHARACTER";
    case CD_LOGICAL2: return "LOGICAL(twobyte)";
    case CD_LOGICAL8: return default_logical == CD_LOGICAL8 ? "LOGICAL" : "LOGICAL(logical64)";
    case CD_INTEGER8: return default_integer == CD_INTEGER8 ? "INTEGER" : "INTEGER(int64)";
    case CD_DDREAL: return default_double == CD_DDREAL ? "DOUBLE PRECISION" : "REAL(real128)";
    case CD_DDCOMPLEX: return default_double == CD_DDREAL ? "COMPLEX(KIND(0d0))" : "COMPLEX(real128)";
    case CD_HREAL: return "REAL(real16)";
    case CD_HCOMPLEX: return "COMPLEX(real16)";
    case CD_LABEL: return "*label";
    case CD_JIS: return "CHARACTER(KIND=JIS)";
    case CD_UCS2: return "CHARACTER(KIND=UCS_2)";
    case CD_UCS4: return "CHARACTER(KIND=UCS_4)";
    // The further one-byte character code has no kind name of its own;
    // naming it by its code keeps it apart from the default CHARACTER in
    // messages that compare two types.
    case CD_CHARACTER_24: return "CHARACTER(KIND=24)";
    default: break;
    }
    semerr("P: Unexpected call to cdtype_name");
    return "BAD";
}

void putll(int64_t value, FILE *stream)
{
    fprintf(stream, "%lld", static_cast<long long>(value));
}

void putllp(uint64_t value, FILE *stream)
{
    fprintf(stream, "%llx", static_cast<unsigned long long>(value));
}

void putllx(uint64_t value, FILE *stream) { putllp(value, stream); }
