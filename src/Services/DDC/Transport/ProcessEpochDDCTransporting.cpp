/*
 * Forwards both epoch calls to the DDC library, which keeps the epoch for the whole process.
 */
#include "Services/DDC/Transport/ProcessEpochDDCTransporting.h"

#include "DDCCI/DDCCI.h"

namespace ulvo {

std::uint64_t ProcessEpochDDCTransporting::currentHotplugEpoch() {
    return DDCCICurrentHotplugEpoch();
}

void ProcessEpochDDCTransporting::advanceHotplugEpoch() {
    DDCCIAdvanceHotplugEpoch();
}

} // namespace ulvo
