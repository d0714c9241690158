/*
 * Stores save files as an 8-byte header followed by the payload, and reads them back with checks.
 * The header holds a byte-sum checksum of the payload and a version word that joins the platform
 * code with kSaveFileFormat, both little-endian. Writes go through writeSaveFileOrWhy, which
 * checks the arguments, builds the bytes and hands them to writeAtomically: a fresh temporary file
 * is written and synced, then renamed over the target, so the old file stays until the new one is
 * complete. keepFileAside and copyFileAside park unusable files under .bad names, and
 * inspectSaveFile and parseSaveFileBytes classify what is on disk. A failed write is logged each
 * time and noted once for takeUnshownSaveFailure.
 */
#include "player/save_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <utility>

#include "player/platform_config.h"
#include "player/player_data_log.h"
#include "user_data_folder.h"

namespace {

const char* const kCompanyProduct = "Varnel/Glimvale";

// Little-endian: 0x01020304 is stored as the bytes 04 03 02 01, and getWord reverses it.
void putWord(uint8_t* at, uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t getWord(const uint8_t* at) {
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

// A write may take fewer bytes than asked, so the loop continues from where it stopped. A signal
// interruption is retried; any other error returns false with errno set.
bool writeAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= size_t(n);
    }
    return true;
}

// Works like writeAll, except that a zero-byte read means the file ended early, which is a failure
// because the caller asked for an exact size.
bool readAll(int fd, uint8_t* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::read(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

// "a/b/c" gives "a/b", "/c" gives "/", and "c" gives ".".
std::string folderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Makes the rename itself survive a power cut; failures here lose nothing.
void syncFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

// A plain sum of the bytes, wrapping modulo 2^32: the bytes 1, 2 and 255 give 258. Reordering the
// bytes leaves the sum unchanged.
uint32_t byteSumChecksum(const void* data, int size) {
    uint32_t sum = 0;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    for (int i = 0; i < size; ++i) sum += bytes[i];
    return sum;
}

// The platform code goes in the high 16 bits and the format in the low 16: platform 2 gives (2 <<
// 16) | kSaveFileFormat, that is 131072 plus the format.
uint32_t saveFileVersionWord(int platformCode) {
    return (static_cast<uint32_t>(platformCode) << 16) | kSaveFileFormat;
}

std::string userSaveFolder() {
    // The folder text is only bounded by the engine's own base-folder limit.
    std::vector<char> buffer(QV::kUserDataBaseLimit + 256);
    if (QV::getUserDataFolder("", kCompanyProduct, buffer.data(), buffer.size()) !=
        QV::kUserDataFolderFound) {
        // An empty folder makes saveFilePath return the bare name.
        return std::string();
    }
    std::string folder = buffer.data();
    // An empty sub-folder leaves two separators at the end; one is enough here.
    while (folder.size() > 1 && folder.back() == '/' && folder[folder.size() - 2] == '/') folder.pop_back();
    return folder;
}

int currentPlatformCode() {
    PlatformConfig* config = PlatformConfig::instancePointer();
    return config ? config->platformCode() : 0;
}

// The folder is expected to end in a separator, so plain concatenation gives the full path.
std::string saveFilePath(const std::string& name) { return userSaveFolder() + name; }

// Number 0 gives "<path>.tmp", and 2 gives "<path>.tmp.2".
std::string saveTemporaryName(const std::string& path, int number) {
    return number == 0 ? path + ".tmp" : path + ".tmp." + std::to_string(number);
}

// A null name yields a path that is empty or ends in '/', and the write refuses both.
int writeSaveFile(const char* name, const void* data, int size) {
    return writeSaveFileAt(saveFilePath(name ? name : ""), data, size, currentPlatformCode());
}

int readSaveFile(const char* name, void* out, int outSize) {
    return readSaveFileAt(saveFilePath(name ? name : ""), out, outSize, currentPlatformCode());
}

int saveFilePayloadSize(const char* name) { return saveFilePayloadSizeAt(saveFilePath(name ? name : "")); }

// A negative size is treated as zero, which gives a header-only container whose checksum is 0.
std::vector<uint8_t> buildSaveFileBytes(const void* data, int size, int platformCode) {
    if (size < 0) size = 0;
    std::vector<uint8_t> bytes(kSaveFileHeaderSize + size_t(size));
    putWord(bytes.data(), byteSumChecksum(data, size));
    putWord(bytes.data() + 4, saveFileVersionWord(platformCode));
    if (size > 0) std::memcpy(bytes.data() + kSaveFileHeaderSize, data, size_t(size));
    return bytes;
}

namespace {

std::string reasonOf(const std::string& what, const std::string& path, int error) {
    return what + " '" + path + "': " + std::strerror(error);
}

// Opens a new temporary file beside path for writing; -1 (problem says why) when none can be made.
// Whatever holds a temporary name is the leftover of an earlier save or in the way: a file, a link
// or a FIFO there is replaced (a link's target is never touched); a folder is left as it is and the
// next name is taken.
int createTemporary(const std::string& path, std::string* temporary, std::string* problem) {
    for (int number = 0; number < kSaveTemporaryNames; ++number) {
        *temporary = saveTemporaryName(path, number);
        struct stat st;
        if (::lstat(temporary->c_str(), &st) == 0) {
            if (S_ISDIR(st.st_mode)) continue;
            // ENOENT is tolerated because the name may have gone between the lstat and the unlink.
            if (::unlink(temporary->c_str()) != 0 && errno != ENOENT) {
                *problem = reasonOf("cannot replace", *temporary, errno);
                return -1;
            }
        }
        // A new file of its own: never through a link, never one that appeared meanwhile.
        int fd = ::open(temporary->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd >= 0) return fd;
        // Something took the name after the check, so the next number is tried.
        if (errno == EEXIST) continue;
        *problem = reasonOf("cannot create", *temporary, errno);
        return -1;
    }
    *problem = "every temporary name from '" + saveTemporaryName(path, 0) + "' to '" +
               saveTemporaryName(path, kSaveTemporaryNames - 1) + "' is held by a folder";
    return -1;
}

// Writes the container beside the file and renames it over; empty when done, else why not.
// With keptAs, a file already at the path is moved aside only once the new one is
// safely written, so a failed write leaves it where it was.
std::string writeAtomically(const std::string& path, const std::vector<uint8_t>& bytes,
                            std::string* keptAs = nullptr) {
    // A kill at any moment leaves either the old file or the new one.
    std::string temporary;
    std::string problem;
    int fd = createTemporary(path, &temporary, &problem);
    if (fd < 0) return problem;
    // Only the first problem is recorded; the close below still runs so the descriptor is never
    // leaked.
    if (!writeAll(fd, bytes.data(), bytes.size())) {
        problem = reasonOf("cannot write", temporary, errno);
    } else if (::fsync(fd) != 0) {
        problem = reasonOf("cannot sync", temporary, errno);
    }
    if (::close(fd) != 0 && problem.empty()) problem = reasonOf("cannot close", temporary, errno);
    struct stat old;
    // The target is looked at only after the temporary file is complete.
    const bool there = problem.empty() && ::lstat(path.c_str(), &old) == 0;
    // No file is renamed over a folder: one in the file's place is moved aside as an unusable file is.
    std::string folderKept;
    if (there && S_ISDIR(old.st_mode)) {
        std::string error;
        folderKept = keepFileAside(path, &error);
        if (folderKept.empty()) problem = "a folder is in its place and could not be moved aside (" + error + ")";
    } else if (there && keptAs) {
        std::string error;
        *keptAs = keepFileAside(path, &error);
        if (keptAs->empty()) problem = "the file there could not be kept aside (" + error + ")";
    }
    // rename replaces the target in one step within one file system, which is why the temporary
    // file sits beside it.
    if (problem.empty() && ::rename(temporary.c_str(), path.c_str()) != 0) {
        problem = reasonOf("cannot rename over it", temporary, errno);
    }
    if (!problem.empty()) {
        ::unlink(temporary.c_str());
        return problem;
    }
    // Synced after the rename so the new directory entry reaches the disk as well.
    syncFolder(folderOf(path));
    if (!folderKept.empty())
        logPlayerData("WARNING: Save file '" + path + "' was a folder: moved aside as '" + folderKept +
                      "', and the save written in its place");
    return std::string();
}

}  // namespace

namespace {

// Shared across threads, hence the mutex. noted is set by the first failure and never cleared, so
// only that first path is ever recorded.
struct SaveFailureNotice {
    std::mutex mutex;
    std::string path;
    bool noted = false;
};

SaveFailureNotice& saveFailureNotice() {
    static SaveFailureNotice notice;
    return notice;
}

void noteSaveFailure(const std::string& path) {
    SaveFailureNotice& notice = saveFailureNotice();
    std::lock_guard<std::mutex> lock(notice.mutex);
    if (notice.noted) return;
    notice.noted = true;
    notice.path = path;
}

}  // namespace

// Hands out the recorded path and leaves an empty one behind, so the next call returns empty.
std::string takeUnshownSaveFailure() {
    SaveFailureNotice& notice = saveFailureNotice();
    std::lock_guard<std::mutex> lock(notice.mutex);
    return std::exchange(notice.path, std::string());
}

int writeSaveFileAt(const std::string& path, const void* data, int size, int platformCode) {
    return writeSaveFileKeepingOld(path, data, size, platformCode, nullptr);
}

namespace {

std::string writeSaveFileOrWhy(const std::string& path, const void* data, int size, int platformCode,
                               std::string* keptAs) {
    // The argument checks come before any file is touched, and each one returns the reason text
    // used in the log.
    if (size < 0 || (size > 0 && !data)) return "no payload";
    if (size > kSaveFileMaxPayload) return "its payload of " + std::to_string(size) + " bytes is over the limit";
    // An empty path or one that ends in '/' names a folder, not a file.
    if (path.empty() || path.back() == '/') return "no file name";
    return writeAtomically(path, buildSaveFileBytes(data, size, platformCode), keptAs);
}

}  // namespace

// The same write, without the log line and without noting the failure; the caller gets the reason
// text instead.
std::string writeSaveFileSilently(const std::string& path, const void* data, int size, int platformCode,
                                  std::string* keptAs) {
    return writeSaveFileOrWhy(path, data, size, platformCode, keptAs);
}

std::string previousSaveName(const std::string& path) { return path + ".prev"; }

int writeSaveFileKeepingOld(const std::string& path, const void* data, int size, int platformCode,
                            std::string* keptAs) {
    // Returns 0 on success and 1 on failure.
    const std::string problem = writeSaveFileOrWhy(path, data, size, platformCode, keptAs);
    if (problem.empty()) return 0;
    // Said every time: the old file stays, and the next save tries again.
    logPlayerData("ERROR: Save file '" + path + "' not written: " + problem);
    noteSaveFailure(path);
    return 1;
}

namespace {

// "<path>.bad", then "<path>.bad.1", "<path>.bad.2", ...
std::string keptName(const std::string& path, int number) {
    return number == 0 ? path + ".bad" : path + ".bad." + std::to_string(number);
}

// Limits both keepFileAside and copyFileAside to the names .bad through .bad.999.
constexpr int kMaxKeptFiles = 1000;

// True only when lstat reports the name absent; any other lstat error counts as taken.
bool freeName(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) != 0 && errno == ENOENT;
}

}  // namespace

std::string keepFileAside(const std::string& path, std::string* error) {
    for (int number = 0; number < kMaxKeptFiles; ++number) {
        const std::string kept = keptName(path, number);
        // Never replaces a file kept before, even one made between the check and the move.
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, kept.c_str(), RENAME_NOREPLACE) == 0) {
            syncFolder(folderOf(path));
            return kept;
        }
        if (errno == EEXIST) continue;
        if (errno == EINVAL || errno == ENOSYS) {
            // A file system without the no-replace move: look first.
            if (!freeName(kept)) continue;
            if (::rename(path.c_str(), kept.c_str()) == 0) {
                syncFolder(folderOf(path));
                return kept;
            }
        }
        // Any other error, a failed fallback rename included, ends the search with its strerror
        // text.
        if (error) *error = std::strerror(errno);
        return std::string();
    }
    if (error) *error = "every kept name up to .bad." + std::to_string(kMaxKeptFiles - 1) + " is taken";
    return std::string();
}

