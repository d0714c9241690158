#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "player/player_profile.h"
#include "player/profile_sections.h"
#include "singleton.h"

namespace AE {
class DataStream;
}
class Mode;

// One named section of the profile file that another part of the game keeps
// (a mode's progress, the tutorial's). The reader gets a bounds-checked
// stream over the section and returns false when the bytes are unusable;
// reset(newGame) brings the owner back to its fresh state.
struct ProfileSection {
    std::function<void(AE::DataStream&)> write;
    std::function<bool(AE::DataStream&)> read;
    std::function<void(bool newGame)> reset;
};

extern const char* const kLastProfileFileName;  // "last_profile.dat"
extern const char* const kProfileSectionName;   // "profile"
extern const char* const kTutorialSectionName;  // "tutorial"
std::string profileFileName(uint64_t id);       // "profile_%s.dat"

// Owns the game modes of the platform configuration and the player's profile,
// and writes and reads the profile file with its sections. Each mode keeps
// the section named by its class. Loads the last used profile at construction.
class GameProperties : public QV::Singleton<GameProperties> {
public:
    // dataFolder: where the files live; empty = the per-user save folder.
    explicit GameProperties(const std::string& dataFolder = std::string());
    ~GameProperties() override;

    // True when "profile_%s.dat" was written. A failure logs one "ERROR:" line.
    // A file of that name which was neither loaded nor written here is kept
    // aside first (or, when that fails, not written over).
    bool saveProfile();
    // True when that profile file was read; otherwise the reset state stays.
    // A file that exists but cannot be used is kept aside; one that is intact
    // but of another platform code is left as it is (see otherPlatformSave).
    bool loadProfile(uint64_t id);
    // Reads "last_profile.dat" and the profile it names; when that file is
    // missing or unusable, or names a profile that is missing or refused, the
    // default profile file, then the others by id, are tried in turn. False
    // when none was loaded.
    bool loadLastProfile();

    // A profile file (or, when that one is missing or damaged, its previous
    // save) that was not loaded only because another platform code wrote it,
    // while no profile file carries the configuration's code. Until one loads,
    // nothing is saved: a fresh profile never goes beside or over the
    // player's. Empty path when there is none.
    struct OtherPlatformSave {
        std::string path;
        int platformCode = 0;
        // The code of the intact previous save beside the profile file, when it
        // too is of another platform; 0 when there is none or path is that save.
        int previousCode = 0;
    };
    const OtherPlatformSave& otherPlatformSave() const { return mOtherPlatformSave; }

    // The save files the last load refused and moved aside, each with the name it was kept under.
    struct KeptFile {
        std::string path;
        std::string keptAs;
    };
    const std::vector<KeptFile>& filesKeptAside() const { return mFilesKeptAside; }

    void newGame();
    void resetAll();
    // Every mode creates and registers its game states (the last step of game start).
    void activateModes();
    // Adds the "MainMode" mode to the social messages' listeners (once).
    void registerMainModeListener();

    // The mode filed under that class name; looking up never adds an entry.
    Mode* findMode(const std::string& name) const;
    const std::map<std::string, Mode*>& modes() const { return mModes; }

    // A section's reader found values no game writes (as "<field> <value>") and
    // set them to ones it does; said with the file once the load is done.
    void noteImpossibleValues(const std::vector<std::string>& values);

    // A section owner plugs in; bytes of that section already loaded are read at once.
    void registerSection(const std::string& name, ProfileSection section);
    void unregisterSection(const std::string& name);
    bool hasSection(const std::string& name) const { return mSections.count(name) != 0; }
    // Loaded bytes of sections nobody has registered; written back unchanged.
    const SectionMap& keptSections() const { return mKeptSections; }

    PlayerProfile* profile() { return mProfile.get(); }
    Mode* currentMode() const { return mCurrentMode; }
    void setCurrentMode(Mode* mode) { mCurrentMode = mode; }

    const std::string& dataFolder() const { return mDataFolder; }
    std::string filePath(const std::string& name) const { return mDataFolder + name; }
    // The profile file being read or last written; empty when none.
    const std::string& loadedPath() const { return mLoadedPath; }

private:
    enum class ProfileLoad { Loaded, Missing, Refused, OtherPlatform };
    // Loads one profile file; a refusal's log line says the game goes on with
    // `next` (a fresh profile when empty).
    ProfileLoad loadProfileFile(uint64_t id, const std::string& next);
    void createModes();
    // True when the file was moved aside.
    bool keepDamagedFile(const std::string& path, const std::string& reason,
                         const std::string& outcome = "going on with a fresh profile");
    // Reads a profile file's payload into the profile and the sections; why not, or empty.
    std::string readProfilePayload(const std::vector<uint8_t>& payload);
    // A section of the loaded file that starts afresh: the file is copied aside, and the previous
    // save behind it, the last that held that part readable, is no longer one a save may replace.
    void dropPartOfLoadedFile(const std::string& reason);
    // A part of the loaded file that is dropped or changed: the file is copied aside once per load.
    void keepCopyOfLoadedFile(const std::string& reason, const std::string& outcome = "that part starts afresh");
    // Values read that no game writes, each already set to one it does: said once, with a copy of the file.
    void reportImpossibleValues();
    // Says that the profile file of id `loaded` loaded where "last_profile.dat" names `pointed`.
    void logOtherProfileLoaded(uint64_t loaded, uint64_t pointed) const;
    // The ids of the "profile_%s.dat" files, or of their previous saves, in the data folder, ascending.
    std::vector<uint64_t> existingProfileIds() const;
    bool readRegisteredSection(const std::string& name, const std::vector<uint8_t>& bytes);

    std::string mDataFolder;
    std::map<std::string, Mode*> mModes;  // owned
    std::unique_ptr<PlayerProfile> mProfile;
    Mode* mCurrentMode = nullptr;
    std::map<std::string, ProfileSection> mSections;
    SectionMap mKeptSections;
    // The profile file loaded or last written here: the one file a save may replace.
    std::string mLoadedPath;
    bool mLoadedFileCopied = false;
    std::string mLoadedCopy;  // the name that copy was kept under
    std::vector<std::string> mImpossibleValues;
    // The payload of the last good profile file loaded or written here; before a
    // save replaces that file, it is written as its previous save (once).
    std::vector<uint8_t> mPreviousPayload;
    bool mPreviousStored = false;
    // The previous save on disk is one this run loaded or wrote, or the one
    // before the profile file it loaded: a save may replace it. Any other is
    // kept aside first.
    bool mPreviousOwned = false;
    // The profile file being loaded had a section start afresh.
    bool mLoadedPartDropped = false;
    // A save went through since the profile file was loaded.
    bool mSavedSinceLoad = false;
    std::vector<KeptFile> mFilesKeptAside;
    bool mPreviousFailureLogged = false;
    OtherPlatformSave mOtherPlatformSave;
    // The platform code of the "last_profile.dat" found written by another
    // platform, which the next save keeps aside before it writes its own; 0 when none.
    int mOtherPlatformPointerCode = 0;
};
