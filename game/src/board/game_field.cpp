/*
 * Builds, configures and tears down the board. The constructor takes the ChipManager singleton and
 * registers a reuse observer so that recycled chips are unlinked from cells and the selection. It
 * then creates the task manager, appearances, move hint and wave effects, acquires sounds and
 * reads gamefield_lua's Parameters with range checks. release undoes all of this, effects first,
 * and clear empties the grid and releases every pooled chip. getCell and cellAt look up cells and
 * return null for out-of-range coordinates. The remaining methods scan the grid or forward to the
 * owning BoardHost.
 */
#include "board/game_field.h"

#include <cmath>

#include "board/behavior_kind.h"
#include "board/board_fatal.h"
#include "board/board_host.h"
#include "board/chip.h"
#include "board/chip_appearence.h"
#include "board/chip_manager.h"
#include "board/drawable.h"
#include "board/drawable_factory.h"
#include "format_string.h"
#include "board/game_field_effect.h"
#include "log_system.h"
#include "board/lua_fields.h"
#include "lua_script2.h"
#include "board/move_hint.h"
#include "sound_system/sound_manager.h"
#include "board/task.h"

namespace {

// Four files, each loaded twice into adjacent slots, for the eight wave drawables.
const char* const kWaveEffectFiles[GameField::kWaveEffectCount] = {
    "wave_hor_fx", "wave_hor_fx", "wave_ver_fx", "wave_ver_fx",
    "wave_tl_fx",  "wave_tl_fx",  "wave_tr_fx",  "wave_tr_fx",
};

// Lua instructions gamefield_lua may run: a table of numbers takes a handful.
constexpr long kParameterScriptWork = 20000000;
// The longest first suspension a board may start with.
constexpr float kMostSuspendSeconds = 60.0f;
// Bounds for cellEntryScale and chipEntrySpeed, enforced at the end of loadParameters.
constexpr float kMostEntryScale = 10.0f;
constexpr float kLeastEntrySpeed = 0.1f;
constexpr float kMostEntrySpeed = 10.0f;

// Writes only when a log system exists; otherwise the line is dropped.
void note(const std::string& line) {
    if (QV::LogSystem* log = QV::LogSystem::instancePointer()) log->write(line);
}

// The held resource of that name, else a new one.
int holdOrLoadSound(const std::string& name, int priority) {
    // Without a sound manager the id is 0, the same value release writes back.
    QV::SoundManager* sound = QV::SoundManager::instancePointer();
    if (!sound) return 0;
    QV::SoundDescription description;
    description.fileName = name;
    description.priority = priority;
    return sound->acquireOrLoadResource(description);
}

}  // namespace

GameField::GameField(BoardHost* owner) : level(owner) {
    // A fatal error while building leaves no destructor to run.
    try {
        // If initialize throws through a fatal handler, release frees what was built so far and
        // the error is rethrown unchanged.
        initialize();
    } catch (...) {
        release();
        throw;
    }
}

void GameField::initialize() {
    // The field keeps a raw pointer and owns nothing of the manager; release only nulls it.
    chipManager = ChipManager::instance();
    // A destroyed wall keeps its cell until the next rebuild, which waits
    // while the board is suspended; a chip handed out again must lose it.
    chipManager->reuseObserver = [this](Chip* chip) { forgetChip(chip); };
    // Records the owner so release clears the observer only if no later field has replaced it.
    chipManager->reuseObserverOwner = this;
    note("void GameField::initialize() -begin");
    note("ChipManager initialized...");
    taskManager = std::make_unique<TaskManager>();
    appearances = std::make_unique<ChipAppearenceSet>(this);
    moveHint = std::make_unique<MoveHint>(this);
    freeDrawables.reserve(100);
    note("void GameField::initialize() -end");
    for (int i = 0; i < kWaveEffectCount; ++i) {
        waveEffects[i] = createDrawable("ParticleFX", kWaveEffectFiles[i], "", "", 20);
    }
    loadSounds();
    // Parameters are read after the sounds, so a fatal parameter error reaches release with the
    // sounds already held, and release gives them back.
    loadParameters();
    wrongClickSound = holdOrLoadSound("wrong_click_sound", 0);
}

