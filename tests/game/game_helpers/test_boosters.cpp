// The four boosters and their panel through the simulator's "mode main": the
// real main mode, panel and boosters on small levels of their own, fired with
// "booster <kind>" as a click on the panel would, with the stock in the
// profile the game saves.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "board/plain_mode.h"
#include "flow/game_level.h"
#include "flow/game_state_manager.h"
#include "game/game_helpers/sim_run.h"
#include "game/player/save_test_util.h"
#include "game/tutorial/scripted_lesson.h"
#include "game/tutorial/tutorial_content.h"
#include "game_helpers/bonus_button.h"
#include "game_helpers/bonus_gold_helper.h"
#include "game_helpers/comet_bonus.h"
#include "game_helpers/timer_helper.h"
#include "lex_binded_function_manager.h"
#include "support/child_process.h"
#include "support/temp_dir.h"
#include "tutorial/tutorial_registry.h"
#include "tutorial/tutorial_sequence.h"

namespace {

using simrun::SimRun;

const std::string kContent = std::string(QV_SOURCE_DIR) + "/tests/game/game_helpers/booster_content";
constexpr int kLevels = 7;  // in booster_content/main_mode.lua

// The player's boosters: unlocked in this order, and the stock of each kind.
struct Boosters {
    std::vector<int32_t> unlocked;
    std::vector<int32_t> stock = {0, 0, 0, 0};
};

void writeProfile(qvtest::TempDir& home, const Boosters& boosters) {
    PlayerProfile profile;
    profile.mUnlockedBoosters = boosters.unlocked;
    for (int kind = 0; kind < 4; ++kind) profile.mBoosterCounts[kind] = boosters.stock[kind];
    MainModeProgress progress;
    progress.hasProgress = true;
    progress.episodes.resize(1);
    progress.episodes[0].parts.resize(1);
    progress.episodes[0].parts[0].levels.resize(kLevels);
    const std::string folder = home.file("Varnel/Glimvale/");
    std::filesystem::create_directories(folder);
    ASSERT_EQ(savetest::writeProfileFile(folder + "profile_0.dat", profile, progress), 0);
}

// A negative counter fixes none: the seeds come from the clock, as in the game.
SimRun runSim(qvtest::TempDir& home, const std::string& script, int counter = 5) {
    const std::string seed = counter < 0 ? "" : "counter " + std::to_string(counter) + "\n";
    SimRun run = simrun::runSim(home, "content " + kContent + "\nmode main\n" + seed + script);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return run;
}

SimRun runSim(const Boosters& boosters, const std::string& script, int counter = 5) {
    qvtest::TempDir home;
    writeProfile(home, boosters);
    return runSim(home, script, counter);
}

// What save_dump prints for the run's profile, one "name = value" a line.
std::map<std::string, std::string> savedProfile(qvtest::TempDir& home) {
    qvtest::ChildProcess dump(std::string(QV_BINARY_DIR) + "/save_dump", {home.file("Varnel/Glimvale/profile_0.dat")},
                              home.path());
    EXPECT_TRUE(dump.wait());
    std::map<std::string, std::string> values;
    for (const std::string& line : simrun::lines(dump.stdoutText())) {
        const size_t eq = line.find(" = ");
        if (eq != std::string::npos) values[line.substr(0, eq)] = line.substr(eq + 3);
    }
    return values;
}

int indexOf(const std::vector<std::string>& out, const std::string& prefix, size_t from = 0) {
    for (size_t i = from; i < out.size(); ++i)
        if (out[i].rfind(prefix, 0) == 0) return static_cast<int>(i);
    return -1;
}

// The panel's two lines from index i on: its kind:stock pairs, then its state.
std::string panelAt(const std::vector<std::string>& out, int i) {
    if (i < 0 || static_cast<size_t>(i) + 1 >= out.size()) return std::string();
    return out[i] + "\n" + out[i + 1];
}

// The index of the last line that starts with the prefix, -1 for none.
int lastIndex(const std::vector<std::string>& out, const std::string& prefix) {
    for (size_t i = out.size(); i-- > 0;)
        if (out[i].rfind(prefix, 0) == 0) return static_cast<int>(i);
    return -1;
}

// The last line that starts with the prefix.
std::string lastLine(const std::vector<std::string>& out, const std::string& prefix) {
    for (auto it = out.rbegin(); it != out.rend(); ++it)
        if (it->rfind(prefix, 0) == 0) return *it;
    return std::string();
}

// One "events" line: "<frame> <level time> <what> <words...>".
struct Event {
    long long frame = 0;
    std::string what;
    std::vector<std::string> words;
};

std::vector<Event> events(const std::vector<std::string>& out, size_t from = 0) {
    std::vector<Event> result;
    for (size_t i = from; i < out.size(); ++i) {
        std::istringstream in(out[i]);
        Event event;
        double time = 0.0;
        if (!(in >> event.frame >> time >> event.what)) continue;
        for (std::string word; in >> word;) event.words.push_back(word);
        result.push_back(event);
    }
    return result;
}

// The chips destroyed, as (column, row), in event order.
struct Hit {
    long long frame;
    int column, row;
    std::string kinds;
};

std::vector<Hit> hits(const std::vector<Event>& list) {
    std::vector<Hit> result;
    for (const Event& e : list)
        if (e.what == "onChipDestroyed" && e.words.size() >= 4)
            result.push_back({e.frame, std::stoi(e.words[0]), std::stoi(e.words[1]), e.words[3]});
    return result;
}

// ---- the panel ----

// Buttons fill the slots in unlock order; the first free slot shows its
// lock (the later ones stay as the scene has them); a booster without stock
// offers itself for sale; no button, no line. A damaged list of unlocked
// kinds fills no more than the four slots.
TEST(BoostersPanel, SlotsFollowTheUnlockOrderWithStockOrSale) {
    struct Case {
        Boosters boosters;
        const char* line;
    } cases[] = {
        {{{2, 0}, {3, 0, 0, 0}}, "boosters 2:0 0:3\nboosterpanel on off=- buy=2 lock=2,3 hotspot=0"},
        {{{1}, {0, 7, 0, 0}}, "boosters 1:7\nboosterpanel on off=- buy=- lock=1,2,3 hotspot=0"},
        {{{3, 2, 1, 0}, {1, 0, 2, 0}}, "boosters 3:0 2:2 1:0 0:1\nboosterpanel on off=- buy=3,1 lock=- hotspot=0"},
        // A damaged list: unknown kinds and repeats are passed over, and four buttons fill the panel.
        {{{1, 9, 1, -1, 0, 2, 3, 0}, {1, 1, 1, 0}},
         "boosters 1:1 0:1 2:1 3:0\nboosterpanel on off=- buy=3 lock=- hotspot=0"},
    };
    for (const Case& c : cases) {
        SimRun run = runSim(c.boosters, "load b_plain\nready\nhelpers boosters boosterpanel\n");
        EXPECT_EQ(panelAt(run.out, indexOf(run.out, "boosters ")), c.line) << run.err;
    }
    SimRun none = runSim(Boosters{}, "load b_plain\nready\nhelpers boosters boosterpanel\nhelpers limit\n");
    EXPECT_EQ(none.out.back(), "limit moves 40");
    EXPECT_EQ(indexOf(none.out, "boosters"), -1);
}

// A booster fired from a panel that lacks it, has none of it or may not
// offer it now says why; a second one while the first works is refused.
TEST(BoostersPanel, TheSimulatorSaysWhyABoosterDoesNotFire) {
    SimRun run = runSim({{2, 3, 0}, {1, 0, 0, 1}},
                        "load b_plain\nready\nrun 0.1\nbooster 2 3 4\nbooster 9\nbooster 1\nbooster 2\nbooster 3\n"
                        "booster 0\nbooster 0\nsettle\nbooster 0\n");
    std::vector<std::string> said;
    for (const std::string& line : run.out)
        if (line.rfind("error", 0) == 0) said.push_back(line);
    const std::vector<std::string> expected = {
        "error: a booster takes no cell",
        "error: no booster kind 9 (0 comet, 1 light, 2 arrow, 3 detonator)",
        "error: no such booster on the panel",
        "error: none in stock",
        // No bonus chip on the board: the detonator is not offered.
        "error: not usable now: its button is disabled",
        // The comet fires; a second press while it works finds the panel off.
        "error: not usable now: the panel is switched off",
        "error: none in stock",
    };
    EXPECT_EQ(said, expected) << run.err;
}

// ---- the boosters ----

// The stock after a booster, in the profile the game saved, and the panel
// and the board handed back.
void expectHandedBack(qvtest::TempDir& home, const SimRun& run, int kind, int stockLeft) {
    EXPECT_EQ(lastLine(run.out, "dialogs"), "dialogs 0");
    EXPECT_EQ(lastLine(run.out, "boosterpanel").rfind("boosterpanel on ", 0), 0u) << lastLine(run.out, "boosterpanel");
    EXPECT_EQ(savedProfile(home)["profile.booster_count." + std::to_string(kind)], std::to_string(stockLeft));
}

// Two playable columns: the comet sends two meteors 0.3 s apart, clears both
// columns from the top down and hands the board back.
TEST(Boosters, TheCometOnTwoPlayableColumnsFiresTwiceAndEnds) {
    qvtest::TempDir home;
    writeProfile(home, {{0}, {2, 0, 0, 0}});
    SimRun run = runSim(home, "load b_comet2\nready\nevents\nbooster 0\nsettle\nevents\nhelpers boosters boosterpanel\ndialogs\n");
    const int fired = indexOf(run.out, "settled");
    ASSERT_GE(fired, 0) << run.err;
    const std::vector<Event> after = events(run.out, static_cast<size_t>(fired));
    std::vector<long long> sounds;
    for (const Event& e : after)
        if (e.what == "sound" && e.words == std::vector<std::string>{"comet_bonus_sound"}) sounds.push_back(e.frame);
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_NEAR(static_cast<double>(sounds[1] - sounds[0]), 18.0, 1.0);  // 0.3 s at 60 frames a second
    const std::vector<Hit> hit = hits(after);
    ASSERT_GE(hit.size(), 18u);
    std::set<std::pair<int, int>> cells;
    for (size_t i = 0; i < 18; ++i) cells.insert({hit[i].column, hit[i].row});
    for (int row = 1; row <= 9; ++row) {
        EXPECT_EQ(cells.count({2, row}), 1u) << row;
        EXPECT_EQ(cells.count({5, row}), 1u) << row;
    }
    // Top down: in each column a lower row never goes before a higher one.
    for (size_t i = 0; i < 18; ++i)
        for (size_t j = i + 1; j < 18; ++j)
            if (hit[i].column == hit[j].column) EXPECT_LT(hit[i].row, hit[j].row);
    EXPECT_EQ(lastLine(run.out, "boosters").rfind("boosters 0:1", 0), 0u) << lastLine(run.out, "boosters");
    expectHandedBack(home, run, 0, 1);
}

// The comet's columns come from the generator the counter seeds: on the same
// board one counter picks the same three columns every run, and without one
// the picks differ from run to run.
TEST(Boosters, TheCometsColumnsFollowTheCounter) {
    // Nothing falls or drops in: the comet's hits are the only ones.
    auto columns = [](int counter) {
        SimRun run = runSim({{0}, {1, 0, 0, 0}},
                            "load b_plain\nready\nset fall 0\nset refill 0\nevents\nbooster 0\nrun 3\nevents\n", counter);
        std::map<int, int> rows;
        for (const Hit& hit : hits(events(run.out))) ++rows[hit.column];
        std::string picked;
        for (const auto& [column, count] : rows) {
            EXPECT_EQ(count, 9) << "column " << column << "\n" << run.err;
            picked += std::to_string(column);
        }
        EXPECT_EQ(picked.size(), 3u) << run.err;
        return picked;
    };
    const std::string fixed = columns(5);
    EXPECT_EQ(columns(5), fixed);
    std::set<std::string> seen;
    for (int run = 0; run < 10 && seen.size() < 2; ++run) seen.insert(columns(-1));
    EXPECT_EQ(seen.size(), 2u) << "ten runs without a counter all picked " << *seen.begin();
}

// The light clears rows 1, 3, 5, 7 and 9 of an 8-wide board, each from its
// middle cell (column 4) outward, a cell further each 0.05 s, a row 0.125 s
// after the one above.
TEST(Boosters, TheLightClearsEverySecondRowFromTheMiddleOutward) {
    qvtest::TempDir home;
    writeProfile(home, {{1}, {0, 1, 0, 0}});
    SimRun run = runSim(home, "load b_plain\nready\nevents\nbooster 1\nsettle\nevents\nhelpers boosters boosterpanel\ndialogs\n");
    const int fired = indexOf(run.out, "settled");
    ASSERT_GE(fired, 0) << run.err;
    const std::vector<Hit> hit = hits(events(run.out, static_cast<size_t>(fired)));
    ASSERT_GE(hit.size(), 40u);
    std::map<std::pair<int, int>, long long> when;
    for (size_t i = 0; i < 40; ++i) {
        EXPECT_EQ(hit[i].row % 2, 1) << hit[i].column << " " << hit[i].row;
        when[{hit[i].column, hit[i].row}] = hit[i].frame;
    }
    ASSERT_EQ(when.size(), 40u);
    const long long start = when[{4, 1}];
    for (const auto& [cell, frame] : when) {
        // Frames of 1/60 s: 3 a cell, 7.5 a row.
        const double due = 3.0 * std::abs(cell.first - 4) + 7.5 * (cell.second - 1);
        EXPECT_NEAR(static_cast<double>(frame - start), due, 1.0) << cell.first << " " << cell.second;
    }
    expectHandedBack(home, run, 1, 0);
}

// A chip picked before the booster is pressed is let go as the booster fires:
// no ring stays on a board the booster changes.
TEST(Boosters, FiringLetsGoOfThePickedChip) {
    qvtest::TempDir home;
    writeProfile(home, {{1}, {0, 1, 0, 0}});
    SimRun run = runSim(home, "load b_plain\nready\nclick 2 5\nselection\nbooster 1\nselection\nsettle\nselection\n");
    const int picked = indexOf(run.out, "2 5");
    ASSERT_GE(picked, 0) << run.err;
    ASSERT_LT(static_cast<size_t>(picked) + 1, run.out.size());
    EXPECT_EQ(run.out[static_cast<size_t>(picked) + 1], "none");
    EXPECT_EQ(run.out.back(), "none");
    EXPECT_EQ(indexOf(run.out, "error"), -1) << run.err;
}

// The arrow: the goal cells first (two walls and the chip on a tile), then
// two of the plain chips; never the falling target, the rising chip or the
// generator. With raising as the goal, the rising chip is hit first.
TEST(Boosters, TheArrowHitsGoalCellsFirstAndNeverAFixture) {
    const std::pair<int, int> falling{6, 8}, rising{7, 8}, generator{7, 9};
    for (int counter : {1, 2, 3, 4}) {
        for (const char* level : {"b_arrow", "b_arrow_up"}) {
            SCOPED_TRACE(std::string(level) + " counter " + std::to_string(counter));
            qvtest::TempDir home;
            writeProfile(home, {{2}, {0, 0, 3, 0}});
            SimRun run = runSim(home, std::string("load ") + level + "\nready\nevents\nbooster 2\nrun 3\nevents\ndialogs\n",
                                counter);
            const int fired = indexOf(run.out, "dialogs");
            ASSERT_GE(fired, 0) << run.err;
            const std::vector<Hit> hit = hits(events(run.out, 0));
            ASSERT_GE(hit.size(), 5u) << run.err;
            std::set<std::pair<int, int>> targets;
            for (size_t i = 0; i < 5; ++i) targets.insert({hit[i].column, hit[i].row});
            EXPECT_EQ(targets.size(), 5u);
            EXPECT_EQ(targets.count(falling), 0u);
            EXPECT_EQ(targets.count(generator), 0u);
            if (std::string(level) == "b_arrow") {
                EXPECT_EQ(targets.count(rising), 0u);
                for (std::pair<int, int> goal : {std::make_pair(0, 9), std::make_pair(5, 9), std::make_pair(3, 8)})
                    EXPECT_EQ(targets.count(goal), 1u) << goal.first << " " << goal.second;
            } else {
                EXPECT_EQ(targets.count(rising), 1u);
            }
            // The arrows land 0.3 s apart.
            for (size_t i = 1; i < 5; ++i) EXPECT_NEAR(static_cast<double>(hit[i].frame - hit[i - 1].frame), 18.0, 1.0);
            EXPECT_EQ(savedProfile(home)["profile.booster_count.2"], "2");
        }
    }
}

// The detonator sets off the wave and then the bomb, the second only once
// the board has settled after the first (new chips dropped in between), and
// is offered no more once no bonus chip is left.
TEST(Boosters, TheDetonatorSetsOffOneBonusChipPerStillBoard) {
    qvtest::TempDir home;
    writeProfile(home, {{3}, {0, 0, 0, 2}});
    SimRun run = runSim(home, "load b_detonate\nready\nrun 0.1\nhelpers boosters boosterpanel\nevents\nbooster 3\nsettle\nrun 0.1\n"
                              "events\nhelpers boosters boosterpanel\ndialogs\n");
    const int before = indexOf(run.out, "boosters");
    ASSERT_GE(before, 0) << run.err;
    EXPECT_EQ(panelAt(run.out, before), "boosters 3:2\nboosterpanel on off=- buy=- lock=1,2,3 hotspot=0");
    const int fired = indexOf(run.out, "settled");
    ASSERT_GE(fired, 0) << run.err;
    const std::vector<Event> after = events(run.out, static_cast<size_t>(fired));
    long long wave = -1, bomb = -1;
    for (const Hit& h : hits(after)) {
        if (h.kinds.find("WaveHor") != std::string::npos && h.column == 1 && h.row == 2 && wave < 0) wave = h.frame;
        if (h.kinds.find("BombStage") != std::string::npos && h.column == 6 && h.row == 7 && bomb < 0) bomb = h.frame;
    }
    ASSERT_GE(wave, 0);
    ASSERT_GT(bomb, wave);
    // Waiting for the marks (1 s): nothing went off before the task was due.
    size_t dropped = 0;
    for (const Event& e : after)
        if (e.what == "createChip" && e.frame > wave && e.frame < bomb) ++dropped;
    EXPECT_GE(dropped, 1u);
    EXPECT_EQ(panelAt(run.out, lastIndex(run.out, "boosters ")), "boosters 3:1\nboosterpanel on off=3 buy=- lock=1,2,3 hotspot=0");
    expectHandedBack(home, run, 3, 1);
}

// No bonus chip: the detonator's button is disabled once the board is
// still; a run of four leaves one, and the button is enabled again.
TEST(BoostersPanel, TheDetonatorIsOfferedWhileABonusChipLies) {
    SimRun run = runSim({{3}, {0, 0, 0, 1}}, "load b_plain\nready\nrun 0.1\nhelpers boosters boosterpanel\n"
                                            "click 6 3\nclick 6 4\nsettle\nrun 0.1\nhelpers boosters boosterpanel\ndump\n");
    const int before = indexOf(run.out, "boosters");
    ASSERT_GE(before, 0) << run.err;
    EXPECT_EQ(panelAt(run.out, before), "boosters 3:1\nboosterpanel on off=3 buy=- lock=1,2,3 hotspot=0");
    const std::string board = run.out.back();
    const bool bonusOnBoard = board.find("\"Wave") != std::string::npos || board.find("\"Bomb") != std::string::npos;
    ASSERT_TRUE(bonusOnBoard) << board;
    EXPECT_EQ(panelAt(run.out, lastIndex(run.out, "boosters ")), "boosters 3:1\nboosterpanel on off=- buy=- lock=1,2,3 hotspot=0");
}

// Three moves are low from the start: the buttons and the panel light once,
// and not again after the next move.
TEST(BoostersPanel, TheLowLimitLightsThePanelOncePerLevel) {
    SimRun run = runSim({{2}, {0, 0, 1, 0}}, "load b_low\nready\nrun 0.1\nhelpers boosters boosterpanel limit\n"
                                            "click 6 3\nclick 6 4\nsettle\nrun 1\nhelpers boosters boosterpanel limit\n");
    const int first = indexOf(run.out, "boosters");
    ASSERT_GE(first, 0) << run.err;
    EXPECT_EQ(panelAt(run.out, first), "boosters 2:1\nboosterpanel on off=- buy=- lock=1,2,3 hotspot=1");
    EXPECT_EQ(lastLine(run.out, "limit"), "limit moves 2");
    EXPECT_EQ(panelAt(run.out, lastIndex(run.out, "boosters ")), "boosters 2:1\nboosterpanel on off=- buy=- lock=1,2,3 hotspot=1");
}

// A timed level's clock waits for the first move; a booster fired from the
// panel starts it too.
TEST(BoostersPanel, ABoosterStartsTheClockOfATimedLevel) {
    SimRun run = runSim({{2}, {0, 0, 1, 0}}, "load b_timed\nready\nrun 2\nhelpers limit\nbooster 2\nsettle\n"
                                            "run 2\nhelpers limit\n");
    const int waiting = indexOf(run.out, "limit");
    ASSERT_GE(waiting, 0) << run.err;
    EXPECT_EQ(run.out[waiting], "limit time 30.0");
    const std::string after = lastLine(run.out, "limit time ");
    ASSERT_FALSE(after.empty());
    const double left = std::stod(after.substr(11));
    EXPECT_LT(left, 28.5);
    EXPECT_GT(left, 20.0);
}

// ---- the panel in process: the mouse and a lesson on screen ----

// A mode whose lookup finds the panel and a time limit.
class PanelMode : public PlainMode {
public:
    GameHelper* getHelper(GameHelperKind kind) override {
        return kind == kHelperBoostersPanel ? panel : kind == kHelperTimer ? timer : nullptr;
    }
    GameHelper* panel = nullptr;
    GameHelper* timer = nullptr;
};

// A level state without a board, the profile, the mode and a tutorial
// sequence of one lesson that an event of kind 0 (level begun) makes active.
struct PanelWorld {
    PanelWorld() {
        states.registerState(level);
        properties.setCurrentMode(&mode);
        ScriptedLesson::journal().clear();
        getTutorialSequences().push_back(new TutorialSequence("lesson_lua", &factory));
    }
    ~PanelWorld() {
        mode.panel = mode.timer = nullptr;
        panel.reset();
        properties.setCurrentMode(nullptr);
        destroyTutorialSequences(getTutorialSequences());
    }
    void startPanel() {
        panel = std::make_unique<BonusGoldHelper>(nullptr);
        mode.panel = panel.get();
        mode.timer = &timer;
        panel->onLevelStart();
    }

