#pragma once

#include <chrono>
#include <string>

namespace ulvo::test {

// What an X server started with `-displayfd` writes on that descriptor: its display number and a
// line feed. Read until the line ends, the server closes its end, or `limit` passes (a server
// that never comes up); the caller closes `descriptor`. Whatever was read, possibly nothing.
std::string readDisplayNumberLine(int descriptor, std::chrono::milliseconds limit);

} // namespace ulvo::test
