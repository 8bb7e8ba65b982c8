// The scanners' test driver (see scanner_driver.h).
#include "scanner_driver.h"

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "core/settings.h"
#include "core/string_table.h"
#include "core/tokens.h"
#include "diagnostics/diagnostics.h"
#include "diagnostics/error_location.h"
#include "reader/info_reader.h"
#include "scanner/source_scanners.h"

namespace {

// A scan never reads more tokens than this: a scanner that stopped making
// progress is caught instead of running on.
constexpr long TOKEN_LIMIT = 20000000;

// Both source forms offer the same pair of operations, so scan_file drives either through one loop
// without asking which form it has.
struct Form_entry {
    void (*init)();
    int (*read)(token_record *, char *);
};

// The entry points of each form.
const Form_entry *entry_of(Source_form form)
{
    // The entries are static, so the address handed back stays valid after the return.
    static const Form_entry free_entry{free_form::free_scanner_init, free_form::read_token};
    static const Form_entry fixed_entry{fixed_form::fixed_scanner_init, fixed_form::fixed_read_token};
    return form == Source_form::free_form ? &free_entry : &fixed_entry;
}

// Points at the result of the running scan and is null between scans; record_message reaches the
// result this way because the sink receives only the message.
Scan_result *recording = nullptr;

// The classes up to MC_ERROR in numeric order are errors. MC_ERROR_U joins them only while
// dusty_option is off, so the answer depends on the settings apply has put in force.
bool error_class(int msg_class) { return msg_class <= MC_ERROR || (msg_class == MC_ERROR_U && !dusty_option); }

// Runs as message_sink during a scan. It appends to the same dump as scan_file does, which is what
// keeps messages and tokens in the order they arose.
void record_message(const Message_record &m)
{
    if (recording == nullptr) return;
    recording->messages.push_back(m.line);
    recording->message_numbers.push_back(m.number);
    recording->dump += ">> ";
    recording->dump += m.line;
    recording->dump += '\n';
    if (error_class(m.effective_class)) {
        recording->error_messages++;
        // A nonzero efile is an INCLUDE file, whose line numbers would be mistaken for lines of
        // the main file. Nothing removes duplicates, so a line may be listed more than once.
        if (efile == 0) recording->error_lines.push_back(eline);
    }
}

// Makes text printable on one line: a newline becomes \012 and the bytes C3 A9 become \303\251.
// The length governs the loop, so a NUL inside the text comes out as \000 and does not end it.
std::string escaped(const char *text, int32_t length)
{
    std::string s;
    for (int32_t k = 0; k < length; k++) {
        // Where char is signed, a byte above 127 would otherwise be negative and print as a long
        // sign-extended octal number.
        unsigned char c = static_cast<unsigned char>(text[k]);
        if (c == '\\' || c == '\'') {
            s += '\\';
            s += char(c);
        } else if (c < 32 || c >= 127) {
            char octal[8];
            std::snprintf(octal, sizeof octal, "\\%03o", c);
            s += octal;
        } else {
            s += char(c);
        }
    }
    return s;
}

// For TZEOS the length field tells the kind of statement end and counts no characters, so no text
// may be read by it.
bool has_text(int code, int32_t length) { return code != TZEOS && length > 0; }

// Copies the settings into the scanners' globals. The directory list borrows the strings of s, so
// s must outlive the scan.
void apply(const Scanner_settings &s, std::vector<const char *> *dirs)
{
    max_continuations = s.max_continuations;
    max_line_length = s.max_line_length;
    openmp_option = s.openmp;
    not_openmp_option = s.not_openmp;
    d_lines_option = s.d_lines;
    wlonglines_option = s.wlonglines;
    dusty_option = s.dusty;
    encoding_option = s.encoding;
    // Every message is shown: the Info and Remark classes too.
    info_level_option = 7;
    dirs->clear();
    for (const std::string &d : s.include_dirs) dirs->push_back(d.c_str());
    // Taken only after the last push_back, since growth of the vector would move the array
    // i_option points at.
    i_option = dirs->empty() ? nullptr : dirs->data();
    n_I_options = int32_t(dirs->size());
}

} // namespace

