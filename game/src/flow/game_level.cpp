/*
 * Hosts one match-board level. Loading creates the field, its renderer and the move-warning scene,
 * run as a job when a job manager exists and inline otherwise. Activation registers the in-game
 * menu command, loads the interface and effect scenes, and links the move warning to the mode's
 * helpers. loadLevel starts each level with a fade and an ambient sound. Each update lays out once
 * if asked, fades in, then feeds the mouse to the press handler and steps the mode, helpers,
 * scenes and field. Marker callbacks end shakes and effects, and unload frees everything for both
 * the destructor and deactivation.
 */
#include "flow/game_level.h"

#include <algorithm>

#include "animationeditor/scene_draw.h"
#include "animationeditor/scene_node.h"
#include "animationeditor/scene_registry.h"
#include "animationeditor/text_scene_node.h"
#include "board/game_field.h"
#include "board/mode.h"
#include "board/view/game_field_renderer.h"
#include "dialogs/dialog_window_manager.h"
#include "file_system.h"
#include "flow/game_state_manager.h"
#include "flow/move_warning.h"
#include "format_string.h"
#include "function.h"
#include "game_helpers/game_helper.h"
#include "game_helpers/goals_helper.h"
#include "game_helpers/move_limit_helper.h"
#include "input_manager.h"
#include "job_manager.h"
#include "lex_binded_function_manager.h"
#include "lex_binder.h"
#include "log_system.h"
#include "player/game_properties.h"
#include "render_system.h"
#include "tutorial/tutorial_registry.h"
#include "ui/ui_manager.h"
#include "ui/ui_widget.h"

namespace {

// Package used both for resource lookups and for loading the interface UI.
constexpr char kPackage[] = "default";
constexpr char kMenuCommand[] = "showIngameMenu";
constexpr char kInterface[] = "ingame_interface_ui";
constexpr char kMoveWarningScene[] = "move_warning_xml";
// playEffect indexes this table by effect number, so the entry order follows that numbering, and
// kEffectCount fixes its size.
const char* const kEffectSceneNames[GameLevel::kEffectCount] = {
    "win_effect_scene_xml", "fail_effect_scene_xml", "no_more_moves_effect_xml",
    "no_possible_moves_effect_xml", "time_up_xml"};

// Gives 0 when no state manager exists; getLayoutMarker treats 1 as upright and picks the "@v:"
// markers for it.
int portraitFlag() {
    GameStateManager* states = GameStateManager::instancePointer();
    return states ? states->getOrientation() : 0;
}

// False when there is no file system, so a headless run finds no resources.
bool hasResource(const std::string& name) {
    QV::FileSystem* files = QV::FileSystem::instancePointer();
    return files && files->hasFile(kPackage, name);
}

// Null is ignored; the call is made on the given node only.
void setNodeTreeEnabled(AE::ISceneNode* node, bool enabled) {
    if (node) node->setEnabled(enabled);
}

}  // namespace

GameLevel::GameLevel() = default;

// The mode is told that the state ended only if the level was loaded. The helper list is cleared,
// not deleted.
GameLevel::~GameLevel() {
    if (isLoaded()) {
        if (Mode* current = Mode::current()) current->onStateEnded("GameLevel");
    }
    mMode = nullptr;
    mHelpers.clear();
    unload();
}

// ---- rule objects ----

void GameLevel::addHelper(GameHelper* helper) {
    // Null and duplicate helpers are ignored, and every add sorts the list again.
    if (!helper || std::find(mHelpers.begin(), mHelpers.end(), helper) != mHelpers.end()) return;
    mHelpers.push_back(helper);
    sortHelpers();
}

void GameLevel::removeHelper(GameHelper* helper) {
    auto it = std::find(mHelpers.begin(), mHelpers.end(), helper);
    if (it != mHelpers.end()) mHelpers.erase(it);
}

// Stable sort: the highest priority comes first and equal priorities keep their order of adding.
// update and render walk the list in this order.
void GameLevel::sortHelpers() {
    std::stable_sort(mHelpers.begin(), mHelpers.end(),
                     [](const GameHelper* a, const GameHelper* b) { return a->priority > b->priority; });
}

