/*
 * Loads a level script into the field and starts the board's entry. loadLevel runs the script
 * under a work limit and lets the mode read its rules. It then reads the GameField table through
 * readLevelTable, whose order matters: Grid builds the cells, AvailableChips fills the chip
 * manager before its random sequence is built, and Chips comes last because placement tests runs
 * and moves against the built board. Every reader stops once the script has failed, and failures
 * end as one lastError line. The appearances and cell animations start even when loading failed.
 */
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

extern "C" {
#include <lua.h>
}

#include "board/behavior.h"
#include "board/board_host.h"
#include "board/board_random.h"
#include "board/chip.h"
#include "board/chip_appearence.h"
#include "board/chip_manager.h"
#include "board/chip_selector.h"
#include "board/drawable.h"
#include "file_system.h"
#include "format_string.h"
#include "board/game_field.h"
#include "log_system.h"
#include "board/lua_fields.h"
#include "lua_script2.h"
#include "board/mode.h"
#include "board/move_hint.h"
#include "board/task.h"

namespace {

// The most layers a tile may have.
constexpr int kMostTileLayers = 9;

// Writes only while a log system exists, and otherwise drops the line.
void note(const std::string& line) {
    if (QV::LogSystem* log = QV::LogSystem::instancePointer()) log->write(line);
}

// placeChips is tried at most this many times. The board from the last attempt stays even when
// that attempt failed.
constexpr int kPlacementAttempts = 10;
// Lua instructions a level script and the metamethods its data meets may run:
// data tables take a few thousand, so only a runaway script reaches this.
constexpr long kLevelScriptWork = 20000000;
// Indexed by the replacement count modulo 6 to form "Simple_" prototype names for chips that would
// start a run.
const char* const kReplacementLetters = "RGBMYO";

// An empty Type or "Random" asks the chip manager for a random chip.
bool isRandomName(const std::string& name) { return name.empty() || name == "Random"; }

// True when the chip's selector finds any run through it on the current board. A chip without a
// selector never counts.
bool formsRun(const GameField* field, const Chip* chip) {
    if (!chip || !chip->selector) return false;
    MatchLines lines;
    chip->selector->select(lines, field, chip);
    return lines.chipCount() > 0;
}

// A string, or a number in its string form; false for anything else.
bool valueAsName(QV::LuaScript2& script, std::string* name) {
    // Reads the value on the stack top and leaves the stack as it found it.
    lua_State* L = script.state();
    int type = lua_type(L, -1);
    if (type != LUA_TSTRING && type != LUA_TNUMBER) return false;
    // Converting a copy keeps a number key of a surrounding traversal intact.
    lua_pushvalue(L, -1);
    size_t length = 0;
    const char* text = lua_tolstring(L, -1, &length);
    name->assign(text, length);
    lua_pop(L, 1);
    return true;
}

}  // namespace

