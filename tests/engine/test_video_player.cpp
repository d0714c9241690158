// The video player's queue: starting, fitting, ending and skipping entries,
// their sound tracks, and the application frame around it.

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "application.h"
#include "file_system.h"
#include "input_manager.h"
#include "platform/gfx/recording_driver.h"
#include "platform/scripted_input_source.h"
#include "sound_system/sound_manager.h"
#include "sprite.h"
#include "stopwatch.h"
#include "support/font_fixture.h"
#include "support/media_fixture.h"
#include "support/sound_fixtures.h"
#include "support/sprite_fixture.h"
#include "support/temp_dir.h"
#include "support/theora_fixture.h"
#include "video_player.h"
#include "video_surface.h"
#include "video_surface_streamer.h"

namespace {

using Button = QV::Platform::ScriptedInputSource::Button;

// A performance counter the test drives by hand. A frequency of 1000 makes one tick a millisecond,
// so counter()/frequency() gives back the seconds last passed to set(). The tick count is atomic
// so that a read from another thread, such as the decoding thread that playOut waits on, never
// races the test's writes.
class FakeClock : public QV::PerformanceCounter {
public:
    std::uint64_t counter() const override { return mTicks.load(); }
    std::uint64_t frequency() const override { return 1000; }
    // Rounds to the nearest millisecond: set(2.5) stores 2500 ticks and set(1.0) stores 1000.
    void set(double seconds) { mTicks = static_cast<std::uint64_t>(std::llround(seconds * 1000.0)); }

private:
    std::atomic<std::uint64_t> mTicks{0};
};

// Answer of the activity probe that SetUp installs in the streamer. SetUp clears it, and only
// EntriesEndWithTheirVideoOrAClosedSurface sets it, before playing its queue out.
std::atomic<bool> gActive{false};
bool probeActive() { return gActive.load(); }

// Encodes a Theora clip in memory with the given frame count. The fixture registers clip() as
// clip_ogv, clip(3) as short_ogv and clip(10, 2) as bad_ogv, the entry the end test expects to
// finish through a closed surface.
std::string clip(int frames = 10, int badFrame = -1) {
    qvtest::TheoraFixture fixture;
    fixture.frames = frames;
    fixture.badFrame = badFrame;
    return qvtest::encodeTheora(fixture);
}

// The defaults leave the entry without a sound track and with a zero-sized skip area, which the
// press test shows takes no clicks.
QV::VideoEntry entryFor(const std::string& video, const std::string& sound = "",
                        QV::Vector2<float> skipSize = QV::Vector2<float>()) {
    QV::VideoEntry entry;
    entry.videoName = video;
    entry.soundName = sound;
    entry.skipSize = skipSize;
    return entry;
}

// Render system on the recording device (window and workspace 320 x 240),
// sound on a loopback device, scripted mouse, and the player.
class VideoPlayerTest : public testing::Test {
protected:
    // The probe and the clock go in first, before the world or the player exist. The media names
    // map to generated clips and tones in a 320 x 240 world on the recording device. Sound runs on
    // a loopback output at 22050 Hz, and the input manager starts with no source until newInput()
    // scripts one.
    void SetUp() override {
        gActive = false;
        QV::VideoSurfaceStreamer::setActivityProbe(&probeActive);
        QV::VideoSurfaceStreamer::setClockSource(&mClock);
        mWorld = std::make_unique<qvtest::SpriteWorld>(
            std::vector<qvtest::SpriteMediaFile>{
                {"clip_ogv", "/video/clip.ogv", clip()},
                {"short_ogv", "/video/short.ogv", clip(3)},
                {"bad_ogv", "/video/bad.ogv", clip(10, 2)},
                {"track_ogg", "/sounds/track.ogg", qvtest::makeToneOgg(44100)},
                {"bg_ogg", "/sounds/bg.ogg", qvtest::makeToneOgg(44100)},
            },
            qvtest::SpriteWorld::Device::Recording, 320, 240);
        // An ASSERT in SetUp returns early, and gtest then skips the test body.
        ASSERT_TRUE(mWorld->ready());
        QV::SoundOutput output;
        output.loopback = true;
        output.sampleRate = 22050;
        mSound = std::make_unique<QV::SoundManager>(output);
        mInput = std::make_unique<QV::InputManager>(nullptr);
        newInput();
        mPlayer = std::make_unique<QV::VideoPlayer>();
    }
    // The player goes first, while the input, sound and render systems it used still exist. The
    // hooks are cleared last because the clock hook points into this fixture, which is destroyed
    // after TearDown.
    void TearDown() override {
        mPlayer.reset();
        mInput.reset();
        mSound.reset();
        mWorld.reset();
        QV::Gfx::setDriverFactory(nullptr);
        QV::VideoSurfaceStreamer::setActivityProbe(nullptr);
        QV::VideoSurfaceStreamer::setClockSource(nullptr);
    }

