/*
 * Decides whether a display's rows may take a value by looking its ID up in six collections of the
 * store's state; being found in a single one is enough to refuse.
 */
#include "Views/Components/MonitorRowAvailability.h"

#include "Services/DisplayStore/DisplayStoreState.h"

namespace ulvo {

bool monitorRowsTakeValues(const DisplayStoreState& state, DisplayID displayID) {
    return !state.ddcProbeBusyDisplayIDs.value().contains(displayID) &&
           !state.ddcProbeSettlingDisplayIDs.value().contains(displayID) &&
           !state.ddcProbePhysicalLeaseRequestIDs.value().contains(displayID) &&
           !state.ddcWritePhysicalLeaseRequestIDs.value().contains(displayID) &&
           !state.ddcVCPDumpBusyDisplayIDs.value().contains(displayID) &&
           !state.ddcVCPDumpSettlingDisplayIDs.value().contains(displayID);
}

} // namespace ulvo
