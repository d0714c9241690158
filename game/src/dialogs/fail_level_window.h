#pragma once

#include <cstdint>

#include "dialogs/dialog_window.h"
#include "dialogs/level_preview.h"
#include "dialogs/level_window_social.h"

namespace AE {
class TextSceneNode;
}

// How far a failed level came: what ran out and each goal's count (kind 0:
// no goal in that slot). A level without goal kinds measures the score.
struct FailProgress {
    bool outOfTime = false;
    int32_t goalKinds[2] = {0, 0};
    int32_t done[2] = {0, 0};
    int32_t target[2] = {0, 0};
};

// The window after a failed level: what ran out, the score reached and how far
// each goal came. Closes with Replay (its replay button) or Closed.
class FailLevelWindow : public DialogWindow {
public:
    enum Result { Replay = 0, Closed = 1 };

    explicit FailLevelWindow(Build when = Build::Now);
    ~FailLevelWindow() override;

    void open(const LevelPreview& level, int32_t score, const FailProgress& progress = FailProgress());

    void onCloseClicked();
    void onReplayClicked();

    AE::Marker* mLeftPanelMarker = nullptr;
    AE::Marker* mBottomPanelMarker = nullptr;
    AE::TextSceneNode* mScoreNode = nullptr;
    LevelPreview mLevel;
    LevelWindowFriends mFriends;

    // The friends panel follows the window's new layout.
    void relayout() override;

protected:
    void onBuilt() override;
};
