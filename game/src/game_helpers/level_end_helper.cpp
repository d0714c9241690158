/*
 * Runs the sequence after a won level. start records the board's solid cells and arms a state
 * machine that update drives: it mutes the ambient sound and plays a win scene, then waits for
 * that scene's finished callback. It clears the matches left on the board, turns each remaining
 * move or time portion into a bomb or wave chip on a random plain chip, and finally sets off bonus
 * chips one at a time until none is left, when mFinished is set. Every step waits for a still
 * board and a kStep interval, and onLevelStart clears it all for the next run.
 */
#include "game_helpers/level_end_helper.h"

#include <algorithm>

#include "animationeditor/marker.h"
#include "animationeditor/scene_node.h"
#include "animationeditor/scene_registry.h"
#include "board/behavior.h"
#include "board/behavior_kind.h"
#include "board/board_random.h"
#include "board/board_sound.h"
#include "board/cell.h"
#include "board/chip.h"
#include "board/chip_manager.h"
#include "board/game_field.h"
#include "board/game_field_effect.h"
#include "board/task.h"
#include "file_system.h"
#include "flow/game_level.h"
#include "flow/game_state_manager.h"
#include "format_string.h"
#include "game_helpers/move_limit_helper.h"
#include "game_helpers/timer_helper.h"
#include "log_system.h"
#include "player/game_properties.h"
#include "player/player_profile.h"
#include "render_system.h"
#include "sound_system/sound_description.h"
#include "sound_system/sound_manager.h"
#include "tutorial/tutorial_registry.h"

namespace {

constexpr char kWinScene[] = "win_effect_scene_xml";
constexpr char kEndEffectsScene[] = "level_bonus_end_effects_xml";
constexpr char kConversionSound[] = "fusion_chip_effect_sound";
constexpr int kWinLayer = 3;

// By the number of conversions so far: bomb, horizontal wave, vertical wave.
const char* const kBonusPrototypes[3] = {"Bomb_%s", "WaveHor_%s", "WaveVer_%s"};
// Frame steps leave a hair of the 0.5 s over; that hair counts as run out.
constexpr float kTimerSlack = 1.0e-4f;

GameLevel* gameLevel() {
    GameStateManager* states = GameStateManager::instancePointer();
    return states ? static_cast<GameLevel*>(states->getGameLevel()) : nullptr;
}

// Scenes are drawn only with a render system; a headless run stands an empty
// scene in, whose marker ends at its first update. So does a scene that does
// not load: the level said so when it loaded its effects, and a win is never
// lost to its decoration.
AE::ISceneNode* loadShownScene(const std::string& name) {
    QV::FileSystem* files = QV::FileSystem::instancePointer();
    std::string why;  // asked for, so the load is not said a second time
    if (QV::RenderSystem::instancePointer() && files && files->hasFile("default", name))
        if (AE::ISceneNode* scene = AE::loadScene(name, &why)) return scene;
    auto* scene = new AE::ISceneNode();
    scene->addMarker(new AE::Marker("init"));
    return scene;
}

bool isBonusChip(const Chip* chip) {
    // Any layer kind from kBombStage1 through kSuperStar counts, so the test depends on the order
    // of those kinds.
    for (const Behavior* layer : chip->behaviors)
        if (layer->kind >= kBombStage1 && layer->kind <= kSuperStar) return true;
    return false;
}

}  // namespace

LevelEndHelper::LevelEndHelper() {
    if (QV::SoundManager* sound = QV::SoundManager::instancePointer()) {
        QV::SoundDescription description;
        description.fileName = kConversionSound;
        // The conversion sound is held for the helper's lifetime and released in the destructor.
        mSound = sound->acquireOrLoadResource(description);
    }
    QV::FileSystem* files = QV::FileSystem::instancePointer();
    // Without a render system or the file mEndEffects is not loaded; the destructor deletes
    // whatever it holds.
    if (QV::RenderSystem::instancePointer() && files && files->hasFile("default", kEndEffectsScene))
        mEndEffects = AE::loadScene(kEndEffectsScene);
}

LevelEndHelper::~LevelEndHelper() {
    if (QV::SoundManager* sound = QV::SoundManager::instancePointer()) {
        if (mSound) sound->releaseResource(mSound);
    }
    delete mEndEffects;
    // A win effect still on the board must not tell a deleted listener.
    if (GameField* board = field()) {
        for (GameFieldEffect* effect : board->effectList()->getEffects())
            if (effect == mEffect) effect->finished = true;
    }
}

