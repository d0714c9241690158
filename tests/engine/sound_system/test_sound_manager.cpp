// Ids, handles, the queue of sound effects, the "SoundResources" table and the
// inert mode of the sound manager.
#include <set>
#include <thread>

#include "sound_test_fixture.h"

namespace {

using soundtest::SoundTest;

const char* const kNotQueued = "ERROR: SoundManager::createSound Sound can not be queued";

// The own volumes of the given handles are the ranks 1.0, 0.8, ... in order.
void expectRanked(QV::SoundManager& manager, const std::vector<int>& handles) {
    for (size_t rank = 0; rank < handles.size(); ++rank)
        EXPECT_NEAR(manager.getChannel(handles[rank])->volume, 1.0f - 0.2f * rank, 1e-6) << handles[rank];
}

// Five effects of priority 0 hold the queue: a sixth is refused and logged,
// music still starts, and only a higher key gets in, cutting the oldest.
TEST_F(SoundTest, QueueOfFiveRefusesTheSixthEqualEffect) {
    addTone("fx", 20000);
    addTone("music", 20000);
    addTone("urgent", 20000);
    startManager();
    int fx = load("fx");
    std::vector<int> handles;
    for (int i = 0; i < 5; ++i) handles.push_back(mManager->play(fx));
    EXPECT_EQ(handles, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(mManager->play(fx), 0);
    EXPECT_EQ(countInLog(kNotQueued), 1);
    EXPECT_EQ(mManager->queuedHandles(), (std::vector<int>{5, 4, 3, 2, 1}));
    // Music is never queued.
    EXPECT_EQ(mManager->play(load("music", 1)), 6);
    EXPECT_EQ(mManager->queuedHandles(), (std::vector<int>{5, 4, 3, 2, 1}));
    EXPECT_EQ(countInLog(kNotQueued), 1);

    // A higher priority gets in, goes first, and the oldest effect is cut.
    int urgent = mManager->play(load("urgent", 0, 1.0f, false, 1000));
    EXPECT_EQ(urgent, 7);
    EXPECT_EQ(mManager->queuedHandles(), (std::vector<int>{7, 5, 4, 3, 2}));
    expectRanked(*mManager, {7, 5, 4, 3, 2});
    QV::SoundChannel* cut = mManager->getChannel(1);
    ASSERT_NE(cut, nullptr);  // keeps its handle until reclaimed
    EXPECT_FALSE(cut->hasSource);
    EXPECT_FALSE(mManager->isPlaying(1));
    EXPECT_EQ(mManager->stop(1), 0);
    EXPECT_EQ(mManager->setVolume(1, 0.5f), 0);
    // The queue is full again with a key of 0 last: priority 0 stays out.
    EXPECT_EQ(mManager->play(fx), 0);
    EXPECT_EQ(countInLog(kNotQueued), 2);
    EXPECT_EQ(countInLog("OpenAL Error"), 0) << log();
}

// While five play, a newcomer's priority times its resource's volume must be
// strictly greater than the last queued sound's priority times its own volume.
TEST_F(SoundTest, AdmissionNeedsAKeyStrictlyAboveTheLastQueued) {
    addTone("held", 20000);
    addTone("next", 20000);
    startManager();
    const int held = load("held", 0, 1.0f, false, 10);
    struct Case {
        int priority;
        float volume;
        bool admitted;
    } cases[] = {
        {5, 1.0f, false},   // 5 against 5: equal keys stay out
        {6, 1.0f, true},
        {10, 0.5f, false},  // the resource's volume counts too
        {10, 0.6f, true},
        {0, 1.0f, false},
        {-3, 1.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.priority << " x " << c.volume);
        std::vector<int> queued;
        for (int i = 0; i < 5; ++i) queued.push_back(mManager->play(held));
        // The last queued sound's key is 10 x 0.5.
        mManager->setVolume(queued.front(), 0.5f);
        ASSERT_EQ(mManager->queuedHandles().back(), queued.front());
        const int before = countInLog(kNotQueued);
        const int handle = mManager->play(load("next", 0, c.volume, false, c.priority));
        EXPECT_EQ(handle > 0, c.admitted);
        EXPECT_EQ(countInLog(kNotQueued) - before, c.admitted ? 0 : 1);
        if (c.admitted) {
            // It plays, and one of the five is cut to make room.
            EXPECT_TRUE(mManager->isPlaying(handle));
            EXPECT_EQ(mManager->queuedHandles().size(), 5u);
            int playing = 0;
            for (int h : queued) playing += mManager->isPlaying(h);
            EXPECT_EQ(playing, 4);
        }
        mManager->unloadResource(mManager->acquireResource("next"));
        mManager->stopAll();
        for (int i = 0; i < 7; ++i) mManager->update();
    }
    EXPECT_EQ(countInLog("Can't play sound"), 0);
}

TEST_F(SoundTest, QueueOfEqualPrioritiesRanksByRecency) {
    addTone("fx", 20000);
    startManager();
    int fx = load("fx", 0, 1.0f, false, 5);
    for (int i = 0; i < 5; ++i) mManager->play(fx);
    expectRanked(*mManager, {5, 4, 3, 2, 1});
    EXPECT_EQ(mManager->play(fx), 6);
    EXPECT_EQ(mManager->queuedHandles(), (std::vector<int>{6, 5, 4, 3, 2}));
    expectRanked(*mManager, {6, 5, 4, 3, 2});
    // Keys use the own volumes of the moment: a louder set volume moves a sound
    // up at the next start, and the ranking then overwrites it.
    mManager->setVolume(3, 0.9f);
    EXPECT_EQ(mManager->play(fx), 7);
    EXPECT_EQ(mManager->queuedHandles(), (std::vector<int>{7, 6, 3, 5, 4}));
    expectRanked(*mManager, {7, 6, 3, 5, 4});
    for (int cut : {1, 2}) {
        EXPECT_FALSE(mManager->isPlaying(cut));
        EXPECT_NE(mManager->getChannel(cut), nullptr);
    }
    for (int i = 0; i < 7; ++i) mManager->update();
    EXPECT_EQ(mManager->getChannel(1), nullptr);
    EXPECT_EQ(mManager->getChannel(2), nullptr);
    EXPECT_TRUE(mManager->isPlaying(6));
}

// A stopped effect keeps its handle and its place in the queue until the
// update reclaims it: a sixth effect of priority 0 after a stop is refused
// until then. The update lets a silent channel go only after its first six.
TEST_F(SoundTest, ASixthSoundAfterAStopWaitsForTheUpdateThatReclaims) {
    addTone("fx", 20000);
    startManager();
    const int fx = load("fx");
    struct Case {
        const char* what;
        int updatesBefore;  // the five's age when stopped
        bool all;           // stopAll, else stop of the first
        int reclaimedAt;    // updates after the stop
    } cases[] = {
        {"stop", 6, false, 1},
        {"stopAll", 6, true, 1},
        {"stop of a new sound", 0, false, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<int> five;
        for (int i = 0; i < 5; ++i) five.push_back(mManager->play(fx));
        const std::vector<int> queued(five.rbegin(), five.rend());
        for (int i = 0; i < c.updatesBefore; ++i) mManager->update();
        const int first = five.front();
        if (c.all) {
            mManager->stopAll();
        } else {
            EXPECT_EQ(mManager->stop(first), 0);
        }
        const int refusedBefore = countInLog(kNotQueued);
        for (int update = 0; update < c.reclaimedAt; ++update) {
            // Until then: under its handle, in the queue, not playing; stop and setVolume still answer 0.
            EXPECT_EQ(mManager->queuedHandles(), queued) << update;
            EXPECT_EQ(mManager->play(fx), 0) << update;
            ASSERT_NE(mManager->getChannel(first), nullptr) << update;
            EXPECT_FALSE(mManager->isPlaying(first));
            EXPECT_EQ(mManager->stop(first), 0);
            EXPECT_EQ(mManager->setVolume(first, 1.0f), 0);
            mManager->update();
        }
        EXPECT_EQ(countInLog(kNotQueued) - refusedBefore, c.reclaimedAt);
        // Reclaimed: the handle names nothing and the place is free.
        EXPECT_EQ(mManager->getChannel(first), nullptr);
        EXPECT_EQ(mManager->stop(first), 1);
        EXPECT_EQ(mManager->setVolume(first, 1.0f), 1);
        const std::vector<int> left = c.all ? std::vector<int>{} : std::vector<int>(queued.begin(), queued.end() - 1);
        EXPECT_EQ(mManager->queuedHandles(), left);
        const int sixth = mManager->play(fx);
        EXPECT_GT(sixth, 0);
        EXPECT_TRUE(mManager->isPlaying(sixth));
        mManager->stopAll();
        for (int i = 0; i < 7; ++i) mManager->update();
        EXPECT_TRUE(mManager->queuedHandles().empty());
    }
    EXPECT_EQ(countInLog("OpenAL Error"), 0) << log();
}

// A stopped effect keeps its rank and its key: ranked last, it still decides
// who gets in, and it is the one cut for a newcomer that outranks it.
TEST_F(SoundTest, AStoppedEffectStillRanksInTheQueue) {
    addTone("fx", 20000);
    addTone("low", 20000);
    addTone("higher", 20000);
    startManager();
    const int fx = load("fx", 0, 1.0f, false, 10);
    for (int i = 0; i < 5; ++i) mManager->play(fx);
    // The oldest ranks last at 0.2: key 10 x 0.2.
    EXPECT_EQ(mManager->stop(1), 0);
    EXPECT_EQ(mManager->queuedHandles(), (std::vector<int>{5, 4, 3, 2, 1}));
    EXPECT_EQ(mManager->play(load("low", 0, 1.0f, false, 1)), 0);
    const int higher = mManager->play(load("higher", 0, 1.0f, false, 3));
    EXPECT_EQ(higher, 6);
    EXPECT_EQ(mManager->queuedHandles(), (std::vector<int>{5, 4, 3, 2, 6}));
    // Cut on top of stopped: no source left, the answers unchanged.
    ASSERT_NE(mManager->getChannel(1), nullptr);
    EXPECT_FALSE(mManager->getChannel(1)->hasSource);
    EXPECT_EQ(mManager->stop(1), 0);
    EXPECT_EQ(mManager->setVolume(1, 0.5f), 0);
    EXPECT_FALSE(mManager->isPlaying(1));
    EXPECT_EQ(countInLog(kNotQueued), 1);
    EXPECT_EQ(countInLog("OpenAL Error"), 0) << log();
}

TEST_F(SoundTest, HandlesRunOutAfter63AndComeBackInSearchOrder) {
    startManager();
    int id = load("missing_loop", 1, 1.0f, true);  // no data, looped: stays playing
    ASSERT_GT(id, 0);
    for (int i = 1; i <= 63; ++i) ASSERT_EQ(mManager->play(id), i);
    EXPECT_EQ(mManager->play(id), 0);
    EXPECT_EQ(countInLog("ERROR: SoundManager::createSound Can't play sound"), 1);

    mManager->stop(40);
    mManager->stop(10);
    for (int i = 0; i < 7; ++i) mManager->update();
    EXPECT_EQ(mManager->getChannel(10), nullptr);
    EXPECT_NE(mManager->getChannel(11), nullptr);
    // The search starts after the handle given last (63) and wraps past 0.
    EXPECT_EQ(mManager->play(id), 10);
    EXPECT_EQ(mManager->play(id), 40);
    EXPECT_EQ(mManager->play(id), 0);
}

TEST_F(SoundTest, SilentChannelsAreReclaimedAfterSixUpdates) {
    addTone("blip", 100);
    startManager();
    struct Case {
        const char* name;
        bool looped;
        int reclaimedAt;  // update number, 0 never
    } cases[] = {{"missing", false, 7}, {"missing_looped", true, 0}, {"blip", false, 7}};
    for (const Case& c : cases) {
        int handle = mManager->play(load(c.name, 1, 1.0f, c.looped));
        ASSERT_GT(handle, 0) << c.name;
        int reclaimed = 0;
        for (int update = 1; update <= 20 && !reclaimed; ++update) {
            render(256, 256);  // one update per block
            if (!mManager->getChannel(handle)) reclaimed = update;
        }
        EXPECT_EQ(reclaimed, c.reclaimedAt) << c.name;
        mManager->stopAll();
        for (int i = 0; i < 7; ++i) mManager->update();
    }
    EXPECT_EQ(countInLog("WARNING. Sound not found missing"), 2);
}

TEST_F(SoundTest, ResourcesAreCountedByName) {
    addTone("tone", 20000);
    addTone("music", 20000);
    startManager();
    int id = load("tone", 1, 0.5f);
    ASSERT_EQ(id, 1);
    EXPECT_EQ(load("tone", 2, 1.0f), 0);  // registered already: the first stays
    EXPECT_EQ(mManager->getResource(id)->group, 1);
    EXPECT_FLOAT_EQ(mManager->getResource(id)->volume, 0.5f);
    EXPECT_EQ(mManager->acquireResource("tone"), id);
    EXPECT_EQ(mManager->getResource(id)->references, 2);
    EXPECT_EQ(mManager->acquireResource("other"), 0);

    int handle = mManager->play(id);
    mManager->releaseResource(id);
    EXPECT_TRUE(mManager->isPlaying(handle));
    mManager->releaseResource(id);  // the last reference stops its sounds
    EXPECT_EQ(mManager->getResource(id), nullptr);
    EXPECT_EQ(mManager->getChannel(handle), nullptr);
    EXPECT_EQ(mManager->acquireResource("tone"), 0);
    EXPECT_EQ(load("tone"), 2);  // a freed id is the last to come back

    // playByName registers with the default description and adds no reference.
    int byName = mManager->playByName("tone_by_name");
    EXPECT_GT(byName, 0);
    int named = mManager->acquireResource("tone_by_name");
    EXPECT_EQ(named, 3);
    EXPECT_EQ(mManager->getResource(named)->references, 2);
    EXPECT_EQ(mManager->getResource(named)->group, 0);

    // The looped flag set after a start applies to that sound at once.
    EXPECT_TRUE(mManager->setResourceLooped(2, true));
    EXPECT_TRUE(mManager->getResource(2)->looped);
    EXPECT_FALSE(mManager->setResourceLooped(9, true));

    // Held: one more reference; not yet registered: registered from the description.
    QV::SoundDescription description;
    description.fileName = "tone";
    EXPECT_EQ(mManager->acquireOrLoadResource(description), 2);
    EXPECT_EQ(mManager->getResource(2)->references, 2);
    description.fileName = "music";
    description.group = 1;
    description.looped = true;
    const int music = mManager->acquireOrLoadResource(description);
    ASSERT_GT(music, 0);
    EXPECT_EQ(mManager->getResource(music)->references, 1);
    EXPECT_TRUE(mManager->getResource(music)->looped);
    EXPECT_EQ(mManager->getResource(music)->group, 1);
}

TEST_F(SoundTest, IdsWrapAroundAfterAllHaveBeenUsed) {
    startManager();
    testing::internal::CaptureStdout();  // a thousand "not found" lines
    for (int i = 1; i <= 1023; ++i) ASSERT_EQ(load("missing" + std::to_string(i)), i);
    EXPECT_EQ(load("one_too_many"), 0);
    mManager->releaseResource(500);
    mManager->releaseResource(7);
    EXPECT_EQ(load("again_a"), 7);
    EXPECT_EQ(load("again_b"), 500);
    EXPECT_EQ(load("again_c"), 0);
    testing::internal::GetCapturedStdout();
}

TEST_F(SoundTest, OutOfRangeIdsAndHandlesAreRefused) {
    addTone("tone", 1000);
    startManager();
    int id = load("tone");
    int handle = mManager->play(id);
    ASSERT_EQ(handle, 1);
    for (int bad : {0, -1, 64, 1000, -2147483647}) {
        EXPECT_EQ(mManager->stop(bad), 1) << bad;
        EXPECT_EQ(mManager->setVolume(bad, 0.5f), 1) << bad;
        EXPECT_FALSE(mManager->isPlaying(bad)) << bad;
        EXPECT_EQ(mManager->getChannel(bad), nullptr) << bad;
    }
    EXPECT_EQ(mManager->stop(2), 1);  // in range, but no sound
    for (int bad : {0, -1, 1024, 5000, -2147483647}) {
        EXPECT_EQ(mManager->play(bad), 0) << bad;
        mManager->releaseResource(bad);
        mManager->unloadResource(bad);
        EXPECT_EQ(mManager->getResource(bad), nullptr) << bad;
    }
    EXPECT_EQ(countInLog("Bad sound resource ptr"), 0);
    EXPECT_EQ(mManager->play(5), 0);  // in range, unused
    EXPECT_EQ(countInLog("WARNING: SoundManager::createSound Bad sound resource ptr!"), 1);
    EXPECT_EQ(mManager->getResource(id)->references, 1);
}

TEST_F(SoundTest, SoundResourcesTable) {
    addTone("a_sound", 1000);
    addFile("sound_resources_lua",
            "SoundResources = {\n"
            "  { filename = 'a_sound', volume = 0.5, group = 1, looped = 1, priority = 11 },\n"
            "  plain = { filename = 'b_sound' },\n"
            "  { filename = 'c_sound', volume = 'x', group = '2', looped = true, priority = 2.9 },\n"
            "  { filename = 'a_sound', volume = 0.1 },\n"
            "  { volume = 0.3 },\n"
            "  { filename = '' },\n"
            "  'not a table',\n"
            "}\n");
    addFile("no_table_lua", "Something = {}\n");
    addFile("broken_lua", "SoundResources = {\n");
    startManager();
    EXPECT_TRUE(mManager->loadSoundResources("sound_resources_lua", "default"));
    struct Expect {
        const char* name;
        float volume;
        int group;
        bool looped;
        int priority;
    } expected[] = {
        {"a_sound", 0.5f, 1, true, 11},
        {"b_sound", 1.0f, 0, false, 0},
        {"c_sound", 1.0f, 2, false, 2},
    };
    for (const Expect& e : expected) {
        int id = mManager->acquireResource(e.name);
        ASSERT_GT(id, 0) << e.name;
        QV::SoundResource* r = mManager->getResource(id);
        EXPECT_FLOAT_EQ(r->volume, e.volume) << e.name;
        EXPECT_EQ(r->group, e.group) << e.name;
        EXPECT_EQ(r->looped, e.looped) << e.name;
        EXPECT_EQ(r->priority, e.priority) << e.name;
        EXPECT_EQ(r->references, 2) << e.name;
    }
    EXPECT_EQ(mManager->acquireResource(""), 0);
    EXPECT_EQ(mManager->getResource(4), nullptr);  // nothing else registered
    // Each failure is one line naming the file, its path and why.
    const struct {
        const char* name;
        const char* why;
    } failures[] = {{"no_table_lua", "): no table \"SoundResources\""},
                    {"broken_lua", "): [string \"SoundResources = {...\"]:2: unexpected symbol near '<eof>'"},
                    {"absent_lua", "(not listed): missing"}};
    for (const auto& f : failures) {
        EXPECT_FALSE(mManager->loadSoundResources(f.name, "default")) << f.name;
        EXPECT_EQ(countInLog(std::string("ERROR: Failed to load sound resources '") + f.name + "' ("), 1) << log();
        EXPECT_EQ(countInLog(f.why), 1) << log();
    }
}

// Loads racing on one name give one resource; distinct names distinct ids.
TEST_F(SoundTest, ConcurrentLoadsKeepOneResourcePerNameAndId) {
    addTone("tone", 20000);
    startManager();
    std::vector<int> ids(8, -1);
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&, i] { ids[i] = load(i % 2 ? "tone" : "missing" + std::to_string(i)); });
    for (std::thread& t : threads) t.join();
    int toneIds = 0;
    std::set<int> distinct;
    for (int i = 0; i < 8; ++i) {
        if (i % 2) {
            toneIds += ids[i] > 0;
        } else {
            EXPECT_GT(ids[i], 0);
        }
        if (ids[i] > 0) distinct.insert(ids[i]);
    }
    EXPECT_EQ(toneIds, 1);
    EXPECT_EQ(distinct.size(), 5u);
}

// Without a device every operation answers failure, touches nothing and logs
// nothing after the one line about the device.
TEST_F(SoundTest, InertWithoutDevice) {
    addTone("tone", 1000);
    addFile("sound_resources_lua", "SoundResources = { { filename = 'tone' } }\n");
    QV::SoundOutput output = loopback();
    output.sampleRate = 0;  // no context can be made for it
    startManager(output);
    EXPECT_FALSE(mManager->hasDevice());
    EXPECT_FALSE(mManager->isEnabled());
    EXPECT_EQ(countInLog("ERROR: Failed to create AL context"), 1);
    std::string before = log();
    EXPECT_EQ(load("tone"), 0);
    EXPECT_FALSE(mManager->loadSoundResources("sound_resources_lua", "default"));
    EXPECT_EQ(mManager->acquireResource("tone"), 0);
    EXPECT_EQ(mManager->play(1), 0);
    EXPECT_EQ(mManager->playByName("tone"), 0);
    EXPECT_EQ(mManager->stop(1), 1);
    EXPECT_EQ(mManager->setVolume(1, 1.0f), 1);
    EXPECT_FALSE(mManager->isPlaying(1));
    EXPECT_EQ(mManager->getResource(1), nullptr);
    EXPECT_FALSE(mManager->setResourceLooped(1, true));
    mManager->setGroupVolume0(0.5f);
    EXPECT_FLOAT_EQ(mManager->getGroupVolume(0), 0.0f);
    EXPECT_FLOAT_EQ(mManager->getGroupVolume(5), 0.0f);
    mManager->releaseResource(1);
    mManager->unloadResource(1);
    mManager->stopAll();
    QV::SoundManager::setApplicationActive(true);
    for (int i = 0; i < 100; ++i) {
        mManager->update();
        mManager->updateListenerGain();
    }
    EXPECT_EQ(log(), before);
}

}  // namespace

