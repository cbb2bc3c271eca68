#include "Services/DDC/Transport/ProcessEpochDDCTransporting.h"

#include "QuillaneDDC/QuillaneDDC.h"

namespace ulvo {

std::uint64_t ProcessEpochDDCTransporting::currentHotplugEpoch() {
    return QuillaneDDCCurrentHotplugEpoch();
}

void ProcessEpochDDCTransporting::advanceHotplugEpoch() {
    QuillaneDDCAdvanceHotplugEpoch();
}

} // namespace ulvo
