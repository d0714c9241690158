/*
 * Shared run of a passive booster that goes off once. fire starts it at once or marks it pending,
 * and update starts a pending one once the board is settled with no dialog or lesson active. start
 * raises the level's dialog count, blocks the owner's other boosters, optionally holds fall and
 * refill, and plays the effect scene's marker. When the marker ends, the subclass's onEffectEnded
 * runs and calls release, which undoes the hold, and finish then clears the profile's flag and
 * saves. replacePlainChips swaps up to three plain chips for the subclass's prototype.
 */
#include "game_helpers/passive_bonus.h"

#include <memory>
#include <sstream>
#include <vector>

#include <pugixml.hpp>

#include "animationeditor/scene_node.h"
#include "animationeditor/scene_registry.h"
#include "animationeditor/scene_xml_reader.h"
#include "board/behavior.h"
#include "board/behavior_kind.h"
#include "board/board_random.h"
#include "board/chip.h"
#include "board/chip_manager.h"
#include "board/game_field.h"
#include "board/game_field_effect.h"
#include "board/move_hint.h"
#include "file.h"
#include "file_system.h"
#include "flow/game_level.h"
#include "format_string.h"
#include "game_helpers/level_board.h"
#include "game_helpers/passive_bonus_helper.h"
#include "log_system.h"
#include "player/game_properties.h"
#include "player/player_profile.h"
#include "player/progress_saver.h"
#include "render_system.h"
#include "tutorial/tutorial_registry.h"

namespace {

constexpr int kChipsToPlace = 3;
// Fall pause set after an emptied chip, giving the board a moment before refilling.
constexpr float kRefillPause = 0.3f;

// Drops the "type" of every Object element at any depth.
void stripObjectTypes(pugi::xml_node node) {
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (std::string(child.name()) == "Object") child.remove_attribute("type");
        stripObjectTypes(child);
    }
}

// The effect scene. A headless run has no sprites to build it with: its
// objects are read as plain nodes, which keeps the markers' timing.
AE::ISceneNode* loadEffectScene() {
    // Null when there is no file system or no effect file. The caller owns the returned scene;
    // playEffect deletes it when it lacks the marker.
    QV::FileSystem* files = QV::FileSystem::instancePointer();
    if (!files || !files->hasFile("default", PassiveBonus::kEffectScene)) return nullptr;
    if (QV::RenderSystem::instancePointer()) return AE::loadScene(PassiveBonus::kEffectScene);
    std::unique_ptr<QV::File> file(files->open("default", PassiveBonus::kEffectScene));
    if (!file) return nullptr;
    std::vector<char> bytes;
    const uint32_t size = QV::readWholeFile(*file, bytes);
    pugi::xml_document document;
    if (!document.load_buffer(bytes.data(), size)) return nullptr;
    stripObjectTypes(document);
    std::ostringstream text;
    document.save(text);
    const std::string plain = text.str();
    AE::ISceneNode* root = nullptr;
    AE::SceneXmlReader reader;
    if (!reader.loadFromMemory(root, PassiveBonus::kEffectScene, plain.data(), plain.size())) return nullptr;
    return root;
}

// Exactly one behaviour, of kind kSimple, and not yet destroyed.
bool isPlainSingleLayer(const Chip* chip) {
    return !chip->destroyed && chip->behaviors.size() == 1 && chip->behaviors.back()->kind == kSimple;
}

}  // namespace

// Marks its effect finished so it cannot call back, then undoes whatever start raised or held and
// release has not undone.
PassiveBonus::~PassiveBonus() {
    GameField* board = field();
    // The effect may outlive this booster (a replay): it must not tell it.
    if (board && mEffect) {
        for (GameFieldEffect* effect : board->effectList()->getEffects())
            if (effect == mEffect) effect->finished = true;
    }
    if (mRaised) {
        if (GameLevel* gameLevel = level()) gameLevel->decreaseDialogCount();
    }
    if (mHeldBoard && board) {
        board->fallEnabled = true;
        board->refillEnabled = true;
    }
}

