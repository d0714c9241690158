/*
 * Runs a program as a child whose standard output and error come back through two pipes, with one
 * deadline from options.bound covering both its output and its end. The child gets its own process
 * group, empty input, the requested directory, environment and processor mask, then execs. The
 * parent reads both pipes with poll until each reports end of file, then polls waitpid. Past the
 * deadline, giveUpOn records a gtest failure, calls noteGaveUp and SIGKILLs the group. Any setup
 * failure returns the default CapturedRun, with neither exited nor signaled set.
 */
#include "support/captured_run.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "support/child_process.h"

namespace qvtest {

namespace {

// The program and its arguments as a shell would take them back.
std::string commandLine(const std::vector<std::string>& argv) {
    // Words made only of the listed characters go in as they are. Anything else, including an
    // empty argument, is single-quoted, with each quote written as '\'' so it closes, escapes and
    // reopens: "it's" becomes 'it'\''s'.
    std::string line;
    for (const std::string& a : argv) {
        if (!line.empty()) line += ' ';
        const bool plain = !a.empty() && a.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                             "0123456789_-+=/.,:@%") == std::string::npos;
        if (plain) {
            line += a;
            continue;
        }
        line += '\'';
        for (char c : a) line += c == '\'' ? std::string("'\\''") : std::string(1, c);
        line += '\'';
    }
    return line;
}

// Whole minutes read as minutes, times under a second as ms, whole seconds as s, and the rest with
// one decimal: 180000 gives "3 minutes", 60000 "1 minute", 500 "500 ms", 5000 "5 s", 2500 "2.5 s".
std::string boundText(std::chrono::milliseconds bound) {
    const long long ms = bound.count();
    if (ms > 0 && ms % 60000 == 0) return std::to_string(ms / 60000) + (ms == 60000 ? " minute" : " minutes");
    if (ms < 1000) return std::to_string(ms) + " ms";
    if (ms % 1000 == 0) return std::to_string(ms / 1000) + " s";
    char text[32];
    std::snprintf(text, sizeof(text), "%.1f s", double(ms) / 1000.0);
    return text;
}

}  // namespace

