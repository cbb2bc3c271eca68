/*
 * Converts the preferences record to and from JSON, cleans its maps and merges one writer's edits
 * into a newer record. Decoding starts from a default-built record, overwrites the fields whose
 * keys hold a value, then cleans the result; the default record goes through the same cleaning,
 * while the merge and the JSON writer take records as they are. The decoder, the merge and the
 * JSON writer each list the fields by hand, so a new field needs a line in all three. Left out of
 * the merge, a change to it would be lost without an error, because the result begins as a copy of
 * the latest record.
 */
#include "Models/Preferences/QuillanePreferences.h"

#include <algorithm>
#include <set>
#include <utility>

#include <nlohmann/json.hpp>

#include "Models/DDC/DDCInputSource.h"
#include "Models/DDC/JSONIntegerDecoding.h"
#include "Models/ColorOutput/BrightnessSyncCalibration.h"
#include "Models/JSONDecoding.h"
#include "Models/Presets/SavedRecordCoding.h"
#include "Models/UnicodeText.h"

namespace ulvo {
namespace {

using nlohmann::json;
using Preferences = QuillanePreferences;

// --- Decoding -----------------------------------------------------------------------------

bool decodedBool(const json& value, const char* key) {
    // Numbers and text are refused, so neither 1 nor "true" passes for a Boolean. Checking before
    // get gives an error that names the key.
    if (!value.is_boolean()) {
        throw JSONDecodingError(std::string("value for key \"") + key + "\" is not a Boolean");
    }
    return value.get<bool>();
}

double decodedNumber(const json& value, const char* key) {
    // Integers and fractions both pass, so a stored 3 becomes 3.0; numeric text such as "3"
    // throws.
    if (!value.is_number()) {
        throw JSONDecodingError(std::string("value for key \"") + key + "\" is not a number");
    }
    return value.get<double>();
}

// The record's keys are read one by one; absent and null are alike.
class PreferencesReader {
public:
    // Keeps a reference and copies nothing, so the JSON object must outlive the reader.
    explicit PreferencesReader(const json& object) : object_(object) {}

    // A null pointer tells the read methods to leave their field alone, which is how a default
    // already in the field survives.
    const json* member(const char* key) const { return json_decoding::optionalMember(object_, key); }

    void readBool(const char* key, bool& field) const {
        if (const auto* value = member(key)) {
            field = decodedBool(*value, key);
        }
    }

    // A null key does not clear the field; it ends up empty because the default-built record
    // starts with it empty.
    void readText(const char* key, std::optional<std::string>& field) const {
        if (const auto* value = member(key)) {
            field = json_decoding::decodedValue<std::string>(*value, key);
        }
    }

    // The enumeration is deduced from the field passed in, so changing a field's type also changes
    // which texts its key accepts.
    template <typename Enumeration>
    void readCase(const char* key, Enumeration& field) const {
        if (const auto* value = member(key)) {
            field = json_decoding::enumerationCase<Enumeration>(*value, key);
        }
    }

    // A stored list replaces the field whole. For the hot-key lists this throws out the default
    // bindings, which is why they are merged with the defaults after reading.
    template <typename Element>
    void readList(const char* key, std::vector<Element>& field) const {
        if (const auto* value = member(key)) {
            field = json_decoding::decodedArray<Element>(*value, key);
        }
    }

    template <typename Value>
    void readMap(const char* key, std::map<std::string, Value>& field) const {
        if (const auto* value = member(key)) {
            field = json_decoding::decodedMap<Value>(*value, key);
        }
    }

    // Goes through decodedNumber for each entry, so one entry that is not a number fails the whole
    // map rather than being skipped.
    void readNumberMap(const char* key, std::map<std::string, double>& field) const {
        if (const auto* value = member(key)) {
            field =
                objectMembers<double>(*value, key, [key](const json& number) { return decodedNumber(number, key); });
        }
    }

    // Dates are read with savedDate, the counterpart of the savedDateJSON call in to_json; the two
    // must stay paired for firing times to survive a save and a load.
    void readDateMap(const char* key, std::map<std::string, Date>& field) const {
        if (const auto* value = member(key)) {
            field = objectMembers<Date>(*value, key, [key](const json& date) { return savedDate(date, key); });
        }
    }

