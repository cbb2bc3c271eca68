/*
 * Checks how the application support and temporary directories are chosen from environment
 * variables. Each case sets the variables through a scoped object, asks for the directory, and
 * lets the object's destructor restore the environment before the next case.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

#include "Platform/Shared/UserDirectories.h"

namespace ulvo::platform {
namespace {

// Sets environment variables for one test and puts the old values back.
class ScopedEnvironment {
public:
    explicit ScopedEnvironment(const std::map<std::string, std::optional<std::string>>& values) {
        for (const auto& [name, value] : values) {
            const char* old = std::getenv(name.c_str());
            // Copied into a string because the pointer from getenv may go stale once apply changes
            // the variable. Nullopt records that it was not set at all.
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
            apply(name, value);
        }
    }
    ~ScopedEnvironment() {
        for (const auto& [name, value] : saved_) apply(name, value);
    }

private:
    static void apply(const std::string& name, const std::optional<std::string>& value) {
        // An empty string and nullopt differ here: the first sets the variable to nothing, the
        // second removes it.
        if (value)
            ::setenv(name.c_str(), value->c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }
    std::map<std::string, std::optional<std::string>> saved_;
};

TEST(UserDirectories, ApplicationSupportFollowsTheDataHomeThenTheHomeFolder) {
    struct Case {
        std::optional<std::string> dataHome, home;
        std::optional<std::filesystem::path> expected;
    };
    // A relative or empty data home counts as unset and falls back to the home folder; without an
    // absolute home either, there is no result.
    const Case cases[] = {
        {"/data", "/home/u", "/data"},
        {std::nullopt, "/home/u", "/home/u/.local/share"},
        {"relative/data", "/home/u", "/home/u/.local/share"},
        {"", "/home/u", "/home/u/.local/share"},
        {std::nullopt, std::nullopt, std::nullopt},
        {std::nullopt, "relative-home", std::nullopt},
    };
    for (const auto& c : cases) {
        ScopedEnvironment environment({{"XDG_DATA_HOME", c.dataHome}, {"HOME", c.home}});
        EXPECT_EQ(applicationSupportDirectory(), c.expected)
            << c.dataHome.value_or("(unset)") << " " << c.home.value_or("(unset)");
    }
}

TEST(UserDirectories, TemporaryDirectoryNeedsAnAbsoluteTMPDIR) {
    {
        ScopedEnvironment environment({{"TMPDIR", std::string("/scratch")}});
        EXPECT_EQ(temporaryDirectory(), "/scratch");
    }
    {
        ScopedEnvironment environment({{"TMPDIR", std::string("scratch")}});
        EXPECT_EQ(temporaryDirectory(), "/tmp");
    }
}

} // namespace
} // namespace ulvo::platform
