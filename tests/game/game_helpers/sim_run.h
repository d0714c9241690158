#pragma once

// Runs board_sim on a script, as the rule objects' tests do: the profile
// lives in the run's home folder, and the game's content is found wherever
// the build folder lies. Output comes back a line at a time.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/temp_dir.h"

namespace simrun {

struct SimRun {
    std::vector<std::string> out;
    std::string err;
    int exitCode = -1;
};

inline std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) result.push_back(line);
    return result;
}

inline SimRun runSim(qvtest::TempDir& home, const std::string& script) {
    qvtest::writeFile(home.file("script.txt"), script);
    qvtest::ChildProcess child(std::string(QV_BINARY_DIR) + "/board_sim", {home.file("script.txt")}, home.path(),
                               {{"XDG_DATA_HOME", home.path()}, {"QV_MEDIA_DIR", std::string(QV_SOURCE_DIR) + "/media"}});
    EXPECT_TRUE(child.wait());
    return {lines(child.stdoutText()), child.stderrText(), child.exitCode()};
}

inline SimRun runSim(const std::string& script) {
    qvtest::TempDir home;
    return runSim(home, script);
}

// The levels of our episodes, in their order in the main mode's list.
inline std::vector<std::string> episodeLevels() {
    const std::string text = qvtest::readFile(std::string(QV_SOURCE_DIR) + "/media/main_mode.lua");
    const std::regex file("file = \"([a-z0-9_]+)\"");
    std::vector<std::string> levels;
    for (std::sregex_iterator it(text.begin(), text.end(), file), end; it != end; ++it) levels.push_back((*it)[1]);
    return levels;
}

// Whether a "goals" line and the score bar's "score ... stars <n>" line say
// the level's goals are met (a score level: its first star reached).
inline bool goalsMet(const std::string& goals, const std::string& score) {
    if (goals == "goals score") return score.substr(score.rfind(' ') + 1) != "0";
    std::istringstream words(goals.substr(goals.find(' ') + 1));
    for (std::string word; words >> word;) {
        int done = 0, target = 0;
        if (std::sscanf(word.c_str() + word.find(':') + 1, "%d/%d", &done, &target) != 2) return false;
        if (done < target) return false;
    }
    return true;
}

}  // namespace simrun