    // Two levels deep: an object of displays, each holding a list. The inner list is decoded under
    // the outer key, so an error names the preference and not the display.
    void readSourceMap(const char* key, std::map<std::string, std::vector<CustomDDCInputSource>>& field) const {
        if (const auto* value = member(key)) {
            field = objectMembers<std::vector<CustomDDCInputSource>>(*value, key, [key](const json& list) {
                return json_decoding::decodedArray<CustomDDCInputSource>(list, key);
            });
        }
    }

private:
    // The shared loop behind the number, date and source maps. It builds a separate map and
    // returns it, so if decode throws on a late entry the caller's field has not been touched.
    template <typename Value, typename Decode>
    static std::map<std::string, Value> objectMembers(const json& value, const char* key, const Decode& decode) {
        // Without this check an array would pass as a map, because items() hands out array
        // positions as names: [5] would turn into an entry "0" with the value 5.
        if (!value.is_object()) {
            throw JSONDecodingError(std::string("value for key \"") + key + "\" is not an object");
        }
        std::map<std::string, Value> members;
        for (const auto& [name, member] : value.items()) {
            // A JSON object holds each name once, so emplace never meets a name that is already
            // taken.
            members.emplace(name, decode(member));
        }
        return members;
    }

    const json& object_;
};

// Works on a local record and returns it at the end, so any throw on the way discards what was
// read so far. The values set before the first read matter: they are what an absent key leaves
// behind.
Preferences decodedPreferences(const json& value, const std::vector<std::string>& preferredLanguages) {
    const auto& object = json_decoding::requireObject(value, "preferences");
    const PreferencesReader reader(object);
    Preferences decoded;
    // An absent language follows the given preferred languages, not the ones of the process.
    decoded.language = systemLanguage(preferredLanguages);
    // The one field whose absent value differs from its default: a record written before the
    // switch existed keeps media keys as they were, untouched.
    decoded.mediaKeyBrightnessEnabled = false;

    // An absent version counts as 1, the field's initial value. A stored version is carried over
    // as it is; nothing here branches on it.
    decoded.schemaVersion =
        json_decoding::optionalInteger<std::int64_t>(object, "schemaVersion").value_or(decoded.schemaVersion);
    reader.readBool("autoApplyEnabled", decoded.autoApplyEnabled);
    reader.readBool("urlPresetAutomationEnabled", decoded.urlPresetAutomationEnabled);
    reader.readBool("softwareColorCorrectionEnabled", decoded.softwareColorCorrectionEnabled);
    reader.readCase("textSize", decoded.textSize);
    reader.readCase("appearance", decoded.appearance);
    reader.readCase("themeVariant", decoded.themeVariant);
    // Read apart from the other enumerations because readCase throws on an unknown text, while an
    // unknown language has to fall back to the preferred languages.
    if (const auto* language = reader.member("language")) {
        decoded.language = decodedStoredLanguage(*language, preferredLanguages);
    }
    reader.readMap("displayAdjustments", decoded.displayAdjustments);
    reader.readMap("advancedColorAdjustmentsByDisplayIdentity", decoded.advancedColorAdjustmentsByDisplayIdentity);
    reader.readMap("displayAliasesByKey", decoded.displayAliasesByKey);
    reader.readText("lastSelectedDisplayIdentity", decoded.lastSelectedDisplayIdentity);
    reader.readList("customPresets", decoded.customPresets);
    reader.readList("customScenes", decoded.customScenes);
    reader.readList("customDisplayGroups", decoded.customDisplayGroups);
    reader.readList("customSetupPresets", decoded.customSetupPresets);
    reader.readList("profileSchedules", decoded.profileSchedules);
    reader.readDateMap("profileScheduleLastFiredAtByID", decoded.profileScheduleLastFiredAtByID);
    // An absent layout leaves the optional empty, meaning no protected layout is stored.
    if (const auto* layout = reader.member("protectedDisplayLayout")) {
        decoded.protectedDisplayLayout =
            json_decoding::decodedValue<ProtectedDisplayLayout>(*layout, "protectedDisplayLayout");
    }
    reader.readList("sdrHDRColorProfileAssignments", decoded.sdrHDRColorProfileAssignments);
    reader.readSourceMap("customDDCInputSourcesByDisplayIdentity", decoded.customDDCInputSourcesByDisplayIdentity);
    reader.readBool("brightnessSyncEnabled", decoded.brightnessSyncEnabled);
    reader.readBool("adaptiveBrightnessEnabled", decoded.adaptiveBrightnessEnabled);
    reader.readBool("softwareDimmingFallbackEnabled", decoded.softwareDimmingFallbackEnabled);
    reader.readText("brightnessSyncGroupID", decoded.brightnessSyncGroupID);
    reader.readNumberMap("brightnessSyncCalibrationOffsetsByDisplayIdentity",
                         decoded.brightnessSyncCalibrationOffsetsByDisplayIdentity);
    reader.readBool("sceneHotKeysEnabled", decoded.sceneHotKeysEnabled);
    reader.readList("sceneHotKeyBindings", decoded.sceneHotKeyBindings);
    reader.readBool("emergencyRecoveryHotKeyEnabled", decoded.emergencyRecoveryHotKeyEnabled);
    // Absent leaves the default recovery combination in place, so the hot key has a combination
    // even in a record that never stored one.
    if (const auto* combination = reader.member("emergencyRecoveryHotKeyCombination")) {
        decoded.emergencyRecoveryHotKeyCombination =
            json_decoding::decodedValue<HotKeyCombination>(*combination, "emergencyRecoveryHotKeyCombination");
    }
    reader.readBool("brightnessHotKeysEnabled", decoded.brightnessHotKeysEnabled);
    reader.readBool("mediaKeyBrightnessEnabled", decoded.mediaKeyBrightnessEnabled);
    reader.readBool("mediaKeyVolumeEnabled", decoded.mediaKeyVolumeEnabled);
    reader.readCase("brightnessHotKeyScope", decoded.brightnessHotKeyScope);
    reader.readList("brightnessHotKeyBindings", decoded.brightnessHotKeyBindings);

    // Cleaning waits until the keys have been read. Wrong types have already thrown by now; what
    // remains are values of the right type that break the record's rules, and these are corrected
    // or dropped without an error.
    decoded.advancedColorAdjustmentsByDisplayIdentity = Preferences::sanitizedAdvancedColorAdjustmentsByDisplayIdentity(
        decoded.advancedColorAdjustmentsByDisplayIdentity);
    decoded.customDDCInputSourcesByDisplayIdentity =
        Preferences::sanitizedCustomDDCInputSourcesByDisplayIdentity(decoded.customDDCInputSourcesByDisplayIdentity);
    decoded.brightnessSyncCalibrationOffsetsByDisplayIdentity =
        BrightnessSyncCalibration::sanitizedOffsets(decoded.brightnessSyncCalibrationOffsetsByDisplayIdentity);
    // Runs for an absent list too; its input is then the default bindings the field was built
    // with.
    decoded.sceneHotKeyBindings = SceneHotKeyBinding::mergedWithDefaultBindings(decoded.sceneHotKeyBindings);
    decoded.brightnessHotKeyBindings =
        BrightnessHotKeyBinding::mergedWithDefaultBindings(decoded.brightnessHotKeyBindings);
    return decoded;
}

// --- Sanitising ---------------------------------------------------------------------------

bool isBuiltInInputSource(std::uint16_t value) {
    // Compares with the raw number of each known input, so adding a case to that list also makes
    // stored custom sources of that value disappear on the next decode.
    return std::any_of(ddcInputSourceAllCases.begin(), ddcInputSourceAllCases.end(),
                       [value](DDCInputSource source) { return rawValue(source) == value; });
}

// Returns an id not yet in existingIDs and records it there. The caller passes one set for a whole
// display and goes in list order, so the first source with an id keeps it and later ones get a
// suffix.
std::string uniqueCustomDDCInputSourceID(const CustomDDCInputSource& source, std::set<std::string>& existingIDs) {
    // Trimming decides only whether the id is blank; an id with text keeps its outer spaces, so "
    // dock" and "dock" count as different. A blank id with value 40 becomes "custom-ddc-input-40".
    const std::string base = unicode::trimmingWhitespaceAndNewlines(source.id).empty()
                                 ? "custom-ddc-input-" + std::to_string(source.rawValue)
                                 : source.id;
    std::string candidate = base;
    // The counter starts at the source's own value, so the second "dock" of value 6 is "dock-6".
    for (std::uint64_t counter = source.rawValue; existingIDs.contains(candidate); ++counter) {
        // The number is added to the base, not to the last candidate. With "dock" and "dock-40"
        // taken, a source "dock" of value 40 tries "dock-40" and then gets "dock-41".
        candidate = base + "-" + std::to_string(counter);
    }
    existingIDs.insert(candidate);
    return candidate;
}

// --- Merging ------------------------------------------------------------------------------

template <typename Value>
void mergeValue(Value& result, const Value& base, const Value& changed) {
    // Compares the writer's value with what it started from, not with the latest. Base 1, changed
    // 1, latest 3 leaves 3; base 1, changed 2, latest 3 gives 2, so the writer wins when both
    // sides changed.
    if (!(changed == base)) {
        result = changed;
    }
}

// Expects result to hold the latest map already and applies just the writer's differences. Base
// {A:1, B:2}, changed {A:5, C:3} and latest {A:1, B:2, D:4} give {A:5, C:3, D:4}.
template <typename Value>
void mergeDictionary(std::map<std::string, Value>& result, const std::map<std::string, Value>& base,
                     const std::map<std::string, Value>& changed) {
    // Gathers the keys of base and changed. A key found only in the latest map is not visited and
    // therefore stays.
    std::set<std::string> keys;
    for (const auto& entry : base) {
        keys.insert(entry.first);
    }
    for (const auto& entry : changed) {
        keys.insert(entry.first);
    }
    for (const auto& key : keys) {
        const auto changedEntry = changed.find(key);
        // The key came from base or changed, so if changed lacks it, base had it and the writer
        // removed it. The removal holds even if the latest record has a new value for it; if the
        // key is already gone, erase does nothing.
        if (changedEntry == changed.end()) {
            result.erase(key);
            continue;
        }
        const auto baseEntry = base.find(key);
        // Untouched by the writer, so the latest state stands. If the latest record has dropped
        // the key, skipping it here keeps it from coming back.
        if (baseEntry != base.end() && baseEntry->second == changedEntry->second) {
            continue;
        }
        // Covers both a new key and a changed value. It also puts back a key that the latest
        // record no longer has.
        result.insert_or_assign(key, changedEntry->second);
    }
}

} // namespace

QuillanePreferences QuillanePreferences::defaults() {
    // Built on the first call and kept; the language initialises safely across threads. Callers
    // get a copy, so changing it does not alter the shared record.
    static const QuillanePreferences record = [] {
        QuillanePreferences built;
        built.advancedColorAdjustmentsByDisplayIdentity =
            sanitizedAdvancedColorAdjustmentsByDisplayIdentity(built.advancedColorAdjustmentsByDisplayIdentity);
        built.customDDCInputSourcesByDisplayIdentity =
            sanitizedCustomDDCInputSourcesByDisplayIdentity(built.customDDCInputSourcesByDisplayIdentity);
        built.brightnessSyncCalibrationOffsetsByDisplayIdentity =
            BrightnessSyncCalibration::sanitizedOffsets(built.brightnessSyncCalibrationOffsetsByDisplayIdentity);
        built.sceneHotKeyBindings = SceneHotKeyBinding::mergedWithDefaultBindings(built.sceneHotKeyBindings);
        built.brightnessHotKeyBindings =
            BrightnessHotKeyBinding::mergedWithDefaultBindings(built.brightnessHotKeyBindings);
        return built;
    }();
    return record;
}

QuillanePreferences QuillanePreferences::decoded(const nlohmann::json& json,
                                                 const std::vector<std::string>& preferredLanguages) {
    // Library exceptions alone are translated here; others, such as std::bad_alloc, pass through.
    try {
        return decodedPreferences(json, preferredLanguages);
    } catch (const nlohmann::json::exception& error) {
        // The nested readers report their failures as JSONDecodingError; this catches the
        // library's own type errors so that callers need to know only one kind of failure.
        throw JSONDecodingError(error.what());
    }
}

std::map<std::string, QuillaneAdvancedColorAdjustment> QuillanePreferences::
    sanitizedAdvancedColorAdjustmentsByDisplayIdentity(
        const std::map<std::string, QuillaneAdvancedColorAdjustment>& adjustments) {
    // Built anew because trimming can make two keys equal. Entries are visited in key order and
    // the last one decides: with " A" and "A", the space sorts first, so the entry for "A" wins.
    std::map<std::string, QuillaneAdvancedColorAdjustment> result;
    for (const auto& [key, adjustment] : adjustments) {
        auto trimmedKey = unicode::trimmingWhitespaceAndNewlines(key);
        if (trimmedKey.empty()) {
            continue;
        }
        // Clamping comes before the neutral test, so an adjustment that becomes neutral through
        // clamping is dropped as well.
        const auto clamped = adjustment.clamped();
        if (clamped.isNeutral()) {
            // Not just a skip: a neutral entry also removes what an earlier spelling of the same
            // trimmed key had stored, so the last entry decides here too.
            result.erase(trimmedKey);
        } else {
            result.insert_or_assign(std::move(trimmedKey), clamped);
        }
    }
    return result;
}

std::map<std::string, std::vector<CustomDDCInputSource>> QuillanePreferences::
    sanitizedCustomDDCInputSourcesByDisplayIdentity(
        const std::map<std::string, std::vector<CustomDDCInputSource>>& sources) {
    std::map<std::string, std::vector<CustomDDCInputSource>> result;
    for (const auto& [key, displaySources] : sources) {
        auto trimmedKey = unicode::trimmingWhitespaceAndNewlines(key);
        if (trimmedKey.empty()) {
            continue;
        }
        // Both sets start empty for each display entry, so two displays may use the same value or
        // the same id.
        std::set<std::uint16_t> seenValues;
        std::set<std::string> usedIDs;
        std::vector<CustomDDCInputSource> cleaned;
        for (const auto& source : displaySources) {
            auto name = unicode::trimmingWhitespaceAndNewlines(source.name);
            // The limit keeps 255 and drops 256. A dropped source does not reserve its value or
            // id: a nameless source of value 40 followed by "Dock" of value 40 leaves "Dock" in
            // the list.
            if (name.empty() || source.rawValue >= 256 || isBuiltInInputSource(source.rawValue) ||
                seenValues.contains(source.rawValue)) {
                continue;
            }
            seenValues.insert(source.rawValue);
            // The id is made unique only after the source has passed the checks. The name is
            // stored trimmed, and the order of the list is kept.
            cleaned.push_back(
                CustomDDCInputSource{uniqueCustomDDCInputSourceID(source, usedIDs), std::move(name), source.rawValue});
        }
        // A list with nothing left also removes the list stored under an earlier spelling of the
        // same key.
        if (cleaned.empty()) {
            result.erase(trimmedKey);
        } else {
            // Lists of keys that trim to the same text are not joined; the later list replaces the
            // earlier one.
            result.insert_or_assign(std::move(trimmedKey), std::move(cleaned));
        }
    }
    return result;
}

QuillanePreferences QuillanePreferences::mergingChanges(const QuillanePreferences& base,
                                                        const QuillanePreferences& changed,
                                                        const QuillanePreferences& latest) {
    // Both merge helpers write only the writer's differences, so the result has to start as the
    // latest record.
    QuillanePreferences result = latest;
    mergeValue(result.schemaVersion, base.schemaVersion, changed.schemaVersion);
    mergeValue(result.autoApplyEnabled, base.autoApplyEnabled, changed.autoApplyEnabled);
    mergeValue(result.urlPresetAutomationEnabled, base.urlPresetAutomationEnabled, changed.urlPresetAutomationEnabled);
    mergeValue(result.softwareColorCorrectionEnabled, base.softwareColorCorrectionEnabled,
               changed.softwareColorCorrectionEnabled);
    mergeValue(result.textSize, base.textSize, changed.textSize);
    mergeValue(result.appearance, base.appearance, changed.appearance);
    mergeValue(result.themeVariant, base.themeVariant, changed.themeVariant);
    mergeValue(result.language, base.language, changed.language);
    // Merging by key lets two writers change different displays without undoing each other.
    mergeDictionary(result.displayAdjustments, base.displayAdjustments, changed.displayAdjustments);
    mergeDictionary(result.advancedColorAdjustmentsByDisplayIdentity, base.advancedColorAdjustmentsByDisplayIdentity,
                    changed.advancedColorAdjustmentsByDisplayIdentity);
    mergeDictionary(result.displayAliasesByKey, base.displayAliasesByKey, changed.displayAliasesByKey);
    mergeValue(result.lastSelectedDisplayIdentity, base.lastSelectedDisplayIdentity,
               changed.lastSelectedDisplayIdentity);
    // Lists are compared and taken as a whole. Base [A], changed [A, B] and latest [A, C] give [A,
    // B], without C.
    mergeValue(result.customPresets, base.customPresets, changed.customPresets);
    mergeValue(result.customScenes, base.customScenes, changed.customScenes);
    mergeValue(result.customDisplayGroups, base.customDisplayGroups, changed.customDisplayGroups);
    mergeValue(result.customSetupPresets, base.customSetupPresets, changed.customSetupPresets);
    mergeValue(result.profileSchedules, base.profileSchedules, changed.profileSchedules);
    mergeDictionary(result.profileScheduleLastFiredAtByID, base.profileScheduleLastFiredAtByID,
                    changed.profileScheduleLastFiredAtByID);
    mergeValue(result.protectedDisplayLayout, base.protectedDisplayLayout, changed.protectedDisplayLayout);
    mergeValue(result.sdrHDRColorProfileAssignments, base.sdrHDRColorProfileAssignments,
               changed.sdrHDRColorProfileAssignments);
    // Merged by display, but the list of one display is taken whole. Ids and values that are
    // unique within each display in both records therefore stay unique in the result.
    mergeDictionary(result.customDDCInputSourcesByDisplayIdentity, base.customDDCInputSourcesByDisplayIdentity,
                    changed.customDDCInputSourcesByDisplayIdentity);
    mergeValue(result.brightnessSyncEnabled, base.brightnessSyncEnabled, changed.brightnessSyncEnabled);
    mergeValue(result.adaptiveBrightnessEnabled, base.adaptiveBrightnessEnabled, changed.adaptiveBrightnessEnabled);
    mergeValue(result.softwareDimmingFallbackEnabled, base.softwareDimmingFallbackEnabled,
               changed.softwareDimmingFallbackEnabled);
    mergeValue(result.brightnessSyncGroupID, base.brightnessSyncGroupID, changed.brightnessSyncGroupID);
    mergeDictionary(result.brightnessSyncCalibrationOffsetsByDisplayIdentity,
                    base.brightnessSyncCalibrationOffsetsByDisplayIdentity,
                    changed.brightnessSyncCalibrationOffsetsByDisplayIdentity);
    mergeValue(result.sceneHotKeysEnabled, base.sceneHotKeysEnabled, changed.sceneHotKeysEnabled);
    mergeValue(result.sceneHotKeyBindings, base.sceneHotKeyBindings, changed.sceneHotKeyBindings);
    mergeValue(result.emergencyRecoveryHotKeyEnabled, base.emergencyRecoveryHotKeyEnabled,
               changed.emergencyRecoveryHotKeyEnabled);
    mergeValue(result.emergencyRecoveryHotKeyCombination, base.emergencyRecoveryHotKeyCombination,
               changed.emergencyRecoveryHotKeyCombination);
    mergeValue(result.brightnessHotKeysEnabled, base.brightnessHotKeysEnabled, changed.brightnessHotKeysEnabled);
    mergeValue(result.mediaKeyBrightnessEnabled, base.mediaKeyBrightnessEnabled, changed.mediaKeyBrightnessEnabled);
    mergeValue(result.mediaKeyVolumeEnabled, base.mediaKeyVolumeEnabled, changed.mediaKeyVolumeEnabled);
    mergeValue(result.brightnessHotKeyScope, base.brightnessHotKeyScope, changed.brightnessHotKeyScope);
    mergeValue(result.brightnessHotKeyBindings, base.brightnessHotKeyBindings, changed.brightnessHotKeyBindings);
    return result;
}

void to_json(nlohmann::json& json, const QuillanePreferences& preferences) {
    // Discards whatever the target held, so no old key can remain beside the new ones.
    json = nlohmann::json::object();
    json["schemaVersion"] = preferences.schemaVersion;
    json["autoApplyEnabled"] = preferences.autoApplyEnabled;
    json["urlPresetAutomationEnabled"] = preferences.urlPresetAutomationEnabled;
    json["softwareColorCorrectionEnabled"] = preferences.softwareColorCorrectionEnabled;
    json["textSize"] = preferences.textSize;
    json["appearance"] = preferences.appearance;
    json["themeVariant"] = preferences.themeVariant;
    // Written in every case, so a reload restores this language instead of deriving one from the
    // preferred languages again.
    json["language"] = preferences.language;
    json["displayAdjustments"] = preferences.displayAdjustments;
    json["advancedColorAdjustmentsByDisplayIdentity"] = preferences.advancedColorAdjustmentsByDisplayIdentity;
    json["displayAliasesByKey"] = preferences.displayAliasesByKey;
    // With nothing to store the key is left out, and the decoder reads an absent key back as an
    // empty optional.
    setIfPresent(json, "lastSelectedDisplayIdentity", preferences.lastSelectedDisplayIdentity);
    json["customPresets"] = preferences.customPresets;
    json["customScenes"] = preferences.customScenes;
    json["customDisplayGroups"] = preferences.customDisplayGroups;
    json["customSetupPresets"] = preferences.customSetupPresets;
    json["profileSchedules"] = preferences.profileSchedules;
    // Starts as an object because a default-built JSON value is null; with no schedules fired the
    // key still holds {}.
    auto lastFired = nlohmann::json::object();
    for (const auto& [id, date] : preferences.profileScheduleLastFiredAtByID) {
        lastFired[id] = savedDateJSON(date);
    }
    json["profileScheduleLastFiredAtByID"] = std::move(lastFired);
    setIfPresent(json, "protectedDisplayLayout", preferences.protectedDisplayLayout);
    json["sdrHDRColorProfileAssignments"] = preferences.sdrHDRColorProfileAssignments;
    // Nested as the decoder expects: an object with one list of sources for each display.
    json["customDDCInputSourcesByDisplayIdentity"] = preferences.customDDCInputSourcesByDisplayIdentity;
    json["brightnessSyncEnabled"] = preferences.brightnessSyncEnabled;
    json["adaptiveBrightnessEnabled"] = preferences.adaptiveBrightnessEnabled;
    json["softwareDimmingFallbackEnabled"] = preferences.softwareDimmingFallbackEnabled;
    setIfPresent(json, "brightnessSyncGroupID", preferences.brightnessSyncGroupID);
    json["brightnessSyncCalibrationOffsetsByDisplayIdentity"] =
        preferences.brightnessSyncCalibrationOffsetsByDisplayIdentity;
    json["sceneHotKeysEnabled"] = preferences.sceneHotKeysEnabled;
    json["sceneHotKeyBindings"] = preferences.sceneHotKeyBindings;
    json["emergencyRecoveryHotKeyEnabled"] = preferences.emergencyRecoveryHotKeyEnabled;
    json["emergencyRecoveryHotKeyCombination"] = preferences.emergencyRecoveryHotKeyCombination;
    json["brightnessHotKeysEnabled"] = preferences.brightnessHotKeysEnabled;
    // Must be written even when it equals the default: the default is true, but the decoder takes
    // an absent key as false.
    json["mediaKeyBrightnessEnabled"] = preferences.mediaKeyBrightnessEnabled;
    json["mediaKeyVolumeEnabled"] = preferences.mediaKeyVolumeEnabled;
    json["brightnessHotKeyScope"] = preferences.brightnessHotKeyScope;
    json["brightnessHotKeyBindings"] = preferences.brightnessHotKeyBindings;
}

void from_json(const nlohmann::json& json, QuillanePreferences& preferences) {
    // The assignment happens after decoding has returned, so a throw leaves the target as it was.
    preferences = QuillanePreferences::decoded(json, userPreferredLanguages());
}

} // namespace ulvo
