/*
 * Starts one scene-path effect that flies from a point, tagged with the group's colour marker.
 * When the field's renderer has an effect list, the scene is loaded, checked for its markers and
 * added to that list. Otherwise the effect is built with no scene and kept by this object, which
 * deletes it in its destructor. After start, arrived, aimAt and finish query, steer and end that
 * one effect.
 */
#include "board/color_flight.h"

#include <memory>
#include <string>

#include "animationeditor/scene_node.h"
#include "animationeditor/scene_registry.h"
#include "board/board_fatal.h"
#include "board/game_field.h"
#include "board/game_field_effect.h"
#include "board/view/game_field_renderer.h"
#include "board/view/scene_path_effect.h"

namespace {
const char* const kScene = "color_fly_effect_xml";
}

const char* colorFlightMarker(int group) {
    static const char* const kNames[] = {"red", "green", "blue", "purple", "yellow", "orange"};
    // Groups 0 to 5 map to named markers; any other group, including a negative one, falls back to
    // "all".
    return group >= 0 && group < 6 ? kNames[group] : "all";
}

ColorFlight::~ColorFlight() {
    if (owned) delete effect;
}

void ColorFlight::start(GameField* field, int group, const QV::Vector2<float>& from) {
    // Only one flight per object: any later start is ignored.
    if (effect) return;
    const std::string marker = colorFlightMarker(group);
    GameFieldEffectList* list = field && field->renderer ? field->renderer->getEffects() : nullptr;
    if (!list) {
        // With no effect list, nothing else holds the effect, so owned marks it for deletion in
        // the destructor.
        effect = new ScenePathEffect(nullptr, marker);
        owned = true;
        effect->setPosition(from);
        return;
    }
    std::string why;
    std::unique_ptr<AE::ISceneNode> scene(AE::loadScene(kScene, &why));
    if (!scene) BOARD_SCENE_FATAL(kScene, why);
    // A scene lacking the group's marker, "point" or "end" is fatal.
    for (const std::string& needed : {marker, std::string("point"), std::string("end")}) {
        if (!scene->findMarker(needed))
            BOARD_SCENE_LACKS(kScene, "marker '" + needed + "'");
    }
    // owned stays false here, so the destructor does not delete an effect that was added to the
    // list.
    effect = new ScenePathEffect(scene.release(), marker);
    effect->setPosition(from);
    list->add(effect);
}

// With no effect started there is nothing to wait for, so the flight counts as arrived.
bool ColorFlight::arrived() const { return !effect || effect->isArrived(); }

void ColorFlight::aimAt(GameField* field, const QV::Vector2<float>& chipPosition) {
    if (!effect) return;
    const float size = float(field->cellSize);
    // The target arrives in cells and is turned into board pixels.
    effect->setTarget(QV::Vector2<float>(chipPosition.x * size, chipPosition.y * size));
}

void ColorFlight::finish() {
    if (effect) effect->finishPath();
}
