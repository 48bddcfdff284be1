// Reading whole files, and replacing them by renaming.
#include "export/write/files.h"

#include "export/log.h"
#include "export/text.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Reads files whole and stages outputs for replacement. OutputFiles::add resolves the target,
// writes a temporary file in the same folder and records the pair in staged; commit renames the
// pairs, and the destructor removes those that are left. Errors go through report, whose default
// argument takes errno at the call, before logging can change it.
bool report(const char* action, const std::string& path, int error = errno)
{
    return log_failure("  Can't %s %s: %s.\n", action, path.c_str(), std::strerror(error));
}

// Renaming over a symbolic link would replace the link and not the file.
std::string follow_links(const std::string& path)
{
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) ? resolved : path;
}

std::FILE* create_beside(const std::string& target, std::string& temporary)
{
    // The same folder keeps both names on one file system, which rename needs. Without a '/' the
    // folder is empty and the name is relative to the current directory.
    const std::string folder = target.substr(0, target.rfind('/') + 1);
    for (unsigned attempt = 0;; ++attempt) {
        temporary = folder + format_text(".skarmo-%d-%u.tmp", getpid(), attempt);
        std::FILE* file = std::fopen(temporary.c_str(), "wbx");
        // Mode "x" refuses a name that exists, so the next number is tried. Any other error ends
        // the loop with null.
        if (file || errno != EEXIST)
            return file;
    }
}

bool write_and_close(std::FILE* file, ByteView contents)
{
    // fwrite returns 0 for an empty block, which would look like a failure.
    const bool written = contents.empty() || std::fwrite(contents.data(), contents.size(), 1, file) == 1;
    // fclose stands first so that it runs even after a failed write. It also flushes, so a full
    // disk may show only here.
    return std::fclose(file) == 0 && written;
}

} // namespace

bool is_missing(const std::string& path)
{
    // Other errors, such as a denied folder, don't count as missing. An append then fails in
    // read_file and does not start from empty text.
    return access(path.c_str(), F_OK) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

bool read_file(const std::string& path, std::string& contents)
{
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!file)
        return report("open", path);
    contents.clear();
    char buffer[1 << 16];
    while (const size_t count = std::fread(buffer, 1, sizeof buffer, file.get()))
        contents.append(buffer, count);
    // fread gives 0 both at the end and on an error; ferror tells them apart.
    return !std::ferror(file.get()) || report("read", path);
}

OutputFiles::~OutputFiles()
{
    for (const Staged& file : staged)
        std::remove(file.temporary.c_str());
}

bool OutputFiles::add(const std::string& path, ByteView contents)
{
    const std::string target = follow_links(path);
    struct stat old;
    const bool replaces = stat(target.c_str(), &old) == 0;
    if (!replaces && errno != ENOENT)
        return report("create", path);
    if (replaces && S_ISDIR(old.st_mode))
        return report("write", path, EISDIR);
    // rename asks only for rights to the folder, so without this test a read-only file would be
    // replaced.
    if (replaces && access(target.c_str(), W_OK) != 0)
        return report("write", path);

    std::string temporary;
    std::FILE* file = create_beside(target, temporary);
    if (!file)
        return report("create", path);
    // Recorded before the write, so that the destructor also removes a file that was written in
    // part.
    staged.push_back({temporary, target});
    if (replaces)
        fchmod(fileno(file), old.st_mode & ACCESSPERMS);
    return write_and_close(file, contents) || report("write", path);
}

bool OutputFiles::commit()
{
    // A pair leaves the list once renamed. If a rename fails, earlier targets stay replaced and
    // the destructor removes the other temporaries. The results of add are not looked at here, so
    // a caller must not commit after a failed add.
    for (; !staged.empty(); staged.pop_back())
        if (std::rename(staged.back().temporary.c_str(), staged.back().target.c_str()) != 0)
            return report("replace", staged.back().target);
    return true;
}
