// Generics are parsed again for every specialisation, from a recording of their tokens. The recording also holds
// every change of the settings and of the position, so that the replay is compiled under the switches of the
// declaration and reported at its lines.
//
// Recordings are stored in unit files. A token is one byte followed by its text, if it has one; the other records
// start with tk_generic_marker. Numbers are little-endian.
#include "scanner/scanner.h"

#include "base/messages.h"
#include "base/text/text.h"
#include "scanner/switches.h"
#include "symbols/unitref.h"

namespace {

// The numeric value of a kind is the byte stored behind the marker, so reordering the kinds
// changes the meaning of recordings that already exist.
enum class RecordKind : uint8_t { settings, line, column, file };

class TokenWriter {
public:
    explicit TokenWriter(TokenBuffer& buffer) : buffer(buffer) {}

    // `Stored` fixes the width in the recording, whatever the type of the value. As uint16_t,
    // 0x1234 becomes the bytes 34 12; a negative number is sign-extended first, so its low bytes
    // are its two's complement form.
    template <class Stored, class Value>
    void number(Value value)
    {
        for (size_t byte = 0; byte < sizeof(Stored); ++byte)
            buffer.push_back(static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * byte)));
    }

    template <class Stored, class Set>
    void set(const Set& value)
    {
        number<Stored>(value.bits());
    }

    // A length byte and the characters, padded to at least `width` of them.
    void text(std::string_view value, size_t width = 0)
    {
        // The text is cut before its length is written, so that the length byte matches the
        // characters that follow. With a width of 20, a name of 4 characters takes 1 + 4 + 16 = 21
        // bytes.
        value = value.substr(0, width != 0 ? width : max_token_length);
        number<uint8_t>(value.size());
        buffer.insert(buffer.end(), value.begin(), value.end());
        padding(width > value.size() ? width - value.size() : 0);
    }

    void padding(size_t count) { buffer.insert(buffer.end(), count, 0); }

    void marker(RecordKind kind)
    {
        number<uint8_t>(tk_generic_marker);
        number<uint8_t>(kind);
    }

private:
    TokenBuffer& buffer;
};

// Mirrors TokenWriter member for member, which lets transfer_settings work with either. Every read
// goes through take, so a recording that ends too early is reported before any byte beyond it is
// touched.
class TokenReader {
public:
    // The position belongs to the caller and moves with each read. A replay can therefore build a
    // new reader for every token and still go on where the last one stopped.
    TokenReader(const TokenBuffer& buffer, size_t& position) : buffer(buffer), position(position) {}

    template <class Stored>
    Stored get()
    {
        const uint8_t* bytes = take(sizeof(Stored));
        uint64_t value = 0;
        for (size_t byte = 0; byte < sizeof(Stored); ++byte)
            value |= uint64_t{bytes[byte]} << (8 * byte);
        // The cast brings back the sign: the byte FF read as int8_t is -1.
        return static_cast<Stored>(value);
    }

    template <class Stored, class Value>
    void number(Value& value)
    {
        value = static_cast<Value>(get<Stored>());
    }

    template <class Stored, class Set>
    void set(Set& value)
    {
        value = Set::from_bits(get<Stored>());
    }

    // Given a std::string_view, the result points into the buffer and copies nothing; a string
    // type gets its own characters.
    template <class Text>
    void text(Text& value, size_t width = 0)
    {
        const size_t length = get<uint8_t>();
        const uint8_t* bytes = take(length);
        value = std::string_view(reinterpret_cast<const char*>(bytes), length);
        padding(width > length ? width - length : 0);
    }

    void padding(size_t count) { take(count); }

    ttokenkind token()
    {
        const int value = get<uint8_t>();
        // The range is checked on the integer, before a byte that names no token can become a
        // ttokenkind.
        if (value >= token_count)
            report_damage();
        return static_cast<ttokenkind>(value);
    }

    // A recording made in this run is sound, so one that is not has come from a damaged unit file.
    [[noreturn]] static void report_damage() { report_damaged_unit_file(); }

private:
    const uint8_t* take(size_t count)
    {
        // Comparing with what is left, instead of adding count to position, cannot wrap around for
        // a huge count from a damaged length. The subtraction cannot wrap either, as position
        // moves only after this check.
        if (count > buffer.size() - position)
            report_damage();
        position += count;
        return buffer.data() + position - count;
    }

    const TokenBuffer& buffer;
    size_t& position;
};

