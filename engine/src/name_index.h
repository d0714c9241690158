#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace QV {

// Objects with a public `mName`, found by name: the first one added under a
// name stays. Open addressing over (hash, pointer) slots, never more than
// half full: one block for all of them, where a node-based map would make an
// allocation per name. Holds the pointers only; names must not change.
template <class T>
class NameIndex {
public:
    T* find(std::string_view name) const {
        if (mSlots.empty()) return nullptr;
        const size_t hash = hashOf(name);
        for (size_t at = hash & mask();; at = (at + 1) & mask()) {
            const Slot& slot = mSlots[at];
            if (!slot.item) return nullptr;
            if (slot.hash == hash && slot.item->mName == name) return slot.item;
        }
    }

    // False, and nothing stored, when the name is there already.
    bool add(T* item) {
        if ((mCount + 1) * 2 > mSlots.size()) grow((mCount + 1) * 2);
        const size_t hash = hashOf(item->mName);
        for (size_t at = hash & mask();; at = (at + 1) & mask()) {
            Slot& slot = mSlots[at];
            if (!slot.item) {
                slot = Slot{hash, item};
                ++mCount;
                return true;
            }
            if (slot.hash == hash && slot.item->mName == item->mName) return false;
        }
    }

    void reserve(size_t count) {
        if (count * 2 > mSlots.size()) grow(count * 2);
    }

private:
    struct Slot {
        size_t hash = 0;
        T* item = nullptr;
    };

    static size_t hashOf(std::string_view name) { return std::hash<std::string_view>()(name); }
    size_t mask() const { return mSlots.size() - 1; }

    // To the power of two that holds at least `slots`, every item placed again.
    void grow(size_t slots) {
        size_t size = 16;
        while (size < slots) size *= 2;
        std::vector<Slot> old(size);
        old.swap(mSlots);
        for (const Slot& slot : old) {
            if (!slot.item) continue;
            size_t at = slot.hash & mask();
            while (mSlots[at].item) at = (at + 1) & mask();
            mSlots[at] = slot;
        }
    }

    std::vector<Slot> mSlots;
    size_t mCount = 0;
};

}  // namespace QV
