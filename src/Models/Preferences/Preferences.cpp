#include "Models/Preferences/Preferences.h"

#include <algorithm>
#include <new>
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

// --- Coders -------------------------------------------------------------------------------
//
// The coders the table names. Each writes a value under its key (`write`) and reads it back
// (`read`, given the record's object, which an absent or null key leaves untouched unless the
// coder says otherwise); a coder with `clean` also puts the value read, and the default, into the
// shape the record promises.

bool decodedBool(const json& value, const char* key) {
    if (!value.is_boolean()) {
        throw JSONDecodingError(std::string("value for key \"") + key + "\" is not a Boolean");
    }
    return value.get<bool>();
}

double decodedNumber(const json& value, const char* key) {
    if (!value.is_number()) {
        throw JSONDecodingError(std::string("value for key \"") + key + "\" is not a number");
    }
    return value.get<double>();
}

template <typename Value, typename Decode>
std::map<std::string, Value> decodedObjectMembers(const json& value, const char* key, const Decode& decode) {
    if (!value.is_object()) {
        throw JSONDecodingError(std::string("value for key \"") + key + "\" is not an object");
    }
    std::map<std::string, Value> members;
    for (const auto& [name, member] : value.items()) {
        members.emplace(name, decode(member));
    }
    return members;
}

// What a read needs besides the key: the record's object and the preferred languages that an
// absent or unrecognised language follows.
struct PreferencesDecodingInput {
    const json& object;
    const std::vector<std::string>& preferredLanguages;

    const json* member(const char* key) const { return json_decoding::optionalMember(object, key); }
};

