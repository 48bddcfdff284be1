// The scanner turns one module's source into tokens, which it hands to the parser through the globals below.
//
// It reads from a stack of texts: the module's file, include files and expanded macros. Each is held whole in
// memory and ends in a zero byte, so the inner loops need no bounds test, and a scanner can simply be left standing
// while another module is compiled. `current_char` is always one character ahead of the last token.
//
// Directives are run as a side effect of skipping comments, so reading a token can change the settings.
#pragma once

#include "base/position.h"
#include "base/scoped_value.h"
#include "base/settings.h"
#include "base/token_kind.h"
#include "scanner/parse_context.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class tinputfile;
class tscannerfile;

inline constexpr unsigned char end_of_input = 26;
inline constexpr size_t max_token_length = 255;
inline constexpr int max_include_depth = 16;
inline constexpr int max_macro_depth = 16;

enum CommentStyle : uint8_t { comment_none, comment_curly, comment_paren, comment_line };

// A unit is compiled in the middle of another module's `uses` clause. The globals below describe where the scanner of
// the outer module stands, so a nested compilation saves them all (`ScannerSavedState`) and the outer one goes on
// as if nothing had happened. A global added here goes into that set, or says why it needs no saving.

// Not saved: making the outer module current again gives back its scanner and the name of its input.
inline tscannerfile* active_scanner = nullptr;
inline std::string current_input_name;

inline unsigned char current_char = 0;
// No comment is open between tokens, where a nested compilation starts and ends; saved all the same, so that
// nothing depends on that.
inline CommentStyle comment_style = comment_none;
inline ttokenkind cur_token = tk_none;
// The keyword that an identifier spells, reserved or not; tk_id for other identifiers, tk_noid for other tokens.
inline ttokenkind cur_keyword = tk_noid;
// An identifier in upper case, the text of a number, or the bytes of an 8-bit string literal.
inline std::string token_text;
inline std::string token_text_as_written;
// The text of a string literal that needs 16 bits, while it is the current token.
inline std::u16string token_text_wide;

using ScannerSavedState = SavedGlobals<current_char, comment_style, cur_token, cur_keyword, token_text,
                                       token_text_as_written, token_text_wide, active_token_position>;

// The recorded tokens of a generic, in the form in which unit files store them.
using TokenBuffer = std::vector<uint8_t>;

/// What of `recording` counts in the checksums of the unit that stores it: the tokens and the switches that the
/// source sets.
TokenBuffer recording_for_checksums(const TokenBuffer& recording);

enum tpreproctype : uint8_t {
    cnd_ifdef,
    cnd_ifndef,
    cnd_if,
    cnd_ifopt,
    cnd_else,
    cnd_elseif, // An IF chain of which one branch has been taken.
};

// A conditional directive whose ENDIF is still to come.
struct tpreprocstack {
    tpreproctype cond_kind;
    bool accepted;
    std::string name;
    int32_t current_line_number;
};

class tscannerfile {
public:
    // Registers the file with the current module; nothing is read before open_first_file.
    explicit tscannerfile(std::string_view file_name);
    tscannerfile(const tscannerfile&) = delete;
    tscannerfile& operator=(const tscannerfile&) = delete;

    void open_first_file();
    // To be called when the module is done with: reports the conditionals that a successful compilation left open.
    void finish();

    // With `record`, the token that was current until now goes into the running recording, if there is one.
    void read_token(bool record = true);

    // Generics. Replays nest. A recording does not take in the replays that start while it runs.
    void start_recording_tokens(TokenBuffer& buffer);
    void stop_recording_tokens();
    void start_replaying_tokens(const TokenBuffer& buffer);
    bool is_recording() const { return record_buffer != nullptr; }
    bool is_replaying() const { return !replays.empty(); }

    // Characters for the inline assembler, with comments and directives taken out unless `asm_raw_chars` is set.
    char start_asm_char_reader();
    char read_asm_char();
    bool asm_raw_chars = false;

