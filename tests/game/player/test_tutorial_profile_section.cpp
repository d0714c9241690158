/*
 * Checks that tutorial progress is stored as its own section of the profile file.
 * registerTutorialSection ties the sequence list to GameProperties, saveProfile writes each
 * sequence's index beside the profile, and on load the section is applied when the tutorial
 * registers or, if it already has, during loadProfile. The fixture builds two sequences from the
 * same three lessons and destroys them afterwards. A damaged section must leave the profile
 * loaded, the sequences where they were and exactly one warning naming the file.
 */
#include <gtest/gtest.h>

#include "animationeditor/vector_stream.h"
#include "game/player/save_test_util.h"
#include "game/tutorial/scripted_lesson.h"
#include "game/tutorial/tutorial_content.h"
#include "player/game_properties.h"
#include "support/temp_dir.h"
#include "tutorial/tutorial_sequence.h"
#include "player/tutorial_profile_section.h"

namespace {

class TutorialProfileSectionTest : public testing::Test {
protected:
    void SetUp() override {
        // Three lessons per sequence, so index 3 is past the last lesson and counts as finished.
        std::string three = lessons(lesson("name = 'x'") + lesson("name = 'y'") + lesson("name = 'z'"));
        TutorialContent content({{"tutorial_lua", "load = { \"a_lua\", \"b_lua\" }\n"},
                                 {"a_lua", three},
                                 {"b_lua", three}});
        TutorialLessonFactory factory = ScriptedLesson::factory();
        loadTutorialSequences(list, &factory);
        // ASSERT in SetUp stops the test unless both listed sequences loaded.
        ASSERT_EQ(list.size(), 2u);
    }
    void TearDown() override { destroyTutorialSequences(list); }

    TutorialSequenceList list;
    qvtest::TempDir dir;
};

TEST_F(TutorialProfileSectionTest, ProgressTravelsWithTheProfileFile) {
    {
        GameProperties properties(dir.path());
        registerTutorialSection(properties, list);
        list[0]->setCurrentIndex(2);
        list[1]->setCurrentIndex(3);  // finished
        ASSERT_TRUE(properties.saveProfile());
    }
    // Reset in memory so any later value of 2 or 3 can only have come from the file.
    list[0]->setCurrentIndex(0);
    list[1]->setCurrentIndex(0);

    // Loaded before the tutorial plugs in: the bytes wait and are read at registration.
    GameProperties properties(dir.path());
    EXPECT_EQ(list[0]->mCurrentIndex, 0);
    registerTutorialSection(properties, list);
    EXPECT_EQ(list[0]->mCurrentIndex, 2);
    EXPECT_EQ(list[1]->mCurrentIndex, 3);
    // A finished sequence has no current lesson.
    EXPECT_EQ(list[1]->mCurrentLesson, nullptr);

    // Reloading with the tutorial registered reads it during the load.
    list[0]->setCurrentIndex(1);
    // With the section registered, loadProfile(0) restores index 2 over the 1 set just before.
    EXPECT_TRUE(properties.loadProfile(0));
    EXPECT_EQ(list[0]->mCurrentIndex, 2);
}

// A damaged section and records too short for an index: the profile loads,
// the tutorial keeps its place, and one warning names the file.
TEST_F(TutorialProfileSectionTest, DamagedTutorialSectionCostsOnlyTheTutorial) {
    struct Case {
        const char* what;
        const char* tutorial;
        // The part of the expected warning that names the damage; the section bytes above are
        // given in hex.
        const char* says;
    } cases[] = {
        {"payload cut", "02000000 615f6c756100 04000000 01", "damaged (record 0: payload cut short)"},
        {"two short records", "02000000 615f6c756100 02000000 0100 625f6c756100 00000000",
         "of 'a_lua' holds 2 bytes, not an index"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SectionMap sections;
        {
            AE::VectorStream stream(&sections["profile"]);
            PlayerProfile profile;
            // A known silver value shows the profile section still loaded despite the damaged
            // tutorial section.
            profile.mSilver = 999;
            profile.write(stream);
        }
        sections["tutorial"] = savetest::hexBytes(c.tutorial);
        // Both sections are packed into one payload and saved under the name GameProperties loads.
        std::vector<uint8_t> payload = writeSectionTable(sections);
        ASSERT_EQ(writeSaveFileAt(dir.file("profile_0.dat"), payload.data(), int(payload.size()), 0), 0);

        // Index 1 is set before the load and must survive the damaged section.
        list[0]->setCurrentIndex(1);
        testing::internal::CaptureStderr();
        {
            GameProperties properties(dir.path());
            registerTutorialSection(properties, list);  // reads the loaded bytes
            EXPECT_EQ(properties.profile()->mSilver, 999);
        }
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(list[0]->mCurrentIndex, 1);
        const std::string line =
            "WARNING: Save file '" + dir.file("profile_0.dat") + "': tutorial progress " + c.says + "; ignored\n";
        size_t count = 0;
        // Counts every WARNING, so a second warning from any section fails the test.
        for (size_t at = err.find("WARNING"); at != std::string::npos; at = err.find("WARNING", at + 1)) ++count;
        EXPECT_EQ(count, 1u) << err;
        EXPECT_NE(err.find(line), std::string::npos) << err;
    }
}

}  // namespace