CapturedRun runCaptured(const std::string& program, const std::vector<std::string>& arguments,
                     const CapturedRunOptions& options) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point giveUp = Clock::now() + options.bound;
    CapturedRun result;
    std::vector<std::string> argStorage;
    argStorage.push_back(program);
    argStorage.insert(argStorage.end(), arguments.begin(), arguments.end());
    // Not started at all once the test gave up on another program.
    if (!mayWait(commandLine(argStorage))) return result;
    int outPipe[2];
    int errPipe[2];
    // O_CLOEXEC keeps the original pipe descriptors out of the executed program; the dup2 copies
    // onto 1 and 2 lack the flag, so only those survive the exec.
    if (pipe2(outPipe, O_CLOEXEC) != 0) return result;
    if (pipe2(errPipe, O_CLOEXEC) != 0) {
        close(outPipe[0]);
        close(outPipe[1]);
        return result;
    }
    // These pointers point into argStorage's strings, which must stay unchanged until execv.
    std::vector<char*> argv;
    for (std::string& a : argStorage) argv.push_back(a.data());
    argv.push_back(nullptr);

    pid_t pid = fork();
    if (pid == 0) {
        // A group of its own, so a kill past the bound reaches what it started.
        setpgid(0, 0);
        // Empty input: a group off the terminal's foreground would stop on reading it.
        const int none = open("/dev/null", O_RDONLY);
        if (none >= 0 && none != 0) {
            dup2(none, 0);
            close(none);
        }
        dup2(outPipe[1], 1);
        dup2(errPipe[1], 2);
        // Distinct exit codes tell setup failures apart: 120 for the directory, 121 for the
        // processor mask, 122 for a failed exec.
        if (!options.workingDirectory.empty() && chdir(options.workingDirectory.c_str()) != 0) _exit(120);
        for (const auto& e : options.env) setenv(e.first.c_str(), e.second.c_str(), 1);
        // Unsetting comes after setting, so a name in both lists ends up unset.
        for (const auto& name : options.unsetEnv) unsetenv(name.c_str());
        if (!options.cpus.empty()) {
            cpu_set_t set;
            CPU_ZERO(&set);
            for (int cpu : options.cpus) CPU_SET(cpu, &set);
            if (sched_setaffinity(0, sizeof(set), &set) != 0) _exit(121);
        }
        execv(program.c_str(), argv.data());
        _exit(122);
    }
    // The parent must drop its write ends, or the pipes would never report end of file and the
    // loop would run to the deadline.
    close(outPipe[1]);
    close(errPipe[1]);
    if (pid < 0) {
        close(outPipe[0]);
        close(errPipe[0]);
        return result;
    }
    // Here too: whichever of the two runs first, the group exists before any kill.
    setpgid(pid, pid);

    auto giveUpOn = [&](const char* what) {
        std::string tail;
        if (!result.out.empty()) tail += "Its output's last lines:\n" + lastLines(result.out, 15);
        if (!result.err.empty()) tail += "Its error output's last lines:\n" + lastLines(result.err, 15);
        ADD_FAILURE() << "waited " << boundText(options.bound) << " for " << commandLine(argStorage) << " " << what
                      << "; killed it and its process group. " << (tail.empty() ? "It wrote nothing." : tail);
        noteGaveUp(commandLine(argStorage) + " " + what);
        // A negative pid signals the whole group, reaching what the program started, such as a
        // shell's children.
        kill(-pid, SIGKILL);
    };

    bool outOpen = true;
    bool errOpen = true;
    bool killed = false;
    while (outOpen || errOpen) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(giveUp - Clock::now());
        if (left.count() <= 0) {
            giveUpOn("to close its output");
            killed = true;
            break;
        }
        pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
        // A negative descriptor makes poll skip that entry, so a closed stream is no longer
        // watched.
        if (!outOpen) fds[0].fd = -1;
        if (!errOpen) fds[1].fd = -1;
        // The timeout is the time left plus one millisecond, so poll never sleeps more than a
        // millisecond past the deadline.
        const int ready = poll(fds, 2, int(left.count()) + 1);
        if (ready < 0) {
            if (errno == EINTR) continue;
            break;
        }
        char buffer[4096];
        for (int i = 0; i < 2; ++i) {
            // POLLHUP and POLLERR lead to a read too: buffered data still comes first, then a read
            // of 0 or a failure marks that stream closed.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            ssize_t got = read(fds[i].fd, buffer, sizeof(buffer));
            if (got > 0) {
                (i == 0 ? result.out : result.err).append(buffer, static_cast<size_t>(got));
            } else if (!(got < 0 && errno == EINTR)) {
                (i == 0 ? outOpen : errOpen) = false;
            }
        }
    }
    close(outPipe[0]);
    close(errPipe[0]);

    // It may close its output and go on: its end has the same bound.
    int status = 0;
    // Polls without blocking, sleeping 1, 2, 4, 8 and 16 ms, then 20 ms each time, never past the
    // deadline.
    for (auto pause = std::chrono::milliseconds(1); !killed;) {
        const pid_t got = waitpid(pid, &status, WNOHANG);
        if (got == pid) {
            if (WIFEXITED(status)) {
                result.exited = true;
                result.exitCode = WEXITSTATUS(status);
            } else if (WIFSIGNALED(status)) {
                result.signaled = true;
                result.signal = WTERMSIG(status);
            }
            return result;
        }
        // A waitpid failure other than EINTR returns the result with neither exited nor signaled
        // set.
        if (got < 0 && errno != EINTR) return result;
        const auto now = Clock::now();
        if (now >= giveUp) {
            giveUpOn("to end after it closed its output");
            killed = true;
            break;
        }
        std::this_thread::sleep_for(std::min<Clock::duration>(pause, giveUp - now));
        pause = std::min(pause * 2, std::chrono::milliseconds(20));
    }
    // After a SIGKILL: the end is moments away. Reported as that kill even when
    // the program itself had exited and only what it started held the output.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    result.signaled = true;
    result.signal = SIGKILL;
    return result;
}

CapturedRun runCommand(const std::string& command, const CapturedRunOptions& options) {
    // The command goes to the shell as one argument, so quoting and redirections in it are the
    // shell's to handle.
    return runCaptured("/bin/sh", {"-c", command}, options);
}

}  // namespace qvtest
