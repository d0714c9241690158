/*
 * Serializes the social-network entries into a byte vector and writes it to a fixed file name in a
 * data folder. If no folder was given, it writes to the user save folder. On success it logs the
 * entry count.
 */
#include "social/facebook_data_saver.h"

#include "animationeditor/vector_stream.h"
#include "format_string.h"
#include "log_system.h"
#include "player/save_file.h"

const char* const kFacebookDataFileName = "facebook_data.dat";

// Layout: a uint32 entry count, then each entry's words as uint32 values. No per-entry length is
// written, so a reader must know how many words an entry holds.
std::vector<uint8_t> encodeFacebookData(const std::vector<FacebookDataEntry>& entries) {
    std::vector<uint8_t> bytes;
    AE::VectorStream s(&bytes);
    AE::writeValue<uint32_t>(s, static_cast<uint32_t>(entries.size()));
    for (const FacebookDataEntry& entry : entries) {
        for (uint32_t word : entry.words) AE::writeValue<uint32_t>(s, word);
    }
    return bytes;
}

FacebookDataSaver::FacebookDataSaver(const std::string& dataFolder) : mDataFolder(dataFolder) {
    // The trailing slash lets the file name be appended directly in save().
    if (!mDataFolder.empty() && mDataFolder.back() != '/') mDataFolder.push_back('/');
}

void FacebookDataSaver::save() {
    const std::string folder = mDataFolder.empty() ? userSaveFolder() : mDataFolder;
    std::vector<uint8_t> payload = encodeFacebookData(entries);
    const int status = writeSaveFileAt(folder + kFacebookDataFileName, payload.data(),
                                       static_cast<int>(payload.size()), currentPlatformCode());
    // A failed write has logged its own error line; tools save without a log.
    QV::LogSystem* log = QV::LogSystem::instancePointer();
    // Status 0 is taken as success; only then is a line logged, and only if a log system exists.
    if (status == 0 && log) log->write(QV::formatString("FACEBOOK data saved: %d entries", int(entries.size())));
}