// ---- loading ----

void GameLevel::load() { initializeAsync(); }

// isLoaded stays false until initialize ends with setLoaded(true). With a job manager, that may
// happen after this call returns.
void GameLevel::initializeAsync() {
    QV::logLine("void GameLevel::initializeAsync() -begin");
    QV::JobManager* jobs = QV::JobManager::instancePointer();
    if (jobs) {
        QV::Job* job = jobs->addJob(new QV::Function<GameLevel>(this, &GameLevel::initialize));
        if (job && !job->isStarted()) job->start();
    } else {
        initialize();  // a headless run has no workers
    }
    QV::logLine("void GameLevel::initializeAsync() -end");
}

void GameLevel::initialize() {
    // With no render system, no renderer, scenes, interface or effects are made, and render draws
    // nothing.
    mHeadless = QV::RenderSystem::instancePointer() == nullptr;
    mShakeMarker = nullptr;
    QV::logLine("Loading gamefield...");
    mField = std::make_unique<GameField>(this);
    if (!mHeadless) {
        mFieldRenderer = std::make_unique<GameFieldRenderer>(mField.get());
        // The field gets a raw pointer; the renderer is owned here through mFieldRenderer.
        mField->renderer = mFieldRenderer.get();
    }
    QV::logLine("Loading gui...");
    mMoveWarning = std::make_unique<MoveWarning>();
    if (!mHeadless && hasResource(kMoveWarningScene)) {
        mMoveWarning->scene = AE::loadScene(kMoveWarningScene);
        mMoveWarning->portrait = portraitFlag();
        if (mMoveWarning->scene) {
            adaptSceneLayout(mMoveWarning->scene);
            // The warning scene is laid out and then stopped; MoveWarning::update drives it later.
            mMoveWarning->scene->stop(true);
        }
    }
    // The fade rises by 0.5 per second in update, so it lasts two seconds, and board input is
    // ignored during it.
    mFade = 0.0f;
    mFading = true;
    // onActivate runs while isLoaded is still false, so its first-load branch loads the interface
    // and effects. mLayoutPending makes the first update lay everything out.
    onActivate();
    mLayoutPending = true;
    setLoaded(true);
}

// Gives null when the file is missing or fails to load. writeOnce keeps each message to one log
// entry, even though every level asks again.
AE::ISceneNode* GameLevel::loadSceneOrSay(const std::string& name, const char* what) {
    // Said once a run: every level loads it again.
    QV::LogSystem* log = QV::LogSystem::instancePointer();
    if (!hasResource(name)) {
        if (log)
            log->writeOnce(
                QV::formatString("ERROR: The level's %s '%s' is missing; the level plays without it", what, name.c_str()));
        return nullptr;
    }
    std::string why;
    AE::ISceneNode* scene = AE::loadScene(name, &why);
    if (!scene && log)
        log->writeOnce(QV::formatString("ERROR: The level's %s ", what) + QV::contentFileText(name) + " does not load (" +
                       why + "); the level plays without it");
    return scene;
}