// Copies rather than moves, so the original stays in place. The size comes from fstat at open, so
// readAll fails if the file shrank meanwhile.
std::string copyFileAside(const std::string& path, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return std::string();
    };
    // O_NONBLOCK keeps a FIFO at the path from blocking the open; the regular-file check below
    // then refuses it.
    int in = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (in < 0) return fail(std::strerror(errno));
    struct stat st;
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(in);
        return fail("not a regular file");
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(st.st_size));
    const bool read = readAll(in, bytes.data(), bytes.size());
    ::close(in);
    if (!read) return fail("cannot read it");
    for (int number = 0; number < kMaxKeptFiles; ++number) {
        const std::string kept = keptName(path, number);
        int out = ::open(kept.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (out < 0) {
            if (errno == EEXIST) continue;
            return fail(reasonOf("cannot create", kept, errno));
        }
        bool ok = writeAll(out, bytes.data(), bytes.size()) && ::fsync(out) == 0;
        // errno is saved before close, which could overwrite it.
        const int writeError = errno;
        ok = ::close(out) == 0 && ok;
        if (!ok) {
            ::unlink(kept.c_str());
            return fail(reasonOf("cannot write", kept, writeError));
        }
        syncFolder(folderOf(path));
        return kept;
    }
    return fail("every kept name up to .bad." + std::to_string(kMaxKeptFiles - 1) + " is taken");
}