namespace preference_coders {

// A value the JSON library writes as it is: the record's own to_json.
struct writtenAsItIs {
    template <typename Value>
    static void write(json& object, const char* key, const Value& value) {
        object[key] = value;
    }
};

struct boolean : writtenAsItIs {
    static void read(const PreferencesDecodingInput& input, const char* key, bool& field) {
        if (const auto* value = input.member(key)) field = decodedBool(*value, key);
    }
};

// Absent or null reads as off, not as the default.
struct booleanOffWhenAbsent : writtenAsItIs {
    static void read(const PreferencesDecodingInput& input, const char* key, bool& field) {
        const auto* value = input.member(key);
        field = value != nullptr && decodedBool(*value, key);
    }
};

struct integerNumber : writtenAsItIs {
    template <typename Integer>
    static void read(const PreferencesDecodingInput& input, const char* key, Integer& field) {
        field = json_decoding::optionalInteger<Integer>(input.object, key).value_or(field);
    }
};

struct enumerationCase : writtenAsItIs {
    template <typename Enumeration>
    static void read(const PreferencesDecodingInput& input, const char* key, Enumeration& field) {
        if (const auto* value = input.member(key)) field = json_decoding::enumerationCase<Enumeration>(*value, key);
    }
};

// Absent, null or unrecognised, the language follows the given preferred languages, not the
// ones of the process.
struct interfaceLanguage : writtenAsItIs {
    static void read(const PreferencesDecodingInput& input, const char* key, Language& field) {
        const auto* value = input.member(key);
        field = value != nullptr ? decodedStoredLanguage(*value, input.preferredLanguages)
                                 : systemLanguage(input.preferredLanguages);
    }
};

struct record : writtenAsItIs {
    template <typename Record>
    static void read(const PreferencesDecodingInput& input, const char* key, Record& field) {
        if (const auto* value = input.member(key)) field = json_decoding::decodedValue<Record>(*value, key);
    }
};

struct recordList : writtenAsItIs {
    template <typename Element>
    static void read(const PreferencesDecodingInput& input, const char* key, std::vector<Element>& field) {
        if (const auto* value = input.member(key)) field = json_decoding::decodedArray<Element>(*value, key);
    }
    // One element of the list at a time, as decodedArray reads each.
    template <typename Element>
    static void readElement(const json& element, const char* key, std::vector<Element>& field) {
        field.push_back(json_decoding::decodedValue<Element>(element, key));
    }
};

struct recordMap : writtenAsItIs {
    template <typename Value>
    static void read(const PreferencesDecodingInput& input, const char* key, std::map<std::string, Value>& field) {
        if (const auto* value = input.member(key)) field = json_decoding::decodedMap<Value>(*value, key);
    }
};

// Left out when empty (never written as null).
struct optionalValue {
    template <typename Value>
    static void write(json& object, const char* key, const std::optional<Value>& value) {
        setIfPresent(object, key, value);
    }
    template <typename Value>
    static void read(const PreferencesDecodingInput& input, const char* key, std::optional<Value>& field) {
        if (const auto* value = input.member(key)) field = json_decoding::decodedValue<Value>(*value, key);
    }
};

// Dates in the enclosing coder's form (ScopedJSONDateForm).
struct dateMap {
    static void write(json& object, const char* key, const std::map<std::string, Date>& dates) {
        auto written = json::object();
        for (const auto& [id, date] : dates) {
            written[id] = savedDateJSON(date);
        }
        object[key] = std::move(written);
    }
    static void read(const PreferencesDecodingInput& input, const char* key, std::map<std::string, Date>& field) {
        if (const auto* value = input.member(key)) {
            field = decodedObjectMembers<Date>(*value, key, [key](const json& date) { return savedDate(date, key); });
        }
    }
};

// Out-of-range values clamped, blank keys and neutral values dropped.
struct advancedColorMap : recordMap {
    static void clean(std::map<std::string, AdvancedColorAdjustment>& field) {
        field = Preferences::sanitizedAdvancedColorAdjustmentsByDisplayIdentity(field);
    }
};

// Lists of sources by display; unusable and repeated sources dropped.
struct inputSourceMap : writtenAsItIs {
    static void read(const PreferencesDecodingInput& input, const char* key,
                     std::map<std::string, std::vector<CustomDDCInputSource>>& field) {
        if (const auto* value = input.member(key)) {
            field = decodedObjectMembers<std::vector<CustomDDCInputSource>>(*value, key, [key](const json& list) {
                return json_decoding::decodedArray<CustomDDCInputSource>(list, key);
            });
        }
    }
    static void clean(std::map<std::string, std::vector<CustomDDCInputSource>>& field) {
        field = Preferences::sanitizedCustomDDCInputSourcesByDisplayIdentity(field);
    }
};

// Numbers only (a Boolean is no number here), limited and negligible ones dropped.
struct calibrationOffsetMap : writtenAsItIs {
    static void read(const PreferencesDecodingInput& input, const char* key, std::map<std::string, double>& field) {
        if (const auto* value = input.member(key)) {
            field = decodedObjectMembers<double>(*value, key,
                                                 [key](const json& number) { return decodedNumber(number, key); });
        }
    }
    static void clean(std::map<std::string, double>& field) {
        field = BrightnessSyncCalibration::sanitizedOffsets(field);
    }
};

// Bindings merged with the built-in ones, so that a binding added in a later version appears.
struct sceneHotKeyList : recordList {
    static void clean(std::vector<SceneHotKeyBinding>& field) {
        field = SceneHotKeyBinding::mergedWithDefaultBindings(field);
    }
};

struct brightnessHotKeyList : recordList {
    static void clean(std::vector<BrightnessHotKeyBinding>& field) {
        field = BrightnessHotKeyBinding::mergedWithDefaultBindings(field);
    }
};

} // namespace preference_coders

// Calls `visit(field, coder)` for every row of the table, `coder` an object of the coder the row
// names.
template <typename Visit>
void forEachCodedPreferenceField(Visit&& visit) {
    using enum PreferenceCarriage;
#define ULVO_VISIT_CODED_PREFERENCE(Type, member, defaultValue, key, coder, carriage, published)                       \
    visit(PreferenceField<&Preferences::member, carriage>{key}, preference_coders::coder{});
    ULVO_PREFERENCE_FIELDS(ULVO_VISIT_CODED_PREFERENCE)
#undef ULVO_VISIT_CODED_PREFERENCE
}