void GameField::loadSounds() {
    // Priority 11 is passed for when the resource has to be loaded.
    tileDestroySound = holdOrLoadSound("tile_destroy_sound", 11);
    if (QV::SoundManager* sound = QV::SoundManager::instancePointer()) {
        // Looked up only; these references are given back with the field.
        clickMissSound = sound->acquireResource("click_miss_sound");
        // Nine combo sounds, combo3_sound through combo11_sound, at indices 0 to 8.
        for (int i = 0; i < 9; ++i) {
            comboSounds[i] = sound->acquireResource(QV::formatString("combo%i_sound", i + 3));
        }
    }
}

void GameField::loadParameters() {
    QV::LuaScript2 script(QV::createLuaState());
    // Caps the instructions the script may run, so a looping gamefield_lua fails instead of
    // hanging.
    script.limitWork(kParameterScriptWork);
    if (!script.loadScript("gamefield_lua", "default")) {
        BOARD_FATAL("Failed to load config file " + script.describeLoadFailure("gamefield_lua"));
    }
    if (!script.openTable("Parameters")) {
        BOARD_FATAL(script.failed() ? "gamefield_lua: cannot read Parameters: " + script.readError()
                                    : std::string("gamefield_lua has no Parameters table"));
    }
    // A value of the wrong type would leave the default in its place unseen.
    for (const char* key : {"gridWidth", "gridHeight", "cellSize", "chipInitialMovingSpeed", "estimateSuspendTime",
                            "chipAcceleration", "drawBehaviors", "maxChipOffset", "chipHotspotPeriod",
                            "chipHotspotAnimationSpeed", "cellHotspotPeriod", "progressbarFlaskHeight", "hintPeriod",
                            "chipHotspotDelayCoeff", "comboTimerAttenuation", "comboTimerInitialValue", "fallShaking",
                            "fallShakingTime", "boomShakePower", "boomShakeTime"}) {
        std::string shown;
        // Checked before any read, because a read helper facing a wrong type keeps the default
        // silently.
        if (isWrongTypedNumber(script, key, &shown))
            BOARD_FATAL(QV::formatString("gamefield_lua: %s must be a number, not %s", key, shown.c_str()));
    }
    readIntField(script, "gridWidth", &gridWidth);
    readIntField(script, "gridHeight", &gridHeight);
    readIntField(script, "cellSize", &cellSize);
    readFloatField(script, "chipInitialMovingSpeed", &chipInitialMovingSpeed);
    readFloatField(script, "estimateSuspendTime", &suspendTime);
    readFloatField(script, "chipAcceleration", &chipAcceleration);
    readFlagField(script, "drawBehaviors", &drawBehaviors);
    readFloatField(script, "maxChipOffset", &maxChipOffset);
    readFloatField(script, "chipHotspotPeriod", &chipHotspotPeriod);
    readFloatField(script, "chipHotspotAnimationSpeed", &chipHotspotAnimationSpeed);
    readFloatField(script, "cellHotspotPeriod", &cellHotspotPeriod);
    readFloatField(script, "progressbarFlaskHeight", &progressbarFlaskHeight);
    readFloatField(script, "hintPeriod", &hintPeriod);
    readFloatField(script, "chipHotspotDelayCoeff", &chipHotspotDelayCoeff);
    readFloatField(script, "comboTimerAttenuation", &comboTimerAttenuation);
    readFloatField(script, "comboTimerInitialValue", &comboTimerInitialValue);
    readFloatField(script, "fallShaking", &fallShaking);
    readFloatField(script, "fallShakingTime", &fallShakingTime);
    readFloatField(script, "boomShakePower", &boomShakePower);
    readFloatField(script, "boomShakeTime", &boomShakeTime);
    readFloatField(script, "cellEntryScale", &cellEntryScale);
    readFloatField(script, "chipEntrySpeed", &chipEntrySpeed);
    script.closeTable();
    // Read errors gathered by the helpers surface here, after the table is closed.
    if (script.failed()) BOARD_FATAL("gamefield_lua: cannot read Parameters: " + script.readError());
    // Cells keep their column and row in bytes; a board outside these bounds
    // cannot be built.
    if (gridWidth < 1 || gridWidth > 255) {
        BOARD_FATAL(QV::formatString("gamefield_lua: gridWidth must be 1..255, not %d", gridWidth));
    }
    if (gridHeight < 1 || gridHeight > 255) {
        BOARD_FATAL(QV::formatString("gamefield_lua: gridHeight must be 1..255, not %d", gridHeight));
    }
    if (cellSize < 1) {
        BOARD_FATAL(QV::formatString("gamefield_lua: cellSize must be at least 1, not %d", cellSize));
    }
    // A negative or NaN acceleration stops falling chips for ever, and a long
    // first suspension holds the board still: neither is a board to play.
    if (!(chipAcceleration >= 0.0f) || !std::isfinite(chipAcceleration)) {
        BOARD_FATAL(QV::formatString("gamefield_lua: chipAcceleration must be a number of at least 0, not %g",
                                     static_cast<double>(chipAcceleration)));
    }
    // A board whose entry never ends (or ends before it starts) is never played.
    if (!(cellEntryScale > 0.0f && cellEntryScale <= kMostEntryScale)) {
        // The negated form also catches NaN, since every comparison with NaN is false; 0.5 passes,
        // while 0 and 10.5 fail.
        BOARD_FATAL(QV::formatString("gamefield_lua: cellEntryScale must be above 0 and at most %g, not %g",
                                     static_cast<double>(kMostEntryScale), static_cast<double>(cellEntryScale)));
    }
    // 0.1 to 10 inclusive; NaN fails.
    if (!(chipEntrySpeed >= kLeastEntrySpeed && chipEntrySpeed <= kMostEntrySpeed)) {
        BOARD_FATAL(QV::formatString("gamefield_lua: chipEntrySpeed must be %g..%g, not %g",
                                     static_cast<double>(kLeastEntrySpeed), static_cast<double>(kMostEntrySpeed),
                                     static_cast<double>(chipEntrySpeed)));
    }
    // 0 to 60 seconds inclusive; NaN fails.
    if (!(suspendTime >= 0.0f && suspendTime <= kMostSuspendSeconds)) {
        BOARD_FATAL(QV::formatString("gamefield_lua: estimateSuspendTime must be 0..%g seconds, not %g",
                                     static_cast<double>(kMostSuspendSeconds), static_cast<double>(suspendTime)));
    }
}

