#pragma once

namespace AE {
class ISceneNode;
}
class BonusGoldHelper;

// One booster's button on the boosters panel: its scene (a child of the
// slot's node) and its mouse state.
class BonusButton {
public:
    enum State { Regular = 0, Select = 1, Pressed = 2 };

    BonusButton(AE::ISceneNode* scene, BonusGoldHelper* panel) : scene(scene), panel(panel) {}

    // Back to the idle look: regular and enabled.
    void reset();
    void setEnabled(bool flag);
    void playHotspot();
    // The mouse over the button, from the input manager; only while enabled.
    void update();
    // The same for a given mouse: over the button, held, released this frame.
    void handleMouse(bool hit, bool down, bool released);
    // Plays a marker of the button's scene; a missing one is skipped.
    void playMarker(const char* name);

    AE::ISceneNode* scene;  // owned by the slot node's tree
    int state = Regular;
    BonusGoldHelper* panel;  // not owned
    bool enabled = true;
};
