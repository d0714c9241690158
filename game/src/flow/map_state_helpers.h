#pragma once

#include "vector2.h"

// What the episode map's state files share: small look-ups on the profile,
// the windows and the scene, and the arithmetic of its glides.
namespace AE {
class ISceneNode;
}
class PlayerProfile;
struct Episode;
struct EpisodePart;

namespace map_state {

PlayerProfile* profile();
bool windowsOpen();
void playMarker(AE::ISceneNode* node, const char* name);
// The translation of the node's own world matrix.
QV::Vector2<float> worldPoint(const AE::ISceneNode* node);
QV::Vector2<float> worldPointOf(AE::ISceneNode* node, const char* child);
QV::Vector2<float> designSize();
// The point `remaining` of `full` seconds short of `target`, from `start`.
QV::Vector2<float> lerp(const QV::Vector2<float>& start, const QV::Vector2<float>& target, float remaining, float full);
float clampTo(float v, float low, float high);
bool partComplete(const EpisodePart* part);
bool episodeComplete(const Episode* episode);

}  // namespace map_state
