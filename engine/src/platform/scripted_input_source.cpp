/*
 * Schedules mouse, key and window events and program actions by frame, either through the calls or
 * by parsing a script text. Device events sit in two lists sorted by frame. readMouse and
 * readKeyboard each advance their own frame counter, push the events that are due into the shared
 * InputEventQueue and take that frame's state from it. readKeyboard also turns the keys that went
 * down into text, which readText then hands out. Actions sit in a third sorted list that the main
 * loop drains with takeActions and can return with putBack. parse builds into a scratch source and
 * merges only on success.
 */
#include "platform/scripted_input_source.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "platform/keyboard_layout.h"
#include "platform/window.h"

namespace QV::Platform {

namespace {

// The line up to a '#' that begins a word: a comment runs from there to the line's end,
// whatever the event (a command's text too); a '#' inside a word is the word's.
std::string withoutComment(const std::string& line) {
    // "10 close # done" drops the comment, while "10 button a#b" keeps "a#b" because that '#'
    // follows a letter.
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '#' && (i == 0 || std::isspace(static_cast<unsigned char>(line[i - 1]))))
            return line.substr(0, i);
    }
    return line;
}

// The whole text must be a base-10 number inside [low, high], and out is written only on success;
// strtol overflow sets errno and fails.
bool parseInt(const std::string& text, long low, long high, int32_t* out) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    long value = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || value < low || value > high) return false;
    *out = static_cast<int32_t>(value);
    return true;
}

}  // namespace

void ScriptedInputSource::insert(std::vector<Event>& list, const Event& event) {
    // Stable by frame: events of one frame keep the order they were given in.
    auto at = std::upper_bound(list.begin(), list.end(), event.frame,
                               [](int32_t frame, const Event& e) { return frame < e.frame; });
    list.insert(at, event);
}

void ScriptedInputSource::moveMouse(int32_t frame, int32_t x, int32_t y) {
    insert(mMouseEvents, {frame, Kind::Move, x, y});
}

void ScriptedInputSource::pressButton(int32_t frame, Button button) {
    insert(mMouseEvents, {frame, Kind::ButtonDown, static_cast<int32_t>(button), 0});
}

void ScriptedInputSource::releaseButton(int32_t frame, Button button) {
    insert(mMouseEvents, {frame, Kind::ButtonUp, static_cast<int32_t>(button), 0});
}

void ScriptedInputSource::click(int32_t frame, int32_t x, int32_t y) {
    // The three inserts share a frame and keep this order, so the press happens at the new point.
    moveMouse(frame, x, y);
    pressButton(frame, Button::Left);
    releaseButton(frame, Button::Left);
}

void ScriptedInputSource::turnWheel(int32_t frame, int32_t notches) {
    insert(mMouseEvents, {frame, Kind::Wheel, notches, 0});
}

void ScriptedInputSource::pressKey(int32_t frame, uint8_t virtualKey) {
    insert(mKeyEvents, {frame, Kind::KeyDown, virtualKey, 0});
}

void ScriptedInputSource::releaseKey(int32_t frame, uint8_t virtualKey) {
    insert(mKeyEvents, {frame, Kind::KeyUp, virtualKey, 0});
}

void ScriptedInputSource::tapKey(int32_t frame, uint8_t virtualKey) {
    pressKey(frame, virtualKey);
    releaseKey(frame, virtualKey);
}

void ScriptedInputSource::addAction(const Action& action) {
    // Same-frame actions keep the order they were added in, as insert does for events.
    auto at = std::upper_bound(mActions.begin(), mActions.end(), action.frame,
                               [](int32_t frame, const Action& a) { return frame < a.frame; });
    mActions.insert(at, action);
}

std::vector<ScriptedInputSource::Action> ScriptedInputSource::takeActions(int32_t frame) {
    // Every action at or before the frame is taken, including those of earlier frames that were
    // never taken.
    auto end = std::upper_bound(mActions.begin(), mActions.end(), frame,
                                [](int32_t f, const Action& a) { return f < a.frame; });
    std::vector<Action> due(mActions.begin(), end);
    mActions.erase(mActions.begin(), end);
    return due;
}

void ScriptedInputSource::putBack(int32_t frame, std::vector<Action> actions) {
    // Due no later than anything still scheduled, so the list stays in frame order.
    if (!mActions.empty()) frame = std::min(frame, mActions.front().frame);
    for (Action& action : actions) action.frame = frame;
    mActions.insert(mActions.begin(), actions.begin(), actions.end());
}

