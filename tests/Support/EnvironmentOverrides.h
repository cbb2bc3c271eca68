#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ulvo::test {

// Environment variables a test sets for its run, each put back as it was before (or removed again
// where it was not set) by restore() or, at the latest, when this goes away; the one set last is
// put back first, so a variable set twice ends as it was before the first.
class EnvironmentOverrides {
public:
    EnvironmentOverrides() = default;
    ~EnvironmentOverrides();
    EnvironmentOverrides(const EnvironmentOverrides&) = delete;
    EnvironmentOverrides& operator=(const EnvironmentOverrides&) = delete;

    // Sets `name` to `value`, keeping what it was.
    void set(const std::string& name, const std::string& value);
    // Puts back every variable set so far.
    void restore();

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Sets what makes the platform this process builds a simulated world of `folder`'s own (its
// world.json), with the settings suite in `folder`/defaults and DDC/CI answered in this process.
void useOwnSimulatedWorld(EnvironmentOverrides& environment, const std::filesystem::path& folder);

} // namespace ulvo::test