GameLevel* PassiveBonus::level() { return currentGameLevel(); }

GameField* PassiveBonus::field() { return currentGameField(); }

const char* PassiveBonus::kindName() const {
    switch (getKind()) {
        case kPassiveColor: return "color";
        case kPassiveMoves: return "moves";
        case kPassiveBoom: return "boom";
        default: return "unknown";
    }
}

bool PassiveBonus::canStart() const {
    // Blocked boosters, running lessons and any open dialog all hold the start back.
    return !blocked && !isTutorialLessonActive(getTutorialSequences()) && levelDialogCount() <= 0;
}

void PassiveBonus::fire() {
    // Calls after the booster started or finished are ignored.
    if (done || mStarted) return;
    if (canStart()) start();
    else pending = true;
}

void PassiveBonus::update(float) {
    // A pending booster starts only with no empty or moving cells and an unsettled flag clear,
    // then rechecks canStart.
    if (done || mStarted || !pending || blocked) return;
    // Once the level's end has begun a waiting booster is kept for the next level.
    if (owner && !owner->enabled) return;
    GameField* board = field();
    if (!board || board->hasEmptyOrMovingCell() || board->unsettled) return;
    if (!canStart()) return;
    pending = false;
    start();
}

void PassiveBonus::start() {
    // Set first, so fire and update cannot start it again while it runs.
    mStarted = true;
    if (GameLevel* gameLevel = level()) {
        gameLevel->increaseDialogCount();
        mRaised = true;
    }
    if (owner) owner->setOthersBlocked(this, true);
    GameField* board = field();
    if (holdsBoard()) {
        if (board) {
            board->fallEnabled = false;
            board->refillEnabled = false;
            mHeldBoard = true;
        }
        // Active even with no board to hold.
        active = true;
    }
    playEffect(board);
}

void PassiveBonus::playEffect(GameField* board) {
    const std::string marker = effectMarker();
    QV::logLine(QV::formatString("Passive booster: %s plays '%s'", kindName(), marker.c_str()));
    // Without a board nothing is loaded and no error is logged; the work runs at once.
    AE::ISceneNode* scene = board ? loadEffectScene() : nullptr;
    if (!scene || !scene->findMarker(marker)) {
        // Without its picture the booster still does its work.
        if (board)
            QV::logLine(QV::formatString("ERROR: The passive booster '%s' has no effect '%s' in '%s'; it goes off without it",
                                         kindName(), marker.c_str(), kEffectScene));
        delete scene;
        onSceneEffectFinished(nullptr);
        return;
    }
    const int cs = board->cellSize;
    const float x = static_cast<float>(board->gridWidth * cs) * 0.5f;
    // y adds one cell for odd heights (gridHeight − 1 odd) to half of gridHeight + 1 cells. With
    // cell size 80: height 9 gives 0 + 400 = 400, and height 8 gives 80 + 360 = 440.
    const float y = static_cast<float>(((board->gridHeight - 1) % 2) * cs) +
                    static_cast<float>((board->gridHeight + 1) * cs) * 0.5f;
    auto* effect = new SceneEffect(scene, kEffectScene, kEffectLayer, QV::Vector2<float>(x, y), 0.0f, marker);
    effect->addListener(this);
    mEffect = effect;
    board->effectList()->add(effect);
}

void PassiveBonus::onSceneEffectFinished(SceneEffect* effect) {
    // Null passes, for playEffect's fallback. A finished booster or a foreign effect does nothing.
    if (done || (effect && effect != mEffect)) return;
    mEffect = nullptr;
    onEffectEnded();
}

void PassiveBonus::release() {
    // Each of the dialog count and the board hold is undone once, guarded by its flag, so the
    // destructor will not undo them again.
    if (mRaised) {
        mRaised = false;
        if (GameLevel* gameLevel = level()) gameLevel->decreaseDialogCount();
    }
    if (mHeldBoard) {
        mHeldBoard = false;
        if (GameField* board = field()) {
            board->fallEnabled = true;
            board->refillEnabled = true;
        }
    }
    finish();
}