// The status checks run in order: under 8 bytes, payload over the limit, empty payload, checksum,
// version word. Example: a 9-byte file whose last byte is 7, with a stored checksum of 7 and the
// matching version word, is Ok; a stored checksum of 8 gives BadChecksum.
SaveFileInfo parseSaveFileBytes(const uint8_t* bytes, size_t size, int platformCode) {
    SaveFileInfo info;
    info.fileSize = static_cast<int64_t>(size);
    if (size < size_t(kSaveFileHeaderSize)) {
        info.status = SaveFileStatus::TooShort;
        return info;
    }
    info.storedChecksum = getWord(bytes);
    info.versionWord = getWord(bytes + 4);
    const size_t payload = size - kSaveFileHeaderSize;
    if (payload > size_t(kSaveFileMaxPayload)) {
        info.status = SaveFileStatus::TooLarge;
        return info;
    }
    info.payload.assign(bytes + kSaveFileHeaderSize, bytes + size);
    info.computedChecksum = byteSumChecksum(info.payload.data(), static_cast<int>(payload));
    // A header with no payload counts as too short, and this is checked before the checksum.
    if (payload == 0) {
        info.status = SaveFileStatus::TooShort;
    } else if (!info.checksumOk()) {
        info.status = SaveFileStatus::BadChecksum;
    } else if (info.versionWord != saveFileVersionWord(platformCode)) {
        info.status = SaveFileStatus::BadVersion;
    } else {
        info.status = SaveFileStatus::Ok;
    }
    return info;
}

