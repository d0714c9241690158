#pragma once

#include <thread>

#include "keyboard_device.h"
#include "mouse_device.h"
#include "singleton.h"
#include "vector2.h"

class Application;

namespace QV {

namespace Platform {
class InputSource;
class ScriptedInputSource;
}

// Owns the mouse and the keyboard state; both are refreshed once per frame.
// Only the thread that made the manager (the main loop's) reads the devices:
// a loading job builds a state while the frame polls them, so any other
// thread sees a mouse at rest (no button, no wheel, the pointer off every
// screen) and no key down. What the player did meanwhile takes effect in the
// first frame of the loaded state, which reads the devices as they are then.
class InputManager : public Singleton<InputManager> {
public:
    explicit InputManager(Application* application);
    ~InputManager() override;

    // Makes the devices once the window exists. They read the window system,
    // or the script named by QV_INPUT_SCRIPT when that is set (a script that
    // cannot be read or parsed is fatal).
    void init();
    // Makes the devices on a given source, which the manager then owns.
    void init(Platform::InputSource* source);

    // On another thread than the polling one: the devices at rest.
    MouseDevice* getMouse() const;
    // The input script driving this run; null when the devices read the window system.
    Platform::ScriptedInputSource* getScript() const;
    KeyboardDevice* getKeyboard() const;

    // The frame's input steps.
    void pollMouse();
    void updateKeyboard();

    // The mouse position in workspace coordinates (through the render
    // system's window fit, when one exists), also cached in the mouse.
    Vector2<int> getMousePosition();
    // The left (primary) button: down now / went down in this poll / went up in this poll.
    bool isMouseDown() const;
    bool isMousePressed() const;
    bool isMouseReleased() const;
    // The left press under way belongs to what it already did (a screen it
    // left): nothing else sees it, nor its release.
    void takeMousePress();

private:
    void releaseDevices();
    bool onPollingThread() const { return std::this_thread::get_id() == mPollingThread; }

    Application* mApplication;
    Platform::InputSource* mSource = nullptr;
    // A script drives the devices: presses are logged with both positions.
    bool mScripted = false;
    KeyboardDevice* mKeyboard = nullptr;
    MouseDevice* mMouse = nullptr;
    const std::thread::id mPollingThread = std::this_thread::get_id();
    // What other threads see: never polled.
    MouseDevice* mRestMouse;
    KeyboardDevice* mRestKeyboard;
};

}  // namespace QV
