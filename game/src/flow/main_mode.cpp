/*
 * Drives the main game mode: a road of episodes, parts and levels read from episode data, the
 * player's place on it, hearts, saved progress, and each level's play from start to win or fail.
 * startLevel picks a level and switches to the level state; onStateActivated loads its script,
 * readLevelRules builds the rule helpers and a move or time limit, onLevelLoaded and onBoardReady
 * start them, and updateLevel decides each frame between the out-of-limit path and the win path.
 * Outcomes open windows through openers keyed by class name, and their closes route through
 * onWindowClosed to the map, a replay, a cutscene or the main menu. Progress is saved as a section
 * plus a companion section of level records stamped with that section's size and byte sum.
 */
#include "flow/main_mode.h"

extern "C" {
#include <lua.h>
}

#include <algorithm>
#include <cmath>

#include "animationeditor/scene_node.h"
#include "animationeditor/vector_stream.h"
#include "board/behavior.h"
#include "board/behavior_kind.h"
#include "board/cell.h"
#include "board/chip_destroy_info.h"
#include "board/chip_selector.h"
#include "board/game_field.h"
#include "board/task.h"
#include "dialogs/dialog_window.h"
#include "dialogs/level_preview.h"
#include "dialogs/nomoves_level_window.h"
#include "flow/game_level.h"
#include "flow/game_state_manager.h"
#include "flow/run_timer_task.h"
#include "file_system.h"
#include "format_string.h"
#include "game_helpers/bonus_chip_helper.h"
#include "game_helpers/bonus_gold_helper.h"
#include "game_helpers/chain_bomb_helper.h"
#include "game_helpers/chip_generator_helper.h"
#include "game_helpers/chip_up_helper.h"
#include "game_helpers/goals_helper.h"
#include "game_helpers/ice_helper.h"
#include "game_helpers/level_end_helper.h"
#include "game_helpers/level_rule_values.h"
#include "game_helpers/boom_passive_bonus.h"
#include "game_helpers/color_passive_bonus.h"
#include "game_helpers/moves_passive_bonus.h"
#include "game_helpers/passive_bonus_helper.h"
#include "game_helpers/progress_helper.h"
#include "game_helpers/score_text_helper.h"
#include "input_manager.h"
#include "keyboard_device.h"
#include "game_helpers/move_limit_helper.h"
#include "game_helpers/timer_helper.h"
#include "log_system.h"
#include "lua_script2.h"
#include "player/game_properties.h"
#include "player/owned_amount.h"
#include "player/progress_saver.h"
#include "player/store.h"
#include "tutorial/game_event.h"
#include "tutorial/tutorial_registry.h"
#include "ui/ui_widget.h"
#include "ui/wide_string.h"
#include "lex_binded_function_manager.h"
#include "lex_binder.h"
#include "flow/main_mode_map_state.h"
#include "flow/main_mode_windows.h"
#include "ui/ui_manager.h"
#include "player/main_mode_level_records.h"
#include "player/main_mode_section.h"
#include "player/player_data_log.h"
#include "player/save_file.h"
#include "flow/movie_state.h"
#include "social/facebook_integration.h"
#include "social/user_data_serializer.h"

namespace {

constexpr char kNewGameCommand[] = "newGame";
constexpr char kEpisodeData[] = "main_mode_lua";
constexpr char kIntroScene[] = "dialog_1_xml";

// Returns the state manager, or null; every caller here checks it.
GameStateManager* states() { return GameStateManager::instancePointer(); }

// Returns the manager's movie state cast to MovieState, or null without a manager.
MovieState* movieState() {
    GameStateManager* manager = states();
    return manager ? static_cast<MovieState*>(manager->getMovieState()) : nullptr;
}

}  // namespace

// Reads the episodes once, with this mode's suffix; a failed read leaves the list empty and its
// reason in mEpisodesProblem for contentProblem to report.
MainMode::MainMode(const std::string& suffix) : mSuffix(suffix) {
    mEpisodes = readEpisodes(kEpisodeData, mSuffix, &mEpisodesProblem);
    updateLocks();
    if (UserDataSerializer* serializer = UserDataSerializer::instancePointer()) serializer->setMainMode(this);
}

// Returns the first content problem found, in this order: an empty episode list, an episode naming
// no map scene, a map scene the file system cannot open, then the listing check. Without a file
// system the map files are not checked.
std::string MainMode::contentProblem() const {
    if (mEpisodes.empty())
        return mEpisodesProblem.empty() ? "No episodes in " + QV::contentFileText(kEpisodeData) : mEpisodesProblem;
    QV::FileSystem* files = QV::FileSystem::instancePointer();
    for (const Episode* episode : mEpisodes) {
        if (episode->mMapScene.empty())
            return QV::formatString("Episode %d of ", episode->mId) + QV::contentFileText(kEpisodeData) +
                   " names no map scene (\"mapScene\")";
        // The file is opened only to prove it exists; unique_ptr closes it at the end of each
        // pass.
        std::unique_ptr<QV::File> scene(files ? files->open("default", episode->mMapScene) : nullptr);
        if (files && !scene) return mapSceneText(*episode) + " is missing";
    }
    return listingProblem();
}

// Checks the level files of all episodes together for one listed twice, naming the episode data
// file in the message.
std::string MainMode::listingProblem() const {
    return levelListedTwiceProblem(levelFiles(mEpisodes), QV::contentFileText(kEpisodeData));
}

std::string MainMode::mapSceneText(const Episode& episode) {
    return QV::formatString("The map scene of episode %d, ", episode.mId) + QV::contentFileText(episode.mMapScene) +
           ", named by " + QV::contentFileText(kEpisodeData) + ",";
}

// Releases the level windows and the rule helpers, then the command this mode registered, and the
// episodes last.
MainMode::~MainMode() {
    mLevelWindows.reset();
    deleteHelpers();
    // The command calls into this object, so it must not outlive it.
    if (mOwnsNewGameCommand) {
        if (QV::LexBindedFunctionManager* commands = QV::LexBindedFunctionManager::instancePointer())
            commands->unregisterBinder(kNewGameCommand);
    }
    deleteEpisodes(mEpisodes);
}

void MainMode::activate() {
    // A second activation keeps the first binding.
    if (QV::LexBindedFunctionManager* commands = QV::LexBindedFunctionManager::instancePointer()) {
        if (!commands->findBinder(kNewGameCommand)) {
            commands->registerBinder(kNewGameCommand, new QV::LexBinder<MainMode>(this, &MainMode::newGame));
            // Only the mode that registered the binder removes it in its destructor, so one mode
            // never removes another's binding.
            mOwnsNewGameCommand = true;
        }
    }
    // The game's windows; a tool that set its own openers keeps them.
    if (!mLevelWindows && QV::UIManager::instancePointer() && !hasLevelWindowOpener("WinLevelWindow"))
        mLevelWindows = std::make_unique<MainModeWindows>(*this);
    GameStateManager* manager = states();
    // Lays out any helpers that already exist for the current orientation before the base
    // activation runs.
    relayout(manager ? manager->getOrientation() : 0);
    Mode::activate();
    MovieState* movie = movieState();
    // The movie state reports its end back to this mode, which then marks progress and opens the
    // map.
    if (movie) movie->setListener(this);
    // A profile with progress goes straight to the map; without a movie state or state manager a
    // fresh profile stays where it is.
    if (mHasProgress) {
        showMap();
        return;
    }
    // A fresh profile starts with the intro; the click that started the game must not skip its first part.
    if (movie && manager) {
        movie->setSkipFirstClick(true);
        movie->setSceneName(kIntroScene);
        manager->setState("MovieState");
    }
}