    // The engine's file side, the log and the lesson's script.
    TutorialContent content{{{"lesson_lua", lessons(lesson("name = 'l', activateOn = 0"))}}};
    QV::LexBindedFunctionManager commands;
    qvtest::TempDir dir;
    GameProperties properties{dir.path()};
    GameStateManager states{1726, 970};
    GameLevel* level = new GameLevel();  // owned by the state manager
    PanelMode mode;
    TimerHelper timer{"limit_helper_ui", "LimitHelper", 30.0f, 1.0f};
    TutorialLessonFactory factory = ScriptedLesson::factory();
    std::unique_ptr<BonusGoldHelper> panel;
};

int boosterEvents() {
    return static_cast<int>(std::count(ScriptedLesson::journal().begin(), ScriptedLesson::journal().end(), "l:event 4"));
}

// Pressed, dragged out and let go outside: no click. Pressed, dragged out
// and back in and let go: a click. With a lesson on screen the click only
// tells the tutorial: the booster stays in stock, nothing is held and the
// clock does not start; once the lesson is over the click fires (the clock
// starts).
TEST(BoostersPanel, ALessonOnScreenTakesThePressAndDraggingOutCancelsIt) {
    PanelWorld w;
    w.properties.profile()->mUnlockedBoosters = {2};
    w.properties.profile()->mBoosterCounts[2] = 1;
    w.startPanel();
    dispatchTutorialEvent(new BeginLevelGameEvent("any_lua"), getTutorialSequences());
    ASSERT_TRUE(isTutorialLessonActive(getTutorialSequences()));
    BonusButton* button = w.panel->button(0);
    ASSERT_NE(button, nullptr);

    struct Step {
        bool hit, down, released;
        int state;
    } outside[] = {{true, false, false, BonusButton::Select}, {true, true, false, BonusButton::Pressed},
                   {false, true, false, BonusButton::Pressed}, {false, false, true, BonusButton::Regular}};
    for (const Step& step : outside) {
        button->handleMouse(step.hit, step.down, step.released);
        EXPECT_EQ(button->state, step.state);
    }
    EXPECT_EQ(boosterEvents(), 0);

    const Step backIn[] = {{true, false, false, BonusButton::Select}, {true, true, false, BonusButton::Pressed},
                           {false, true, false, BonusButton::Pressed}, {true, true, false, BonusButton::Pressed},
                           {true, false, true, BonusButton::Regular}};
    for (const Step& step : backIn) {
        button->handleMouse(step.hit, step.down, step.released);
        EXPECT_EQ(button->state, step.state);
    }
    EXPECT_EQ(boosterEvents(), 1);
    EXPECT_EQ(w.properties.profile()->mBoosterCounts[2], 1);
    EXPECT_EQ(w.level->openDialogCount(), 0);
    EXPECT_TRUE(w.panel->enabled);
    EXPECT_FALSE(w.timer.isRunning());

    getTutorialSequences()[0]->mCurrentLesson->setState(TutorialLesson::Done);
    ASSERT_FALSE(isTutorialLessonActive(getTutorialSequences()));
    for (const Step& step : {Step{true, true, false, 0}, Step{true, false, true, 0}})
        button->handleMouse(step.hit, step.down, step.released);
    EXPECT_TRUE(w.timer.isRunning());

    // A disabled button ignores the mouse.
    button->setEnabled(false);
    for (const Step& step : backIn) button->handleMouse(step.hit, step.down, step.released);
    EXPECT_EQ(button->state, BonusButton::Regular);
    EXPECT_EQ(boosterEvents(), 1);
}

// Firing takes one from the stock and saves it; a booster fired with none
// left (as a lesson may) leaves the stock at 0.
TEST(Boosters, TheStockNeverGoesBelowZeroAndIsSaved) {
    PanelWorld w;
    w.properties.profile()->mBoosterCounts[kBonusComet] = 2;
    CometBonus comet(0, 0);
    for (int expected : {1, 0, 0}) {
        EXPECT_EQ(comet.Bonus::use(), kBonusComet);
        EXPECT_EQ(w.properties.profile()->mBoosterCounts[kBonusComet], expected);
        PlayerProfile saved;
        ASSERT_TRUE(savetest::storedProfile(w.dir.path(), saved));
        EXPECT_EQ(saved.mBoosterCounts[kBonusComet], expected);
    }
}

}  // namespace
