// The stored preferences record, as the interface and the command line load it from the user
// defaults at start: whatever is stored there (another version of the program, a damaged file,
// a hand edit) is read by the preferences store.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "FuzzCheck.h"
#include "Models/QuillaneColorAdjustmentSafety.h"
#include "Services/Preferences/UserDefaultsPreferencesStore.h"

namespace {

using ulvo::fuzz::require;

// A suite in memory, holding what a test puts there; only reads are needed.
class StoredPreferencesSuite final : public ulvo::platform::UserDefaults {
public:
    explicit StoredPreferencesSuite(std::map<std::string, ulvo::platform::UserDefaultsValue> values)
        : values_(std::move(values)) {}

    const std::string& suiteName() const override { return name_; }
    ulvo::platform::UserDefaultsReadResult value(const std::string& key) const override {
        const auto found = values_.find(key);
        if (found == values_.end()) return {};
        return {found->second, std::nullopt};
    }
    ulvo::platform::UserDefaultsStatus setValue(const std::string&, const ulvo::platform::UserDefaultsValue&) override {
        return refused();
    }
    ulvo::platform::UserDefaultsStatus removeValue(const std::string&) override { return refused(); }
    ulvo::platform::UserDefaultsUpdateResult updateValue(const std::string&,
                                                         const ulvo::platform::UserDefaultsUpdate&) override {
        return {std::nullopt, false, refused().error};
    }
    ulvo::platform::UserDefaultsStatus synchronize() override { return {}; }

private:
    static ulvo::platform::UserDefaultsStatus refused() {
        return {ulvo::platform::UserDefaultsError{ulvo::platform::UserDefaultsErrorKind::unavailable, "read only"}};
    }

    std::string name_ = "com.pelloran.ulvo";
    std::map<std::string, ulvo::platform::UserDefaultsValue> values_;
};

ulvo::PreferencesLoadResult loadStoredPreferences(const std::string& storageKey, std::string_view bytes) {
    std::map<std::string, ulvo::platform::UserDefaultsValue> values;
    values.emplace(storageKey, ulvo::platform::UserDefaultsValue::data(bytes));
    ulvo::UserDefaultsPreferencesStore::Configuration configuration;
    configuration.defaults = std::make_shared<StoredPreferencesSuite>(std::move(values));
    configuration.storageKey = std::string(ulvo::UserDefaultsPreferencesStore::productionStorageKey);
    configuration.legacyStorageKeys = {std::string(ulvo::UserDefaultsPreferencesStore::legacyStorageKey)};
    configuration.temporaryDirectory = "/nonexistent";
    return ulvo::UserDefaultsPreferencesStore(std::move(configuration)).loadResult();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // The record under the current key, and under the key of the earlier version it migrates from.
    const auto loaded =
        loadStoredPreferences(std::string(ulvo::UserDefaultsPreferencesStore::productionStorageKey), bytes);
    const auto migrated =
        loadStoredPreferences(std::string(ulvo::UserDefaultsPreferencesStore::legacyStorageKey), bytes);

    // Whatever was stored, the program starts with a usable record and says when it had to change it.
    require(loaded.recoveredFromCorruption == loaded.message.has_value(), "a repaired record is reported");
    require(ulvo::QuillaneColorAdjustmentSafety::sanitizingLocalPreferences(loaded.preferences) == loaded.preferences,
            "a loaded record holds only safe colour values");
    if (loaded.damageNotice) {
        require(loaded.preferences == ulvo::QuillanePreferences::defaults(), "an unreadable record gives the defaults");
        require(migrated.preferences == ulvo::QuillanePreferences::defaults(),
                "an unreadable earlier record gives the defaults");
        return 0;
    }
    require(migrated.preferences == loaded.preferences, "an earlier version's record reads as the current one");

    // Saved and loaded again, the record is the same: the store writes it with the same coding.
    const nlohmann::json saved = loaded.preferences;
    const auto reloaded =
        loadStoredPreferences(std::string(ulvo::UserDefaultsPreferencesStore::productionStorageKey), saved.dump());
    require(!reloaded.damageNotice && !reloaded.recoveredFromCorruption && reloaded.preferences == loaded.preferences,
            "a loaded record, saved again, loads the same");
    return 0;
}
