/*
 * Runs the main-menu game state. Loading builds the interface on a job, binds the text commands
 * its buttons call, creates the exit, authors and connection windows, and starts the menu music;
 * unload undoes each of these. Each frame, update watches for a released escape key and hides the
 * button column while any dialog window is open, and render draws through the UI manager. Session
 * messages and the exit window's close come back through the listener methods: they toggle the
 * connect and logout buttons, or end the application once exit is confirmed. onActivate returns at
 * once while an interface exists, so activation and unload must alternate.
 */
#include "flow/main_menu.h"

#include "animationeditor/scene_node.h"
#include "animationeditor/text_scene_node.h"
#include "application.h"
#include "flow/application_start.h"
#include "dialogs/dialog_window.h"
#include "dialogs/confirm_window.h"
#include "dialogs/cutscenes_window.h"
#include "dialogs/dialog_window_manager.h"
#include "dialogs/options_window.h"
#include "format_string.h"
#include "function.h"
#include "player/game_properties.h"
#include "flow/game_state_manager.h"
#include "input_manager.h"
#include "job_manager.h"
#include "flow/layout_markers.h"
#include "lex_binded_function_manager.h"
#include "lex_binder.h"
#include "log_system.h"
#include "flow/mesh_scene_node.h"
#include "board/mode.h"
#include "social/facebook_integration.h"
#include "social/facebook_message.h"
#include "social/facebook_message_dispatcher.h"
#include "social/facebook_message_wnd.h"
#include "ui/ui_manager.h"
#include "ui/ui_scene_node.h"
#include "ui/ui_widget.h"

namespace {

// Key code compared against the keyboard's released keys in update; the same 0x1B opens the
// in-level menu in the game mode.
constexpr uint8_t kEscapeKey = 0x1B;

// Returns the UI manager, or null when none exists; every caller here tests the result, so the
// menu can run without a UI.
QV::UIManager* ui() { return QV::Singleton<QV::UIManager>::instancePointer(); }

}  // namespace

// Registers for session messages at construction, when a dispatcher exists, so onMessage can
// arrive even before load.
MainMenu::MainMenu() {
    if (FacebookMessageDispatcher* dispatcher = FacebookMessageDispatcher::instancePointer())
        dispatcher->addListener(this);
}

// unload nulls each pointer it frees, so it can run here even after onDeactivate already unloaded
// the menu.
MainMenu::~MainMenu() { unload(); }

void MainMenu::load() {
    QV::logLine("MainMenu::load");
    initializeAsync();
}

void MainMenu::initializeAsync() {
    QV::logLine("void MainMenu::initializeAsync() -begin");
    // The build runs as a job that calls initialize. The job is started here only if the manager
    // has not started it already; a null job leaves the state unloaded.
    QV::Job* job = QV::Singleton<QV::JobManager>::instance()->addJob(new QV::Function<MainMenu>(this, &MainMenu::initialize));
    if (job && !job->isStarted()) job->start();
    QV::logLine("void MainMenu::initializeAsync() -end");
}

void MainMenu::initialize() {
    QV::logLine("void MainMenu::initialize() -begin");
    onActivate();
    // Marked loaded only after onActivate finishes, so update and render, which return while not
    // loaded, never see a half-built interface.
    setLoaded(true);
    QV::logLine("void MainMenu::initialize() -end");
}

void MainMenu::bindCommands() {
    QV::LexBindedFunctionManager* commands = QV::Singleton<QV::LexBindedFunctionManager>::instance();
    // Each binder holds this pointer and calls straight into the menu; activateMode passes its one
    // string argument through as the mode name.
    commands->registerBinder("exit", new QV::LexBinder<MainMenu>(this, &MainMenu::showExitQuestion));
    commands->registerBinder("activateMode", new QV::LexBinder1<std::string, MainMenu>(this, &MainMenu::activateMode));
    commands->registerBinder("showOptions", new QV::LexBinder<MainMenu>(this, &MainMenu::showOptions));
    commands->registerBinder("connectFacebook", new QV::LexBinder<MainMenu>(this, &MainMenu::connectFacebook));
    commands->registerBinder("showPartner", new QV::LexBinder<MainMenu>(this, &MainMenu::showPartner));
}

void MainMenu::unbindCommands() {
    QV::LexBindedFunctionManager* commands = QV::Singleton<QV::LexBindedFunctionManager>::instancePointer();
    // The manager may already be gone when unload runs from the destructor, and then there is
    // nothing to unregister.
    if (!commands) return;
    // "showPartner" stays: its first binding does nothing with this state.
    for (const char* name : {"exit", "activateMode", "showOptions", "connectFacebook"}) commands->unregisterBinder(name);
}

