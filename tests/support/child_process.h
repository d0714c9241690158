#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "support/wait_bound.h"

namespace qvtest {

// A program started in its own working directory with extra environment,
// its standard output and error captured to files in that directory.
class ChildProcess {
public:
    ChildProcess(const std::string& program, const std::vector<std::string>& args, const std::string& workDir,
                 const std::map<std::string, std::string>& env = {});
    ~ChildProcess();

    // Waits until the child ends; true when it was started and ended within
    // `bound` (a benchmark's run of the game takes as long as it asked for).
    // Past the bound the test fails naming the program, with the tail of its
    // log and output, and the child is killed; so is a running child when an
    // earlier wait of the test gave up (see mayWait).
    bool wait(std::chrono::minutes bound = kWaitBound);
    void signal(int signalNumber);
    bool running();
    pid_t pid() const { return mPid; }

    bool exited() const { return mExited; }
    int exitCode() const { return mExitCode; }
    bool signaled() const { return mSignaled; }
    int termSignal() const { return mTermSignal; }
    // The most memory the child held (its resident set), once it has ended.
    long peakResidentKiB() const { return mPeakResidentKiB; }
    std::string stdoutText() const;
    std::string stderrText() const;
    // The last lines of the game's log (QV.log in its working directory) and of
    // its standard output and error: what a failed wait shows.
    std::string tail() const;

private:
    void reap(int status, const struct rusage& usage);
    void killAndReap();
    pid_t mPid = -1;
    std::string mProgram;
    std::string mWorkDir;
    bool mDone = false;
    bool mExited = false;
    int mExitCode = -1;
    bool mSignaled = false;
    int mTermSignal = 0;
    long mPeakResidentKiB = 0;
};

// Polls until the file contains the text (true) or the child has ended without
// it (false). Past kWaitBound the test fails naming the text, with the
// child's tail, and the wait gives false; at once when an earlier wait of the
// test gave up.
bool waitForFileText(const std::string& path, const std::string& text, ChildProcess& writer);

// The last `lines` lines of a text.
std::string lastLines(const std::string& text, size_t lines);

// The path of a program built beside the tests (QV_TEST_PROGS) or the game (QV_GLIMVALE).
std::string testProgram(const std::string& name);
std::string glimvaleProgram();

}  // namespace qvtest
