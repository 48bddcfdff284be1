// Files and directories on a POSIX host.
#include "base/host/file.h"

#include "base/host/system.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <tuple>
#include <unistd.h>
#include <unordered_map>
#include <unordered_set>

namespace {

using FileStatus = struct stat;

// A build asks about one file many times: whether it exists, its time, whether it is newer than its unit file,
// whether it is the same file as an output. Each question is a call into the kernel, and most are about files that
// are not there. What the file system said about a name is therefore kept, and all of it is forgotten whenever this
// process changes a file or starts a tool, the only ways in which the answers can change while the compiler runs.
//
// A name in a directory that does not exist cannot exist either. The search for the objects of all units looks for
// every one of them in every library folder, and under each spelling; once two names in a directory are missing, the
// directory itself is asked about, and when it is missing too, nothing more is asked about the names in it.
//
// The trap: a name is only the spelling it was asked under, so one file may be known under several names. That is
// why every change forgets everything rather than the one name that was written.
class StatusMemo {
public:
    std::optional<FileStatus> status_of(const std::string& name)
    {
        if (const auto known = statuses.find(name); known != statuses.end())
            return known->second;
        const std::string_view directory = directory_of(name);
        if (missing_directories.contains(directory))
            return std::nullopt;
        FileStatus status{};
        if (stat(name.c_str(), &status) == 0)
            return statuses.emplace(name, status).first->second;
        if (errno == ENOENT && !directory.empty())
            note_missing_name_in(std::string(directory));
        return statuses.emplace(name, std::nullopt).first->second;
    }

    void forget()
    {
        if (statuses.empty() && misses.empty())
            return;
        statuses.clear();
        misses.clear();
        missing_directories.clear();
    }

private:
    /// Without its final separator. Empty for a name in the current directory, for one directly in the root, which
    /// always exists, and for a name of a directory written with its separator.
    static std::string_view directory_of(std::string_view name)
    {
        const size_t separator = name.find_last_of('/');
        if (separator == std::string_view::npos || separator + 1 == name.size())
            return {};
        return name.substr(0, name.find_last_not_of('/', separator) + 1);
    }

    void note_missing_name_in(std::string directory)
    {
        constexpr int misses_before_asking = 2;
        if (++misses[directory] != misses_before_asking)
            return;
        FileStatus status{};
        if (stat(directory.c_str(), &status) != 0 && errno == ENOENT)
            missing_directories.insert(std::move(directory));
    }

    struct TextHash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };

    std::unordered_map<std::string, std::optional<FileStatus>> statuses;
    std::unordered_map<std::string, int> misses;
    std::unordered_set<std::string, TextHash, std::equal_to<>> missing_directories;
};

StatusMemo status_memo;

std::optional<FileStatus> status_of(const std::string& name)
{
    return status_memo.status_of(name);
}

/// What is left of a file whose writing failed goes, so that nothing half written stays behind. It is emptied before
/// its name is removed: under another name, a hard link or the target of a symbolic link, it would otherwise keep the
/// beginning of the new text over the rest of its old self. A pipe or a device is left alone.
void discard_failed_file(const std::string& name)
{
    if (const auto status = status_of(name); !status || !S_ISREG(status->st_mode))
        return;
    forget_file_statuses();
    std::ignore = truncate(name.c_str(), 0);
    unlink(name.c_str());
}

bool set_modification_time(const std::string& name, timespec time)
{
    const timespec access_and_modification[] = {{0, UTIME_OMIT}, time};
    forget_file_statuses();
    return utimensat(AT_FDCWD, name.c_str(), access_and_modification, 0) == 0;
}

