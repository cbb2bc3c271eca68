#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Support/RunCommand.h"

namespace ulvo::test {

class BackgroundProcess;
class PrivateSessionBus;

// KDE's compositor for tests: a virtual KWin with two 1920x1080 outputs (Virtual-0 and
// Virtual-1, one mode each), on a private session bus of its own. Debian's kwin_wayland carries a
// file capability that a container refuses to exec, so a copy of it runs (a copy carries none).
// As root it runs as "nobody" (through setpriv) in a runtime folder that user owns; root reaches
// its socket all the same. kscreen-doctor, KDE's own display tool, reads it back from outside.
// Starting takes a few seconds: a test suite shares one.
class RealKwin {
public:
    // Why KWin cannot be run here (it, kscreen-doctor, Qt 5's Wayland platform or setpriv is
    // missing); nothing when it can.
    static std::optional<std::string> unavailableReason();

    explicit RealKwin(const std::filesystem::path& folder);
    ~RealKwin();
    RealKwin(const RealKwin&) = delete;
    RealKwin& operator=(const RealKwin&) = delete;

    const std::optional<std::string>& failure() const { return failure_; }
    // Where its Wayland socket is, as WAYLAND_DISPLAY and XDG_RUNTIME_DIR name it.
    const std::string& waylandDisplay() const { return waylandDisplay_; }
    std::filesystem::path runtimeFolder() const;
    std::string socketPath() const;
    const std::string& busAddress() const;

    // kscreen-doctor with `arguments` against this KWin.
    CommandResult kscreenDoctor(const std::vector<std::string>& arguments) const;
    // Every output as `kscreen-doctor -j` prints it, by name; empty when it cannot be read.
    std::map<std::string, nlohmann::json> outputs() const;

private:
    std::filesystem::path folder_;
    std::string waylandDisplay_ = "ulvo-kwin";
    std::unique_ptr<PrivateSessionBus> bus_;
    std::unique_ptr<BackgroundProcess> process_;
    std::optional<std::string> failure_;
};

} // namespace ulvo::test