void MainMode::deactivate() { Mode::deactivate(); }

// The map state is made once per mode and registered with the state manager; a second call returns
// at once.
void MainMode::createStates() {
    if (mMapState) return;
    mMapState = new MainModeMapState(this);
    if (GameStateManager* manager = states()) manager->registerState(mMapState);
}

void MainMode::onMovieFinished() {
    // Having seen the intro counts as progress, so the next activation goes straight to the map.
    mHasProgress = true;
    showMap();
}

void MainMode::showMap() {
    // The stand-in network sends its requests again at every return to the map.
    if (FacebookIntegration* social = FacebookIntegration::instancePointer())
        if (social->sessionOpen) social->loadRequests();
    if (GameStateManager* manager = states()) manager->setState("MainModeMap");
}

// Replays the current mLevel and script; mLevelRunning is cleared so onBoardReady sets it again
// once the board stands.
void MainMode::replayLevel() {
    mLevelRunning = false;
    if (GameLevel* level = gameLevel()) level->setMode(this);
    if (GameStateManager* manager = states()) manager->setState("GameLevel");
}

// The new-game command replays whatever level is current.
void MainMode::newGame() { replayLevel(); }

void MainMode::addHeart() {
    // Hearts rise by one up to 5; the unsigned compare also keeps a negative count from rising,
    // since it reads as a very large value.
    if (uint32_t(mHearts) < 5u) ++mHearts;
}

void MainMode::updateLocks() { ::updateLocks(mEpisodes); }

// Moves the current episode, part and level to the position computed from the road; hasProgress is
// overwritten as well, which readCompanionSection guards against.
void MainMode::updateProgress() {
    const ProgressPosition at = computeProgressPosition(mEpisodes);
    mCurrentEpisode = at.episode;
    mCurrentPart = at.part;
    mCurrentLevel = at.level;
    mHasProgress = at.hasProgress;
}

// Returns the mode to a fresh profile: no section or records read, five hearts, every episode
// reset, locks and position recomputed, and the map started over. The argument is not used.
void MainMode::reset(int) {
    mSectionRead = false;
    mLoadedRecords.reset();
    mHasProgress = false;
    mHearts = 5;
    for (Episode* episode : mEpisodes) resetEpisode(episode);
    updateLocks();
    updateProgress();
    if (mMapState) mMapState->startOver();
}

// Copies the counters and each level's completion and best score into a plain record in episode,
// part and level order; readSection parses over this copy, so values the file lacks keep their
// current state.
MainModeProgress MainMode::toProgress() const {
    MainModeProgress p;
    p.hearts = mHearts;
    p.heartTime = mHeartTime;
    p.hasProgress = mHasProgress;
    p.extraMoves = mExtraMoves;
    p.currentEpisode = mCurrentEpisode;
    p.currentPart = mCurrentPart;
    p.currentLevel = mCurrentLevel;
    for (const Episode* episode : mEpisodes) {
        MainModeEpisodeProgress e;
        for (const EpisodePart* part : episode->mParts) {
            MainModePartProgress pp;
            pp.closed = part->mClosed;
            for (const EpisodeLevel* level : part->mLevels) pp.levels.push_back({level->mCompleted, level->mBestScore});
            e.parts.push_back(pp);
        }
        p.episodes.push_back(e);
    }
    return p;
}

// Copies back by position, stopping at the shorter of the stored and current lists at every depth,
// so a file with more or fewer episodes, parts or levels leaves the rest untouched.
void MainMode::applyProgress(const MainModeProgress& p) {
    mHearts = p.hearts;
    mHeartTime = p.heartTime;
    mHasProgress = p.hasProgress;
    mExtraMoves = p.extraMoves;
    mCurrentEpisode = p.currentEpisode;
    mCurrentPart = p.currentPart;
    mCurrentLevel = p.currentLevel;
    for (size_t e = 0; e < mEpisodes.size() && e < p.episodes.size(); ++e)
        for (size_t k = 0; k < mEpisodes[e]->mParts.size() && k < p.episodes[e].parts.size(); ++k) {
            EpisodePart* part = mEpisodes[e]->mParts[k];
            const MainModePartProgress& pp = p.episodes[e].parts[k];
            part->mClosed = pp.closed;
            for (size_t l = 0; l < part->mLevels.size() && l < pp.levels.size(); ++l) {
                part->mLevels[l]->mCompleted = pp.levels[l].completed;
                part->mLevels[l]->mBestScore = pp.levels[l].bestScore;
            }
        }
}

void MainMode::writeSection(AE::DataStream& out) { writeMainModeSection(out, toProgress()); }

// Reads the rest of the stream and parses it over a copy of the current progress; only a full Read
// result is applied, while values flagged impossible are reported either way. The size and byte
// sum of exactly these bytes are kept for readCompanionSection to compare.
bool MainMode::readSection(AE::DataStream& in) {
    const std::vector<uint8_t> bytes = readRestOfStream(in);
    MainModeProgress progress = toProgress();
    std::vector<std::string> impossible;
    const bool fits =
        readMainModeSection(bytes.data(), bytes.size(), progress, &impossible) == MainModeSectionRead::Read;
    if (fits) applyProgress(progress);
    if (GameProperties* properties = GameProperties::instancePointer()) properties->noteImpossibleValues(impossible);
    updateLocks();
    // A section that did not fit leaves mSectionRead false, so the companion section falls back to
    // progress read by position.
    mSectionRead = fits;
    mSectionSize = static_cast<uint32_t>(bytes.size());
    mSectionSum = byteSumChecksum(bytes.data(), static_cast<int>(bytes.size()));
    return fits;
}

std::string MainMode::companionSectionName() const { return kLevelRecordsSectionName; }

// Lists every level with its file name as well as its state, in road order, so a later load can
// match levels by file.
MainModeLevelRecords MainMode::levelRecords() const {
    MainModeLevelRecords records;
    for (const Episode* episode : mEpisodes) {
        std::vector<LevelRecordPart>& parts = records.episodes.emplace_back();
        for (const EpisodePart* part : episode->mParts) {
            LevelRecordPart& stored = parts.emplace_back();
            stored.closed = part->mClosed;
            for (const EpisodeLevel* level : part->mLevels)
                stored.levels.push_back({level->mFile, level->mCompleted, level->mBestScore});
        }
    }
    return records;
}

void MainMode::writeCompanionSection(AE::DataStream& out) {
    MainModeLevelRecords records = levelRecords();
    // With records loaded from the last save, levelRecordsToSave merges them in, so levels no
    // longer listed stay in the file.
    if (mLoadedRecords) records = levelRecordsToSave(records, *mLoadedRecords);
    // Stamped with the section this save writes beside it.
    std::vector<uint8_t> section;
    AE::VectorStream stream(&section);
    writeSection(stream);
    // Writing the section again into a buffer gives the size and byte sum that readSection will
    // compute from the real one, as long as both writes produce the same bytes.
    records.sectionSize = static_cast<uint32_t>(section.size());
    records.sectionSum = byteSumChecksum(section.data(), static_cast<int>(section.size()));
    writeLevelRecords(out, records);
}

