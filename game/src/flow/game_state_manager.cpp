/*
 * Keeps the game's states in a table by name, switches between them and steps the current one each
 * frame. Construction binds the script command "setState" to setState. The default constructor
 * also registers the logo, movie, main menu and level states, then switches to the logo. A switch
 * asked for while the current state updates is held in mPendingState and made at the start of the
 * next step, which then updates nothing. The current Mode hears of each state left, and a switch
 * named "MainMenu" also deactivates it.
 */
#include "flow/game_state_manager.h"

#include "config_manager.h"
#include "lex_binded_function_manager.h"
#include "lex_binder.h"
#include "log_system.h"
#include "flow/game_level.h"
#include "flow/logo_game_state.h"
#include "flow/main_menu.h"
#include "board/mode.h"
#include "flow/movie_state.h"
#include "input_manager.h"

namespace {

constexpr char kSetStateCommand[] = "setState";

// The current game mode hears of every state left and is stopped on the way
// back to the main menu.
void notifyStateEnded(const std::string& name) {
    if (Mode* mode = Mode::current()) mode->onStateEnded(name);
}

void deactivateCurrentMode() {
    if (Mode* mode = Mode::current()) mode->deactivate();
}

}  // namespace

// Deleting a state while the manager exists takes it out of the table and clears every pointer the
// manager keeps to it.
IGameState::~IGameState() {
    if (GameStateManager* manager = QV::Singleton<GameStateManager>::instancePointer()) manager->unregisterState(this);
}

GameStateManager::GameStateManager(int configuredWidth, int configuredHeight)
    : mConfiguredWidth(configuredWidth), mConfiguredHeight(configuredHeight) {
    // Height at least width counts as portrait (1): 1080x1920 and a square 1000x1000 give 1, while
    // 1920x1080 gives 0.
    mOrientation = configuredHeight >= configuredWidth ? 1 : 0;
    bindCommands();
}

GameStateManager::GameStateManager() {
    const QV::ConfigResolution& resolution = QV::Singleton<QV::ConfigManager>::instance()->resolution();
    mConfiguredWidth = resolution.width;
    mConfiguredHeight = resolution.height;
    bindCommands();

    mMainMenu = new MainMenu();
    mMovieState = new MovieState();
    IGameState* logo = new LogoGameState();
    // The first registration becomes the current state.
    registerState(logo);
    registerState(mMovieState);
    registerState(mMainMenu);
    registerState(new GameLevel());

    mOrientation = mConfiguredHeight >= mConfiguredWidth ? 1 : 0;

    // Registration already made the logo current, so this skips onDeactivate but still tells the
    // mode "LogoGameState" ended and then loads it.
    setState("LogoGameState");
}

GameStateManager::~GameStateManager() {
    QV::logLine("GameStateManager::~GameStateManager()");
    // Each state's destructor takes it out of the table.
    while (!mStates.empty()) {
        IGameState* state = mStates.begin()->second;
        const size_t before = mStates.size();
        delete state;
        // If the delete did not shrink the table, the entry is dropped here so the loop still
        // ends.
        if (mStates.size() == before) mStates.erase(mStates.begin());
    }
    mCurrentState = nullptr;
    mPendingState = nullptr;
    // The binder calls into this object, so it must not outlive it.
    if (mOwnsSetState) {
        if (QV::LexBindedFunctionManager* commands = QV::Singleton<QV::LexBindedFunctionManager>::instancePointer())
            commands->unregisterBinder(kSetStateCommand);
    }
}

void GameStateManager::bindCommands() {
    QV::LexBindedFunctionManager* commands = QV::Singleton<QV::LexBindedFunctionManager>::instance();
    // Only a manager that finds no binder for "setState" owns it, and only that one unregisters it
    // when destroyed.
    mOwnsSetState = commands->findBinder(kSetStateCommand) == nullptr;
    commands->registerBinder(kSetStateCommand,
                             new QV::LexBinder1<std::string, GameStateManager>(this, &GameStateManager::setState));
}

IGameState* GameStateManager::findState(const std::string& name) const {
    auto it = mStates.find(name);
    return it == mStates.end() ? nullptr : it->second;
}

void GameStateManager::registerState(IGameState* state) {
    if (!state) return;
    if (!mCurrentState) mCurrentState = state;
    const bool added = mStates.emplace(state->getName(), state).second;  // a taken name keeps its first state
    if (added && !mGameLevel && state->getName() == "GameLevel") mGameLevel = state;
}

void GameStateManager::unregisterState(IGameState* state) {
    for (auto it = mStates.begin(); it != mStates.end(); ++it) {
        if (it->second == state) {
            mStates.erase(it);
            break;
        }
    }
    // A deleted state must not be switched to or updated later.
    if (mCurrentState == state) mCurrentState = nullptr;
    if (mPendingState == state) mPendingState = nullptr;
    if (mGameLevel == state) mGameLevel = nullptr;
    if (mMainMenu == state) mMainMenu = nullptr;
    if (mMovieState == state) mMovieState = nullptr;
}

void GameStateManager::changeState(IGameState* state) {
    if (!state) return;
    // Inside step's update the switch is only recorded; a later request in the same update
    // replaces an earlier one.
    if (mUpdating) {
        mPendingState = state;
        return;
    }
    // A press held across the change was meant for the screen it left.
    if (QV::InputManager* input = QV::InputManager::instancePointer()) input->takeMousePress();
    // Re-selecting the current state skips onDeactivate but still tells the mode that state ended.
    if (mCurrentState && mCurrentState != state) mCurrentState->onDeactivate();
    if (mCurrentState) notifyStateEnded(mCurrentState->getName());
    mCurrentState = state;
    // A state not yet loaded gets load() in place of onActivate().
    if (state->isLoaded()) state->onActivate();
    else state->load();
    mPendingState = nullptr;
}

void GameStateManager::setState(std::string name) {
    if (IGameState* state = findState(name)) changeState(state);
    // This runs even when no state has that name, so the mode is deactivated without any switch.
    if (name == "MainMenu") deactivateCurrentMode();
}

void GameStateManager::onMovieFinished() {
    if (mMainMenu) changeState(mMainMenu);
}

void GameStateManager::step(float dt, void (*afterState)(float)) {
    // A deferred switch takes the whole step: the new state is first updated on the next call.
    if (mPendingState) {
        changeState(mPendingState);
        return;
    }
    mUpdating = true;
    if (mCurrentState && mCurrentState->isLoaded()) {
        mCurrentState->update(dt);
        if (afterState) afterState(dt);
    }
    mUpdating = false;
}

QV::Vector2<float> GameStateManager::getDesignScreenSize() const {
    if (mConfiguredWidth != mConfiguredHeight)
        return QV::Vector2<float>(static_cast<float>(mConfiguredWidth), static_cast<float>(mConfiguredHeight));
    // A square configuration picks a fixed design size by orientation: 970x1726 when portrait,
    // 1726x970 otherwise.
    return mOrientation == 1 ? QV::Vector2<float>(970.0f, 1726.0f) : QV::Vector2<float>(1726.0f, 970.0f);
}
