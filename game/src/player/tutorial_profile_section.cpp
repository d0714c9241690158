/*
 * Builds the profile section that keeps the tutorial's progress. Writing saves the progress
 * straight into the profile stream. Reading first copies every byte left in the stream into a
 * private buffer and parses only that buffer. A parse that fails is logged with the loaded file's
 * path and then ignored. registerTutorialSection supplies that path through a callback, so the
 * path is looked up only when a warning is written.
 */
#include "player/tutorial_profile_section.h"

#include <vector>

#include "animationeditor/vector_stream.h"
#include "player/checked_stream.h"
#include "player/player_data_log.h"
#include "tutorial/tutorial_progress.h"

ProfileSection tutorialProfileSection(TutorialSequenceList& list, std::function<std::string()> fileName) {
    ProfileSection section;
    section.write = [&list](AE::DataStream& stream) { saveTutorialProgress(stream, list); };
    section.read = [&list, fileName](AE::DataStream& stream) {
        // If streamRemaining answers SIZE_MAX, the buffer is left empty, so nothing is read and
        // the parser sees an empty section.
        std::vector<uint8_t> bytes(streamRemaining(stream) == SIZE_MAX ? 0 : streamRemaining(stream));
        if (!bytes.empty()) stream.read(bytes.data(), static_cast<unsigned>(bytes.size()));
        AE::VectorStream section(&bytes);
        std::string problem;
        // Losing the tutorial's place is better than refusing the profile.
        if (!loadTutorialProgress(section, list, &problem))
            logPlayerData("WARNING: Save file '" + (fileName ? fileName() : std::string()) + "': tutorial progress " +
                          problem + "; ignored");
        // The result is always true, so the rest of the profile goes on loading whatever the
        // tutorial parse did.
        return true;
    };
    return section;
}

void registerTutorialSection(GameProperties& properties, TutorialSequenceList& list) {
    properties.registerSection(kTutorialSectionName,
                               tutorialProfileSection(list, [&properties] { return properties.loadedPath(); }));
}