// The 144-byte image of the settings, for writing and for reading.
template <class Stream>
void transfer_settings(Stream& stream, tcompilersettings& settings)
{
    // The order and widths of these calls are the stored layout, and one list serves both
    // directions. A field added here must take its bytes from padding, or the image changes its
    // size.
    stream.template set<uint64_t>(settings.global_switches);
    stream.padding(24);
    stream.template set<uint32_t>(settings.module_switches);
    stream.template set<uint32_t>(settings.local_switches);
    stream.template set<uint32_t>(settings.mode_switches);
    stream.template set<uint32_t>(settings.optimizer_switches);
    stream.template set<uint32_t>(settings.debug_switches);
    stream.template number<int8_t>(settings.set_alloc);
    stream.template number<int8_t>(settings.pack_enum);
    // The fields so far take 8 + 24 + 20 + 2 = 54 bytes; two more put the 32-bit limits at offset
    // 56.
    stream.padding(2);
    auto& limits = settings.alignment;
    for (auto* limit :
         {&limits.proc_align, &limits.loop_align, &limits.jump_align, &limits.const_align_min, &limits.const_align_max,
          &limits.var_align_min, &limits.var_align_max, &limits.local_align_min, &limits.local_align_max,
          &limits.record_align_min, &limits.record_align_max, &limits.max_c_record_align})
        stream.template number<int32_t>(*limit);
    stream.template number<int32_t>(settings.cpu_type);
    stream.template number<int32_t>(settings.optimize_cpu_type);
    stream.template number<int32_t>(settings.fpu_type);
    stream.template number<uint8_t>(settings.asm_mode);
    stream.template number<uint8_t>(settings.interface_type);
    stream.template number<uint8_t>(settings.default_call_convention);
    // The fixed width keeps the fields behind the name at the same offset however long the name
    // is.
    stream.text(settings.source_code_page, CodePageName::max_length);
    stream.template number<int8_t>(settings.pack_records);
    stream.template number<int8_t>(settings.max_fpu_registers);
    stream.template number<uint8_t>(settings.min_fp_const_precision);
    stream.padding(1);
}

// Writes a record only for a value that differs from the last one written, and then remembers it.
// The reader relies on this: a field without a record keeps its previous value.
template <class Stored, class Value>
void record_if_changed(TokenWriter& out, RecordKind kind, Value value, Value& last_recorded)
{
    if (value == last_recorded)
        return;
    out.marker(kind);
    out.number<Stored>(value);
    last_recorded = value;
}

// Writing, replaying and skipping all ask this function and has_wide_text which tokens carry text.
// A kind added here must have its text in `token_text` when it is recorded.
bool has_narrow_text(ttokenkind token)
{
    return token == tk_realnumber || token == tk_intconst || token == tk_cstring || token == tk_cchar;
}

bool has_wide_text(ttokenkind token)
{
    return token == tk_cwstring || token == tk_cwchar;
}

// replay_token_text and skip_token_text must consume exactly the bytes written here, so the three
// change together. An identifier also stores the keyword it spells, which spares the replay a
// lookup.
void write_current_token(TokenWriter& out)
{
    out.number<uint8_t>(cur_token);
    if (cur_token == tk_id) {
        out.number<uint8_t>(cur_keyword);
        out.text(token_text_as_written);
    } else if (has_narrow_text(cur_token)) {
        // The parser folds a minus sign into the number behind it, but the sign has been recorded already.
        const bool has_folded_sign = cur_token == tk_intconst && token_text.starts_with('-');
        // For -5 the minus is already in the recording as a token of its own, so only 5 is
        // written; keeping the sign would negate twice on replay.
        out.text(std::string_view(token_text).substr(has_folded_sign ? 1 : 0));
    } else if (has_wide_text(cur_token)) {
        // The count is in UTF-16 units, not bytes, and has 32 bits because a wide literal is not
        // held to the length limit of a narrow one. Three units take 4 + 6 = 10 bytes.
        out.number<int32_t>(token_text_wide.size());
        for (const char16_t unit : token_text_wide)
            out.number<uint16_t>(unit);
    }
}

// Expects the marker to have been read already. A position record overwrites just its own field,
// so line, column and file build up over successive records.
RecordKind read_record(TokenReader& in, tcompilersettings& settings, tfileposition& position)
{
    const auto kind = in.get<RecordKind>();
    switch (kind) {
    case RecordKind::settings: transfer_settings(in, settings); break;
    case RecordKind::line: in.number<int32_t>(position.line); break;
    case RecordKind::column: in.number<uint16_t>(position.column); break;
    case RecordKind::file: in.number<uint16_t>(position.file_index); break;
    // Any byte can be cast to RecordKind, so an unknown kind ends up here.
    default: TokenReader::report_damage();
    }
    return kind;
}

void replay_record(TokenReader& in)
{
    // Records are applied directly to the active settings and token position. After a position
    // record the file position has to follow, as messages and tokens would otherwise refer to
    // different places.
    if (read_record(in, active_settings, active_token_position) != RecordKind::settings)
        active_file_position = active_token_position;
}

void replay_token_text(TokenReader& in)
{
    // A reserved word is its own keyword, as it is when it is read from the source.
    cur_keyword = cur_token >= first_keyword_token ? cur_token : tk_noid;
    if (cur_token == tk_id) {
        cur_keyword = in.token();
        in.text(token_text_as_written);
        // The upper-case form is derived again, so the recording needs only the spelling of the
        // source.
        token_text = upper_shortstring(token_text_as_written);
    } else if (has_narrow_text(cur_token)) {
        in.text(token_text);
        token_text_as_written.clear();
    } else if (has_wide_text(cur_token)) {
        token_text.clear();
        token_text_wide.clear();
        for (auto count = in.get<uint32_t>(); count > 0; --count)
            token_text_wide += in.get<char16_t>();
    }
}

