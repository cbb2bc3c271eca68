/*
 * Checks how the system name, release and version are joined into one line, and that the overload
 * without arguments uses the fields of uname().
 */
#include "Services/Diagnostics/OperatingSystemVersion.h"

#include <gtest/gtest.h>

#include <sys/utsname.h>

namespace ulvo::test {
namespace {

TEST(OperatingSystemVersionTest, JoinsTheKernelFields) {
    const struct {
        const char* system;
        const char* release;
        const char* version;
        const char* expected;
    } cases[] = {
        {"Linux", "6.1.0-18-amd64", "#1 SMP Debian 6.1.76-1", "Linux 6.1.0-18-amd64 (#1 SMP Debian 6.1.76-1)"},
        {"Linux", "6.1.0", "", "Linux 6.1.0"},
        {"", "", "", "unknown"},
    };
    // An empty version also drops its parentheses, and three empty fields give "unknown" instead
    // of an empty text.
    for (const auto& c : cases) {
        EXPECT_EQ(operatingSystemVersionString(c.system, c.release, c.version), c.expected);
    }

    // The real kernel text differs between machines, so the expected value is built from uname()
    // instead of being written out.
    struct utsname names {};
    ASSERT_EQ(uname(&names), 0);
    EXPECT_EQ(operatingSystemVersionString(),
              operatingSystemVersionString(names.sysname, names.release, names.version));
}

} // namespace
} // namespace ulvo::test
