/*
 * Checks two text parsers. ScriptedInputSource reads a script of frame numbers and actions, one
 * per line, and hands the actions out through takeActions. parseRunSettings turns
 * environment-variable texts into a RunSettings holding a fixed frame time, counter, clock and
 * draw-only-screenshots flag, plus an errors string. Every case builds a fresh object, so no state
 * is shared between cases.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/run_settings.h"
#include "platform/scripted_input_source.h"

namespace {

using QV::Platform::ScriptedInputSource;
using Kind = ScriptedInputSource::Action::Kind;

// Actions come out ordered by frame, keeping script order within a frame. For example, the first
// line's close, at frame 5, is returned after the frame-2 and frame-3 actions.
TEST(ScriptActions, AreTakenFrameByFrameInScriptOrder) {
    ScriptedInputSource s;
    std::string error;
    // A '#' that begins a word starts a comment, a command's text's too; one inside a word is kept.
    ASSERT_TRUE(s.parse("5 close # the end\n"
                        "2 screenshot shot#1.png\t# the map\n"
                        "2 command   activateMode : Main#Mode  # onto the map\n"
                        "3 focus lost\n"
                        "3 focus gained\n"
                        "3 button btnPlay #play\n"
                        "5 cell 2 5\n"
                        "5 swap 2 5 3 5 #\n"
                        "0 click 1 2\n",
                        &error))
        << error;
    EXPECT_TRUE(s.takeActions(1).empty());
    std::vector<ScriptedInputSource::Action> due = s.takeActions(2);
    ASSERT_EQ(due.size(), 2u);
    EXPECT_EQ(due[0].kind, Kind::Screenshot);
    // The '#' inside shot#1.png belongs to the file name, and the tab before the comment is
    // dropped.
    EXPECT_EQ(due[0].text, "shot#1.png");
    EXPECT_EQ(due[1].kind, Kind::Command);
    // A command keeps its inner spaces, its colon and the '#' inside Main#Mode, but loses the
    // spaces before its comment.
    EXPECT_EQ(due[1].text, "activateMode : Main#Mode");
    due = s.takeActions(4);  // frame 3's, taken late
    ASSERT_EQ(due.size(), 3u);
    EXPECT_EQ(due[0].kind, Kind::FocusLost);
    EXPECT_EQ(due[1].kind, Kind::FocusGained);
    EXPECT_EQ(due[2].kind, Kind::Button);
    EXPECT_EQ(due[2].text, "btnPlay");
    EXPECT_FALSE(s.finished());  // the close and the click are still ahead
    // Frame 5 yields the three frame-5 lines but not the frame-0 click listed after them.
    due = s.takeActions(5);
    ASSERT_EQ(due.size(), 3u);
    EXPECT_EQ(due[0].kind, Kind::Close);
    EXPECT_EQ(due[1].kind, Kind::Cell);
    // Cell and swap texts keep their numbers space-separated, and swap's trailing lone '#' is
    // dropped.
    EXPECT_EQ(due[1].text, "2 5");
    EXPECT_EQ(due[2].kind, Kind::Swap);
    EXPECT_EQ(due[2].text, "2 5 3 5");
}

// A bad script fails as a whole, and the error names the rule broken. finished() staying true
// shows that nothing is kept, not even the valid first line of the two-line case.
TEST(ScriptActions, BadLinesNameTheProblemAndAddNothing) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"0 screenshot", "line 1: screenshot needs one file name"},
        {"0 screenshot a.png b.png", "screenshot needs one file name"},
        {"0 close now", "close takes nothing"},
        {"0 focus", "focus needs lost or gained"},
        {"0 focus away", "focus needs lost or gained"},
        {"0 command", "command needs a command line"},
        {"0 command   ", "command needs a command line"},
        {"0 command # setState:MainMenu", "command needs a command line"},
        {"0 button", "button needs one widget id"},
        {"1 close\n0 button a b", "line 2: button needs one widget id"},
        {"0 cell 1", "cell needs a column and a row"},
        {"0 cell 1 x", "cell needs cell numbers"},
        {"0 swap 1 2 3", "swap needs two cells"},
        {"0 swap 1 2 3 -4", "swap needs cell numbers"},
    };
    for (const Case& c : cases) {
        ScriptedInputSource s;
        std::string error;
        EXPECT_FALSE(s.parse(c.text, &error)) << c.text;
        // Errors are matched as substrings, so most cases check only the message and not its line
        // prefix.
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " -> " << error;
        EXPECT_TRUE(s.finished()) << c.text;
    }
}

// A null or empty text leaves its option off without an error.
TEST(RunSettings, FixedFrameTimeAndCounterFromTheirTexts) {
    struct Case {
        const char* dt;
        const char* counter;
        double fixed;
        bool fixedCounter;
        unsigned long long value;
        bool error;
        const char* said = nullptr;  // in the error line
    };
    // The frame time must be a plain number above 0 and at most 1, so 0, -0.1, 2, a unit suffix
    // and nan are refused. The counter takes a leading '+' but refuses '-', even after a space.
    // Trailing letters are reported as not an integer before any size check, as the 23-digit case
    // ending in x shows. The largest accepted value is 2^64-1.
    const Case cases[] = {
        {nullptr, nullptr, 0.0, false, 0, false},
        {"", "", 0.0, false, 0, false},
        {"0.02", "12345", 0.02, true, 12345, false},
        {"1", "0", 1.0, true, 0, false},
        {"0", nullptr, 0.0, false, 0, true},
        {"-0.1", nullptr, 0.0, false, 0, true},
        {"2", nullptr, 0.0, false, 0, true},
        {"fast", nullptr, 0.0, false, 0, true},
        {"0.02s", nullptr, 0.0, false, 0, true},
        {"nan", nullptr, 0.0, false, 0, true},
        {nullptr, "-5", 0.0, false, 0, true},
        {nullptr, " -5", 0.0, false, 0, true},
        {nullptr, "+7", 0.0, true, 7, false},
        {nullptr, "12x", 0.0, false, 0, true, "QV_PERF_COUNTER '12x' is not a non-negative integer"},
        {nullptr, "99999999999999999999999x", 0.0, false, 0, true, "is not a non-negative integer"},
        // A whole number past the counter's 64 bits is said to be one.
        {nullptr, "99999999999999999999", 0.0, false, 0, true,
         "QV_PERF_COUNTER '99999999999999999999' is too large: the counter is at most 18446744073709551615; "
         "seeds keep the counter"},
        {nullptr, "18446744073709551616", 0.0, false, 0, true, "is too large"},
        {nullptr, "99999999999999999999999", 0.0, false, 0, true, "is too large"},
        {nullptr, "18446744073709551615", 0.0, true, 18446744073709551615ULL, false},
    };
    for (const Case& c : cases) {
        const QV::Platform::RunSettings s = QV::Platform::parseRunSettings(c.dt, c.counter);
        const std::string label = std::string(c.dt ? c.dt : "(unset)") + " / " + (c.counter ? c.counter : "(unset)");
        EXPECT_DOUBLE_EQ(s.fixedFrameTime, c.fixed) << label;
        EXPECT_EQ(s.fixedCounter, c.fixedCounter) << label;
        if (c.fixedCounter) EXPECT_EQ(s.counterValue, c.value) << label;
        EXPECT_EQ(!s.errors.empty(), c.error) << label;
        if (c.said) {
            EXPECT_NE(s.errors.find(c.said), std::string::npos) << s.errors;
        }
    }
}

// QV_CLOCK: seconds since 1970 up to the end of the year 9999, as whole numbers.
TEST(RunSettings, FixedClockFromItsText) {
    struct Case {
        const char* text;
        bool fixed;
        long long start;
    };
    const Case cases[] = {
        {nullptr, false, 0},
        {"", false, 0},
        {"1781524800", true, 1781524800},
        {"0", true, 0},
        {"253402300799", true, 253402300799},
        {"253402300800", false, 0},
        {"-1", false, 0},
        {"noon", false, 0},
        {"1781524800.5", false, 0},
        {"18446744073709551616", false, 0},
    };
    for (const Case& c : cases) {
        // Only the clock text is given, so any error must come from it.
        const QV::Platform::RunSettings s = QV::Platform::parseRunSettings(nullptr, nullptr, c.text);
        const std::string label = c.text ? c.text : "(unset)";
        EXPECT_EQ(s.fixedClock, c.fixed) << label;
        if (c.fixed) {
            EXPECT_EQ(s.clockStart, c.start) << label;
        }
        // An error is expected exactly when a non-empty text is refused. 253402300800 is one past
        // the limit, and fractions, signs, words and numbers beyond 64 bits are refused too.
        EXPECT_EQ(s.errors.empty(), c.fixed || !c.text || !*c.text) << label;
        if (!s.errors.empty()) {
            EXPECT_NE(s.errors.find("QV_CLOCK '"), std::string::npos) << s.errors;
        }
    }
}

// QV_DRAW_ONLY_SCREENSHOTS: 1 or 0, and 1 only in a scripted run (nothing
// else would ever show a picture); anything else is said and every frame drawn.
TEST(RunSettings, DrawOnlyScreenshotsFromItsText) {
    // Errors are whole lines, each starting with ERROR: and ending in a newline, and are compared
    // exactly.
    const std::string notScripted =
        "ERROR: QV_DRAW_ONLY_SCREENSHOTS '1' holds only in a run QV_INPUT_SCRIPT drives; every frame is drawn\n";
    struct Case {
        const char* text;
        const char* script;
        bool set;
        std::string error;
    };
    const Case cases[] = {
        {nullptr, "input.txt", false, ""},
        {"", "input.txt", false, ""},
        {"1", "input.txt", true, ""},
        {"0", "input.txt", false, ""},
        {"0", nullptr, false, ""},
        {"1", nullptr, false, notScripted},
        {"1", "", false, notScripted},
        {"yes", "input.txt", false, "ERROR: QV_DRAW_ONLY_SCREENSHOTS 'yes' is neither 0 nor 1; every frame is drawn\n"},
        {"1 ", "input.txt", false, "ERROR: QV_DRAW_ONLY_SCREENSHOTS '1 ' is neither 0 nor 1; every frame is drawn\n"},
    };
    // The value must be exactly 0 or 1, so '1 ' with a trailing space is refused like 'yes'. A
    // refused 1, or a 1 without a script, leaves drawOnlyScreenshots false.
    for (const Case& c : cases) {
        // The fourth argument is the draw-only text and the fifth the script path. An empty script
        // path counts as no script.
        const QV::Platform::RunSettings s = QV::Platform::parseRunSettings(nullptr, nullptr, nullptr, c.text, c.script);
        const std::string label = std::string(c.text ? c.text : "(unset)") + " script " + (c.script ? c.script : "(unset)");
        EXPECT_EQ(s.drawOnlyScreenshots, c.set) << label;
        EXPECT_EQ(s.errors, c.error) << label;
    }
}

}  // namespace
