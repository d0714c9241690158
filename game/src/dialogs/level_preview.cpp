/*
 * Builds the LevelPreview the level windows show. The level record gives the title, best score, id
 * and star thresholds. The level's Lua script gives the goals and the limit kind. The script is
 * loaded and its GameField is checked by the shared level rules. It is then read again inside a
 * protected call that counts target, falling, wall, strong-wall and rising chips and hard grid
 * cells into goalCounts by goal kind. The rest maps unlocked boosters to the three passive slots
 * and formats translated texts.
 */
#include "dialogs/level_preview.h"

extern "C" {
#include <lua.h>
}

#include "dialogs/translated_format.h"
#include "flow/episode.h"
#include "file_system.h"
#include "format_string.h"
#include "game_helpers/level_rule_values.h"
#include "log_system.h"
#include "lua_script2.h"
#include "player/player_profile.h"
#include "ui/text_manager.h"
#include "ui/wide_string.h"

namespace {

constexpr int32_t kPanelOrder[] = {1, 2, 3, 5, 6};

// A number field of the table on top, truncated; 0 when absent, not a number or out of range.
int32_t intField(lua_State* L, const char* name) {
    lua_getfield(L, -1, name);
    const double value = lua_isnumber(L, -1) ? lua_tonumber(L, -1) : 0.0;
    lua_pop(L, 1);
    // Truncates toward zero, so 2.9 gives 2 and -2.9 gives -2; 3e9 or NaN fail the comparisons and
    // give 0.
    return value > -2147483648.0 && value < 2147483648.0 ? int32_t(value) : 0;
}

// The windows have room for two goals.
void warnOfMoreGoals(lua_State* L, const std::string& script) {
    lua_getfield(L, -1, "LevelGoals");
    const size_t entries = lua_istable(L, -1) ? lua_objlen(L, -1) : 0;
    if (entries > 2)
        QV::logLine(QV::formatString("WARNING: %s names %d goals; only the first two are shown", script.c_str(),
                                     int(entries)));
    lua_pop(L, 1);
}

// The goal kind a chip type counts for; 0 for none.
int32_t goalKindOfChip(const std::string& type) {
    // StrongWall is tested before Wall because its name contains Wall, so a StrongWall type gives
    // 5, never 1.
    if (type.find("StrongWall") != std::string::npos) return 5;
    if (type.find("Wall") != std::string::npos) return 1;
    if (type.find("Falling") != std::string::npos) return 3;
    // The coloured rising chips ("ChipUp_R", ...) rise too.
    if (type == "ChipUp" || type.compare(0, 7, "ChipUp_") == 0) return 6;
    return 0;
}

void countChips(lua_State* L, LevelPreview* preview) {
    lua_getfield(L, -1, "Chips");
    if (lua_istable(L, -1)) {
        // Reads Chips[1], Chips[2] and on, stopping at the first entry that is not a table; each
        // pass pushes the entry and its Type and pops both, which leaves the Chips table on top.
        for (int i = 1;; ++i) {
            lua_rawgeti(L, -1, i);
            if (!lua_istable(L, -1)) {
                lua_pop(L, 1);
                break;
            }
            lua_getfield(L, -1, "Type");
            const int32_t kind = lua_isstring(L, -1) ? goalKindOfChip(lua_tostring(L, -1)) : 0;
            if (kind != 0) ++preview->goalCounts[kind];
            lua_pop(L, 2);
        }
    }
    // Pops Chips, or whatever non-table stood in its place, so GameField is on top again for the
    // next reader.
    lua_pop(L, 1);
}

void countTiles(lua_State* L, LevelPreview* preview) {
    lua_getfield(L, -1, "Grid");
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, "Cells");
        if (lua_istable(L, -1)) {
            for (int i = 1;; ++i) {
                lua_rawgeti(L, -1, i);
                if (!lua_istable(L, -1)) {
                    lua_pop(L, 1);
                    break;
                }
                // Each cell table is on top here, so intField reads its Solidity; cells above 1
                // count toward goal kind 2.
                if (intField(L, "Solidity") > 1) ++preview->goalCounts[2];
                lua_pop(L, 1);
            }
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
}

}  // namespace

std::vector<int32_t> goalPanelKinds(const LevelPreview& preview) {
    std::vector<int32_t> kinds;
    for (int32_t kind : kPanelOrder) {
        if (kinds.size() == 2) break;
        // Order comes from kPanelOrder, not the file: goal kinds {6, 1} give panels {1, 6}, and
        // {1, 1} gives one panel.
        if (preview.goalKinds[0] == kind || preview.goalKinds[1] == kind) kinds.push_back(kind);
    }
    return kinds;
}