// "a.F90" gives "f90" and free form; a path without a dot gives an empty extension and so fixed
// form.
Source_form form_of_path(const std::string &path)
{
    size_t dot = path.rfind('.');
    std::string ext = dot == std::string::npos ? "" : path.substr(dot + 1);
    for (char &c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    for (const char *free : {"f90", "f95", "f03", "f08", "f18"})
        if (ext == free) return Source_form::free_form;
    return Source_form::fixed_form;
}

// Writes the text as it stands; scan_file passes an already escaped copy so that a token cannot
// break the line.
std::string dump_line(const Scanned_token &t)
{
    std::string s;
    if (!t.file.empty()) s += t.file + ":";
    s += std::to_string(t.line) + ":" + std::to_string(t.column) + " " + token_name(t.code);
    if (has_text(t.code, t.length)) s += " '" + t.text + "'";
    if (t.code == TZEOS && t.length != 0) s += " length=" + std::to_string(t.length);
    if (t.comments != 0) s += " comments=" + std::to_string(t.comments);
    return s;
}

std::string token_codes(const Scan_result &r)
{
    std::string s;
    for (const Scanned_token &t : r.tokens) {
        if (t.code == TZEOF) break;
        if (!s.empty()) s += ' ';
        s += token_name(t.code);
        // The tokens of a result keep their raw text, so it is escaped here.
        if (has_text(t.code, t.length)) s += "'" + escaped(t.text.data(), int32_t(t.text.size())) + "'";
        if (t.code == TZEOS && t.length != 0) s += ";" + std::to_string(t.length);
    }
    return s;
}

Scan_result scan_file(const std::string &path, Source_form form, const Scanner_settings &s)
{
    Scan_result result;
    const Form_entry *entry = entry_of(form);
    FILE *f = std::fopen(path.c_str(), "rb");
    if (entry == nullptr || f == nullptr) {
        if (f != nullptr) std::fclose(f);
        return result;
    }
    result.opened = true;
    static bool strings_ready = false;
    if (!strings_ready) inistr_();
    strings_ready = true;
    // Static because i_option and mainfilename still point into these two after the function
    // returns.
    static std::vector<const char *> dirs;
    static std::string main_name;
    apply(s, &dirs);
    main_name = path;
    mainfilename = main_name.c_str();
    scanner::source = f;
    Message_sink saved_sink = message_sink;
    recording = &result;
    // Set before init, so that a message written during init is recorded too.
    message_sink = record_message;
    static char text[SCANNER_TEXT_BUFFER];
    entry->init();
    for (long n = 0; n < TOKEN_LIMIT; n++) {
        // Zeroed for each token, so a field the scanner leaves unset does not carry over from the
        // token before.
        token_record t{};
        int code = entry->read(&t, text);
        Scanned_token k{code, has_text(code, t.length) ? std::string(t.text, size_t(t.length)) : "",
                        t.length, t.line, t.file != 0 ? strptr_to_charp(t.file) : "", t.column,
                        t.comments};
        // Messages written during the read are already in the dump and precede this token; those
        // from lexer_error below follow it.
        result.dump += dump_line({k.code, escaped(t.text, has_text(code, t.length) ? t.length : 0),
                                  k.length, k.line, k.file, k.column, k.comments});
        result.dump += '\n';
        result.tokens.push_back(k);
        if (code == TERROR || (code >= TERRNUM && code <= TERRKND)) {
            // As the parser would: at the token's place.
            result.error_tokens++;
            if (t.file == 0) result.error_lines.push_back(t.line);
            set_error_file_line(t.file, t.line, t.column);
            lexer_error(code, text);
        }
        // TZEOF itself has been stored by now, which is why token_codes stops at it. If
        // TOKEN_LIMIT ends the loop instead, reached_end stays false.
        if (code == TZEOF) {
            result.reached_end = true;
            break;
        }
    }
    message_sink = saved_sink;
    // The result is a local object, so the pointer must not outlive this call.
    recording = nullptr;
    // The main file is the caller's to close; INCLUDE files are closed by
    // the scanner.
    if (scanner::source != nullptr && scanner::source != f) std::fclose(scanner::source);
    std::fclose(f);
    scanner::source = nullptr;
    return result;
}

Scan_result scan_file(const std::string &path, const Scanner_settings &s)
{
    return scan_file(path, form_of_path(path), s);
}

Scan_result scan_text(const std::string &text, const Scanner_settings &s, const std::string &name)
{
    write_file(name, text);
    return scan_file(name, s);
}

// A file that cannot be read, or whose first line is no comment with the marker, yields the
// default settings.
Scanner_settings settings_of_corpus_file(const std::string &path, std::vector<std::string> *flags)
{
    Scanner_settings s;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    std::getline(in, line);
    // With the mark in place, line[0] would not be the comment character tested below.
    if (line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);  // a byte-order mark
    const std::string marker = "scanner-options:";
    size_t at = line.find(marker);
    std::vector<std::string> words;
    if (at != std::string::npos && line.size() > 0 && (line[0] == '!' || line[0] == 'c' || line[0] == 'C')) {
        std::istringstream w(line.substr(at + marker.size()));
        for (std::string word; w >> word;) words.push_back(word);
    }
    for (size_t k = 0; k < words.size(); k++) {
        const std::string &w = words[k];
        if (flags != nullptr) flags->push_back(w);
        // Takes the next word as its directory and skips it. A final -I with no word after it is
        // reported in flags but sets nothing, as is an unknown flag.
        if (w == "-I" && k + 1 < words.size()) {
            s.include_dirs.push_back(words[k + 1]);
            if (flags != nullptr) flags->push_back(words[k + 1]);
            k++;
        } else if (w == "-fopenmp") {
            s.openmp = 1;
        } else if (w == "-fd-lines-as-code") {
            s.d_lines = 1;
        } else if (w == "-fd-lines-as-comments") {
            s.d_lines = 0;
        } else if (w.rfind("-ffixed-line-length-", 0) == 0) {
            // The prefix is 20 characters long, so "-ffixed-line-length-132" gives 132; a word
            // that is no number gives 0.
            s.max_line_length = std::atoi(w.c_str() + 20);
        }
    }
    return s;
}

std::string enter_fresh_directory(const char *prefix)
{
    std::string templ = std::string("/tmp/") + prefix + "_XXXXXX";
    // mkdtemp replaces the X's in place and needs a writable, null-terminated buffer.
    std::vector<char> name(templ.begin(), templ.end());
    name.push_back(0);
    const char *dir = mkdtemp(name.data());
    // Going on after a failure would let the tests write their files into whatever directory was
    // current.
    if (dir == nullptr || chdir(dir) != 0) std::abort();
    return dir;
}

void write_file(const std::string &path, const std::string &text)
{
    // Binary mode keeps the bytes as given, line ends included; an existing file of that name is
    // replaced.
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// A file that cannot be opened reads as "", the same as an empty one.
std::string read_file(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
