/*
 * Runs the game's main loop until the window closes, a script ends the run or the application asks
 * to exit. Each pass handles one window event or, when none waits, plays one frame. A frame runs
 * script actions and the application's update, then draws the loading screen, a playing video or
 * the normal render. A measured run records each drawn frame's timings, memory and processor time
 * in the benchmarker and writes the report after the loop. Without a fixed frame time each frame
 * is padded to 16 milliseconds.
 */
#include "flow/main_loop.h"

#include "benchmarker.h"
#include "flow/game_application.h"
#include "input_manager.h"
#include "job_manager.h"
#include "log_system.h"
#include "flow/main_window.h"
#include "platform/process.h"
#include "platform/run_settings.h"
#include "platform/scripted_input_source.h"
#include "platform/single_instance.h"
#include "platform/window.h"
#include "render_system.h"
#include "flow/script_actions.h"
#include "format_string.h"
#include "stopwatch.h"
#include "video_player.h"

namespace {

constexpr uint32_t kTurnMilliseconds = 16;
// A measured run may last hours on a busy machine: a log line this often tells
// whoever waits on it that frames still come, however slowly.
constexpr float kProgressSeconds = 10.0f;

// The measured run's figures go to the QV_BENCHMARK file once the loop ends.
void writeBenchmarkReport(const QV::Benchmarker& benchmarker) {
    const std::string& path = QV::Platform::runSettings().benchmarkFile;
    std::string error;
    if (benchmarker.writeReport(path, QV::Platform::peakResidentBytes(), &error))
        QV::logLine("Benchmark written: " + path);
    else
        QV::logLine("ERROR: Benchmark file '" + path + "' not written: " + error);
}

}  // namespace

int runMainLoop(MainWindow& mainWindow, GameApplication* application, QV::Platform::SingleInstance* instance) {
    // With a fixed frame time the loop never sleeps, so frames run as fast as they are made.
    const bool fixedStep = QV::Platform::runSettings().fixedFrameTime > 0.0;
    QV::Platform::Window* window = mainWindow.window();
    const QV::InputManager* input = QV::Singleton<QV::InputManager>::instancePointer();
    const bool scripted = input && input->getScript();
    QV::Benchmarker* benchmarker = QV::Singleton<QV::Benchmarker>::instancePointer();
    // A disabled benchmarker is treated as absent, so nothing is measured or reported.
    if (benchmarker && benchmarker->isDisabled()) benchmarker = nullptr;
    int32_t turn = 0;
    QV::WTimer sinceProgress;
    for (;;) {
        mainWindow.applyWindowMode(application->wantsFullscreen());

        QV::Platform::WindowEvent event;
        // Events are drained before any frame: a pass that handles one goes straight back to
        // polling.
        if (window->pollEvent(event)) {
            // A scripted run owns the focus through its own focus actions, so a run
            // repeats whatever else the desktop does (another window taking focus).
            if (scripted && (event.kind == QV::Platform::WindowEventKind::Activated ||
                             event.kind == QV::Platform::WindowEventKind::Deactivated))
                continue;
            // A false from the window means it closed; the application is told and the loop ends
            // with no further frame.
            if (!mainWindow.handleEvent(event)) {
                application->onWindowClosed();
                break;
            }
            continue;
        }

        // An idle turn: one frame.
        const uint32_t turnStart = QV::Platform::tickCount();
        const QV::WTimer turnTimer;
        const double turnProcessor = benchmarker ? QV::Platform::processorSeconds() : 0.0;
        QV::Benchmarker::Frame measured;
        measured.frame = turn;
        if (instance && instance->takeRaiseRequest()) {
            QV::logLine("Another copy asked to raise the window");
            mainWindow.raise();
        }
        // The turn number counts frames only, not event passes; a script returning false ends the
        // run like a close.
        if (!runScriptActions(turn++, mainWindow, application)) {
            application->onWindowClosed();
            break;
        }

        QV::WTimer phase;
        application->updateFrame();
        measured.update = phase.getElapsed();
        phase.reset();
        const bool drawn = application->isRunning() && application->isActive();
        // Pending jobs come first: while any run, the loading screen is drawn in place of a video
        // or the game.
        if (drawn) {
            QV::VideoPlayer* videoPlayer = application->getVideoPlayer();
            if (QV::Singleton<QV::JobManager>::instance()->updateJobs() != 0) {
                application->renderLoading();
            } else if (videoPlayer && videoPlayer->isPlaying()) {
                videoPlayer->renderBlocking();
            } else {
                application->render();
            }
        }
        if (benchmarker && drawn) {
            measured.draw = phase.getElapsed();
            const QV::RenderSystem* render = QV::Singleton<QV::RenderSystem>::instancePointer();
            // A frame counts as filled unless the render system reports it unseen.
            measured.filled = !(render && render->isFrameUnseen());
            measured.seconds = turnTimer.getElapsed();
            measured.resident = QV::Platform::residentBytes();
            measured.processor = QV::Platform::processorSeconds() - turnProcessor;
            benchmarker->addFrame(measured);
        }
        if (benchmarker && sinceProgress.getElapsed() >= kProgressSeconds) {
            QV::logLine(QV::formatString("Benchmark: frame %d", int(measured.frame)));
            sinceProgress.reset();
        }

        // The main menu's Exit: the frame is over, the loop ends as on a close.
        if (application->exitRequested()) break;

        if (!fixedStep) {
            // Unsigned subtraction keeps the difference right across a tick counter wrap; a 5 ms
            // frame sleeps 11 ms, while a 20 ms frame does not sleep.
            const uint32_t spent = QV::Platform::tickCount() - turnStart;
            if (spent < kTurnMilliseconds) QV::Platform::sleepMilliseconds(kTurnMilliseconds - spent);
        }
    }
    application->setRunning(false);
    if (benchmarker) writeBenchmarkReport(*benchmarker);
    return 0;
}