    // Each call makes a fresh script and hands it to the input manager; the fixture keeps only a
    // raw pointer and never deletes it. The press test calls it again for each case, so no case
    // sees another case's events.
    QV::Platform::ScriptedInputSource* newInput() {
        mSource = new QV::Platform::ScriptedInputSource();
        mInput->init(mSource);
        return mSource;
    }

    // One update as the frame runs it: the mouse poll, the player, then the
    // sound, which reclaims the tracks stopped some frames before.
    void frame() {
        // The mouse is polled before the player updates, so the player judges hover and presses on
        // this frame's state.
        mInput->pollMouse();
        mPlayer->update();
        mSound->update();
    }

    // Frames until the queue is empty, letting the decoding thread run; the
    // clock moves a second a frame.
    bool playOut(int maxFrames = 2000) {
        // The clock is set to i + 1 seconds before each frame, uploadFrames moves what the decoder
        // produced onto the surfaces, and the 1 ms sleep gives the decoder time. The cap of
        // maxFrames (2000 by default) keeps a stuck queue from hanging the test, and the result is
        // true only when the queue emptied in time.
        for (int i = 0; i < maxFrames && mPlayer->entryCount() != 0; ++i) {
            mClock.set(i + 1.0);
            frame();
            QV::VideoSurfaceStreamer::instance()->uploadFrames();
            usleep(1000);
        }
        return mPlayer->entryCount() == 0;
    }

    // Starts bg_ogg looped, so it would still be playing at the check unless something stopped it.
    // The test treats a handle of 0 as failure.
    int playBackground() {
        QV::SoundDescription description;
        description.fileName = "bg_ogg";
        description.looped = true;
        return mSound->play(mSound->loadResource(description));
    }