// The first-load branch runs only before setLoaded(true). Later activations only reset the effect
// state and rebind the move warning.
void GameLevel::onActivate() {
    if (!isLoaded()) {
        if (QV::LexBindedFunctionManager* commands = QV::LexBindedFunctionManager::instancePointer()) {
            // The command is registered only if no binder has this name. mOwnsMenuCommand records
            // that unload must unregister it.
            if (!commands->findBinder(kMenuCommand)) {
                commands->registerBinder(kMenuCommand, new QV::LexBinder<GameLevel>(this, &GameLevel::showIngameMenu));
                mOwnsMenuCommand = true;
            }
        }
        if (!mHeadless) {
            QV::UIManager* ui = QV::UIManager::instancePointer();
            if (!mInterface && ui && hasResource(kInterface))
                mInterface = ui->loadUI(kInterface, "IngameInterface", nullptr, kPackage);
            if (mInterface) mInterface->show();
            for (int i = 0; i < kEffectCount; ++i) {
                // Scenes already loaded are kept. A missing scene stays null, and playEffect then
                // ends that effect at once.
                if (!mEffectScenes[i]) mEffectScenes[i] = loadSceneOrSay(kEffectSceneNames[i], "effect scene");
            }
        }
    }
    mEffectScene = nullptr;
    mEffectMarker = nullptr;
    mDialogCount = 0;
    if (mMode) mMode->onStateActivated("GameLevel");
    if (mMoveWarning) {
        auto* limit = mMode ? static_cast<MoveLimitHelper*>(mMode->getHelper(kHelperMoveLimit)) : nullptr;
        mMoveWarning->moveLimit = limit;
        // The starting count is the remaining plus the pending moves, for example 20 + 1 = 21, or
        // -1 without a move limit.
        mMoveWarning->lastShown = limit ? limit->remaining() + limit->pending() : -1;
        mMoveWarning->goals = mMode ? static_cast<GoalsHelper*>(mMode->getHelper(kHelperGoals)) : nullptr;
    }
}

// Deactivation frees the whole level, so it must be loaded again before it is used.
void GameLevel::onDeactivate() {
    mMode = nullptr;
    mHelpers.clear();
    unload();
}

// Listeners are taken off the markers before the scenes that hold them are deleted. The node and
// marker pointers point into those scenes, so they are only nulled.
void GameLevel::unload() {
    mField.reset();
    mFieldRenderer.reset();
    mMoveWarning.reset();
    delete mBackground;
    mBackground = nullptr;
    if (mShakeMarker) mShakeMarker->removeListener(this);
    delete mFieldScene;
    mFieldScene = nullptr;
    mFieldNode = nullptr;
    mShakeMarker = nullptr;
    if (mEffectMarker) mEffectMarker->removeListener(this);
    for (AE::ISceneNode*& scene : mEffectScenes) {
        delete scene;
        scene = nullptr;
    }
    mEffectScene = nullptr;
    mEffectMarker = nullptr;
    // The interface is not deleted here; it is only flagged for removal.
    if (mInterface) mInterface->mMarkedForRemoval = true;
    mInterface = nullptr;
    if (mOwnsMenuCommand) {
        if (QV::LexBindedFunctionManager* commands = QV::LexBindedFunctionManager::instancePointer())
            commands->unregisterBinder(kMenuCommand);
        mOwnsMenuCommand = false;
    }
    // Clearing the missing-marker set lets the next load log its missing markers again.
    mAmbient.stop();
    mMissingMarkers.clear();
    setLoaded(false);
}

// The old background is deleted even when the name is empty. An empty name or a headless run
// leaves no background.
void GameLevel::setBackground(const std::string& name) {
    delete mBackground;
    mBackground = nullptr;
    if (name.empty() || mHeadless) return;
    mBackground = loadSceneOrSay(name, "background scene");
    if (!mBackground) return;
    // A backdrop painted for the wide screen is laid out again for an upright one.
    adaptSceneLayout(mBackground);
    mBackground->play(true);
}

// The shake marker belongs to the old field scene, so its listener is removed before that scene is
// deleted.
void GameLevel::setFieldScene(const std::string& name) {
    if (mShakeMarker) mShakeMarker->removeListener(this);
    mShakeMarker = nullptr;
    delete mFieldScene;
    mFieldScene = nullptr;
    mFieldNode = nullptr;
    if (name.empty() || mHeadless) return;
    mFieldScene = loadSceneOrSay(name, "field scene");
    if (!mFieldScene) return;
    mFieldNode = mFieldScene->findNode("#game_field");
    if (!mFieldNode)
        QV::logLine(QV::formatString("ERROR: The field scene '%s' has no node '#game_field'; the board stays at the corner",
                                     name.c_str()));
    // The shaker's timeline is forced to 72 frames per second.
    if (AE::ISceneNode* shaker = mFieldScene->findNode("#shaker")) {
        shaker->mTimeline->mFrameRate = 72.0f;
        shaker->mTimeline->mFrameDuration = 1.0f / 72.0f;
    }
    // The "init" marker starts before the layout is adapted.
    if (AE::Marker* init = mFieldScene->findMarker("init")) init->play(true);
    adaptSceneLayout(mFieldScene);
    // Nodes whose names begin with '@' are disabled once the layout is done.
    disableLayoutMarkers(mFieldScene);
    // Places the board and the menu button for the current orientation.
    onOrientationChanged(portraitFlag());
}

