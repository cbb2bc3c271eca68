// Placeholder definitions until the DDC facet is built.
#include "Services/DisplayStore/DisplayStore.h"

namespace ulvo {

// Answers false for every display without reading any store state.
bool DisplayStore::isDDCBusy(DisplayID) const {
    return false;
}
void DisplayStore::probeDDC(DisplayID) {}
// Starts nothing, so callers must handle an empty optional.
std::optional<UUID> DisplayStore::startDDCProbe(const DisplaySnapshot&, DDCProbePurpose) {
    return std::nullopt;
}
// Both overloads discard their arguments and return false; a double or std::uint16_t value makes
// no difference.
bool DisplayStore::setDDCControl(DDCVCPCode, double, DisplayID) {
    return false;
}
bool DisplayStore::setDDCControl(DDCVCPCode, std::uint16_t, DisplayID, DDCWriteRequestKind) {
    return false;
}
void DisplayStore::setMode(const DisplayModeSnapshot&, DisplayID) {}

} // namespace ulvo
