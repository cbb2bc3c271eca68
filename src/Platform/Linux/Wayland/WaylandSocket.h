#pragma once

#include <functional>
#include <optional>
#include <string>

namespace ulvo::platform {

// Where a Wayland compositor listens, from the environment given (never the process's own, so
// that tests and the backend choice see the same thing): WAYLAND_DISPLAY when it is an absolute
// path, else that name (or `defaultName` when WAYLAND_DISPLAY is unset or empty) inside
// XDG_RUNTIME_DIR, which must then be an absolute path. Nothing when no path can be made.
std::optional<std::string> waylandSocketPath(
    const std::function<std::optional<std::string>(const char* name)>& environment,
    const std::optional<std::string>& defaultName);

// Connects a close-on-exec stream socket to the compositor at `socketPath`. The descriptor, or -1
// with the reason in `error`.
int connectWaylandSocket(const std::string& socketPath, std::string* error);

// Whether a compositor accepts a connection at `socketPath` (the connection is closed at once).
bool waylandCompositorAnswers(const std::string& socketPath);

} // namespace ulvo::platform
