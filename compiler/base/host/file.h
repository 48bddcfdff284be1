// Files and directories of the host. Nothing here is traced, and searches go through base/files/. What the file
// system says about a name is kept until this process changes a file or starts a tool.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

enum FileMode : uint8_t {
    fm_read,
    fm_update, ///< Reads and writes an existing file.
    fm_create, ///< Reads and writes a new or emptied file.
    fm_append
};

/// A buffered open file. That it cannot be opened is the caller's to report; that the disk fails afterwards is a
/// run-time error, which ends the process.
class HostFile {
public:
    /// On failure, `last_host_error` says why.
    bool open(const std::string& name, FileMode mode);
    void close() { handle.reset(); }
    bool is_open() const { return handle != nullptr; }

    /// Returns how many bytes there were.
    size_t read(void* buffer, size_t count);
    void write(const void* buffer, size_t count);
    void write(std::string_view text) { write(text.data(), text.size()); }
    void write_line(std::string_view text);
    void flush();

    bool seek(int64_t offset);
    int64_t position() const;
    int64_t size();
    bool at_end();
    bool truncate(int64_t size);

private:
    struct Closer {
        void operator()(std::FILE* file) const;
    };
    /// Text held in the stream's buffer reaches the file at a flush, a seek, or a read that follows a write.
    void note_possible_change() const;

    std::unique_ptr<std::FILE, Closer> handle;
    bool changes_file = false;
};

/// A file written piece by piece, so that a long text need not be held whole. A failed write is remembered, not
/// reported: `close` tells, and deletes what was written, so that no truncated file stays behind. A file that is
/// never closed, because an error ended its writing, is deleted too.
///
/// An existing file is written over in place and only cut to the new length at `close`, so that it ends as if it
/// had been emptied first. Emptying it first would hand its blocks back to the file system, only to take as many
/// again a moment later; where the file system passes freed blocks on to the disk at once, the compiler waits for
/// the disk at every file that a build writes again, and comes back to caches that others have filled.
class OutputFile {
public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile();

    /// Creates the file or starts again at the beginning of an existing one. A file that cannot be opened fails at
    /// `close`.
    void open(const std::string& name);
    void write(std::string_view contents);
    /// Like `write`, for a piece that its owner leaves where it is, unchanged, until the file is written to again or
    /// closed. It is not copied: it goes out with what follows it, in the same call.
    void write_kept(std::string_view contents);
    /// True if the file was opened and every byte reached it; then the file holds exactly what was written.
    /// `last_piece` ends the file; it goes out with what was held back and kept, in one call.
    bool close(std::string_view last_piece = {});

private:
    /// A block larger than this is not waited for.
    static constexpr size_t largest_held_block = 64 * 1024;

    enum SentPart : uint8_t { sp_more_follows, sp_end_of_file };
    /// Sends what was held back, the kept pieces and then `last`: all of it at the end of the file, otherwise up to
    /// the last whole block, and the rest is held back.
    void send(std::string_view last, SentPart part);
    void write_through(std::span<const std::string_view> pieces);
    bool cut_to_written_length() const;

    std::string file_name;
    std::string held_back;              ///< what has come since the last whole block
    std::vector<std::string_view> kept; ///< pieces after `held_back`, which their owners keep for now
    int descriptor = -1;
    bool regular = false;
    bool failed = false;
    size_t block_size = 1;
    int64_t original_size = 0;
    int64_t written_length = 0;
};

/// For a change that this process makes in the file system, or that a tool it started has made: what was known of
/// every name may no longer hold.
void forget_file_statuses();

/// The host's number for what made the last call fail.
int last_host_error();

/// Nothing when the file cannot be opened.
std::optional<std::string> read_whole_file(const std::string& name);
/// False when the file cannot be created or written; no partial file is left.
bool write_whole_file(const std::string& name, std::string_view contents);
/// Creates the file when it is missing and leaves an existing one as it is, to learn early whether it can be
/// written; false when it cannot.
bool make_writable_file(const std::string& name);

bool host_file_exists(const std::string& name); ///< And is no directory.
bool host_directory_exists(const std::string& name);
bool is_executable_file(const std::string& name);
/// Whether both names lead to one existing file.
bool is_same_file(const std::string& a, const std::string& b);

bool delete_file(const std::string& name);
bool rename_file(const std::string& from, const std::string& to);
bool make_file_executable(const std::string& name);
bool create_directory(const std::string& path);
bool remove_directory(const std::string& path);

/// Seconds since 1970, or -1 when there is no such file.
int32_t get_host_file_time(const std::string& name);
/// Whether `name` was last changed after `other`, at the file system's own resolution. False when either is missing.
bool is_file_newer(const std::string& name, const std::string& other);
/// To the host's full precision.
bool copy_file_time(const std::string& from, const std::string& to);

struct DirectoryEntry {
    std::string name;
    bool is_directory;
};
/// Sorted by name, without "." and "..", with symbolic links followed; empty when the directory cannot be read.
std::vector<DirectoryEntry> list_directory(const std::string& path);
