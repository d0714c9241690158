/*
 * Spreads ice over the board from chips that carry the kIce layer. Each freeze walks outward from
 * every live source and adds or deepens an ice layer (stage 1, then 2, then 3) on plain chips
 * within the radius, and fully frozen chips pass the walk on. readLevel picks the mode: in a timed
 * level onLimitChanged freezes each time the remaining limit falls to the threshold, and otherwise
 * update freezes once the board is still after mFreezeAfterMove is set. onNeighbourDestroyed lets
 * a destroyed ordinary chip break an iced neighbour, and the stage layers are copies of one cached
 * prototype per stage.
 */
#include "game_helpers/ice_helper.h"

extern "C" {
#include <lua.h>
}

#include <algorithm>
#include <cmath>
#include <deque>
#include <vector>

#include "board/behavior.h"
#include "board/behavior_kind.h"
#include "board/chip.h"
#include "board/chip_manager.h"
#include "board/game_field.h"
#include "board/game_field_effect.h"
#include "board/task.h"
#include "board/view/field_effects.h"
#include "flow/game_level.h"
#include "format_string.h"
#include "game_helpers/level_board.h"
#include "lua_script2.h"

namespace {

bool hasIceKind(const Chip* chip) {
    return chip->hasBehavior(kIce) || chip->hasBehavior(kIceChip1) || chip->hasBehavior(kIceChip2) ||
           chip->hasBehavior(kIceChip3);
}

// A number of the open table, truncated; absent when not a finite number.
bool readNumber(QV::LuaScript2& script, const char* key, int* out) {
    // Numeric strings count as Lua converts them. The field is popped before any check, so every
    // path leaves the stack as it found it. A missing or wrong-typed key leaves *out untouched,
    // keeping the caller's default.
    lua_State* L = script.state();
    script.pushField(key);
    const bool ok = lua_type(L, -1) == LUA_TNUMBER || (lua_type(L, -1) == LUA_TSTRING && lua_isnumber(L, -1));
    double value = ok ? lua_tonumber(L, -1) : 0.0;
    lua_pop(L, 1);
    if (!ok || !std::isfinite(value)) return false;
    // Clamping first keeps the cast to int defined for huge values: 3e9 becomes 1000000, and -7.9
    // truncates to -7.
    value = std::clamp(value, -1.0e6, 1.0e6);
    *out = static_cast<int>(value);
    return true;
}

// Removes the outermost layer of that kind; false when the chip has none.
bool removeLayer(Chip* chip, int kind) {
    auto& items = chip->behaviors.items;
    // Searching from the back takes the last such layer in the list; std::next(it).base() is the
    // forward iterator at that same element.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if ((*it)->kind != kind) continue;
        delete *it;
        items.erase(std::next(it).base());
        return true;
    }
    return false;
}

}  // namespace

IceHelper::IceHelper() = default;

IceHelper::~IceHelper() = default;

void IceHelper::readLevel(QV::LuaScript2& script) {
    int type = 0;
    readNumber(script, "LevelLimitType", &type);
    // Any other type, a missing key included, leaves the level untimed.
    mTimed = type == 1;
    int limit = 0;
    // The limit's own fallback: a level may give its time as "LevelTime".
    if (!readNumber(script, "LevelLimit", &limit)) readNumber(script, "LevelTime", &limit);
    // With a limit of 60 the first freeze comes when the limit reaches 60 minus kTimedPeriod;
    // untimed levels keep 0 and never consult it.
    mThreshold = mTimed ? limit - kTimedPeriod : 0;
    mRadius = kDefaultRadius;
    readNumber(script, "radius", &mRadius);
    // At least 1, so the walk starts with a depth of 0 or more.
    if (mRadius < 1) mRadius = 1;
    mFreezeAfterMove = false;
    mFreezes = 0;
}

void IceHelper::onLimitChanged(int, int newValue) {
    if (!mTimed) return;
    // With a threshold of 50 and a period of 10, a value of 50 freezes and lowers the threshold to
    // 40; a later 65 is above 40 + 10, so the threshold becomes 55. A drop past several thresholds
    // in one call freezes once and lowers it by one period.
    if (newValue <= mThreshold) {
        freeze();
        mThreshold -= kTimedPeriod;
    } else if (newValue > mThreshold + kTimedPeriod) {
        mThreshold = newValue - kTimedPeriod;  // time was added
    }
}

bool IceHelper::onNeighbourDestroyed(Chip* destroyed, Chip* neighbour) {
    if (!destroyed || !neighbour) return false;
    // Ice and wall kinds breaking do not pass the break on; the result is true only when the
    // neighbour was broken.
    if (hasIceKind(destroyed) || destroyed->hasBehavior(kWall) || destroyed->hasBehavior(kDWall) ||
        destroyed->hasBehavior(kCWall))
        return false;
    if (!hasIceKind(neighbour)) return false;
    neighbour->destroy(currentGameField(), false, false);
    return true;
}

