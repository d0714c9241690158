// qvp_pack <media dir> <out.qvp>
// Packs "config.lua", "filelist.lua", every package list it names and every
// file those lists name into a package archive the game reads as "data.qvp".
extern "C" {
#include <lua.h>
}

#include <cstdio>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "lua_script2.h"
#include "package_archive_writer.h"

namespace {

// Reads the whole file into bytes, replacing what it held. It returns false only when the file
// cannot be opened or the stream goes bad, so an empty file gives an empty string and true.
bool readDiskFile(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream out;
    out << in.rdbuf();
    bytes = out.str();
    return !in.bad();
}

// Runs a script straight from disk: an archive in the media folder must not
// feed its own stale copy back into the new one.
bool runDiskScript(lua_State* L, const std::string& path, std::string& error) {
    std::string text;
    if (!readDiskFile(path, text)) {
        error = "cannot open " + path;
        return false;
    }
    // Lua treats a chunk name starting with "@" as a file name, so errors from the script name its
    // path.
    return QV::runScriptText(L, text, "@" + path, &error);
}

// Loads one package list in a fresh Lua state and adds each entry's "filename" to locations. The
// first entry that is not a table, or has no string "filename", fails the whole run.
bool collectPackageList(const std::string& media, const std::string& location,
                        std::set<std::string>& locations, std::string& error) {
    QV::LuaScript2 script(QV::createLuaState());
    lua_State* L = script.state();
    if (!runDiskScript(L, media + location, error)) return false;
    if (!script.openTable("filelist")) {
        error = location + ": no table 'filelist'";
        return false;
    }
    // The usual Lua table walk: nil starts it, lua_next pushes a key and value, and popping only
    // the value leaves the key for the next step.
    lua_pushnil(L);
    while (lua_next(L, -2) != 0) {
        std::string filename;
        if (script.openTopTable()) {
            if (script.getString("filename", &filename)) locations.insert(filename);
            script.closeTable();
        }
        lua_pop(L, 1);
        if (filename.empty()) {
            error = location + ": an entry without 'filename'";
            return false;
        }
    }
    script.closeTable();
    return true;
}

// Always adds config.lua and filelist.lua. It then takes the first array element of every entry in
// every group of the 'directories' table as a package list, and loads each list in turn.
bool collectLocations(const std::string& media, std::set<std::string>& locations,
                      std::string& error) {
    locations.insert("/config.lua");
    locations.insert("/filelist.lua");
    QV::LuaScript2 script(QV::createLuaState());
    lua_State* L = script.state();
    if (!runDiskScript(L, media + "/filelist.lua", error)) return false;
    if (!script.openTable("directories")) {
        error = "filelist.lua: no table 'directories'";
        return false;
    }
    // The list names are gathered first, so the 'directories' walk is finished and closed before
    // any list is loaded.
    std::vector<std::string> lists;
    lua_pushnil(L);
    while (lua_next(L, -2) != 0) {
        if (script.openTopTable()) {
            lua_pushnil(L);
            while (lua_next(L, -2) != 0) {
                std::string location;
                if (script.openTopTable()) {
                    script.getStringAt(1, &location);
                    script.closeTable();
                }
                if (!location.empty()) lists.push_back(location);
                lua_pop(L, 1);
            }
            script.closeTable();
        }
        lua_pop(L, 1);
    }
    script.closeTable();
    for (const std::string& list : lists) {
        // A list whose location is already in the set is loaded at most once. That covers a list
        // named twice, or one already named as a file by an earlier list.
        if (!locations.insert(list).second) continue;
        if (!collectPackageList(media, list, locations, error)) return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: qvp_pack <media dir> <out.qvp>\n";
        return 2;
    }
    // Trailing slashes are trimmed, because every location starts with "/". For example "data//"
    // becomes "data", giving "data/config.lua"; a lone "/" is kept.
    std::string media = argv[1];
    while (media.size() > 1 && media.back() == '/') media.pop_back();
    const std::string out = argv[2];

    std::set<std::string> locations;
    std::string error;
    if (!collectLocations(media, locations, error)) {
        std::cerr << "qvp_pack: " << error << "\n";
        return 1;
    }
    std::vector<QV::PackageArchiveItem> items;
    // A std::set iterates in sorted order, so items reach the archive sorted by location, whatever
    // order the lists named them in.
    for (const std::string& location : locations) {
        QV::PackageArchiveItem item;
        item.location = location;
        if (!readDiskFile(media + location, item.data)) {
            std::cerr << "qvp_pack: cannot read " << media + location << "\n";
            return 1;
        }
        items.push_back(std::move(item));
    }
    std::string archive;
    if (!QV::buildPackageArchive(items, archive, error)) {
        std::cerr << "qvp_pack: " << error << "\n";
        return 1;
    }
    // Written beside the target and renamed, so a failed run leaves no half archive.
    std::string temporary = out + ".part";
    {
        // trunc clears any .part file left behind by an earlier run.
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file.write(archive.data(), static_cast<std::streamsize>(archive.size()));
        if (!file.good()) {
            std::cerr << "qvp_pack: cannot write " << temporary << "\n";
            std::remove(temporary.c_str());
            return 1;
        }
    }
    if (std::rename(temporary.c_str(), out.c_str()) != 0) {
        std::cerr << "qvp_pack: cannot write " << out << "\n";
        std::remove(temporary.c_str());
        return 1;
    }
    // The count is the number of distinct locations, since duplicate names collapsed in the set.
    std::cout << "qvp_pack: " << items.size() << " files, " << archive.size() << " bytes -> "
              << out << "\n";
    return 0;
}