// Returns the scene node of the interface's child named "gui" only when that child is a UI scene
// node; any other layout gives null, and every caller checks for it.
AE::ISceneNode* MainMenu::getInterfaceScene() const {
    if (!mInterface) return nullptr;
    QV::UIWidget* gui = mInterface->findChild("gui");
    if (!gui || gui->getType() != QV::kUISceneNode) return nullptr;
    return static_cast<QV::UISceneNode*>(gui)->getNode();
}

void MainMenu::attachMeshes() { replaceMeshPlaceholders(getInterfaceScene()); }

void MainMenu::onActivate() {
    // A second activation with the interface already built does nothing, so commands, windows and
    // music are not set up twice.
    if (mInterface) return;
    bindCommands();
    if (QV::UIManager* manager = ui()) mInterface = manager->loadUI("main_menu_ui", "MainMenu", nullptr, "default");
    // Mesh placeholders are replaced before the interface is shown, so its first frame already has
    // them.
    attachMeshes();
    if (mInterface) mInterface->show();
    mMusic.play("main_menu_music_sound");
    FacebookIntegration* social = FacebookIntegration::instancePointer();
    // A player connects from the level windows; the menu's button shows only
    // after a session closed or failed.
    setSocialButtonVisible(false);
    // The connection window is made only when both the social integration and a UI manager exist;
    // connectFacebook checks mConnectionWindow for null.
    if (social && ui()) mConnectionWindow = new FacebookMessageWnd();
    // The exit question reports back through onWindowClosed, which ends the program on result 0.
    ConfirmWindow* exitWindow = new ConfirmWindow("ExitQuestionWindow", "exit_question_window_ui");
    exitWindow->addListener(this);
    mExitWindow = exitWindow;
    mAuthorsWindow = new CutscenesWindow();
    // The authors button is wired by its "clicked" signal rather than a text command; without the
    // button nothing is connected.
    if (QV::UIWidget* authors = mInterface ? mInterface->findChild("btnAuthors") : nullptr)
        authors->connect("clicked", new QV::Function<MainMenu>(this, &MainMenu::showAuthors));
    if (AE::ISceneNode* scene = getInterfaceScene()) {
        // Writes the version string only into a node named "#version" that really is a text node.
        if (AE::ISceneNode* version = scene->findNode("#version"); version && version->getType() == AE::kTextNode)
            static_cast<AE::TextSceneNode*>(version)->setText(getVersionString());
    }
    GameStateManager* states = QV::Singleton<GameStateManager>::instancePointer();
    // Runs the layout pass once with the current orientation, or 0 without a state manager, so the
    // button groups start where the scene places them.
    onOrientationChanged(states ? states->getOrientation() : 0);
    if (AE::ISceneNode* scene = getInterfaceScene()) {
        for (const char* name : {"#copyright", "#btnPartner"})
            if (AE::ISceneNode* node = scene->findNode(name)) node->setEnabled(false);
    }
}

void MainMenu::unload() {
    // Windows are hidden first, before the interface and the windows themselves are destroyed.
    hideWindowsForcibly();
    if (QV::UIManager* manager = ui()) {
        if (mInterface) manager->destroyWidget(mInterface);
    }
    mInterface = nullptr;
    mMusic.stop();
    unbindCommands();
    delete mExitWindow;
    mExitWindow = nullptr;
    delete mAuthorsWindow;
    mAuthorsWindow = nullptr;
    delete mConnectionWindow;
    mConnectionWindow = nullptr;
    // Cleared last, so update and render stop touching the menu only once everything is released.
    setLoaded(false);
}

void MainMenu::onDeactivate() {
    // Only a loaded menu has anything to release.
    if (isLoaded()) unload();
}

void MainMenu::update(float) {
    if (!isLoaded()) return;
    QV::InputManager* input = QV::Singleton<QV::InputManager>::instancePointer();
    const QV::KeyboardDevice* keyboard = input ? input->getKeyboard() : nullptr;
    // Fires once per release of the key, so holding it down does not reopen the question every
    // frame.
    if (keyboard && keyboard->isKeyReleased(kEscapeKey)) showExitQuestion();
    // A window over the menu hides the column of buttons: its panel would
    // cover them only in part.
    DialogWindowManager* windows = DialogWindowManager::instancePointer();
    // Recomputed every frame: the buttons come back as soon as the window manager reports no open
    // window.
    if (QV::UIWidget* buttons = mInterface ? mInterface->findChild("buttons") : nullptr)
        buttons->setVisible(!(windows && windows->isWindowOpen()));
}