// info starts default-constructed, and an absent file is returned with that default status.
SaveFileInfo inspectSaveFile(const std::string& path, int platformCode) {
    SaveFileInfo info;
    // Non-blocking: a FIFO in the file's place must not hold the start up.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        // Only a file that is not there is missing; one that cannot be read is not
        // to be overwritten as if it were.
        if (errno != ENOENT) info.status = SaveFileStatus::ReadError;
        return info;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        info.status = SaveFileStatus::ReadError;
        return info;
    }
    const int64_t fileSize = st.st_size;
    // Never allocate for a file larger than any container can be.
    if (fileSize > int64_t(kSaveFileHeaderSize) + kSaveFileMaxPayload) {
        uint8_t header[kSaveFileHeaderSize];
        if (readAll(fd, header, sizeof(header))) {
            info.storedChecksum = getWord(header);
            info.versionWord = getWord(header + 4);
        }
        ::close(fd);
        info.fileSize = fileSize;
        info.status = SaveFileStatus::TooLarge;
        return info;
    }
    // The file is read into one buffer of exactly its fstat size; a file that shrank after fstat
    // fails readAll and is reported as ReadError.
    std::vector<uint8_t> bytes(static_cast<size_t>(fileSize));
    bool ok = readAll(fd, bytes.data(), bytes.size());
    ::close(fd);
    if (!ok) {
        info.fileSize = fileSize;
        info.status = SaveFileStatus::ReadError;
        return info;
    }
    return parseSaveFileBytes(bytes.data(), bytes.size(), platformCode);
}

