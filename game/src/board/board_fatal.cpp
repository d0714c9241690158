/*
 * Routes board fatal errors. boardFatal gives any installed handler the description wrapped with
 * the current content file. It then has the engine report and trap. The file helpers build "Failed
 * to load…" and "Scene … has no …" messages under a content file scope that names the file.
 */
#include "board/board_fatal.h"

#include <memory>

#include "animationeditor/scene_node.h"
#include "animationeditor/scene_registry.h"
#include "file_system.h"
#include "report_assert.h"

namespace {
// A function-local static, so the slot exists before any caller installs a handler.
BoardFatalHandler& handlerSlot() {
    static BoardFatalHandler handler;
    return handler;
}
}  // namespace

void boardFatal(const std::string& description, const char* file, int line) {
    if (handlerSlot()) {
        handlerSlot()(QV::withContentFile(description));
    }
    // Runs only when no handler is installed or the handler returns.
    QV::reportAssert("QV", description, file, line);
    QV::breakpointTrap();
}

BoardFatalHandler setBoardFatalHandler(BoardFatalHandler handler) {
    BoardFatalHandler previous = handlerSlot();
    handlerSlot() = std::move(handler);
    return previous;
}

void boardFileFatal(const std::string& kind, const std::string& name, std::string why, const char* file, int line) {
    // Reloads the scene only to fill why with the loader's error; the unique_ptr discards the node
    // at once.
    if (why.empty() && kind == "scene") std::unique_ptr<AE::ISceneNode>(AE::loadScene(name, &why));
    if (why.empty()) why = "it yields no " + kind;
    QV::ContentFileScope content(name, "default");
    boardFatal("Failed to load " + kind + " " + QV::contentFileText(name) + ": " + why, file, line);
}

void boardSceneLacks(const std::string& name, const std::string& lack, const char* file, int line) {
    QV::ContentFileScope content(name, "default");
    boardFatal("Scene " + QV::contentFileText(name) + " has no " + lack, file, line);
}
