#pragma once

// The row of the simulated world: the displays, monitors and keys of one world file, used only when
// ULVO_PLATFORM names it or ULVO_SIMULATION names a world where no desktop answers.

namespace ulvo::platform {
struct Desktop;
}

namespace ulvo::platform::sim {

const Desktop& simulatedDesktopRow();

} // namespace ulvo::platform::sim
