#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "player/owned_amount.h"

namespace {

constexpr int32_t kMax32 = std::numeric_limits<int32_t>::max();
constexpr uint32_t kMaxU32 = std::numeric_limits<uint32_t>::max();
constexpr uint64_t kMaxU64 = std::numeric_limits<uint64_t>::max();

// Sums on what a player owns stop at the type's ceiling and at 0, whatever
// the amount's sign and size; a negative holding counts as 0.
TEST(OwnedAmount, SumsStopAtTheCeilingAndAtZero) {
    const struct {
        int32_t have;
        int64_t amount;
        int32_t sum;
    } signedCases[] = {
        {350, 50, 400},
        {2147483600, 50, 2147483647},
        {kMax32, 1, kMax32},
        {kMax32, kMax32, kMax32},
        {kMax32, INT64_MAX, kMax32},
        {kMax32, -1, kMax32 - 1},
        {10, -110, 0},
        {0, INT64_MIN, 0},
        {-5, 3, 3},
        {std::numeric_limits<int32_t>::min(), -1, 0},
    };
    for (const auto& c : signedCases) {
        SCOPED_TRACE(std::to_string(c.have) + " + " + std::to_string(c.amount));
        EXPECT_EQ(addOwned(c.have, c.amount), c.sum);
    }
    EXPECT_EQ(addOwned(kMaxU32, 1), kMaxU32);
    EXPECT_EQ(addOwned(uint32_t(1), -2), 0u);
    EXPECT_EQ(addOwned(kMaxU64 - 3, 7), kMaxU64);
    EXPECT_EQ(addOwned(kMaxU64, -1), kMaxU64 - 1);
}

}  // namespace
