/*
 * Builds and owns the engine's managers and drives one frame at a time for a game that fills the
 * virtual slots. The constructor installs the crash handler, makes the window record, decides
 * whether frames wait for jobs, runs startUp to create every manager in a fixed order, then loads
 * text and the debug font; initDevices must follow once the entry point has put the native handle
 * in the window record. Each frame calls updateFrame then renderFrame, and both give running jobs
 * first claim on the frame (the loading slots), then a playing video, then the game's own slots.
 * shutDown deletes the managers, the video and UI ones first and the benchmarker and notification
 * dispatcher last, and exit adds the leak dump and ends the process.
 */
#include "application.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "benchmarker.h"
#include "config_manager.h"
#include "crash_handler.h"
#include "engine_allocators.h"
#include "engine_notification_dispatcher.h"
#include "file_system.h"
#include "font.h"
#include "format_string.h"
#include "input_manager.h"
#include "job_manager.h"
#include "lex_binded_function_manager.h"
#include "log_system.h"
#include "memory_manager.h"
#include "object_factory.h"
#include "particle_system.h"
#include "platform/run_settings.h"
#include "render_system.h"
#include "resource_group_manager.h"
#include "sound_system/sound_manager.h"
#include "sprite_manager.h"
#include "texture_manager.h"
#include "timer_manager.h"
#include "ui/text_manager.h"
#include "ui/ui_font_manager.h"
#include "ui/ui_manager.h"
#include "video_player.h"
#include "video_surface_streamer.h"
#include "xml_cached_files_manager.h"

Application* gApplication = nullptr;

namespace {

// Far longer than any load takes on a loaded machine; a job that outlasts it
// is stuck (or waits on the main thread), and the frames go on without it.
constexpr std::chrono::milliseconds kJobWaitLimit{60000};

// Deletes a manager through its member and nulls that member, so a later null check on it sees the
// manager gone.
template <class T>
void deleteManager(T*& field) {
    delete field;
    field = nullptr;
}

}  // namespace

Application::Application() : Application(false) {}

Application::Application(bool soundDeviceLater, bool programsLater)
    : mSoundDeviceLater(soundDeviceLater), mProgramsLater(programsLater) {
    // Installed before any manager exists, so it is in place while startUp runs.
    QV::installCrashHandler();
    mWindow = new ApplicationWindow();
    mWindow->customCursor = false;
    // A fixed step makes frames independent of the clock; waiting makes them
    // independent of how long loading jobs take.
    mFramesWaitForJobs = QV::Platform::runSettings().fixedFrameTime > 0.0;
    // Creates every manager; the three steps after it use the text manager and config manager that
    // exist only from here on.
    startUp();
    QV::Singleton<QV::TextManager>::instance()->load();
    mConfigManager->setVertexFormat(21);
    mDebugFont = new QV::Font();
    mDebugFont->load("system_font_fnt");
}

// Only the window record is freed here; the managers and the debug font are freed by shutDown,
// which the destructor does not call.
Application::~Application() {
    QV::VideoSurfaceStreamer::setApplicationActive(false);
    delete mWindow;
    mWindow = nullptr;
}

