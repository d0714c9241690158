/*
 * Plays an animation scene at a fixed point once a delay has run out, and tells its listeners when
 * a named marker in it finishes. Both constructors only differ in whether the scene is loaded from
 * its file or handed in; init then places it, subscribes to the marker and starts it. Update
 * spends the delay before the scene advances, and draw shows nothing until then.
 */
#include "board/view/scene_effect.h"

#include <algorithm>

#include "animationeditor/scene_draw.h"
#include "animationeditor/scene_node.h"
#include "animationeditor/scene_registry.h"
#include "board/board_fatal.h"

SceneEffect::SceneEffect(const std::string& sceneFile, int layer, const QV::Vector2<float>& position, float delay,
                         const std::string& markerName)
    : GameFieldEffect(layer), scene(AE::loadScene(sceneFile)), delay(delay) {
    init(sceneFile, position, markerName);
}

SceneEffect::SceneEffect(AE::ISceneNode* scene, const std::string& sceneFile, int layer,
                         const QV::Vector2<float>& position, float delay, const std::string& markerName)
    : GameFieldEffect(layer), scene(scene), delay(delay) {
    init(sceneFile, position, markerName);
}

void SceneEffect::init(const std::string& sceneFile, const QV::Vector2<float>& position,
                       const std::string& markerName) {
    if (!scene) BOARD_SCENE_FATAL(sceneFile, std::string());
    scene->setPosition(position);
    marker = scene->findMarker(markerName);
    // Without the marker the scene is deleted and nulled, so update, draw and the destructor all
    // skip it.
    if (!marker) {
        delete scene;
        scene = nullptr;
        BOARD_SCENE_LACKS(sceneFile, "marker '" + markerName + "'");
        return;
    }
    marker->addListener(this);
    marker->play(true);
}

SceneEffect::~SceneEffect() { delete scene; }

// Null and already listed listeners are ignored, so each hears the end once.
void SceneEffect::addListener(SceneEffectListener* listener) {
    if (listener && std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back(listener);
}

void SceneEffect::update(float dt) {
    // The frame that crosses zero is spent on the delay: with 0.1 left and dt 0.25, delay becomes
    // -0.15 and the scene first advances next frame.
    if (delay > 0.0f) {
        delay -= dt;
        return;
    }
    if (scene) scene->update(dt);
}

void SceneEffect::draw() {
    if (delay <= 0.0f && scene) AE::drawScene(scene);
}

void SceneEffect::onMarkerFinished(AE::Marker* ended) {
    // Other markers of the scene, or a second end, are ignored.
    if (ended != marker || finished) return;
    // Iterates a copy, so a listener added from its callback does not disturb the loop.
    const std::vector<SceneEffectListener*> told = listeners;
    for (SceneEffectListener* listener : told) listener->onSceneEffectFinished(this);
    finished = true;
}
