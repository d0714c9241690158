#include "support/wait_bound.h"

#include <gtest/gtest.h>

#include <mutex>

namespace qvtest {

namespace {

struct GaveUp {
    std::mutex mutex;
    // The test whose wait gave up (none outside a test: a benchmark's cases
    // each wait on their own) and what it waited for.
    const ::testing::TestInfo* test = nullptr;
    std::string what;
};

GaveUp& gaveUp() {
    static GaveUp state;
    return state;
}

const ::testing::TestInfo* runningTest() { return ::testing::UnitTest::GetInstance()->current_test_info(); }

// A give-up belongs to one run of a test: a test repeated in one process
// (--gtest_repeat) waits again each time.
class ForgetAtTestStart : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        GaveUp& state = gaveUp();
        std::lock_guard<std::mutex> lock(state.mutex);
        state.test = nullptr;
        state.what.clear();
    }
};

// Every program that waits links this file, and so listens before its tests run.
const bool kListening = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new ForgetAtTestStart);
    return true;
}();

}  // namespace

bool mayWait(const std::string& what) {
    const ::testing::TestInfo* test = runningTest();
    GaveUp& state = gaveUp();
    std::string earlier;
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        if (!test || state.test != test) return true;
        earlier = state.what;
    }
    ADD_FAILURE() << "did not wait for " << what << ": this test gave up waiting for " << earlier << " already";
    return false;
}

void noteGaveUp(const std::string& what) {
    const ::testing::TestInfo* test = runningTest();
    if (!test) return;
    GaveUp& state = gaveUp();
    std::lock_guard<std::mutex> lock(state.mutex);
    // The first is what the test failed on.
    if (state.test == test) return;
    state.test = test;
    state.what = what;
}

}  // namespace qvtest
