#pragma once

#include <cstddef>
#include <vector>

#include "Models/FlightRecorder/DisplayFlightRecorderEvent.h"

namespace ulvo {

// A short, bounded, in-memory log of recent display events, oldest first. Runs of equal events
// fold into one entry so that a flapping display or a repeated failure does not push everything
// else out. Never saved; a plain value owned by the display store on the main thread.
struct DisplayFlightRecorder {
    // The most entries the application keeps.
    static constexpr std::size_t applicationCapacity = 80;

    std::size_t capacity = applicationCapacity;
    std::vector<DisplayFlightRecorderEvent> entries;

    // Folds `event` into the last entry when it can, else adds it; then drops the oldest entries
    // beyond the capacity.
    void append(const DisplayFlightRecorderEvent& event);

    bool operator==(const DisplayFlightRecorder&) const = default;
};

} // namespace ulvo