// Whether the coder reads a list one element at a time (PreferencesMemberDecoder).
template <typename Coder, typename Value>
constexpr bool readsElementByElement = requires(const json& element, Value& field) {
    Coder::readElement(element, "", field);
};

template <typename Field>
bool preferenceCodingCarries(Preferences::Coding coding) {
    return coding == Preferences::Coding::storedRecord || Field::carries(PreferenceCarriage::document);
}

template <typename Coder, typename Value>
void cleanPreferenceValue(Value& value) {
    if constexpr (requires { Coder::clean(value); }) {
        Coder::clean(value);
    }
}

Preferences decodedPreferences(const json& value, const std::vector<std::string>& preferredLanguages,
                               Preferences::Coding coding) {
    PreferencesMemberDecoder decoder(preferredLanguages, coding);
    decoder.decodeMembersOf(json_decoding::requireObject(value, "preferences"));
    return std::move(decoder).finish();
}

// --- Sanitising ---------------------------------------------------------------------------

bool isBuiltInInputSource(std::uint16_t value) {
    return std::any_of(ddcInputSourceAllCases.begin(), ddcInputSourceAllCases.end(),
                       [value](DDCInputSource source) { return rawValue(source) == value; });
}

std::string uniqueCustomDDCInputSourceID(const CustomDDCInputSource& source, std::set<std::string>& existingIDs) {
    const std::string base = unicode::trimmingWhitespaceAndNewlines(source.id).empty()
                                 ? "custom-ddc-input-" + std::to_string(source.rawValue)
                                 : source.id;
    std::string candidate = base;
    // The counter starts at the source's own value, so the second "dock" of value 6 is "dock-6".
    for (std::uint64_t counter = source.rawValue; existingIDs.contains(candidate); ++counter) {
        candidate = base + "-" + std::to_string(counter);
    }
    existingIDs.insert(candidate);
    return candidate;
}

// --- Merging ------------------------------------------------------------------------------

template <typename Value>
void mergeValue(Value& result, const Value& base, const Value& changed) {
    if (!(changed == base)) {
        result = changed;
    }
}

template <typename Value>
void mergeDictionary(std::map<std::string, Value>& result, const std::map<std::string, Value>& base,
                     const std::map<std::string, Value>& changed) {
    std::set<std::string> keys;
    for (const auto& entry : base) {
        keys.insert(entry.first);
    }
    for (const auto& entry : changed) {
        keys.insert(entry.first);
    }
    for (const auto& key : keys) {
        const auto changedEntry = changed.find(key);
        if (changedEntry == changed.end()) {
            result.erase(key);
            continue;
        }
        const auto baseEntry = base.find(key);
        if (baseEntry != base.end() && baseEntry->second == changedEntry->second) {
            continue;
        }
        result.insert_or_assign(key, changedEntry->second);
    }
}

} // namespace

PreferencesMemberDecoder::PreferencesMemberDecoder(const std::vector<std::string>& preferredLanguages,
                                                   Preferences::Coding coding)
    : preferredLanguages_(preferredLanguages), coding_(coding) {
    std::size_t fieldCount = 0;
    forEachCodedPreferenceField([&]<typename Field, typename Coder>(Field, Coder) { ++fieldCount; });
    read_.assign(fieldCount, false);
    failures_.assign(fieldCount, nullptr);
}

bool PreferencesMemberDecoder::beginElements(const std::string& key) {
    bool listOfRecords = false;
    bool somethingElse = false;
    forEachCodedPreferenceField([&]<typename Field, typename Coder>(Field field, Coder) {
        if (!preferenceCodingCarries<Field>(coding_) || key != field.key) {
            return;
        }
        if constexpr (readsElementByElement<Coder, typename Field::Value>) {
            listOfRecords = true;
        } else {
            somethingElse = true;
        }
    });
    if (!listOfRecords || somethingElse) {
        return false;
    }
    std::size_t index = 0;
    forEachCodedPreferenceField([&]<typename Field, typename Coder>(Field field, Coder) {
        const auto fieldIndex = index++;
        if (!preferenceCodingCarries<Field>(coding_) || key != field.key) {
            return;
        }
        // A list replaces what an earlier member of the key gave, and the default, whole.
        if constexpr (readsElementByElement<Coder, typename Field::Value>) {
            (record_.*Field::member).clear();
        }
        failures_[fieldIndex] = nullptr;
        read_[fieldIndex] = true;
    });
    return true;
}

