// The stored preferences record, as the interface and the command line load it from the user
// defaults at start and save it back: whatever is stored there (another version of the program, a
// damaged file, a hand edit) goes through the preferences store, under the current key and under
// the earlier version's, and is saved and loaded again. (How each member is read, against the whole
// parsed object, is fuzzed by stored_preferences_reading.)
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Foundation/ManualClock.h"
#include "FuzzCheck.h"
#include "Models/Preferences/Preferences.h"
#include "Models/ColorAdjustmentSafety.h"
#include "Services/Preferences/SettingsSuitePreferencesStore.h"

namespace {

using ulvo::fuzz::require;
using StoredPreferencesValues = std::map<std::string, ulvo::platform::SettingsValue>;

// A suite in memory.
class StoredPreferencesSuite final : public ulvo::platform::SettingsSuite {
public:
    explicit StoredPreferencesSuite(StoredPreferencesValues values) : values_(std::move(values)) {}

    const StoredPreferencesValues& values() const { return values_; }

    const std::string& suiteName() const override { return name_; }
    ulvo::platform::SettingsSuiteReadResult value(const std::string& key) const override {
        const auto found = values_.find(key);
        if (found == values_.end()) return {};
        return {found->second, std::nullopt};
    }
    ulvo::platform::SettingsSuiteStatus setValue(const std::string& key,
                                                 const ulvo::platform::SettingsValue& value) override {
        values_.insert_or_assign(key, value);
        return {};
    }
    ulvo::platform::SettingsSuiteStatus removeValue(const std::string& key) override {
        values_.erase(key);
        return {};
    }
    ulvo::platform::SettingsSuiteUpdateResult updateValue(const std::string& key,
                                                          const ulvo::platform::SettingsSuiteUpdate& update) override {
        std::optional<ulvo::platform::SettingsValue> value = this->value(key).value;
        if (!update(value)) return {this->value(key).value, false, std::nullopt};
        if (value) {
            values_.insert_or_assign(key, *value);
        } else {
            values_.erase(key);
        }
        return {value, true, std::nullopt};
    }
    ulvo::platform::SettingsSuiteStatus synchronize() override { return {}; }

private:
    std::string name_ = "com.pelloran.ulvo";
    StoredPreferencesValues values_;
};

// The folder of the store's lock file, made once and removed at exit.
struct StoredPreferencesLockFolder {
    std::filesystem::path path;
    StoredPreferencesLockFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "ulvo-fuzz-preferences-XXXXXX").string();
        require(mkdtemp(pattern.data()) != nullptr, "a folder for the lock file can be made");
        path = pattern;
    }
    ~StoredPreferencesLockFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

const std::string productionPreferencesKey{ulvo::SettingsSuitePreferencesStore::productionStorageKey};
const std::string legacyPreferencesKey{ulvo::SettingsSuitePreferencesStore::legacyStorageKey};

ulvo::SettingsSuitePreferencesStore storedPreferencesStore(std::shared_ptr<StoredPreferencesSuite> suite) {
    static const StoredPreferencesLockFolder lockFolder;
    ulvo::SettingsSuitePreferencesStore::Configuration configuration;
    configuration.defaults = std::move(suite);
    configuration.storageKey = productionPreferencesKey;
    configuration.legacyStorageKeys = {legacyPreferencesKey};
    configuration.temporaryDirectory = lockFolder.path;
    configuration.clock = std::make_shared<ulvo::ManualClock>();
    return ulvo::SettingsSuitePreferencesStore(std::move(configuration));
}

std::shared_ptr<StoredPreferencesSuite> suiteWithRecord(const std::string& key, std::string_view bytes) {
    return std::make_shared<StoredPreferencesSuite>(
        StoredPreferencesValues{{key, ulvo::platform::SettingsValue::data(bytes)}});
}

} // namespace

// Each input goes through the store four times over (loads under both keys, a save through the
// lock and a load of what was saved), a few hundred kilobytes of small allocations.
// AddressSanitizer's default quarantine of 256 MB then hands every input pages it has not touched
// yet: a fifth of the run went to page faults and to zeroing new pages. 16 MB still holds what the
// last fifty inputs freed, far longer than any use after free within one input can reach back.
extern "C" const char* __asan_default_options() {
    return "quarantine_size_mb=16";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto suite = suiteWithRecord(productionPreferencesKey, bytes);
    auto store = storedPreferencesStore(suite);
    const auto loaded = store.loadResult();
    // The record under the key of the earlier version, which is migrated from.
    const auto migrated = storedPreferencesStore(suiteWithRecord(legacyPreferencesKey, bytes)).loadResult();

    // Whatever was stored, the program starts with a usable record and says when it changed it.
    require(loaded.recoveredFromCorruption == loaded.message.has_value(), "a repaired record is reported");
    require(ulvo::ColorAdjustmentSafety::sanitizingLocalPreferences(loaded.preferences) == loaded.preferences,
            "a loaded record holds only safe colour values");
    static const auto defaultPreferences = ulvo::Preferences::defaults();
    if (loaded.damageNotice) {
        require(loaded.preferences == defaultPreferences && migrated.preferences == defaultPreferences,
                "an unreadable record gives the defaults");
    } else {
        require(migrated.preferences == loaded.preferences, "an earlier version's record reads as the current one");
    }

    // Saved and loaded again, the record is the same; an unreadable one is kept beside it first.
    // What replaces an unreadable record is the defaults, the same bytes whatever was stored, so
    // their load is checked once rather than for each of the many unreadable inputs.
    const auto saved = store.mutateLatest(nullptr);
    require(saved.has_value() && *saved == loaded.preferences, "the loaded record can be saved");
    static bool savedDefaultsReloaded = false;
    if (!loaded.damageNotice || !savedDefaultsReloaded) {
        const auto reloaded = store.loadResult();
        require(!reloaded.damageNotice && reloaded.preferences == loaded.preferences,
                "a loaded record, saved again, loads the same");
        savedDefaultsReloaded = savedDefaultsReloaded || loaded.damageNotice;
    }
    if (loaded.damageNotice) {
        bool kept = false;
        for (const auto& [key, value] : suite->values()) {
            const auto* copy = value.getIf<ulvo::platform::SettingsData>();
            kept = kept || (key.starts_with(productionPreferencesKey + ".damaged-") && copy && copy->bytes == bytes);
        }
        require(kept, "an unreadable record is kept before a save replaces it");
    }
    return 0;
}
