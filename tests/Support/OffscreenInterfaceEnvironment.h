#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace ulvo::test {

// The environment for running the real `ulvo` interface once, offscreen, over a world, defaults
// and runtime folder of its own in `dir`: it ends as soon as its window is up.
inline std::map<std::string, std::string> offscreenInterfaceEnvironment(const std::filesystem::path& dir) {
    return {
        {"ULVO_PLATFORM", "simulated"},
        {"ULVO_SIMULATION", (dir / "world.json").string()},
        {"ULVO_DEFAULTS_DIR", (dir / "defaults").string()},
        {"TMPDIR", dir.string()},
        {"XDG_RUNTIME_DIR", dir.string()},
        {"DISPLAY", ""},
        {"WAYLAND_DISPLAY", ""},
        {"QT_QPA_PLATFORM", "offscreen"},
        {"ULVO_INTERFACE_SMOKE_TEST", "1"},
    };
}

} // namespace ulvo::test
