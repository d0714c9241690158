#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "name_index.h"

namespace {

struct Named {
    std::string mName;
};

// Each name finds the first item added under it, through every growth of the
// table; names never added find nothing.
TEST(NameIndex, FirstItemOfEachNameThroughGrowth) {
    std::vector<std::unique_ptr<Named>> items;
    QV::NameIndex<Named> index;
    EXPECT_EQ(index.find("p0"), nullptr);
    for (int i = 0; i < 5000; ++i) {
        items.push_back(std::make_unique<Named>(Named{"p" + std::to_string(i)}));
        EXPECT_TRUE(index.add(items.back().get()));
    }
    Named again{"p17"};
    EXPECT_FALSE(index.add(&again));
    for (int i = 0; i < 5000; ++i) ASSERT_EQ(index.find("p" + std::to_string(i)), items[size_t(i)].get()) << i;
    for (const char* absent : {"p5000", "P1", "p", "", "p17 "}) EXPECT_EQ(index.find(absent), nullptr) << absent;
}

}  // namespace
