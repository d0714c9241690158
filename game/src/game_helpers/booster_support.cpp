/*
 * Shared helpers for boosters: they look up the profile, read stock within bounds, and save it.
 * They also load scenes (bare nodes when nothing draws), test for bonus chips, cache sound ids and
 * write log lines.
 */
#include "game_helpers/booster_support.h"

#include "format_string.h"
#include "log_system.h"

#include "animationeditor/marker.h"
#include "animationeditor/scene_node.h"
#include "animationeditor/scene_registry.h"
#include "board/behavior.h"
#include "board/behavior_kind.h"
#include "board/chip.h"
#include "file_system.h"
#include "player/game_properties.h"
#include "player/player_profile.h"
#include "player/progress_saver.h"
#include "render_system.h"
#include "sound_system/sound_manager.h"

PlayerProfile* boosterProfile() {
    GameProperties* properties = GameProperties::instancePointer();
    return properties ? properties->profile() : nullptr;
}

int boosterStock(int kind) {
    PlayerProfile* profile = boosterProfile();
    // Also 0 when there is no profile, so callers treat a missing profile as empty stock.
    if (!profile || kind < 0 || kind >= kBoosterKinds) return 0;
    return profile->mBoosterCounts[kind];
}

void saveBoosterStock() {
    if (ProgressSaver* saver = ProgressSaver::instancePointer()) {
        // The progress saver is preferred; without it, the profile is saved directly through game
        // properties.
        saver->saveNow();
    } else if (GameProperties* properties = GameProperties::instancePointer()) {
        properties->saveProfile();
    }
}

AE::ISceneNode* loadBoosterScene(const std::string& name, std::initializer_list<const char*> markers) {
    if (QV::RenderSystem::instancePointer()) {
        QV::FileSystem* files = QV::FileSystem::instancePointer();
        // Unlike the panel's loader, a missing file returns null here rather than stopping the
        // game.
        return files && files->hasFile("default", name) ? AE::loadScene(name) : nullptr;
    }
    auto* scene = new AE::ISceneNode();
    scene->mName = name;
    for (const char* marker : markers) scene->addMarker(new AE::Marker(marker));
    return scene;
}

bool isLiveBonusChip(const Chip* chip) {
    if (!chip || chip->destroyed) return false;
    for (const Behavior* layer : chip->behaviors)
        if (layer->kind >= kBombStage1 && layer->kind <= kSuperStar) return true;
    return false;
}

int boosterSound(int& id, const char* name) {
    // A nonzero id is the cache, held in the caller's int. A load that returns 0 leaves the id at
    // 0, so the next call tries again.
    if (id != 0) return id;
    QV::SoundManager* sound = QV::SoundManager::instancePointer();
    if (!sound) return 0;
    QV::SoundDescription description;
    description.fileName = name;
    description.priority = 1000;
    id = sound->acquireOrLoadResource(description);
    return id;
}

namespace {

const char* boosterName(int kind) {
    static const char* const kNames[] = {"comet", "light", "arrow", "detonator"};
    // Kinds outside 0..3 are logged as "unknown".
    return kind >= 0 && kind < 4 ? kNames[kind] : "unknown";
}

}  // namespace

void logBoosterFired(int kind) { QV::logLine(QV::formatString("Booster fired: %s", boosterName(kind))); }

void logBoosterDone(int kind) { QV::logLine(QV::formatString("Booster done: %s", boosterName(kind))); }