/// Nothing for a directory.
std::optional<std::string> read_open_file(int descriptor)
{
    FileStatus status{};
    const bool known = fstat(descriptor, &status) == 0;
    if (known && S_ISDIR(status.st_mode)) {
        errno = EISDIR;
        return std::nullopt;
    }
    // The size is a guess, since the file may be a pipe or grow meanwhile. An empty read marks the end, and so does a
    // short one that leaves a regular file at the size that it was said to have.
    const bool regular = known && S_ISREG(status.st_mode);
    const auto expected = static_cast<size_t>(std::max<off_t>(known ? status.st_size : 0, 0));
    std::string contents(expected > 0 ? expected + 1 : BUFSIZ, '\0');
    size_t length = 0;
    for (ssize_t done; (done = ::read(descriptor, contents.data() + length, contents.size() - length)) != 0;) {
        if (done < 0 && errno != EINTR)
            end_with_run_time_error(rte_read);
        length += static_cast<size_t>(std::max<ssize_t>(done, 0));
        if (length == contents.size())
            contents.resize(2 * length + BUFSIZ);
        else if (regular && length == expected && done > 0)
            break;
    }
    contents.resize(length);
    return contents;
}

} // namespace

void forget_file_statuses()
{
    status_memo.forget();
}

int last_host_error()
{
    return errno;
}

void HostFile::Closer::operator()(std::FILE* file) const
{
    forget_file_statuses();
    if (std::fclose(file) != 0)
        end_with_run_time_error(rte_write);
}

void HostFile::note_possible_change() const
{
    if (changes_file)
        forget_file_statuses();
}

bool HostFile::open(const std::string& name, FileMode mode)
{
    // "e" keeps the tools that the compiler starts from inheriting the file.
    constexpr const char* modes[] = {"rbe", "r+be", "w+be", "abe"};
    close();
    if (mode == fm_read && host_directory_exists(name)) {
        errno = EISDIR;
        return false;
    }
    changes_file = mode != fm_read;
    note_possible_change();
    handle.reset(std::fopen(name.c_str(), modes[mode]));
    return is_open();
}

size_t HostFile::read(void* buffer, size_t count)
{
    if (count == 0)
        return 0;
    note_possible_change();
    const size_t done = is_open() ? std::fread(buffer, 1, count, handle.get()) : 0;
    if (!is_open() || std::ferror(handle.get()) != 0)
        end_with_run_time_error(rte_read);
    return done;
}

void HostFile::write(const void* buffer, size_t count)
{
    forget_file_statuses();
    if (count > 0 && (!is_open() || std::fwrite(buffer, 1, count, handle.get()) != count))
        end_with_run_time_error(rte_write);
}

void HostFile::write_line(std::string_view text)
{
    write(text);
    write("\n");
}

void HostFile::flush()
{
    note_possible_change();
    if (is_open() && std::fflush(handle.get()) != 0)
        end_with_run_time_error(rte_write);
}

bool HostFile::seek(int64_t offset)
{
    note_possible_change();
    return is_open() && fseeko(handle.get(), offset, SEEK_SET) == 0;
}

int64_t HostFile::position() const
{
    return is_open() ? ftello(handle.get()) : 0;
}

int64_t HostFile::size()
{
    flush();
    FileStatus status{};
    return is_open() && fstat(fileno(handle.get()), &status) == 0 ? status.st_size : 0;
}

bool HostFile::at_end()
{
    return position() >= size();
}

bool HostFile::truncate(int64_t size)
{
    flush();
    note_possible_change();
    return is_open() && ftruncate(fileno(handle.get()), size) == 0;
}

// Read straight into the text, not through a buffered stream, which would ask for the file's status again and read
// it in pieces.
std::optional<std::string> read_whole_file(const std::string& name)
{
    const int descriptor = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return std::nullopt;
    std::optional<std::string> contents = read_open_file(descriptor);
    const int error = errno;
    ::close(descriptor);
    errno = error;
    return contents;
}

OutputFile::~OutputFile()
{
    failed = true;
    close();
}

