/*
 * ChildProcess forks and execs a program in its working directory, sending its standard output and
 * error to child.stdout and child.stderr there. Its end is learned only by polling: running()
 * calls wait4 without blocking, and once the child is reaped, reap stores its status and peak
 * resident set. mDone then stops later kills, signals and waits on that pid. wait() polls
 * running() under a bound, and the destructor kills and reaps a child still unfinished. The free
 * functions cut output tails, wait for text in a file and locate programs.
 */
#include "support/child_process.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <tuple>

#include "support/temp_dir.h"

namespace qvtest {

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args,
                           const std::string& workDir, const std::map<std::string, std::string>& env)
    : mProgram(program), mWorkDir(workDir) {
    std::string outPath = workDir + "/child.stdout";
    std::string errPath = workDir + "/child.stderr";
    mPid = fork();
    if (mPid == 0) {
        // In the child only: 126 means the directory could not be entered and 127 that exec
        // failed; a file that cannot be opened leaves that stream inherited.
        if (chdir(workDir.c_str()) != 0) _exit(126);
        int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out >= 0) dup2(out, 1);
        if (err >= 0) dup2(err, 2);
        for (const auto& [key, value] : env) setenv(key.c_str(), value.c_str(), 1);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
}

ChildProcess::~ChildProcess() {
    // A child still running when the object goes is killed and reaped here, so it does not keep
    // running unreaped.
    if (mPid > 0 && !mDone) {
        kill(mPid, SIGKILL);
        int status = 0;
        waitpid(mPid, &status, 0);
    }
}

void ChildProcess::reap(int status, const struct rusage& usage) {
    mDone = true;
    mPeakResidentKiB = usage.ru_maxrss;
    if (WIFEXITED(status)) {
        mExited = true;
        mExitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        mSignaled = true;
        mTermSignal = WTERMSIG(status);
    }
}

bool ChildProcess::running() {
    if (mPid <= 0 || mDone) return false;
    int status = 0;
    struct rusage usage {};
    const pid_t got = wait4(mPid, &status, WNOHANG, &usage);
    if (got == mPid) {
        reap(status, usage);
        return false;
    }
    // Not ours to wait for (reaped elsewhere): nothing runs that could end.
    if (got < 0 && errno == ECHILD) {
        mDone = true;
        return false;
    }
    return true;
}

void ChildProcess::killAndReap() {
    kill(mPid, SIGKILL);
    int status = 0;
    struct rusage usage {};
    // Retries only on EINTR, so reap gets the status of this kill or of an end just before it.
    while (wait4(mPid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    reap(status, usage);
}

bool ChildProcess::wait(std::chrono::minutes bound) {
    if (mPid <= 0) return false;
    const std::string what = mProgram + " to end";
    // A child still running when mayWait refuses is killed at once rather than waited on; one
    // already ended just gives its result.
    if (running() && !mayWait(what)) {
        killAndReap();
        return false;
    }
    const auto giveUp = std::chrono::steady_clock::now() + bound;
    while (running()) {
        if (std::chrono::steady_clock::now() >= giveUp) {
            ADD_FAILURE() << "waited " << bound.count() << " minutes for " << what << "; killed it. " << tail();
            noteGaveUp(what);
            killAndReap();
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Also false when the child was reaped elsewhere (ECHILD), since then neither flag is set.
    return mExited || mSignaled;
}

void ChildProcess::signal(int signalNumber) {
    if (mPid > 0 && !mDone) kill(mPid, signalNumber);
}

std::string ChildProcess::stdoutText() const { return readFile(mWorkDir + "/child.stdout"); }
std::string ChildProcess::stderrText() const { return readFile(mWorkDir + "/child.stderr"); }

std::string ChildProcess::tail() const {
    std::string text;
    const std::string log = mWorkDir + "/QV.log";
    const std::string logText = std::filesystem::exists(log) ? readFile(log) : std::string();
    // The log gets 30 lines and each output stream 15; a missing log counts as empty, and any
    // empty text is left out.
    for (const auto& [what, got, lines] : {std::make_tuple("The log's", logText, 30),
                                           std::make_tuple("Its output's", stdoutText(), 15),
                                           std::make_tuple("Its error output's", stderrText(), 15)})
        if (!got.empty()) text += std::string(what) + " last lines:\n" + lastLines(got, size_t(lines));
    return text.empty() ? "It wrote nothing." : text;
}

// Counts back from the end, ignoring one final newline: for "a\nb\nc\n" and 2 lines, at moves 5,
// 3, 1 and the result is "b\nc\n". With fewer lines than asked, the whole text comes back, with a
// newline added if it lacked one.
std::string lastLines(const std::string& text, size_t lines) {
    size_t at = text.size();
    if (at > 0 && text[at - 1] == '\n') --at;
    for (size_t n = 0; n < lines && at > 0; ++n) {
        const size_t line = text.rfind('\n', at - 1);
        at = line == std::string::npos ? 0 : line;
    }
    std::string last = text.substr(at > 0 ? at + 1 : 0);
    if (!last.empty() && last.back() != '\n') last += '\n';
    return last;
}

bool waitForFileText(const std::string& path, const std::string& text, ChildProcess& writer) {
    const std::string what = "'" + text + "' in " + path;
    const auto giveUp = std::chrono::steady_clock::now() + kWaitBound;
    for (bool first = true;; first = false) {
        // Read after checking: the child may write its last line and end in between.
        const bool ended = !writer.running();
        if (readFile(path).find(text) != std::string::npos) return true;
        if (ended) return false;
        // mayWait is asked only once, before the first sleep; a child that ended without the text
        // gives false with no failure added.
        if (first && !mayWait(what)) return false;
        if (std::chrono::steady_clock::now() >= giveUp) {
            ADD_FAILURE() << "waited " << kWaitBound.count() << " minutes for " << what << ". " << writer.tail();
            noteGaveUp(what);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

std::string testProgram(const std::string& name) {
    const char* dir = std::getenv("QV_TEST_PROGS");
    // The environment variable wins; otherwise the path is built from the directory fixed at
    // compile time.
    return std::string(dir ? dir : QV_BINARY_DIR "/test_progs") + "/" + name;
}

std::string glimvaleProgram() {
    const char* path = std::getenv("QV_GLIMVALE");
    return path ? std::string(path) : std::string(QV_BINARY_DIR "/glimvale");
}

}  // namespace qvtest