// Only an Ok file yields data. An outSize of 0 or below copies the whole payload; otherwise the
// copy is cut to outSize. Example: with a 100-byte payload, outSize 40 copies 40 bytes and returns
// 40. A null out copies nothing and returns -1.
int readSaveFileAt(const std::string& path, void* out, int outSize, int platformCode) {
    SaveFileInfo info = inspectSaveFile(path, platformCode);
    if (info.status != SaveFileStatus::Ok) return -1;
    int payload = static_cast<int>(info.payload.size());
    int count = outSize > 0 ? std::min(outSize, payload) : payload;
    if (count > 0 && out) std::memcpy(out, info.payload.data(), size_t(count));
    return out ? count : -1;
}

// Uses stat, which follows links, and reads nothing, so a size here does not mean the checksum
// holds. Example: a 108-byte file gives 100.
int saveFilePayloadSizeAt(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    if (st.st_size < kSaveFileHeaderSize) return -1;
    if (st.st_size - kSaveFileHeaderSize > int64_t(kSaveFileMaxPayload)) {
        // Sizes a caller would trust to allocate are capped; the read refuses the file anyway.
        return -1;
    }
    return static_cast<int>(st.st_size - kSaveFileHeaderSize);
}

const char* saveFileStatusText(SaveFileStatus status) {
    switch (status) {
        case SaveFileStatus::Ok: return "ok";
        case SaveFileStatus::Missing: return "missing";
        case SaveFileStatus::TooShort: return "too short";
        case SaveFileStatus::TooLarge: return "payload over 65536 bytes";
        case SaveFileStatus::BadChecksum: return "checksum mismatch";
        case SaveFileStatus::BadVersion: return "version word mismatch";
        case SaveFileStatus::ReadError: return "read error";
    }
    return "?";
}

// Seeks an istream the way fseek seeks a file: the end is found by seeking there, and a target
// before 0 or past the end restores the old position and sets failbit. Example: at position 10
// with the end at 50, Current with offset 45 aims at 55, so the stream stays at 10 and fails.
void seekStream(std::istream& stream, int64_t offset, SeekOrigin origin) {
    // A stream already in a failed state is left untouched, since tellg would report -1 for it.
    if (!stream) return;
    const std::istream::pos_type here = stream.tellg();
    stream.seekg(0, std::ios::end);
    const int64_t end = static_cast<int64_t>(stream.tellg());
    int64_t base = 0;
    if (origin == SeekOrigin::Current) base = static_cast<int64_t>(here);
    if (origin == SeekOrigin::End) base = end;
    const int64_t target = base + offset;
    if (here < 0 || end < 0 || target < 0 || target > end) {
        if (here >= 0) stream.seekg(here);
        stream.setstate(std::ios::failbit);
        return;
    }
    stream.seekg(target, std::ios::beg);
}
