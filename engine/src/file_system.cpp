/*
 * Resolves a package name and resource name to an open file, and records where each resource
 * lives. The package table starts with two built-in entries. reloadFileTable rebuilds it from
 * "filelist.lua" and the package lists that file names. open and whereIs look a name up in the
 * table, then ask each reader in turn for the location; the first reader that returns a file wins.
 * Every public step takes one recursive mutex, so nested calls such as open into hasFile lock it
 * again without blocking. Each change to the table or to the readers raises a global counter.
 */
#include "file_system.h"

extern "C" {
#include <lua.h>
}

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>

#include "config_manager.h"
#include "format_string.h"
#include "log_system.h"
#include "loose_file.h"
#include "lua_script2.h"
#include "mutex_lock.h"
#include "package_archive.h"
#include "report_assert.h"
#include "zip_reader.h"

namespace QV {

std::string gContentDirectory;

namespace {

// Lines are dropped when no log system exists yet.
void note(const std::string& line) {
    if (LogSystem* log = LogSystem::instancePointer()) log->write(line);
}

// Atomic so that changeCount can be read without taking any file system's mutex.
std::atomic<uint64_t> gChangeCount{0};

// Counts a change as its scope ends, once the table is whole again.
struct Change {
    // Declared after the MutexLock in each method, so it is destroyed first: the count rises while
    // the lock is still held, even on an early return.
    ~Change() { ++gChangeCount; }
};

}  // namespace

uint64_t FileSystem::changeCount() { return gChangeCount.load(); }

// The mutex must be initialised before createReaders, because createReaders locks it.
FileSystem::FileSystem() {
    initRecursiveMutex(&mMutex);
    createReaders();
}

// The lock is released by the end of the inner scope, before the mutex is destroyed.
FileSystem::~FileSystem() {
    {
        MutexLock lock(&mMutex);
        Change change;
        for (FileReader* reader : mReaders) delete reader;
        mReaders.clear();
        mTable.clear();
    }
    pthread_mutex_destroy(&mMutex);
}

// Order sets priority, because open returns the first reader's file. Each call appends a further
// set of readers rather than replacing the existing ones.
void FileSystem::createReaders() {
    MutexLock lock(&mMutex);
    Change change;
    mReaders.push_back(new QVPReader());
    mReaders.push_back(new QVPReader());
    mReaders.push_back(new ZipReader());
    mReaders.push_back(new LocalReader());
    enterDefaults();
}

// These entries let "filelist.lua" be opened through "default" before any list has been read, and
// they come back after each reload clears the table.
void FileSystem::enterDefaults() {
    mTable["default"]["config"] = "/config.lua";
    mTable["default"]["filelist.lua"] = "/filelist.lua";
}

void FileSystem::addReader(FileReader* reader) {
    MutexLock lock(&mMutex);
    Change change;
    mReaders.push_back(reader);
}

// Uses find rather than operator[], so a query never creates an empty package entry.
bool FileSystem::hasFile(const std::string& package, const std::string& name) {
    MutexLock lock(&mMutex);
    auto it = mTable.find(package);
    return it != mTable.end() && it->second.count(name) != 0;
}

// For example, ("localization", "menu") with the current language "fr" gives "fr" if "fr" lists
// "menu", "default" if only "default" does, and "" otherwise. Without a config manager the name
// "localization" is looked up as it stands.
std::string FileSystem::resolvePackage(const std::string& packageName, const std::string& name) {
    std::string package = packageName;
    if (package == "localization") {
        if (ConfigManager* config = ConfigManager::instancePointer()) {
            package = config->currentLanguage();
        }
    }
    if (!hasFile(package, name)) {
        package = "default";
        if (!hasFile(package, name)) return std::string();
    }
    return package;
}

namespace {

// Reports give whole paths: the content folder may be relative to where the game started.
std::string wholePath(const std::string& where) {
    // For example, "./content/a.qvp" run from /opt/game becomes "/opt/game/content/a.qvp". If
    // getcwd fails, for instance on a folder longer than the buffer, the path is returned
    // unchanged.
    if (where.empty() || where.front() == '/') return where;
    char folder[4096];
    if (!::getcwd(folder, sizeof folder)) return where;
    std::string path = where.compare(0, 2, "./") == 0 ? where.substr(2) : where;
    return std::string(folder) + "/" + path;
}

}  // namespace

// Each reader is tried by really opening the location; the file is deleted as soon as the
// unique_ptr goes out of scope.
std::string FileSystem::whereIs(const std::string& packageName, const std::string& name) {
    MutexLock lock(&mMutex);
    const std::string package = resolvePackage(packageName, name);
    if (package.empty()) return "not listed";
    const std::string location = mTable[package][name];
    for (FileReader* reader : mReaders) {
        std::unique_ptr<File> file(reader->openFile(location));
        if (file) return wholePath(reader->describeLocation(location));
    }
    std::string path = gContentDirectory;
    // Avoids a doubled slash: "content/" joined with "/a.png" gives "content/a.png".
    if (!path.empty() && path.back() == '/' && !location.empty() && location.front() == '/') path.pop_back();
    return wholePath(path + location) + ", not there";
}

std::string contentFileText(const std::string& name, const std::string& package) {
    FileSystem* fs = FileSystem::instancePointer();
    // Without a file system, the name itself stands in the parentheses.
    return "'" + name + "' (" + (fs ? fs->whereIs(package, name) : name) + ")";
}

// The caller owns the returned file. A name no package lists returns null silently; the warning is
// written only when the table had a location that no reader could open.
File* FileSystem::open(const std::string& packageName, const std::string& name) {
    MutexLock lock(&mMutex);
    const std::string package = resolvePackage(packageName, name);
    if (package.empty()) return nullptr;
    const std::string location = mTable[package][name];
    for (FileReader* reader : mReaders) {
        if (File* file = reader->openFile(location)) return file;
    }
    note(formatString("WARNING: Failed to find '%s' in package '%s'. Content directory: %s",
                      name.c_str(), package.c_str(), gContentDirectory.c_str()));
    return nullptr;
}

int FileSystem::readFile(const std::string& name, char** buffer) {
    if (!buffer) return 1;
    // Any earlier buffer is released first, so *buffer must be null or an array from an earlier
    // new[].
    delete[] *buffer;
    *buffer = nullptr;
    std::unique_ptr<File> file(open("default", name));
    if (!file || file->size() == 0) return 1;
    std::vector<char> bytes;
    uint32_t count = readWholeFile(*file, bytes);
    *buffer = new char[size_t(count) + 1];
    // Copies count + 1 bytes so that the zero byte which readWholeFile appends comes along.
    std::copy(bytes.begin(), bytes.begin() + count + 1, *buffer);
    return 0;
}

void FileSystem::addResource(const std::string& package, const std::string& name,
                             const std::string& location) {
    MutexLock lock(&mMutex);
    Change change;
    mTable[package][name] = location;
}

FileSystem::PackageTable FileSystem::packageTable() {
    MutexLock lock(&mMutex);
    // The copy is made under the lock, so the caller gets a consistent snapshot.
    return mTable;
}

void FileSystem::reloadFileTable() {
    MutexLock lock(&mMutex);
    Change change;
    auto started = std::chrono::steady_clock::now();
    // Clearing the table and re-entering the defaults before reading lets loadDirectoryList find
    // "filelist.lua" again.
    mTable.clear();
    enterDefaults();
    ConfigManager* config = ConfigManager::instancePointer();
    const std::vector<std::string>* directories =
        config ? config->currentPlatformDirectories() : nullptr;
    // Without a config manager or a directory list, the table keeps only the defaults and no
    // timing is logged.
    if (!directories) return;
    for (const std::string& directory : *directories) loadDirectoryList(directory);
    double msec = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() -
                                                            started)
                      .count();
    note(formatString("Filesystem:: load files location info in %.2f msec", msec));
}