    // The streamer holds this object's address from SetUp until TearDown clears it.
    FakeClock mClock;
    std::unique_ptr<qvtest::SpriteWorld> mWorld;
    std::unique_ptr<QV::SoundManager> mSound;
    std::unique_ptr<QV::InputManager> mInput;
    QV::Platform::ScriptedInputSource* mSource = nullptr;
    std::unique_ptr<QV::VideoPlayer> mPlayer;
};

// A missing video costs one frame. The first update drops it and starts nothing, leaving
// currentIndex at -1 and the clip still without a surface. The clip starts on the next update and
// registers the streamer's single surface. isPlaying is already true right after enqueue, before
// any update.
TEST_F(VideoPlayerTest, AMissingVideoIsRemovedAtTheFirstUpdateAndTheNextStartsAfter) {
    ASSERT_TRUE(mPlayer->enqueue(entryFor("missing_ogv")));
    ASSERT_TRUE(mPlayer->enqueue(entryFor("clip_ogv")));
    EXPECT_EQ(mPlayer->entryCount(), 2);
    EXPECT_TRUE(mPlayer->isPlaying());

    frame();
    EXPECT_EQ(mPlayer->entryCount(), 1);
    EXPECT_EQ(mPlayer->currentIndex(), -1);
    EXPECT_EQ(mPlayer->entry(0)->videoName, "clip_ogv");
    EXPECT_EQ(mPlayer->entry(0)->surface, nullptr);

    frame();
    EXPECT_EQ(mPlayer->currentIndex(), 0);
    ASSERT_NE(mPlayer->entry(0)->surface, nullptr);
    EXPECT_EQ(QV::VideoSurfaceStreamer::instance()->surfaceCount(), 1u);
}

// The scale is min(320 / 32, 240 / 32) = 7.5, so the picture is 240 x 240, centred with (320 -
// 240) / 2 = 40 on the left and nothing above. The sprite then reaches one unit past each edge:
// position (39, -1) and size 240 + 2 = 242 on both axes.
TEST_F(VideoPlayerTest, TheVideoIsLetterboxedIntoTheWorkspaceOneUnitOverEachEdge) {
    ASSERT_TRUE(mPlayer->enqueue(entryFor("clip_ogv")));
    frame();
    QV::VideoSurface* surface = mPlayer->entry(0)->surface;
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(mPlayer->entry(0)->videoSize.x, 32.0f);
    // 32 x 32 in 320 x 240: 240 x 240 at (40, 0).
    QV::Sprite* sprite = surface->currentSprite(0);
    ASSERT_NE(sprite, nullptr);
    EXPECT_FLOAT_EQ(sprite->getPosition().x, 39.0f);
    EXPECT_FLOAT_EQ(sprite->getPosition().y, -1.0f);
    EXPECT_FLOAT_EQ(sprite->getSize().x, 242.0f);
    EXPECT_FLOAT_EQ(sprite->getSize().y, 242.0f);
}

// The background loop starts first so the test can see the entry's start stop it. One frame starts
// the entry, which leaves its own track playing with a nonzero handle and sound id.
TEST_F(VideoPlayerTest, StartingAnEntryStopsEverySoundAndPlaysItsTrack) {
    const int background = playBackground();
    ASSERT_NE(background, 0);
    ASSERT_TRUE(mSound->isPlaying(background));
    ASSERT_TRUE(mPlayer->enqueue(entryFor("clip_ogv", "track_ogg")));
    frame();
    EXPECT_FALSE(mSound->isPlaying(background));
    const int track = mPlayer->entry(0)->soundHandle;
    ASSERT_NE(track, 0);
    EXPECT_TRUE(mSound->isPlaying(track));
    EXPECT_NE(mPlayer->entry(0)->soundId, 0);
}

TEST_F(VideoPlayerTest, APressInsideTheSkipAreaDropsTheEntryAndItsTrack) {
    // Window = workspace 320 x 240: a 100 x 40 area spans x 156..256, y 64..104.
    struct Case {
        int x, y;
        Button button;
        float width;
        bool dropped;
    };
    // The area sits at x = 320 - 64 - width, y = 64. For width 100 that is x 156, so a press at x
    // 156 or y 64 lies on an edge and is refused, because edges count as outside. Width 0 gives
    // skipPos.x 256 and no area at all. Either button drops the entry.
    const Case cases[] = {
        {200, 80, Button::Left, 100.0f, true},  {200, 80, Button::Right, 100.0f, true},
        {156, 80, Button::Left, 100.0f, false},  // edges are outside
        {200, 64, Button::Left, 100.0f, false}, {10, 10, Button::Left, 100.0f, false},
        {200, 80, Button::Left, 0.0f, false},  // no area
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " width " << c.width);
        // The old player is destroyed before the new one is built, so the previous case's entry
        // and track are gone when this case starts.
        mPlayer.reset();
        mPlayer = std::make_unique<QV::VideoPlayer>();
        QV::Platform::ScriptedInputSource* input = newInput();
        input->moveMouse(1, c.x, c.y);
        input->pressButton(2, c.button);
        input->releaseButton(3, c.button);
        ASSERT_TRUE(mPlayer->enqueue(entryFor("clip_ogv", "track_ogg", QV::Vector2<float>(c.width, 40.0f))));
        frame();  // starts the entry
        const int track = mPlayer->entry(0)->soundHandle;
        ASSERT_NE(track, 0);
        frame();  // the mouse moves
        // Hover is read on the frame the mouse arrives, before any press, and matches the drop in
        // every case here.
        EXPECT_EQ(mPlayer->isSkipHovered(), c.dropped);
        EXPECT_FLOAT_EQ(mPlayer->entry(0)->skipPos.x, 320.0f - 64.0f - c.width);
        EXPECT_FLOAT_EQ(mPlayer->entry(0)->skipPos.y, 64.0f);
        frame();  // the button goes down
        frame();
        // Checked one frame after the button went down. The dropped entry's track stops with it,
        // and the kept entry's track plays on.
        EXPECT_EQ(mPlayer->entryCount(), c.dropped ? 0 : 1);
        EXPECT_EQ(mSound->isPlaying(track), !c.dropped);
    }
}

