// Placeholder definitions until the refresh facet is built.
#include "Services/DisplayStore/DisplayStore.h"

namespace ulvo {

void DisplayStore::refresh(RefreshIntent) {}
void DisplayStore::schedulePassiveViewRefresh() {}
void DisplayStore::startProgressiveFullRefresh(RefreshIntent, const std::map<DisplayID, std::string>&) {}
void DisplayStore::installSystemDisplayEventObserversIfNeeded() {}
void DisplayStore::installApplicationActivationObserver() {}
void DisplayStore::restoreSelectionAfterDisplayRefresh() {}
void DisplayStore::syncRecoverySnapshotsForVisibleDisplays() {}
void DisplayStore::invalidateDisplayScopedHardwareState(DisplayID, bool) {}
void DisplayStore::readDisplayColorSpaceName(DisplayID) {}
void DisplayStore::cancelInFlightColorPathLabRequests() {}
std::string DisplayStore::displayLabel(DisplayID) const {
    return {};
}
std::vector<std::string> DisplayStore::diagnosticRedactionTokens(const std::vector<DisplayColorProfile>&) {
    return {};
}
void DisplayStore::rememberDiagnosticPrivacyTokens(const DisplayColorProfileState&) {}

} // namespace ulvo
