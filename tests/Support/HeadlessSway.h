#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Support/RunCommand.h"

namespace ulvo::test {

class BackgroundProcess;

// The path of a program sway's tests use (sway, swaymsg, setpriv...), where it is installed.
std::optional<std::string> swayProgramPath(const char* name);

// A real wlroots compositor for tests: sway without a screen (its headless backend), started in
// `runtime`, which becomes its XDG_RUNTIME_DIR. sway refuses to run as root: as root the
// compositor runs as "nobody" in a runtime folder that user owns (root reaches its sockets all the
// same); as anyone else, as that user.
class HeadlessSway {
public:
    // `extraConfiguration` is added to sway's configuration file.
    explicit HeadlessSway(const std::filesystem::path& runtime, const std::string& extraConfiguration = {});
    ~HeadlessSway();
    HeadlessSway(const HeadlessSway&) = delete;
    HeadlessSway& operator=(const HeadlessSway&) = delete;

    bool ready() const { return !ipcSocket_.empty() && !waylandDisplay_.empty(); }
    std::string whyNotReady() const;
    const std::string& waylandDisplay() const { return waylandDisplay_; }
    std::string socketPath() const { return (runtime_ / waylandDisplay_).string(); }
    const std::string& ipcSocketPath() const { return ipcSocket_; }

    CommandResult swaymsg(std::vector<std::string> arguments) const;

    // sway's own view of its active outputs, by name.
    std::map<std::string, nlohmann::json> outputs() const;

private:
    std::filesystem::path runtime_;
    std::unique_ptr<BackgroundProcess> process_;
    std::string ipcSocket_;
    std::string waylandDisplay_;
};

} // namespace ulvo::test
