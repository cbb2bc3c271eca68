#pragma once

#include <cstdlib>
#include <optional>
#include <string>

#include "Support/TempDir.h"

namespace ulvo::test {

// Points the application's defaults (ULVO_DEFAULTS_DIR) at a folder of its own for as long as it
// lives, so a test that builds the application shell never reads or writes the user's real
// defaults and never sees what an earlier test left there. Put back afterwards.
class IsolatedDefaultsFolder {
public:
    IsolatedDefaultsFolder() {
        if (const char* before = std::getenv("ULVO_DEFAULTS_DIR")) before_ = before;
        ::setenv("ULVO_DEFAULTS_DIR", (folder_ / "defaults").c_str(), 1);
    }
    ~IsolatedDefaultsFolder() {
        if (before_) {
            ::setenv("ULVO_DEFAULTS_DIR", before_->c_str(), 1);
        } else {
            ::unsetenv("ULVO_DEFAULTS_DIR");
        }
    }
    IsolatedDefaultsFolder(const IsolatedDefaultsFolder&) = delete;
    IsolatedDefaultsFolder& operator=(const IsolatedDefaultsFolder&) = delete;

    const std::filesystem::path& path() const { return folder_.path(); }

private:
    TempDir folder_;
    std::optional<std::string> before_;
};

} // namespace ulvo::test
