/*
 * Changes process environment variables and undoes the changes from a stack of earlier values,
 * which set() pushes and restore() unwinds.
 */
#include "Support/EnvironmentOverrides.h"

#include <cstdlib>

namespace ulvo::test {

EnvironmentOverrides::~EnvironmentOverrides() {
    restore();
}

void EnvironmentOverrides::set(const std::string& name, const std::string& value) {
    const char* previous = std::getenv(name.c_str());
    // Copied before setenv, which may invalidate the pointer from getenv; nullopt marks a variable
    // that did not exist, as distinct from an empty one.
    saved_.emplace_back(name, previous ? std::optional<std::string>(previous) : std::nullopt);
    ::setenv(name.c_str(), value.c_str(), 1);
}

void EnvironmentOverrides::restore() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
        if (it->second) {
            ::setenv(it->first.c_str(), it->second->c_str(), 1);
        } else {
            ::unsetenv(it->first.c_str());
        }
    }
    // Emptied so that the destructor has nothing to put back after an explicit restore().
    saved_.clear();
}

void useOwnSimulatedWorld(EnvironmentOverrides& environment, const std::filesystem::path& folder) {
    environment.set("ULVO_PLATFORM", "simulated");
    environment.set("ULVO_SIMULATION", (folder / "world.json").string());
    environment.set("ULVO_DEFAULTS_DIR", (folder / "defaults").string());
    environment.set("ULVO_DDC_IN_PROCESS", "1");
}

} // namespace ulvo::test