void OutputFile::open(const std::string& name)
{
    close();
    forget_file_statuses();
    file_name = name;
    descriptor = ::open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    FileStatus status{};
    failed = descriptor < 0 || fstat(descriptor, &status) != 0;
    regular = !failed && S_ISREG(status.st_mode);
    original_size = regular ? status.st_size : 0;
    // Pipes and devices take every piece as it comes.
    const auto preferred_block = static_cast<size_t>(std::max<blksize_t>(status.st_blksize, 0));
    block_size = regular && preferred_block > 0 && preferred_block <= largest_held_block ? preferred_block : 1;
    written_length = 0;
    held_back.clear();
}

// Only whole blocks of the file system go out before the end: a block written in part, over an old one that is no
// longer in memory, would first have to be read from the disk.
void OutputFile::write(std::string_view contents)
{
    if (failed)
        return;
    if (!kept.empty())
        return send(contents, sp_more_follows);
    // A block completed by this piece goes out with the piece's own whole blocks, in one call.
    if (!held_back.empty()) {
        const size_t taken = std::min(block_size - held_back.size(), contents.size());
        held_back.append(contents.substr(0, taken));
        contents.remove_prefix(taken);
        if (held_back.size() < block_size)
            return;
    }
    const size_t whole_blocks = contents.size() - contents.size() % block_size;
    const std::string_view pieces[] = {held_back, contents.substr(0, whole_blocks)};
    write_through(pieces);
    held_back.assign(contents.substr(whole_blocks));
}

void OutputFile::write_kept(std::string_view contents)
{
    if (!failed && !contents.empty())
        kept.push_back(contents);
}

void OutputFile::send(std::string_view last, SentPart part)
{
    std::vector<std::string_view> pieces{held_back};
    pieces.insert(pieces.end(), kept.begin(), kept.end());
    pieces.push_back(last);
    kept.clear();
    size_t total = 0;
    for (const std::string_view piece : pieces)
        total += piece.size();
    const size_t rest = part == sp_end_of_file ? 0 : total % block_size;
    // Nothing goes out before a block is whole. What was held back comes first, so it only grows.
    if (rest == total) {
        for (const std::string_view piece : std::span(pieces).subspan(1))
            held_back.append(piece);
        return;
    }
    // The rest is shorter than a block, so it lies after what was held back, which is shorter still.
    std::string rest_text(rest, '\0');
    for (size_t left = rest; left > 0; pieces.pop_back()) {
        const size_t taken = std::min(left, pieces.back().size());
        left -= taken;
        pieces.back().substr(pieces.back().size() - taken).copy(rest_text.data() + left, taken);
        if (taken < pieces.back().size()) {
            pieces.back().remove_suffix(taken);
            break;
        }
    }
    write_through(pieces);
    held_back = std::move(rest_text);
}

void OutputFile::write_through(std::span<const std::string_view> pieces)
{
    std::vector<iovec> vectors;
    for (const std::string_view piece : pieces)
        if (!piece.empty())
            vectors.push_back({const_cast<char*>(piece.data()), piece.size()});
    if (failed || vectors.empty())
        return;
    forget_file_statuses();
    for (std::span<iovec> left = vectors; !left.empty();) {
        const ssize_t written =
            ::writev(descriptor, left.data(), static_cast<int>(std::min<size_t>(left.size(), IOV_MAX)));
        if (written <= 0) {
            failed = true;
            return;
        }
        written_length += written;
        auto done = static_cast<size_t>(written);
        for (; !left.empty() && done >= left.front().iov_len; left = left.subspan(1))
            done -= left.front().iov_len;
        if (done > 0) {
            left.front().iov_base = static_cast<char*>(left.front().iov_base) + done;
            left.front().iov_len -= done;
        }
    }
}

// What an older, longer file held beyond the new end goes. An empty file is cut even when it was empty before,
// because only that marks it as changed; anything written has done so already.
bool OutputFile::cut_to_written_length() const
{
    if (!regular || (original_size <= written_length && written_length > 0))
        return true;
    forget_file_statuses();
    return ftruncate(descriptor, written_length) == 0;
}

