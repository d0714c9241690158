/*
 * Sets up a 1280×720 UI test world with fonts, common UI pictures, English strings and the shop's
 * windows, backed by a profile in a temporary folder, a progress saver, a store and a dialog
 * window manager. The media list is built first and handed to the world at construction; other
 * test worlds start from the same list and add their own. Tests step time with frames, which
 * advances the UI world and then the manager by 0.1 s per step. They click by screen point, by
 * widget centre or by a row tap, and each click is followed by a few frames.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "dialogs/dialog_window.h"
#include "dialogs/dialog_window_manager.h"
#include "player/game_properties.h"
#include "player/progress_saver.h"
#include "player/store.h"
#include "support/font_fixture.h"
#include "support/temp_dir.h"
#include "support/ui_fixture.h"
#include "ui/text_manager.h"
#include "ui/ui_widget.h"

namespace shoptest {

inline std::vector<qvtest::FontMediaFile> media() {
    using qvtest::repositoryFile;
    // These entries carry full repository paths.
    std::vector<qvtest::FontMediaFile> files = {
        repositoryFile("font2_fnt", "fonts/font2.lua"),
        repositoryFile("font2_image", "fonts/font2.png"),
        repositoryFile("font2_mip1_image", "fonts/font2_mip1.png"),
        repositoryFile("font2_mip2_image", "fonts/font2_mip2.png"),
        repositoryFile("small_font_fnt", "fonts/small_font.lua"),
        repositoryFile("small_font_image", "fonts/small_font.png"),
        repositoryFile("small_font_mip1_image", "fonts/small_font_mip1.png"),
        repositoryFile("ui_panel_png", "ui/ui_panel.png"),
        repositoryFile("ui_panel_wide_png", "ui/ui_panel_wide.png"),
        repositoryFile("ui_panel_tall_png", "ui/ui_panel_tall.png"),
        repositoryFile("ui_button_png", "ui/ui_button.png"),
        repositoryFile("ui_list_well_png", "ui/ui_list_well.png"),
        repositoryFile("ui_scroll_track_long_png", "ui/ui_scroll_track_long.png"),
        repositoryFile("ui_scroll_thumb_png", "ui/ui_scroll_thumb.png"),
        repositoryFile("ui_sprites_lua", "ui/ui_sprites.lua"),
        repositoryFile("ui_presets_lua", "ui/ui_presets.lua"),
        repositoryFile("pill_button_ui", "ui/pill_button.lua"),
        repositoryFile("purchase_note_ui", "ui/purchase_note.lua"),
        repositoryFile("ui_note_png", "ui/ui_note.png"),
        repositoryFile("ui_dim_png", "ui/ui_dim.png"),
        repositoryFile("strings_xml", "en/strings.xml"),
    };
    // These names are relative, and each gets "shop/" in front below. Several UI resources share
    // one script, such as the six that read small_windows.lua.
    const std::vector<std::pair<std::string, std::string>> shop = {
        {"small_panel_scene_xml", "small_panel_scene.xml"},
        {"question_panel_scene_xml", "question_panel_scene.xml"},
        {"exit_question_window_ui", "confirm_windows.lua"},
        {"confirm_exit_level_window_ui", "confirm_windows.lua"},
        {"shop_panel_png", "shop_panel.png"},
        {"shop_list_panel_png", "shop_list_panel.png"},
        {"shop_row_png", "shop_row.png"},
        {"shop_buy_png", "shop_buy.png"},
        {"shop_close_png", "shop_close.png"},
        {"valuta_sale_png", "valuta_sale.png"},
        {"valuta_small_png", "valuta_small.png"},
        {"passive_icons_png", "passive_icons.png"},
        {"shop_sprites_lua", "shop_sprites.lua"},
        {"map_sprites_lua", "map_sprites.lua"},
        {"targets_sprites_lua", "targets_sprites.lua"},
        {"buy_valuta_window_ui", "buy_valuta_window.lua"},
        {"buy_valuta_window_scene_xml", "buy_valuta_window_scene.xml"},
        {"shop_list_scene_xml", "shop_list_scene.xml"},
        {"valuta_purchase_item_xml", "valuta_purchase_item.xml"},
        {"blocker_message_window_ui", "small_windows.lua"},
        {"authors_window_ui", "authors_window.lua"},
        {"authors_window_scene_xml", "authors_window_scene.xml"},
        {"help_window_ui", "small_windows.lua"},
        {"save_failed_window_ui", "small_windows.lua"},
        {"everyday_bonus_window_ui", "small_windows.lua"},
        {"holiday_purchase_window_ui", "small_windows.lua"},
        {"info_passive_bonus_window_ui", "small_windows.lua"},
        {"everyday_bonus_window_scene_xml", "everyday_bonus_window_scene.xml"},
        {"holiday_purchase_window_scene_xml", "holiday_purchase_window_scene.xml"},
        {"info_passive_bonus_window_scene_xml", "info_passive_bonus_window_scene.xml"},
        {"buy_bonus_panel_png", "buy_bonus_panel.png"},
        {"buy_more_png", "buy_more.png"},
        {"buy_bonus_window_ui", "buy_bonus_window.lua"},
        {"buy_bonus_window_scene_xml", "buy_bonus_window_scene.xml"},
    };
    // For example, {"shop_row_png", "shop_row.png"} becomes the resource shop_row_png read from
    // shop/shop_row.png.
    for (const auto& [resource, file] : shop) files.push_back(repositoryFile(resource, "shop/" + file));
    return files;
}

// The UI with the game's player data behind it: profile file in a temporary
// folder, progress saver, store and the dialog window manager.
struct ShopWorld {
    // Delegates with the shop's own media list.
    explicit ShopWorld(qvtest::HostDevice device = qvtest::HostDevice::None) : ShopWorld(device, media()) {}
    ShopWorld(qvtest::HostDevice device, const std::vector<qvtest::FontMediaFile>& files) {
        qvtest::UIWorldOptions options;
        options.device = device;
        options.width = 1280;
        options.height = 720;
        world = std::make_unique<qvtest::UIWorld>(files, options);
        world->graphics().texts();
    }
    // One last frame runs first, then the manager is freed ahead of the UI world. The remaining
    // members go afterwards in reverse order of declaration, with the temporary folder last.
    ~ShopWorld() {
        world->frame();
        manager.reset();
        world.reset();
    }
    // Steps are fixed at 0.1 s, the world first and the manager after it, so three frames advance
    // both by 0.3 s.
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            world->frame(0.1f);
            manager->update(0.1f);
        }
    }
    // Three frames follow the click before the caller checks anything.
    void click(float x, float y) {
        world->clickAt(x, y);
        frames(3);
    }
    // A quick tap on a list row: its move, press and release in one frame.
    void tapRow(const QV::Vector2<float>& at) {
        // Runs one frame more than click does.
        world->clickAt(at.x, at.y);
        frames(4);
    }
    // The centre of a widget of that size.
    void clickWidget(DialogWindow& window, const char* name, float w, float h) {
        // The named child must exist, because the lookup result is used unchecked. Its world
        // position is taken as the corner, so a widget at (100, 200) with w 80 and h 40 is clicked
        // at (140, 220).
        const QV::Vector2<float> at = window.mRoot->findChild(name)->getWorldPosition();
        click(at.x + w / 2, at.y + h / 2);
    }
    // Dereferences the properties' profile without a check.
    PlayerProfile& profile() { return *properties.profile(); }

    qvtest::TempDir dir;
    // dir is declared above, so it is built first and its path is ready here; declaring it below
    // this line would read dir before it is built.
    GameProperties properties{dir.path()};
    ProgressSaver saver;
    Store store;
    std::unique_ptr<qvtest::UIWorld> world;
    // The manager is made with the world, so one exists from construction until the destructor
    // frees it.
    std::unique_ptr<DialogWindowManager> manager = std::make_unique<DialogWindowManager>();
};

}  // namespace shoptest