void ScriptedInputSource::resizeWindow(int32_t frame, int32_t width, int32_t height) {
    // A resize shares the mouse list, so it is applied at the mouse read of its frame.
    insert(mMouseEvents, {frame, Kind::Resize, width, height});
}

MouseSample ScriptedInputSource::readMouse() {
    // Post-increment: the first read is frame 0.
    const int32_t frame = mMouseFrame++;
    auto it = mMouseEvents.begin();
    // The list holds only events not yet applied, so an event added for a frame already read is
    // applied at the next read.
    for (; it != mMouseEvents.end() && it->frame <= frame; ++it) {
        const Event& e = *it;
        switch (e.kind) {
            case Kind::Move: mQueue.push({InputEvent::Kind::Move, e.a, e.b}); break;
            case Kind::ButtonDown: mQueue.push({InputEvent::Kind::ButtonDown, e.a, 0}); break;
            case Kind::ButtonUp: mQueue.push({InputEvent::Kind::ButtonUp, e.a, 0}); break;
            // Notches become the 120-per-notch units MouseSample uses: 2 notches give 240.
            case Kind::Wheel: mQueue.push({InputEvent::Kind::Wheel, e.a * 120, 0}); break;
            // The window system reports the new size as a resize event.
            case Kind::Resize: resizeMainWindow(e.a, e.b); break;
            default: break;
        }
    }
    mMouseEvents.erase(mMouseEvents.begin(), it);
    // The queue writes the frame's state into mMouse, which lives on between reads.
    mQueue.takeMouseFrame(mMouse);
    return mMouse;
}

void ScriptedInputSource::readKeyboard(uint8_t keys[256]) {
    const int32_t frame = mKeyFrame++;
    auto it = mKeyEvents.begin();
    for (; it != mKeyEvents.end() && it->frame <= frame; ++it)
        mQueue.push({it->kind == Kind::KeyDown ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp, it->a, 0});
    mKeyEvents.erase(mKeyEvents.begin(), it);
    std::vector<uint8_t> wentDown;
    // mKeys keeps the held keys across frames; wentDown lists only the keys that went down in this
    // frame.
    mQueue.takeKeyFrame(mKeys, &wentDown);
    // Translated with the frame's final Shift and Caps Lock, as the window system would.
    for (uint8_t key : wentDown) {
        const char16_t c = translateVirtualKey(key, mKeys);
        // A key with no character gives 0 and adds no text.
        if (c != 0) mText.push_back(static_cast<char>(c));  // the US layout types ASCII only
    }
    std::memcpy(keys, mKeys, sizeof(mKeys));
}

std::string ScriptedInputSource::readText() {
    std::string text;
    // Swapping empties mText, so each character is handed out once.
    text.swap(mText);
    return text;
}

