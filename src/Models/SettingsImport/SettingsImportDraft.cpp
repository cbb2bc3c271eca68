/*
 * Turns a decoded record into a draft by listing its per-display values for the confirmation step.
 * The colour values are listed first, then the identities of three maps are merged into one state
 * each. Both lists are sorted with `canonicallySorted`, and the record itself is moved into the
 * draft at the end.
 */
#include "Models/SettingsImport/SettingsImportDraft.h"

#include <set>

#include "Models/SettingsImport/CanonicalTextOrder.h"

namespace ulvo {
namespace {

// The keys come out in the map's byte order, which the stable sort keeps for spellings with equal
// sort keys.
template <typename Value>
std::vector<std::string> keysOf(const std::map<std::string, Value>& map) {
    std::vector<std::string> keys;
    keys.reserve(map.size());
    for (const auto& [key, value] : map) {
        keys.push_back(key);
    }
    return keys;
}

} // namespace

SettingsImportDraft SettingsImportDraft::fromPreferences(Preferences preferences) {
    SettingsImportDraft draft;
    draft.id = UUID::random();

    for (const auto& key : canonicallySorted(keysOf(preferences.displayAdjustments))) {
        draft.importedDisplayAdjustments.push_back({key, preferences.displayAdjustments.at(key)});
    }

    // The set merges an identity found in several maps into one entry. Spellings that differ in
    // bytes stay separate, because the maps are keyed by the exact text.
    std::set<std::string> identities;
    for (const auto& [key, adjustment] : preferences.displayAdjustments) {
        identities.insert(key);
    }
    for (const auto& [key, offset] : preferences.brightnessSyncCalibrationOffsetsByDisplayIdentity) {
        identities.insert(key);
    }
    for (const auto& [key, sources] : preferences.customDDCInputSourcesByDisplayIdentity) {
        identities.insert(key);
    }
    for (const auto& identity : canonicallySorted({identities.begin(), identities.end()})) {
        SettingsImportDisplayState state;
        state.identityRawValue = identity;
        state.hasColorAdjustment = preferences.displayAdjustments.count(identity) > 0;
        state.hasBrightnessSyncCalibration =
            preferences.brightnessSyncCalibrationOffsetsByDisplayIdentity.count(identity) > 0;
        const auto sources = preferences.customDDCInputSourcesByDisplayIdentity.find(identity);
        // A key with an empty list does not count as having custom sources.
        state.hasCustomDDCInputSources =
            sources != preferences.customDDCInputSourcesByDisplayIdentity.end() && !sources->second.empty();
        draft.importedDisplayStates.push_back(std::move(state));
    }

    draft.importedSelectedDisplayIdentityRawValue = preferences.lastSelectedDisplayIdentity;
    // Moved last, since everything above still reads `preferences`.
    draft.preferences = std::move(preferences);
    return draft;
}

} // namespace ulvo
