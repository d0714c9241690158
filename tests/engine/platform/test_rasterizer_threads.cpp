/*
 * Checks how many rasterizer threads are picked for a processor count. It also checks that
 * chooseRasterizerThreads writes that count into LP_NUM_THREADS from this process's affinity mask,
 * leaving a value already set untouched. The second test changes the process environment and puts
 * it back at the end.
 */
#include <gtest/gtest.h>

#include <sched.h>

#include <cstdlib>
#include <string>

#include "platform/gfx/rasterizer_threads.h"

namespace {

using QV::Platform::chooseRasterizerThreads;
using QV::Platform::rasterizerThreadsFor;

TEST(RasterizerThreads, LeaveProcessorsFreeOnlyWhereThereAreSome) {
    const struct {
        int processors, threads;
    } cases[] = {{0, 1}, {1, 1}, {2, 2}, {3, 2}, {4, 2}, {6, 3}, {8, 4}, {16, 8}, {64, 8}};
    // Per the table, up to three processors give one or two threads, and from four on half of
    // them, never more than eight.
    for (const auto& c : cases) EXPECT_EQ(rasterizerThreadsFor(c.processors), c.threads) << c.processors;
}

// The driver reads the variable when it starts; what the user set is theirs.
TEST(RasterizerThreads, SetFromTheProcessorsThisProcessMayUseUnlessTheUserSetIt) {
    const char* before = std::getenv("LP_NUM_THREADS");
    const std::string saved = before ? before : "";
    cpu_set_t set;
    CPU_ZERO(&set);
    // The expected count comes from the processors this process may run on, not from all installed
    // ones.
    ASSERT_EQ(sched_getaffinity(0, sizeof(set), &set), 0);

    unsetenv("LP_NUM_THREADS");
    chooseRasterizerThreads();
    ASSERT_NE(std::getenv("LP_NUM_THREADS"), nullptr);
    EXPECT_EQ(std::string(std::getenv("LP_NUM_THREADS")), std::to_string(rasterizerThreadsFor(CPU_COUNT(&set))));

    setenv("LP_NUM_THREADS", "5", 1);
    chooseRasterizerThreads();
    EXPECT_EQ(std::string(std::getenv("LP_NUM_THREADS")), "5");

    if (before) {
        setenv("LP_NUM_THREADS", saved.c_str(), 1);
    } else {
        unsetenv("LP_NUM_THREADS");
    }
}

}  // namespace