// Runs after readSection and trusts the records only when their stamp matches the section just
// read; unreadable records return false. An unchanged level list leaves the progress as read; a
// changed one gives each current level the stored state of the level with the same file.
bool MainMode::readCompanionSection(AE::DataStream& in) {
    const std::vector<uint8_t> bytes = readRestOfStream(in);
    MainModeLevelRecords stored;
    if (!readLevelRecords(bytes.data(), bytes.size(), stored)) return false;
    if (!mSectionRead || stored.sectionSize != mSectionSize || stored.sectionSum != mSectionSum) {
        // Saved by a game that kept these records without writing them: the section holds the progress.
        logPlayerData(std::string("WARNING: The \"") + kLevelRecordsSectionName +
                    "\" section was not saved with the \"MainMode\" section beside it; the progress is read by "
                    "position");
        return true;
    }
    const MainModeLevelRecords current = levelRecords();
    // The stored records are kept so the next save can still carry levels that are no longer
    // listed.
    mLoadedRecords = std::make_unique<MainModeLevelRecords>(stored);
    if (sameLevelList(current, stored)) return true;
    const MainModeLevelRecords matched = matchLevelsByFile(current, stored);
    std::vector<std::string> impossible;
    // Indexes follow the current road's shape, relying on matchLevelsByFile to return one entry
    // per current level.
    for (size_t e = 0; e < mEpisodes.size(); ++e)
        for (size_t p = 0; p < mEpisodes[e]->mParts.size(); ++p) {
            EpisodePart* part = mEpisodes[e]->mParts[p];
            part->mClosed = matched.episodes[e][p].closed;
            for (size_t l = 0; l < part->mLevels.size(); ++l) {
                const LevelRecord& record = matched.episodes[e][p].levels[l];
                part->mLevels[l]->mCompleted = record.completed;
                // A negative best score is stored as 0 and reported: a stored -5 becomes 0 plus an
                // impossible-value line naming that level's file.
                part->mLevels[l]->mBestScore = std::max(record.bestScore, 0);
                if (record.bestScore < 0)
                    impossible.push_back(std::string(kLevelRecordsSectionName) + ".level.\"" + record.file +
                                         "\".best_score " + std::to_string(record.bestScore));
            }
        }
    if (GameProperties* properties = GameProperties::instancePointer()) properties->noteImpossibleValues(impossible);
    updateLocks();
    // The intro was seen already, whatever the new position.
    const bool hadProgress = mHasProgress;
    updateProgress();
    mHasProgress = mHasProgress || hadProgress;
    const size_t away = levelsNotListed(current, stored);
    logPlayerData(QV::formatString("The level list in %s changed since the last save; the progress follows each "
                                 "level by its file, and that of %d level(s) no longer listed is kept for their return",
                                 QV::contentFileText(kEpisodeData).c_str(), int(away)));
    return true;
}

// ---- the level's road ----

namespace {

// Scene, interface and table names the goals, score and limit helpers are built from.
constexpr char kGoalsScene[] = "goals_dial_scene_xml";
constexpr char kScoreScene[] = "score_scene_xml";
constexpr char kLimitUi[] = "limit_helper_ui";
constexpr char kLimitTable[] = "LimitHelper";

// Counts thresholds at or below the score, stopping at the first one above it: with thresholds
// 1000, 2000 and 3000, a score of 2500 gives 2 stars and 3000 gives 3. readLevelRules refuses
// levels whose thresholds decrease.
int starsOf(int32_t score, const int32_t thresholds[3]) {
    int stars = 0;
    while (stars < 3 && thresholds[stars] <= score) ++stars;
    return stars;
}

// Formats a cell as "column row" for trace lines, or "-1 -1" when there is no cell.
std::string cellText(const Cell* cell) {
    return cell ? QV::formatString("%d %d", cell->column, cell->row) : std::string("-1 -1");
}

}  // namespace

GameLevel* MainMode::gameLevel() {
    GameStateManager* manager = states();
    return manager ? static_cast<GameLevel*>(manager->getGameLevel()) : nullptr;
}

// trace is an optional callback; with none set, trace lines are dropped.
void MainMode::emitTrace(const std::string& line) {
    if (trace) trace(line);
}

// Checks all three indexes and the level state, returning false if any fails, before anything
// changes. The script is only named here; it loads when the level state reports its activation.
bool MainMode::startLevel(int episode, int part, int level) {
    if (episode < 0 || episode >= static_cast<int>(mEpisodes.size())) return false;
    Episode* e = mEpisodes[episode];
    if (part < 0 || part >= static_cast<int>(e->mParts.size())) return false;
    EpisodePart* p = e->mParts[part];
    if (level < 0 || level >= static_cast<int>(p->mLevels.size())) return false;
    mLevel = p->mLevels[level];
    // The script name is the level file, the mode's suffix and "_lua": file "level_3" with suffix
    // "_hd" gives "level_3_hd_lua".
    mLevelScript = mLevel->mFile + mSuffix + "_lua";
    GameLevel* state = gameLevel();
    if (!state) return false;
    state->setMode(this);
    mLevelRunning = false;
    if (GameStateManager* manager = states()) manager->setState("GameLevel");
    return true;
}

// Searches episodes, parts and levels in order and starts the first level whose file matches; an
// unknown file returns false.
bool MainMode::startLevelByFile(const std::string& file) {
    for (size_t e = 0; e < mEpisodes.size(); ++e)
        for (size_t p = 0; p < mEpisodes[e]->mParts.size(); ++p)
            for (size_t l = 0; l < mEpisodes[e]->mParts[p]->mLevels.size(); ++l)
                if (mEpisodes[e]->mParts[p]->mLevels[l]->mFile == file)
                    return startLevel(static_cast<int>(e), static_cast<int>(p), static_cast<int>(l));
    return false;
}

void MainMode::onStateActivated(const std::string& stateName) {
    // Only the level state's activation with a chosen level resets the per-level flags and loads
    // the script; other states are ignored.
    if (stateName != "GameLevel" || !mLevel) return;
    GameLevel* level = gameLevel();
    if (!level) return;
    mOutcome = LevelOutcome();
    mPlayStarted = false;
    mDialogRaises = 0;  // the level state starts its count afresh
    mLevelRefused = false;
    mRefusal.clear();
    level->setBackground(mLevel->mBack1);
    level->setFieldScene(mLevel->mBack2);
    level->loadLevel(mLevelScript);
}

