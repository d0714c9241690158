#pragma once

// A fuzzer's scratch folder under /tmp: made on request and removed, with
// everything in it, when the fuzzer exits (a crash leaves it for the report).
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

inline std::vector<std::string>& scratchFolders() {
    static std::vector<std::string> folders;
    return folders;
}

// The folder's path without a trailing '/'; "/tmp" when none can be made.
inline std::string makeScratchFolder(const std::string& stem) {
    std::string pattern = "/tmp/" + stem + "_XXXXXX";
    if (!mkdtemp(pattern.data())) return "/tmp";
    if (scratchFolders().empty()) {
        std::atexit([] {
            std::error_code ignored;
            for (const std::string& folder : scratchFolders()) std::filesystem::remove_all(folder, ignored);
        });
    }
    scratchFolders().push_back(pattern);
    return pattern;
}