void GameLevel::disableLayoutMarkers(AE::ISceneNode* node) {
    // Depth first, with the children visited in reverse order before the node itself.
    for (auto it = node->mChildren.rbegin(); it != node->mChildren.rend(); ++it) disableLayoutMarkers(*it);
    if (!node->mName.empty() && node->mName[0] == '@') setNodeTreeEnabled(node, false);
}

// Does nothing before initialize has made the field. A load error is kept in mLoadError, but the
// level still starts its fade, mode hook and ambient sound.
void GameLevel::loadLevel(const std::string& script) {
    if (!mField) return;
    mLoadError.clear();
    if (!mField->loadLevel(script)) mLoadError = mField->lastError;
    mFade = 0.0f;
    mFading = true;
    mField->levelRunning = true;
    if (mMode) mMode->onLevelLoaded();
    mDialogCount = 0;
    startAmbientSound();
}

void GameLevel::startAmbientSound() {
    // The sounds alternate: count 0 plays sound 2, count 1 plays sound 1, and so on.
    mAmbient.play(mLevelCount % 2 == 1 ? "game_level_ambient_sound_1_sound" : "game_level_ambient_sound_2_sound");
    ++mLevelCount;
}

void GameLevel::setAmbientVolume(float volume) { mAmbient.setVolume(volume); }

// ---- board host ----

bool GameLevel::dialogBlocksBoard() {
    // Any open dialog window blocks board input.
    DialogWindowManager* windows = DialogWindowManager::instancePointer();
    return windows && windows->isWindowOpen();
}

bool GameLevel::isCellAllowed(int column, int row) {
    return isTutorialCellAllowed(getTutorialSequences(), column, row);
}

// A running shake is stopped and unhooked first. If the name is not found, no shake plays and the
// old one stays stopped.
void GameLevel::playShakeMarker(const std::string& name) {
    if (!mFieldScene) return;
    if (mShakeMarker) {
        mShakeMarker->removeListener(this);
        mShakeMarker->stop(false);
        mShakeMarker = nullptr;
    }
    if (AE::Marker* marker = mFieldScene->findMarker(name)) {
        mShakeMarker = marker;
        marker->addListener(this);
        marker->play(true);
    }
}

// ---- effects and markers ----

void GameLevel::playEffect(int effect) {
    // Effect numbers outside the table are ignored. Music is set to 0 here and restored in
    // onMarkerFinished.
    if (effect < 0 || effect >= kEffectCount) return;
    mEffect = effect;
    mEffectScene = mEffectScenes[effect];
    if (effect == kEffectFail) nameFailCause();
    mEffectMarker = mEffectScene ? mEffectScene->findMarker("init") : nullptr;
    setAmbientVolume(0.0f);
    if (!mEffectMarker) {
        // Without its scene the effect ends at once.
        mEffectScene = nullptr;
        if (mMode) mMode->onEffectPlayed(static_cast<GameLevelEffect>(effect));
        return;
    }
    mEffectMarker->addListener(this);
    mEffectMarker->play(true);
    placeEffectScene();
}

// One fail ribbon serves both limits: it says which one ran out.
void GameLevel::nameFailCause() {
    // Acts only on a text node named "text". When a timer helper exists, the ribbon reads as time
    // up.
    AE::ISceneNode* node = mEffectScene ? mEffectScene->findNode("text") : nullptr;
    if (!node || node->getType() != AE::kTextNode) return;
    const bool timed = mMode && mMode->getHelper(kHelperTimer);
    auto* text = static_cast<AE::TextSceneNode*>(node);
    text->mTranslate = true;
    text->setText(timed ? "EFFECT_TIME_UP" : "EFFECT_FAIL");
}