void PreferencesMemberDecoder::decodeElement(const std::string& key, json&& element) {
    // Read, not consumed: a reader may read the next element into what this one leaves.
    const json& held = element;
    std::size_t index = 0;
    forEachCodedPreferenceField([&]<typename Field, typename Coder>(Field field, Coder) {
        const auto fieldIndex = index++;
        // After an element that failed, the list has failed: the rest are not read.
        if (!preferenceCodingCarries<Field>(coding_) || key != field.key || failures_[fieldIndex]) {
            return;
        }
        if constexpr (readsElementByElement<Coder, typename Field::Value>) {
            try {
                auto& list = record_.*Field::member;
                Coder::readElement(held, field.key, list);
                // A list put into shape after reading (merged with defaults) is kept whole.
                if constexpr (!requires { Coder::clean(list); }) {
                    if (keptLists_ && std::find(keptLists_->begin(), keptLists_->end(), key) == keptLists_->end()) {
                        list.clear();
                    }
                }
            } catch (const std::bad_alloc&) {
                throw;
            } catch (...) {
                failures_[fieldIndex] = std::current_exception();
            }
        }
    });
}

void PreferencesMemberDecoder::decodeFieldsAt(const std::string& key, const json& object) {
    const PreferencesDecodingInput input{object, preferredLanguages_};
    std::size_t index = 0;
    forEachCodedPreferenceField([&]<typename Field, typename Coder>(Field field, Coder) {
        const auto fieldIndex = index++;
        if (!preferenceCodingCarries<Field>(coding_) || key != field.key) {
            return;
        }
        auto& member = record_.*Field::member;
        if (read_[fieldIndex]) {
            // A later member of the key replaces the earlier one whole, whatever it left behind.
            member = Preferences{}.*Field::member;
            failures_[fieldIndex] = nullptr;
        }
        read_[fieldIndex] = true;
        try {
            Coder::read(input, field.key, member);
        } catch (const std::bad_alloc&) {
            throw;
        } catch (...) {
            // Kept until finish(): a later member of the same key may still replace this one.
            failures_[fieldIndex] = std::current_exception();
        }
    });
}

void PreferencesMemberDecoder::decodeMember(const std::string& key, json&& value) {
    json holder = json::object();
    holder.emplace(key, std::move(value));
    decodeFieldsAt(key, holder);
}

void PreferencesMemberDecoder::decodeMembersOf(const json& object) {
    for (auto member = object.begin(); member != object.end(); ++member) {
        decodeFieldsAt(member.key(), object);
    }
}

void PreferencesMemberDecoder::keepListsOnly(std::vector<std::string> keys) {
    keptLists_ = std::move(keys);
}

Preferences PreferencesMemberDecoder::finish() && {
    try {
        const json noMembers = json::object();
        const PreferencesDecodingInput absent{noMembers, preferredLanguages_};
        std::size_t index = 0;
        // In the table's order, as a reader of the whole object would go: the first field that
        // failed decides the error, and fields without a member take their absent value.
        forEachCodedPreferenceField([&]<typename Field, typename Coder>(Field field, Coder) {
            const auto fieldIndex = index++;
            auto& member = record_.*Field::member;
            if (preferenceCodingCarries<Field>(coding_)) {
                if (failures_[fieldIndex]) {
                    std::rethrow_exception(failures_[fieldIndex]);
                }
                if (!read_[fieldIndex]) {
                    Coder::read(absent, field.key, member);
                }
            }
            cleanPreferenceValue<Coder>(member);
        });
    } catch (const nlohmann::json::exception& error) {
        // The nested readers report their failures as JSONDecodingError; this catches the
        // library's own type errors so that callers need to know only one kind of failure.
        throw JSONDecodingError(error.what());
    }
    return std::move(record_);
}