GameField* LevelEndHelper::field() {
    GameLevel* level = gameLevel();
    return level ? level->getField() : nullptr;
}

void LevelEndHelper::start(LimitHelper* limit) {
    // A second call is ignored until onLevelStart clears mStarted.
    if (mStarted) return;
    mStarted = true;
    mState = kWinEffect;
    mLimit = limit;
    mCandidates.clear();
    mGivenUp.clear();
    mTried = nullptr;
    GameField* board = field();
    if (!board) return;
    // Candidates are the solid cells of rows 1 to gridHeight; row 0 is left out.
    for (int row = 1; row <= board->gridHeight; ++row)
        for (int column = 0; column < board->gridWidth; ++column)
            if (Cell* cell = board->cellAt(column, row); cell && cell->solidity > 0) mCandidates.push_back(cell);
}

void LevelEndHelper::onLevelStart() {
    mStarted = false;
    // mConversions is not cleared here; the win-effect state resets it.
    mFinished = false;
    mState = kWinEffect;
    mCandidates.clear();
    mGivenUp.clear();
    mTried = nullptr;
    mEffect = nullptr;
}

std::string LevelEndHelper::describe() const {
    return QV::formatString("levelend %s state %d conversions %d", mFinished ? "finished" : mStarted ? "started" : "idle",
                            mState, mConversions);
}

void LevelEndHelper::playWinEffect(GameField* board) {
    const int cs = board->cellSize;
    // The scene is centred on the grid. With cellSize 64, 9 rows give y = 0 + 10*64/2 = 320 and 8
    // rows give 64 + 9*64/2 = 352, one more cell for even heights.
    const float x = static_cast<float>(board->gridWidth * cs) * 0.5f;
    const float y = static_cast<float>(((board->gridHeight - 1) % 2) * cs) +
                    static_cast<float>((board->gridHeight + 1) * cs) * 0.5f;
    auto* effect = new SceneEffect(loadShownScene(kWinScene), kWinScene, kWinLayer, QV::Vector2<float>(x, y), 0.0f, "init");
    // mEffect lets the callback and the destructor recognise this effect among the board's others.
    effect->addListener(this);
    mEffect = effect;
    board->effectList()->add(effect);
}

void LevelEndHelper::onSceneEffectFinished(SceneEffect* effect) {
    if (effect == mEffect) mEffect = nullptr;
    // Leaves the waiting state and gives the ambient sound back the profile's music volume, which
    // the first state muted.
    mState = kSettle;
    GameProperties* properties = GameProperties::instancePointer();
    GameLevel* level = gameLevel();
    if (level && properties && properties->profile()) level->setAmbientVolume(properties->profile()->mMusicVolume);
}

void LevelEndHelper::update(float dt) {
    if (!mStarted || mFinished) return;
    GameField* board = field();
    if (!board) return;
    // Nothing advances, timers included, while a tutorial lesson runs, the board is unsettled or
    // tasks are queued, so each step starts from a still board.
    if (isTutorialLessonActive(getTutorialSequences()) || board->unsettled || board->taskManager->size() > 0) return;
    switch (mState) {
        case kWinEffect:
            if (GameLevel* level = gameLevel()) level->setAmbientVolume(0.0f);
            mConversions = 0;
            mTimer = kStep;
            mState = kWaitEffect;
            playWinEffect(board);
            break;
        // Only onSceneEffectFinished leaves this state.
        case kWaitEffect:
            break;
        case kSettle:
            mTimer -= dt;
            if (mTimer > kTimerSlack) break;
            mTimer = kStep;
            // While a pass still destroys matches, the state stays and tries again a kStep later.
            if (board->destroyMatches(true)) break;
            // With no limit, or one already used up, the conversions are skipped.
            mState = !mLimit || mLimit->isExhausted() ? kSetOff : kConvert;
            break;
        case kConvert:
            mTimer -= dt;
            if (mTimer > kTimerSlack) break;
            // One conversion per kStep; the last spent unit or a missing board moves on to setting
            // off.
            if (!convertMoveToBonusChip()) mState = kSetOff;
            mTimer = kStep;
            break;
        case kSetOff:
            // Grows with every frame that gets past the guard above, so the patience counts only
            // time the board was still.
            mTriedFor += dt;
            mTimer -= dt;
            if (mTimer > kTimerSlack) break;
            if (!setOffBonusChip()) {
                mState = kFinished;
                mFinished = true;
            }
            mTimer = kStep;
            break;
        default:
            break;
    }
}

