#pragma once

#include "Services/DisplayStore/DiagnosticReports.h"
#include "Services/DisplayStore/DisplayStoreTestAccess.h"

namespace ulvo {

// Whether the diagnostics hold the current status message to show a DDC value.
struct DisplayStoreTestAccess::DiagnosticReportsTestAccess {
    static bool& statusMessageRequiresDDCValueRedaction(DiagnosticReports& reports) {
        return reports.statusMessageRequiresDDCValueRedaction_;
    }
};

using DiagnosticReportsTestAccess = DisplayStoreTestAccess::DiagnosticReportsTestAccess;

} // namespace ulvo
