// Files and directories on a POSIX host.
#include "base/host/file.h"

#include "base/host/system.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

namespace {

using FileStatus = struct stat;

std::optional<FileStatus> status_of(const std::string& name)
{
    FileStatus status{};
    return stat(name.c_str(), &status) == 0 ? std::optional(status) : std::nullopt;
}

/// What is left of a file whose writing failed goes, so that nothing half written stays behind. It is emptied before
/// its name is removed: under another name, a hard link or the target of a symbolic link, it would otherwise keep the
/// beginning of the new text over the rest of its old self. A pipe or a device is left alone.
void discard_failed_file(const std::string& name)
{
    if (const auto status = status_of(name); !status || !S_ISREG(status->st_mode))
        return;
    std::ignore = truncate(name.c_str(), 0);
    unlink(name.c_str());
}

bool set_modification_time(const std::string& name, timespec time)
{
    const timespec access_and_modification[] = {{0, UTIME_OMIT}, time};
    return utimensat(AT_FDCWD, name.c_str(), access_and_modification, 0) == 0;
}

} // namespace

int last_host_error()
{
    return errno;
}

void HostFile::Closer::operator()(std::FILE* file) const
{
    if (std::fclose(file) != 0)
        end_with_run_time_error(rte_write);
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
    handle.reset(std::fopen(name.c_str(), modes[mode]));
    return is_open();
}

size_t HostFile::read(void* buffer, size_t count)
{
    if (count == 0)
        return 0;
    const size_t done = is_open() ? std::fread(buffer, 1, count, handle.get()) : 0;
    if (!is_open() || std::ferror(handle.get()) != 0)
        end_with_run_time_error(rte_read);
    return done;
}

void HostFile::write(const void* buffer, size_t count)
{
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
    if (is_open() && std::fflush(handle.get()) != 0)
        end_with_run_time_error(rte_write);
}

bool HostFile::seek(int64_t offset)
{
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
    return is_open() && ftruncate(fileno(handle.get()), size) == 0;
}

std::optional<std::string> read_whole_file(const std::string& name)
{
    HostFile file;
    if (!file.open(name, fm_read))
        return std::nullopt;
    // The size is a guess, since the file may be a pipe; a short read is what marks the end.
    std::string contents(file.size() + 1, '\0');
    size_t length = 0;
    while ((length += file.read(contents.data() + length, contents.size() - length)) == contents.size())
        contents.resize(2 * length + BUFSIZ);
    contents.resize(length);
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
    if (!held_back.empty()) {
        const size_t taken = std::min(block_size - held_back.size(), contents.size());
        held_back.append(contents.substr(0, taken));
        contents.remove_prefix(taken);
        if (held_back.size() < block_size)
            return;
        write_through(held_back);
        held_back.clear();
    }
    const size_t whole_blocks = contents.size() - contents.size() % block_size;
    write_through(contents.substr(0, whole_blocks));
    held_back.assign(contents.substr(whole_blocks));
}

void OutputFile::write_through(std::string_view bytes)
{
    if (failed)
        return;
    for (ssize_t written; !bytes.empty() && (written = ::write(descriptor, bytes.data(), bytes.size())) > 0;) {
        bytes.remove_prefix(written);
        written_length += written;
    }
    failed = !bytes.empty();
}

// What an older, longer file held beyond the new end goes. An empty file is cut even when it was empty before,
// because only that marks it as changed; anything written has done so already.
bool OutputFile::cut_to_written_length() const
{
    if (!regular || (original_size <= written_length && written_length > 0))
        return true;
    return ftruncate(descriptor, written_length) == 0;
}

bool OutputFile::close()
{
    if (file_name.empty())
        return false;
    write_through(held_back);
    const bool complete = descriptor >= 0 && !failed && cut_to_written_length();
    const bool written = descriptor >= 0 && ::close(descriptor) == 0 && complete;
    if (!written && descriptor >= 0)
        discard_failed_file(file_name);
    descriptor = -1;
    failed = false;
    file_name.clear();
    held_back.clear();
    return written;
}

bool write_whole_file(const std::string& name, std::string_view contents)
{
    OutputFile file;
    file.open(name);
    file.write(contents);
    return file.close();
}

bool make_writable_file(const std::string& name)
{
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
    return unlink(name.c_str()) == 0;
}

bool rename_file(const std::string& from, const std::string& to)
{
    return std::rename(from.c_str(), to.c_str()) == 0;
}

bool make_file_executable(const std::string& name)
{
    return chmod(name.c_str(), 0755) == 0;
}

bool create_directory(const std::string& path)
{
    return mkdir(path.c_str(), 0777) == 0;
}

bool remove_directory(const std::string& path)
{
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