void PassiveBonus::finish() {
    // The flag goes only once the booster has done its work, and is saved at
    // once: a level left before this keeps the booster for the next one.
    if (GameProperties* properties = GameProperties::instancePointer()) {
        if (PlayerProfile* profile = properties->profile()) {
            const int kind = getKind();
            // Only kinds inside the profile's table are cleared; saving runs regardless.
            if (kind >= 0 && kind < kPassiveBoosterKinds) profile->mPassiveBoosters[kind] = 0;
            if (ProgressSaver* saver = ProgressSaver::instancePointer()) saver->saveNow();
            else properties->saveProfile();
        }
    }
    done = true;
    active = false;
    QV::logLine(QV::formatString("Passive booster done: %s", kindName()));
    // Other boosters may start again only after done is set.
    if (owner) owner->setOthersBlocked(this, false);
}

void PassiveBonus::replacePlainChips() {
    GameField* board = field();
    ChipManager* chips = board ? board->chipManager : nullptr;
    if (!chips) return;
    // Chips at rest in their own cell, not already on their way out.
    std::vector<Chip*> candidates;
    // Candidates are at rest (moveState 0), not being destroyed, unlocked, and the chip their own
    // cell holds at row 1 or below.
    for (Chip* chip : chips->pool) {
        if (!isPlainSingleLayer(chip) || chip->moveState != 0 || chip->destroyInProgress || chip->destroyScheduled ||
            chip->hasProperty("lock"))
            continue;
        const Cell* cell = board->getCell(chip->position.x, chip->position.y);
        if (cell && cell->row >= 1 && cell->chip == chip) candidates.push_back(chip);
    }
    for (int n = 0; n < kChipsToPlace && !candidates.empty(); ++n) {
        // Each chip is removed once picked, so none is picked twice. A pick that fails still uses
        // one of the three.
        const size_t index = static_cast<size_t>(boardRand()) % candidates.size();
        Chip* chip = candidates[index];
        candidates.erase(candidates.begin() + static_cast<long>(index));
        const std::string name = prototypeFor(chip);
        // Nothing to put in its place: the chip stays.
        if (name.empty()) continue;
        if (!chips->findPrototype(name)) {
            QV::logLine(QV::formatString("ERROR: The passive booster '%s' has no chip prototype '%s'", kindName(),
                                         name.c_str()));
            continue;
        }
        Cell* cell = board->getCell(chip->position.x, chip->position.y);
        if (chip->behaviors.countLevelGoals() > 0) {
            // A goal chip counts as destroyed for the goals.
            for (size_t layers = chip->behaviors.size(); layers > 0 && !chip->destroyed; --layers) {
                chip->hitThisFrame = 0;
                chip->destroy(board, false, true);
            }
        } else {
            // A non-goal chip loses only its outer layer. The hint is reset since the board
            // changed, and an emptied chip is marked destroyed with the fall paused.
            board->spawnDestroyDrawables(chip);
            chip->behaviors.popOuterBehavior(board, chip, true);
            board->moveHint->reset();
            if (chip->behaviors.empty()) {
                chip->selected = 0;
                chip->destroyed = 1;
                board->fallPauseTime = kRefillPause;
            }
        }
        // A chip with layers left stays as it is.
        if (!chip->destroyed) continue;
        board->forgetChip(chip);
        Chip* created = chips->createChip(name, cell->column, cell->row);
        if (!created) continue;
        created->moveState = 1;
        // The new chip starts at rest at the cell centre, with no fall into place, and the cell
        // holds it at once.
        created->position = created->target = QV::Vector2<float>(cell->column + 0.5f, cell->row + 0.5f);
        cell->chip = created;
        ++mPlaced;
    }
}