TEST_F(VideoPlayerTest, EntriesEndWithTheirVideoOrAClosedSurface) {
    // Turning activity on and setting the clock to 0 lets video time run. short_ogv with its track
    // plays first, then bad_ogv.
    gActive = true;
    mClock.set(0.0);
    ASSERT_TRUE(mPlayer->enqueue(entryFor("short_ogv", "track_ogg")));
    ASSERT_TRUE(mPlayer->enqueue(entryFor("bad_ogv")));
    frame();
    // Taken now, because the entry and its handle are gone once it ends.
    const int track = mPlayer->entry(0)->soundHandle;
    // After the queue empties, the track is stopped, the streamer holds no surfaces and no entry
    // is current.
    ASSERT_TRUE(playOut());
    EXPECT_FALSE(mSound->isPlaying(track));
    EXPECT_EQ(QV::VideoSurfaceStreamer::instance()->surfaceCount(), 0u);
    EXPECT_EQ(mPlayer->currentIndex(), -1);
}

TEST_F(VideoPlayerTest, TheQueueHoldsEightEntriesWithNamesThatFit) {
    // Eight entries fit; the ninth is refused and the count stays at kMaxEntries.
    for (int i = 0; i < QV::VideoPlayer::kMaxEntries; ++i) EXPECT_TRUE(mPlayer->enqueue(entryFor("clip_ogv"))) << i;
    EXPECT_FALSE(mPlayer->enqueue(entryFor("clip_ogv")));
    EXPECT_EQ(mPlayer->entryCount(), 8);

    QV::VideoPlayer fresh;
    // Names run from 1 to 63 characters for both the video and the sound. An empty video name and
    // a 64-character name of either kind are refused, and a refused entry is not counted.
    const std::string longest(63, 'v');
    EXPECT_FALSE(fresh.enqueue(entryFor("")));
    EXPECT_FALSE(fresh.enqueue(entryFor(longest + "v")));
    EXPECT_FALSE(fresh.enqueue(entryFor("clip_ogv", longest + "s")));
    EXPECT_TRUE(fresh.enqueue(entryFor(longest, longest)));
    EXPECT_EQ(fresh.entryCount(), 1);
}

// The application frame: while videos are queued neither the game's update
// nor its render runs; once the queue is empty both come back.
class RecordingApplication : public Application {
public:
    // Each hook only records its name, so calls lists, in order, which game steps the frame
    // reached.
    void update() override { calls.push_back("update"); }
    void render() override { calls.push_back("render"); }
    std::vector<std::string> calls;
};

