#pragma once

#include <initializer_list>
#include <string>

namespace AE {
class ISceneNode;
}
class Chip;
class PlayerProfile;

// What the boosters and their panel share.

// The player's profile; null without game properties.
PlayerProfile* boosterProfile();
// The profile's stock of a booster kind, 0 for a kind outside 0..3.
int boosterStock(int kind);
// Saves the profile after its booster stock changed: through the progress
// saver when there is one, else directly.
void saveBoosterStock();
// A scene of the boosters. Only a run that draws loads the file (its sprites
// need the renderer); a headless run gets a bare node with those markers,
// which end at their first update.
AE::ISceneNode* loadBoosterScene(const std::string& name, std::initializer_list<const char*> markers);
// Whether a live chip carries a bonus-chip layer (kinds 10 to 24).
bool isLiveBonusChip(const Chip* chip);
// The id of a booster's sound, registered for the rest of the run the first
// time it is asked for (0 without a sound manager or when it cannot load).
int boosterSound(int& id, const char* name);
// The log's lines when a booster is fired and when it has handed the board back.
void logBoosterFired(int kind);
void logBoosterDone(int kind);
