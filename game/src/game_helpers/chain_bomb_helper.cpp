/*
 * Tracks the chips that carry a chain-bomb layer, counts each one down once per settled step, and
 * when a count reaches zero throws chains from that bomb to randomly chosen plain chips.
 * loadChainBombs gathers the bombs and sets each "left" to its "limit". Once mStepPending is set,
 * update runs step, but only after the board's task queue has emptied. Each chain is a
 * SceneFlyingEffect with this helper as its listener. While any chain flies, the level's dialog
 * count is raised once per chain and refill and falling are switched off;
 * onSceneFlyingEffectFinished undoes both and chains the target if it is still the same live chip.
 */
#include "game_helpers/chain_bomb_helper.h"

#include <algorithm>

#include "animationeditor/scene_node.h"
#include "animationeditor/scene_registry.h"
#include "animationeditor/text_scene_node.h"
#include "board/behavior.h"
#include "board/behavior_kind.h"
#include "board/board_random.h"
#include "board/chip.h"
#include "board/chip_manager.h"
#include "board/drawable.h"
#include "board/game_field.h"
#include "board/game_field_effect.h"
#include "board/task.h"
#include "board/view/drawable_kinds.h"
#include "flow/game_level.h"
#include "format_string.h"
#include "game_helpers/level_board.h"

namespace {

constexpr char kChainScene[] = "chain_twining_scene_xml";

// The chain's flight time where no scene can be loaded (a level without
// pictures): the "#time:" of the chain scene.
constexpr char kHeadlessFlightTime[] = "#time:0.5";

// Builds a bare scene whose only child carries the flight time in its name, so a headless level
// still gets a timed flight. The nodes are handed to the SceneFlyingEffect constructor.
AE::ISceneNode* headlessChainScene() {
    auto* root = new AE::ISceneNode();
    auto* time = new AE::ISceneNode();
    time->mName = kHeadlessFlightTime;
    root->addChild(time, AE::KeepTransform::Local);
    return root;
}

// Returns the first kChainBomb layer or null. Callers use a null result to tell that a chip is no
// longer a bomb.
Behavior* chainBombLayer(Chip* chip) {
    for (Behavior* layer : chip->behaviors)
        if (layer->kind == kChainBomb) return layer;
    return nullptr;
}

}  // namespace

// Lowers the level's dialog count once per raise still recorded in mRaised. If there is no level,
// the recorded raises are simply dropped.
ChainBombHelper::~ChainBombHelper() {
    // Chains still in the air when the rules go: their dialogs go with them.
    if (GameLevel* level = currentGameLevel())
        for (; mRaised > 0; --mRaised) level->decreaseDialogCount();
}

void ChainBombHelper::onLevelStart() {
    // The level load has cleared the board's effects and the dialog count.
    mBombs.clear();
    mFlights.clear();
    // Zeroed without calling decreaseDialogCount, so the destructor will not lower a count that
    // the load already reset.
    mRaised = 0;
}

// For each live pool chip with a bomb layer, sets "left" to "limit" and shows it. For example,
// limit 3 shows 3, then 2 and 1 on the next steps, and throws on the third step.
void ChainBombHelper::loadChainBombs() {
    onLevelStart();
    // mThrown is reset here but not in onLevelStart, so describe's total counts from the last
    // load.
    mThrown = 0;
    GameField* field = currentGameField();
    if (field && field->chipManager) {
        for (Chip* chip : field->chipManager->pool) {
            if (chip->destroyed || !chainBombLayer(chip)) continue;
            mBombs.push_back(chip);
            const int limit = chipIntProperty(chip, "limit");
            setChipIntProperty(chip, "left", limit);
            showCount(chip, limit);
        }
    }
    mStepPending = false;
}

void ChainBombHelper::forgetChip(Chip* chip) {
    auto it = std::find(mBombs.begin(), mBombs.end(), chip);
    if (it != mBombs.end()) mBombs.erase(it);
}

// Writes the number into the "#limit" text nodes of the scene of the layer's first idle drawable.
// A bomb without a layer, without an idle drawable, or with a drawable that is not a SceneDrawable
// is left unchanged.
void ChainBombHelper::showCount(Chip* bomb, int value) {
    Behavior* layer = chainBombLayer(bomb);
    if (!layer || layer->onIdleDrawables.empty()) return;
    auto* drawable = dynamic_cast<SceneDrawable*>(layer->onIdleDrawables.items.front());
    AE::ISceneNode* scene = drawable ? drawable->getScene() : nullptr;
    // The count and, where the scene gives it one, its shadow.
    for (const char* name : {"#limit", "#limit_shadow"}) {
        AE::ISceneNode* node = scene ? scene->findNode(name) : nullptr;
        if (node && node->getType() == AE::kTextNode)
            static_cast<AE::TextSceneNode*>(node)->setText(QV::formatString("%d", value));
    }
}

// Acts only while a step is requested and no task is queued. When destroyMatches(true) returns
// true, the step waits for a later frame with mStepPending still set.
void ChainBombHelper::update(float) {
    if (!mStepPending) return;
    GameField* field = currentGameField();
    if (!field || field->taskManager->size() != 0) return;
    // With a booster or a window at work the count goes on without a sweep.
    if (levelDialogCount() > 0 || !field->destroyMatches(true)) step();
}

