#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "Models/AdvancedColor/AdvancedColorAdjustment.h"
#include "Models/ColorAdjustment.h"
#include "Models/DDC/CustomDDCInputSource.h"
#include "Models/DeskSetups/DisplaySetupPreset.h"
#include "Models/Groups/DisplayGroup.h"
#include "Models/HDR/SDRHDRColorProfileAssignment.h"
#include "Models/HotKeys/BrightnessHotKeyBinding.h"
#include "Models/HotKeys/BrightnessHotKeyScope.h"
#include "Models/HotKeys/HotKeyCombination.h"
#include "Models/HotKeys/SceneHotKeyBinding.h"
#include "Models/Layout/ProtectedDisplayLayout.h"
#include "Models/Preferences/Appearance.h"
#include "Models/Preferences/TextSize.h"
#include "Models/Presets/DisplayPreset.h"
#include "Models/Language.h"
#include "Models/Scenes/DisplayScene.h"
#include "Models/Schedules/ProfileSchedule.h"
#include "Models/Theme/ThemeVariant.h"
#include "Foundation/Date.h"

namespace ulvo {

// Values kept per display or per id, by their text key. (One template argument, so that a row of
// the table below needs no comma inside its type.)
template <typename Value>
using PreferenceMap = std::map<std::string, Value>;

// What carries a stored setting besides the stored record itself. Every field names exactly one
// of each group: how the merge treats it, what a reset does, what an import does; `document` is
// set when the settings document carries it.
enum class PreferenceCarriage : std::uint16_t {
    // The three-way merge of a writer's changes (Preferences::mergingChanges): the value
    // taken whole, or (maps only) key by key.
    merged = 1U << 0,
    mergedByKey = 1U << 1,
    // Reset of all settings: back to the default, or this machine's value kept.
    reset = 1U << 2,
    keptOnReset = 1U << 3,
    // A confirmed settings import: the file's value; the file's value moved to the displays it is
    // mapped to (this machine's value when only the common settings are imported); or this
    // machine's value kept whatever the file says.
    imported = 1U << 4,
    importedPerDisplay = 1U << 5,
    keptOnImport = 1U << 6,
    // Written to and read from the settings document.
    document = 1U << 7,
    // A switch listed by every summary of the saved settings: the command line's `settings` and
    // `diagnostics` and the diagnostic report's app state, under its stored key. Booleans only.
    summarized = 1U << 8,
};

constexpr PreferenceCarriage operator|(PreferenceCarriage left, PreferenceCarriage right) {
    return static_cast<PreferenceCarriage>(static_cast<std::uint16_t>(left) | static_cast<std::uint16_t>(right));
}

// Every stored setting, one row each, in the record's order. The record's members are declared
// from it (Preferences.h), and every place that goes through the fields walks it: the
// coding of the stored record and of the settings document, the merge, the store's published
// mirrors, reset, import and the settings transition.
//
//     FIELD(type, member, default,
//           stored key, coder,
//           carried by, published property)
//
// - coder: how the value is written and read (Preferences.cpp): boolean, integerNumber,
//   enumerationCase, record, recordList, recordMap, optionalValue (left out when empty), dateMap
//   (dates in the enclosing coder's form: seconds since 2001 in the stored record, ISO-8601 in
//   the settings document), and the coders of fields with a rule of their own. An absent or
//   null key leaves the default unless the coder says otherwise.
// - carried by: PreferenceCarriage flags.
// - published property: `published` (the store's DisplayStoreState member of the same name),
//   `publishedAs(name)`, or `notPublished` (no view shows it; the store keeps it in its record).
//
// A comment inside the table must be a block comment: a line comment would swallow the rest.
//
// clang-format off
#define ULVO_PREFERENCE_FIELDS(FIELD)                                                                         \
    /* Set to 1 by an import; a record of another version is read as it is. */                                         \
    FIELD(std::int64_t, schemaVersion, 1,                                                                              \
          "schemaVersion", integerNumber,                                                                              \
          merged | reset | imported | document, notPublished)                                                          \
    FIELD(bool, autoApplyEnabled, true,                                                                                \
          "autoApplyEnabled", boolean,                                                                                 \
          merged | reset | imported | document | summarized, published)                                                \
    /* A file must not be able to open this machine to automation URLs and intents. */                                 \
    FIELD(bool, urlPresetAutomationEnabled, false,                                                                     \
          "urlPresetAutomationEnabled", boolean,                                                                       \
          merged | reset | keptOnImport | document, published)                                                         \
    FIELD(bool, softwareColorCorrectionEnabled, true,                                                                  \
          "softwareColorCorrectionEnabled", boolean,                                                                   \
          merged | reset | imported | document | summarized, published)                                                \
    FIELD(TextSize, textSize, TextSize::standard,                                                      \
          "textSize", enumerationCase,                                                                                 \
          merged | reset | imported | document, published)                                                             \
    FIELD(Appearance, appearance, Appearance::system,                                                  \
          "appearance", enumerationCase,                                                                               \
          merged | reset | imported | document, published)                                                             \
    FIELD(ThemeVariant, themeVariant, ThemeVariant::precision,                                         \
          "themeVariant", enumerationCase,                                                                             \
          merged | reset | imported | document, published)                                                             \
    /* Korean when the user's preferred languages put Korean before English, else English. A reset */                  \
    /* keeps the language the interface speaks now. */                                                                 \
    FIELD(Language, language, defaultSystemLanguage(),                                                         \
          "language", interfaceLanguage,                                                                               \
          merged | keptOnReset | imported | document, published)                                                       \
    /* Software colour values by display storage key (DisplayAdjustmentKeying). */                                     \
    FIELD(PreferenceMap<ColorAdjustment>, displayAdjustments, {},                                              \
          "displayAdjustments", recordMap,                                                                             \
          mergedByKey | reset | importedPerDisplay | document, publishedAs(colorAdjustments))                          \
    FIELD(PreferenceMap<AdvancedColorAdjustment>, advancedColorAdjustmentsByDisplayIdentity, {},       \
          "advancedColorAdjustmentsByDisplayIdentity", advancedColorMap,                                               \
          mergedByKey | reset | keptOnImport | document, published)                                                    \
    FIELD(PreferenceMap<std::string>, displayAliasesByKey, {},                                                 \
          "displayAliasesByKey", recordMap,                                                                            \
          mergedByKey | reset | importedPerDisplay | document, published)                                              \
    /* Saved by the store as the selection changes; no view reads it back. */                                          \
    FIELD(std::optional<std::string>, lastSelectedDisplayIdentity, {},                                                 \
          "lastSelectedDisplayIdentity", optionalValue,                                                                \
          merged | reset | importedPerDisplay | document, notPublished)                                                \
    FIELD(std::vector<DisplayPreset>, customPresets, {},                                                               \
          "customPresets", recordList,                                                                                 \
          merged | reset | imported | document, published)                                                             \
    FIELD(std::vector<DisplayScene>, customScenes, {},                                                                 \
          "customScenes", recordList,                                                                                  \
          merged | reset | imported | document, published)                                                             \
    FIELD(std::vector<DisplayGroup>, customDisplayGroups, {},                                                          \
          "customDisplayGroups", recordList,                                                                           \
          merged | reset | imported | document, published)                                                             \
    FIELD(std::vector<DisplaySetupPreset>, customSetupPresets, {},                                                     \
          "customSetupPresets", recordList,                                                                            \
          merged | reset | imported | document, published)                                                             \
    /* An import switches every imported schedule off. */                                                              \
    FIELD(std::vector<ProfileSchedule>, profileSchedules, {},                                                          \
          "profileSchedules", recordList,                                                                              \
          merged | reset | imported | document, published)                                                             \
    /* When each schedule (by id) last fired; an import starts with none. */                                           \
    FIELD(PreferenceMap<Date>, profileScheduleLastFiredAtByID, {},                                             \
          "profileScheduleLastFiredAtByID", dateMap,                                                                   \
          mergedByKey | reset | imported | document, notPublished)                                                     \
    FIELD(std::optional<ProtectedDisplayLayout>, protectedDisplayLayout, {},                                           \
          "protectedDisplayLayout", optionalValue,                                                                     \
          merged | reset | keptOnImport | document, published)                                                         \
    FIELD(std::vector<SDRHDRColorProfileAssignment>, sdrHDRColorProfileAssignments, {},                                \
          "sdrHDRColorProfileAssignments", recordList,                                                                 \
          merged | reset | keptOnImport | document, published)                                                         \
    FIELD(PreferenceMap<std::vector<CustomDDCInputSource>>, customDDCInputSourcesByDisplayIdentity, {},        \
          "customDDCInputSourcesByDisplayIdentity", inputSourceMap,                                                    \
          mergedByKey | reset | importedPerDisplay | document, published)                                              \
    FIELD(bool, brightnessSyncEnabled, false,                                                                          \
          "brightnessSyncEnabled", boolean,                                                                            \
          merged | reset | imported | document | summarized, published)                                                \
    FIELD(bool, adaptiveBrightnessEnabled, false,                                                                      \
          "adaptiveBrightnessEnabled", boolean,                                                                        \
          merged | reset | keptOnImport | document, published)                                                         \
    FIELD(bool, softwareDimmingFallbackEnabled, false,                                                                 \
          "softwareDimmingFallbackEnabled", boolean,                                                                   \
          merged | reset | keptOnImport | document, published)                                                         \
    /* The display group whose members follow each other's brightness; an import keeps it only when */                 \
    /* the file's own groups have it. */                                                                               \
    FIELD(std::optional<std::string>, brightnessSyncGroupID, {},                                                       \
          "brightnessSyncGroupID", optionalValue,                                                                      \
          merged | reset | imported | document, published)                                                             \
    FIELD(PreferenceMap<double>, brightnessSyncCalibrationOffsetsByDisplayIdentity, {},                        \
          "brightnessSyncCalibrationOffsetsByDisplayIdentity", calibrationOffsetMap,                                   \
          mergedByKey | reset | importedPerDisplay | document, published)                                              \
    FIELD(bool, sceneHotKeysEnabled, false,                                                                            \
          "sceneHotKeysEnabled", boolean,                                                                              \
          merged | reset | keptOnImport | document | summarized, published)                                            \
    /* An import disables a binding whose keys this machine already uses. */                                           \
    FIELD(std::vector<SceneHotKeyBinding>, sceneHotKeyBindings, SceneHotKeyBinding::defaultBindings(),                 \
          "sceneHotKeyBindings", sceneHotKeyList,                                                                      \
          merged | reset | imported | document, published)                                                             \
    FIELD(bool, emergencyRecoveryHotKeyEnabled, true,                                                                  \
          "emergencyRecoveryHotKeyEnabled", boolean,                                                                   \
          merged | reset | keptOnImport | document, published)                                                         \
    FIELD(HotKeyCombination, emergencyRecoveryHotKeyCombination, HotKeyCombination::defaultEmergencyRecovery(),        \
          "emergencyRecoveryHotKeyCombination", record,                                                                \
          merged | reset | keptOnImport | document, published)                                                         \
    FIELD(bool, brightnessHotKeysEnabled, false,                                                                       \
          "brightnessHotKeysEnabled", boolean,                                                                         \
          merged | reset | keptOnImport | document, published)                                                         \
    /* A record written before this switch existed keeps media keys as they were, untouched. */                        \
    FIELD(bool, mediaKeyBrightnessEnabled, true,                                                                       \
          "mediaKeyBrightnessEnabled", booleanOffWhenAbsent,                                                           \
          merged | reset | keptOnImport | document, published)                                                         \
    FIELD(bool, mediaKeyVolumeEnabled, false,                                                                          \
          "mediaKeyVolumeEnabled", boolean,                                                                            \
          merged | reset | keptOnImport | document, published)                                                         \
    FIELD(BrightnessHotKeyScope, brightnessHotKeyScope, BrightnessHotKeyScope::cursorDisplay,                          \
          "brightnessHotKeyScope", enumerationCase,                                                                    \
          merged | reset | keptOnImport | document, published)                                                         \
    /* An import disables a binding whose keys this machine already uses. */                                           \
    FIELD(std::vector<BrightnessHotKeyBinding>, brightnessHotKeyBindings,                                              \
          BrightnessHotKeyBinding::defaultBindings(),                                                                  \
          "brightnessHotKeyBindings", brightnessHotKeyList,                                                            \
          merged | reset | imported | document, published)

// The settings switches: the boolean fields of the table above that a switch of the settings
// window turns on and off through the store's one switch setter (setPreferenceSwitch). Setting
// one publishes the value, saves the record and reports the status text for the new value (in
// Korean; the status line speaks the interface language, so each text has its English entry in
// en.lproj). What a switch does besides (its side effect) is the store's, beside that setter.
//
//     SWITCH(member, status when turned on, status when turned off)
//
// A switch with rules of its own (software colour correction, the hot-key switches) keeps a setter
// of its own and no row here.
#define ULVO_PREFERENCE_SWITCHES(SWITCH)                                                                      \
    SWITCH(autoApplyEnabled, "자동 색상 적용 켜짐", "자동 색상 적용 꺼짐")                                             \
    SWITCH(urlPresetAutomationEnabled,                                                                                 \
           "URL 프리셋 자동화 켜짐 — 외부 링크가 저장 색상값을 적용할 수 있습니다", "URL 프리셋 자동화 꺼짐")          \
    SWITCH(brightnessSyncEnabled, "모니터 밝기 동기화 켜짐", "모니터 밝기 동기화 꺼짐")                                \
    /* Turning it on applies the built-in display's brightness at once. */                                             \
    SWITCH(adaptiveBrightnessEnabled, "내장 화면 기준 자동 밝기 켜짐", "내장 화면 기준 자동 밝기 꺼짐")                \
    /* Turning it off gives every display dimmed in software its own colour back. */                                   \
    SWITCH(softwareDimmingFallbackEnabled, "DDC 실패 시 소프트웨어 디밍 켜짐", "DDC 실패 시 소프트웨어 디밍 꺼짐")
// clang-format on

namespace preference_fields {

template <typename MemberPointer>
struct MemberValue;

template <typename Record, typename Value>
struct MemberValue<Value Record::*> {
    using type = Value;
};

template <typename Value>
inline constexpr bool isTextKeyedMap = false;

template <typename Value>
inline constexpr bool isTextKeyedMap<std::map<std::string, Value>> = true;

} // namespace preference_fields

// One row of the table as a walk sees it: the member, what carries it and its stored key. The
// checks below hold for every row, so a row that contradicts itself does not compile.
template <auto Member, PreferenceCarriage Carriage>
struct PreferenceField {
    using Value = typename preference_fields::MemberValue<decltype(Member)>::type;
    static constexpr auto member = Member;
    static constexpr PreferenceCarriage carriage = Carriage;

