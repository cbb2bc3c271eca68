#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Models/HotKeys/BrightnessHotKeyBinding.h"
#include "Models/HotKeys/GlobalHotKeyBinding.h"
#include "Models/HotKeys/GlobalHotKeyRegistrationSummary.h"
#include "Models/HotKeys/HotKeyCombination.h"
#include "Models/HotKeys/SceneHotKeyBinding.h"

namespace ulvo {

// The binding id of the emergency-recovery hot key.
inline constexpr std::string_view emergencyRecoveryHotKeyBindingID = "emergency-recovery";

// The stored hot-key settings that decide what is registered.
struct GlobalHotKeySettings {
    bool sceneHotKeysEnabled = false;
    std::vector<SceneHotKeyBinding> sceneHotKeyBindings;
    bool emergencyRecoveryHotKeyEnabled = false;
    HotKeyCombination emergencyRecoveryHotKeyCombination;
    bool brightnessHotKeysEnabled = false;
    std::vector<BrightnessHotKeyBinding> brightnessHotKeyBindings;

    bool operator==(const GlobalHotKeySettings&) const = default;
};

// The store's three family summaries, replaced together on every reconciliation.
struct GlobalHotKeyRegistrationSummaries {
    GlobalHotKeyRegistrationSummary scene;
    GlobalHotKeyRegistrationSummary emergencyRecovery;
    GlobalHotKeyRegistrationSummary brightness;

    // What the families show when nothing is registered at all: each requests its number of
    // stored bindings (the emergency key counts as 1), registers none and is not enabled.
    static GlobalHotKeyRegistrationSummaries nothingRegistered(const GlobalHotKeySettings& settings);

    bool operator==(const GlobalHotKeyRegistrationSummaries&) const = default;
};

// The bindings one reconciliation registers, by family.
//
// The emergency-recovery key is the way out of an unusable picture, so it must never lose its key
// to another binding: it is registered first, and every scene or brightness binding that claims
// the same key (same key code and same set of modifiers, whatever the labels or the order the
// modifiers are stored in: HotKeyRegistrationKey) is left out of the registration and out of its
// family's summary. With the emergency key off, nothing is reserved.
struct GlobalHotKeyRegistrationPlan {
    // Empty, or the one emergency-recovery binding.
    std::vector<GlobalHotKeyBinding> emergencyRecoveryBindings;
    // With the family on: the stored scene bindings whose scene still exists, in stored order.
    std::vector<GlobalHotKeyBinding> sceneBindings;
    // With the family on: every stored brightness binding, in stored order.
    std::vector<GlobalHotKeyBinding> brightnessBindings;

    static GlobalHotKeyRegistrationPlan make(const GlobalHotKeySettings& settings,
                                             const std::set<std::string>& availableSceneIDs);

    // The list handed to the registrar: the emergency binding, then the scene bindings, then the
    // brightness bindings. Disabled bindings stay in it (the registrar skips them).
    std::vector<GlobalHotKeyBinding> registrationList() const;

    // The family summaries after the registrar answered `combined` and now holds
    // `registeredBindingIDs`.
    GlobalHotKeyRegistrationSummaries summaries(const GlobalHotKeySettings& settings,
                                                const GlobalHotKeyRegistrationSummary& combined,
                                                const std::set<std::string>& registeredBindingIDs) const;

    bool operator==(const GlobalHotKeyRegistrationPlan&) const = default;
};

// One family's summary. Not enabled: requests `disabledCount`, registers none, no failures.
// Enabled: requests every binding of `bindings` (enabled or not), counts those the registrar holds
// and keeps the combined failures of these bindings in the combined order.
GlobalHotKeyRegistrationSummary hotKeyRegistrationSummary(const std::vector<GlobalHotKeyBinding>& bindings,
                                                          const GlobalHotKeyRegistrationSummary& combinedSummary,
                                                          const std::set<std::string>& registeredBindingIDs,
                                                          int disabledCount, bool isEnabled);

// The status line after a reconciliation, in Korean: the first failure when any binding failed,
// "nothing to register" when nothing was registered, else the registered count.
std::string globalHotKeyStatusMessage(const GlobalHotKeyRegistrationSummary& summary);

} // namespace ulvo
