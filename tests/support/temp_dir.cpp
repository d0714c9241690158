/*
 * Test helpers for the file system: a unique temporary directory removed on destruction unless
 * kept, a working-directory change undone at scope end, and whole-file write and read.
 */
#include "support/temp_dir.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace qvtest {

TempDir::TempDir() {
    const char* base = std::getenv("TMPDIR");
    // TMPDIR is used only when set and non-empty; mkdtemp replaces the six X's in place.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/qvtest-XXXXXX";
    // Failure throws, so a TempDir never exists without its directory.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    mPath = pattern;
}

TempDir::~TempDir() {
    if (mKept) return;
    std::error_code ec;
    // Errors are swallowed so the destructor cannot throw.
    std::filesystem::remove_all(mPath, ec);
}

ScopedChdir::ScopedChdir(const std::string& path) {
    mPrevious = std::filesystem::current_path().string();
    // Throws if the path cannot be entered; the previous directory is restored later, with errors
    // ignored.
    std::filesystem::current_path(path);
}

ScopedChdir::~ScopedChdir() {
    std::error_code ec;
    std::filesystem::current_path(mPrevious, ec);
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::filesystem::path p(path);
    // Missing parents are created; the file is truncated, and write errors are not reported.
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string readFile(const std::string& path) {
    // A missing file reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace qvtest
