#pragma once

// The row of the Wayland compositors that offer the wlroots protocols (sway among them): their
// output management for the displays, their gamma control for colour tables.

namespace ulvo::platform {

struct Desktop;

const Desktop& waylandDesktopRow();

} // namespace ulvo::platform