void GameLevel::placeEffectScene() {
    if (!mEffectScene) return;
    // Centres the effect on the "fieldCenter" marker; if that marker is missing, the scene keeps
    // its own position.
    const LevelLayoutMarker at = getLayoutMarker("fieldCenter");
    if (at.found) mEffectScene->setWorldPosition(QV::Vector2<float>(at.x, at.y));
}

// A finished shake resets the field node to time 0 and places the board again. A finished effect
// tells the mode. Any finished marker restores the music volume from the profile while ambient is
// playing.
void GameLevel::onMarkerFinished(AE::Marker* marker) {
    if (marker && marker == mShakeMarker) {
        mShakeMarker->removeListener(this);
        if (mFieldNode) mFieldNode->setTime(0.0f, false);
        placeFieldFromNode();
        mShakeMarker = nullptr;
    } else if (marker && marker == mEffectMarker) {
        mEffectMarker->removeListener(this);
        mEffectMarker = nullptr;
        if (mMode) mMode->onEffectPlayed(static_cast<GameLevelEffect>(mEffect));
    }
    GameProperties* properties = GameProperties::instancePointer();
    if (mAmbient.isPlaying() && properties && properties->profile()) setAmbientVolume(properties->profile()->mMusicVolume);
}

void GameLevel::placeFieldFromNode() {
    if (!mFieldNode || !mFieldRenderer || !mField) return;
    const QV::Vector2<float> at = mFieldNode->getWorldPosition();
    mFieldRenderer->camera.x = at.x;
    // The camera sits one cell above the node. For example, a node at (400, 300) with cellSize 64
    // gives a camera at (400, 236).
    mFieldRenderer->camera.y = at.y - static_cast<float>(mField->cellSize);
}

QV::Vector2<float> GameLevel::fieldOrigin() const {
    if (!mFieldRenderer) return QV::Vector2<float>(0.0f, 0.0f);
    return QV::Vector2<float>(mFieldRenderer->camera.x, mFieldRenderer->camera.y);
}

void GameLevel::onOrientationChanged(int portrait) {
    (void)portrait;
    if (mBackground) adaptSceneLayout(mBackground);
    if (mFieldScene) {
        adaptSceneLayout(mFieldScene);
        // A zero-length update applies the new layout to node positions before they are read.
        mFieldScene->update(0.0f);
        placeFieldFromNode();
        const LevelLayoutMarker menu = getLayoutMarker("menuButton");
        if (mInterface && menu.found) mInterface->setPosition(QV::Vector2<float>(menu.x, menu.y));
    }
    if (mEffectMarker) placeEffectScene();
}

// The name gets the prefix "@v:" for portrait 1 and "@h:" otherwise. Each missing name is logged
// once until unload clears the set.
LevelLayoutMarker GameLevel::getLayoutMarker(const std::string& name) {
    const int portrait = portraitFlag();
    LevelLayoutMarker marker = findLevelLayoutMarker(mFieldScene, name, portrait);
    if (!marker.found && mFieldScene) {
        const std::string full = (portrait == 1 ? "@v:" : "@h:") + name;
        if (mMissingMarkers.insert(full).second)
            QV::logLine(QV::formatString("ERROR: The field scene has no layout marker '%s'; what it places stays where it is",
                                         full.c_str()));
    }
    return marker;
}

void GameLevel::showIngameMenu() {
    // The menu is refused during a tutorial lesson, with no interface or mode, when the interface
    // or button is disabled, hidden or being removed, or under a modal top widget. A missing
    // button counts as usable.
    if (isTutorialLessonActive(getTutorialSequences())) return;
    if (!mInterface || !mMode) return;
    QV::UIWidget* button = mInterface->findChild("btnMenu");
    auto usable = [](const QV::UIWidget* w) { return !w || (w->isEnabled() && w->isVisible() && !w->mMarkedForRemoval); };
    if (!usable(mInterface) || !usable(button)) return;
    QV::UIManager* ui = QV::UIManager::instancePointer();
    QV::UIWidget* top = ui ? ui->getTopVisibleWidget() : nullptr;
    if (top && top->isModal()) return;
    mMode->openIngameMenu();
}

