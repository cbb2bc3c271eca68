#pragma once

#include "Models/Diagnostics/DiagnosticReport.h"
#include "Foundation/JSONWriter.h"

namespace ulvo {

// The writer of diagnostic reports: pretty-printed, every object's members sorted by name,
// ISO-8601 dates, so the same report always gives the same bytes. There is no reading
// counterpart; the system never reads a report back.
struct DiagnosticReportCoder {
    static constexpr const char* defaultFileName = "Ulvo-Diagnostic-Report.json";

    JSONWriter encoder{JSONLayout::pretty};

    // The report's bytes, or the writer's error (a number JSON cannot hold, such as a refresh
    // rate that is not finite), in which case there is no text at all.
    JSONWriteResult encode(const DiagnosticReport& report) const;
};

} // namespace ulvo
