// The social messages, their dispatcher, the offline integration and the request payload.
#include <gtest/gtest.h>

#include "log_system.h"

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "player/remote_storage.h"
#include "social/facebook_data_streamer.h"
#include "social/facebook_integration.h"
#include "social/facebook_message.h"
#include "social/facebook_message_dispatcher.h"
#include "social/facebook_message_listener.h"
#include "social/request_payload.h"

namespace {

// Test listener that logs each message it receives as "name:kind", for example "a:4", into a
// shared vector, then runs its optional hook.
struct Recorder : FacebookMessageListener {
    explicit Recorder(std::vector<std::string>* log, std::string name) : log(log), name(std::move(name)) {}
    void onMessage(const FacebookMessage& message) override {
        log->push_back(name + ":" + std::to_string(message.mKind));
        // The hook runs only after the entry is logged, so a message dispatched from inside the
        // hook logs after its trigger: "b:4" comes before "b:19".
        if (react) react(message);
    }
    // Not owned: the vector must outlive every Recorder that writes to it.
    std::vector<std::string>* log;
    std::string name;
    // Empty unless a test sets it; the empty case only logs.
    std::function<void(const FacebookMessage&)> react;
};

// The integration (with its dispatcher and idle streamer), deleted in shut-down order.
struct SocialWorld {
    // The integration is built here, and later tests count it among the dispatcher's listeners,
    // ahead of any a test adds.
    SocialWorld() : integration(new FacebookIntegration()) {}
    // Members are built in declaration order, so the log system exists before the integration and
    // is destroyed only after the destructor body has deleted everything.
    QV::LogSystem log;
    // Deletes the integration first, then both singletons through instancePointer(), so the next
    // test's instance() calls start from new objects.
    ~SocialWorld() {
        delete integration;
        delete FacebookDataStreamer::instancePointer();
        delete FacebookMessageDispatcher::instancePointer();
    }
    FacebookMessageDispatcher& dispatcher() { return *FacebookMessageDispatcher::instance(); }
    // Builds a message with no payload, so it passes through the dispatcher's session gate like
    // any real message.
    void send(int kind) {
        FacebookMessage message(kind);
        dispatcher().dispatch(message);
    }
    FacebookIntegration* integration;
};

}  // namespace

// Checks the exact request XML for each type, then that reading it back gives the same type and
// the value 1.
TEST(RequestPayload, TextIsExactForEachType) {
    for (const char* type : {"takeLife", "takeSteps", "giveLife"}) {
        EXPECT_EQ(makeRequestData(type),
                  std::string("<?xml version=\"1.0\"?>\n<params type=\"") + type + "\" value=\"1\" />\n");
        const RequestPayload read = readRequestData(makeRequestData(type));
        EXPECT_EQ(read.type, type);
        EXPECT_EQ(read.value, 1);
    }
}

// The type and the value are read independently: a missing type still keeps value 7, and a bad,
// missing or out-of-range value still keeps the type with value 0. A negative value is kept as it
// is.
TEST(RequestPayload, MalformedTextReadsAsEmpty) {
    struct Case {
        const char* text;
        const char* type;
        int value;
    } cases[] = {
        {"", "", 0},
        {"not xml at all", "", 0},
        {"<params type=\"takeLife\" value=\"1\"", "", 0},    // unclosed
        {"<other type=\"takeLife\" value=\"1\"/>", "", 0},   // wrong element
        {"<params value=\"7\"/>", "", 7},                    // no type
        {"<params type=\"takeSteps\"/>", "takeSteps", 0},     // no value
        {"<params type=\"takeSteps\" value=\"x3\"/>", "takeSteps", 0},
        {"<params type=\"takeSteps\" value=\"99999999999\"/>", "takeSteps", 0},  // out of range
        {"<params type=\"giveLife\" value=\"-4\"/>", "giveLife", -4},
    };
    for (const Case& c : cases) {
        const RequestPayload read = readRequestData(c.text);
        EXPECT_EQ(read.type, c.type) << c.text;
        EXPECT_EQ(read.value, c.value) << c.text;
    }
}

