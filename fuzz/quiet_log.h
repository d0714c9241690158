#pragma once

// The engine's log for a fuzzer, writing nowhere: a log makes its file where
// the program stands, so it is made in a scratch folder (removed at exit) and
// its streams are dropped. Nothing lands in the folder the fuzzer runs from.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "log_system.h"
#include "scratch_folder.h"

inline QV::LogSystem* makeQuietLog() {
    const std::filesystem::path previous = std::filesystem::current_path();
    if (chdir(makeScratchFolder("fuzz_log").c_str()) != 0) std::abort();
    auto* log = new QV::LogSystem();
    std::filesystem::current_path(previous);
    for (QV::LogStream*& stream : log->streams()) delete stream;
    log->streams().clear();
    return log;
}
