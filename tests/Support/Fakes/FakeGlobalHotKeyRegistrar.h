#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Models/HotKeys/HotKeyRegistrationKey.h"
#include "Services/HotKeys/GlobalHotKeyRegistering.h"

namespace ulvo::test {

// A registrar that remembers what it was asked: every reconciled list and every unregisterAll().
// It registers each enabled binding in order, except those named in `refusedStatusByBindingID`
// (refused with that status) and a second binding on keys already held (refused with
// `takenKeysStatus`), and delivers a press synchronously with press().
class FakeGlobalHotKeyRegistrar final : public GlobalHotKeyRegistering {
public:
    static constexpr std::int32_t takenKeysStatus = -9878;

    std::vector<std::vector<GlobalHotKeyBinding>> reconciledLists;
    int unregisterAllCount = 0;
    std::map<std::string, std::int32_t> refusedStatusByBindingID;
    ActivationHandler activationHandler;
    std::vector<GlobalHotKeyBinding> registered;

    void setActivationHandler(ActivationHandler handler) override { activationHandler = std::move(handler); }

    std::set<std::string> registeredBindingIDs() const override {
        std::set<std::string> ids;
        for (const auto& binding : registered) {
            ids.insert(binding.id);
        }
        return ids;
    }

    GlobalHotKeyRegistrationSummary reconcile(const std::vector<GlobalHotKeyBinding>& bindings) override {
        reconciledLists.push_back(bindings);
        registered.clear();
        GlobalHotKeyRegistrationSummary summary;
        summary.isEnabled = true;
        for (const auto& binding : bindings) {
            if (!binding.enabled) {
                continue;
            }
            ++summary.requestedCount;
            const auto refused = refusedStatusByBindingID.find(binding.id);
            const bool taken = std::any_of(registered.begin(), registered.end(), [&](const GlobalHotKeyBinding& held) {
                return HotKeyRegistrationKey::of(held.combination) == HotKeyRegistrationKey::of(binding.combination);
            });
            if (refused != refusedStatusByBindingID.end() || taken) {
                summary.failures.push_back(
                    {binding.id, binding.combination.displayLabel(), taken ? takenKeysStatus : refused->second});
            } else {
                registered.push_back(binding);
            }
        }
        summary.registeredCount = static_cast<int>(registered.size());
        return summary;
    }

    void unregisterAll() override {
        ++unregisterAllCount;
        registered.clear();
    }

    // The ids of the last reconciled list, in order.
    std::vector<std::string> lastReconciledIDs() const {
        std::vector<std::string> ids;
        if (!reconciledLists.empty()) {
            for (const auto& binding : reconciledLists.back()) {
                ids.push_back(binding.id);
            }
        }
        return ids;
    }

    // What the platform does when the user presses a registered hot key; a real registrar posts
    // this to the main queue first.
    void press(const std::string& bindingID) const {
        if (activationHandler) {
            activationHandler(bindingID);
        }
    }
};

} // namespace ulvo::test
