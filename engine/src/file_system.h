#pragma once

#include <pthread.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "file.h"
#include "singleton.h"

namespace QV {

// The content directory every reader prefixes to its paths. The entry point
// sets it (a folder ending in "/") before anything else starts.
extern std::string gContentDirectory;

// Turns (package, resource name) into an open file: the package table built
// from the file lists gives a location, and the readers are asked in order
// (package archive twice, ZIP archive, loose files).
class FileSystem : public Singleton<FileSystem> {
public:
    using PackageTable = std::map<std::string, std::map<std::string, std::string>>;

    FileSystem();
    ~FileSystem() override;

    void createReaders();
    // The file system owns the reader.
    void addReader(FileReader* reader);
    // Rebuilds the table from "filelist.lua" and the package lists of the
    // current platform's directories.
    void reloadFileTable();

    // "localization" means the current language; a name the package does not
    // list is looked for in "default". Null when nothing has it.
    File* open(const std::string& package, const std::string& name);
    bool hasFile(const std::string& package, const std::string& name);
    // Where the resource is read from (a path, or an archive's path and the
    // location in it); the location when no reader has it.
    std::string whereIs(const std::string& package, const std::string& name);
    // A whole resource of "default" as a new[] array with a terminating zero
    // byte (freed first when *buffer is set). 0 on success, 1 when the
    // resource cannot be opened or is empty (*buffer is then null).
    int readFile(const std::string& name, char** buffer);

    // Enters one resource by hand (tools that lay loose files over a content
    // directory); an absolute location is opened as given.
    void addResource(const std::string& package, const std::string& name, const std::string& location);

    void loadDirectoryList(const std::string& directory);
    void loadPackageList(const std::string& location);

    // A copy of the table, for tools and tests.
    PackageTable packageTable();

    // Grows whenever a file system is made or deleted, or its table or
    // readers change: what a name opens may have changed since it last read.
    static uint64_t changeCount();

private:
    void enterDefaults();
    std::string resolvePackage(const std::string& packageName, const std::string& name);

    pthread_mutex_t mMutex;
    std::vector<FileReader*> mReaders;
    PackageTable mTable;
};

// "'name' (where it is read from)", for reports about a content file.
std::string contentFileText(const std::string& name, const std::string& package = "default");

}  // namespace QV
