#pragma once

#include <cstdint>
#include <exception>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Models/Preferences/PreferenceFields.h"

namespace ulvo {

// Every setting that survives a restart, as one plain value. The preferences store keeps it
// as one JSON value in the settings suite; the settings document carries the same JSON inside
// an exported file. A default-built record equals `defaults()`. The members, their defaults and
// everything that carries them are declared in one table (PreferenceFields.h).
//
// Invariants of every record built from defaults or decoded from JSON (not re-checked when a
// caller changes a field afterwards):
// - advanced colour: no blank or untrimmed key, every value in range, none neutral;
// - custom input sources: no blank key, no empty list, within one display no repeated id or
//   value, no value of 256 or more and none equal to a built-in input;
// - calibration offsets sanitised; both hot-key lists merged with their defaults.
struct Preferences {
    // One member per row of the table, with the row's type and default.
#define ULVO_DECLARE_PREFERENCE(Type, member, defaultValue, key, coder, carriage, published) Type member = defaultValue;
    ULVO_PREFERENCE_FIELDS(ULVO_DECLARE_PREFERENCE)
#undef ULVO_DECLARE_PREFERENCE

    // The default record (the language read from the user's preferred languages once per
    // process).
    static Preferences defaults();

    // The lenient decoder with the system language rule applied to `preferredLanguages` for an
    // absent, null or unrecognised language. Absent or null keys take their defaults (except
    // mediaKeyBrightnessEnabled, which becomes false); a present value of the wrong type, an
    // unknown enumeration text (text size, appearance, theme, scope) or a bad nested record
    // throws JSONDecodingError and nothing partial is returned. The sanitisers of the advanced
    // colour map, the custom input sources, the calibration offsets and both hot-key lists run
    // on the result. `from_json` is this with the user's preferred languages.
    //
    // `coding` says which keys are read: the stored record's, or those the settings document
    // carries (a field it does not carry keeps its default).
    enum class Coding { storedRecord, settingsDocument };
    static Preferences decoded(const nlohmann::json& json, const std::vector<std::string>& preferredLanguages,
                               Coding coding = Coding::storedRecord);

    // Keys trimmed (blank keys dropped), the four values clamped to their ranges, neutral
    // adjustments dropped.
    static std::map<std::string, AdvancedColorAdjustment> sanitizedAdvancedColorAdjustmentsByDisplayIdentity(
        const std::map<std::string, AdvancedColorAdjustment>& adjustments);

    // Keys and names trimmed; per display, blank names, values of 256 or more, built-in input
    // values and repeated values dropped (the first wins), ids made unique; displays left
    // without sources dropped.
    static std::map<std::string, std::vector<CustomDDCInputSource>> sanitizedCustomDDCInputSourcesByDisplayIdentity(
        const std::map<std::string, std::vector<CustomDDCInputSource>>& sources);

    // The three-way merge of a writer's changes into the latest stored record. `base` is what
    // the writer last loaded or saved, `changed` what it wants now, `latest` what is stored now.
    // A field the writer did not change keeps `latest`'s value; a changed field takes
    // `changed`'s value whole. The per-display maps merge key by key: a key whose value the
    // writer did not change keeps `latest`'s (or its absence), a key the writer added or changed
    // takes `changed`'s value, a key the writer removed is removed, and keys only `latest` has
    // stay. No sanitiser runs. The table says which fields merge key by key (`mergedByKey`).
    static Preferences mergingChanges(const Preferences& base, const Preferences& changed, const Preferences& latest);

    bool operator==(const Preferences&) const = default;
};

// Builds a record from the members of its JSON object one at a time, in any order, so that a
// parser can hand over each member as soon as it has read it and let go of it once it is decoded:
// a large record is then never held whole as JSON beside the record built from it. Gives exactly
// what Preferences::decoded gives for the object of those members (which is this, handed
// every member of the object): a later member of a key replaces an earlier one, as in a parsed
// object, and finish() fails with the error of the first field, in the table's order, that failed.
class PreferencesMemberDecoder {
public:
    explicit PreferencesMemberDecoder(const std::vector<std::string>& preferredLanguages,
                                      Preferences::Coding coding = Preferences::Coding::storedRecord);

    // Reads the member `key` (its value is the decoder's to consume) into the record; a key the
    // record does not know is ignored. Throws only when memory runs out.
    void decodeMember(const std::string& key, nlohmann::json&& value);
    // Reads every member of `object`, which must be a JSON object.
    void decodeMembersOf(const nlohmann::json& object);

