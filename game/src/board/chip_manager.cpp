/*
 * Loads chip prototypes from a Lua file, caches sprite scripts, deals plain colour prototypes from
 * a shuffled cyclic sequence and hands out pooled chips. The constructor reads every prototype
 * table and expands a multi-coloured one into six suffixed prototypes. buildRandomSequence then
 * fills 512 slots from the available plain colours in proportion to their drop rates.
 * nextSpawnPrototype drains the spawn queue before it uses the sequence. createChip and
 * createNextChip take a chip from allocateChip, which tells reuseObserver before it reuses a
 * destroyed chip. The manager owns the prototypes, pooled chips and cached scripts and deletes
 * them in its destructor.
 */
#include "board/chip_manager.h"

extern "C" {
#include <lua.h>
}

#include <cmath>
#include <memory>

#include "board/behavior.h"
#include "board/board_fatal.h"
#include "board/board_random.h"
#include "board/chip.h"
#include "board/chip_selector.h"
#include "board/lua_fields.h"
#include "file_system.h"
#include "lua_script2.h"
#include "report_assert.h"
#include "sound_system/sound_manager.h"

namespace {

// The suffixes a multi-coloured prototype is expanded with, one prototype each; each suffix is
// also passed to groupOfSuffix for that prototype's group.
const char* const kColourSuffixes[] = {"_R", "_G", "_B", "_M", "_Y", "_O"};
// The order in which plain colours take their places in the sequence.
const char* const kSequenceNames[] = {"Simple_G", "Simple_R", "Simple_B",
                                      "Simple_Y", "Simple_M", "Simple_O"};

// The prototype table is on the stack top.
ChipPrototype* loadPrototype(QV::LuaScript2& script, const std::string& suffix) {
    // Held in a unique_ptr so a fatal error that a handler turns into an exception does not leak
    // the half-built prototype.
    std::unique_ptr<ChipPrototype> prototype(new ChipPrototype());
    std::string name;
    script.getString("Name", &name);
    // The suffix turns one Lua entry into distinct names: Name "Simple" with "_G" gives
    // "Simple_G", the name the sequence looks up.
    prototype->name = name + suffix;
    prototype->group = groupOfSuffix(suffix);
    if (!script.openTable("Behavior")) BOARD_FATAL("Chip prototype '" + name + "' has no Behavior table");
    prototype->behaviors.load(script, suffix);
    script.closeTable();
    readFloatField(script, "DropRate", &prototype->dropRate);
    // Kept when the table has no Selector field, and restored below when the field is an empty
    // string.
    std::string selectorName = "NearestChipSameGroupSelector";
    script.getString("Selector", &selectorName);
    if (selectorName.empty()) selectorName = "NearestChipSameGroupSelector";
    prototype->selector = ChipSelector::create(selectorName);
    readFloatField(script, "GamePoints", &prototype->gamePoints);
    return prototype.release();
}

// "MultipleColors" of the first table in the open "Behavior" list.
bool firstLayerMultiColoured(QV::LuaScript2& script) {
    lua_State* L = script.state();
    bool multi = false;
    // Room for lua_next's key and value plus what reading the entry pushes.
    lua_checkstack(L, 4);
    lua_pushnil(L);
    while (lua_next(L, -2) != 0) {
        if (lua_istable(L, -1)) {
            script.openTopTable();
            readFlagField(script, "MultipleColors", &multi);
            script.closeTable();
            // Pops the value and the key so the Behavior list is back on top; the iteration is not
            // resumed after this early exit.
            lua_pop(L, 2);
            return multi;
        }
        // A non-table entry is skipped by popping only the value, which leaves the key for the
        // next lua_next.
        lua_pop(L, 1);
    }
    // False when the list holds no table.
    return multi;
}

}  // namespace

ChipManager::ChipManager(const std::string& prototypesFile) {
    // Reserves room for 500 chips up front; the pool grows past that when needed.
    pool.reserve(500);
    if (QV::SoundManager* sound = QV::SoundManager::instancePointer()) {
        sound->loadSoundResources("sound_resources_lua", "default");
    }
    // A fatal error that a tool turns into an exception must not leak what
    // was loaded so far.
    struct Cleanup {
        // Non-null only while loading; it is set to null after a successful load so the guard's
        // destructor does nothing.
        ChipManager* manager;
        ~Cleanup() {
            if (!manager) return;
            for (auto& entry : manager->prototypes) delete entry.second;
            manager->prototypes.clear();
            manager->clearScripts();
        }
    } cleanup{this};
    // If this throws through a handler, Cleanup deletes the prototypes read so far and empties the
    // script cache, because a constructor that throws never runs ChipManager's own destructor.
    loadPrototypes(prototypesFile);
    cleanup.manager = nullptr;
}

ChipManager::~ChipManager() {
    releaseChips();
    for (auto& entry : prototypes) delete entry.second;
    prototypes.clear();
    available.clear();
    colourPrototypes.clear();
    sequence.clear();
    clearScripts();
}

