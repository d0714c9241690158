#include "player/game_properties.h"

#include <dirent.h>
#include <errno.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "animationeditor/vector_stream.h"
#include "player/checked_stream.h"
#include "board/mode.h"
#include "flow/mode_factory.h"
#include "player/platform_config.h"
#include "player/player_data_log.h"
#include "player/save_file.h"
#include "social/facebook_message_dispatcher.h"
#include "social/facebook_message_listener.h"

const char* const kLastProfileFileName = "last_profile.dat";
const char* const kProfileSectionName = "profile";
const char* const kTutorialSectionName = "tutorial";

std::string profileFileName(uint64_t id) { return "profile_" + formatProfileId(id) + ".dat"; }

GameProperties::GameProperties(const std::string& dataFolder)
    : mDataFolder(dataFolder.empty() ? userSaveFolder() : dataFolder) {
    createModes();
    mProfile = std::make_unique<PlayerProfile>();
    if (mDataFolder.empty()) {
        // Never fall back to the current folder: nothing is read or written.
        logPlayerData("WARNING: No per-user data folder; the profile is neither loaded nor saved");
        return;
    }
    if (mDataFolder.back() != '/') mDataFolder.push_back('/');
    loadLastProfile();
}

GameProperties::~GameProperties() {
    for (auto& [name, mode] : mModes) {
        unregisterSection(name);
        const std::string companion = mode->companionSectionName();
        if (!companion.empty()) unregisterSection(companion);
        delete mode;
    }
    mModes.clear();
    mCurrentMode = nullptr;
}

void GameProperties::createModes() {
    const PlatformConfig* config = PlatformConfig::instancePointer();
    if (!config) return;
    for (const PlatformModeEntry& entry : config->modes()) {
        // The first entry of a class keeps its mode.
        if (mModes.count(entry.className)) continue;
        Mode* mode = createMode(entry.className, entry.params);
        if (!mode) continue;
        mModes[entry.className] = mode;
        if (mode->keepsStoredSection()) {
            // Unregistered, the section is kept as stored and written back unchanged.
            logPlayerData("ERROR: The \"" + entry.className +
                          "\" mode's content did not load; its saved progress is kept as it is, untouched");
            continue;
        }
        ProfileSection section;
        section.write = [mode](AE::DataStream& out) { mode->writeSection(out); };
        // A mode's section that does not fit leaves the mode as it was reset; the
        // rest of the profile stays good, and the file is copied aside before a
        // save writes the reset progress over it.
        const std::string name = entry.className;
        section.read = [this, mode, name](AE::DataStream& in) {
            if (!mode->readSection(in)) dropPartOfLoadedFile("its \"" + name + "\" section does not fit the game's data");
            return true;
        };
        section.reset = [mode](bool newGame) { mode->reset(newGame ? 1 : 0); };
        registerSection(entry.className, std::move(section));
        const std::string companion = mode->companionSectionName();
        if (companion.empty()) continue;
        ProfileSection beside;
        beside.write = [mode](AE::DataStream& out) { mode->writeCompanionSection(out); };
        beside.read = [this, mode, companion](AE::DataStream& in) {
            if (!mode->readCompanionSection(in)) dropPartOfLoadedFile("its \"" + companion + "\" section is damaged");
            return true;
        };
        registerSection(companion, std::move(beside));
    }
}

void GameProperties::activateModes() {
    for (auto& [name, mode] : mModes) mode->createStates();
}

void GameProperties::registerMainModeListener() {
    // Without a main mode (a platform configuration that lists none) there is nobody to add.
    if (auto* listener = dynamic_cast<FacebookMessageListener*>(findMode("MainMode")))
        FacebookMessageDispatcher::instance()->addListener(listener);
}

Mode* GameProperties::findMode(const std::string& name) const {
    const auto it = mModes.find(name);
    return it == mModes.end() ? nullptr : it->second;
}

namespace {

// Intact, but stamped with another platform code than the configuration's: not damaged, only not this
// configuration's, so it is neither loaded nor kept aside nor written over.
// Platform code 0 is refused as a setting, so a header holding it is damaged.
bool fromOtherPlatform(const SaveFileInfo& info) {
    return info.status == SaveFileStatus::BadVersion && info.checksumOk() && info.format() == kSaveFileFormat &&
           info.platformCode() != 0;
}

// Why a file that is not of another platform cannot be used.
std::string damageText(const SaveFileInfo& info) {
    if (info.status == SaveFileStatus::BadVersion && info.checksumOk() && info.platformCode() == 0)
        return "platform code 0 in its header, which no configuration may name";
    return saveFileStatusText(info.status);
}

std::string otherPlatformText(const SaveFileInfo& info) {
    return "written with platform code " + std::to_string(info.platformCode()) + ", not " +
           std::to_string(currentPlatformCode());
}

}  // namespace