void MainMode::createHelpers() {
    GameLevel* level = gameLevel();
    // Creation order is the update order of rule objects of one priority.
    mGoals = new GoalsHelper(kGoalsScene);
    // Each helper is owned by this mode, which deleteHelpers frees, and only registered with the
    // level; with no level state the helpers exist but are not registered.
    if (level) level->addHelper(mGoals);
    mProgress = new ProgressHelper(kScoreScene);
    if (level) level->addHelper(mProgress);
    mBonusChips = new BonusChipHelper(this);
    if (level) level->addHelper(mBonusChips);
    // The boosters helper is given the goals helper, so goals must be made first.
    mBoosters = new BonusGoldHelper(mGoals);
    if (level) level->addHelper(mBoosters);
    mScoreText = new ScoreTextHelper();
    if (level) level->addHelper(mScoreText);
    mPassiveBoosters = new PassiveBonusHelper();
    if (level) level->addHelper(mPassiveBoosters);
    mIce = new IceHelper();
    if (level) level->addHelper(mIce);
    mChainBombs = new ChainBombHelper();
    if (level) level->addHelper(mChainBombs);
    mChipGenerators = new ChipGeneratorHelper();
    if (level) level->addHelper(mChipGenerators);
    mChipUp = new ChipUpHelper();
    if (level) level->addHelper(mChipUp);
    mLevelEnd = new LevelEndHelper();
    if (level) level->addHelper(mLevelEnd);
}

// Frees every helper, the limit included, and nulls each pointer, so a second call and the null
// checks elsewhere see no freed helper.
void MainMode::deleteHelpers() {
    delete mGoals;
    mGoals = nullptr;
    delete mBonusChips;
    mBonusChips = nullptr;
    delete mProgress;
    mProgress = nullptr;
    delete mScoreText;
    mScoreText = nullptr;
    delete mLimit;
    mLimit = nullptr;
    delete mBoosters;
    mBoosters = nullptr;
    delete mPassiveBoosters;
    mPassiveBoosters = nullptr;
    delete mIce;
    mIce = nullptr;
    delete mChainBombs;
    mChainBombs = nullptr;
    delete mChipGenerators;
    mChipGenerators = nullptr;
    delete mChipUp;
    mChipUp = nullptr;
    delete mLevelEnd;
    mLevelEnd = nullptr;
}

int32_t MainMode::score() const { return mProgress ? mProgress->score() : 0; }

// Each hold raises the level's dialog count and is tallied in mDialogRaises, so releaseBoard
// undoes exactly the holds this mode made.
void MainMode::holdBoard() {
    GameLevel* level = gameLevel();
    if (!level) return;
    level->increaseDialogCount();
    ++mDialogRaises;
}

void MainMode::releaseBoard() {
    GameLevel* level = gameLevel();
    // Drains the tally to zero even without a level state, so no count carries into the next
    // level.
    for (; mDialogRaises > 0; --mDialogRaises)
        if (level) level->decreaseDialogCount();
}

// Disabling also resets the booster buttons; enabling leaves them as they are.
void MainMode::setBoostersEnabled(bool enabled) {
    if (!mBoosters) return;
    mBoosters->enabled = enabled;
    if (!enabled) mBoosters->resetButtons();
}

// When the level state ends the helpers are freed and the level forgets them, so the next
// readLevelRules builds a fresh set.
void MainMode::onStateEnded(const std::string& stateName) {
    if (stateName != "GameLevel") return;
    deleteHelpers();
    if (GameLevel* level = gameLevel()) level->clearHelpers();
}

// Builds the helpers when there are none, sets the score bar and score goal from the star
// thresholds, checks the "GameField" table, reads the goals and ice from it, and then makes a move
// limit or a timer from the checked values.
void MainMode::readLevelRules(QV::LuaScript2& script) {
    emitTrace("readLevelRules");
    GameLevel* level = gameLevel();
    if (!mGoals) createHelpers();
    GameStateManager* manager = states();
    relayout(manager ? manager->getOrientation() : 0);
    const int32_t* thresholds = mLevel ? mLevel->mStarThresholds : kDefaultStarThresholds;
    const int32_t firstThreshold = thresholds[0];
    // The bar gets three segments from the thresholds: 1000, 2500 and 4000 give segments of 1000,
    // 1500 and 1500.
    mProgress->setSegments(thresholds[0], thresholds[1] - thresholds[0], thresholds[2] - thresholds[1]);
    mGoals->resetScoreGoal(firstThreshold);
    if (thresholds[1] < thresholds[0] || thresholds[2] < thresholds[1]) {
        // The score bar and the stars need thresholds that rise.
        delete mLimit;
        mLimit = nullptr;
        refuseLevel(QV::formatString("star thresholds that decrease (%d, %d, %d)", thresholds[0], thresholds[1],
                                     thresholds[2]));
        return;
    }

    delete mLimit;
    mLimit = nullptr;
    // Without the table, or with data that failed to read, the board refuses the
    // level and says why; the state is not read again.
    if (!script.openTable("GameField")) return;
    // The limit is made from the values checked here, read once.
    LevelRuleValues values;
    const std::string problem = levelRuleValuesProblem(script, true, &values);
    if (script.failed() || !problem.empty()) {
        script.closeTable();
        // A read that raised is the board's to report, in its own line.
        if (!script.failed()) refuseLevel(problem);
        return;
    }
    mGoals->readLevelGoals(script);
    if (mIce) mIce->readLevel(script);
    script.closeTable();
    if (script.failed()) return;
    const double limit = values.limit;
    if (NomovesLevelWindow* window = noMovesWindow()) window->setLimitKind(values.timeLimit);
    if (!values.timeLimit) {
        // Extra moves are added to a move limit once and then spent: a limit of 20 with 5 extra
        // gives 25, and mExtraMoves drops to 0. A timed level leaves them for a later move-limited
        // one.
        mLimit = new MoveLimitHelper(kLimitUi, kLimitTable, addOwned(static_cast<int>(limit), mExtraMoves), 0.6f);
        mExtraMoves = 0;
    } else {
        mLimit = new TimerHelper(kLimitUi, kLimitTable, static_cast<float>(limit), 1.0f);
        // The ice helper listens to the limit only when it is a timer.
        if (mIce) mLimit->addListener(mIce);
    }
    // This mode listens to the limit, whichever kind it is.
    mLimit->addListener(this);
    if (level) level->addHelper(mLimit);
}

// Marks the level refused; updateLevel sees the flag on its next frame and returns to the map.
void MainMode::refuseLevel(const std::string& why) {
    mLevelRefused = true;
    // Named as the board names a level it refuses: the file to mend.
    mRefusal = "level script " + QV::contentFileText(mLevelScript) + " has " + why;
    QV::logLine("ERROR: " + mRefusal + "; back to the map");
}

