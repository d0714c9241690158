/*
 * Builds the per-user data folder path from the platform base directory, a company/product pair
 * and an optional subfolder. It creates each directory level of that path and copies the path,
 * ending in a slash, into the caller's buffer. The buffer is emptied first, so a failed call
 * leaves an empty string in it.
 */
#include "user_data_folder.h"

#include <cstring>
#include <string>

#include "platform/user_data_dir.h"
#include "report_assert.h"

namespace QV {

namespace {

void clearResult(char* result, size_t capacity) {
    if (result && capacity > 0) result[0] = '\0';
}

// "/" or "\" between the names; one separator in front and one at the end.
std::string normaliseCompanyProduct(const char* companyProduct) {
    // A null argument takes the built-in default; backslashes become slashes, so "A\B" becomes
    // "/A/B/".
    std::string text = companyProduct ? companyProduct : "FenwrightEntertainment/Corvel";
    for (char& c : text) {
        if (c == '\\') c = '/';
    }
    if (text.empty() || text.front() != '/') text.insert(text.begin(), '/');
    if (text.back() != '/') text.push_back('/');
    return text;
}

}  // namespace

int getUserDataFolder(const char* subFolder, const char* companyProduct, char* result,
                      size_t capacity) {
    clearResult(result, capacity);
    std::string base;
    if (!Platform::userDataBaseDirectory(base)) return kUserDataFolderMissing;
    if (base.size() + 1 >= kUserDataBaseLimit) {
        QV_FATAL("The folder for user data '" + base + "' is " + std::to_string(base.size()) +
                 " bytes long; it must be shorter than " + std::to_string(kUserDataBaseLimit - 1));
    }
    while (base.size() > 1 && base.back() == '/') base.pop_back();

    std::string path = base + normaliseCompanyProduct(companyProduct) +
                       (subFolder ? subFolder : "") + "/";
    // The check counts the terminating zero, so a 20-character path needs a capacity of 21.
    if (!result || path.size() + 1 > capacity) return kUserDataFolderTooLong;

    // The base itself may be missing on a fresh account: make it too.
    for (size_t at = 1; at < path.size(); ++at) {
        // For "/a/b/" this makes "/a" before "/a/b". A slash that follows another slash is
        // skipped, so no prefix is made twice.
        if (path[at] == '/' && path[at - 1] != '/') {
            Platform::makeDirectoryLevel(path.substr(0, at));
        }
    }
    std::memcpy(result, path.c_str(), path.size() + 1);
    return kUserDataFolderFound;
}

}  // namespace QV
