/*
 * Checks that an absolute HOME is returned as it stands, and that a missing, empty or relative one
 * gives way to the directory in the current user's database entry.
 */
#include "Services/Diagnostics/DiagnosticHomeDirectory.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

namespace ulvo::test {
namespace {

TEST(DiagnosticHomeDirectoryTest, TakesAnAbsoluteHomeElseTheUserDatabase) {
    const auto with = [](std::optional<std::string> home) {
        return diagnosticHomeDirectory([home](const char* name) -> std::optional<std::string> {
            return std::string(name) == "HOME" ? home : std::nullopt;
        });
    };
    EXPECT_EQ(with("/var/lib/kim"), "/var/lib/kim");

    const auto* entry = getpwuid(getuid());
    // Worked out from the real entry, so the test holds on any account; with no absolute directory
    // there, nullopt is expected.
    const std::optional<std::string> database = entry != nullptr && entry->pw_dir != nullptr && entry->pw_dir[0] == '/'
                                                    ? std::optional<std::string>(entry->pw_dir)
                                                    : std::nullopt;
    EXPECT_EQ(with(std::nullopt), database);
    EXPECT_EQ(with(""), database);
    EXPECT_EQ(with("relative/home"), database);
}

} // namespace
} // namespace ulvo::test
