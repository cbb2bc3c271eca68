#pragma once

#include <optional>

#include "Services/DDC/Controller/DDCOperationResult.h"
#include "Models/DDC/Dump/VCPDumpReport.h"
#include "Foundation/PendingResult.h"

namespace ulvo {

// A read that a dump abandoned on its time limit (or its cancellation) and that may still be on
// the wire; it answers once it has come back from the monitor.
using VCPDumpInFlightRead = PendingResult<DDCControlResult>;

// What a dump run gives.
struct VCPDumpResult {
    VCPDumpReport report;
    // Present when a read is still outstanding: the monitor must be kept free of other DDC
    // traffic until it has answered.
    std::optional<VCPDumpInFlightRead> inFlightReadTask;
};

} // namespace ulvo
