#pragma once

#include <chrono>
#include <string>

namespace qvtest {

// The longest a test waits for a program it drives (to write a line, to end),
// or for its own background work: past it the wait fails naming what it
// waited for, well within ctest's limit of ten minutes a test, however busy
// the machine.
constexpr std::chrono::minutes kWaitBound{5};

// Once a wait of a test has given up, the test's later waits give up at once:
// a test that waits on a hung program several times fails naming it within one
// bound instead of passing ctest's limit.
//
// Whether a wait for `what` may begin. When an earlier wait of the running test
// gave up, the test fails naming both and the caller gives up without waiting.
bool mayWait(const std::string& what);
// A wait for `what` that gave up: the running test's later waits do not wait.
void noteGaveUp(const std::string& what);

}  // namespace qvtest
