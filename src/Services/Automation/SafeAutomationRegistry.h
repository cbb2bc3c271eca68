#pragma once

#include <memory>
#include <utility>

namespace ulvo {

class SafeAutomationFacading;

// Where D-Bus actions find the display store: the application puts its store here when the
// application object is created, and the actions other programs run read it. Empty until then,
// so an action that arrives during start-up is told to wait rather than lost in a crash.
//
// Main thread only: the facade is written and read on the main thread, never elsewhere. The
// facade is held strongly.
class SafeAutomationRegistry {
public:
    // The one registry of the process. It lives until the process ends.
    static SafeAutomationRegistry& shared();

    SafeAutomationRegistry() = default;
    SafeAutomationRegistry(const SafeAutomationRegistry&) = delete;
    SafeAutomationRegistry& operator=(const SafeAutomationRegistry&) = delete;

    // The store the actions reach, or none before the application has built it.
    const std::shared_ptr<SafeAutomationFacading>& facade() const { return facade_; }

    // Called by the application once, when it has built its store.
    void setFacade(std::shared_ptr<SafeAutomationFacading> facade) { facade_ = std::move(facade); }

    // Called by the application object as it is torn down, so that its store ends with it (while
    // the event loop it depends on still exists) rather than during the process's exit; a registry
    // that meanwhile holds another facade keeps it.
    void releaseFacade(const SafeAutomationFacading* facade) {
        if (facade_.get() == facade) facade_.reset();
    }

private:
    std::shared_ptr<SafeAutomationFacading> facade_;
};

} // namespace ulvo