// Each kind keeps only the payload field that belongs to it.
TEST(FacebookMessage, OnlyTheKindsPayloadExists) {
    FacebookRequest request;
    request.requestId = "0";
    request.data = std::string(64, 'x');
    FacebookMessage requests(FacebookMessage::RequestsReceived, std::vector<FacebookRequest>{request, request});
    EXPECT_EQ(requests.mRequests.size(), 2u);
    FacebookUserRequest userRequest;
    userRequest.requestId = "r";
    userRequest.values.push_back({"n", 3, "text"});
    FacebookMessage removal(FacebookMessage::RequestRemoved, userRequest);
    EXPECT_EQ(removal.mUserRequest.values.size(), 1u);
    // The same int64_t constructor fills mRequestToken for RequestSent but mUserId for
    // PendingDone.
    FacebookMessage token(FacebookMessage::RequestSent, int64_t(42));
    EXPECT_EQ(token.mRequestToken, 42);
    FacebookMessage done(FacebookMessage::PendingDone, int64_t(7));
    EXPECT_EQ(done.mUserId, 7u);
    // A payload given to a kind that has none is dropped (ASan sees any leak).
    FacebookMessage plain(FacebookMessage::SessionOpened, std::vector<FacebookRequest>{request});
}

// With no session open, every kind listed is held back and only SessionClosed (kind 2) gets
// through. A second add of the same listener is ignored, since otherwise "a:2" would be logged
// twice.
TEST(FacebookMessageDispatcher, GateLetsOnlySessionClosedThroughWhileClosed) {
    SocialWorld world;
    std::vector<std::string> log;
    Recorder a(&log, "a");
    world.dispatcher().addListener(&a);
    world.dispatcher().addListener(&a);  // once only
    for (int kind : {1, 3, 4, 6, 8, 13, 19, 22}) world.send(kind);
    EXPECT_TRUE(log.empty());
    world.send(FacebookMessage::SessionClosed);
    EXPECT_EQ(log, std::vector<std::string>{"a:2"});
}

// Opening a session dispatches kind 1, and the integration's handler, which sits ahead of `a` in
// the dispatcher's list, dispatches kind 6 from inside that walk, so `a` logs 6 before 1. By the
// time kind 1 reaches `a`, the friends list already holds all 29 records.
TEST(FacebookMessageDispatcher, SessionOpenReachesIntegrationFirstAndNestsFriendsReady) {
    SocialWorld world;
    std::vector<std::string> log;
    Recorder a(&log, "a");
    size_t friendsWhenTold = 0;
    a.react = [&](const FacebookMessage& m) {
        if (m.mKind == 1) friendsWhenTold = world.integration->friends.size();
    };
    world.dispatcher().addListener(&a);
    world.integration->openSession();
    // Kind 6 (dispatched by the integration's handler) completes before the outer walk goes on.
    EXPECT_EQ(log, (std::vector<std::string>{"a:6", "a:1"}));
    EXPECT_EQ(friendsWhenTold, 29u);
    world.integration->closeSession();
}

// Trace: `a` logs 4 and removes itself. `b` logs 4, removes `c`, adds `late` and dispatches 19. In
// that inner walk `b` and `late` log 19, and `once` is now false, so `b` does not recurse. The
// outer walk then skips the removed `c` and does not reach `late`, which was added during it.
TEST(FacebookMessageDispatcher, ListenersMayRemoveThemselvesOrOthersDuringAWalk) {
    SocialWorld world;
    // Opening the gate directly lets messages through without building any friend records.
    world.integration->sessionOpen = true;
    std::vector<std::string> log;
    Recorder a(&log, "a"), b(&log, "b"), c(&log, "c");
    auto late = std::make_unique<Recorder>(&log, "late");
    a.react = [&](const FacebookMessage&) { world.dispatcher().removeListener(&a); };  // itself
    // Makes `b` react only on the first kind 4, so the second send below adds and dispatches
    // nothing.
    bool once = true;
    b.react = [&](const FacebookMessage& m) {
        if (m.mKind == 4 && once) {
            once = false;
            world.dispatcher().removeListener(&c);          // a later one
            world.dispatcher().addListener(late.get());     // added: not in this walk
            FacebookMessage inner(19, int64_t(5));           // re-entered
            world.dispatcher().dispatch(inner);
        }
    };
    for (Recorder* r : {&a, &b, &c}) world.dispatcher().addListener(r);
    world.send(4);
    EXPECT_EQ(log, (std::vector<std::string>{"a:4", "b:4", "b:19", "late:19"}));
    log.clear();
    late.reset();  // a destroyed listener is never called again
    world.send(4);
    // Only two entries remain, which shows that `a` and `c` stayed removed and that destroying
    // `late` took it off the list.
    EXPECT_EQ(world.dispatcher().listeners.size(), 2u);  // the integration and b
    world.integration->sessionOpen = false;
}