void Application::startUp() {
    // Keeps a dispatcher that already exists and makes one otherwise; shutDown deletes whichever
    // one is registered.
    if (!QV::Singleton<QV::EngineNotificationDispatcher>::instancePointer()) new QV::EngineNotificationDispatcher();
    mBenchmarker = new QV::Benchmarker();
    // Switched off but for a measured run.
    mBenchmarker->setDisabled(QV::Platform::runSettings().benchmarkFile.empty() ? 1 : 0);
    mObjectFactory = new QV::ObjectFactory();
    mLogSystem = new QV::LogSystem();

    QV::logLine("Init EngineAllocators ...");
    mEngineAllocators = new QV::EngineAllocators();
    mEngineAllocators->init();
    QV::logLine("Init LexBindedFunctionManager...");
    mLexBindedFunctionManager = new QV::LexBindedFunctionManager();
    QV::logLine("Init JobManager...");
    mJobManager = new QV::JobManager();
    QV::logLine("Init TimerManager...");
    mTimerManager = new QV::TimerManager();
    QV::logLine("Init FileSystem...");
    mFileSystem = new QV::FileSystem();
    QV::logLine("Init TextManager...");
    new QV::TextManager();
    QV::logLine("Init ConfigManager...");
    mConfigManager = new QV::ConfigManager();
    // Loaded straight away: the constructor later sets the vertex format on it, and a faulty
    // config is reported through QV_FATAL during startUp.
    mConfigManager->load();
    QV::logLine("Init RenderSystem...");
    mRenderSystem = new QV::RenderSystem(this);
    QV::logLine("Init SoundManager...");
    // Uses the DeviceLater tag form when soundDeviceLater is set, otherwise the default
    // constructor.
    mSoundManager = mSoundDeviceLater ? new QV::SoundManager(QV::SoundManager::DeviceLater{}) : new QV::SoundManager();
    mResourceGroupManager = new QV::ResourceGroupManager();
    QV::logLine("Init ParticleSystem...");
    mParticleSystem = new QV::ParticleSystem();
    QV::logLine("Init InputManager...");
    mInputManager = new QV::InputManager(this);
    QV::logLine("Init SpriteManager...");
    mSpriteManager = new QV::SpriteManager<QV::Sprite>();
    mFastSpriteManager = new QV::SpriteManager<QV::FastSprite>();
    QV::logLine("Init TextureManager...");
    mTextureManager = new QV::TextureManager();
    QV::logLine("Init UIManager...");
    mUIManager = new QV::UIManager();
    QV::logLine("Init UIFontManager...");
    new QV::UIFontManager();
    QV::logLine("Init VideoSurfaceStreame...");
    mVideoSurfaceStreamer = new QV::VideoSurfaceStreamer();
    QV::logLine("Init VideoPlayer...");
    mVideoPlayer = new QV::VideoPlayer();
    mXmlCachedFilesManager = new QV::XmlCachedFilesManager();
    // Rebuilt only after every manager exists, as the last step before the application counts as
    // running.
    mFileSystem->reloadFileTable();
    mRunning = true;
    // mActive starts false, so this posts the Activated notification once and sets the listener
    // gain for an active application; frames do work only from here on.
    onActivate();
}

void Application::initDevices() {
    // Needs the native handle the entry point stored in the window record; input is initialised
    // after the device.
    mRenderSystem->createDevice(mWindow->windowHandle);
    // With programsLater the distortion program waits for an explicit createPrograms call.
    if (!mProgramsLater) createPrograms();
    mInputManager->init();
}

void Application::createPrograms() {
    // Does nothing without a render system or a distortion program, or when the program is already
    // usable, so calls after it became usable change nothing.
    QV::ShaderProgram* program = mRenderSystem ? mRenderSystem->getDistortionProgram() : nullptr;
    if (program && !program->mUsable)
        mRenderSystem->createDistortionProgram(QV::RenderSystem::kDistortionPixelShader);
}

// Waits only while mFramesWaitForJobs holds; the first wait that times out clears the flag, and
// later frames just count jobs until setFramesWaitForJobs turns it back on.
int Application::runningJobs() {
    // No job of the engine or the game waits on the main thread, so the wait
    // cannot hold up the job it waits for.
    if (mFramesWaitForJobs && !mJobManager->waitForRunningJobs(kJobWaitLimit)) {
        // A kJobWaitLimit of 60000 ms prints as 60 s through integer division.
        QV::logLine(QV::formatString("ERROR: A loading job ran longer than %d s; frames no longer wait for jobs",
                                     int(kJobWaitLimit.count() / 1000)));
        mFramesWaitForJobs = false;
    }
    // The count comes from updateJobs either way, so a non-zero result sends both frame methods to
    // the loading slots.
    return mJobManager->updateJobs();
}

void Application::updateFrame() {
    // A stopped or inactive application skips the whole frame, timers included.
    if (!mRunning || !mActive) return;
    if (mVideoPlayer) mVideoPlayer->update();
    mTimerManager->update();
    mInputManager->pollMouse();
    mInputManager->updateKeyboard();
    mParticleSystem->update();
    mSoundManager->update();
    // Timers, input, particles and sound have already advanced; while jobs run only the loading
    // slot follows, and the UI and game update are skipped.
    if (runningJobs() != 0) {
        updateLoading();
        return;
    }
    bool videoPlaying = mVideoPlayer && mVideoPlayer->entryCount() != 0;
    if (!videoPlaying) {
        mUIManager->update();
        // Checked again after the UI update, so a video that begins during it also skips the
        // game's update this frame.
        videoPlaying = mVideoPlayer && mVideoPlayer->entryCount() != 0;
        if (!videoPlaying) update();
    }
    // A job the update started ends before the frame is drawn, so the drawing
    // does not depend on how far it got either.
    if (mFramesWaitForJobs) runningJobs();
}