// Returns an empty string when there is nothing to report. Otherwise it returns one line such as
// "chainbombs count=1 pending=0 flying=2 thrown=2 3,4:left=5".
std::string ChainBombHelper::describe() const {
    if (mBombs.empty() && mFlights.empty() && mThrown == 0) return std::string();
    std::string line = QV::formatString("chainbombs count=%d pending=%d flying=%d thrown=%d",
                                        static_cast<int>(mBombs.size()), mStepPending ? 1 : 0,
                                        static_cast<int>(mFlights.size()), mThrown);
    for (const Chip* bomb : mBombs)
        line += QV::formatString(" %d,%d:left=%d", static_cast<int>(bomb->position.x),
                                 static_cast<int>(bomb->position.y), chipIntProperty(bomb, "left"));
    return line;
}

void ChainBombHelper::step() {
    // Cleared first, so a step that returns early is not retried.
    mStepPending = false;
    GameField* field = currentGameField();
    if (!field || !field->chipManager) return;
    // A bomb that lost its bomb layer (matched, the chip left plain) counts no more.
    mBombs.erase(std::remove_if(mBombs.begin(), mBombs.end(),
                                [](Chip* bomb) { return bomb->destroyed || !chainBombLayer(bomb); }),
                 mBombs.end());
    // Candidates are live chips whose single layer is kSimple. The list is shared by every bomb
    // that fires in this step, and throwChains removes each pick, so no chip receives two chains
    // from one step.
    std::vector<Chip*> candidates;
    for (Chip* chip : field->chipManager->pool) {
        if (chip->destroyed || chip->behaviors.size() != 1 || chip->behaviors.back()->kind != kSimple) continue;
        candidates.push_back(chip);
    }
    // Bomb and target positions are in cells; multiplying by cellSize gives the coordinates the
    // flying effect works in.
    const float size = static_cast<float>(field->cellSize);
    for (Chip* bomb : mBombs) {
        int left = chipIntProperty(bomb, "left") - 1;
        // A bomb with left 1 drops to 0 here, throws its "chains" count, and restarts from
        // "limit".
        if (left == 0) {
            throwChains(QV::Vector2<float>(bomb->position.x * size, bomb->position.y * size),
                        chipIntProperty(bomb, "chains"), candidates);
            left = chipIntProperty(bomb, "limit");
        }
        showCount(bomb, left);
        setChipIntProperty(bomb, "left", left);
    }
}

// Throws min(chains, candidates) chains; with 5 chains and 3 candidates, 3 fly. Each target is
// drawn with boardRand modulo the list size and then erased from the list. With no candidates
// nothing flies, but holdBoard still runs.
void ChainBombHelper::throwChains(const QV::Vector2<float>& from, int chains, std::vector<Chip*>& candidates) {
    GameField* field = currentGameField();
    GameLevel* level = currentGameLevel();
    if (!field) return;
    const float size = static_cast<float>(field->cellSize);
    const int count = std::min(chains, static_cast<int>(candidates.size()));
    for (int i = 0; i < count; ++i) {
        const size_t pick = static_cast<size_t>(boardRand()) % candidates.size();
        Chip* target = candidates[pick];
        candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(pick));
        const QV::Vector2<float> to(target->position.x * size, target->position.y * size);
        // A headless level gets the built scene; any other level passes only the scene name to the
        // effect.
        auto* flight = level && level->isHeadless()
                           ? new SceneFlyingEffect(headlessChainScene(), kChainScene, kFlightLayer, from, to, "init")
                           : new SceneFlyingEffect(kChainScene, kFlightLayer, from, to, "init");
        flight->addListener(this);
        field->effectList()->add(flight);
        // The target's generation is stored with it, so a chip reused for something else before
        // the chain lands can be recognised.
        mFlights[flight] = {target, target->generation};
        ++mThrown;
        // mRaised counts only raises made on a level, so the landing and the destructor lower
        // exactly those.
        if (level) {
            level->increaseDialogCount();
            ++mRaised;
        }
    }
    holdBoard(field);
}

void ChainBombHelper::holdBoard(GameField* field) {
    // Sets both flags outright. The board is held while any chain is in mFlights and freed once it
    // is empty.
    const bool still = !mFlights.empty();
    field->refillEnabled = !still;
    field->fallEnabled = !still;
}

// Ignores effects this helper did not record. Each recorded landing lowers the dialog count once,
// while raises remain.
void ChainBombHelper::onSceneFlyingEffectFinished(SceneFlyingEffect* effect) {
    auto it = mFlights.find(effect);
    if (it == mFlights.end()) return;
    if (mRaised > 0) {
        if (GameLevel* level = currentGameLevel()) level->decreaseDialogCount();
        --mRaised;
    }
    // Copied before the erase, since erasing invalidates the iterator.
    const Target target = it->second;
    mFlights.erase(it);
    // A target destroyed (or handed out anew) while the chain flew keeps no chain.
    Chip* chip = target.chip;
    if (chip->generation == target.generation && !chip->destroyed && !chip->behaviors.empty())
        chip->behaviors.add(Behavior::createByKind(kChain, chip->group));
    // Runs after the erase, so the last landing re-enables refill and falling.
    if (GameField* field = currentGameField()) holdBoard(field);
}