void skip_token_text(TokenReader& in, ttokenkind token)
{
    std::string_view text;
    if (token == tk_id) {
        in.token();
        in.text(text);
    } else if (has_narrow_text(token)) {
        in.text(text);
    } else if (has_wide_text(token)) {
        // The count is widened before it is doubled, so that the product is not formed in 32 bits.
        in.padding(size_t{in.get<uint32_t>()} * sizeof(char16_t));
    }
}

} // namespace

// Positions change whenever lines are added before them, and the global switches are the command line's, not the
// source's.
TokenBuffer recording_for_checksums(const TokenBuffer& recording)
{
    TokenBuffer summed;
    TokenWriter out(summed);
    tcompilersettings settings;
    tfileposition position;
    size_t next = 0;
    for (TokenReader in(recording, next); next < recording.size();) {
        // The reader moves `next` through its reference, so the start must be noted first to copy
        // the token's bytes unchanged.
        const size_t start = next;
        const ttokenkind token = in.token();
        if (token != tk_generic_marker) {
            skip_token_text(in, token);
            summed.insert(summed.end(), recording.begin() + start, recording.begin() + next);
        } else if (read_record(in, settings, position) == RecordKind::settings) {
            // Position records are dropped by not being copied. Settings are decoded and written
            // anew, with the global switches cleared, so two recordings that differ only in those
            // give the same bytes.
            settings.global_switches = {};
            out.marker(RecordKind::settings);
            transfer_settings(out, settings);
        }
    }
    return summed;
}

// Only one recording can run at a time. The buffer is borrowed and appended to, so it must outlive
// the recording.
void tscannerfile::start_recording_tokens(TokenBuffer& buffer)
{
    if (record_buffer)
        report_internal_error(200511173);
    record_buffer = &buffer;
    // Recording may start inside a replay, whose tokens are then recorded too; only replays
    // started later count as inner ones.
    replays_before_recording = replays.size();
    // With nothing remembered, the first token is always preceded by a full settings record, and
    // the replay does not depend on the settings at the place where it starts.
    last_recorded_settings.reset();
    last_recorded_position = {};
}

void tscannerfile::stop_recording_tokens()
{
    if (!record_buffer)
        report_internal_error(200511174);
    record_buffer = nullptr;
}

void tscannerfile::record_token()
{
    // Replaying this recording will start the inner replay anew.
    if (replays.size() > replays_before_recording)
        return;

    // Changes go before the token they apply to, since replay_token applies records until it meets
    // a token. If the next token differs only in its column, it costs a 4-byte record plus the
    // token itself.
    TokenWriter out(*record_buffer);
    if (active_settings != last_recorded_settings) {
        out.marker(RecordKind::settings);
        transfer_settings(out, active_settings);
        last_recorded_settings = active_settings;
    }
    const tfileposition& position = active_token_position;
    record_if_changed<int32_t>(out, RecordKind::line, position.line, last_recorded_position.line);
    record_if_changed<uint16_t>(out, RecordKind::column, position.column, last_recorded_position.column);
    record_if_changed<uint16_t>(out, RecordKind::file, position.file_index, last_recorded_position.file_index);
    write_current_token(out);
}

void tscannerfile::start_replaying_tokens(const TokenBuffer& buffer)
{
    // A replay saves the current token and its keyword but not its text, which the replayed tokens
    // overwrite. A token with text could not be restored at the end.
    if (cur_token == tk_id || has_narrow_text(cur_token) || has_wide_text(cur_token))
        report_internal_error(200511178);
    // This has to precede the push, which saves the settings: switches applied during the replay
    // would be undone when it ends.
    apply_pending_local_switches();
    // Just the address of the recording is kept, so the buffer must stay alive and unchanged until
    // the replay is popped.
    replays.push_back({&buffer, 0, cur_token, cur_keyword, active_settings, active_token_position});
    replay_token();
}

void tscannerfile::replay_token()
{
    ReplayState& replay = replays.back();
    // The end is noticed by the call after the last token, which makes the token from before the
    // replay current again. An empty recording does so at once, within start_replaying_tokens.
    if (replay.position == replay.buffer->size()) {
        cur_token = replay.saved_token;
        cur_keyword = replay.saved_keyword;
        active_settings = replay.saved_settings;
        active_file_position = active_token_position = replay.saved_position;
        // `replay` refers to the popped entry, so everything must be restored before this. An
        // outer replay then continues with the next call.
        replays.pop_back();
        return;
    }
    TokenReader in(*replay.buffer, replay.position);
    // Records must be followed by a token, as record_token guarantees; a recording that ends in
    // one is reported as damaged.
    while ((cur_token = in.token()) == tk_generic_marker)
        replay_record(in);
    replay_token_text(in);
}
