// Placeholder definitions until the media-key facet is built.
#include "Services/DisplayStore/DisplayStore.h"

namespace ulvo {

void DisplayStore::installMediaKeyHandlers() {}
void DisplayStore::cancelMediaKeyTasks() {}
void DisplayStore::reconcileMediaKeyInterception(bool) {}
void DisplayStore::updateMediaKeyAdmissionSnapshot() {}
void DisplayStore::pruneMediaKeyAdjustmentsForCurrentDisplayKeys() {}
void DisplayStore::discardMediaKeyAdjustments(DisplayID) {}
void DisplayStore::scheduleMediaKeyDrain(DisplayID) {}
void DisplayStore::drainDeferredMediaKeyDDCAdjustment(DisplayID, const UUID&) {}

} // namespace ulvo
