/*
 * Creates the win, fail, in-level menu, no-moves, friend-passed and heart windows, and installs
 * one opener per window name on the main mode. Each opener fills its window from the request and
 * returns it; the preview-based ones return null when the level's preview can't be read. The start
 * window's opener borrows the map state's window and returns null when there is no map state. The
 * destructor takes every opener and the no-moves window off the mode before deleting the windows,
 * since the openers hold raw pointers to them.
 */
#include "flow/main_mode_windows.h"

#include "dialogs/buy_heart_window.h"
#include "dialogs/fail_level_window.h"
#include "dialogs/ingame_menu_window.h"
#include "dialogs/level_preview.h"
#include "dialogs/nomoves_level_window.h"
#include "dialogs/play_level_window.h"
#include "dialogs/win_level_window.h"
#include "flow/main_mode.h"
#include "flow/main_mode_map_state.h"
#include "social/friend_passed_wnd.h"
#include "format_string.h"
#include "log_system.h"
#include "player/game_properties.h"
#include "player/player_profile.h"

namespace {

// What the windows show of the request's level; false (logged) when its script has no level table.
bool previewOf(const MainMode& mode, const LevelWindowRequest& request, LevelPreview* preview) {
    if (!request.level) return false;
    // The script read is the level's file name plus the mode's suffix plus "_lua", for example "a"
    // with suffix "_x" gives "a_x_lua".
    return readLevelPreview(*request.level, request.level->mFile + mode.getSuffix() + "_lua", preview);
}

}  // namespace

MainModeWindows::MainModeWindows(MainMode& mode) : mMode(mode) {
    // Built when they first open: a level that is won, say, never builds the
    // fail or menu windows.
    constexpr DialogWindow::Build kLater = DialogWindow::Build::OnFirstOpen;
    mWin = new WinLevelWindow(kLater);
    mMenu = new IngameMenuWindow(kLater);
    mFail = new FailLevelWindow(kLater);
    // Built now: its goal wells are the level's goal dial's picture, which a
    // level's first frame then finds loaded (else the dial shows a frame late).
    mNoMoves = new NomovesLevelWindow();
    // The no-moves window is handed to the mode directly, not through an opener.
    mode.setNoMovesWindow(mNoMoves);
    mFriendPassed = new FriendPassedWnd();
    mHeart = new BuyHeartWindow(&mode, kLater);
    // The lambdas capture plain pointers to the mode and the windows, so they stay valid only
    // until the destructor removes the openers.
    MainMode* owner = &mMode;
    BuyHeartWindow* heart = mHeart;
    mMode.setLevelWindowOpener("BuyHeartWindow", [heart](const LevelWindowRequest&) -> DialogWindow* {
        heart->show(false);
        return heart;
    });
    WinLevelWindow* win = mWin;
    FailLevelWindow* fail = mFail;
    mMode.setLevelWindowOpener("WinLevelWindow", [owner, win](const LevelWindowRequest& request) -> DialogWindow* {
        LevelPreview preview;
        // Without a readable preview no window opens, and the caller gets null.
        if (!previewOf(*owner, request, &preview)) return nullptr;
        win->open(preview, request.score, request.silver);
        return win;
    });
    mMode.setLevelWindowOpener("FailLevelWindow", [owner, fail](const LevelWindowRequest& request) -> DialogWindow* {
        LevelPreview preview;
        if (!previewOf(*owner, request, &preview)) return nullptr;
        FailProgress progress;
        progress.outOfTime = request.outOfTime;
        // Each of the request's two goals is copied: its kind, the amount done and the target.
        for (int i = 0; i < 2; ++i) {
            progress.goalKinds[i] = request.goalKinds[i];
            progress.done[i] = request.goalDone[i];
            progress.target[i] = request.goalTarget[i];
        }
        fail->open(preview, request.score, progress);
        return fail;
    });
    FriendPassedWnd* passed = mFriendPassed;
    mMode.setLevelWindowOpener("FriendPassedWnd", [passed](const LevelWindowRequest& request) -> DialogWindow* {
        passed->open(request.level, request.score, request.friendId, request.friendScore);
        return passed;
    });
    IngameMenuWindow* menu = mMenu;
    mMode.setLevelWindowOpener("IngameMenuWindow", [menu](const LevelWindowRequest&) -> DialogWindow* {
        menu->open();
        return menu;
    });
    // The start window is the map's: one window, whoever opens it.
    mMode.setLevelWindowOpener("PlayLevelWindow", [owner](const LevelWindowRequest& request) -> DialogWindow* {
        MainModeMapState* map = owner->getMapState();
        PlayLevelWindow* window = map ? map->getLevelWindow() : nullptr;
        LevelPreview preview;
        // Both the map's window and a readable preview are needed; otherwise null.
        if (!window || !previewOf(*owner, request, &preview)) return nullptr;
        GameProperties* properties = GameProperties::instancePointer();
        // Passive slots are filled in only when a profile exists; otherwise the preview is shown
        // as read.
        if (const PlayerProfile* player = properties ? properties->profile() : nullptr) fillPassiveSlots(*player, &preview);
        // A request mode of 1 is passed as true; any other value is passed as false.
        window->openForLevel(preview, request.mode == 1);
        return window;
    });
}

MainModeWindows::~MainModeWindows() {
    // The same six names the constructor registered, so no opener is left pointing at a deleted
    // window.
    for (const char* name : {"WinLevelWindow", "FailLevelWindow", "PlayLevelWindow", "IngameMenuWindow", "BuyHeartWindow",
                             "FriendPassedWnd"})
        mMode.setLevelWindowOpener(name, nullptr);
    // Cleared before the deletes below, so the mode never holds the freed no-moves window.
    mMode.setNoMovesWindow(nullptr);
    delete mWin;
    delete mFail;
    delete mNoMoves;
    delete mHeart;
    delete mMenu;
    delete mFriendPassed;
}