void ChipManager::releaseChips() {
    for (Chip* chip : pool) delete chip;
    pool.clear();
}

void ChipManager::loadPrototypes(const std::string& file) {
    QV::LuaScript2 script(QV::createLuaState());
    const std::string where = QV::contentFileText(file);
    QV::ContentFileScope content(where);
    // A missing file gives an empty load error, which is reported as "missing".
    if (!script.loadScript(file, "default"))
        BOARD_FATAL("Failed to load chip prototypes file " + where + ": " +
                    (script.loadError().empty() ? std::string("missing") : script.loadError()));
    if (!script.openTable("ChipPrototypes")) BOARD_FATAL("Chip prototypes file has no ChipPrototypes table: " + where);
    lua_State* L = script.state();
    // Stack room for the iteration's key and value and for the nested tables opened for each
    // prototype.
    lua_checkstack(L, 8);
    lua_pushnil(L);
    while (lua_next(L, -2) != 0) {
        if (!lua_istable(L, -1)) BOARD_FATAL("A chip prototype is not a table");
        script.openTopTable();
        // Opened only to peek at the first layer's MultipleColors flag, then closed so
        // loadPrototype starts from the prototype table itself.
        if (!script.openTable("Behavior")) BOARD_FATAL("A chip prototype has no Behavior table");
        bool multi = firstLayerMultiColoured(script);
        script.closeTable();
        std::vector<std::string> suffixes;
        if (multi) {
            suffixes.assign(std::begin(kColourSuffixes), std::end(kColourSuffixes));
        } else {
            suffixes.push_back(std::string());
        }
        for (const std::string& suffix : suffixes) {
            // Each suffix rereads the same prototype table on the stack top, so a multi-coloured
            // entry yields six prototypes that differ in name and group.
            ChipPrototype* prototype = loadPrototype(script, suffix);
            // The first prototype of a name stays.
            if (!prototypes.emplace(prototype->name, prototype).second) delete prototype;
        }
        script.closeTable();
        // Pops the value and leaves the key for the next lua_next.
        lua_pop(L, 1);
    }
    script.closeTable();
    // Drops every script cached so far once the prototypes are read; later getScript calls load
    // their files afresh.
    clearScripts();
}

namespace {

QV::LuaScript2* loadCachedScript(std::map<std::string, QV::LuaScript2*>& cache, const std::string& file,
                                 std::string* error) {
    // Keyed by file name: a file is loaded once, and later calls return the same script.
    auto it = cache.find(file);
    if (it != cache.end()) return it->second;
    std::unique_ptr<QV::LuaScript2> script(new QV::LuaScript2(QV::createLuaState()));
    // On failure nothing is cached, so a later call tries the file again; the unique_ptr deletes
    // the failed script.
    if (!script->loadScript(file, "default")) {
        *error = script->loadError().empty() ? std::string("missing") : script->loadError();
        return nullptr;
    }
    QV::LuaScript2* raw = script.release();
    cache[file] = raw;
    return raw;
}

}  // namespace

QV::LuaScript2* ChipManager::getScript(const std::string& file) {
    std::string error;
    QV::LuaScript2* script = loadCachedScript(scriptCache, file, &error);
    if (!script) BOARD_FATAL("Failed to load script " + QV::contentFileText(file) + ": " + error);
    return script;
}

QV::LuaScript2* ChipManager::findScript(const std::string& file) {
    std::string error;
    return loadCachedScript(scriptCache, file, &error);
}

void ChipManager::clearScripts() {
    for (auto& entry : scriptCache) delete entry.second;
    scriptCache.clear();
}

int ChipManager::sequenceSlots(float rate, float dropRateSum) {
    // No slot is written past the end however the rates add up.
    if (!(dropRateSum > 0.0f) || !std::isfinite(dropRateSum) || !(rate > 0.0f)) return 0;
    // A prototype gets rate/sum of 512 slots, truncated: rate 1 with sum 6 gives 85.33, so 85. A
    // rate at or above the sum is capped at 512, and a NaN or non-positive rate gives 0.
    const double share = static_cast<double>(rate) / dropRateSum * kSequenceLength;
    return share >= kSequenceLength ? kSequenceLength : static_cast<int>(share);
}

bool ChipManager::dealsPlainColour(const std::map<std::string, ChipPrototype*>& available, float dropRateSum) {
    // A prototype counts only if it is available and its share truncates to at least one slot;
    // rate 0.001 with sum 1 gives 0.512, so it gets none.
    for (const char* name : kSequenceNames) {
        auto it = available.find(name);
        if (it != available.end() && sequenceSlots(it->second->dropRate, dropRateSum) > 0) return true;
    }
    return false;
}

bool ChipManager::isPlainColour(const std::string& name) {
    for (const char* plain : kSequenceNames)
        if (name == plain) return true;
    return false;
}

