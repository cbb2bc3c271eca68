#pragma once

#include "Services/DisplayStore/MonitorControls.h"
#include "Services/DisplayStore/DisplayStoreTestAccess.h"

namespace ulvo {

// What probes and writes of this run recorded about each monitor and its connection.
struct DisplayStoreTestAccess::MonitorControlsTestAccess {
    static MonitorControlRecords& ddcEvidence(DisplayStore& store) { return store.monitorControls().evidence_; }
};

using MonitorControlsTestAccess = DisplayStoreTestAccess::MonitorControlsTestAccess;

} // namespace ulvo
