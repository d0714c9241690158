#pragma once

#include <functional>
#include <string>

// The board's fatal-error path: the engine's report and trap, unless a tool
// or a test has installed a handler (the simulator turns the error into a
// message; the handler must not return).
void boardFatal(const std::string& description, const char* file, int line);

using BoardFatalHandler = std::function<void(const std::string& description)>;
// Returns the previous handler; an empty handler restores the engine's path.
BoardFatalHandler setBoardFatalHandler(BoardFatalHandler handler);

// What the simulator's and the tests' handler throws.
struct BoardFatalError {
    std::string description;
};

#define BOARD_FATAL(description) boardFatal((description), __FILE__, __LINE__)

// A content file of the board's that does not load (a scene, a particle
// effect): the fault is its own, so the report names it with its path and
// why ("Failed to load scene 'name' (path): why"). An empty `why` for a scene
// asks the scene loader once more, for a scene its caller loaded.
void boardFileFatal(const std::string& kind, const std::string& name, std::string why, const char* file, int line);

#define BOARD_SCENE_FATAL(name, why) boardFileFatal("scene", (name), (why), __FILE__, __LINE__)

// A board scene that loads but lacks what the board looks up in it: the
// report names it with its path and what it lacks ("Scene 'name' (path) has
// no marker 'point'").
void boardSceneLacks(const std::string& name, const std::string& lack, const char* file, int line);

#define BOARD_SCENE_LACKS(name, lack) boardSceneLacks((name), (lack), __FILE__, __LINE__)
