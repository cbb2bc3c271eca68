#pragma once

#include <cstdlib>
#include <string_view>

namespace ulvo::test {

// Whether this run draws with the fonts a user of the Debian package has: CTest's second pass over
// the drawn-text checks and keyboard walks (the tests named DebianFonts.*) names
// tests/Support/DebianDefaultFonts.conf as fontconfig's configuration. By hand:
//   FONTCONFIG_FILE=$PWD/tests/Support/DebianDefaultFonts.conf build/tests/ulvo_views_tests ...
inline bool drawsWithDebianDefaultFonts() {
    const char* configuration = std::getenv("FONTCONFIG_FILE");
    return configuration && std::string_view(configuration).ends_with("/DebianDefaultFonts.conf");
}

} // namespace ulvo::test