TEST(VideoPlayerFrame, TheGameFrameReturnsWhenTheQueueIsEmpty) {
    // The clip is written to disk under a temp media list that names only short_ogv, so
    // missing_ogv is dropped and short_ogv plays. The working directory moves into the temp dir so
    // "./media/" resolves there, and the window size is set before initDevices.
    qvtest::TempDir dir;
    qvtest::writeFile(dir.file("media/video/short.ogv"), clip(3));
    qvtest::writeMedia(dir.file("media"), {{"default", {{"short_ogv", "/video/short.ogv"}}}});
    qvtest::ScopedChdir cd(dir.path());
    QV::gContentDirectory = "./media/";
    QV::Gfx::useRecordingDriver();
    auto* app = new RecordingApplication();
    app->getWindow()->clientWidth = 320;
    app->getWindow()->clientHeight = 240;
    app->initDevices();
    gApplication = app;  // as the game's application does; video time runs while it is active

    QV::VideoPlayer* player = app->getVideoPlayer();
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(player->enqueue(entryFor("missing_ogv")));
    ASSERT_TRUE(player->enqueue(entryFor("short_ogv")));
    // Runs up to 300 frames, and no update or render reaches the game while the player plays. The
    // check after the loop proves the queue emptied within the cap.
    for (int i = 0; i < 300 && player->isPlaying(); ++i) {
        ASSERT_TRUE(app->calls.empty()) << i;
        app->updateFrame();
        app->renderFrame();
    }
    EXPECT_FALSE(player->isPlaying());

    app->calls.clear();
    app->updateFrame();
    app->renderFrame();
    // With the queue empty, one frame calls the game's update and then its render, in that order.
    EXPECT_EQ(app->calls, (std::vector<std::string>{"update", "render"}));
    app->shutDown();
    // Cleared before the delete, so nothing is left pointing at the freed application.
    gApplication = nullptr;
    delete app;
    QV::Gfx::setDriverFactory(nullptr);
}

}  // namespace

namespace {

// The skip area keeps 64 units from the window's top-right corner, letterbox
// bars included, and the mouse reaches it through the window fit.
TEST(VideoPlayerSkipArea, FollowsTheWindowCornerThroughTheLetterbox) {
    struct Case {
        int windowWidth, windowHeight;
        float skipX, skipY;
        int pressX, pressY;  // window pixels inside the area
    };
    // The 320 x 240 workspace is scaled by min(windowWidth / 320, windowHeight / 240). For 640 x
    // 240 the scale is 1 with 160-unit bars, so the window's right edge is at 480 and skipX = 480
    // - 64 - 100 = 316; the press at x 520 maps to 360. For 320 x 480 the bars are 120 high, the
    // top sits at -120 and skipY = -56; y 80 maps to -40. For 640 x 480 the scale is 2 and (460,
    // 184) maps to (230, 92).
    const Case cases[] = {
        {320, 240, 156.0f, 64.0f, 200, 80},
        {640, 240, 316.0f, 64.0f, 520, 80},   // bars left and right, 160 wide
        {320, 480, 156.0f, -56.0f, 200, 80},  // bars above and below, 120 high
        {640, 480, 156.0f, 64.0f, 460, 184},  // scale 2, no bars
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.windowWidth << " x " << c.windowHeight);
        qvtest::FontWorldOptions options;
        options.workspaceWidth = 320;
        options.workspaceHeight = 240;
        options.device = qvtest::FontWorldOptions::Device::Recording;
        qvtest::FontWorld world({{"default", "clip_ogv", "/video/clip.ogv", clip()}}, options);
        ASSERT_TRUE(world.ready());
        world.setWindowSize(c.windowWidth, c.windowHeight);
        QV::InputManager input(nullptr);
        auto* mouse = new QV::Platform::ScriptedInputSource();
        mouse->moveMouse(1, c.pressX, c.pressY);
        mouse->pressButton(2, Button::Left);
        input.init(mouse);

        QV::VideoPlayer player;
        ASSERT_TRUE(player.enqueue(entryFor("clip_ogv", "", QV::Vector2<float>(100.0f, 40.0f))));
        // The first pass starts the entry and the second moves the mouse onto the area. The third
        // poll below brings the press that drops it.
        for (int i = 0; i < 2; ++i) {
            input.pollMouse();
            player.update();
        }
        EXPECT_FLOAT_EQ(player.entry(0)->skipPos.x, c.skipX);
        EXPECT_FLOAT_EQ(player.entry(0)->skipPos.y, c.skipY);
        EXPECT_TRUE(player.isSkipHovered());
        input.pollMouse();
        player.update();
        EXPECT_EQ(player.entryCount(), 0);
        // Cleared for each case, as the fixture's TearDown does, before the next world is built.
        QV::Gfx::setDriverFactory(nullptr);
    }
}

}  // namespace
