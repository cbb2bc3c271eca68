/*
 * Gathers old stored values by running one lambda over the legacy keys of `defaults`, then of
 * `legacyDefaults` when it is set.
 */
#include "Platform/Shared/StoredDataPlace.h"

namespace ulvo::platform {

std::vector<std::optional<std::string>> StoredDataPlace::legacyDataCandidates() const {
    std::vector<std::optional<std::string>> candidates;
    const auto collect = [&](const SettingsSuite& suite) {
        for (const auto& key : legacyStorageKeys) {
            const auto found = suite.value(key);
            if (found.error) {
                // A failed read leaves an empty entry, while a key without a value adds nothing.
                candidates.emplace_back(std::nullopt);
            } else if (found.value) {
                if (const auto* data = found.value->getIf<SettingsData>()) {
                    candidates.emplace_back(data->bytes);
                }
            }
        }
    };
    collect(*defaults);
    if (legacyDefaults) {
        collect(*legacyDefaults);
    }
    return candidates;
}

} // namespace ulvo::platform