void FileSystem::loadDirectoryList(const std::string& directory) {
    MutexLock lock(&mMutex);
    Change change;
    // A fresh Lua state for this list alone; loadPackageList makes its own, so nested loading
    // never touches this stack.
    LuaScript2 script(createLuaState());
    lua_State* L = script.state();
    const std::string list = contentFileText("filelist.lua");
    if (!script.loadScript("filelist.lua", "default")) QV_FATAL("Failed to load filelist.lua " + list + ": " + script.loadError());
    if (!script.openTable("directories")) QV_FATAL("No table \"directories\" in " + list);
    if (!script.openTable(directory.c_str())) QV_FATAL("No table \"" + directory + "\" of \"directories\" in " + list);
    // The directory's table is on top. lua_next pushes a key and value; after the entry is read,
    // popping the value leaves the key for the next step.
    lua_pushnil(L);
    while (lua_next(L, -2) != 0) {
        if (!script.openTopTable()) QV_FATAL("An entry of \"" + directory + "\" is no table in " + list);
        std::string location;
        // The first array element of each entry is the package list's location.
        if (!script.getStringAt(1, &location)) QV_FATAL("An entry of \"" + directory + "\" names no file in " + list);
        script.closeTable();
        lua_pop(L, 1);
        // The list location is entered under "default", mapped to itself, so that loadPackageList
        // can open it through the table.
        mTable["default"][location] = location;
        // The list runs in a state of its own; this traversal stays intact.
        loadPackageList(location);
    }
    script.closeTable();
    script.closeTable();
}

void FileSystem::loadPackageList(const std::string& location) {
    MutexLock lock(&mMutex);
    Change change;
    LuaScript2 script(createLuaState());
    lua_State* L = script.state();
    ScriptLoad loaded = script.loadScriptChecked(location, "default");
    // Any load result other than Missing or Loaded is fatal.
    if (loaded == ScriptLoad::Missing) return;  // open has logged the warning
    // Going on without its resources would end in a report about one of them
    // that does not say why it is missing.
    if (loaded != ScriptLoad::Loaded) QV_FATAL("Failed to load package list " + script.describeLoadFailure(location));
    std::string package;
    const std::string list = contentFileText(location);
    if (!script.getString("name", &package)) QV_FATAL("No package \"name\" in " + list);
    if (!script.openTable("filelist")) QV_FATAL("No table \"filelist\" in " + list);
    lua_pushnil(L);
    while (lua_next(L, -2) != 0) {
        if (!script.openTopTable()) QV_FATAL("An entry of \"filelist\" is no table in " + list);
        std::string name, filename;
        if (!script.getString("name", &name)) QV_FATAL("An entry of \"filelist\" has no \"name\" in " + list);
        if (!script.getString("filename", &filename)) QV_FATAL("An entry of \"filelist\" has no \"filename\" in " + list);
        script.closeTable();
        lua_pop(L, 1);
        // Later lists overwrite earlier ones for the same package and name.
        mTable[package][name] = filename;
    }
    script.closeTable();
}

}  // namespace QV