namespace {

// Every sound the file list names decodes, and the table registers only
// sounds that exist.
TEST(ShippedSounds, AllDecodeAndTheTableNamesThem) {
    qvtest::TempDir dir;
    qvtest::ScopedChdir cd(dir.path());
    QV::LogSystem log;
    QV::gContentDirectory = QV_SOURCE_DIR "/media";
    QV::FileSystem fileSystem;
    fileSystem.loadDirectoryList("common");
    std::vector<std::string> names;
    QV::FileSystem::PackageTable table = fileSystem.packageTable();
    for (const auto& entry : table["default"]) {
        const std::string& name = entry.first;
        if (name.size() > 6 && name.compare(name.size() - 6, 6, "_sound") == 0) names.push_back(name);
    }
    EXPECT_GE(names.size(), 23u);
    for (const std::string& name : names) {
        QV::SoundResource resource{QV::SoundDescription()};
        resource.buildChunks(name);
        EXPECT_GT(resource.chunkCount(), 0) << name;
    }
    {
        QV::SoundManager manager(soundtest::loopbackOutput());
        ASSERT_TRUE(manager.loadSoundResources("sound_resources_lua", "default"));
        EXPECT_GT(manager.acquireResource("chip_destroy_sound"), 0);
        EXPECT_EQ(manager.getResource(manager.acquireResource("tile_destroy_sound"))->priority, 11);

        // However busy the effects, a button's click is heard: five of any
        // shipped effect playing leave it room.
        const int click = manager.acquireResource("button_clicked_sound");
        ASSERT_GT(click, 0);
        for (const std::string& name : names) {
            const int id = manager.acquireResource(name);
            const QV::SoundResource* effect = manager.getResource(id);
            if (!effect || effect->group != 0) continue;
            for (int i = 0; i < 5; ++i) ASSERT_GT(manager.play(id), 0) << name;
            const int handle = manager.play(click);
            EXPECT_GT(handle, 0) << "a click over five " << name;
            EXPECT_TRUE(manager.isPlaying(handle)) << name;
            manager.stopAll();
            for (int i = 0; i < 7; ++i) manager.update();
        }
    }
    EXPECT_EQ(qvtest::readFile("QV.log").find("Sound not found"), std::string::npos);
}

}  // namespace
