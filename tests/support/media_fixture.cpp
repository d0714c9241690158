/*
 * Builds engine media for tests. configLua and writeMedia write a config, a file list and one list
 * per package into a directory. MediaEngine changes into a root and starts the engine's log, file
 * system and config manager there, undoing the directory change on destruction. ShippedMedia does
 * the same on a link to the source tree's own media.
 */
#include "support/media_fixture.h"

#include <filesystem>

#include "config_manager.h"
#include "file_system.h"
#include "log_system.h"
#include "support/temp_dir.h"

namespace qvtest {

std::string configLua(const std::string& language, int width, int height) {
    return "config = {\n"
           "  platforms = { { name = \"pc\", directories = { \"common\" },\n"
           "                  resolution = { " + std::to_string(width) + ", " +
           std::to_string(height) + " } } },\n"
           "  currentPlatform = \"pc\",\n"
           "  currentLanguage = \"" + language + "\",\n"
           "  defaultLanguage = \"en\",\n"
           "}\n";
}

void writeMedia(const std::string& mediaDir, const PackageLists& packages,
                const std::string& config) {
    // With an empty config, no config.lua is written.
    if (!config.empty()) writeFile(mediaDir + "/config.lua", config);
    std::string filelist = "directories = { common = {\n";
    // Each package becomes /lists/<name>.lua, listed in filelist.lua; a package "base" with the
    // entry ("logo", "img/logo.png") gives { name = "logo", filename = "img/logo.png" } in
    // /lists/base.lua.
    for (const auto& package : packages) {
        std::string location = "/lists/" + package.first + ".lua";
        filelist += "  { \"" + location + "\" },\n";
        std::string list = "name = \"" + package.first + "\"\nfilelist = {\n";
        for (const auto& entry : package.second) {
            list += "  { name = \"" + entry.first + "\", filename = \"" + entry.second + "\" },\n";
        }
        list += "}\n";
        writeFile(mediaDir + location, list);
    }
    filelist += "} }\n";
    writeFile(mediaDir + "/filelist.lua", filelist);
}

MediaEngine::MediaEngine(const std::string& root) {
    mPrevious = std::filesystem::current_path().string();
    std::filesystem::current_path(root);
    // The content directory is relative, so it resolves against the root entered on the line
    // above.
    QV::gContentDirectory = "./media/";
    QV::gCurrentPlatformName.clear();
    // A log system already present is used as is; only one made here is owned and freed.
    if (!QV::LogSystem::instancePointer()) mLog = std::make_unique<QV::LogSystem>();
    mFiles = std::make_unique<QV::FileSystem>();
    mConfig = std::make_unique<QV::ConfigManager>();
    mConfig->load();
    mFiles->reloadFileTable();
}

MediaEngine::~MediaEngine() {
    // Teardown runs in reverse order of construction, the log last.
    mConfig.reset();
    mFiles.reset();
    mLog.reset();
    QV::gCurrentPlatformName.clear();
    std::error_code ec;
    // The error_code form keeps a failed restore from throwing in a destructor.
    std::filesystem::current_path(mPrevious, ec);
}

ShippedMedia::ShippedMedia() {
    // The media is linked rather than copied, then the engine starts in the root.
    std::filesystem::create_directory_symlink(QV_SOURCE_DIR "/media", mRoot.file("media"));
    mEngine = std::make_unique<MediaEngine>(mRoot.path());
}

}  // namespace qvtest