// The offline session builds 29 friends, and exactly one of them plays the game.
TEST(FacebookIntegration, OpenAndCloseSession) {
    SocialWorld world;
    FacebookIntegration& fb = *world.integration;
    fb.openSession();
    ASSERT_TRUE(fb.sessionOpen);
    ASSERT_EQ(fb.friends.size(), 29u);
    int playing = 0;
    for (FacebookUser* f : fb.friends) playing += f->playsGame ? 1 : 0;
    EXPECT_EQ(playing, 1);
    // Every friend is someone of their own: a name and an id no other has.
    EXPECT_EQ(fb.friends[0]->name, u"Tamsin Reed");
    std::set<std::u16string> names;
    std::set<uint64_t> ids;
    for (FacebookUser* f : fb.friends) {
        names.insert(f->name);
        ids.insert(f->id);
    }
    EXPECT_EQ(names.size(), 29u);
    EXPECT_EQ(ids.size(), 29u);
    EXPECT_TRUE(fb.userDataReady);
    EXPECT_TRUE(fb.friendsReady);
    // Id 0 finds the player's own record. A friend's id is its index plus one, so 2 finds
    // friends[1], and an unknown id gives nullptr.
    EXPECT_EQ(fb.findUser(0), &fb.user);
    EXPECT_EQ(fb.findUser(2), fb.friends[1]);
    EXPECT_EQ(fb.findUser(3), fb.friends[2]);
    EXPECT_EQ(fb.findUser(99), nullptr);

    std::vector<std::string> log;
    Recorder a(&log, "a");
    world.dispatcher().addListener(&a);
    // Closing sends kind 2 to the listeners, empties the friends list and resets the player
    // record: the name is cleared and photoWanted and playsGame are set back to true.
    fb.closeSession();
    EXPECT_EQ(log, std::vector<std::string>{"a:2"});
    EXPECT_FALSE(fb.sessionOpen);
    EXPECT_TRUE(fb.friends.empty());
    EXPECT_TRUE(fb.user.name.empty());
    EXPECT_TRUE(fb.user.photoWanted);
    EXPECT_TRUE(fb.user.playsGame);
    EXPECT_FALSE(fb.userDataReady);
    EXPECT_FALSE(fb.friendsReady);
}

// Without a session, loadRequests dispatches nothing.
TEST(FacebookIntegration, LoadRequestsMakesThreeWhileOpenAndTakesWhatThereIs) {
    SocialWorld world;
    RemoteStorage storage;  // the friends' progress the stand-in fills
    FacebookIntegration& fb = *world.integration;
    std::vector<FacebookRequest> got;
    int messages = 0;
    std::vector<std::string> log;
    Recorder a(&log, "a");
    a.react = [&](const FacebookMessage& m) {
        if (m.mKind == 8) {
            ++messages;
            // Each kind 8 message replaces `got`, so it holds only the latest batch.
            got = m.mRequests;
        }
    };
    world.dispatcher().addListener(&a);
    fb.loadRequests();
    EXPECT_EQ(messages, 0);
    fb.openSession();
    fb.loadRequests();
    ASSERT_EQ(got.size(), 3u);
    const char* types[] = {"takeLife", "takeSteps", "giveLife"};
    // Only friends the player meets in the game (those with progress on the map) send.
    const uint64_t senders[] = {1, 3, 1};
    // Request ids follow the list position, and each request's data matches its type.
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(got[i].requestId, std::to_string(i));
        EXPECT_EQ(got[i].senderId, senders[i]);
        ASSERT_NE(fb.findUser(senders[i]), nullptr);
        EXPECT_EQ(got[i].senderName, fb.findUser(senders[i])->name);
        EXPECT_GT(storage.friendProgress[senders[i]], 0);
        EXPECT_EQ(got[i].data, makeRequestData(types[i]));
    }
    // A sender no longer among the friends sends nothing.
    for (size_t i = 1; i < fb.friends.size(); ++i) delete fb.friends[i];
    fb.friends.resize(1);
    fb.loadRequests();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].requestId, "0");
    EXPECT_EQ(got[1].requestId, "2");
    fb.closeSession();
}

