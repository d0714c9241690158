/*
 * Startup steps: the per-user data folder is made level by level under the platform's base, the
 * main window is sized from the configured resolution, and the application is started. A memory
 * manager is created before the application only when none exists yet.
 */
#include "flow/application_start.h"

#include <errno.h>
#include <sys/stat.h>

#include <cstring>

#include "application.h"
#include "config_manager.h"
#include "memory_manager.h"
#include "platform/window.h"
#include "platform/user_data_dir.h"

std::string getVersionString() { return "v1.1"; }

std::string gameDataFolder(std::string* problem) {
    std::string base;
    if (!QV::Platform::userDataBaseDirectory(base)) {
        if (problem) *problem = "no per-user data folder (neither XDG_DATA_HOME, HOME nor the account names one)";
        // On failure the result is empty, and `problem`, when given, says why.
        return std::string();
    }
    const std::string folder = base + "/Varnel/Glimvale";
    // The first level that could not be made says why the folder is not there.
    std::string failed;
    int error = 0;
    auto make = [&](const std::string& level) {
        errno = 0;
        // errno is cleared first so that the saved error belongs to this call. Only the first
        // failing level is recorded.
        if (QV::Platform::makeDirectoryLevel(level) || !failed.empty()) return;
        failed = level;
        error = errno;
    };
    // Every level, the base itself included: a fresh account may have none of them yet.
    for (size_t at = folder.find('/', 1); at != std::string::npos; at = folder.find('/', at + 1)) {
        if (folder[at - 1] != '/') make(folder.substr(0, at));
    }
    make(folder);
    struct stat made;
    // Success is judged by stat, not by the make calls, so a folder that already existed counts.
    if (::stat(folder.c_str(), &made) == 0 && S_ISDIR(made.st_mode)) return folder;
    if (problem) {
        // No errno, or EEXIST, means the path exists as something other than a folder.
        const std::string why = error == 0 || error == EEXIST ? std::string("a file that is not a folder is in the way")
                                                              : std::string(std::strerror(error));
        *problem = "'" + folder + "' could not be made ('" + (failed.empty() ? folder : failed) + "': " + why + ")";
    }
    return std::string();
}

QV::Platform::Window* createMainWindow(Application* application, const std::string& title) {
    ApplicationWindow* record = application->getWindow();
    const QV::ConfigResolution& resolution = QV::Singleton<QV::ConfigManager>::instance()->resolution();
    // The window record takes its client size from the configured resolution, and the new window
    // is made at that size.
    record->clientWidth = resolution.width;
    record->clientHeight = resolution.height;
    QV::Platform::WindowDesc desc;
    desc.title = title;
    desc.width = record->clientWidth;
    desc.height = record->clientHeight;
    QV::Platform::Window* window = QV::Platform::Window::create(desc);
    // On failure the record keeps the sizes but gets no handle or context.
    if (!window) return nullptr;
    record->windowHandle = window->nativeHandle();
    record->deviceContext = window;
    return window;
}

void startApplication(Application* application) {
    application->initDevices();
    if (!QV::Singleton<QV::MemoryManager>::instancePointer()) new QV::MemoryManager();
    application->create();
    application->setRunning(true);
}
