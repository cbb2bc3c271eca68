/*
 * Turns the stored hot-key settings into the bindings to register and, after registration, into
 * one summary per family. make builds the family lists, registrationList joins them for one
 * registration pass, and summaries splits the combined result by binding id. The settings given to
 * summaries must be those the plan was made from, because they decide whether a family is counted
 * from the plan or from its stored bindings. The status text is made from a single summary.
 */
#include "Models/HotKeys/GlobalHotKeyRegistrationPlan.h"

#include <algorithm>

#include "Models/HotKeys/HotKeyRegistrationKey.h"

namespace ulvo {
namespace {

// Compares registration keys, because HotKeyCombination equality also covers the label and would
// miss the same key under another label. Without a reserved key nothing matches.
bool claimsReservedKey(const std::optional<HotKeyRegistrationKey>& reserved, const HotKeyCombination& combination) {
    return reserved && HotKeyRegistrationKey::of(combination) == *reserved;
}

} // namespace

GlobalHotKeyRegistrationSummaries GlobalHotKeyRegistrationSummaries::nothingRegistered(
    const GlobalHotKeySettings& settings) {
    GlobalHotKeyRegistrationSummaries summaries;
    // Counts the stored bindings, including disabled ones and those make would drop because their
    // scene is gone.
    summaries.scene.requestedCount = static_cast<int>(settings.sceneHotKeyBindings.size());
    summaries.emergencyRecovery.requestedCount = 1;
    summaries.brightness.requestedCount = static_cast<int>(settings.brightnessHotKeyBindings.size());
    return summaries;
}

GlobalHotKeyRegistrationPlan GlobalHotKeyRegistrationPlan::make(const GlobalHotKeySettings& settings,
                                                                const std::set<std::string>& availableSceneIDs) {
    GlobalHotKeyRegistrationPlan plan;
    std::optional<HotKeyRegistrationKey> reserved;
    // This must run before the scene loop, which tests each binding against the key set here.
    if (settings.emergencyRecoveryHotKeyEnabled) {
        reserved = HotKeyRegistrationKey::of(settings.emergencyRecoveryHotKeyCombination);
        plan.emergencyRecoveryBindings.push_back(GlobalHotKeyBinding{std::string(emergencyRecoveryHotKeyBindingID),
                                                                     GlobalHotKeyCommand::emergencyRecovery(), true,
                                                                     settings.emergencyRecoveryHotKeyCombination});
    }
    if (settings.sceneHotKeysEnabled) {
        for (const auto& binding : settings.sceneHotKeyBindings) {
            // With only scene "a" available, a binding for scene "b" is dropped, and so is one for
            // "a" on the reserved key. Dropped bindings do not count as requested while the family
            // is on.
            if (!availableSceneIDs.contains(binding.sceneID) || claimsReservedKey(reserved, binding.combination)) {
                continue;
            }
            // The enabled flag is copied and not tested, so a disabled binding stays in the plan
            // and counts as requested.
            plan.sceneBindings.push_back(GlobalHotKeyBinding{binding.id, GlobalHotKeyCommand::scene(binding.sceneID),
                                                             binding.enabled, binding.combination});
        }
    }
    // Brightness bindings are not held against the emergency key here: one on that key is passed
    // on, and the registrar's refusal shows as a failure in the brightness summary.
    if (settings.brightnessHotKeysEnabled) {
        for (const auto& binding : settings.brightnessHotKeyBindings) {
            plan.brightnessBindings.push_back(GlobalHotKeyBinding{
                binding.id, GlobalHotKeyCommand::brightness(binding.direction), binding.enabled, binding.combination});
        }
    }
    return plan;
}

std::vector<GlobalHotKeyBinding> GlobalHotKeyRegistrationPlan::registrationList() const {
    std::vector<GlobalHotKeyBinding> list = sceneBindings;
    list.insert(list.end(), emergencyRecoveryBindings.begin(), emergencyRecoveryBindings.end());
    list.insert(list.end(), brightnessBindings.begin(), brightnessBindings.end());
    return list;
}

GlobalHotKeyRegistrationSummaries GlobalHotKeyRegistrationPlan::summaries(
    const GlobalHotKeySettings& settings, const GlobalHotKeyRegistrationSummary& combined,
    const std::set<std::string>& registeredBindingIDs) const {
    GlobalHotKeyRegistrationSummaries result;
    result.scene =
        hotKeyRegistrationSummary(sceneBindings, combined, registeredBindingIDs,
                                  static_cast<int>(settings.sceneHotKeyBindings.size()), settings.sceneHotKeysEnabled);
    // The 1 is used only while the emergency key is off; when it is on, the count is the size of
    // the plan's list, which make fills with one binding.
    result.emergencyRecovery = hotKeyRegistrationSummary(emergencyRecoveryBindings, combined, registeredBindingIDs, 1,
                                                         settings.emergencyRecoveryHotKeyEnabled);
    result.brightness = hotKeyRegistrationSummary(brightnessBindings, combined, registeredBindingIDs,
                                                  static_cast<int>(settings.brightnessHotKeyBindings.size()),
                                                  settings.brightnessHotKeysEnabled);
    return result;
}

// Bindings a, b and c with registered ids a and c and a combined failure for b give 3 requested, 2
// registered and 1 failure. A failure for an id outside the list is left out.
GlobalHotKeyRegistrationSummary hotKeyRegistrationSummary(const std::vector<GlobalHotKeyBinding>& bindings,
                                                          const GlobalHotKeyRegistrationSummary& combinedSummary,
                                                          const std::set<std::string>& registeredBindingIDs,
                                                          int disabledCount, bool isEnabled) {
    GlobalHotKeyRegistrationSummary summary;
    if (!isEnabled) {
        // Returning here ignores the binding list, so registered ids and failures cannot show up
        // in a family that is off.
        summary.requestedCount = disabledCount;
        return summary;
    }
    summary.isEnabled = true;
    summary.requestedCount = static_cast<int>(bindings.size());
    std::set<std::string> ids;
    for (const auto& binding : bindings) {
        ids.insert(binding.id);
    }
    // Counts list entries and not distinct ids: two bindings sharing one registered id count as 2.
    summary.registeredCount =
        static_cast<int>(std::count_if(bindings.begin(), bindings.end(), [&](const GlobalHotKeyBinding& binding) {
            return registeredBindingIDs.contains(binding.id);
        }));
    // The id is the only link from a failure to its family, so an id used in two enabled families
    // would report the failure in both.
    for (const auto& failure : combinedSummary.failures) {
        if (ids.contains(failure.bindingID)) {
            summary.failures.push_back(failure);
        }
    }
    return summary;
}

std::string globalHotKeyStatusMessage(const GlobalHotKeyRegistrationSummary& summary) {
    const auto registered = std::to_string(summary.registeredCount);
    // Failures are tested before the zero count, so a pass that registers nothing because it
    // failed reports the failure. With several failures the text gives their number but spells out
    // only the first.
    if (!summary.failures.empty()) {
        return "전역 단축키: " + registered + "개 등록, " + std::to_string(summary.failures.size()) + "개 실패 — " +
               summary.failures.front().message();
    }
    if (summary.registeredCount == 0) {
        return "전역 단축키: 등록할 단축키 없음";
    }
    return "전역 단축키 " + registered + "개 등록됨";
}

} // namespace ulvo
