#pragma once

#include <vector>

#include "dialogs/buy_valuta_window.h"
#include "flow/game_level.h"
#include "flow/game_state_manager.h"
#include "game/dialogs/shop_world.h"
#include "game_helpers/limit_helper.h"

namespace purchasetest {

// The shop's content, the booster icons and the level's moves or time panel with its flight sound.
inline std::vector<qvtest::FontMediaFile> media() {
    using qvtest::repositoryFile;
    std::vector<qvtest::FontMediaFile> files = shoptest::media();
    files.push_back(repositoryFile("booster_icons_png", "boosters/booster_icons.png"));
    files.push_back(repositoryFile("limit_helper_ui", "level/ingame/ingame_interface.lua"));
    files.push_back(repositoryFile("limit_panel_scene_xml", "level/ingame/limit_panel.xml"));
    files.push_back(repositoryFile("level_counter_png", "level/level_counter.png"));
    files.push_back(repositoryFile("flight_silver_star_the_level_sound", "sounds/flight_silver_star.ogg"));
    return files;
}

// The player's data, the currency shop and a level state for the limits.
struct World {
    explicit World(qvtest::HostDevice device = qvtest::HostDevice::None) : w(device, media()) {
        states.registerState(level);
    }
    // Frames of the UI and the windows, and of a limit when one is given.
    void frames(int count, LimitHelper* limit = nullptr) {
        for (int i = 0; i < count; ++i) {
            w.frames(1);
            if (limit) limit->update(0.1f);
        }
    }
    shoptest::ShopWorld w;
    BuyValutaWindowSingleton shop;
    GameStateManager states{1280, 720};
    GameLevel* level = new GameLevel();  // owned by the states
};

}  // namespace purchasetest