void MainMode::onLevelLoaded() {
    mNoMovesPending = false;
    GameLevel* level = gameLevel();
    // A load error is adopted only when the mode has not already refused the level for its own
    // reason.
    if (level && !level->loadError().empty() && !mLevelRefused) {
        // The board said why in its own error line.
        mLevelRefused = true;
        mRefusal = level->loadError();
        QV::logLine(QV::formatString("The level '%s' did not load; back to the map",
                                     mLevel ? mLevel->mFile.c_str() : mLevelScript.c_str()));
    }
    // Said once the level has loaded: a refused one goes back to the map unstarted.
    if (!mLevelRefused && mLevel) QV::logLine(QV::formatString("Level started: %s", mLevel->mFile.c_str()));
    if (mBonusChips) mBonusChips->onLevelStart();
    if (mProgress) mProgress->onLevelStart();
    if (mGoals) {
        mGoals->onLevelStart();
        // The score goal is set again after the goals helper's own level start, from the level's
        // first threshold or the default.
        mGoals->resetScoreGoal(mLevel ? mLevel->mStarThresholds[0] : kDefaultStarThresholds[0]);
    }
    if (mBoosters) mBoosters->onLevelStart();
    if (mPassiveBoosters) mPassiveBoosters->onLevelStart();
    if (mLevelEnd) mLevelEnd->onLevelStart();
    createPassiveBoosters();
    if (NomovesLevelWindow* window = noMovesWindow(); window && mGoals && mLevel) {
        // Its ribbon reads as the other level windows' do ("Level 1").
        LevelPreview title;
        title.title = mLevel->mTitle;
        title.titleIsTextId = mLevel->mTitleIsTextId;
        window->setLevelNumber(QV::toNarrow(levelNumberText(title)));
        window->setGoals(mGoals->slot(0).kind, mGoals->slot(1).kind, mGoals->slot(0).target, mGoals->slot(1).target,
                         mLevel->mStarThresholds[0]);
    }
    // The in-level menu stays closed until onLimitReady allows it.
    mMenuAllowed = false;
    GameStateManager* manager = states();
    relayout(manager ? manager->getOrientation() : 0);
    // Chain bombs and generators are collected after the layout, from the loaded board.
    if (mChainBombs) mChainBombs->loadChainBombs();
    if (mChipGenerators) mChipGenerators->collectGenerators();
}

// Adds one passive bonus for each kind the profile owns; the moves bonus is built around the
// limit, so it needs one.
void MainMode::createPassiveBoosters() {
    GameProperties* properties = GameProperties::instancePointer();
    const PlayerProfile* profile = properties ? properties->profile() : nullptr;
    if (!mPassiveBoosters || !profile) return;
    // Colour, moves, boom: the order they go off in.
    if (profile->mPassiveBoosters[kPassiveColor]) mPassiveBoosters->add(new ColorPassiveBonus());
    if (profile->mPassiveBoosters[kPassiveMoves] && mLimit) mPassiveBoosters->add(new MovesPassiveBonus(mLimit, mGoals));
    if (profile->mPassiveBoosters[kPassiveBoom]) mPassiveBoosters->add(new BoomPassiveBonus());
    mPassiveBoosters->layout();
}

void MainMode::onBoardReady() {
    emitTrace("onBoardReady");
    mFailed = false;
    mWinStarted = false;
    // Whether the level was won before decides, at the win, whether locks and position move on and
    // which way the win window leads.
    mCompletedBefore = mLevel && mLevel->mCompleted;
    if (mChipUp) mChipUp->collectChips();
    mPlayStarted = false;
    GameLevel* level = gameLevel();
    if (level && level->getInterface() && !level->getInterface()->isEnabled()) level->getInterface()->enable();
    if (mLimit) {
        // A timer is held stopped until the first move starts it; either kind shows its starting
        // count.
        if (mLimit->getKind() == kHelperTimer) static_cast<TimerHelper*>(mLimit)->setRunning(false);
        mLimit->showInitialCount();
    }
    mLevelRunning = true;
}

void MainMode::onLimitReady() {
    emitTrace("onLimitReady");
    // Runs once per level: the flag set at the end turns later calls into nothing until
    // onLevelLoaded clears it.
    if (mMenuAllowed) return;
    dispatchTutorialEvent(new BeginLevelGameEvent(mLevelScript), getTutorialSequences());
    if (mPassiveBoosters) mPassiveBoosters->triggerPending();
    mMenuAllowed = true;
}

void MainMode::onLimitChanged(int oldValue, int newValue) {
    // A whole second of a time limit is the chain bombs' move.
    if (mLimit && mLimit->getKind() == kHelperTimer && newValue < oldValue && mChainBombs) mChainBombs->requestStep();
}

void MainMode::onLimitStarted() { mPlayStarted = true; }

// Only a timer restarts; a move limit ignores the call.
void MainMode::restartTimer() {
    if (!mLimit || mLimit->getKind() != kHelperTimer) return;
    static_cast<TimerHelper*>(mLimit)->setRunning(true);
    mLimit->notifyStarted();
}

// Places each helper at its layout marker in the level and takes the marker's depth as its
// priority; a missing marker leaves that helper where it was. sortHelpers runs last, after every
// priority is set, and nothing happens before the goals helper exists.
void MainMode::relayout(int) {
    GameLevel* level = gameLevel();
    if (!level || !mGoals) return;
    const LevelLayoutMarker goals = level->getLayoutMarker("goals");
    if (goals.found) {
        mGoals->priority = goals.depth;
        if (AE::ISceneNode* scene = mGoals->scene()) scene->setPosition(QV::Vector2<float>(goals.x, goals.y));
    }
    if (mProgress) {
        const LevelLayoutMarker score = level->getLayoutMarker("score");
        if (score.found) {
            mProgress->priority = score.depth;
            if (AE::ISceneNode* scene = mProgress->scene()) scene->setPosition(QV::Vector2<float>(score.x, score.y));
        }
    }
    if (mLimit) {
        const LevelLayoutMarker moves = level->getLayoutMarker("moves");
        if (moves.found) {
            mLimit->priority = moves.depth;
            if (QV::UIWidget* panel = mLimit->panel()) panel->setPosition(QV::Vector2<float>(moves.x, moves.y));
        }
        const LevelLayoutMarker centre = level->getLayoutMarker("fieldCenter");
        // The limit also receives the field's centre marker.
        if (centre.found) mLimit->setPosition(QV::Vector2<float>(centre.x, centre.y));
    }
    if (mBoosters) {
        const LevelLayoutMarker panel = level->getLayoutMarker("bonusPanel");
        if (panel.found) {
            mBoosters->priority = panel.depth;
            mBoosters->layoutPoint = QV::Vector2<float>(panel.x, panel.y);
            mBoosters->layoutAngle = panel.rotation;
        }
        mBoosters->relayout();
    }
    if (mPassiveBoosters) {
        const LevelLayoutMarker passive = level->getLayoutMarker("passiveBonusPanel");
        if (passive.found) {
            mPassiveBoosters->setPanelPoint(QV::Vector2<float>(passive.x, passive.y));
            mPassiveBoosters->priority = passive.depth;
        }
        mPassiveBoosters->layout();
    }
    level->sortHelpers();
}

// The limit answers only for the kind it really is: asking for the timer on a move-limited level
// gives null.
GameHelper* MainMode::getHelper(GameHelperKind kind) {
    switch (kind) {
        case kHelperMoveLimit: return mLimit && mLimit->getKind() == kHelperMoveLimit ? mLimit : nullptr;
        case kHelperTimer: return mLimit && mLimit->getKind() == kHelperTimer ? mLimit : nullptr;
        case kHelperGoals: return mGoals;
        case kHelperBoostersPanel: return mBoosters;
        case kHelperIce: return mIce;
        case kHelperPassiveBoosters: return mPassiveBoosters;
        default: return nullptr;
    }
}

// With no goals the first star threshold is the target: with a threshold of 1000, a score of 999
// has not reached it and 1000 has.
bool MainMode::goalsReached() const {
    if (!mGoals) return false;
    if (mGoals->hasNoGoals()) return score() >= (mLevel ? mLevel->mStarThresholds[0] : kDefaultStarThresholds[0]);
    return mGoals->areGoalsReached();
}