int32_t starsForScore(const int32_t thresholds[3], int32_t score) {
    int32_t stars = 0;
    while (stars < 3 && thresholds[stars] <= score) ++stars;
    return stars;
}

bool readLevelPreview(const EpisodeLevel& level, const std::string& script, LevelPreview* preview) {
    *preview = LevelPreview{};
    preview->title = level.mTitle;
    preview->titleIsTextId = level.mTitleIsTextId;
    preview->bestScore = level.mBestScore;
    preview->levelId = level.mId;
    for (int i = 0; i < 3; ++i) preview->starThresholds[i] = level.mStarThresholds[i];

    QV::LuaScript2 lua(QV::createLuaState());
    // A level file deleted or broken while the game runs refuses that level only.
    if (!lua.loadScript(script, "default")) {
        QV::logLine("ERROR: Level script " + QV::contentFileText(script) + " failed: " +
                    (lua.loadError().empty() ? std::string("missing") : lua.loadError()));
        return false;
    }
    // Values the level's rules refuse keep its window shut, as a level without its table does;
    // the goals and the limit's kind shown are the ones the rules read.
    if (lua.openTable("GameField")) {
        LevelRuleValues values;
        const std::string problem = levelRuleValuesProblem(lua, false, &values);
        lua.closeTable();
        if (!problem.empty()) {
            QV::logLine("ERROR: Level script " + QV::contentFileText(script) + " has " + problem);
            return false;
        }
        // Only these two fields come from the rule values; if GameField is absent here the kinds
        // stay 0 and the read below refuses the level.
        for (int i = 0; i < 2; ++i) preview->goalKinds[i] = values.goalKinds[i];
        preview->timeLimited = values.timeLimit;
    }
    if (lua.failed()) {
        QV::logLine("ERROR: Level script " + QV::contentFileText(script) + " failed: " + lua.readError());
        return false;
    }
    // Metamethods in the level's tables run protected and bounded, as the level loader's do.
    struct Read {
        const std::string* script;
        LevelPreview* preview;
        bool hasTable = false;
    } read{&script, preview};
    std::string error;
    const bool ran = QV::runProtected(
        lua.state(),
        [](lua_State* L, void* data) {
            auto* r = static_cast<Read*>(data);
            lua_getglobal(L, "GameField");
            if (!lua_istable(L, -1)) return;
            r->hasTable = true;
            // Kind 3 starts at TargetChips, and countChips then adds each Falling chip to that
            // same count.
            r->preview->goalCounts[3] = intField(L, "TargetChips");
            warnOfMoreGoals(L, *r->script);
            countChips(L, r->preview);
            countTiles(L, r->preview);
        },
        &read, &error);
    if (!ran) {
        QV::logLine("ERROR: Level script " + QV::contentFileText(script) + " failed: " + error);
        return false;
    }
    // A script that runs but defines no GameField table is logged and refused here.
    if (!read.hasTable) QV::logLine("ERROR: Level script " + QV::contentFileText(script) + " has no table GameField");
    return read.hasTable;
}

void fillPassiveSlots(const PlayerProfile& profile, LevelPreview* preview) {
    size_t used = 0;
    for (int32_t kind : profile.mUnlockedPassiveBoosters) {
        if (used == 3) break;
        // Kinds outside the three would index past the profile's records.
        if (kind < 0 || kind >= kPassiveBoosterKinds) continue;
        preview->passiveSlots[used++] = kind;
    }
    // Slots past the last usable unlock get -1, so a profile with one booster gives {k, -1, -1}.
    for (size_t i = used; i < 3; ++i) preview->passiveSlots[i] = -1;
}

namespace {

std::u16string translated(const std::string& id) {
    const QV::TextManager* texts = QV::TextManager::instancePointer();
    // Without a text manager the id itself is shown, widened.
    return texts ? texts->translate(id) : QV::toWide(id);
}

}  // namespace

std::u16string levelNumberText(const LevelPreview& preview) {
    // A title that is a text id is translated and then narrowed again, so it can fill the format's
    // %s.
    const std::string title = preview.titleIsTextId ? QV::toNarrow(translated(preview.title)) : preview.title;
    return formatTranslated(translated("LEVEL_NUM"), "s", title.c_str());
}

std::u16string translatedWithNumber(const std::string& textId, int32_t value) {
    return formatTranslated(translated(textId), "d", int(value));
}

std::u16string translatedWithNumbers(const std::string& textId, int32_t first, int32_t second) {
    return formatTranslated(translated(textId), "dd", int(first), int(second));
}
