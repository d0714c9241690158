/*
 * Runs each booster button as a three-state mouse machine (regular, select, pressed), playing a
 * transition marker on each change. It reports a click to the panel when the press is released
 * over the button. update samples the input manager each frame and feeds handleMouse.
 */
#include "game_helpers/bonus_button.h"

#include "animationeditor/marker.h"
#include "animationeditor/scene_node.h"
#include "game_helpers/bonus_gold_helper.h"
#include "input_manager.h"

void BonusButton::playMarker(const char* name) {
    if (!scene) return;
    if (AE::Marker* marker = scene->findMarker(name)) marker->play(true);
}

void BonusButton::reset() {
    // "regular" is played before "enable" so the enabled look ends up on top.
    playMarker("regular");
    state = Regular;
    enabled = true;
    playMarker("enable");
}

void BonusButton::setEnabled(bool flag) {
    enabled = flag;
    playMarker(flag ? "enable" : "disable");
}

void BonusButton::playHotspot() { playMarker("hotspot"); }

void BonusButton::update() {
    if (!enabled || !scene) return;
    QV::InputManager* input = QV::InputManager::instancePointer();
    if (!input) return;
    const QV::Vector2<int> mouse = input->getMousePosition();
    handleMouse(scene->hitTest(mouse.x, mouse.y, false), input->isMouseDown(), input->isMouseReleased());
}

void BonusButton::handleMouse(bool hit, bool down, bool released) {
    if (!enabled) return;
    // In one frame a hit can move from Regular through Select to Pressed when the mouse is already
    // down. The click fires only on a release while Pressed.
    if (hit) {
        if (state == Regular) {
            state = Select;
            playMarker("regular>select");
        }
        if (state == Select && down) {
            state = Pressed;
            playMarker("select>pressed");
        }
        if (state == Pressed && released) {
            state = Regular;
            playMarker("pressed>regular");
            if (panel) panel->onButtonClicked(this);
        }
        return;
    }
    // Leaving with the mouse held keeps Select. A press dragged off and not yet released stays
    // Pressed, so coming back and releasing over the button still clicks.
    if (state == Select && !down) {
        state = Regular;
        playMarker("select>regular");
    } else if (state == Pressed && released) {
        // Let go outside: no click.
        state = Regular;
        playMarker("pressed>regular");
    }
}
