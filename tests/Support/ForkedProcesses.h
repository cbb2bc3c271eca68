#pragma once

#include <functional>

namespace ulvo::test {

// What one child process does once every child is ready; its result is the child's exit status.
using ForkedWork = std::function<bool()>;

// Forks `count` children. Each child runs `prepare(index)` first (for example, loads a stored
// record) and then waits until every child has prepared before it runs the work `prepare`
// returned, so that all of them start from the same stored state and write at the same time.
// Expects every child to exit with status 0.
void runForkedTogether(int count, const std::function<ForkedWork(int index)>& prepare);

} // namespace ulvo::test