// Returns true only when the GameField table was read with no reader error and no script failure.
// Whatever the result, the field is reset, the entry appearance and cell animations start, and
// fall and refill are enabled.
bool GameField::loadLevel(const std::string& levelScriptName) {
    selectedChip = nullptr;
    chipOrderCounter = 0;
    lastError.clear();
    note(QV::formatString("Loading level '%s'", levelScriptName.c_str()));
    clear();
    rendererClearQueue();
    // Free drawables own their drawable, so each one is deleted before the list is emptied.
    for (FreeDrawable& free : freeDrawables) delete free.drawable;
    freeDrawables.clear();

    QV::LuaScript2 script(QV::createLuaState());
    script.limitWork(kLevelScriptWork);
    // Errors of the script itself are ignored: what it defined is read. A
    // script stopped for running too long or past its memory is refused below,
    // and its state is read by no one.
    std::string runError;
    const bool ran = QV::runScriptFile(script.state(), levelScriptName, &runError);
    // The mode reads its rules even from a script that raised an error, but not from one refused
    // for its work or memory.
    if (Mode* current = mode(); current && !script.refused()) current->readLevelRules(script);

    bool haveTable = !script.failed() && script.openTable("GameField");
    if (haveTable) {
        readLevelTable(script, levelScriptName);
        script.closeTable();
    }
    // A fault of the script itself, which the level's other readers (its star
    // thresholds at the start) meet too: said once a run, by whichever met it first.
    std::string scriptFault;
    // A reader such as readCells set lastError while the script itself stayed healthy. For
    // example, "Grid.Cells: PosX must be a number, not \"a\"" gets the file's name put in front of
    // it.
    if (!lastError.empty() && !script.failed()) {
        // A value of the wrong type or out of range, named by its key.
        haveTable = false;
        lastError = "level script " + QV::contentFileText(levelScriptName) + ": " + lastError;
        clear();
    } else if (script.failed()) {
        // Data whose reading raised an error or ran away: no part of it is played.
        haveTable = false;
        scriptFault = script.readError();
        lastError = "level script " + QV::contentFileText(levelScriptName) + " cannot be read: " + scriptFault;
        clear();
    } else if (!haveTable) {
        // Without a table there are three cases: the file is missing, the file ran but defined no
        // GameField, or the file failed with runError.
        QV::FileSystem* files = QV::FileSystem::instancePointer();
        const bool exists = files && files->hasFile("default", levelScriptName);
        const std::string named = "level script " + QV::contentFileText(levelScriptName);
        // Only a script that exists and failed to run gives a fault to log once.
        if (exists && !ran) scriptFault = runError;
        lastError = !exists ? QV::formatString("no level script '%s'", levelScriptName.c_str())
                    : ran   ? named + " defines no GameField table"
                            : named + " failed: " + runError;
    }
    if (!haveTable) {
        QV::LogSystem* log = QV::LogSystem::instancePointer();
        if (log && !scriptFault.empty()) {
            log->writeOnce(levelScriptName + ": " + scriptFault, "ERROR: " + lastError);
        } else {
            note("ERROR: " + lastError);
        }
        // Column holds read so far are dropped on any failure.
        columnHolds.clear();
    }
    levelName = levelScriptName;
    note("Loading done.");

    appearances->clear();
    // An appearance's duration divides its steps: a larger one is a faster entry.
    appearances->items.emplace_back(new ChipAppearenceCross(0.85f * chipEntrySpeed, false));
    appearances->items.emplace_back(new ChipAppearenceLine(0.85f * chipEntrySpeed, false));
    const size_t count = appearances->items.size();
    // A draw r becomes the index r * count / 32767, clamped to count - 1. With two appearances, r
    // = 16383 gives 0, r = 16384 gives 1, and r = 32767 gives 2, which is clamped to 1.
    appearances->current = std::min(count - 1, static_cast<size_t>(boardRand()) * count / 32767);
    appearances->items[appearances->current]->start(this);

    hotspotTime = chipHotspotPeriod;
    idleTime = 0.0f;
    startCellAnimations();
    // A zero-time update before the first frame.
    if (ChipAppearence* appearence = appearances->currentAppearence()) appearence->update(0.0f);
    moveHint->reset();
    comboTime = 0.0f;
    comboCount = 0;
    rendererClearEffects();
    levelTime = 0.0f;
    fallPauseTime = 0.0f;
    // Fall and refill are enabled even when the load failed.
    levelRunning = refillEnabled = fallEnabled = true;
    levelBegun = false;
    rendererPlayHighlight();
    return haveTable;
}

void GameField::readLevelTable(QV::LuaScript2& script, const std::string& levelScriptName) {
    // Holds from an earlier level are dropped before the grid is read.
    columnHolds.clear();
    if (script.openTable("Grid")) {
        readGrid(script);
        script.closeTable();
    }
    if (script.failed()) return;
    // Reset because readAvailableChips adds each listed prototype's drop rate to it.
    chipManager->dropRateSum = 0.0f;
    if (script.openTable("AvailableChips")) {
        readAvailableChips(script, levelScriptName);
        script.closeTable();
    }
    if (script.failed()) return;
    // Built even when the level lists no AvailableChips, so Chips below can draw random colours
    // from the manager's current list.
    chipManager->buildRandomSequence();
    if (script.openTable("Chips")) {
        readChips(script);
        script.closeTable();
    }
}

