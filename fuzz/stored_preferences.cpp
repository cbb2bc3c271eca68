// The stored preferences record, as the interface and the command line load it from the user
// defaults at start and save it back: whatever is stored there (another version of the program, a
// damaged file, a hand edit) goes through the preferences store.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "Foundation/ManualClock.h"
#include "FuzzCheck.h"
#include "Models/Preferences/Preferences.h"
#include "Models/Presets/SavedRecordCoding.h"
#include "Models/ColorAdjustmentSafety.h"
#include "Platform/Shared/SettingsSuiteDocument.h"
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

// What decoding the whole parsed object gives for `bytes`: the record before the colour-safety
// pass, or nothing when the bytes are no readable record.
std::optional<ulvo::Preferences> wholeObjectRecord(std::string_view bytes) {
    const ulvo::ScopedJSONDateForm dateForm(ulvo::JSONDateForm::secondsSinceReferenceDate);
    nlohmann::json document;
    if (!ulvo::platform::parseStoredJSON(bytes, document)) return std::nullopt;
    try {
        return ulvo::Preferences::decoded(document, ulvo::userPreferredLanguages());
    } catch (const std::exception&) {
        // As the store takes any failure of the decoder.
        return std::nullopt;
    }
}

} // namespace

// Each input goes through the store seven times over (loads under both keys, the presets alone,
// the whole object, a save through the lock and a load of what was saved), about half a megabyte
// of small allocations. AddressSanitizer's default quarantine of 256 MB then hands every input
// pages it has not touched yet: a fifth of the run went to page faults and to zeroing new pages.
// 16 MB still holds what the last thirty inputs freed, far longer than any use after free within
// one input can reach back.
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
    if (loaded.damageNotice) {
        require(loaded.preferences == ulvo::Preferences::defaults() &&
                    migrated.preferences == ulvo::Preferences::defaults(),
                "an unreadable record gives the defaults");
    } else {
        require(migrated.preferences == loaded.preferences, "an earlier version's record reads as the current one");
    }

    // The store decodes each member as it is parsed; that gives what the whole object gives.
    const auto whole = wholeObjectRecord(bytes);
    require(whole.has_value() == !loaded.damageNotice, "a record is readable exactly when its whole object is");
    if (whole) {
        require(ulvo::ColorAdjustmentSafety::sanitizingLocalPreferences(*whole) == loaded.preferences,
                "a record decoded member by member is the record of its whole object");
    }

    // A command that shows only the presets gets them as a full load does, the record checked whole.
    const auto presetsOnly =
        storedPreferencesStore(suiteWithRecord(productionPreferencesKey, bytes)).loadListsOnce({"customPresets"});
    require(presetsOnly.damageNotice == loaded.damageNotice &&
                presetsOnly.preferences.customPresets == loaded.preferences.customPresets &&
                presetsOnly.preferences.customScenes.empty() && presetsOnly.preferences.customSetupPresets.empty(),
            "a load of the presets alone gives the presets of a full load");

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