// ---- the frame ----

void GameLevel::clickPoint(const QV::Vector2<float>& point) {
    // Screen points become field-local by subtracting the camera origin.
    if (!mField) return;
    const QV::Vector2<float> origin = fieldOrigin();
    mField->onPointClicked(QV::Vector2<float>(point.x - origin.x, point.y - origin.y));
}

void GameLevel::update(float dt) {
    if (!isLoaded()) return;
    // Done on the first update after initialize, once the scenes exist.
    if (mLayoutPending) {
        onOrientationChanged(portraitFlag());
        if (mMode) mMode->relayout(portraitFlag());
        mLayoutPending = false;
    }
    if (mFading) {
        mFade += dt * 0.5f;
        if (mFade >= 1.0f) {
            mFade = 1.0f;
            mFading = false;
        }
    } else {
        // Every frame the button is held: a drag onto a neighbour swaps.
        QV::InputManager* input = QV::InputManager::instancePointer();
        if (input && mField) {
            const QV::Vector2<int> mouse = input->getMousePosition();
            const QV::Vector2<float> origin = fieldOrigin();
            mPress.update(*mField, QV::Vector2<float>(float(mouse.x) - origin.x, float(mouse.y) - origin.y),
                          input->isMousePressed(), input->isMouseDown(), input->isMouseReleased(),
                          !dialogBlocksBoard() && mDialogCount <= 0);
        }
    }
    if (mEffectScene) mEffectScene->update(dt);
    if (mMode) mMode->updateLevel(dt);
    // Only helpers still in the list are updated, so removed ones are skipped. Helpers added
    // during the loop wait until the next frame.
    const std::vector<GameHelper*> helpers = mHelpers;  // a rule may leave the list
    for (GameHelper* helper : helpers) {
        if (std::find(mHelpers.begin(), mHelpers.end(), helper) != mHelpers.end()) helper->update(dt);
    }
    if (mBackground) mBackground->update(dt);
    if (mFieldScene) mFieldScene->update(dt);
    // While a shake plays, the board follows the field node every frame.
    if (mShakeMarker) placeFieldFromNode();
    if (mField) mField->update(dt);
    if (mFieldRenderer) mFieldRenderer->update(dt);
    if (mMoveWarning && mMoveWarning->scene) {
        const int portrait = portraitFlag();
        // The warning scene is laid out again only when the orientation has changed.
        if (portrait != mMoveWarning->portrait) {
            adaptSceneLayout(mMoveWarning->scene);
            mMoveWarning->portrait = portrait;
        }
        mMoveWarning->update();
        mMoveWarning->scene->update(dt);
    }
}

void GameLevel::render() {
    if (!isLoaded() || mHeadless) return;
    // What lies under the board seldom changes: kept as one picture.
    QV::RenderSystem* renderer = QV::RenderSystem::instancePointer();
    // Everything up to the cells goes into the cached static layers. The parts drawn after
    // endStaticLayers are drawn fresh every frame.
    if (renderer) renderer->beginStaticLayers();
    if (mBackground) AE::drawScene(mBackground);
    if (mFieldScene) AE::drawScene(mFieldScene);
    if (mFieldRenderer) mFieldRenderer->drawBacking();
    for (GameHelper* helper : mHelpers) helper->renderUnderField();
    if (mFieldRenderer) mFieldRenderer->drawCells();
    if (renderer) renderer->endStaticLayers();
    if (mFieldRenderer) mFieldRenderer->drawOverCells();
    for (GameHelper* helper : mHelpers) helper->render();
    if (mInterface) mInterface->draw(true);
    if (mEffectScene) AE::drawScene(mEffectScene);
    if (mMoveWarning && mMoveWarning->scene) AE::drawScene(mMoveWarning->scene);
    if (QV::UIManager* ui = QV::UIManager::instancePointer()) ui->draw();
}