Preferences Preferences::defaults() {
    static const Preferences record = [] {
        Preferences built;
        forEachCodedPreferenceField(
            [&]<typename Field, typename Coder>(Field, Coder) { cleanPreferenceValue<Coder>(built.*Field::member); });
        return built;
    }();
    return record;
}

Preferences Preferences::decoded(const nlohmann::json& json, const std::vector<std::string>& preferredLanguages,
                                 Coding coding) {
    try {
        return decodedPreferences(json, preferredLanguages, coding);
    } catch (const nlohmann::json::exception& error) {
        // The nested readers report their failures as JSONDecodingError; this catches the
        // library's own type errors so that callers need to know only one kind of failure.
        throw JSONDecodingError(error.what());
    }
}

std::map<std::string, AdvancedColorAdjustment> Preferences::sanitizedAdvancedColorAdjustmentsByDisplayIdentity(
    const std::map<std::string, AdvancedColorAdjustment>& adjustments) {
    std::map<std::string, AdvancedColorAdjustment> result;
    for (const auto& [key, adjustment] : adjustments) {
        auto trimmedKey = unicode::trimmingWhitespaceAndNewlines(key);
        if (trimmedKey.empty()) {
            continue;
        }
        const auto clamped = adjustment.clamped();
        if (clamped.isNeutral()) {
            result.erase(trimmedKey);
        } else {
            result.insert_or_assign(std::move(trimmedKey), clamped);
        }
    }
    return result;
}

std::map<std::string, std::vector<CustomDDCInputSource>> Preferences::sanitizedCustomDDCInputSourcesByDisplayIdentity(
    const std::map<std::string, std::vector<CustomDDCInputSource>>& sources) {
    std::map<std::string, std::vector<CustomDDCInputSource>> result;
    for (const auto& [key, displaySources] : sources) {
        auto trimmedKey = unicode::trimmingWhitespaceAndNewlines(key);
        if (trimmedKey.empty()) {
            continue;
        }
        std::set<std::uint16_t> seenValues;
        std::set<std::string> usedIDs;
        std::vector<CustomDDCInputSource> cleaned;
        for (const auto& source : displaySources) {
            auto name = unicode::trimmingWhitespaceAndNewlines(source.name);
            if (name.empty() || source.rawValue >= 256 || isBuiltInInputSource(source.rawValue) ||
                seenValues.contains(source.rawValue)) {
                continue;
            }
            seenValues.insert(source.rawValue);
            cleaned.push_back(
                CustomDDCInputSource{uniqueCustomDDCInputSourceID(source, usedIDs), std::move(name), source.rawValue});
        }
        // An empty list leaves its own key out; another key that trims to the same text keeps
        // the list it brought.
        if (!cleaned.empty()) {
            result.insert_or_assign(std::move(trimmedKey), std::move(cleaned));
        }
    }
    return result;
}

Preferences Preferences::mergingChanges(const Preferences& base, const Preferences& changed,
                                        const Preferences& latest) {
    Preferences result = latest;
    forEachPreferenceField([&]<typename Field>(Field) {
        constexpr auto member = Field::member;
        if constexpr (Field::carries(PreferenceCarriage::mergedByKey)) {
            mergeDictionary(result.*member, base.*member, changed.*member);
        } else {
            mergeValue(result.*member, base.*member, changed.*member);
        }
    });
    return result;
}

void to_json(nlohmann::json& json, const Preferences& preferences) {
    encodePreferences(json, preferences, Preferences::Coding::storedRecord);
}

void encodePreferences(nlohmann::json& json, const Preferences& preferences, Preferences::Coding coding) {
    json = nlohmann::json::object();
    forEachCodedPreferenceField([&]<typename Field, typename Coder>(Field field, Coder) {
        if (preferenceCodingCarries<Field>(coding)) {
            Coder::write(json, field.key, preferences.*Field::member);
        }
    });
}

void from_json(const nlohmann::json& json, Preferences& preferences) {
    preferences = Preferences::decoded(json, userPreferredLanguages());
}

} // namespace ulvo
