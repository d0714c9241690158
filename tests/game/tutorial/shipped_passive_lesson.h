#pragma once

// What the tests of the passive booster lesson over the level start window
// share: the tutorial window's content and the lesson as the game ships it.
#include <gtest/gtest.h>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "lua_script2.h"
#include "support/ui_fixture.h"
#include "tutorial/passive_bonus_tutorial_lesson.h"
#include "tutorial/tutorial_lesson_factory.h"

namespace passivelesson {

inline std::vector<qvtest::FontMediaFile> tutorialMedia() {
    std::vector<qvtest::FontMediaFile> files;
    for (const auto& [resource, file] : std::vector<std::pair<std::string, std::string>>{
             {"tutorial_window_ui", "tutorial/tutorial_window.lua"},
             {"tutorial_window_scene_xml", "tutorial/tutorial_window_scene.xml"},
             {"tutorial_sprites_lua", "tutorial/tutorial_sprites.lua"},
             {"tutorial_panel_png", "tutorial/tutorial_panel.png"},
             {"tutorial_arrow_png", "tutorial/tutorial_arrow.png"},
             {"tutorial_aura_png", "tutorial/tutorial_aura.png"},
             {"tutorial_mask_round_png", "tutorial/mask_round.png"},
         })
        files.push_back(qvtest::repositoryFile(resource, file));
    return files;
}

// The lesson of media/tutorial/passive_booster.lua; null, with a failure, when the file does not give one.
inline std::unique_ptr<PassiveBonusTutorialLesson> shippedLesson(TutorialLessonListener* listener) {
    QV::LuaScript2 script(QV::createLuaState());
    if (luaL_dofile(script.state(), QV_SOURCE_DIR "/media/tutorial/passive_booster.lua") != 0 ||
        luaL_dostring(script.state(), "data = lessons[1].data") != 0 || !script.openTable("data")) {
        ADD_FAILURE() << "media/tutorial/passive_booster.lua gives no lesson";
        return nullptr;
    }
    return std::unique_ptr<PassiveBonusTutorialLesson>(static_cast<PassiveBonusTutorialLesson*>(
        getTutorialLessonFactory().create("PassiveBonusLesson", script, listener)));
}

}  // namespace passivelesson
