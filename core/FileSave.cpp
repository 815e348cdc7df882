#include "core/FileSave.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "base/FileSystem.h"
#include "core/Stream.h"

namespace {

// Writes to a file the saver opened; the saver flushes, syncs and closes it.
class CStreamOpenFile : public CStream {
public:
    explicit CStreamOpenFile(FILE* file) : CStream(kStreamWrite), m_file(file) {}

    Result Open() override { return RES_OK; }
    Result Close() override { return RES_OK; }
    bool Write(const void* buffer, uint32_t elementSize, uint32_t count) override
    {
        if (uint64_t(elementSize) * count == 0)
            return true;
        return buffer && fwrite(buffer, elementSize, count, m_file) == count;
    }

private:
    FILE* m_file;
};

// Mode for the new file: the replaced file's, else read-write for everybody the umask allows.
mode_t NewFileMode(const std::string& target)
{
    struct stat info;
    if (stat(target.c_str(), &info) == 0)
        return info.st_mode & 07777;
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

std::string FolderOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Writes the content into the temporary file and syncs it; true when every byte reached the disk.
bool WriteAndSync(FILE* file, const FileContentWriter& write)
{
    CStreamOpenFile stream(file);
    return write(stream) && fflush(file) == 0 && fsync(fileno(file)) == 0;
}

// Makes the rename itself durable. A folder that cannot be synced does not undo the save.
void SyncFolder(const std::string& folder)
{
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return;
    fsync(fd);
    close(fd);
}

constexpr char kDamagedSuffix[] = ".damaged";
constexpr int kDamagedNames = 9;  // ".damaged", then ".damaged.2" to ".damaged.9"
constexpr char kSaveSuffix[] = ".sav.";
constexpr size_t kTemporaryUnits = 6;  // the XXXXXX of mkstemp

// Whether a damaged copy may go to path: 0 when nothing stands there, 1 when an earlier copy does
// (a regular file of this user that no other name links), -1 for anything else, left alone.
int CopyPlace(const std::string& path)
{
    struct stat info;
    if (lstat(path.c_str(), &info) != 0)
        return errno == ENOENT ? 0 : -1;
    return S_ISREG(info.st_mode) && info.st_nlink == 1 && info.st_uid == geteuid() ? 1 : -1;
}

bool IsTemporaryLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// "<name>.sav." followed by the six letters mkstemp chose.
bool IsSaveTemporaryName(const std::string& name)
{
    const size_t suffix = sizeof(kSaveSuffix) - 1;
    if (name.size() <= suffix + kTemporaryUnits)
        return false;
    const size_t letters = name.size() - kTemporaryUnits;
    if (name.compare(letters - suffix, suffix, kSaveSuffix) != 0)
        return false;
    for (size_t i = letters; i < name.size(); ++i) {
        if (!IsTemporaryLetter(name[i]))
            return false;
    }
    return true;
}

} // namespace

Result SaveFileReplacing(const char16_t* path, const FileContentWriter& write)
{
    if (!path || !*path || !write)
        return RES_FAIL;
    std::string target = ResolvePath(path);
    std::string temporary = target + ".XXXXXX";
    int fd = mkstemp(temporary.data());
    if (fd < 0)
        return RES_FAIL;
    FILE* file = fdopen(fd, "wb");
    if (!file)
        close(fd);
    bool ok = file && fchmod(fd, NewFileMode(target)) == 0 && WriteAndSync(file, write);
    if (file)
        ok = fclose(file) == 0 && ok;
    if (!ok || rename(temporary.c_str(), target.c_str()) != 0) {
        unlink(temporary.c_str());
        return RES_FAIL;
    }
    SyncFolder(FolderOf(target));
    return RES_OK;
}

Result KeepDamagedFile(const char16_t* path, std::string* kept)
{
    if (!path || !*path)
        return RES_FAIL;
    const std::string damaged = ResolvePath(path);
    struct stat info;
    if (lstat(damaged.c_str(), &info) != 0)
        return RES_FAIL;
    const bool folder = S_ISDIR(info.st_mode);
    for (int number = 1; number <= kDamagedNames; ++number) {
        const std::string copy = damaged + kDamagedSuffix + (number > 1 ? "." + std::to_string(number) : "");
        const int taken = CopyPlace(copy);
        if (taken < 0)
            continue;
        // A folder does not replace a file: the earlier copy goes first.
        if (taken > 0 && folder)
            unlink(copy.c_str());
        const bool moved = taken > 0 && !folder ? rename(damaged.c_str(), copy.c_str()) == 0
                                                : renameat2(AT_FDCWD, damaged.c_str(), AT_FDCWD, copy.c_str(),
                                                            RENAME_NOREPLACE) == 0;
        if (!moved)
            return RES_FAIL;
        SyncFolder(FolderOf(copy));
        if (kept)
            *kept = copy;
        return RES_OK;
    }
    errno = EEXIST;
    return RES_FAIL;
}

std::string WhyUnreadable(const char16_t* path)
{
    if (!path || !*path)
        return "";
    const std::string resolved = ResolvePath(path);
    struct stat info;
    if (lstat(resolved.c_str(), &info) != 0)
        return "";
    if (stat(resolved.c_str(), &info) != 0)
        return strerror(errno);
    if (!S_ISREG(info.st_mode))
        return S_ISDIR(info.st_mode) ? "a folder" : "not a regular file";
    const int fd = open(resolved.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return strerror(errno);
    close(fd);
    return "";
}

std::string LinkTarget(const char16_t* path)
{
    if (!path || !*path)
        return "";
    std::error_code error;
    const std::filesystem::path target = std::filesystem::read_symlink(ResolvePath(path), error);
    return error ? "" : target.string();
}

unsigned RemoveStaleSaveTemporaries(const char16_t* folder, time_t before)
{
    if (!folder || !*folder)
        return 0;
    const std::string path = ResolvePath(folder);
    DIR* entries = opendir(path.c_str());
    if (!entries)
        return 0;
    unsigned removed = 0;
    while (const dirent* entry = readdir(entries)) {
        const std::string name = entry->d_name;
        struct stat info;
        if (!IsSaveTemporaryName(name) || fstatat(dirfd(entries), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(info.st_mode) || info.st_mtime >= before)
            continue;
        if (unlinkat(dirfd(entries), name.c_str(), 0) == 0)
            ++removed;
    }
    closedir(entries);
    return removed;
}

bool CanCreateFileIn(const char16_t* folder)
{
    if (!folder || !*folder)
        return false;
    std::string probe = ResolvePath(folder) + "/.probe.XXXXXX";
    int fd = mkstemp(probe.data());
    if (fd < 0)
        return false;
    close(fd);
    unlink(probe.c_str());
    return true;
}
