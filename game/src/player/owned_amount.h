#pragma once

#include <cstdint>
#include <limits>
#include <type_traits>

// What a player owns (currencies, stock, hearts, moves, counters, scores) is
// never below 0; a sum on it stops at its type's ceiling instead of wrapping.
template <typename T>
T addOwned(T have, int64_t amount) {
    static_assert(std::is_integral_v<T>, "owned amounts are whole numbers");
    if constexpr (std::is_signed_v<T>) {
        if (have < 0) have = 0;
    }
    T sum;
    if (__builtin_add_overflow(have, amount, &sum)) return amount > 0 ? std::numeric_limits<T>::max() : T(0);
    if constexpr (std::is_signed_v<T>) {
        if (sum < 0) return 0;
    }
    return sum;
}