    // For a member `key` whose value is an array: true when it is a list of records that is read
    // element by element, which it then starts empty; each element then comes, in order, to
    // decodeElement (the list is not handed to decodeMember as well). False, changing nothing,
    // for any other key.
    bool beginElements(const std::string& key);
    // Reads the next element of the list begun with beginElements(key); the element is read, not
    // consumed, so that a reader may reuse it for the next one. Throws only when memory runs out.
    void decodeElement(const std::string& key, nlohmann::json&& element);

    // For a reader that shows only some lists of records: of the lists read element by element,
    // only those stored under `keys` keep their elements. Every other one is still read and
    // checked element by element (a damaged element fails the record as ever), but each element
    // is let go once checked, so that a large record is not held whole for one list of it. Lists
    // that are put into shape after reading (the hot-key bindings, merged with their defaults)
    // are kept whole. Call before the first member.
    void keepListsOnly(std::vector<std::string> keys);

    // The record: fields without a member take their absent value, and the sanitisers run.
    // Throws JSONDecodingError as Preferences::decoded does.
    Preferences finish() &&;

private:
    // Reads the fields stored under `key` from `object`, which holds that key.
    void decodeFieldsAt(const std::string& key, const nlohmann::json& object);

    const std::vector<std::string>& preferredLanguages_;
    Preferences::Coding coding_;
    Preferences record_;
    // By field, in the table's order: whether a member was read for it, and why reading it failed.
    std::vector<bool> read_;
    std::vector<std::exception_ptr> failures_;
    // The lists whose elements are kept (keepListsOnly); nothing: every list.
    std::optional<std::vector<std::string>> keptLists_;
};

// Writes the key of every field except the optionals that hold nothing (with `coding`
// settingsDocument, only the fields the settings document carries). Dates are written in the
// current JSON date form (ScopedJSONDateForm): seconds since 2001 for the stored preferences,
// ISO-8601 inside the settings document. Text that is not UTF-8 makes a later dump throw.
void to_json(nlohmann::json& json, const Preferences& preferences);
void encodePreferences(nlohmann::json& json, const Preferences& preferences, Preferences::Coding coding);
// Preferences::decoded with the user's preferred languages; throws JSONDecodingError.
void from_json(const nlohmann::json& json, Preferences& preferences);

// Calls `visit(field)` for every row of the table, in the record's order, with `field` a
// PreferenceField: `preferences.*field.member` is the value, `field.key` its stored key,
// `Field::carries(flag)` what carries it (a constant, usable in `if constexpr`).
template <typename Visit>
constexpr void forEachPreferenceField(Visit&& visit) {
    using enum PreferenceCarriage;
#define ULVO_VISIT_PREFERENCE(Type, member, defaultValue, key, coder, carriage, published)                             \
    visit(PreferenceField<&Preferences::member, carriage>{key});
    ULVO_PREFERENCE_FIELDS(ULVO_VISIT_PREFERENCE)
#undef ULVO_VISIT_PREFERENCE
}

// One row of the switch table (PreferenceFields.h): the boolean field it sets and the
// status texts (Korean) for turning it on and off.
struct PreferenceSwitch {
    bool Preferences::*member;
    const char* statusWhenOn;
    const char* statusWhenOff;
};

// Every settings switch, in the table's order.
inline constexpr PreferenceSwitch preferenceSwitches[] = {
#define ULVO_PREFERENCE_SWITCH_ROW(member, statusWhenOn, statusWhenOff)                                                \
    PreferenceSwitch{&Preferences::member, statusWhenOn, statusWhenOff},
    ULVO_PREFERENCE_SWITCHES(ULVO_PREFERENCE_SWITCH_ROW)
#undef ULVO_PREFERENCE_SWITCH_ROW
};

// The switch table's row for `member`, or nullptr when no row sets it.
constexpr const PreferenceSwitch* preferenceSwitch(bool Preferences::*member) {
    for (const auto& row : preferenceSwitches) {
        if (row.member == member) return &row;
    }
    return nullptr;
}

// Whether the switch table has a row for `member` (usable in a static_assert).
constexpr bool isPreferenceSwitch(bool Preferences::*member) {
    for (const auto& row : preferenceSwitches) {
        if (row.member == member) return true;
    }
    return false;
}

} // namespace ulvo