// The stand-in forgets what was answered when the game ends: a gift accepted
// just before a close (or a kill) comes again at the next start, so it is
// never lost though the profile is only saved later.
TEST(FacebookIntegration, AnAcceptedRequestComesBackAtTheNextStart) {
    // The listener is a local, so it is removed before the lambda returns; otherwise the
    // dispatcher would keep a pointer to it after it is gone.
    auto requestIds = [](SocialWorld& world) {
        std::vector<std::string> ids, log;
        Recorder listener(&log, "l");
        listener.react = [&](const FacebookMessage& m) {
            if (m.mKind == 8)
                for (const FacebookRequest& request : m.mRequests) ids.push_back(request.requestId);
        };
        world.dispatcher().addListener(&listener);
        world.integration->loadRequests();
        world.dispatcher().removeListener(&listener);
        return ids;
    };
    {
        SocialWorld world;
        world.integration->openSession();
        world.integration->deleteRequest("1");  // the moves gift, accepted
        EXPECT_EQ(requestIds(world), (std::vector<std::string>{"0", "2"}));
    }
    // A new world has a new integration, so request "1", deleted in the previous one, is listed
    // again.
    SocialWorld next;
    next.integration->openSession();
    EXPECT_EQ(requestIds(next), (std::vector<std::string>{"0", "1", "2"}));
}

// Kind 13 records the request on friend 3. Kind 14 counts pendingCount down from 1 to 0 and sets
// state 2, and its handler dispatches kind 15 first, so `a` logs 15 before 14.
TEST(FacebookIntegration, RequestIdMessagesCountDownAndRemovalsForget) {
    SocialWorld world;
    FacebookIntegration& fb = *world.integration;
    fb.openSession();
    std::vector<std::string> log;
    Recorder a(&log, "a");
    world.dispatcher().addListener(&a);
    FacebookUser* friend3 = fb.findUser(3);
    FacebookUserRequest request;
    request.userId = 3;
    request.requestId = "r1";
    {
        FacebookMessage m(13, request);
        world.dispatcher().dispatch(m);
    }
    EXPECT_EQ(friend3->requestIds, std::vector<std::string>{"r1"});
    EXPECT_EQ(friend3->receivedRequests.size(), 1u);
    EXPECT_EQ(friend3->pendingCount, 0);
    friend3->pendingCount = 1;
    {
        FacebookMessage m(14, request);
        world.dispatcher().dispatch(m);
    }
    EXPECT_EQ(friend3->pendingCount, 0);
    EXPECT_EQ(friend3->state, 2);
    EXPECT_EQ(log, (std::vector<std::string>{"a:13", "a:15", "a:14"}));

    const size_t before = friend3->receivedRequests.size();
    // An unknown user (99), an unknown id ("nope") and a null id all leave friend 3's received
    // requests unchanged.
    for (auto [user, id] : {std::pair<uint64_t, const char*>{99, "r1"}, {3, "nope"}}) {
        FacebookUserRequest r;
        r.userId = user;
        r.requestId = id;
        FacebookMessage m(22, r);
        world.dispatcher().dispatch(m);
    }
    fb.removeRequest(3, nullptr);
    EXPECT_EQ(friend3->receivedRequests.size(), before);
    {
        // A matching user and id remove exactly one received request and empty requestIds.
        FacebookMessage m(22, request);
        world.dispatcher().dispatch(m);
    }
    EXPECT_EQ(friend3->receivedRequests.size(), before - 1);
    EXPECT_TRUE(friend3->requestIds.empty());
    fb.closeSession();
}
