// The stored preferences record as every start of the interface and the command line reads it: the
// store decodes each member as soon as it is parsed, and a command that shows only the presets keeps
// only them. Both must give what decoding the whole parsed object gives. (Saving the record and the
// earlier version's key are fuzzed by stored_preferences.)
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "Foundation/ManualClock.h"
#include "FuzzCheck.h"
#include "Models/ColorAdjustmentSafety.h"
#include "Models/Language.h"
#include "Models/Preferences/Preferences.h"
#include "Models/Presets/SavedRecordCoding.h"
#include "Platform/Shared/StoredJSON.h"
#include "Services/Preferences/SettingsSuitePreferencesStore.h"

namespace {

using ulvo::fuzz::require;

// A suite in memory holding the input under the current key. Loading never writes: a write
// breaks that property.
class ReadOnlyPreferencesSuite final : public ulvo::platform::SettingsSuite {
public:
    ReadOnlyPreferencesSuite(std::string key, std::string_view bytes)
        : key_(std::move(key)), record_(ulvo::platform::SettingsValue::data(bytes)) {}

    const std::string& suiteName() const override { return name_; }
    ulvo::platform::SettingsSuiteReadResult value(const std::string& key) const override {
        if (key != key_) return {};
        return {record_, std::nullopt};
    }
    ulvo::platform::SettingsSuiteStatus setValue(const std::string&, const ulvo::platform::SettingsValue&) override {
        return refusedWrite();
    }
    ulvo::platform::SettingsSuiteStatus removeValue(const std::string&) override { return refusedWrite(); }
    ulvo::platform::SettingsSuiteUpdateResult updateValue(const std::string&,
                                                         const ulvo::platform::SettingsSuiteUpdate&) override {
        refusedWrite();
        return {};
    }
    ulvo::platform::SettingsSuiteStatus synchronize() override { return {}; }

private:
    static ulvo::platform::SettingsSuiteStatus refusedWrite() {
        require(false, "loading the preferences writes nothing");
        return {};
    }

    std::string name_ = "com.pelloran.ulvo";
    std::string key_;
    ulvo::platform::SettingsValue record_;
};

ulvo::SettingsSuitePreferencesStore readingPreferencesStore(std::string_view bytes) {
    ulvo::SettingsSuitePreferencesStore::Configuration configuration;
    configuration.storageKey = std::string(ulvo::SettingsSuitePreferencesStore::productionStorageKey);
    configuration.defaults = std::make_shared<ReadOnlyPreferencesSuite>(configuration.storageKey, bytes);
    configuration.legacyStorageKeys = {std::string(ulvo::SettingsSuitePreferencesStore::legacyStorageKey)};
    configuration.clock = std::make_shared<ulvo::ManualClock>();
    return ulvo::SettingsSuitePreferencesStore(std::move(configuration));
}

// What decoding the whole parsed object gives for `bytes`: the record before the colour-safety
// pass, or nothing when the bytes are no readable record.
std::optional<ulvo::Preferences> wholeObjectPreferences(std::string_view bytes) {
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

// Each input is read three times over, a few hundred kilobytes of small allocations: with
// AddressSanitizer's default quarantine of 256 MB every input gets pages it has not touched yet,
// and the run goes to page faults and to zeroing new pages. 16 MB still holds what the last
// fifty inputs freed, far longer than any use after free within one input can reach back.
extern "C" const char* __asan_default_options() {
    return "quarantine_size_mb=16";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto loaded = readingPreferencesStore(bytes).loadResult();
    require(loaded.recoveredFromCorruption == loaded.message.has_value(), "a repaired record is reported");
    require(ulvo::ColorAdjustmentSafety::sanitizingLocalPreferences(loaded.preferences) == loaded.preferences,
            "a loaded record holds only safe colour values");

    // The store decodes each member as it is parsed; that gives what the whole object gives.
    const auto whole = wholeObjectPreferences(bytes);
    require(whole.has_value() == !loaded.damageNotice, "a record is readable exactly when its whole object is");
    if (whole) {
        require(ulvo::ColorAdjustmentSafety::sanitizingLocalPreferences(*whole) == loaded.preferences,
                "a record decoded member by member is the record of its whole object");
    }

    // A command that shows only the presets gets them as a full load does, the record checked whole.
    const auto presetsOnly = readingPreferencesStore(bytes).loadListsOnce({"customPresets"});
    require(presetsOnly.damageNotice == loaded.damageNotice &&
                presetsOnly.preferences.customPresets == loaded.preferences.customPresets &&
                presetsOnly.preferences.customScenes.empty() && presetsOnly.preferences.customSetupPresets.empty(),
            "a load of the presets alone gives the presets of a full load");
    return 0;
}