// Shares release with the constructor's failure path.
GameField::~GameField() { release(); }

void GameField::release() {
    // Effects may point into the board; they go first.
    headlessEffects.reset();
    // clear runs while the task manager, appearances and move hint still exist, so their contents
    // are emptied before the objects are destroyed below.
    clear();
    moveHint.reset();
    // Clears the observer only when this field set it, so a registration made by another field
    // survives.
    if (chipManager && chipManager->reuseObserverOwner == this) {
        chipManager->reuseObserver = nullptr;
        chipManager->reuseObserverOwner = nullptr;
    }
    chipManager = nullptr;
    taskManager.reset();
    appearances.reset();
    for (Drawable*& effect : waveEffects) {
        delete effect;
        effect = nullptr;
    }
    // The field owns each free drawable's drawable and deletes it here.
    for (FreeDrawable& free : freeDrawables) delete free.drawable;
    freeDrawables.clear();
    // Sound ids are returned only if a sound manager still exists; they are zeroed either way.
    if (QV::SoundManager* sound = QV::SoundManager::instancePointer()) {
        sound->releaseResource(wrongClickSound);
        sound->releaseResource(tileDestroySound);
        sound->releaseResource(clickMissSound);
        for (int id : comboSounds) sound->releaseResource(id);
    }
    wrongClickSound = tileDestroySound = clickMissSound = 0;
    for (int& id : comboSounds) id = 0;
}

