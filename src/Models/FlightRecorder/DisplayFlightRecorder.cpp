/*
 * Grows a bounded event log in which only the last entry is tried for folding, so differing events
 * A, B, A stay three entries.
 */
#include "Models/FlightRecorder/DisplayFlightRecorder.h"

#include <iterator>

namespace ulvo {

void DisplayFlightRecorder::append(const DisplayFlightRecorderEvent& event) {
    if (!entries.empty() && entries.back().canCoalesce(event)) {
        entries.back() = entries.back().coalesced(event);
    } else {
        entries.push_back(event);
    }
    // The test also keeps the unsigned subtraction from wrapping; 81 entries at capacity 80 lose
    // one.
    if (entries.size() > capacity) {
        entries.erase(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(entries.size() - capacity));
    }
}

} // namespace ulvo
