// Placeholder definitions until the hot-key facet is built.
#include "Services/DisplayStore/DisplayStore.h"

namespace ulvo {

void DisplayStore::installHotKeyHandlers() {}
void DisplayStore::reconcileGlobalHotKeys(bool) {}
void DisplayStore::handleGlobalHotKey(const std::string&) {}

} // namespace ulvo