void GameField::readGrid(QV::LuaScript2& script) {
    buildGrid();
    if (script.openTable("Cells")) {
        readCells(script);
        script.closeTable();
    }
    rebuildCells();
}

// Builds gridHeight + 1 rows of gridWidth cells, row 0 being the extra row above the board. With
// the defaults 21 × 15 that is 16 rows of 21 cells, each starting with solidity 1.
void GameField::buildGrid() {
    rows.clear();
    rows.resize(static_cast<size_t>(gridHeight) + 1);
    for (int row = 0; row <= gridHeight; ++row) {
        std::vector<Cell>& line = rows[static_cast<size_t>(row)];
        line.resize(static_cast<size_t>(gridWidth));
        for (int column = 0; column < gridWidth; ++column) {
            Cell& cell = line[static_cast<size_t>(column)];
            cell.column = static_cast<uint8_t>(column);
            cell.row = static_cast<uint8_t>(row);
            cell.solidity = 1;
        }
    }
}

// Walks Grid.Cells with Lua's key protocol: nil starts it, and each step leaves key and value on
// the stack. Popping the value at the end keeps the key for the next step.
void GameField::readCells(QV::LuaScript2& script) {
    lua_State* L = script.state();
    lua_checkstack(L, 6);
    lua_pushnil(L);
    while (script.next()) {
        if (lua_istable(L, -1) && script.openTopTable()) {
            int column = 0, row = 0, solidity = 1;
            std::string shown;
            // Only the first wrong-typed key is reported, because a set lastError stops further
            // reports.
            for (const char* key : {"PosX", "PosY", "Solidity"}) {
                if (lastError.empty() && isWrongTypedNumber(script, key, &shown))
                    lastError = std::string("Grid.Cells: ") + key + " must be a number, not " + shown;
            }
            readIntField(script, "PosX", &column);
            readIntField(script, "PosY", &row);
            // Read as a double before any integer clamp, so a value like 1e10 is reported instead
            // of clamped. NaN also fails the check below, because !(NaN <= 9) is true.
            double layers = 1;
            script.pushField("Solidity");
            if (lua_isnumber(L, -1)) layers = lua_tonumber(L, -1);
            lua_pop(L, 1);
            // Each layer is a hit to clear; a tile of more is no tile to play (none or less is a hole).
            if (lastError.empty() && !(layers <= kMostTileLayers))
                lastError = QV::formatString("Grid.Cells: Solidity must be at most %d, not %g", kMostTileLayers, layers);
            // A non-numeric Solidity leaves 1, the same default buildGrid gives.
            readIntField(script, "Solidity", &solidity);
            script.closeTable();
            if (script.failed()) {
                // The stack goes back to where it was before the walk, ending it.
                lua_pop(L, 2);  // the entry and its key
                break;
            }
            // Entries outside the board, and entries in row 0, change no cell.
            if (column >= 0 && column < gridWidth && row >= 1 && row <= gridHeight) {
                cellAt(column, row)->solidity = solidity;
            }
        }
        lua_pop(L, 1);
    }
}

void GameField::readAvailableChips(QV::LuaScript2& script, const std::string& levelScriptName) {
    lua_State* L = script.state();
    lua_checkstack(L, 6);
    std::vector<std::string> unknown;
    lua_pushnil(L);
    while (script.next()) {
        std::string name;
        // Entries that are neither strings nor numbers are skipped without a note.
        if (valueAsName(script, &name)) {
            ChipPrototype* prototype = chipManager->findPrototype(name);
            if (!prototype) {
                unknown.push_back(std::move(name));
            } else {
                chipManager->available[name] = prototype;
                chipManager->dropRateSum += prototype->dropRate;
            }
        }
        lua_pop(L, 1);
    }
    // A list that deals no chip is the level's rules' to refuse, in their one line.
    if (!ChipManager::dealsPlainColour(chipManager->available, chipManager->dropRateSum)) return;
    // Named as the refusals of the same list name it: the file to mend.
    for (const std::string& name : unknown)
        note("ERROR: level script " + QV::contentFileText(levelScriptName) +
             QV::formatString(": AvailableChips names '%s', which is no chip prototype", name.c_str()));
}

