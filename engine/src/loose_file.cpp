/*
 * LocalFile reads a regular file through a binary stream and records its size at open; read and
 * seek clear the stream's error flags so the handle stays usable after a short read. LocalReader
 * opens a location under the content directory first and then as given, and describeLocation names
 * the path the same lookup would use.
 */
#include "loose_file.h"

#include <sys/stat.h>

#include "file_system.h"

namespace QV {

LocalFile::~LocalFile() { close(); }

bool LocalFile::open(const std::string& path) {
    // Closing first resets the stream flags and size, so a reused handle never keeps the last
    // file's state.
    close();
    // Directories and devices open as streams here but read as nothing useful.
    struct stat info;
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    mStream.open(path, std::ios::in | std::ios::binary);
    if (!mStream.is_open()) {
        mStream.clear();
        return false;
    }
    // The size is found by seeking to the end and back; tellg gives -1 on failure, which the next
    // check refuses.
    mStream.seekg(0, std::ios::end);
    std::streamoff end = mStream.tellg();
    mStream.seekg(0, std::ios::beg);
    if (end < 0 || !mStream) {
        close();
        return false;
    }
    // Sizes are 32-bit throughout; larger files are refused rather than misread.
    if (static_cast<unsigned long long>(end) > 0xFFFFFFFFull) {
        close();
        return false;
    }
    mSize = static_cast<uint32_t>(end);
    return true;
}

int LocalFile::read(void* buffer, int count) {
    if (!mStream.is_open() || count <= 0 || !buffer) return 0;
    mStream.read(static_cast<char*>(buffer), count);
    std::streamsize got = mStream.gcount();
    // A short read at the end sets eof and fail; keep the stream usable for seeks.
    if (mStream.eof()) mStream.clear();
    return static_cast<int>(got);
}

void LocalFile::close() {
    if (mStream.is_open()) mStream.close();
    mStream.clear();
    mSize = 0;
}

int32_t LocalFile::position() {
    if (!mStream.is_open() || mStream.fail()) return -1;
    return static_cast<int32_t>(mStream.tellg());
}

void LocalFile::seek(int32_t position) {
    if (!mStream.is_open()) return;
    // Clearing first matters: seekg does nothing on a stream with its fail bit set.
    mStream.clear();
    mStream.seekg(static_cast<std::streamoff>(position), std::ios::beg);
}

File* LocalReader::openFile(const std::string& location) {
    LocalFile* file = new LocalFile();
    // On two failed opens the object is freed and null returned.
    if (file->open(gContentDirectory + location) || file->open(location)) return file;
    delete file;
    return nullptr;
}

std::string LocalReader::describeLocation(const std::string& location) const {
    LocalFile file;
    // Only when the content path fails and the bare one opens is the location returned as given;
    // otherwise the joined path, with a doubled slash dropped: "data/" and "/a.lua" give
    // "data/a.lua".
    if (!file.open(gContentDirectory + location) && file.open(location)) return location;
    std::string path = gContentDirectory;
    if (!path.empty() && path.back() == '/' && !location.empty() && location.front() == '/') path.pop_back();
    return path + location;
}

}  // namespace QV