void MainMode::goalsReachedCheck() {
    // Only levels with real goals hold the board here; a score-only level is left to updateLevel.
    if (!mGoals || mGoals->hasNoGoals() || !mGoals->areGoalsReached()) return;
    // Input stops once the goals are met.
    holdBoard();
}

void MainMode::updateLevel(float) {
    GameLevel* level = gameLevel();
    GameField* field = level ? level->getField() : nullptr;
    // Escape (virtual key 0x1B) released this frame opens the in-level menu.
    QV::InputManager* input = QV::InputManager::instancePointer();
    QV::KeyboardDevice* keyboard = input ? input->getKeyboard() : nullptr;
    if (level && keyboard && keyboard->isKeyReleased(0x1B) && !mWinStarted && !mFailed &&
        !isTutorialLessonActive(getTutorialSequences()))
        level->showIngameMenu();
    // The flag is cleared before the map opens, so a refused level is handled only once.
    if (mLevelRefused) {
        mLevelRefused = false;
        showMap();
        return;
    }
    // Nothing below runs until play has started and a limit exists.
    if (!level || !field || !mPlayStarted || !mLimit) return;
    // While the out-of-moves window is up the level waits for its answer.
    if (NomovesLevelWindow* window = noMovesWindow(); window && window->mState != DialogWindow::Hidden) return;
    const bool exhausted = mLimit->isExhausted();
    // With the limit spent, the frame waits while passive boosters fire, holds the board once if
    // no dialog is open, and waits while any cell is empty or moving, so cascades finish before
    // the level is judged.
    if (exhausted) {
        if (mPassiveBoosters && mPassiveBoosters->isFiring()) return;
        if (level->openDialogCount() <= 0) holdBoard();
        if (field->hasEmptyOrMovingCell()) return;
    }
    if (exhausted && !mFailed) {
        const bool idle = field->taskManager->size() == 0 && !field->busy && !bonusChipsMerging() &&
                          !field->hasEmptyOrMovingCell();
        // The level fails only on a fully idle board with the goals unmet, no stage-two bomb left,
        // and no match reported by destroyMatches(true).
        if (idle && !goalsReached() && !field->hasBombStage2Chip() && !field->destroyMatches(true)) {
            mFailed = true;
            setBoostersEnabled(false);
            // Once per spent limit the player is offered more moves or time
            // (the effect's end opens the window); ending there fails the level.
            if (noMovesWindow()) {
                const bool timed = mLimit->getKind() == kHelperTimer;
                QV::logLine(QV::formatString("Level out of %s: %s score %d", timed ? "time" : "moves",
                                             mLevel ? mLevel->mFile.c_str() : "", score()));
                level->playEffect(timed ? kEffectTimeUp : kEffectNoMoreMoves);
            } else {
                failLevel(level);
            }
        }
    }
    // The win path waits for an idle board with the goals met, no failure, no pending reshuffle
    // and no bonus chips fusing.
    if (field->taskManager->size() != 0 || mFailed || mNoMovesPending || !goalsReached() || field->isSuspended() ||
        field->busy || !mPlayStarted || bonusChipsMerging())
        return;
    // The win starts once: input off, board held, boosters and passive boosters off, and the
    // level-end run begun with the limit.
    if (!mWinStarted && !level->levelEffectStarted()) {
        if (QV::UIWidget* ui = level->getInterface()) {
            if (ui->isEnabled()) ui->disable();
        }
        holdBoard();
        setBoostersEnabled(false);
        mWinStarted = true;
        if (mPassiveBoosters) mPassiveBoosters->enabled = false;
        // The moves left become bonus chips that go off before the level is settled.
        if (mLevelEnd) mLevelEnd->start(mLimit);
    }
    const bool endRun = !mLevelEnd || (mLevelEnd->isStarted() && mLevelEnd->isFinished());
    const bool counted = !mProgress || mProgress->shown() == mProgress->score();
    // The level is settled only after the end run finishes and the shown score has caught up with
    // the real one, and only while the outcome is still Running, so finishLevel runs once per
    // level.
    if (!field->busy && mWinStarted && endRun && counted && mOutcome.kind == LevelOutcome::Running) finishLevel();
}

void MainMode::finishLevel() {
    if (!mLevel) return;
    GameProperties* properties = GameProperties::instancePointer();
    PlayerProfile* profile = properties ? properties->profile() : nullptr;
    const int32_t score = this->score();
    // The board is the mode's no longer: what it held is let go.
    releaseBoard();
    if (profile) {
        for (int32_t kind : Store::getBoostersUnlockedAtLevel(mLevel->mId)) profile->unlockBooster(kind);
        for (int32_t kind : Store::getPassiveBonusesUnlockedAtLevel(mLevel->mId)) profile->unlockPassiveBonus(kind);
    }
    mPlayStarted = false;
    // Stars are counted from the best score before and after the win: a best of 1500 and a new
    // score of 3200, with thresholds 1000, 2000 and 3000, give 1 and 3 stars, so 2 are gained; a
    // lower score gains none.
    const int oldStars = starsOf(mLevel->mBestScore, mLevel->mStarThresholds);
    const int32_t oldBest = mLevel->mBestScore;
    mLevel->mBestScore = std::max(mLevel->mBestScore, score);
    mLevel->mCompleted = true;
    // Locks and position move on only on the first win of this level.
    if (!mCompletedBefore) {
        updateLocks();
        updateProgress();
    }
    const int newStars = starsOf(mLevel->mBestScore, mLevel->mStarThresholds);
    const int gained = std::max(newStars - oldStars, 0);
    // Silver is a thousandth of the score, truncated: 12345 points give 12.
    mSilverReward = static_cast<int32_t>(static_cast<double>(score) * static_cast<double>(0.001f));
    // Winning returns a heart, up to the cap of 5.
    addHeart();
    if (mMapState) mMapState->startAwardFlights(gained);
    setBoostersEnabled(false);
    mOutcome.kind = LevelOutcome::Won;
    mOutcome.score = score;
    mOutcome.starsGained = gained;
    QV::logLine(QV::formatString("Level won: %s score %d stars %d", mLevel->mFile.c_str(), score, gained));
    mSilverGained = 0;
    if (profile) {
        profile->mBoosterUnlockNotice = 1;
        profile->mStarsBase = addOwned(profile->mStarsBase, gained);
        // A negative stored silver counts as 0, and mSilverGained records what the profile
        // actually took after addOwned.
        const int32_t before = std::max(profile->mSilver, 0);
        profile->setSilver(addOwned(before, mSilverReward));
        mSilverGained = profile->mSilver - before;
    }
    // Without a progress saver (tools) the file is written here.
    if (!ProgressSaver::instancePointer() && properties) properties->saveProfile();
    LevelWindowRequest request;
    request.level = mLevel;
    request.score = score;
    request.silver = mSilverReward;
    // When openFriendPassed opens its window, the win window opens on that window's close instead
    // of here.
    if (!openFriendPassed(oldBest, request)) openLevelWindow("WinLevelWindow", request);
}

