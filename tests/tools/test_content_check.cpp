// The content check passes on the shipped content and names each fault of a
// damaged copy: a text id without English text, a marker the code needs, a
// level without a limit, with rule values out of range or with a chip list
// that deals nothing or none at all, a sprite missing from its table, a listed
// file that is gone, a picture cut short (a font's and a portrait's too), a
// sound the code formats by number, a sound file that does not play, a level
// listed twice.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>

#include "support/child_process.h"
#include "support/temp_dir.h"

namespace {

struct Checked {
    int exitCode = -1;
    std::string out;
};

// Each run writes its output in a folder of its own: the two tests run side by side.
Checked check(const std::string& media) {
    qvtest::TempDir work;
    qvtest::ChildProcess tool(std::string(QV_BINARY_DIR) + "/content_check", {media, QV_SOURCE_DIR}, work.path());
    EXPECT_TRUE(tool.wait());
    return {tool.exitCode(), tool.stdoutText()};
}

void replaceIn(const std::string& path, const std::string& from, const std::string& to) {
    std::string text = qvtest::readFile(path);
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from << " in " << path;
    text.replace(at, from.size(), to);
    qvtest::writeFile(path, text);
}

TEST(ContentCheck, TheShippedContentPasses) {
    const Checked result = check(QV_SOURCE_DIR "/media");
    EXPECT_EQ(result.exitCode, 0) << result.out;
    EXPECT_NE(result.out.find("content check: "), std::string::npos) << result.out;
}

TEST(ContentCheck, EachFaultOfADamagedCopyIsNamed) {
    qvtest::TempDir dir;
    const std::string media = dir.file("media");
    std::filesystem::copy(QV_SOURCE_DIR "/media", media, std::filesystem::copy_options::recursive);
    replaceIn(media + "/en/strings.xml", "<text>BONUS_ZEUS_TITLE</text>", "<text>BONUS_ZEUS_TITEL</text>");
    replaceIn(media + "/boosters/busters_panel.xml", "<name>hotspot</name>", "<name>hotspots</name>");
    // Rule values: none at all, and each kind of value the game refuses a level for; kinds
    // that truncate to ones the game plays (2 is time, 2.5 is tiles) and half a second are no fault.
    const std::pair<const char*, const char*> levelEdits[] = {
        {"meadow_1", "GameField.LevelLimit = nil"},
        {"meadow_3", "GameField.LevelLimit = -1"},
        {"meadow_4", "GameField.LevelLimitType = 'time'"},
        {"meadow_5", "GameField.LevelGoals = { 99, 5 }"},
        {"meadow_6", "GameField.LevelLimitType = 2\nGameField.LevelGoals = { 2.5, 0 }\nGameField.LevelLimit = 0.5"},
        {"meadow_7", "GameField.LevelLimit = 0"},
        {"meadow_8", "GameField.LevelLimit = 0.5\nGameField.LevelLimitType = 0"},
        // Chip lists: none to deal, only names no prototype has, only prototypes that are never dealt, a map
        // of names, and one name no prototype has beside loaded ones (no fault).
        {"glade_1", "\nGameField.AvailableChips = {}"},
        {"glade_2", "\nGameField.AvailableChips = { 'Nope_X' }"},
        {"glade_3", "\nGameField.AvailableChips = { 'Simple_R', 'Nope_X', 'Simple_G' }"},
        {"glade_4", "\nGameField.AvailableChips = { 'Bomb_R' }"},
        {"meadow_10", "\nGameField.AvailableChips = { Simple_R = true }"}};
    for (const auto& [level, edit] : levelEdits) {
        const std::string file = media + "/levels/" + level + ".lua";
        qvtest::writeFile(file, qvtest::readFile(file) + edit + "\n");
    }
    // A level without its chip list deals nothing, as an empty one.
    replaceIn(media + "/levels/meadow_2.lua",
              " AvailableChips = { \"Simple_R\", \"Simple_G\", \"Simple_B\", \"Simple_Y\", \"Simple_M\" },", "");
    replaceIn(media + "/boosters/gefest_bonus_button.xml", "tablename=\"booster_icon_gefest\"",
              "tablename=\"booster_icon_nope\"");
    std::filesystem::remove(media + "/boosters/booster_icons.png");
    // Pictures cut short: the game refuses to start on the first two (a font's among them) and stops on the
    // last where a friend's portrait shows.
    std::filesystem::resize_file(media + "/level/level_panel.png", 3076);
    std::filesystem::resize_file(media + "/fonts/small_font.png",
                                 std::filesystem::file_size(media + "/fonts/small_font.png") / 3);
    std::filesystem::resize_file(media + "/social/face1.png", 200);
    replaceIn(media + "/filelists/default.lua", "{ name = \"combo7_sound\"", "{ name = \"combo_7_sound\"");
    qvtest::writeFile(media + "/sounds/level_win.ogg", "OggS, but no sound");
    replaceIn(media + "/main_mode.lua", "title = \"1\" },", "title = \"1\" },\n{ file = \"meadow_9\", title = \"X\" },");

    const Checked result = check(media);
    EXPECT_EQ(result.exitCode, 1);
    for (const char* line : {
             "content_check: no English text for the text id 'BONUS_ZEUS_TITLE'",
             "content_check: busters_panel_scene_xml lacks the marker 'hotspot'",
             "content_check: meadow_1_lua at '/levels/meadow_1.lua' has no move or time limit (LevelLimit or LevelTime)",
             "content_check: meadow_2_lua at '/levels/meadow_2.lua' has no AvailableChips (the board would deal no "
             "chip)",
             "content_check: meadow_3_lua at '/levels/meadow_3.lua' has LevelLimit -1 (a limit is a number of moves or "
             "seconds above 0)",
             "content_check: meadow_4_lua at '/levels/meadow_4.lua' has LevelLimitType \"time\" (a number: 0 for moves, "
             "any other for time)",
             "content_check: meadow_5_lua at '/levels/meadow_5.lua' has LevelGoals[1] 99 (a goal kind is a number 0 to 6)",
             "content_check: meadow_7_lua at '/levels/meadow_7.lua' has LevelLimit 0 (no move or time limit)",
             "content_check: meadow_8_lua at '/levels/meadow_8.lua' has LevelLimit 0.5 (a move limit is at least 1 move)",
             "content_check: glade_1_lua at '/levels/glade_1.lua' has AvailableChips {} (names no loaded chip prototype)",
             "content_check: glade_2_lua at '/levels/glade_2.lua' has AvailableChips {\"Nope_X\"} (names no loaded chip "
             "prototype)",
             "content_check: glade_4_lua at '/levels/glade_4.lua' has AvailableChips {\"Bomb_R\"} (deals no plain colour "
             "chip: it names none)",
             "content_check: meadow_10_lua at '/levels/meadow_10.lua' has AvailableChips {Simple_R = boolean} (a map, not a "
             "list of chip prototype names)",
             "content_check: gefest_bonus_button_xml: sprite 'booster_icon_nope' is not in 'booster_sprites_lua'",
             "content_check: 'booster_icons_png' is listed at '/boosters/booster_icons.png', where no file is",
             "content_check: 'level_panel_png' at '/level/level_panel.png' is not a picture the game can decode: "
             "PNG cannot be decoded: unexpected end of data",
             "content_check: 'small_font_image' at '/fonts/small_font.png' is not a picture the game can decode: "
             "PNG cannot be decoded: unexpected end of data",
             "content_check: 'face1_image' at '/social/face1.png' is not a picture the game can decode: "
             "PNG cannot be decoded: unexpected end of data",
             "content_check: the code asks for 'combo7_sound', which no list has",
             "content_check: 'level_win_sound' at '/sounds/level_win.ogg' is not a playable Ogg Vorbis sound",
             "content_check: main_mode_lua at '/main_mode.lua' lists the level 'meadow_9' twice",
         })
        EXPECT_NE(result.out.find(std::string(line) + "\n"), std::string::npos) << line << " in\n" << result.out;
    for (const char* fine : {"meadow_6_lua", "glade_3_lua"})
        EXPECT_EQ(result.out.find(fine), std::string::npos) << fine << " in\n" << result.out;
}

}  // namespace