bool OutputFile::close(std::string_view last_piece)
{
    if (file_name.empty())
        return false;
    if (!failed)
        send(last_piece, sp_end_of_file);
    const bool complete = descriptor >= 0 && !failed && cut_to_written_length();
    const bool written = descriptor >= 0 && ::close(descriptor) == 0 && complete;
    if (!written && descriptor >= 0)
        discard_failed_file(file_name);
    descriptor = -1;
    failed = false;
    file_name.clear();
    held_back.clear();
    kept.clear();
    return written;
}

bool write_whole_file(const std::string& name, std::string_view contents)
{
    OutputFile file;
    file.open(name);
    return file.close(contents);
}

bool make_writable_file(const std::string& name)
{
    forget_file_statuses();
    const int descriptor = ::open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    return descriptor >= 0 && ::close(descriptor) == 0;
}

bool host_file_exists(const std::string& name)
{
    const auto status = status_of(name);
    return status && !S_ISDIR(status->st_mode);
}

bool host_directory_exists(const std::string& name)
{
    const auto status = status_of(name);
    return status && S_ISDIR(status->st_mode);
}

bool is_executable_file(const std::string& name)
{
    const auto status = status_of(name);
    return status && S_ISREG(status->st_mode) && access(name.c_str(), X_OK) == 0;
}

bool is_same_file(const std::string& a, const std::string& b)
{
    const auto first = status_of(a);
    const auto second = status_of(b);
    return first && second && first->st_dev == second->st_dev && first->st_ino == second->st_ino;
}

bool delete_file(const std::string& name)
{
    forget_file_statuses();
    return unlink(name.c_str()) == 0;
}

bool rename_file(const std::string& from, const std::string& to)
{
    forget_file_statuses();
    return std::rename(from.c_str(), to.c_str()) == 0;
}

bool make_file_executable(const std::string& name)
{
    forget_file_statuses();
    return chmod(name.c_str(), 0755) == 0;
}

bool create_directory(const std::string& path)
{
    forget_file_statuses();
    return mkdir(path.c_str(), 0777) == 0;
}

bool remove_directory(const std::string& path)
{
    forget_file_statuses();
    return rmdir(path.c_str()) == 0;
}

int32_t get_host_file_time(const std::string& name)
{
    const auto status = status_of(name);
    return status && !S_ISDIR(status->st_mode) ? static_cast<int32_t>(status->st_mtime) : -1;
}

bool is_file_newer(const std::string& name, const std::string& other)
{
    const auto file = status_of(name);
    const auto reference = status_of(other);
    if (!file || !reference)
        return false;
    const timespec changed = file->st_mtim;
    const timespec reference_changed = reference->st_mtim;
    return changed.tv_sec != reference_changed.tv_sec ? changed.tv_sec > reference_changed.tv_sec
                                                      : changed.tv_nsec > reference_changed.tv_nsec;
}

bool copy_file_time(const std::string& from, const std::string& to)
{
    const auto status = status_of(from);
    return status && set_modification_time(to, status->st_mtim);
}

std::vector<DirectoryEntry> list_directory(const std::string& path)
{
    std::vector<DirectoryEntry> entries;
    const std::unique_ptr<DIR, int (*)(DIR*)> directory(opendir(path.empty() ? "." : path.c_str()), closedir);
    while (const dirent* entry = directory ? readdir(directory.get()) : nullptr) {
        const std::string name = entry->d_name;
        FileStatus status{};
        if (name == "." || name == "..")
            continue;
        if (entry->d_type == DT_DIR || entry->d_type == DT_REG)
            entries.push_back({name, entry->d_type == DT_DIR});
        else if (fstatat(dirfd(directory.get()), entry->d_name, &status, 0) == 0)
            entries.push_back({name, S_ISDIR(status.st_mode)});
    }
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    return entries;
}