void GameField::readChips(QV::LuaScript2& script) {
    // Seeded before any chip of the level is created.
    seedBoardRandom();
    std::vector<ChipDescription> descriptions;
    lua_State* L = script.state();
    lua_checkstack(L, 6);
    lua_pushnil(L);
    while (script.next()) {
        if (lua_istable(L, -1) && script.openTopTable()) {
            ChipDescription description;
            script.pushField("Type");
            bool typed = valueAsName(script, &description.prototypeName);
            lua_pop(L, 1);
            readIntField(script, "PosX", &description.column);
            readIntField(script, "PosY", &description.row);
            readIntField(script, "Radius", &description.radius);
            const std::string& type = description.prototypeName;
            // A prefix test: "ChainBomb" and any type beginning with it, such as "ChainBomb2",
            // read the chains key.
            const bool chainBomb = type.compare(0, 9, "ChainBomb") == 0;
            const bool generator = type == "ChipGenerator";
            if ((chainBomb || generator) && script.openTable("data")) {
                // Each key is stored as a property only when it holds a number.
                const char* second = chainBomb ? "chains" : "radius";
                for (const char* key : {"limit", second}) {
                    int value = 0;
                    if (readIntField(script, key, &value)) description.properties[key] = DataHolder(value);
                }
                script.closeTable();
            }
            script.closeTable();
            if (script.failed()) {
                lua_pop(L, 2);  // the entry and its key
                break;
            }
            const bool onBoard = description.column >= 0 && description.column < gridWidth &&
                                 description.row >= 1 && description.row <= gridHeight;
            // Entries with no Type or an unknown prototype are logged and dropped. Entries that
            // are off the board, or in row 0, are dropped silently.
            if (!typed) {
                note("ERROR: a Chips entry has no Type; skipped");
            } else if (!isRandomName(type) && !chipManager->findPrototype(type)) {
                note(QV::formatString("ERROR: Chips names '%s', which is no chip prototype; skipped",
                                      type.c_str()));
            } else if (onBoard) {
                descriptions.push_back(std::move(description));
            }
        }
        lua_pop(L, 1);
    }
    // Without a grid, or after a failed read, no chip is placed.
    if (rows.empty() || script.failed()) return;
    for (int attempt = 0; attempt < kPlacementAttempts; ++attempt) {
        if (placeChips(descriptions)) break;
    }
}

// Places the descriptions in order, so a later one for the same cell marks the earlier chip
// destroyed. A random chip that starts a run is replaced by fixed colours in turn. Returns false
// when a surviving chip still forms a run or the move hint finds no move.
bool GameField::placeChips(const std::vector<ChipDescription>& descriptions) {
    const size_t replacementLimit = chipManager->colourPrototypes.size();
    std::vector<Chip*> placed;
    placed.reserve(descriptions.size());
    for (const ChipDescription& description : descriptions) {
        Cell* cell = cellAt(description.column, description.row);
        if (!cell) continue;
        if (cell->chip) {
            cell->chip->destroyed = 1;
            cell->chip = nullptr;
        }
        Chip* chip = chipManager->createChip(description);
        if (!chip) continue;  // no colour in the random sequence
        cell->chip = chip;
        if (isRandomName(description.prototypeName)) {
            size_t replacements = 0;
            // At most colourPrototypes.size() replacements are tried. With six colour prototypes,
            // "Simple_" with each of the six letters is tried once.
            while (formsRun(this, chip) && replacements < replacementLimit) {
                chip->destroyed = 1;
                ChipDescription fixed = description;
                fixed.prototypeName = QV::formatString("Simple_%c", kReplacementLetters[replacements % 6]);
                ++replacements;
                Chip* replacement = chipManager->createChip(fixed);
                if (!replacement) {
                    // The fixed colour is not loaded: keep the chip it replaces.
                    chip->destroyed = 0;
                    // replacements has already grown, so the next pass tries the next letter with
                    // the old chip restored.
                    continue;
                }
                chip = replacement;
                cell->chip = chip;
            }
        }
        placed.push_back(chip);
    }
    for (Chip* chip : placed) {
        // Chips marked destroyed have been replaced, so only the chips that stay are tested.
        if (!chip->destroyed && formsRun(this, chip)) return false;
    }
    std::pair<Cell*, Cell*> move = moveHint->findMove();
    return move.first != nullptr;
}

