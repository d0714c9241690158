#pragma once

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "support/wait_bound.h"

namespace qvtest {

struct CapturedRun {
    bool exited = false;
    int exitCode = -1;
    bool signaled = false;
    int signal = 0;
    std::string out;
    std::string err;

    // Ended by itself with status 0.
    bool succeeded() const { return exited && exitCode == 0; }
};

struct CapturedRunOptions {
    std::string workingDirectory;                            // empty: inherit
    std::vector<std::pair<std::string, std::string>> env;    // added or replaced
    std::vector<std::string> unsetEnv;
    std::vector<int> cpus;                                   // empty: inherit the mask
    std::chrono::milliseconds bound = kWaitBound;            // for its output and its end together
};

// Runs a program to its end (optionally on given processors), capturing standard output and error;
// its standard input is empty. It runs in a process group of its own: past options.bound the test
// fails naming the program, its arguments and what it waited for, with the last lines of its output,
// and the whole group is killed (a shell's children too): the result then tells that kill (SIGKILL).
// Once an earlier wait of the test gave up (see mayWait), it fails at once and is not started.
CapturedRun runCaptured(const std::string& program, const std::vector<std::string>& arguments,
                     const CapturedRunOptions& options = CapturedRunOptions());

// Runs a shell command line (/bin/sh -c) the same way: its redirections ("2>&1") work as in a shell.
CapturedRun runCommand(const std::string& command, const CapturedRunOptions& options = CapturedRunOptions());

}  // namespace qvtest
