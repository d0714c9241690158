/*
 * Creates the input source and the mouse and keyboard devices, and hands them out per thread.
 * makeSource picks either the window system or a parsed script file named by QV_INPUT_SCRIPT. init
 * builds the devices on that source and owns all three, and releaseDevices frees them. Calls from
 * the thread that built the manager get the live devices, while every other thread gets the rest
 * devices made in the constructor, which have no source. getMousePosition maps the live pointer
 * through the render system and caches the result in the mouse. pollMouse also logs each press
 * during scripted runs.
 */
#include "input_manager.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "format_string.h"
#include "job_manager.h"
#include "log_system.h"
#include "platform/input_source.h"
#include "platform/scripted_input_source.h"
#include "render_system.h"
#include "report_assert.h"

namespace QV {

namespace {

Platform::InputSource* makeSource() {
    const char* scriptPath = std::getenv("QV_INPUT_SCRIPT");
    // An unset or empty variable both select the window system.
    if (!scriptPath || !*scriptPath) return Platform::createSystemInputSource();
    std::ifstream file(scriptPath, std::ios::binary);
    if (!file) QV_FATAL(std::string("Failed to open input script: ") + scriptPath);
    std::ostringstream text;
    text << file.rdbuf();
    auto* source = new Platform::ScriptedInputSource();
    std::string error;
    // A parse failure frees the source before the fatal report.
    if (!source->parse(text.str(), &error)) {
        delete source;
        QV_FATAL("Failed to load " + std::string(scriptPath) + ": " + error);
    }
    return source;
}

}  // namespace

// The rest devices are built on no source, with the mouse parked at awayPosition, and live for the
// manager's whole life.
InputManager::InputManager(Application* application)
    : mApplication(application),
      mRestMouse(new MouseDevice(application, nullptr, MouseDevice::awayPosition())),
      mRestKeyboard(new KeyboardDevice(nullptr)) {}

InputManager::~InputManager() {
    releaseDevices();
    delete mRestMouse;
    delete mRestKeyboard;
}

MouseDevice* InputManager::getMouse() const {
    // Null until init has run, on every thread.
    if (!mMouse) return nullptr;
    return onPollingThread() ? mMouse : mRestMouse;
}

KeyboardDevice* InputManager::getKeyboard() const {
    if (!mKeyboard) return nullptr;
    return onPollingThread() ? mKeyboard : mRestKeyboard;
}

void InputManager::init() {
    init(makeSource());
    // Set after init(source), because init(source) always resets it to false.
    mScripted = dynamic_cast<Platform::ScriptedInputSource*>(mSource) != nullptr;
}

void InputManager::init(Platform::InputSource* source) {
    // Devices from an earlier init are freed, and so is their source, which the manager owns.
    releaseDevices();
    mSource = source;
    mScripted = false;
    mMouse = new MouseDevice(mApplication, mSource);
    // The mouse must exist before this call, since getMousePosition returns zero without one and
    // only then caches the position in the mouse.
    mMouse->setWorkspacePosition(getMousePosition());
    mKeyboard = new KeyboardDevice(mSource);
}

void InputManager::releaseDevices() {
    // The devices are deleted before the source they were built on.
    delete mMouse;
    mMouse = nullptr;
    delete mKeyboard;
    mKeyboard = nullptr;
    delete mSource;
    mSource = nullptr;
}

void InputManager::pollMouse() {
    if (!mMouse) return;
    mMouse->poll();
    // Logged only on the poll in which a button went down, not on every poll in which it is held.
    if (mScripted && (mMouse->isLeftPressed() || mMouse->isRightPressed())) {
        // Scripted runs show where each click arrived, so tests can check the fit,
        // and whether a loading job ran meanwhile.
        const Vector2<int> window = mMouse->getPosition();
        const Vector2<int> workspace = getMousePosition();
        RenderSystem* render = Singleton<RenderSystem>::instancePointer();
        const Vector2<int> size = render ? render->getWindowSize() : Vector2<int>();
        const JobManager* jobs = Singleton<JobManager>::instancePointer();
        logLine(formatString("Input script: %s press at window %d,%d of %dx%d, workspace %d,%d%s",
                             mMouse->isLeftPressed() ? "left" : "right", window.x, window.y, size.x, size.y,
                             workspace.x, workspace.y, jobs && jobs->anyRunning() ? ", while a job loads" : ""));
    }
}

void InputManager::updateKeyboard() {
    if (mKeyboard) mKeyboard->update();
}

Vector2<int> InputManager::getMousePosition() {
    if (!mMouse) return Vector2<int>();
    // Other threads get the rest mouse's unpolled position, with no mapping and no caching.
    if (!onPollingThread()) return mRestMouse->getPosition();
    Vector2<int> position = mMouse->getPosition();
    if (RenderSystem* render = Singleton<RenderSystem>::instancePointer())
        position = render->screenToWorkspace(position.x, position.y);
    mMouse->setWorkspacePosition(position);
    return position;
}

Platform::ScriptedInputSource* InputManager::getScript() const {
    return dynamic_cast<Platform::ScriptedInputSource*>(mSource);
}

// getMouse picks the rest mouse off the polling thread, so these report no button there.
bool InputManager::isMouseDown() const { return mMouse && getMouse()->isLeftDown(); }
bool InputManager::isMousePressed() const { return mMouse && getMouse()->isLeftPressed(); }
bool InputManager::isMouseReleased() const { return mMouse && getMouse()->isLeftReleased(); }

void InputManager::takeMousePress() {
    // Ignored on other threads, so the rest mouse is never changed.
    if (mMouse && onPollingThread()) mMouse->takeLeftPress();
}

}  // namespace QV
