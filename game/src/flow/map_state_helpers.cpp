/*
 * Small stateless helpers shared by the map state code. Each singleton look-up tolerates a missing
 * singleton and returns null, false or a default instead. The vector helpers read translations
 * from world matrices and compute glide positions from time left.
 */
#include "flow/map_state_helpers.h"

#include "animationeditor/marker.h"
#include "animationeditor/scene_node.h"
#include "dialogs/dialog_window_manager.h"
#include "flow/episode.h"
#include "flow/game_state_manager.h"
#include "player/game_properties.h"

namespace map_state {

PlayerProfile* profile() {
    GameProperties* properties = GameProperties::instancePointer();
    // Null when no game properties exist yet.
    return properties ? properties->profile() : nullptr;
}

bool windowsOpen() {
    const DialogWindowManager* windows = DialogWindowManager::instancePointer();
    return windows && windows->isWindowOpen();
}

void playMarker(AE::ISceneNode* node, const char* name) {
    if (AE::Marker* marker = node ? node->findMarker(name) : nullptr) marker->play(true);
}

QV::Vector2<float> worldPoint(const AE::ISceneNode* node) {
    // Takes m20 and m21 of the world matrix as the translation; a null node gives a
    // default-constructed vector.
    return node ? QV::Vector2<float>(node->mWorldMatrix.m20, node->mWorldMatrix.m21) : QV::Vector2<float>();
}

QV::Vector2<float> worldPointOf(AE::ISceneNode* node, const char* child) {
    return worldPoint(node ? node->findNode(child) : nullptr);
}

QV::Vector2<float> designSize() {
    GameStateManager* states = GameStateManager::instancePointer();
    // Falls back to 1280x720 when no state manager exists.
    return states ? states->getDesignScreenSize() : QV::Vector2<float>(1280.0f, 720.0f);
}

QV::Vector2<float> lerp(const QV::Vector2<float>& start, const QV::Vector2<float>& target, float remaining, float full) {
    // f is the fraction of the glide still left. Example: start (0,0), target (100,0), remaining
    // 0.25 and full 1 give f = 0.25 and x = 100 - 100 * 0.25 = 75. remaining == full yields start,
    // and 0 yields target.
    const float f = remaining / full;
    return QV::Vector2<float>(target.x - (target.x - start.x) * f, target.y - (target.y - start.y) * f);
}

float clampTo(float v, float low, float high) {
    if (v < low) return low;
    if (v > high) return high;
    return v;
}

bool partComplete(const EpisodePart* part) {
    // A null or closed part counts as incomplete, and a part with no levels counts as complete.
    if (!part || part->mClosed) return false;
    for (const EpisodeLevel* level : part->mLevels)
        if (!level->mCompleted) return false;
    return true;
}

bool episodeComplete(const Episode* episode) {
    // An episode with no parts counts as complete.
    for (const EpisodePart* part : episode->mParts)
        if (!partComplete(part)) return false;
    return true;
}

}  // namespace map_state