    static constexpr bool carries(PreferenceCarriage flag) {
        return (static_cast<std::uint16_t>(carriage) & static_cast<std::uint16_t>(flag)) != 0;
    }

    const char* key;

    static_assert(carries(PreferenceCarriage::merged) != carries(PreferenceCarriage::mergedByKey),
                  "a field is merged either whole or key by key");
    static_assert(!carries(PreferenceCarriage::mergedByKey) || preference_fields::isTextKeyedMap<Value>,
                  "only a map can be merged key by key");
    static_assert(carries(PreferenceCarriage::reset) != carries(PreferenceCarriage::keptOnReset),
                  "a reset either restores a field's default or keeps it");
    static_assert(int(carries(PreferenceCarriage::imported)) + int(carries(PreferenceCarriage::importedPerDisplay)) +
                          int(carries(PreferenceCarriage::keptOnImport)) ==
                      1,
                  "an import takes a field from the file, maps it to displays, or keeps it");
    static_assert(carries(PreferenceCarriage::document) || carries(PreferenceCarriage::keptOnImport),
                  "a field the settings document does not carry can only be kept on import");
    static_assert(!carries(PreferenceCarriage::summarized) || std::is_same_v<Value, bool>,
                  "only a switch is listed by the summaries of the saved settings");
};

} // namespace ulvo