bool GameProperties::loadLastProfile() {
    mOtherPlatformSave = OtherPlatformSave();
    mFilesKeptAside.clear();
    mOtherPlatformPointerCode = 0;
    if (mDataFolder.empty()) return false;
    const std::string path = filePath(kLastProfileFileName);
    SaveFileInfo info = inspectSaveFile(path, currentPlatformCode());
    if (fromOtherPlatform(info)) mOtherPlatformPointerCode = info.platformCode();
    std::string problem;
    std::optional<uint64_t> named;
    // The id the pointer holds, whether or not its profile file is there.
    std::optional<uint64_t> pointed;
    if (info.status == SaveFileStatus::Missing) {
        problem = "missing";
    } else if (fromOtherPlatform(info)) {
        problem = otherPlatformText(info);
    } else if (info.status != SaveFileStatus::Ok) {
        problem = saveFileStatusText(info.status);
        keepDamagedFile(path, problem, "looking for the profile files");
    } else if (info.payload.size() != sizeof(uint64_t)) {
        // Anything but exactly one profile id is not this file's content.
        problem = "payload of " + std::to_string(info.payload.size()) + " bytes, not 8";
        keepDamagedFile(path, problem, "looking for the profile files");
    } else {
        uint64_t id = 0;
        for (int i = 7; i >= 0; --i) id = id << 8 | info.payload[size_t(i)];
        pointed = id;
        const std::string profile = filePath(profileFileName(id));
        // A profile file that is gone still counts while its previous save is there.
        if (inspectSaveFile(profile, currentPlatformCode()).status != SaveFileStatus::Missing ||
            inspectSaveFile(previousSaveName(profile), currentPlatformCode()).status != SaveFileStatus::Missing) {
            named = id;
        } else {
            problem = "its profile '" + profile + "' is missing";
            if (id != 0) logPlayerData("WARNING: '" + path + "' names the profile file '" + profile + "', which is missing");
        }
    }
    // The named profile first; then the default one, then the others by id.
    std::vector<uint64_t> ids = existingProfileIds();
    if (named) ids.erase(std::remove(ids.begin(), ids.end(), *named), ids.end());
    std::stable_partition(ids.begin(), ids.end(), [](uint64_t id) { return id == 0; });
    if (named) ids.insert(ids.begin(), *named);
    if (ids.empty()) {
        if (info.status != SaveFileStatus::Missing) logPlayerData("No profile file found; starting a fresh profile");
        return false;
    }
    if (!named)
        logPlayerData("No usable '" + std::string(kLastProfileFileName) + "' (" + problem + "); loading '" +
                      filePath(profileFileName(ids.front())) + "'");
    OtherPlatformSave other;
    for (size_t i = 0; i < ids.size(); ++i) {
        // Each refusal says what the game does next.
        const std::string next =
            i + 1 < ids.size() ? "loading '" + filePath(profileFileName(ids[i + 1])) + "'" : std::string();
        switch (loadProfileFile(ids[i], next)) {
            case ProfileLoad::Loaded:
                mOtherPlatformSave = OtherPlatformSave();
                if (pointed && ids[i] != *pointed) logOtherProfileLoaded(ids[i], *pointed);
                return true;
            case ProfileLoad::OtherPlatform:
                if (other.path.empty()) other = mOtherPlatformSave;
                break;
            case ProfileLoad::Refused:
            case ProfileLoad::Missing: break;
        }
    }
    resetAll();
    mOtherPlatformSave = other;
    // The first profile file there keeps its name: a fresh profile never takes another's by a later save.
    mProfile->mProfileId = ids.front();
    if (!other.path.empty()) {
        logPlayerData("ERROR: No profile file carries the platform code " + std::to_string(currentPlatformCode()) +
                      "; '" + other.path + "' was written with platform code " + std::to_string(other.platformCode) +
                      ". Nothing is saved in this run");
    }
    return false;
}