void IceHelper::update(float) {
    // Timed levels freeze from onLimitChanged instead; the pending flag is cleared only when the
    // freeze runs.
    if (mTimed || !mFreezeAfterMove) return;
    GameField* field = currentGameField();
    // Queued tasks mean the board is still moving, so the check repeats on a later frame.
    if (!field || field->taskManager->size() != 0) return;
    // Matches left by the move first; the freeze waits for a still board.
    if (levelDialogCount() <= 0 && field->destroyMatches(true)) return;
    mFreezeAfterMove = false;
    freeze();
}

int IceHelper::getKind() const { return 5; }

std::string IceHelper::describe() const {
    int sources = 0;
    if (GameField* field = currentGameField(); field && field->chipManager)
        for (const Chip* chip : field->chipManager->pool) sources += !chip->destroyed && chip->hasBehavior(kIce);
    if (sources == 0 && mFreezes == 0) return std::string();
    return QV::formatString("ice timed=%d threshold=%d radius=%d pending=%d freezes=%d", mTimed ? 1 : 0, mThreshold,
                            mRadius, mFreezeAfterMove ? 1 : 0, mFreezes);
}

Behavior* IceHelper::stageLayer(int kind, int colour) {
    // The cache is indexed by kind - kIceChip1, so kind must be one of the three stage kinds. The
    // prototype is built once with the colour of the first call; each call returns a new copy that
    // the caller adds to a chip.
    const int index = kind - kIceChip1;
    if (!mStages[index]) mStages[index].reset(Behavior::createByKind(kind, colour));
    return new Behavior(*mStages[index]);
}

void IceHelper::freeze() {
    GameField* field = currentGameField();
    if (!field || !field->chipManager || field->rows.empty()) return;
    // A radius past the grid reaches nothing more.
    const int radius = std::min(mRadius, std::max(field->gridWidth, field->gridHeight + 1));
    // The ring is only a picture: a level without pictures goes without it.
    GameLevel* level = currentGameLevel();
    const bool pictures = level && !level->isHeadless();
    const std::vector<Chip*> pool = field->chipManager->pool;
    bool froze = false;
    for (Chip* chip : pool) {
        if (chip->destroyed || !chip->hasBehavior(kIce)) continue;
        if (pictures) field->effectList()->add(new FreezingRingEffect(field, chip->position, static_cast<float>(radius)));
        freezeFrom(field, chip, radius);
        froze = true;
    }
    // Counts only calls that found at least one source; describe reports it.
    if (froze) ++mFreezes;
}

void IceHelper::freezeFrom(GameField* field, Chip* source, int radius) {
    // Breadth first, keeping the best depth left per cell: the cells a walk
    // through every path would reach, each visited a bounded number of times.
    const int width = field->gridWidth;
    const int height = field->gridHeight;
    // Rows run from 0 to gridHeight inclusive, hence height + 1 rows; -1 marks a cell no walk has
    // passed through yet.
    std::vector<int> best(static_cast<size_t>(width) * static_cast<size_t>(height + 1), -1);
    struct Step {
        int column, row, depth;
    };
    std::deque<Step> queue;
    static const int kOffsets[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    auto spread = [&](int column, int row, int depth) {
        for (const auto& offset : kOffsets) queue.push_back({column + offset[0], row + offset[1], depth});
    };
    // The source's own cell is never visited. Radius 1 gives its neighbours depth 0, so only
    // adjacent chips freeze; radius 2 lets a fully frozen neighbour pass depth 1 on, reaching
    // plain chips two steps away through it.
    spread(static_cast<int>(source->position.x), static_cast<int>(source->position.y), radius - 1);
    std::vector<Chip*> collected;
    while (!queue.empty()) {
        const Step step = queue.front();
        queue.pop_front();
        if (step.column < 0 || step.column >= width || step.row < 0 || step.row > height) continue;
        Cell* cell = field->cellAt(step.column, step.row);
        if (!cell || cell->solidity == 0 || !cell->chip) continue;
        Chip* chip = cell->chip;
        // Ice sources and chips already breaking stop the walk there.
        if (chip->destroyed || chip->destroyInProgress || chip->hasBehavior(kIce)) continue;
        int& seen = best[static_cast<size_t>(step.row) * static_cast<size_t>(width) + static_cast<size_t>(step.column)];
        if (chip->hasBehavior(kIceChip3)) {
            // A fully frozen chip passes the walk on only with more depth than it passed before,
            // which bounds the revisits while a shorter path can still widen the reach.
            if (step.depth > seen && step.depth > 0) {
                seen = step.depth;
                spread(step.column, step.row, step.depth - 1);
            }
        } else if (chip->hasBehavior(kSimple)) {
            if (std::find(collected.begin(), collected.end(), chip) == collected.end()) collected.push_back(chip);
        }
    }
    // Each collected chip moves one stage per freeze: none to 1, 1 to 2, 2 to 3. A stage-3 chip
    // spreads above and is never collected, and chips breaking or selected are left as they are.
    for (Chip* chip : collected) {
        if (chip->destroyInProgress || chip->selected) continue;
        if (removeLayer(chip, kIceChip2)) {
            chip->behaviors.add(stageLayer(kIceChip3, chip->group));
        } else if (removeLayer(chip, kIceChip1)) {
            chip->behaviors.add(stageLayer(kIceChip2, chip->group));
        } else {
            chip->behaviors.add(stageLayer(kIceChip1, chip->group));
        }
    }
}
