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

namespace {

// Gone, or a zombie nobody has reaped yet.
bool ended(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    const std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t name = text.rfind(')');
    return name == std::string::npos || text.compare(name, 3, ") Z") == 0 || text.compare(name, 3, ") X") == 0;
}

TEST(RunCaptured, ProgramPastItsBoundFailsNamingItAndIsKilledWithWhatItStarted) {
    const struct {
        const char* command;
        const char* failure;
    } cases[] = {
        // The shell's sleep holds the output open.
        {"sleep 600 & echo $!; wait", "waited 1 s for /bin/sh -c 'sleep 600 & echo $!; wait' to close its output; "
                                      "killed it and its process group. Its output's last lines:\n"},
        // The output closes; the end does not come.
        {"sleep 600 >/dev/null 2>&1 & echo $!; exec >&- 2>&-; wait",
         "waited 1 s for /bin/sh -c 'sleep 600 >/dev/null 2>&1 & echo $!; exec >&- 2>&-; wait' to end after it "
         "closed its output; killed it and its process group."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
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
}

}  // namespace