// The first move starts a timer. Chain bombs step on every move only on move-limited levels; on
// timed levels onLimitChanged steps them each second.
void MainMode::onMoveMade(Cell* first, Cell* second) {
    emitTrace("onMoveMade " + cellText(first) + " " + cellText(second));
    if (mLimit && mLimit->getKind() == kHelperTimer) {
        static_cast<TimerHelper*>(mLimit)->setRunning(true);
        mLimit->notifyStarted();
    }
    const bool timed = mLimit && mLimit->getKind() == kHelperTimer;
    if (!timed) {
        if (mChainBombs) mChainBombs->requestStep();
        if (mChipGenerators) mChipGenerators->setMoved();
    }
    if (mLimit) mLimit->onMoveMade();
    if (mPassiveBoosters) mPassiveBoosters->onMoveMade();
    // A move clears any pending no-moves reshuffle.
    mNoMovesPending = false;
    // Score popups are anchored at the second cell of the move.
    if (mScoreText && second) mScoreText->setCell(second->column, second->row);
    if (mIce && !mIce->isTimed()) mIce->setFreezeAfterMove();
    if (mChipUp) mChipUp->onMoveMade();
}

bool MainMode::createBonusChip(MatchLines& match) {
    return mBonusChips && mBonusChips->createBonusChipFromMatch(match);
}

bool MainMode::tryFuseBonusChips(Chip* selected, Chip* clicked) {
    return mBonusChips && mBonusChips->tryFuseBonusChips(selected, clicked);
}

bool MainMode::bonusChipsMerging() const { return mBonusChips && mBonusChips->isFusing(); }

// Builds a trace line with the chip's behaviour kinds joined by "+", or "-" for none, then updates
// the goals, lets the helpers drop the chip, and informs the tutorial.
void MainMode::onChipDestroyed(const ChipDestroyInfo& info) {
    std::string kinds;
    for (int kind : info.kinds) {
        if (!kinds.empty()) kinds += "+";
        kinds += behaviorKindName(kind);
    }
    emitTrace(QV::formatString("onChipDestroyed %d %d %c %s %d", info.column, info.row, groupLetter(info.group),
                               kinds.empty() ? "-" : kinds.c_str(), info.levelGoals));
    if (mGoals) mGoals->onChipDestroyed(info);
    goalsReachedCheck();
    if (info.chip) {
        if (mChipUp) mChipUp->forgetChip(info.chip);
        if (mChainBombs) mChainBombs->forgetChip(info.chip);
    }
    dispatchTutorialEvent(new DestroyChipGameEvent(info), getTutorialSequences());
}

// Points go to the score bar, the goals and the popup text alike.
void MainMode::addPoints(int points) {
    if (mProgress) mProgress->setScore(addOwned(mProgress->score(), points));
    if (mGoals) mGoals->addScore(points);
    if (mScoreText) mScoreText->addPoints(points);
}

void MainMode::onScored(const ObjectScore& score, const ScorePosition& position, Chip*) {
    emitTrace(QV::formatString("onScored %d %d %d %d", score.kind, score.points, static_cast<int>(position.column),
                               static_cast<int>(position.row)));
    // A score of kind 0 neither adds points nor starts play.
    if (score.kind == 0) return;
    mPlayStarted = true;
    if (mScoreText) mScoreText->setCell(static_cast<int>(position.column), static_cast<int>(position.row));
    addPoints(score.points);
}

void MainMode::onCellDamaged(Cell* cell) {
    if (!cell) return;
    emitTrace(QV::formatString("onCellDamaged %d %d %d", cell->column, cell->row, cell->solidity));
    // Damage to a cell of solidity 1 or 2 is worth 500 points, any other 0; only solidity 1 counts
    // a goal of kind 2, in the first slot that has one.
    const int points = cell->solidity == 1 || cell->solidity == 2 ? 500 : 0;
    if (mScoreText) mScoreText->setCell(cell->column, cell->row);
    addPoints(points);
    if (cell->solidity == 1 && mGoals) {
        if (mGoals->slot(0).kind == 2) mGoals->countGoal(0);
        else if (mGoals->slot(1).kind == 2) mGoals->countGoal(1);
    }
    goalsReachedCheck();
}

void MainMode::onNoPossibleMoves() {
    emitTrace("onNoPossibleMoves");
    GameLevel* level = gameLevel();
    GameField* field = level ? level->getField() : nullptr;
    // Ignored before the level begins, while a reshuffle is already pending, or once the limit is
    // spent, where the out-of-limit path decides instead.
    if (!field || !field->levelBegun || mNoMovesPending || (mLimit && mLimit->isExhausted())) return;
    mNoMovesPending = true;
    // The timer stops during the no-moves effect; the effect's end shuffles the chips.
    if (mLimit && mLimit->getKind() == kHelperTimer) static_cast<TimerHelper*>(mLimit)->setRunning(false);
    level->playEffect(kEffectNoPossibleMoves);
}

void MainMode::onEffectPlayed(GameLevelEffect effect) {
    GameLevel* level = gameLevel();
    switch (effect) {
        // The fail effect's end gathers the score and both goal slots for the fail window and
        // holds the board.
        case kEffectFail: {
            LevelWindowRequest request;
            request.level = mLevel;
            request.score = score();
            request.outOfTime = mLimit && mLimit->getKind() == kHelperTimer;
            for (int i = 0; mGoals && i < 2; ++i) {
                request.goalKinds[i] = mGoals->slot(i).kind;
                request.goalDone[i] = mGoals->slot(i).done;
                request.goalTarget[i] = mGoals->slot(i).target;
            }
            if (level) holdBoard();
            openLevelWindow("FailLevelWindow", request);
            break;
        }
        case kEffectNoPossibleMoves:
            if (GameField* field = level ? level->getField() : nullptr) {
                field->mixChips();
                mNoMovesPending = false;
                // A timer is restarted through a RunTimerTask queued on the field's task manager
                // after the shuffle.
                if (mLimit && mLimit->getKind() == kHelperTimer) field->taskManager->addTask(new RunTimerTask(this));
            }
            break;
        case kEffectNoMoreMoves:
        case kEffectTimeUp:
            // The out-of-limit effect's end fills in the no-moves window's goal marks and score.
            if (NomovesLevelWindow* window = noMovesWindow())
                window->updateGoalChecks(mGoals ? mGoals->slot(0).done : 0, mGoals ? mGoals->slot(1).done : 0,
                                         score());
            break;
        case kEffectWin:
            mWinStarted = true;
            if (mLevelEnd) mLevelEnd->start(mLimit);  // a second start does nothing
            break;
        default:
            break;
    }
}

// Ice gets the first chance; generators see the neighbour only when ice did not take it.
bool MainMode::onNeighbourDestroyed(Chip* destroyed, Chip* neighbour) {
    if (mIce && mIce->onNeighbourDestroyed(destroyed, neighbour)) return true;
    return mChipGenerators && mChipGenerators->onNeighbourDestroyed(neighbour);
}

void MainMode::openIngameMenu() {
    // The in-level menu opens only after onLimitReady has allowed it.
    if (!mMenuAllowed) return;
    openLevelWindow("IngameMenuWindow", LevelWindowRequest());
}

