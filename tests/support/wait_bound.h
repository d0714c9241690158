#pragma once

#include <chrono>

namespace qvtest {

// The longest a test waits for a program it drives (to write a line, to end),
// or for its own background work: past it the wait fails naming what it
// waited for, well within ctest's limit of ten minutes a test, however busy
// the machine.
constexpr std::chrono::minutes kWaitBound{5};

}  // namespace qvtest