bool ScriptedInputSource::parse(const std::string& text, std::string* error) {
    // All parsed events go into this scratch source first, so a failing line leaves this source
    // unchanged.
    ScriptedInputSource parsed;
    std::istringstream lines(text);
    std::string line;
    int lineNumber = 0;
    auto fail = [&](const std::string& what) {
        // error may be null; lineNumber counts from 1 and includes comment and blank lines.
        if (error) *error = "input script line " + std::to_string(lineNumber) + ": " + what;
        return false;
    };
    // Frames run from 0 to kMaxFrame.
    constexpr long kMaxFrame = 100000000;
    while (std::getline(lines, line)) {
        ++lineNumber;
        line = withoutComment(line);
        std::istringstream words(line);
        std::vector<std::string> w;
        // Words are split on any whitespace, so tabs and a trailing '\r' separate words too.
        for (std::string word; words >> word;) w.push_back(word);
        if (w.empty()) continue;
        int32_t frame = 0;
        if (!parseInt(w[0], 0, kMaxFrame, &frame)) return fail("bad frame '" + w[0] + "'");
        if (w.size() < 2) return fail("missing event");
        const std::string& kind = w[1];
        // args demands exactly count words after the event, which also guarantees that w[2] and
        // w[3] exist before they are read.
        auto args = [&](size_t count) { return w.size() == 2 + count; };
        int32_t a = 0, b = 0;
        if (kind == "move" || kind == "click") {
            // A window system's pointer stays within 16 bits (X11's coordinates); a point far beyond
            // would overflow where the game maps and hit-tests it.
            if (!args(2) || !parseInt(w[2], -32768, 32767, &a) || !parseInt(w[3], -32768, 32767, &b))
                return fail(kind + " needs x and y (-32768..32767)");
            if (kind == "move") parsed.moveMouse(frame, a, b);
            else parsed.click(frame, a, b);
        } else if (kind == "press" || kind == "release") {
            if (!args(1) || (w[2] != "left" && w[2] != "right")) return fail(kind + " needs left or right");
            Button button = w[2] == "left" ? Button::Left : Button::Right;
            if (kind == "press") parsed.pressButton(frame, button);
            else parsed.releaseButton(frame, button);
        } else if (kind == "resize") {
            // "5 resize 0 600" fails: each side is 1 to 16384.
            if (!args(2) || !parseInt(w[2], 1, 16384, &a) || !parseInt(w[3], 1, 16384, &b))
                return fail("resize needs width and height (1..16384)");
            parsed.resizeWindow(frame, a, b);
        } else if (kind == "wheel") {
            if (!args(1) || !parseInt(w[2], -1000, 1000, &a)) return fail("wheel needs notches (-1000..1000)");
            parsed.turnWheel(frame, a);
        } else if (kind == "keydown" || kind == "keyup" || kind == "key") {
            // A key's code must fit one byte, as the keys[256] table is indexed.
            if (!args(1) || !parseInt(w[2], 0, 255, &a)) return fail(kind + " needs a virtual-key code (0..255)");
            const uint8_t key = static_cast<uint8_t>(a);
            if (kind == "keydown") parsed.pressKey(frame, key);
            else if (kind == "keyup") parsed.releaseKey(frame, key);
            else parsed.tapKey(frame, key);
        } else if (kind == "screenshot") {
            if (!args(1)) return fail("screenshot needs one file name");
            // The file name is one word, so it cannot hold blanks.
            parsed.addAction({frame, Action::Kind::Screenshot, w[2]});
        } else if (kind == "close") {
            if (!args(0)) return fail("close takes nothing");
            parsed.addAction({frame, Action::Kind::Close, std::string()});
        } else if (kind == "focus") {
            if (!args(1) || (w[2] != "lost" && w[2] != "gained")) return fail("focus needs lost or gained");
            parsed.addAction({frame, w[2] == "lost" ? Action::Kind::FocusLost : Action::Kind::FocusGained,
                              std::string()});
        } else if (kind == "command") {
            // The rest of the line, as a UI description would hold it.
            const size_t at = line.find("command");
            std::string text = line.substr(at + 7);
            const size_t first = text.find_first_not_of(" \t\r");
            const size_t last = text.find_last_not_of(" \t\r");
            if (first == std::string::npos) return fail("command needs a command line");
            // "12 command  load level2 \r" gives "load level2"; a '#' after a blank was already
            // cut away as a comment.
            parsed.addAction({frame, Action::Kind::Command, text.substr(first, last - first + 1)});
        } else if (kind == "cell" || kind == "swap" || kind == "flick") {
            const size_t count = kind == "cell" ? 2 : 4;
            if (!args(count)) return fail(kind + (count == 2 ? " needs a column and a row" : " needs two cells"));
            std::string cells;
            for (size_t i = 0; i < count; ++i) {
                if (!parseInt(w[2 + i], 0, 255, &a)) return fail(kind + " needs cell numbers (0..255)");
                // The numbers are written back in normal form, so "swap 03 4 5 6" stores "3 4 5
                // 6".
                cells += (i ? " " : "") + std::to_string(a);
            }
            parsed.addAction({frame,
                              kind == "cell"   ? Action::Kind::Cell
                              : kind == "swap" ? Action::Kind::Swap
                                               : Action::Kind::Flick,
                              cells});
        } else if (kind == "button") {
            if (!args(1)) return fail("button needs one widget id");
            parsed.addAction({frame, Action::Kind::Button, w[2]});
        } else {
            return fail("unknown event '" + kind + "'");
        }
    }
    // The frames stay absolute, not shifted by the reads already made; through insert, events
    // already scheduled for a frame come before the script's.
    for (const Event& e : parsed.mMouseEvents) insert(mMouseEvents, e);
    for (const Event& e : parsed.mKeyEvents) insert(mKeyEvents, e);
    for (const Action& a : parsed.mActions) addAction(a);
    return true;
}

}  // namespace QV::Platform