void GameField::clear() {
    // Rows are cleared before the chips are released, so no cell is left holding a released chip.
    rows.clear();
    selectedChip = nullptr;
    if (taskManager) taskManager->clear();
    // Animations and effects may point at the chips released below.
    if (appearances) appearances->clear();
    if (headlessEffects) headlessEffects->clear();
    // Uses the singleton directly, so clear also works when chipManager is null.
    if (ChipManager* manager = ChipManager::instancePointer()) {
        manager->available.clear();
        // Queued drops belong to this level, not to the next or a replay.
        manager->spawnQueue.clear();
        // After releaseChips the pool is empty, so allocateChip creates new chips from then on.
        manager->releaseChips();
    }
}

void GameField::forgetChip(Chip* chip) {
    // Visits every cell of every row on each reuse.
    for (std::vector<Cell>& line : rows) {
        for (Cell& cell : line) {
            if (cell.chip == chip) cell.chip = nullptr;
        }
    }
    if (selectedChip == chip) selectedChip = nullptr;
}

Cell* GameField::getCell(float column, float row) const {
    // NaN and magnitudes of 1e9 or more are rejected before the cast, whose result would otherwise
    // be undefined. The cast truncates toward zero, so -0.5 yields column 0.
    if (!(std::fabs(column) < 1e9f) || !(std::fabs(row) < 1e9f)) return nullptr;
    return cellAt(static_cast<int>(column), static_cast<int>(row));
}

Cell* GameField::cellAt(int column, int row) const {
    // Rows 0 through gridHeight pass, gridHeight + 1 in all, while columns run from 0 to gridWidth
    // - 1. The sizes are checked again below, so a board not yet built gives null.
    if (column < 0 || column >= gridWidth || row < 0 || row > gridHeight) return nullptr;
    if (static_cast<size_t>(row) >= rows.size()) return nullptr;
    const std::vector<Cell>& line = rows[static_cast<size_t>(row)];
    if (static_cast<size_t>(column) >= line.size()) return nullptr;
    // The const_cast lets this const method hand out a mutable cell.
    return const_cast<Cell*>(&line[static_cast<size_t>(column)]);
}

bool GameField::hasEmptyOrMovingCell() const {
    // Starts at row 1, so row 0 is never checked; cells with solidity 0 or less are skipped.
    for (int row = 1; row <= gridHeight; ++row) {
        for (int column = 0; column < gridWidth; ++column) {
            const Cell* cell = cellAt(column, row);
            if (!cell || cell->solidity <= 0) continue;
            // True for a solid cell with no chip or with a chip whose moveState is not 0.
            if (!cell->chip || cell->chip->moveState != 0) return true;
        }
    }
    return false;
}

bool GameField::hasBombStage2Chip() const {
    // Scans from row gridHeight down to row 0 and stops at the first chip with kBombStage2.
    for (int row = gridHeight; row >= 0; --row) {
        for (int column = 0; column < gridWidth; ++column) {
            const Cell* cell = cellAt(column, row);
            if (cell && cell->chip && cell->chip->hasBehavior(kBombStage2)) return true;
        }
    }
    return false;
}

// Null when there is no owning host.
Mode* GameField::mode() const { return level ? level->mode() : nullptr; }

int GameField::openDialogCount() const { return level ? level->openDialogCount() : 0; }

void GameField::onPointClicked(const QV::Vector2<float>& point) {
    // Negative points are rejected here because truncation would map -0.5 into cell 0. With
    // cellSize 64, the point (130, 70) gives column 2, row 1.
    if (point.x < 0.0f || point.y < 0.0f || cellSize <= 0) return;
    onCellClicked(static_cast<int>(point.x / static_cast<float>(cellSize)),
                  static_cast<int>(point.y / static_cast<float>(cellSize)));
}