void MainMenu::render() {
    if (!isLoaded()) return;
    if (QV::UIManager* manager = ui()) manager->draw();
}

void MainMenu::onOrientationChanged(int) {
    // Lays out the root when it is itself a scene node, then each direct child, before the meshes
    // and button groups are placed from the result.
    if (!mInterface) return;
    if (mInterface->getType() == QV::kUISceneNode)
        adaptSceneLayout(static_cast<QV::UISceneNode*>(mInterface)->getNode());
    for (QV::UIWidget* child : mInterface->mChildren) adaptWidgetLayout(child);
    AE::ISceneNode* scene = getInterfaceScene();
    // The lake's water was built where its placeholder stood before the layout.
    rebuildMeshes(scene);
    // The button groups stand where the scene's layout puts their places.
    for (const char* group : {"buttons", "social"}) {
        QV::UIWidget* widget = mInterface->findChild(group);
        // The group "buttons" goes to the scene node "#buttons" and "social" to "#social", at
        // world positions; a missing widget or node leaves that group where it was.
        AE::ISceneNode* place = scene ? scene->findNode(std::string("#") + group) : nullptr;
        if (widget && place) widget->setPosition(place->getWorldPosition());
    }
}

void MainMenu::onWindowClosed(DialogWindow* window) {
    // Reacts only to the exit window closing with result 0; any other window or answer is ignored.
    if (window != mExitWindow || window->mResult != 0) return;
    QV::logLine("MainMenu: exit accepted");
    if (gApplication) gApplication->requestExit();
}

void MainMenu::showExitQuestion() {
    if (mExitWindow) mExitWindow->show(true);
}

void MainMenu::activateMode(std::string name) {
    GameProperties* properties = GameProperties::instancePointer();
    // Looks the mode up by name in the game properties; an unknown name, or no properties, logs a
    // warning and leaves the menu as it is.
    Mode* mode = properties ? properties->findMode(name) : nullptr;
    if (!mode) {
        QV::logLine(QV::formatString("WARNING: activateMode: no game mode named '%s'", name.c_str()));
        return;
    }
    mode->activate();
}

void MainMenu::showAuthors() {
    if (mAuthorsWindow) mAuthorsWindow->show(true);
}

void MainMenu::showOptions() {
    if (OptionsWindow* options = OptionsWindow::instancePointer()) options->open();
}

// With an open session the command only offers logout; otherwise it hides the connect button,
// shows the connection window in its waiting look, and asks the integration to open a session,
// whose outcome arrives in onMessage.
void MainMenu::connectFacebook() {
    FacebookIntegration* social = FacebookIntegration::instancePointer();
    if (!social) return;
    // Connected: the connection window asks whether to log out.
    if (social->sessionOpen) {
        if (mConnectionWindow) mConnectionWindow->askLogout();
        return;
    }
    setSocialButtonVisible(false);
    if (mConnectionWindow) {
        mConnectionWindow->enterWaiting();
        mConnectionWindow->show(false);
    }
    social->openSession();
}

void MainMenu::onMessage(const FacebookMessage& message) {
    if (message.mKind == FacebookMessage::SessionOpened) setSocialButtonVisible(false);
    if (message.mKind == FacebookMessage::SessionClosed || message.mKind == FacebookMessage::SessionFailed)
        setSocialButtonVisible(true);
}

void MainMenu::showPartner() {}

void MainMenu::setSocialButtonVisible(bool visible) {
    if (!mInterface) return;
    QV::UIWidget* button = mInterface->findChild("btnFacebook");
    AE::ISceneNode* scene = getInterfaceScene();
    AE::ISceneNode* background = scene ? scene->findNode("s_bt_f_pdloja_bkg_psd") : nullptr;
    const FacebookIntegration* social = FacebookIntegration::instancePointer();
    // The logout button shows only while the connect button is being hidden and a session is open;
    // it is set before the early return below, so it changes even when the connect button or its
    // background node is missing.
    if (QV::UIWidget* logout = mInterface->findChild("btnFacebookLogout"))
        logout->setVisible(!visible && social && social->sessionOpen);
    if (!button || !background) return;
    button->setVisible(visible);
    // The background node follows the button, so the two appear and vanish together.
    background->setEnabled(visible);
}
