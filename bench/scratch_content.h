#pragma once

// A scratch content folder under the temporary folder, made the working
// folder, with the log, the file system and the configuration over it: what
// the benchmarks that read content stand on. The package "default" lists
// what the caller gives; the configuration names one platform of the given
// resolution. All of it goes with this, the folder too.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "config_manager.h"
#include "file_system.h"
#include "log_system.h"

namespace qvbench {

class ScratchContent {
public:
    // `files`: path under "media/" and bytes; `listed`: the entries of the
    // package "default"'s list, each "{ name = ..., filename = ... },".
    ScratchContent(const std::string& prefix, int width, int height,
                   const std::map<std::string, std::string>& files = {}, const std::string& listed = "") {
        std::string pattern = "/tmp/" + prefix + "_XXXXXX";
        const char* made = mkdtemp(pattern.data());
        if (!made) std::abort();
        mDir = made;
        write("media/config.lua",
              "config = { platforms = { { name = \"pc\", directories = { \"common\" }, resolution = { " +
                  std::to_string(width) + ", " + std::to_string(height) +
                  " } } },"
                  " currentPlatform = \"pc\", currentLanguage = \"en\", defaultLanguage = \"en\" }\n");
        write("media/filelist.lua", "directories = { common = { { \"/lists/default.lua\" } } }\n");
        write("media/lists/default.lua", "name = \"default\"\nfilelist = {\n" + listed + "}\n");
        for (const auto& [path, bytes] : files) write("media/" + path, bytes);
        mPrevious = std::filesystem::current_path();
        std::filesystem::current_path(mDir);
        QV::gContentDirectory = "./media/";
        mLog = std::make_unique<QV::LogSystem>();
        mFiles = std::make_unique<QV::FileSystem>();
        mConfig = std::make_unique<QV::ConfigManager>();
        mConfig->load();
        mFiles->reloadFileTable();
    }

    ~ScratchContent() {
        mConfig.reset();
        mFiles.reset();
        mLog.reset();
        std::error_code ec;
        std::filesystem::current_path(mPrevious, ec);
        std::filesystem::remove_all(mDir, ec);
    }

    ScratchContent(const ScratchContent&) = delete;
    ScratchContent& operator=(const ScratchContent&) = delete;

private:
    void write(const std::string& path, const std::string& bytes) const {
        const std::filesystem::path full = mDir / path;
        std::filesystem::create_directories(full.parent_path());
        std::ofstream(full, std::ios::binary) << bytes;
    }

    std::filesystem::path mDir;
    std::filesystem::path mPrevious;
    std::unique_ptr<QV::LogSystem> mLog;
    std::unique_ptr<QV::FileSystem> mFiles;
    std::unique_ptr<QV::ConfigManager> mConfig;
};

}  // namespace qvbench