void GameProperties::logOtherProfileLoaded(uint64_t loaded, uint64_t pointed) const {
    const std::string path = filePath(profileFileName(loaded));
    // The profile's own id, which it holds, names the file its saves write.
    const std::string saved = filePath(profileFileName(mProfile->mProfileId));
    logPlayerData("Loaded the profile file '" + path + "' in the place of '" + filePath(profileFileName(pointed)) +
                  "', which '" + kLastProfileFileName + "' names" +
                  (saved == path ? std::string() : "; it is saved as '" + saved + "'"));
}

std::vector<uint64_t> GameProperties::existingProfileIds() const {
    std::vector<uint64_t> ids;
    DIR* folder = ::opendir(mDataFolder.c_str());
    if (!folder) return ids;
    while (const dirent* entry = ::readdir(folder)) {
        const std::string name = entry->d_name;
        // A profile file, or the previous save of one that is gone.
        std::string file = name;
        const std::string previous = previousSaveName("");
        const size_t stem = file.size() - std::min(file.size(), previous.size());
        if (stem > 0 && file.compare(stem, previous.size(), previous) == 0) file.resize(stem);
        const std::string prefix = "profile_", suffix = ".dat";
        if (file.size() <= prefix.size() + suffix.size() || file.compare(0, prefix.size(), prefix) != 0 ||
            file.compare(file.size() - suffix.size(), suffix.size(), suffix) != 0) {
            continue;
        }
        const std::string digits = file.substr(prefix.size(), file.size() - prefix.size() - suffix.size());
        if (digits.size() > 20 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
        errno = 0;
        const unsigned long long id = std::strtoull(digits.c_str(), nullptr, 10);
        // Only names the game itself would write ("profile_0.dat", not "profile_00.dat").
        if (errno == 0 && profileFileName(id) == file) ids.push_back(id);
    }
    ::closedir(folder);
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

bool GameProperties::keepDamagedFile(const std::string& path, const std::string& reason, const std::string& outcome) {
    std::string error;
    const std::string kept = keepFileAside(path, &error);
    if (!kept.empty()) {
        mFilesKeptAside.push_back({path, kept});
        logPlayerData("ERROR: Save file '" + path + "' refused (" + reason + "); kept as '" + kept + "', " + outcome);
        return true;
    }
    logPlayerData("ERROR: Save file '" + path + "' refused (" + reason + "), and it could not be kept aside (" +
                  error + "); " + outcome + ", never saved over it");
    return false;
}

void GameProperties::dropPartOfLoadedFile(const std::string& reason) {
    if (mLoadedPath.empty()) return;
    keepCopyOfLoadedFile(reason);
    // Kept aside by the save that would replace it, as one this run did not load (unless
    // the previous save is the loaded file itself, whose copy was just kept).
    if (!mSavedSinceLoad && !mPreviousStored) {
        mLoadedPartDropped = true;
        mPreviousOwned = false;
    }
}

void GameProperties::keepCopyOfLoadedFile(const std::string& reason, const std::string& outcome) {
    if (mLoadedPath.empty()) return;
    if (mLoadedFileCopied) {
        // One copy a load holds the file as it was.
        logPlayerData("WARNING: Save file '" + mLoadedPath + "': " + reason + "; " + outcome + " (the copy kept as '" +
                      mLoadedCopy + "' holds the file as it was)");
        return;
    }
    mLoadedFileCopied = true;
    std::string error;
    const std::string kept = copyFileAside(mLoadedPath, &error);
    if (!kept.empty()) {
        mLoadedCopy = kept;
        logPlayerData("WARNING: Save file '" + mLoadedPath + "': " + reason + "; " + outcome + ", and a copy " +
                      "of the file as it was is kept as '" + kept + "'");
    } else {
        logPlayerData("ERROR: Save file '" + mLoadedPath + "': " + reason + ", and no copy could be kept (" + error +
                      "); it is kept aside before the next save");
        // Without a copy the file must not be written over.
        mLoadedPath.clear();
    }
}

void GameProperties::noteImpossibleValues(const std::vector<std::string>& values) {
    mImpossibleValues.insert(mImpossibleValues.end(), values.begin(), values.end());
}

void GameProperties::reportImpossibleValues() {
    if (mImpossibleValues.empty()) return;
    std::string list;
    for (const std::string& value : mImpossibleValues) list += (list.empty() ? "" : ", ") + value;
    mImpossibleValues.clear();
    keepCopyOfLoadedFile("it holds values no game writes (" + list + ")",
                         "each is taken as the nearest value a game writes");
}

bool GameProperties::readRegisteredSection(const std::string& name, const std::vector<uint8_t>& bytes) {
    auto it = mSections.find(name);
    if (it == mSections.end() || !it->second.read) return true;
    CheckedStream stream(bytes.data(), bytes.size());
    return it->second.read(stream) && !stream.failed();
}

bool GameProperties::loadProfile(uint64_t id) {
    mOtherPlatformSave = OtherPlatformSave();
    mFilesKeptAside.clear();
    return loadProfileFile(id, std::string()) == ProfileLoad::Loaded;
}

std::string GameProperties::readProfilePayload(const std::vector<uint8_t>& payload) {
    SectionMap sections;
    std::string problem;
    mImpossibleValues.clear();
    if (!parseSectionTable(payload.data(), payload.size(), sections)) {
        problem = "damaged section table";
    } else if (!sections.count(kProfileSectionName)) {
        problem = "no \"profile\" section";
    } else {
        const std::vector<uint8_t>& bytes = sections[kProfileSectionName];
        CheckedStream stream(bytes.data(), bytes.size());
        if (!mProfile->read(stream)) problem = "damaged \"profile\" section";
        else noteImpossibleValues(mProfile->clampImpossibleValues());
    }
    for (const auto& [name, bytes] : sections) {
        if (!problem.empty()) break;
        if (name == kProfileSectionName) continue;
        if (mSections.count(name)) {
            if (!readRegisteredSection(name, bytes)) problem = "damaged \"" + name + "\" section";
        } else {
            mKeptSections[name] = bytes;
        }
    }
    return problem;
}

GameProperties::ProfileLoad GameProperties::loadProfileFile(uint64_t id, const std::string& next) {
    resetAll();
    mKeptSections.clear();
    mLoadedPath.clear();
    mLoadedFileCopied = false;
    mLoadedCopy.clear();
    mPreviousPayload.clear();
    mPreviousStored = false;
    mPreviousOwned = false;
    mLoadedPartDropped = false;
    mSavedSinceLoad = false;
    if (mDataFolder.empty()) return ProfileLoad::Missing;
    const std::string path = filePath(profileFileName(id));
    const std::string previous = previousSaveName(path);
    const int platformCode = currentPlatformCode();
    const SaveFileInfo info = inspectSaveFile(path, platformCode);
    const SaveFileInfo before = inspectSaveFile(previous, platformCode);
    const std::string fresh = next.empty() ? std::string("going on with a fresh profile") : next;
    const auto startAfresh = [&] {
        mKeptSections.clear();
        resetAll();
        mProfile->mProfileId = id;
        mLoadedPath.clear();
        mLoadedFileCopied = false;
        mLoadedCopy.clear();
    };
    // Reads the previous save in the place of the file at path; why it cannot, or empty when it loaded.
    const auto readPrevious = [&] {
        if (before.status != SaveFileStatus::Ok) return damageText(before);
        mLoadedPath = previous;
        std::string problem = readProfilePayload(before.payload);
        if (!problem.empty()) {
            startAfresh();
            return problem;
        }
        reportImpossibleValues();
        mPreviousPayload = before.payload;
        mPreviousStored = true;
        mPreviousOwned = true;
        return problem;
    };
    const auto leaveOtherPlatform = [&](const std::string& file, const SaveFileInfo& other) {
        startAfresh();
        mOtherPlatformSave = {file, other.platformCode(), 0};
        if (file == path && fromOtherPlatform(before)) mOtherPlatformSave.previousCode = before.platformCode();
        logPlayerData("WARNING: Save file '" + file + "' not loaded (" + otherPlatformText(other) +
                      "); it is left as it is" + (next.empty() ? std::string() : ", " + next));
        return ProfileLoad::OtherPlatform;
    };

    if (info.status == SaveFileStatus::Missing) {
        // Moved or deleted: the save before it holds the progress, and is never written over unread.
        if (before.status == SaveFileStatus::Missing) return ProfileLoad::Missing;
        if (fromOtherPlatform(before)) return leaveOtherPlatform(previous, before);
        const std::string previousProblem = readPrevious();
        if (previousProblem.empty()) {
            logPlayerData("ERROR: Save file '" + path + "' is missing; loading the previous save '" + previous + "'");
            // Nothing is at path to keep: the next save goes there.
            if (!mLoadedPath.empty()) mLoadedPath = path;
            return ProfileLoad::Loaded;
        }
        keepDamagedFile(previous, previousProblem, "and '" + path + "' is missing, " + fresh);
        return ProfileLoad::Refused;
    }
    std::string problem;
    if (fromOtherPlatform(info)) {
        // When its previous save carries the configuration's code, the code in this header is damage.
        if (before.status != SaveFileStatus::Ok) return leaveOtherPlatform(path, info);
        problem = "platform code " + std::to_string(info.platformCode()) +
                  " in its header, while its previous save carries the configuration's " + std::to_string(platformCode);
    } else if (info.status != SaveFileStatus::Ok) {
        problem = damageText(info);
    } else {
        mLoadedPath = path;
        problem = readProfilePayload(info.payload);
        if (problem.empty()) {
            reportImpossibleValues();
            mPreviousPayload = info.payload;
            // The save behind the loaded one may be replaced, unless it may hold what the loaded one
            // lost (a section started afresh) or is of another platform code: those are kept aside.
            mPreviousOwned = !mLoadedPartDropped && !fromOtherPlatform(before);
            return ProfileLoad::Loaded;
        }
        startAfresh();
    }

    // The save before the refused one, when it is whole, takes its place.
    const std::string previousProblem = readPrevious();
    if (previousProblem.empty()) {
        // Unless the refused file is out of the way, the next save keeps it aside first.
        const bool keptAside = keepDamagedFile(path, problem, "loading the previous save '" + previous + "'");
        if (!mLoadedPath.empty()) mLoadedPath = keptAside ? path : "";
        return ProfileLoad::Loaded;
    }
    // Nothing tells a changed configuration from damage here: the file is left as it is.
    if (fromOtherPlatform(info)) return leaveOtherPlatform(path, info);
    if (fromOtherPlatform(before)) {
        // The progress is in a save of another platform code: nothing goes beside or over it.
        keepDamagedFile(path, problem, "its previous save '" + previous + "' is of another platform code");
        return leaveOtherPlatform(previous, before);
    }
    if (before.status == SaveFileStatus::Missing) {
        keepDamagedFile(path, problem, fresh);
        return ProfileLoad::Refused;
    }
    // Left here, it would pass on a later start for the save behind the fresh profile, and be written over.
    std::string error;
    const std::string previousKept = keepFileAside(previous, &error);
    if (!previousKept.empty()) mFilesKeptAside.push_back({previous, previousKept});
    keepDamagedFile(path, problem,
                    "its previous save '" + previous + "' is unusable too (" + previousProblem + ") and " +
                        (previousKept.empty() ? "could not be kept aside (" + error + ")"
                                              : "kept as '" + previousKept + "'") +
                        ", " + fresh);
    return ProfileLoad::Refused;
}

bool GameProperties::saveProfile() {
    if (mDataFolder.empty()) return false;
    const std::string path = filePath(profileFileName(mProfile->mProfileId));
    if (!mOtherPlatformSave.path.empty()) {
        // The player's progress is in a file of another platform code: no fresh profile goes beside or over it.
        logPlayerData("ERROR: Save file '" + path + "' not written: the saved profile '" + mOtherPlatformSave.path +
                      "' was written with platform code " + std::to_string(mOtherPlatformSave.platformCode) +
                      ", and the platform configuration names " + std::to_string(currentPlatformCode()));
        return false;
    }
    const int platformCode = currentPlatformCode();

    SectionMap sections = mKeptSections;
    {
        std::vector<uint8_t>& bytes = sections[kProfileSectionName];
        bytes.clear();
        AE::VectorStream stream(&bytes);
        mProfile->write(stream);
    }
    for (const auto& [name, section] : mSections) {
        if (!section.write) continue;
        std::vector<uint8_t>& bytes = sections[name];
        bytes.clear();
        AE::VectorStream stream(&bytes);
        section.write(stream);
    }
    // Without a tutorial to save, its progress is an empty list of sequences.
    if (!sections.count(kTutorialSectionName)) {
        std::vector<uint8_t>& bytes = sections[kTutorialSectionName];
        AE::VectorStream stream(&bytes);
        AE::writeValue<uint32_t>(stream, 0);
    }
    std::vector<uint8_t> payload = writeSectionTable(sections);
    if (payload.size() > size_t(kSaveFileMaxPayload)) {
        logPlayerData("ERROR: Save file '" + path + "' not written: " + std::to_string(payload.size()) +
                      " bytes are over the save-file limit");
        return false;
    }

    // The last good save stays beside the new one, for the day this one is found damaged.
    std::string previousProblem;
    if (path == mLoadedPath && !mPreviousPayload.empty() && !mPreviousStored) {
        // A previous save this run did not load, nor find behind the profile it loaded, is someone's
        // progress: kept aside once the new one is written.
        std::string keptPrevious;
        previousProblem = writeSaveFileSilently(previousSaveName(path), mPreviousPayload.data(),
                                                static_cast<int>(mPreviousPayload.size()), platformCode,
                                                mPreviousOwned ? nullptr : &keptPrevious);
        mPreviousStored = previousProblem.empty();
        mPreviousOwned = mPreviousOwned || mPreviousStored;
        if (!keptPrevious.empty())
            logPlayerData("WARNING: Save file '" + previousSaveName(path) + "' held a previous save that was not " +
                          "loaded; kept as '" + keptPrevious + "' before this save");
    }
    // A profile file this game did not load (or write) holds someone's progress: it is kept aside,
    // but only once the new file is safely written, so a failed save never leaves no profile.
    std::string kept;
    const int status = path != mLoadedPath
                           ? writeSaveFileKeepingOld(path, payload.data(), static_cast<int>(payload.size()),
                                                     platformCode, &kept)
                           : writeSaveFileAt(path, payload.data(), static_cast<int>(payload.size()), platformCode);
    if (!kept.empty())
        logPlayerData("WARNING: Save file '" + path + "' held a profile that was not loaded; kept as '" + kept +
                      "' before this save");
    if (status != 0) return false;
    mSavedSinceLoad = true;
    // Said only when the save itself went through (a failed one says why already), once a run.
    if (!previousProblem.empty() && !mPreviousFailureLogged) {
        mPreviousFailureLogged = true;
        logPlayerData("WARNING: The previous save '" + previousSaveName(path) + "' not written: " + previousProblem);
    }
    mLoadedPath = path;
    mPreviousPayload = std::move(payload);
    mPreviousStored = false;

    // The pointer follows the profile file, so a failed save never leaves it naming a missing one.
    uint8_t idBytes[8];
    for (int i = 0; i < 8; ++i) idBytes[i] = static_cast<uint8_t>(mProfile->mProfileId >> (8 * i));
    const std::string pointer = filePath(kLastProfileFileName);
    if (mOtherPlatformPointerCode == 0) {
        writeSaveFileAt(pointer, idBytes, 8, platformCode);
        return true;
    }
    // Another platform's pointer is never written over: it goes aside once ours is written.
    std::string keptPointer;
    if (writeSaveFileKeepingOld(pointer, idBytes, 8, platformCode, &keptPointer) == 0) {
        if (!keptPointer.empty())
            logPlayerData("WARNING: Save file '" + pointer + "' was written with platform code " +
                          std::to_string(mOtherPlatformPointerCode) + "; kept as '" + keptPointer + "' before this save");
        mOtherPlatformPointerCode = 0;
    }
    return true;
}

void GameProperties::newGame() {
    mProfile->resetProgress();
    for (auto& [name, section] : mSections) {
        if (section.reset) section.reset(true);
    }
}

void GameProperties::resetAll() {
    mProfile->resetAll();
    for (auto& [name, section] : mSections) {
        if (section.reset) section.reset(false);
    }
}

void GameProperties::registerSection(const std::string& name, ProfileSection section) {
    if (name == kProfileSectionName) return;
    mSections[name] = std::move(section);
    auto kept = mKeptSections.find(name);
    if (kept == mKeptSections.end()) return;
    std::vector<uint8_t> bytes = std::move(kept->second);
    mKeptSections.erase(kept);
    if (!readRegisteredSection(name, bytes)) {
        logPlayerData("ERROR: The \"" + name + "\" section of the profile file is damaged; it starts afresh");
        dropPartOfLoadedFile("its \"" + name + "\" section is damaged");
        if (mSections[name].reset) mSections[name].reset(false);
    }
}

void GameProperties::unregisterSection(const std::string& name) { mSections.erase(name); }
