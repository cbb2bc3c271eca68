#pragma once

#include <cstdio>
#include <cstdlib>

namespace ulvo::fuzz {

// Stops the run when a property every input must keep is broken: libFuzzer records the input as
// a crash, and the seed driver fails its test. `what` names the property.
inline void require(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "fuzz property broken: %s\n", what);
    std::abort();
}

} // namespace ulvo::fuzz
