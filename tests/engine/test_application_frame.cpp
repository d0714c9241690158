/*
 * Tests Application's frame loop through RecordingApplication, which logs each game slot it
 * enters. The fixture writes an empty media directory into a temp directory made current, points
 * the content directory there, and shuts down and deletes any app in TearDown. The cases cover
 * when the game slots run or are replaced by the loading slots while jobs are live, and when the
 * distortion program is built. They also cover activation notifications and listener gain, the
 * singletons cleared by shutdown, the loading frame-rate figure, and the message for a missing
 * singleton.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "application.h"
#include "engine_notification_dispatcher.h"
#include "file_system.h"
#include "function.h"
#include "job.h"
#include "job_manager.h"
#include "log_system.h"
#include "platform/gfx/recording_driver.h"
#include "render_system.h"
#include "sound_system/sound_manager.h"
#include "support/media_fixture.h"
#include "support/temp_dir.h"

namespace {

class RecordingApplication : public Application {
public:
    RecordingApplication() = default;
    // programsLater asks for the distortion program to be built only when createPrograms is
    // called.
    explicit RecordingApplication(bool programsLater) : Application(false, programsLater) {}
    void update() override {
        calls.push_back("update");
        // duringUpdate lets a test act from inside an update.
        if (duringUpdate) duringUpdate();
    }
    void render() override { calls.push_back("render"); }
    void updateLoading() override { calls.push_back("updateLoading"); }
    void renderLoading() override { calls.push_back("renderLoading"); }
    void destroy() override { calls.push_back("destroy"); }
    std::vector<std::string> calls;
    std::function<void()> duringUpdate;
};

class RecordingListener : public QV::NotificationListener {
public:
    void onNotification(QV::Notification* notification) override { codes.push_back(notification->code); }
    std::vector<int> codes;
};

class ApplicationFrame : public testing::Test {
protected:
    // dir is declared before cd, so the temp directory exists before cd is constructed from its
    // path.
    ApplicationFrame() : cd(dir.path()) {
        qvtest::writeMedia(dir.file("media"), {});
        QV::gContentDirectory = "./media/";
    }
    // The distortion test calls this by hand and then nulls app, so the later automatic call finds
    // nothing to free.
    void TearDown() override {
        if (app) {
            app->shutDown();
            delete app;
        }
    }
    qvtest::TempDir dir;
    qvtest::ScopedChdir cd;
    RecordingApplication* app = nullptr;
};

TEST_F(ApplicationFrame, RunsGameSlotsOnlyWhileRunningAndActive) {
    app = new RecordingApplication();
    ASSERT_TRUE(app->isRunning());
    ASSERT_TRUE(app->isActive());

    app->updateFrame();
    app->renderFrame();
    EXPECT_EQ(app->calls, (std::vector<std::string>{"update", "render"}));

    app->calls.clear();
    app->onDeactivate();
    app->updateFrame();
    app->renderFrame();
    // While inactive, updateFrame and renderFrame call no slot at all.
    EXPECT_TRUE(app->calls.empty());

    app->onActivate();
    app->setRunning(false);
    app->updateFrame();
    app->renderFrame();
    EXPECT_TRUE(app->calls.empty());
    app->setRunning(true);
}

// The distortion program is assembled with the device, or, when the program
// asks, only once it calls for it after its first frame.
TEST_F(ApplicationFrame, DistortionProgramWaitsWhenAsked) {
    // Selects the recording graphics driver for initDevices; the factory is reset at the end so
    // later tests get the default.
    QV::Gfx::useRecordingDriver();
    for (bool later : {false, true}) {
        SCOPED_TRACE(later ? "later" : "with the device");
        app = new RecordingApplication(later);
        app->initDevices();
        QV::ShaderProgram* program = QV::Singleton<QV::RenderSystem>::instance()->getDistortionProgram();
        EXPECT_EQ(program->mUsable, later ? 0 : 1);
        app->createPrograms();
        EXPECT_EQ(program->mUsable, 1);
        TearDown();
        app = nullptr;
    }
    QV::Gfx::setDriverFactory(nullptr);
}

// Shared between the test thread and the job's thread, hence atomic.
std::atomic<bool> gJobMayEnd{false};
void blockingJob() {
    while (!gJobMayEnd.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TEST_F(ApplicationFrame, RunningJobsTakeTheLoadingSlotsUntilReaped) {
    app = new RecordingApplication();
    gJobMayEnd = false;
    QV::JobManager* jobs = QV::Singleton<QV::JobManager>::instance();
    // Function wraps the free function blockingJob as a job body.
    jobs->addJob(new QV::Function<RecordingApplication>(&blockingJob))->start();

    app->updateFrame();
    app->renderFrame();
    // While a job is running, the frame uses the loading slots instead of the game slots.
    EXPECT_EQ(app->calls, (std::vector<std::string>{"updateLoading", "renderLoading"}));

    gJobMayEnd = true;
    while (jobs->updateJobs() != 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    app->calls.clear();
    app->renderFrame();  // reaped: the game draws again
    app->updateFrame();
    EXPECT_EQ(app->calls, (std::vector<std::string>{"render", "update"}));
}

void slowJob() { std::this_thread::sleep_for(std::chrono::milliseconds(40)); }

// A scripted run's frames: a load never takes the loading slots, however long
// its job runs, whether it began before the frame or within its update.
TEST_F(ApplicationFrame, FramesThatWaitForJobsRunTheGameSlotsOnly) {
    app = new RecordingApplication();
    // QV_FIXED_DT changes the default, so the default is checked only when it is unset.
    if (!std::getenv("QV_FIXED_DT")) {
        EXPECT_FALSE(app->framesWaitForJobs());  // normal play keeps its loading screen
    }
    app->setFramesWaitForJobs(true);
    QV::JobManager* jobs = QV::Singleton<QV::JobManager>::instance();
    jobs->addJob(new QV::Function<RecordingApplication>(&slowJob))->start();
    int started = 0;
    // Starts a second slow job from inside the first update only. started counts the updates.
    app->duringUpdate = [&] {
        if (started++ == 0) jobs->addJob(new QV::Function<RecordingApplication>(&slowJob))->start();
    };

    app->updateFrame();
    // Both 40 ms jobs were waited for and reaped within the first updateFrame.
    EXPECT_EQ(jobs->jobCount(), 0u);  // both ended and reaped before the frame is drawn
    app->renderFrame();
    app->updateFrame();
    EXPECT_EQ(app->calls, (std::vector<std::string>{"update", "render", "update"}));
    EXPECT_EQ(started, 2);
}

TEST_F(ApplicationFrame, ActivationPostsOnlyOnChange) {
    app = new RecordingApplication();
    RecordingListener listener;
    auto* dispatcher = QV::Singleton<QV::EngineNotificationDispatcher>::instance();
    dispatcher->addListener(&listener);

    // In this engine, deactivation posts code 3 and activation code 2, and only on a change of
    // state.
    app->onActivate();    // already active: nothing posted
    app->onDeactivate();  // 3
    app->onDeactivate();  // already inactive
    app->onActivate();    // 2
    EXPECT_EQ(listener.codes, (std::vector<int>{3, 2}));
    EXPECT_TRUE(app->isActive());

    // A listener added twice is told twice, and has to be removed twice.
    dispatcher->addListener(&listener);  // twice: told twice
    listener.codes.clear();
    app->onDeactivate();
    EXPECT_EQ(listener.codes, (std::vector<int>{3, 3}));
    dispatcher->removeListener(&listener);
    dispatcher->removeListener(&listener);
    app->onActivate();
}

// The OpenAL listener itself, read back after each activation change.
TEST_F(ApplicationFrame, ListenerGainFollowsActivation) {
    app = new RecordingApplication();
    QV::SoundManager* sound = QV::Singleton<QV::SoundManager>::instance();
    ASSERT_TRUE(sound->hasDevice());
    auto gain = [sound] { return sound->device().listenerGain(); };
    EXPECT_FLOAT_EQ(gain(), 1.0f);

    app->onDeactivate();
    EXPECT_FLOAT_EQ(gain(), 0.0f);
    sound->update();  // a sound frame keeps the inactive gain
    EXPECT_FLOAT_EQ(gain(), 0.0f);

    // A call that changes no flag still sets the gain again.
    sound->device().setListenerGain(0.5f);
    app->onDeactivate();
    EXPECT_FLOAT_EQ(gain(), 0.0f);
    app->onActivate();
    EXPECT_FLOAT_EQ(gain(), 1.0f);
    sound->device().setListenerGain(0.5f);
    app->onActivate();
    EXPECT_FLOAT_EQ(gain(), 1.0f);
}

// shutDown calls destroy once, stops the app and clears the log and dispatcher singletons; the app
// itself is still deleted separately.
TEST_F(ApplicationFrame, ShutDownDestroysGameAndClearsSingletons) {
    app = new RecordingApplication();
    app->shutDown();
    EXPECT_EQ(app->calls, (std::vector<std::string>{"destroy"}));
    EXPECT_FALSE(app->isRunning());
    EXPECT_EQ(QV::Singleton<QV::LogSystem>::instancePointer(), nullptr);
    EXPECT_EQ(QV::Singleton<QV::EngineNotificationDispatcher>::instancePointer(), nullptr);
    delete app;
    app = nullptr;
}

TEST(ApplicationLoadingScreen, FrameRateFigure) {
    struct Case {
        float delta;
        float expected;
    } cases[] = {{0.1f, 10.0f}, {0.5f, 10.0f}, {0.05f, 20.0f}, {1.0f / 60.0f, 60.0f}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(Application::loadingFrameRate(c.delta), c.expected) << c.delta;
}

// instance() on a missing singleton exits with code 255 and a message naming the type.
TEST(SingletonDeathTest, MissingSingletonNamesTheType) {
    EXPECT_EXIT(QV::Singleton<QV::LogSystem>::instance(), testing::ExitedWithCode(255),
                "Singleton not initialized: class QV::LogSystem");
}

}  // namespace
