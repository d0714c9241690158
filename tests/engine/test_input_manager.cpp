/*
 * Drives the InputManager from a ScriptedInputSource that replays mouse and keyboard events by
 * frame number. The tests check what the pressed, down and released accessors, the position, the
 * wheel and the typed text report frame by frame. In the Input fixture, the script is handed to
 * init, and each step polls the mouse and updates the keyboard once. run records the accessor
 * flags after every step as text, so a whole sequence compares as one string. Further tests cover
 * the parser on its own, a script named by QV_INPUT_SCRIPT, and scripts that are fatal.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "input_manager.h"
#include "platform/scripted_input_source.h"
#include "support/temp_dir.h"

namespace {

using QV::Platform::ScriptedInputSource;
using Button = ScriptedInputSource::Button;

// One frame's view of an accessor pair, as text: "pdr" letters for pressed,
// down, released, '-' where false.
struct Frames {
    std::string left, right, escape;
};

class Input : public testing::Test {
protected:
    // The manager has no render system and gets the scripted source in init. Events can still be
    // added after init, because the script is only read when a step polls.
    Input() : manager(nullptr) {
        script = new ScriptedInputSource();
        manager.init(script);
    }
    // Mouse first, then keyboard. Each call reads the script's next frame for its own device.
    void step() {
        manager.pollMouse();
        manager.updateKeyboard();
    }
    // Gives three letters and a space per frame. For example, pressed and down but not released
    // gives "pd- ".
    static std::string flags(bool pressed, bool down, bool released) {
        return std::string() + (pressed ? 'p' : '-') + (down ? 'd' : '-') + (released ? 'r' : '-') + ' ';
    }
    Frames run(int frames) {
        Frames f;
        for (int i = 0; i < frames; ++i) {
            step();
            QV::MouseDevice* m = manager.getMouse();
            QV::KeyboardDevice* k = manager.getKeyboard();
            f.left += flags(manager.isMousePressed(), manager.isMouseDown(), manager.isMouseReleased());
            f.right += flags(m->isRightPressed(), m->isRightDown(), m->isRightReleased());
            // Code 27 is the key these tests treat as Escape. It is read through the keyboard
            // device's per-key accessors.
            f.escape += flags(k->isKeyPressed(27), k->isKeyDown(27), k->isKeyReleased(27));
        }
        return f;
    }
    QV::InputManager manager;
    ScriptedInputSource* script;  // owned by the manager
};

TEST_F(Input, LeftButtonHeldThreeFrames) {
    script->pressButton(1, Button::Left);
    script->releaseButton(4, Button::Left);
    Frames f = run(6);
    // Press scripted at frame 1, release at frame 4. Pressed shows only on frame 1, down on frames
    // 1 to 3 and released only on frame 4; frame 5 is at rest.
    EXPECT_EQ(f.left, "--- pd- -d- -d- --r --- ");
    EXPECT_EQ(f.right, "--- --- --- --- --- --- ");
}

TEST_F(Input, RightButtonAloneLeavesLeftAccessorsAlone) {
    script->pressButton(0, Button::Right);
    script->releaseButton(2, Button::Right);
    Frames f = run(4);
    EXPECT_EQ(f.left, "--- --- --- --- ");
    // Right-button events reach only the right accessors. The manager's own isMouse accessors
    // follow the left button alone.
    EXPECT_EQ(f.right, "pd- -d- --r --- ");
}

TEST_F(Input, EscapeReleasedForExactlyOneFrame) {
    script->pressKey(0, 27);
    script->releaseKey(3, 27);
    Frames f = run(5);
    // Released is set on frame 3 only, and by frame 4 every flag is clear again.
    EXPECT_EQ(f.escape, "pd- -d- -d- --r --- ");
}

TEST_F(Input, SameFramePressAndReleaseAreSeenOnSeparateFrames) {
    script->pressButton(1, Button::Left);
    script->releaseButton(1, Button::Left);
    script->pressKey(1, 27);
    script->releaseKey(1, 27);
    script->click(3, 40, 50);
    Frames f = run(6);
    // A press and release in the same frame are split: frame 1 shows the press and frame 2 the
    // release. The click scripted at frame 3 is split the same way across frames 3 and 4, and it
    // moves the pointer to (40, 50).
    EXPECT_EQ(f.left, "--- pd- --r pd- --r --- ");
    EXPECT_EQ(f.escape, "--- pd- --r --- --- --- ");
    EXPECT_EQ(manager.getMouse()->getPosition(), QV::Vector2<int>(40, 50));
    // finished() confirms that every scripted event was delivered within the six frames.
    EXPECT_TRUE(script->finished());
}

// Events in the order a real mouse sends them, several to a frame: each frame
// shows at most one button change, and a press ends its frame (the moves after
// it come with the release in the next).
TEST_F(Input, EventsOfOneFrameKeepTheirOrderAndEveryChangeIsSeen) {
    // A drag: press, moves and release all in frame 0.
    script->moveMouse(0, 10, 10);
    script->pressButton(0, Button::Left);
    script->moveMouse(0, 30, 10);
    script->moveMouse(0, 50, 10);
    script->releaseButton(0, Button::Left);
    // A double click in frame 5.
    script->click(5, 70, 80);
    script->click(5, 70, 80);
    std::string seen;
    for (int i = 0; i < 10; ++i) {
        step();
        const QV::Vector2<int> p = manager.getMouse()->getPosition();
        seen += std::to_string(p.x) + flags(manager.isMousePressed(), manager.isMouseDown(), manager.isMouseReleased());
    }
    // Traced: frame 0 takes the move to 10 and the press, and the press ends that frame. Frame 1
    // takes the moves to 30 and 50 together with the release, and frames 2 to 4 are quiet. The two
    // clicks scripted at frame 5 then need four frames, 5 to 8, with one button change each. Frame
    // 9 is at rest.
    EXPECT_EQ(seen, "10pd- 50--r 50--- 50--- 50--- 70pd- 70--r 70pd- 70--r 70--- ");
    EXPECT_TRUE(script->finished());
}

TEST_F(Input, WheelIsSummedPerPollAndClearedAfter) {
    script->turnWheel(0, 1);
    script->turnWheel(0, 2);
    script->turnWheel(2, -1);
    std::vector<int> wheel;
    for (int i = 0; i < 4; ++i) {
        step();
        wheel.push_back(manager.getMouse()->getWheel());
    }
    // Frame 0 sums notches 1 and 2 into 3, which at 120 per notch gives 360. Frame 1 is cleared to
    // 0, frame 2 gives -1 notch as -120, and frame 3 is cleared again.
    EXPECT_EQ(wheel, (std::vector<int>{360, 0, -120, 0}));
}

TEST_F(Input, MouseAndCancelCodesNeverAppearAsKeys) {
    for (uint8_t key : {1, 2, 3, 4}) script->pressKey(0, key);
    step();
    const uint8_t* keys = manager.getKeyboard()->getCurrentState();
    // Codes 1 to 3 stay zero in the state array although they were pressed. Code 4 is stored as
    // 0x80 and moves into the previous state on the next step.
    EXPECT_EQ(keys[1] | keys[2] | keys[3], 0);
    EXPECT_EQ(keys[4], 0x80);
    step();
    EXPECT_EQ(manager.getKeyboard()->getPreviousState()[4], 0x80);
}

TEST_F(Input, MousePositionIsTheWindowPositionWithoutARenderSystem) {
    script->moveMouse(0, 100, 60);
    step();
    EXPECT_EQ(manager.getMousePosition(), QV::Vector2<int>(100, 60));
    // With a null render system, the workspace position equals the window position.
    EXPECT_EQ(manager.getMouse()->getWorkspacePosition(), QV::Vector2<int>(100, 60));
}

// A loading job builds its state while the frame polls: it reads the devices
// at rest, and takes nothing from the frame's press.
TEST_F(Input, AnotherThreadSeesTheMouseAndKeyboardAtRest) {
    script->moveMouse(0, 40, 50);
    script->turnWheel(0, 1);
    script->pressButton(0, Button::Left);
    script->pressKey(0, 27);
    step();
    std::string seen;
    // Reads the same manager from a second thread, after a frame in which a move, a wheel notch, a
    // left press and Escape were scripted.
    std::thread job([&] {
        const QV::MouseDevice* mouse = manager.getMouse();
        const QV::KeyboardDevice* keys = manager.getKeyboard();
        ASSERT_NE(mouse, nullptr);
        ASSERT_NE(keys, nullptr);
        manager.takeMousePress();
        seen = flags(manager.isMousePressed(), manager.isMouseDown(), manager.isMouseReleased()) +
               flags(mouse->isRightPressed(), mouse->isRightDown(), mouse->isRightReleased()) +
               std::to_string(mouse->getWheel()) + " " + std::to_string(manager.getMousePosition().x) + "," +
               std::to_string(manager.getMousePosition().y) + " " + (keys->isKeyDown(27) ? "E" : "-");
    });
    job.join();
    // From the job thread every device reads as idle: no flags, wheel 0, position -32768,-32768
    // and Escape up. Its takeMousePress call must not clear the frame's own press, which the lines
    // below check.
    EXPECT_EQ(seen, "--- --- 0 -32768,-32768 -");
    // The frame's own view is whole.
    EXPECT_EQ(flags(manager.isMousePressed(), manager.isMouseDown(), manager.isMouseReleased()), "pd- ");
    EXPECT_EQ(manager.getMouse()->getWheel(), 120);
    EXPECT_EQ(manager.getMousePosition(), QV::Vector2<int>(40, 50));
    EXPECT_TRUE(manager.getKeyboard()->isKeyDown(27));
}

TEST(InputManager, NoDevicesBeforeInit) {
    QV::InputManager manager(nullptr);
    // Constructing the manager registers it as the Singleton instance, even before init.
    EXPECT_EQ(QV::Singleton<QV::InputManager>::instance(), &manager);
    EXPECT_EQ(manager.getMouse(), nullptr);
    // With no devices, polling and updating do nothing instead of failing, and the accessors
    // answer at rest.
    manager.pollMouse();
    manager.updateKeyboard();
    EXPECT_FALSE(manager.isMouseDown());
    EXPECT_EQ(manager.getMousePosition(), QV::Vector2<int>());
}

TEST(ScriptedInput, ParsesScripts) {
    ScriptedInputSource s;
    std::string error;
    ASSERT_TRUE(s.parse("# a comment\n\n0 move 5 -6 # the corner\n0 press right\t#\n1 release right\n"
                        "  2 wheel -2\n2 click 7 8\n0 key 65\n1 keydown 27\n3 keyup 27\n4 move -32768 32767\n",
                        &error))
        << error;
    std::vector<std::string> mouse;
    std::string keys;
    for (int i = 0; i < 5; ++i) {
        QV::Platform::MouseSample m = s.readMouse();
        mouse.push_back(std::to_string(m.x) + "," + std::to_string(m.y) + (m.left ? " L" : " -") +
                        (m.right ? "R " : "- ") + std::to_string(m.wheel));
        uint8_t k[256];
        s.readKeyboard(k);
        keys += std::string() + (k[65] ? 'A' : '-') + (k[27] ? 'E' : '-') + ' ';
    }
    // Traced by read. Read 0 has the move and the right press, and read 1 the right release. Read
    // 2 shows the click at 7,8 with its left press, and the wheel's -2 notches as -240. Read 3 has
    // the click's release, and read 4 the move to the coordinate limits. "key 65" shows for read 0
    // only, while 27 shows from its keydown at frame 1 until its keyup at frame 3.
    EXPECT_EQ(mouse, (std::vector<std::string>{"5,-6 -R 0", "5,-6 -- 0", "7,8 L- -240", "7,8 -- 0", "-32768,32767 -- 0"}));
    EXPECT_EQ(keys, "A- -E -E -- -- ");
    EXPECT_TRUE(s.finished());
}

TEST(ScriptedInput, RejectsBadLinesAndKeepsNothing) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"x move 1 2", "line 1: bad frame 'x'"},
        {"-1 move 1 2", "line 1: bad frame '-1'"},
        {"0 move 1", "line 1: move needs x and y"},
        {"0 move 1 2 3", "line 1: move needs x and y"},
        // A comment starts at a '#' that begins a word, and only there.
        {"0 move 1 # 2", "line 1: move needs x and y"},
        {"0 click 7 8#", "line 1: click needs x and y"},
        {"0 # move 1 2", "line 1: missing event"},
        {"0 move 1 99999999999", "line 1: move needs x and y"},
        // Far outside any window: the hit test cannot take such a point.
        {"0 move -2147483648 2147483647", "line 1: move needs x and y (-32768..32767)"},
        {"0 move -32769 0", "line 1: move needs x and y"},
        {"0 click 0 32768", "line 1: click needs x and y"},
        {"0 press middle", "line 1: press needs left or right"},
        {"0 wheel 1.5", "line 1: wheel needs notches"},
        {"0 wheel 5000", "line 1: wheel needs notches"},
        {"0 key 256", "line 1: key needs a virtual-key code"},
        {"\n0 key 65\n3", "line 3: missing event"},
        {"0 jump", "line 1: unknown event 'jump'"},
        {"0 resize 0 600", "line 1: resize needs width and height"},
        {"0 resize 800", "line 1: resize needs width and height"},
        {"999999999999 key 1", "line 1: bad frame"},
    };
    // Each bad text must fail and report the line and the reason. It must also leave no events
    // queued, so finished() is true.
    for (const Case& c : cases) {
        ScriptedInputSource s;
        std::string error;
        EXPECT_FALSE(s.parse(c.text, &error)) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " -> " << error;
        EXPECT_TRUE(s.finished()) << c.text;
    }
}

TEST(InputManager, ScriptFromEnvironment) {
    qvtest::TempDir dir;
    qvtest::writeFile(dir.file("input.txt"), "0 keydown 27\n");
    // init with no argument reads the script named by QV_INPUT_SCRIPT. The variable is removed
    // right after init, so the file must have been read during init.
    setenv("QV_INPUT_SCRIPT", dir.file("input.txt").c_str(), 1);
    QV::InputManager manager(nullptr);
    manager.init();
    unsetenv("QV_INPUT_SCRIPT");
    manager.updateKeyboard();
    EXPECT_TRUE(manager.getKeyboard()->isKeyPressed(27));
}

// A script types through the keyboard's typed text, as a US keyboard would:
// once per key going down, with the frame's Shift; keys of no character type nothing.
TEST(InputManager, ScriptedKeysTypeTheirCharacters) {
    qvtest::TempDir dir;
    qvtest::writeFile(dir.file("input.txt"),
                      "0 keydown 16\n1 key 65\n1 key 49\n2 keyup 16\n3 keydown 32\n3 key 112\n5 keyup 32\n"
                      "6 key 8\n6 key 13\n7 key 190\n");
    setenv("QV_INPUT_SCRIPT", dir.file("input.txt").c_str(), 1);
    QV::InputManager manager(nullptr);
    manager.init();
    unsetenv("QV_INPUT_SCRIPT");
    std::vector<std::string> typed;
    // Only updateKeyboard runs, one keyboard frame per loop. Traced: Shift goes down at frame 0,
    // so 65 types "A" in frame 1 and 49 types "!" in frame 2. Space types once, although it is
    // held until frame 5, and 112 types nothing. Codes 8 and 13 type nothing, and 190 types "." in
    // the last frame, after Shift is up.
    for (int frame = 0; frame < 9; ++frame) {
        manager.updateKeyboard();
        typed.push_back(manager.getKeyboard()->getTypedText());
    }
    // Keys keep their order: a key's release ends its frame's keys, so what was
    // typed after it (with the Shift still held) comes in the next frame.
    EXPECT_EQ(typed, (std::vector<std::string>{"", "A", "!", " ", "", "", "", "", "."}));
}

TEST(InputManagerDeathTest, BadScriptIsFatal) {
    qvtest::TempDir dir;
    qvtest::writeFile(dir.file("bad.txt"), "0 key 65\nnonsense\n");
    struct Case {
        std::string path, message;
    } cases[] = {{dir.file("bad.txt"), "input script line 2: bad frame 'nonsense'"},
                 {dir.file("missing.txt"), "Failed to open input script"}};
    // The bad script's second line has no valid frame, and the missing file cannot be opened. Both
    // must stop the process with exit code 255 and the given message.
    for (const Case& c : cases) {
        EXPECT_EXIT(
            {
                setenv("QV_INPUT_SCRIPT", c.path.c_str(), 1);
                QV::InputManager manager(nullptr);
                manager.init();
            },
            testing::ExitedWithCode(255), c.message);
    }
}

}  // namespace