// Same precedence as updateFrame, and runningJobs is called again here, so with waiting switched
// on this can block before drawing too.
void Application::renderFrame() {
    if (!mRunning || !mActive) return;
    if (runningJobs() != 0) {
        renderLoading();
    } else if (mVideoPlayer && mVideoPlayer->entryCount() != 0) {
        mVideoPlayer->renderBlocking();
    } else {
        render();
    }
}

// The delta is capped at 0.1 s, so the figure never drops below 10: a delta of 0.5 shows 10, one
// of 0.02 shows 50.
float Application::loadingFrameRate(float frameDelta) { return 1.0f / std::min(frameDelta, 0.1f); }

void Application::renderLoading() {
    mRenderSystem->beginFrame();
    float fps = loadingFrameRate(mTimerManager->getFrameDelta());
    if (mDebugFont) {
        mDebugFont->drawText(QV::formatString("FPS %f", fps), 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f);
        mDebugFont->drawText("Loading...", 0.0f, 20.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f);
    }
    mRenderSystem->endFrame();
    // A non-zero present result marks the device lost.
    if (mRenderSystem->present() != 0) mRenderSystem->setDeviceLost(true);
}

void Application::drawUnderScene(float, float, float, float) {}

void Application::drawOverScene(float) {}

void Application::onActivate() {
    // Posts only on a change from inactive, so repeated calls send no duplicate notifications; the
    // gain is refreshed on every call.
    if (!mActive) QV::postEngineNotification(QV::kNotificationActivated);
    mActive = true;
    refreshListenerGain();
}

void Application::onDeactivate() {
    // Posts only when leaving the active state, for the same reason as onActivate.
    if (mActive) QV::postEngineNotification(QV::kNotificationDeactivated);
    mActive = false;
    refreshListenerGain();
}

void Application::refreshListenerGain() {
    QV::VideoSurfaceStreamer::setApplicationActive(mActive);
    QV::SoundManager::setApplicationActive(mActive);
    // The static flags are set first; an existing SoundManager singleton then recomputes its gain,
    // and without one only the flags change.
    if (QV::SoundManager* sound = QV::Singleton<QV::SoundManager>::instancePointer()) sound->updateListenerGain();
}

void Application::shutDown() {
    // Jobs are cleared before the game's destroy slot and before any manager is deleted.
    mJobManager->clear();
    destroy();
    // From here on updateFrame and renderFrame return at once.
    mRunning = false;
    if (mDebugFont) {
        mDebugFont->release();
        delete mDebugFont;
        mDebugFont = nullptr;
    }
    // Render data is released while the render system still exists; the system itself is deleted
    // further down.
    mRenderSystem->releaseRenderData();

    deleteManager(mVideoPlayer);
    deleteManager(mVideoSurfaceStreamer);
    deleteManager(mUIManager);
    // Singletons that startUp created without a member are deleted through their instance
    // accessors within the same sequence.
    delete QV::Singleton<QV::UIFontManager>::instance();
    deleteManager(mParticleSystem);
    deleteManager(mSpriteManager);
    deleteManager(mFastSpriteManager);
    deleteManager(mTextureManager);
    deleteManager(mSoundManager);
    deleteManager(mRenderSystem);
    deleteManager(mResourceGroupManager);
    deleteManager(mInputManager);
    deleteManager(mConfigManager);
    deleteManager(mFileSystem);
    delete QV::Singleton<QV::TextManager>::instance();
    deleteManager(mTimerManager);
    deleteManager(mJobManager);
    deleteManager(mObjectFactory);
    deleteManager(mLogSystem);
    deleteManager(mLexBindedFunctionManager);
    deleteManager(mXmlCachedFilesManager);
    deleteManager(mEngineAllocators);
    deleteManager(mBenchmarker);
    // Deleted last, after every manager that could post through it.
    delete QV::Singleton<QV::EngineNotificationDispatcher>::instancePointer();
}

void Application::exit() {
    shutDown();
    // Runs only after the whole teardown above.
    QV::Singleton<QV::MemoryManager>::instance()->dumpLeaks();
    std::fflush(stdout);
    std::exit(0);
}
