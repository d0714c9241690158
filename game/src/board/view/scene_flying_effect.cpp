/*
 * Moves an animation scene in a straight line from start to end over a time read from its "#time:"
 * child, then plays its optional "end" marker and tells listeners when that marker ends, or on
 * arrival if there is none. Init starts the optional start marker and reads the time; update steps
 * the position and the scene; onMarkerFinished reports the end marker.
 */
#include "board/view/scene_flying_effect.h"

#include <algorithm>
#include <cstdlib>

#include "animationeditor/scene_draw.h"
#include "animationeditor/scene_node.h"
#include "animationeditor/scene_registry.h"
#include "board/board_fatal.h"

SceneFlyingEffect::SceneFlyingEffect(const std::string& sceneFile, int layer, const QV::Vector2<float>& start,
                                     const QV::Vector2<float>& end, const std::string& startMarker)
    : GameFieldEffect(layer), scene(AE::loadScene(sceneFile)), start(start), end(end) {
    init(sceneFile, startMarker);
}

SceneFlyingEffect::SceneFlyingEffect(AE::ISceneNode* scene, const std::string& sceneFile, int layer,
                                     const QV::Vector2<float>& start, const QV::Vector2<float>& end,
                                     const std::string& startMarker)
    : GameFieldEffect(layer), scene(scene), start(start), end(end) {
    init(sceneFile, startMarker);
}

void SceneFlyingEffect::init(const std::string& sceneFile, const std::string& startMarker) {
    if (!scene) BOARD_SCENE_FATAL(sceneFile, std::string());
    // A missing start marker is skipped without error.
    if (AE::Marker* marker = scene->findMarker(startMarker)) marker->play(true);
    readTimeMarker(sceneFile);
}

void SceneFlyingEffect::readTimeMarker(const std::string& sceneFile) {
    bool found = false;
    for (AE::ISceneNode* child : scene->mChildren) {
        // Matches the name's prefix; atof reads the number after it, giving 0 when there is none,
        // and 0 leaves update neither moving the scene nor finishing.
        if (child->mName.compare(0, 6, "#time:") == 0) {
            duration = timeLeft = float(std::atof(child->mName.c_str() + 6));
            found = true;
            break;
        }
    }
    // Without the node the scene is dropped, so update and draw skip it.
    if (!found) {
        delete scene;
        scene = nullptr;
        BOARD_SCENE_LACKS(sceneFile, "\"#time:\" node");
        return;
    }
    endMarker = scene->findMarker("end");
}

SceneFlyingEffect::~SceneFlyingEffect() { delete scene; }

void SceneFlyingEffect::addListener(SceneFlyingEffectListener* listener) {
    if (listener && std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back(listener);
}

void SceneFlyingEffect::tellListeners() {
    // Iterates a copy, so a listener added from its callback does not disturb the loop.
    const std::vector<SceneFlyingEffectListener*> told = listeners;
    for (SceneFlyingEffectListener* listener : told) listener->onSceneFlyingEffectFinished(this);
    finished = true;
}

void SceneFlyingEffect::update(float dt) {
    if (finished || !scene) return;
    if (timeLeft != 0.0f) {
        // Clamped at 0 so the arrival test below is exact.
        timeLeft = std::max(timeLeft - dt, 0.0f);
        // f falls from 1 to 0: start x 0, end x 100, duration 2, after 0.5 s timeLeft is 1.5, f
        // 0.75, x = 100 - 75 = 25.
        const float f = duration != 0.0f ? timeLeft / duration : 0.0f;
        scene->setPosition(QV::Vector2<float>(end.x - (end.x - start.x) * f, end.y - (end.y - start.y) * f));
        if (timeLeft == 0.0f) {
            // The end marker is listened to only from arrival, so earlier plays of it do not
            // report.
            if (endMarker) {
                endMarker->addListener(this);
                endMarker->play(true);
            } else {
                tellListeners();
            }
        }
    }
    scene->update(dt);
}

void SceneFlyingEffect::draw() {
    if (scene) AE::drawScene(scene);
}

void SceneFlyingEffect::onMarkerFinished(AE::Marker* marker) {
    if (marker == endMarker && !finished) tellListeners();
}