    // Characters and positions.
    void read_char()
    {
        current_char = *input_cursor;
        if (current_char != 0)
            ++input_cursor;
        else
            leave_exhausted_inputs();
    }
    // The character after `current_char`, or 0 at the end of the text that is being read.
    unsigned char peek_char() const { return *input_cursor; }
    // False when the character comes from an outer text, because the current one has ended.
    bool read_char_in_same_text()
    {
        const bool is_same_text = peek_char() != 0;
        read_char();
        return is_same_text;
    }
    bool accept_char(char wanted)
    {
        if (current_char != static_cast<unsigned char>(wanted))
            return false;
        read_char();
        return true;
    }
    void skip_whitespace();
    void handle_line_end();
    void store_token_position();
    [[noreturn]] void report_illegal_char(unsigned char character);
    [[noreturn]] void end_of_file_in_comment();

    // The innermost real file, and the file and line that positions name; a macro's are those of its definition.
    tinputfile& inputfile() const;
    uint16_t current_file_index() const { return inputs.back().file_index; }
    int32_t current_line_number = 0;

    // Both are called on the last character of a directive; reading resumes behind it when the new text ends.
    // The first returns false when the file cannot be read.
    bool push_include_file(std::string_view file_name);
    void insert_directive_text(std::string text);
    int include_depth = 0;

    // Words and numbers; the text is left in `token_text`. A token ends with the file or macro text that holds it, as
    // a word does where the file ends: what follows the include directive is another token.
    const std::string& read_identifier();
    const std::string& read_number_text();
    int32_t read_number_value();
    bool number_ended_with_text = false; ///< by the last `read_number_text`

    // Arguments of directives. A state is '+', '-' or '*' (default); any other character follows an error.
    char read_state();
    char read_state_with_default();
    std::string read_quoted_string();
    // The rest of the directive, which is then closed and left.
    std::string read_comment_text();
    // The same, but the directive's last character stays current.
    std::string read_comment_text_to_delimiter();
    bool at_directive_end() const;

    // Comments. The first two are called on the character behind the opening marker; skipping runs a directive.
    void skip_comment(CommentStyle style);
    void open_comment(CommentStyle style);
    void skip_rest_of_comment();
    // Counts a line end, and does not put up with the end of the source.
    void read_char_in_comment();
    void open_comment_level();
    void close_comment_level();
    int comment_nesting = 0;

    // The preprocessor's state; the innermost conditional is last.
    std::vector<tpreprocstack> preproc_stack;
    std::vector<std::string> ignored_directives;

private:
    struct InputText {
        std::string text;
        tinputfile* file = nullptr; // Null for the text of a macro.
        uint16_t file_index = 0;
        int macro_depth = 0;

        // Where reading resumes when the text above this one ends. The character is 0 if it has yet to be read.
        size_t resume_offset = 0;
        size_t resume_line_start = 0;
        int32_t resume_line = 0;
        unsigned char resume_char = 0;
    };

    struct ReplayState {
        const TokenBuffer* buffer;
        size_t position;
        ttokenkind saved_token;
        ttokenkind saved_keyword;
        tcompilersettings saved_settings;
        tfileposition saved_position;
    };

    bool push_file(tinputfile& file);
    void start_file();
    void push_input(InputText input, int32_t first_line, unsigned char resume_char);
    void pop_input();
    void leave_exhausted_inputs();

    bool scan_token();
    bool scan_word();
    bool expand_macro(int depth);
    void scan_number();
    ttokenkind scan_punctuation();
    void scan_literal();

    void record_token();
    void replay_token();

    tinputfile* first_file;
    std::vector<InputText> inputs;
    const char* input_cursor = "";
    const char* line_start = input_cursor;

    ttokenkind previous_token = tk_none;
    ttokenkind pending_token = tk_none;
    unsigned char asm_pending_char = 0;

    TokenBuffer* record_buffer = nullptr;
    size_t replays_before_recording = 0;
    std::optional<tcompilersettings> last_recorded_settings;
    tfileposition last_recorded_position{};
    std::vector<ReplayState> replays;
};