void GameField::startCellAnimations() {
    // From the bottom row up; row 0 gets no animation.
    for (int row = gridHeight; row >= 1; --row) {
        for (int column = 0; column < gridWidth; ++column) {
            if (Cell* cell = cellAt(column, row)) startCellAnimation(cell);
        }
    }
}

// Four key frames: the cell waits hidden, flies in half-sized from above, then settles in place.
// Durations are scaled by cellEntryScale.
void GameField::startCellAnimation(Cell* cell) {
    const float size = static_cast<float>(cellSize);
    // In pixels: with cellSize 43, the cell (3,5) sits at (129,215).
    cell->position = {size * cell->column, size * cell->row};
    auto animation = std::make_unique<QV::Animation>();
    animation->bind("pos", &cell->position);
    animation->bind("scale", &cell->scale);
    animation->bind("angle", &cell->angle);
    animation->bind("color", &cell->colour);
    animation->mLoop = false;
    // A larger column + row waits less. On a 21 × 15 grid, cell (0,1) waits 1 − 1/36 ≈ 0.97, while
    // cell (20,15) waits 1 − 35/36 ≈ 0.03, so the bottom right enters first.
    const float wait =
        1.0f - static_cast<float>(cell->column + cell->row) / static_cast<float>(gridHeight + gridWidth);
    for (float duration : {wait, 0.25f, 0.25f, 0.0f}) animation->addFrame(duration * cellEntryScale);
    const QV::Vector2<float> start = cell->position - QV::Vector2<float>(256.0f, 128.0f);
    // Keys 0 and 1 match, so the first frame is a still pause: transparent, shrunk to nothing and
    // turned 180 degrees, offset by (256,128) up and left.
    for (uint32_t key : {0u, 1u}) {
        animation->keyValue<QV::Vector2<float>>("pos", key) = start;
        animation->keyValue<QV::Vector2<float>>("scale", key) = {0.0f, 0.0f};
        animation->keyValue<float>("angle", key) = 180.0f;
        animation->keyValue<QV::Color>("color", key) = QV::Color(1.0f, 1.0f, 1.0f, 0.0f);
    }
    animation->keyValue<QV::Vector2<float>>("pos", 2) = cell->position - QV::Vector2<float>(0.0f, 128.0f);
    animation->keyValue<QV::Vector2<float>>("scale", 2) = {0.5f, 0.5f};
    animation->keyValue<float>("angle", 2) = 90.0f;
    animation->keyValue<QV::Color>("color", 2) = QV::Color(1.0f, 1.0f, 1.0f, 0.0f);
    animation->keyValue<QV::Vector2<float>>("pos", 3) = cell->position;
    animation->keyValue<QV::Vector2<float>>("scale", 3) = {1.0f, 1.0f};
    animation->keyValue<float>("angle", 3) = 0.0f;
    animation->keyValue<QV::Color>("color", 3) = QV::Color(1.0f, 1.0f, 1.0f, 1.0f);
    animation->mPlaying = true;
    cell->animation = std::move(animation);
}