void LevelEndHelper::spendOne() {
    if (!mLimit) return;
    // Kind 1 is handled as a move limit and loses one move; kind 2 as a timer and loses
    // kTimePortion, not going below 0; other kinds lose nothing.
    if (mLimit->getKind() == 1) {
        auto* moves = static_cast<MoveLimitHelper*>(mLimit);
        moves->setCount(moves->remaining() - 1, false);
    } else if (mLimit->getKind() == 2) {
        auto* time = static_cast<TimerHelper*>(mLimit);
        time->setRemaining(std::max(time->remaining() - kTimePortion, 0.0f));
    }
}

bool LevelEndHelper::convertMoveToBonusChip() {
    GameField* board = field();
    if (!board) return false;
    if (!mCandidates.empty()) {
        const size_t index = static_cast<size_t>(boardRand()) % mCandidates.size();
        Cell* cell = mCandidates[index];
        // Moving the last candidate into the picked slot removes it in constant time; order does
        // not matter to a random pick.
        mCandidates[index] = mCandidates.back();
        mCandidates.pop_back();
        Chip* chip = cell->chip;
        // Only a plain chip of a colour turns into a bonus chip; the pick costs nothing otherwise.
        if (!chip || chip->destroyed || chip->group < 0 || chip->group > 5 || chip->behaviors.size() != 1 ||
            chip->behaviors.back()->kind != kSimple)
            return true;
        const int group = chip->group;
        board->forgetChip(chip);
        chip->destroyed = 1;
        chip->behaviors.clear();
        const char letter[2] = {groupLetter(group), '\0'};
        // The prototype cycles with the count: the fifth conversion (mConversions 4) uses
        // "WaveHor_%s" with the group's letter.
        const std::string name = QV::formatString(kBonusPrototypes[mConversions % 3], letter);
        Chip* created = board->chipManager ? board->chipManager->createChip(name, cell->column, cell->row) : nullptr;
        if (created) {
            cell->chip = created;
            // Put in its place at rest: a landing would hold the board (and the run) a frame.
            created->moveState = 0;
            created->position = QV::Vector2<float>(cell->column + 0.5f, cell->row + 0.5f);
            created->target = created->position;
            playBoardSound(mSound, kConversionSound);
        } else {
            // The unit is still spent below.
            QV::logLine("ERROR: The level end has no chip prototype '" + name + "'");
        }
    }
    // With no candidates left each call still spends a unit, so the remaining limit drains and the
    // state moves on.
    spendOne();
    ++mConversions;
    return mLimit && !mLimit->isExhausted();
}

bool LevelEndHelper::setOffBonusChip() {
    GameField* board = field();
    ChipManager* chips = board ? board->chipManager : nullptr;
    if (!chips) return false;
    auto givenUp = [&](const Chip* chip) {
        // A chip counts as given up only with the generation it had then, so a pool object reused
        // for a new chip is tried again.
        return std::find(mGivenUp.begin(), mGivenUp.end(), std::make_pair(const_cast<Chip*>(chip), chip->generation)) !=
               mGivenUp.end();
    };
    for (Chip* chip : chips->pool) {
        if (chip->destroyed) continue;
        // A bomb in its second stage is still going off; the step waits for it before setting off
        // another.
        if (chip->hasBehavior(kBombStage2)) return true;
        if (!isBonusChip(chip) || givenUp(chip)) continue;
        // A new chip or generation restarts the patience clock; the same chip still standing is
        // set off again each step until kSetOffPatience runs out.
        if (chip != mTried || chip->generation != mTriedGeneration) {
            mTried = chip;
            mTriedGeneration = chip->generation;
            mTriedFor = 0.0f;
        } else if (mTriedFor >= kSetOffPatience) {
            // It keeps refusing: leave it and go on with the others.
            QV::logLine(QV::formatString("WARNING: The bonus chip at %d %d did not go off; the level end goes on without it",
                                         static_cast<int>(chip->position.x), static_cast<int>(chip->position.y)));
            mGivenUp.emplace_back(chip, chip->generation);
            mTried = nullptr;
            continue;
        }
        chip->destroy(board, true, false);
        return true;
    }
    // False once no live bonus chip outside mGivenUp remains, which ends the sequence.
    return false;
}