void ChipManager::buildRandomSequence() {
    // -1 marks a slot that no colour fills; nextRandomPrototype skips such slots.
    sequence.assign(kSequenceLength, -1);
    cursor = 0;
    colourPrototypes.clear();
    // colourPrototypes follows kSequenceNames' order, not the map's; the indices stored in
    // sequence refer to this vector.
    for (const char* name : kSequenceNames) {
        auto it = available.find(name);
        if (it != available.end()) colourPrototypes.push_back(it->second);
    }
    int slot = 0;
    // Slots are filled colour by colour. With G and R both at rate 1 and a sum of 2, each takes
    // 256 and all 512 slots are filled. With a sum of 3, each takes 170 and 172 slots stay at -1.
    for (size_t i = 0; i < colourPrototypes.size(); ++i) {
        const int count = sequenceSlots(colourPrototypes[i]->dropRate, dropRateSum);
        for (int n = 0; n < count && slot < kSequenceLength; ++n) sequence[slot++] = static_cast<int>(i);
    }
    // Four passes swap each slot with one picked by boardRand, so the deal order depends on that
    // generator's state.
    for (int pass = 0; pass < 4; ++pass) {
        for (int j = 0; j < kSequenceLength; ++j) {
            int other = boardRand() % kSequenceLength;
            std::swap(sequence[j], sequence[other]);
        }
    }
}

ChipPrototype* ChipManager::nextRandomPrototype() {
    if (sequence.empty() || colourPrototypes.empty()) return nullptr;
    // Gives up after one full lap of empty slots, so a sequence with no filled slot returns null
    // instead of looping.
    for (int tries = 0; tries < kSequenceLength; ++tries) {
        int value = sequence[static_cast<unsigned>(cursor) % kSequenceLength];
        // Wraps at a multiple of the length, so the slot order is unchanged.
        cursor = (cursor + 1) % (kSequenceLength * 4096);
        if (value >= 0 && static_cast<size_t>(value) < colourPrototypes.size()) {
            return colourPrototypes[value];
        }
    }
    return nullptr;
}

ChipPrototype* ChipManager::nextSpawnPrototype() {
    while (!spawnQueue.empty()) {
        // Copied before popping, because pop_front destroys the front element.
        std::string name = spawnQueue.front();
        spawnQueue.pop_front();
        // A queued name with no prototype is dropped, and the next entry is tried.
        if (ChipPrototype* prototype = findPrototype(name)) return prototype;
    }
    return nextRandomPrototype();
}

ChipPrototype* ChipManager::findPrototype(const std::string& name) const {
    auto it = prototypes.find(name);
    return it == prototypes.end() ? nullptr : it->second;
}

Chip* ChipManager::allocateChip() {
    // A linear scan; the first destroyed chip found is reused.
    for (Chip* chip : pool) {
        if (chip->destroyed) {
            // The observer runs before reset, while the chip still holds its old state.
            if (reuseObserver) reuseObserver(chip);
            chip->reset();
            // The counter only grows, so a reused chip gets a generation different from the one
            // recorded for its earlier use.
            chip->generation = ++lastGeneration;
            return chip;
        }
    }
    Chip* chip = new Chip();
    chip->generation = ++lastGeneration;
    pool.push_back(chip);
    return chip;
}

Chip* ChipManager::createChip(const ChipDescription& description) {
    // An empty name or "Random" takes the sequence's next plain colour; any other name must match
    // a loaded prototype.
    const bool random = description.prototypeName.empty() || description.prototypeName == "Random";
    ChipPrototype* prototype =
        random ? nextRandomPrototype() : findPrototype(description.prototypeName);
    if (!prototype) return nullptr;
    Chip* chip = allocateChip();
    chip->applyPrototype(prototype);
    chip->radius = description.radius;
    chip->detonating = 0;
    // The cell centre: column 3, row 2 gives (3.5, 2.5).
    chip->position = {description.column + 0.5f, description.row + 0.5f};
    chip->target = chip->position;
    chip->properties = description.properties;
    if (createdObserver) createdObserver(*prototype, *chip);
    return chip;
}

Chip* ChipManager::createChip(const std::string& prototypeName, int column, int row,
                              const PropertyMap& properties) {
    ChipDescription description;
    description.prototypeName = prototypeName;
    description.column = column;
    description.row = row;
    // Radius 1 here, whereas a ChipDescription defaults to 0.
    description.radius = 1;
    description.properties = properties;
    return createChip(description);
}

Chip* ChipManager::createNextChip(float x, float y) {
    // Unlike createChip, this draws from the spawn queue first and sets neither radius nor
    // properties.
    ChipPrototype* prototype = nextSpawnPrototype();
    if (!prototype) return nullptr;
    Chip* chip = allocateChip();
    chip->applyPrototype(prototype);
    chip->position = {x, y};
    chip->detonating = 0;
    if (createdObserver) createdObserver(*prototype, *chip);
    return chip;
}
