/*
 * Drives one map arrow through the Regular, Selected and Pressed states, playing the node's
 * "from>to" marker at each change and calling the listener when a press ends over the arrow.
 * update() has to run every frame. It asks isUnderPointer(), which maps the mouse from window
 * coordinates into scene coordinates through the scene camera before hit-testing the node.
 * setState() is the only place the state changes or a marker plays.
 */
#include "flow/map_button.h"

#include <cmath>

#include "animationeditor/marker.h"
#include "animationeditor/movie_camera.h"
#include "animationeditor/scene_node.h"
#include "flow/map_state_helpers.h"
#include "input_manager.h"

MapButton::MapButton(AE::ISceneNode* node, MapButtonListener* listener) : mNode(node), mListener(listener) {}

// Any value other than Selected or Pressed gives "regular", so marker names use only these three
// words.
const char* MapButton::stateName(int state) {
    switch (state) {
        case Selected: return "selected";
        case Pressed: return "pressed";
        default: return "regular";
    }
}

void MapButton::setState(int state) {
    // Setting the same state again plays nothing, so each transition marker plays once per change.
    if (state == mState) return;
    if (mNode) {
        // Example: Selected to Pressed looks for "selected>pressed"; if the marker is missing, the
        // state still changes but nothing animates.
        const std::string name = std::string(stateName(mState)) + ">" + stateName(state);
        if (AE::Marker* marker = mNode->findMarker(name)) marker->play(true);
    }
    mState = state;
}

bool MapButton::isUnderPointer() const {
    QV::InputManager* input = QV::InputManager::instancePointer();
    if (!mNode || !input || !input->getMouse()) return false;
    // A node with a parent uses its scene's camera, while a root node uses its own active camera.
    AE::MovieCamera* camera = mNode->mParent ? mNode->getSceneCamera() : mNode->mActiveCamera;
    const QV::Vector2<int> pointer = input->getMousePosition();
    const QV::Vector2<float> size = map_state::designSize();
    float x = float(pointer.x), y = float(pointer.y);
    if (camera) {
        const QV::Camera view = camera->getWorldTransform();
        // A zero camera scale counts as 1, which keeps the division below finite.
        const float zx = camera->getScale().x != 0.0f ? camera->getScale().x : 1.0f;
        const float zy = camera->getScale().y != 0.0f ? camera->getScale().y : 1.0f;
        // Undoes the camera's zoom about the design screen's centre, then its offset. Example:
        // design width 1280, view.x 100, zoom 2 and pointer x 840 give (640 - 100) + (840 - 640) /
        // 2 = 640.
        x = (size.x / 2 - view.x) + (x - size.x / 2) / zx;
        y = (size.y / 2 - view.y) + (y - size.y / 2) / zy;
    }
    return mNode->hitTest(int(std::trunc(x)), int(std::trunc(y)), true);
}

void MapButton::update() {
    QV::InputManager* input = QV::InputManager::instancePointer();
    if (!mNode || !input || !input->getMouse()) return;
    const bool hit = isUnderPointer();
    switch (mState) {
        case Regular:
            if (!hit) break;
            setState(Selected);
            // A press that comes with the pointer's move onto the arrow presses it at once.
            if (input->isMousePressed()) setState(Pressed);
            break;
        case Selected:
            if (!hit) setState(Regular);
            else if (input->isMouseDown()) setState(Pressed);
            break;
        default:
            // Moving off a pressed arrow drops it to Regular without calling the listener, so
            // dragging away cancels the press.
            if (!hit) {
                setState(Regular);
            } else if (input->isMouseReleased()) {
                // The state is Selected before the listener runs, so a listener that reads
                // getState() sees Selected.
                setState(Selected);
                if (mListener) mListener->onMapButton(this);
            }
            break;
    }
}
