// The user's names for a monitor's input values: add, edit and delete, kept per monitor identity
// in the preferences.

#include "Services/DisplayStore/CustomInputSources.h"

#include <algorithm>
#include <variant>

#include "Models/DDC/DDCInputSource.h"
#include "Models/UnicodeText.h"
#include "Services/DisplayStore/DisplayStoreCore.h"
#include "Services/DisplayStore/DisplayStoreDiagnosticOperations.h"
#include "Services/DisplayStore/DisplayStoreDirectoryOperations.h"
#include "Services/DisplayStore/DisplayStoreMonitorOperations.h"
#include "Services/DisplayStore/DisplayStoreState.h"

namespace ulvo {

namespace {

// A name and value checked against one monitor's sources; `editedID` is the source being
// edited, which may keep its own value.
std::variant<CustomDDCInputSource, CustomDDCInputSourceValidationError> validatedInputSource(
    std::string id, std::string_view typedName, std::string_view rawValueText,
    const std::vector<CustomDDCInputSource>& list, const std::string* editedID) {
    // The name is trimmed before the emptiness test, so a name of blanks is refused and "  Desk PC
    // " is stored as "Desk PC". The checks run in a fixed order (name, value text, built-in value,
    // duplicate) and the first failure is the one returned: a blank name with an unreadable value
    // yields just the name error.
    auto name = unicode::trimmingWhitespaceAndNewlines(typedName);
    if (name.empty()) {
        return CustomDDCInputSourceValidationError::emptyName();
    }
    const auto parsed = CustomDDCInputSource::parsedRawValue(rawValueText);
    if (const auto* error = std::get_if<CustomDDCInputSourceValidationError>(&parsed)) {
        return *error;
    }
    const auto value = std::get<std::uint16_t>(parsed);
    // This holds for edits as well as additions: `editedID` exempts a source from the duplicate
    // test below, not from this one.
    if (ddcInputSourceFromRawValue(value)) {
        return CustomDDCInputSourceValidationError::builtInRawValue(value);
    }
    // Adding passes a null `editedID`, so a match on the value alone is enough to refuse. Editing
    // ignores the source's own entry: with A at 200 and B at 201, saving A again at 200 passes,
    // while moving A to 201 is refused because B holds it.
    const bool taken = std::any_of(list.begin(), list.end(), [&](const CustomDDCInputSource& other) {
        return other.rawValue == value && (!editedID || other.id != *editedID);
    });
    if (taken) {
        return CustomDDCInputSourceValidationError::duplicateRawValue(value);
    }
    return CustomDDCInputSource{std::move(id), std::move(name), value};
}

} // namespace

CustomInputSources::CustomInputSources(DisplayStoreCore& store, CustomInputSourcesFacets facets)
    : store_(store), facets_(facets) {}

// The const covers this object, not the store: even a const method gets a reference through which
// the published state can be changed.
DisplayStoreState& CustomInputSources::state() const {
    return store_.publishedState();
}

// The result is a copy, so it stays valid when the published map is replaced. An unidentifiable
// display and one without saved sources both give an empty list; a caller that must tell them
// apart has to ask for the reason separately.
std::vector<CustomDDCInputSource> CustomInputSources::customDDCInputSources(DisplayID displayID) const {
    const auto descriptor = store_.identityDescriptor(displayID);
    if (!descriptor) {
        return {};
    }
    const auto& stored = state().customDDCInputSourcesByDisplayIdentity.value();
    const auto found = stored.find(descriptor->rawIdentity);
    return found != stored.end() ? found->second : std::vector<CustomDDCInputSource>{};
}

// A saved name wins over the built-in label, and the first entry with the value is taken. The
// iterator points into the local copy, which lives until the text has been built.
std::string CustomInputSources::inputSourceLabel(std::uint16_t inputValue, DisplayID displayID) const {
    const auto sources = customDDCInputSources(displayID);
    const auto custom = std::find_if(sources.begin(), sources.end(),
                                     [inputValue](const auto& source) { return source.rawValue == inputValue; });
    if (custom != sources.end()) {
        return custom->name + " · " + CustomDDCInputSource::rawValueLabel(inputValue);
    }
    return ddcInputSourceLabel(inputValue);
}

// The checks go from the display to its identity to how certain that identity is; the last one
// reads the descriptor that the one before has proved present. The text is returned, not reported,
// so a caller can ask without touching the status line.
std::optional<std::string> CustomInputSources::customDDCInputSourceUnavailableReason(DisplayID displayID) const {
    if (!facets_.directory.displaySnapshot(displayID)) {
        return std::string("디스플레이를 찾지 못해 사용자 지정 입력 소스를 저장할 수 없습니다.");
    }
    const auto descriptor = store_.identityDescriptor(displayID);
    if (!descriptor) {
        return std::string("이 디스플레이의 식별 정보를 읽지 못해 사용자 지정 입력 소스를 저장할 수 없습니다.");
    }
    if (descriptor->confidence == DisplayIdentityConfidence::ambiguous) {
        return std::string(
            "동일하게 보이는 모니터가 여러 대 있어 이 화면에는 사용자 지정 입력 소스를 저장하거나 적용하지 않습니다.");
    }
    return std::nullopt;
}

// One set of checks serves both the silent question and the first step of a deletion;
// `updateStatus` decides whether a failure is reported.
std::optional<DisplayIdentityDescriptor> CustomInputSources::customDDCInputSourceDeletionDescriptor(DisplayID displayID,
                                                                                                    bool updateStatus) {
    if (!facets_.directory.displaySnapshot(displayID)) {
        if (updateStatus) {
            store_.reportStatus("디스플레이를 찾지 못해 사용자 지정 입력 소스를 삭제할 수 없습니다.");
        }
        return std::nullopt;
    }
    // Deleting is allowed for look-alike monitors too, though storing is not.
    auto descriptor = store_.identityDescriptor(displayID);
    if (!descriptor && updateStatus) {
        store_.reportStatus("이 디스플레이의 식별 정보를 읽지 못해 사용자 지정 입력 소스를 삭제할 수 없습니다.");
    }
    return descriptor;
}

// This asks whether the monitor can be identified, not whether it has sources: it is true for a
// monitor with an empty list too.
bool CustomInputSources::canDeleteCustomDDCInputSources(DisplayID displayID) {
    return customDDCInputSourceDeletionDescriptor(displayID, false).has_value();
}

// Adding and editing both start here, so they refuse the same displays with the same texts.
// Callers still have to test the result, since the descriptor is looked up again after the check.
std::optional<DisplayIdentityDescriptor> CustomInputSources::customDDCInputSourceEditingDescriptor(
    DisplayID displayID) {
    if (const auto reason = customDDCInputSourceUnavailableReason(displayID)) {
        store_.reportStatus(*reason);
        return std::nullopt;
    }
    return store_.identityDescriptor(displayID);
}

bool CustomInputSources::addCustomDDCInputSource(const std::string& name, const std::string& rawValueText,
                                                 DisplayID displayID) {
    const auto descriptor = customDDCInputSourceEditingDescriptor(displayID);
    if (!descriptor) {
        return false;
    }
    // The whole map is copied and the copy is changed. The lookup below may insert an empty list
    // for a new monitor; when validation then refuses the input, that list disappears with the
    // copy and the published state keeps its form.
    auto sources = state().customDDCInputSourcesByDisplayIdentity.value();
    auto& list = sources[descriptor->rawIdentity];
    const auto checked = validatedInputSource(UUID::random().uuidString(), name, rawValueText, list, nullptr);
    if (const auto* error = std::get_if<CustomDDCInputSourceValidationError>(&checked)) {
        store_.reportStatus(error->errorDescription());
        return false;
    }
    // Kept as a separate value because the map is moved into the state below, while the status
    // text still needs the name and value.
    const auto source = std::get<CustomDDCInputSource>(checked);
    list.push_back(source);
    // Publishing comes before saving: the save is handed no list, so the change has to be in the
    // store by then.
    store_.publishIfChanged(state().customDDCInputSourcesByDisplayIdentity, std::move(sources));
    // A change that could not be saved must not be reported as saved: the lock message stays.
    if (store_.savePreferences()) {
        store_.reportStatus("사용자 지정 입력 소스 저장됨: " + source.name + " · " +
                            CustomDDCInputSource::rawValueLabel(source.rawValue));
    }
    // True means that the published list was changed, even if the save failed.
    return true;
}

bool CustomInputSources::updateCustomDDCInputSource(const CustomDDCInputSource& edited, const std::string& name,
                                                    const std::string& rawValueText, DisplayID displayID) {
    const auto descriptor = customDDCInputSourceEditingDescriptor(displayID);
    if (!descriptor) {
        return false;
    }
    auto sources = state().customDDCInputSourcesByDisplayIdentity.value();
    const auto found = sources.find(descriptor->rawIdentity);
    // Without an entry for the monitor there is no list to search, and `position` stays a default
    // iterator that belongs to no container. The test below must therefore check the map first, so
    // that this iterator is not compared or dereferenced.
    const auto position =
        found == sources.end()
            ? std::vector<CustomDDCInputSource>::iterator()
            : std::find_if(found->second.begin(), found->second.end(),
                           [&](const CustomDDCInputSource& source) { return source.id == edited.id; });
    if (found == sources.end() || position == found->second.end()) {
        store_.reportStatus("수정할 사용자 지정 입력 소스를 찾지 못했습니다.");
        return false;
    }
    // The id serves both as the id of the new value and as the exemption from the duplicate test,
    // so the source keeps its identity. Of `edited`, just the id is used; the name and value come
    // from the typed texts.
    const auto checked = validatedInputSource(edited.id, name, rawValueText, found->second, &edited.id);
    if (const auto* error = std::get_if<CustomDDCInputSourceValidationError>(&checked)) {
        store_.reportStatus(error->errorDescription());
        return false;
    }
    *position = std::get<CustomDDCInputSource>(checked);
    // Copied before the map that `position` points into is moved away.
    const auto updated = *position;
    store_.publishIfChanged(state().customDDCInputSourcesByDisplayIdentity, std::move(sources));
    if (store_.savePreferences()) {
        store_.reportStatus("사용자 지정 입력 소스 수정됨: " + updated.name + " · " +
                            CustomDDCInputSource::rawValueLabel(updated.rawValue));
    }
    return true;
}

bool CustomInputSources::deleteCustomDDCInputSource(const CustomDDCInputSource& requested, DisplayID displayID) {
    // A copy: the caller may hand in an element of the very list this replaces.
    const CustomDDCInputSource source = requested;
    const auto descriptor = customDDCInputSourceDeletionDescriptor(displayID, true);
    if (!descriptor) {
        return false;
    }
    auto sources = state().customDDCInputSourcesByDisplayIdentity.value();
    const auto found = sources.find(descriptor->rawIdentity);
    std::size_t removed = 0;
    if (found != sources.end()) {
        removed = std::erase_if(found->second,
                                [&](const CustomDDCInputSource& candidate) { return candidate.id == source.id; });
    }
    // A missing entry and an unknown id both leave the count at 0 and are refused here. Past this
    // point `found` is known to be valid, which the steps below rely on.
    if (removed == 0) {
        store_.reportStatus("삭제할 사용자 지정 입력 소스를 찾지 못했습니다.");
        return false;
    }
    // A monitor without sources has no entry.
    if (found->second.empty()) {
        sources.erase(found);
    }
    store_.publishIfChanged(state().customDDCInputSourcesByDisplayIdentity, std::move(sources));
    if (store_.savePreferences()) {
        store_.reportStatus("사용자 지정 입력 소스 삭제됨: " + source.name + " · " +
                            CustomDDCInputSource::rawValueLabel(source.rawValue));
        // The name is gone from the saved configuration, so only this mark keeps it out of reports.
        facets_.diagnostics->markStatusMessagePrivacyTexts({source.name});
    }
    return true;
}

bool CustomInputSources::setCustomDDCInputSource(const CustomDDCInputSource& source, DisplayID displayID) {
    if (const auto reason = customDDCInputSourceUnavailableReason(displayID)) {
        store_.reportStatus(*reason);
        return false;
    }
    // Only a source saved for this display, by id and value: a stale picker entry writes nothing.
    for (const auto& saved : customDDCInputSources(displayID)) {
        // Both must match: if a source was edited from 200 to 201, an older copy with the same id
        // and 200 is refused.
        if (saved.id == source.id && saved.rawValue == source.rawValue) {
            // The outcome of the write request is returned as it is, and this method adds no
            // status of its own.
            return facets_.monitors.setDDCControl(DDCVCPCode::inputSource, source.rawValue, displayID,
                                                  DDCWriteRequestKind::discreteAction);
        }
    }
    store_.reportStatus("저장된 사용자 지정 입력 소스만 적용할 수 있습니다.");
    return false;
}

} // namespace ulvo