// Openers are keyed by window class name; setting one again replaces the earlier opener.
void MainMode::setLevelWindowOpener(const std::string& className, LevelWindowOpener opener) {
    mWindowOpeners[className] = std::move(opener);
}

bool MainMode::hasLevelWindowOpener(const std::string& className) const {
    const auto it = mWindowOpeners.find(className);
    // An entry holding an empty function counts as no opener.
    return it != mWindowOpeners.end() && it->second;
}

// A window that opens is remembered by pointer with its class name, so onWindowClosed knows which
// answer it received.
void MainMode::openLevelWindow(const std::string& className, const LevelWindowRequest& request) {
    auto it = mWindowOpeners.find(className);
    DialogWindow* window = it != mWindowOpeners.end() && it->second ? it->second(request) : nullptr;
    if (window) {
        window->addListener(this);
        mOpenedWindows[window] = className;
        return;
    }
    QV::logLine(QV::formatString("The window %s is not there yet", className.c_str()));
    // Go on as the window's plainest answer would.
    if (className == "WinLevelWindow") onWinWindowClosed(0);
    else if (className == "FailLevelWindow") showMap();
}

// Moves this listener from the old window to the new one, so only one no-moves window reports to
// the mode.
void MainMode::setNoMovesWindow(NomovesLevelWindow* window) {
    if (mNoMovesWindow) mNoMovesWindow->removeListener(this);
    mNoMovesWindow = window;
    if (window) window->addListener(this);
}

// Records the failure and plays the fail effect; the fail window opens when that effect ends.
void MainMode::failLevel(GameLevel* level) {
    mOutcome.kind = LevelOutcome::Failed;
    mOutcome.score = score();
    QV::logLine(QV::formatString("Level failed: %s score %d", mLevel ? mLevel->mFile.c_str() : "", score()));
    if (level) level->playEffect(kEffectFail);
}

// Continue grants the window's amount as seconds or moves, releases one board hold, and resumes
// play with boosters on and full ambient volume. Any other answer fails the level and holds the
// board with input disabled.
void MainMode::onNoMovesWindowClosed(NomovesLevelWindow* window) {
    GameLevel* level = gameLevel();
    if (window->mResult == NomovesLevelWindow::Continue) {
        QV::logLine(QV::formatString("Level goes on: %s with %d more %s", mLevel ? mLevel->mFile.c_str() : "",
                                     window->mGrantAmount, window->mTimeLimited ? "seconds" : "moves"));
        if (mLimit && mLimit->getKind() == kHelperTimer)
            static_cast<TimerHelper*>(mLimit)->addTime(static_cast<float>(window->mGrantAmount));
        else if (mLimit)
            static_cast<MoveLimitHelper*>(mLimit)->addMoves(window->mGrantAmount);
        // Releases a single hold, not every hold the mode took.
        if (level && mDialogRaises > 0) {
            level->decreaseDialogCount();
            --mDialogRaises;
        }
        mFailed = false;
        setBoostersEnabled(true);
        if (level) level->setAmbientVolume(1.0f);
        return;
    }
    mPlayStarted = false;
    failLevel(level);
    if (!level) return;
    if (QV::UIWidget* ui = level->getInterface(); ui && ui->isEnabled()) ui->disable();
    holdBoard();
}

void MainMode::onWindowClosed(DialogWindow* window) {
    // The no-moves window has its own handler and is matched before the table of opened windows.
    if (NomovesLevelWindow* noMoves = noMovesWindow(); noMoves && window == noMoves) {
        onNoMovesWindowClosed(noMoves);
        return;
    }
    auto it = mOpenedWindows.find(window);
    if (it == mOpenedWindows.end()) return;
    const std::string className = it->second;
    const int32_t result = window->mResult;
    // Answered: a later close of the same window opened by someone else is theirs.
    mOpenedWindows.erase(it);
    if (className == "WinLevelWindow") {
        onWinWindowClosed(result);
    } else if (className == "FailLevelWindow") {
        // Result 0 leads to the play window, through the heart window first when no hearts are
        // left and that window has an opener; any other result returns to the map.
        if (result == 0) {
            LevelWindowRequest request;
            request.level = mLevel;
            request.mode = 1;
            // No heart left: the heart window first, whose close leads on.
            if (mHearts <= 0 && hasLevelWindowOpener("BuyHeartWindow")) openLevelWindow("BuyHeartWindow", request);
            else openLevelWindow("PlayLevelWindow", request);
        } else {
            showMap();
        }
    } else if (className == "BuyHeartWindow") {
        LevelWindowRequest request;
        request.level = mLevel;
        request.mode = 1;
        // After the heart window, play needs at least one heart; otherwise the map opens.
        if (mHearts >= 1) openLevelWindow("PlayLevelWindow", request);
        else showMap();
    } else if (className == "FriendPassedWnd") {
        LevelWindowRequest request;
        request.level = mLevel;
        request.score = mOutcome.score;
        request.silver = mSilverReward;
        if (mLevel) openLevelWindow("WinLevelWindow", request);
    } else if (className == "IngameMenuWindow") {
        if (result == 0) showMap();
    } else if (className == "PlayLevelWindow") {
        GameStateManager* manager = states();
        IGameState* map = manager ? manager->findState("MainModeMap") : nullptr;
        // The play window's answer is handled here only when the map state is missing or not
        // loaded: result 0 opens the map, any other replays the level.
        if (!map || !map->isLoaded()) {
            if (result == 0) showMap();
            else replayLevel();
        }
    }
}

void MainMode::onWinWindowClosed(int result) {
    if (!mLevel) return;
    const EpisodeLevel* last = nullptr;
    for (const Episode* episode : mEpisodes)
        for (const EpisodePart* part : episode->mParts)
            if (!part->mLevels.empty()) last = part->mLevels.back();
    // The last level is the final level of the last part that has any levels.
    const bool lastLevel = mLevel == last;
    // The map moves the player's marker on: walking after a first win, opening the next level with "next".
    if (!lastLevel && mMapState) mMapState->requestPlayerMove(!mCompletedBefore, result == 1);
    // The road's end reached for the first time, without a cutscene: back to
    // the main menu, with no award flights on a map that does not open.
    if (lastLevel && !mCompletedBefore && mLevel->mMovieScene.empty()) {
        QV::logLine(QV::formatString("The last level is won: %s", mLevel->mFile.c_str()));
        if (GameStateManager* manager = states()) manager->setState("MainMenu");
        return;
    }
    // Set before the map's build job starts, which reads it.
    // What the profile took: at the ceiling the counter has nothing to count up.
    if (mMapState) mMapState->addPendingSilver(mSilverGained);
    // A repeat win goes straight to the map; a first win plays the level's cutscene when it has
    // one and the movie state exists, reaching the map through onMovieFinished.
    if (mCompletedBefore) {
        showMap();
    } else if (!mLevel->mMovieScene.empty()) {
        MovieState* movie = movieState();
        GameStateManager* manager = states();
        if (movie && manager) {
            movie->setListener(this);
            movie->setSceneName(mLevel->mMovieScene);
            manager->setState("MovieState");
        } else {
            showMap();
        }
    } else {
        showMap();
    }
    // The profile is saved on every path except the return to the main menu after the last level.
    if (GameProperties* properties = GameProperties::instancePointer()) properties->saveProfile();
}
