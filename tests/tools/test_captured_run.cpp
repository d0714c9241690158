// The tests' bounded run of a program: one that outlives its bound fails the
// test naming it and what was awaited, and ends with what it started.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "support/captured_run.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

namespace {

// Gone, or a zombie nobody has reaped yet.
bool ended(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    const std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t name = text.rfind(')');
    return name == std::string::npos || text.compare(name, 3, ") Z") == 0 || text.compare(name, 3, ") X") == 0;
}

struct PastBound {
    const char* name;
    const char* command;
    const char* failure;
};

void PrintTo(const PastBound& c, std::ostream* os) { *os << c.command; }

// Each case a test of its own: a test's waits after one gave up do not wait.
class RunCapturedPastBound : public ::testing::TestWithParam<PastBound> {};

TEST_P(RunCapturedPastBound, FailsNamingItAndIsKilledWithWhatItStarted) {
    const PastBound& c = GetParam();
    qvtest::CapturedRunOptions options;
    options.bound = std::chrono::seconds(1);
    qvtest::CapturedRun r;
    EXPECT_NONFATAL_FAILURE(r = qvtest::runCommand(c.command, options), c.failure);
    EXPECT_FALSE(r.exited);
    EXPECT_TRUE(r.signaled && r.signal == SIGKILL);
    // The shell's child, killed with it.
    const pid_t sleeper = pid_t(std::atoi(r.out.c_str()));
    ASSERT_GT(sleeper, 0) << r.out;
    const auto giveUp = std::chrono::steady_clock::now() + qvtest::kWaitBound;
    while (!ended(sleeper) && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(ended(sleeper)) << "the shell's sleep outlived it";
    if (!ended(sleeper)) kill(sleeper, SIGKILL);
}

INSTANTIATE_TEST_SUITE_P(
    RunCaptured, RunCapturedPastBound,
    ::testing::Values(
        // The shell's sleep holds the output open.
        PastBound{"OutputHeldOpen", "sleep 600 & echo $!; wait",
                  "waited 1 s for /bin/sh -c 'sleep 600 & echo $!; wait' to close its output; killed it and its "
                  "process group. Its output's last lines:\n"},
        // The output closes; the end does not come.
        PastBound{"OutputClosedWithoutAnEnd", "sleep 600 >/dev/null 2>&1 & echo $!; exec >&- 2>&-; wait",
                  "waited 1 s for /bin/sh -c 'sleep 600 >/dev/null 2>&1 & echo $!; exec >&- 2>&-; wait' to end after "
                  "it closed its output; killed it and its process group."}),
    [](const ::testing::TestParamInfo<PastBound>& info) { return std::string(info.param.name); });

// A test that waits on a hung program more than once: past the first bound its
// later waits, of any kind, fail at once naming what it gave up on.
TEST(RunCaptured, AfterAWaitGaveUpTheTestsLaterWaitsDoNotWait) {
    qvtest::CapturedRunOptions options;
    options.bound = std::chrono::seconds(1);
    EXPECT_NONFATAL_FAILURE(qvtest::runCommand("sleep 600", options), "waited 1 s for /bin/sh -c 'sleep 600'");
    qvtest::CapturedRun again;
    EXPECT_NONFATAL_FAILURE(again = qvtest::runCommand("echo never"),
                            "did not wait for /bin/sh -c 'echo never': this test gave up waiting for /bin/sh -c "
                            "'sleep 600' to close its output already");
    EXPECT_FALSE(again.exited || again.signaled) << "it was not started";
    EXPECT_TRUE(again.out.empty());
    qvtest::TempDir dir;
    qvtest::ChildProcess child("/bin/sleep", {"600"}, dir.path());
    bool waited = true;
    EXPECT_NONFATAL_FAILURE(waited = qvtest::waitForFileText(dir.file("never.txt"), "text", child),
                            "did not wait for 'text' in ");
    EXPECT_FALSE(waited);
    EXPECT_NONFATAL_FAILURE(waited = child.wait(), "did not wait for /bin/sleep to end: this test gave up");
    EXPECT_FALSE(waited);
    EXPECT_TRUE(child.signaled() && child.termSignal() == SIGKILL) << "a running child is killed";
}

// A give-up belongs to one run of a test: repeated in one process, as a hang
// that comes and goes is chased, each run waits again.
TEST(RunCaptured, EachRunOfARepeatedTestWaitsAgain) {
    qvtest::CapturedRunOptions options;
    // Its report goes nowhere but its output.
    options.unsetEnv = {"GTEST_OUTPUT", "XML_OUTPUT_FILE"};
    const qvtest::CapturedRun r = qvtest::runCaptured(
        QV_BINARY_DIR "/tools_tests",
        // Brief output (GTEST_BRIEF) would print no line for a test that passed.
        {"--gtest_filter=RunCaptured.AfterAWaitGaveUpTheTestsLaterWaitsDoNotWait", "--gtest_repeat=2",
         "--gtest_brief=0"},
        options);
    EXPECT_TRUE(r.succeeded()) << r.out << r.err;
    size_t passed = 0;
    for (size_t at = r.out.find("[       OK ]"); at != std::string::npos; at = r.out.find("[       OK ]", at + 1))
        ++passed;
    EXPECT_EQ(passed, 2u) << r.out;
}

}  // namespace
