#pragma once

#include "Services/HotKeys/GlobalHotKeyRegistering.h"

namespace ulvo {

// The registrar of a desktop where system-wide hot keys cannot be registered yet: every enabled
// binding is reported as not registered, with `statusCode`, so the settings show why the keys do
// nothing instead of pretending they work.
class UnavailableGlobalHotKeyRegistrar final : public GlobalHotKeyRegistering {
public:
    // The status each refused binding reports (the platform's "operation not supported").
    static constexpr std::int32_t statusCode = -9870;

    void setActivationHandler(ActivationHandler) override {}
    std::set<std::string> registeredBindingIDs() const override { return {}; }
    GlobalHotKeyRegistrationSummary reconcile(const std::vector<GlobalHotKeyBinding>& bindings) override {
        GlobalHotKeyRegistrationSummary summary;
        summary.isEnabled = true;
        for (const auto& binding : bindings) {
            if (!binding.enabled) {
                continue;
            }
            ++summary.requestedCount;
            summary.failures.push_back({binding.id, binding.combination.displayLabel(), statusCode});
        }
        return summary;
    }
    void unregisterAll() override {}
};

} // namespace ulvo
