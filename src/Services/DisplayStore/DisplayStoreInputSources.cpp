// The user's names for a monitor's input values: add, edit and delete, kept per monitor identity
// in the preferences.

#include <algorithm>
#include <variant>

#include "Models/DDC/DDCInputSource.h"
#include "Models/UnicodeText.h"
#include "Services/DisplayStore/DisplayStore.h"

namespace ulvo {

namespace {

// A name and value checked against one monitor's sources; `editedID` is the source being
// edited, which may keep its own value.
std::variant<CustomDDCInputSource, CustomDDCInputSourceValidationError> validatedInputSource(
    std::string id, std::string_view typedName, std::string_view rawValueText,
    const std::vector<CustomDDCInputSource>& list, const std::string* editedID) {
    // The trimmed name is what gets checked and stored, so "  Desk " is kept as "Desk" and a name
    // of only spaces or line breaks counts as empty. The checks run in a fixed order (name, value
    // text, built-in input, duplicate) and the first that fails is the one reported.
    auto name = unicode::trimmingWhitespaceAndNewlines(typedName);
    if (name.empty()) {
        return CustomDDCInputSourceValidationError::emptyName();
    }
    // The parser answers with either an error or the number. The error is handed on as it is, so
    // the `std::get` below can only meet a number.
    const auto parsed = CustomDDCInputSource::parsedRawValue(rawValueText);
    if (const auto* error = std::get_if<CustomDDCInputSourceValidationError>(&parsed)) {
        return *error;
    }
    const auto value = std::get<std::uint16_t>(parsed);
    if (ddcInputSourceFromRawValue(value)) {
        return CustomDDCInputSourceValidationError::builtInRawValue(value);
    }
    // With entries A = 100 and B = 101, editing A to 100 passes because A is skipped by its id,
    // while editing A to 101 is refused because of B. When adding, `editedID` is null and no entry
    // is skipped.
    const bool taken = std::any_of(list.begin(), list.end(), [&](const CustomDDCInputSource& other) {
        return other.rawValue == value && (!editedID || other.id != *editedID);
    });
    if (taken) {
        return CustomDDCInputSourceValidationError::duplicateRawValue(value);
    }
    return CustomDDCInputSource{std::move(id), std::move(name), value};
}

} // namespace

// Gate shared by add and update. A refusal has already been reported as the status message when
// this returns nothing, so callers just return false and must not put another message over it.
std::optional<DisplayIdentityDescriptor> DisplayStore::customDDCInputSourceEditingDescriptor(DisplayID displayID) {
    if (const auto reason = customDDCInputSourceUnavailableReason(displayID)) {
        reportStatus(*reason);
        return std::nullopt;
    }
    return identityDescriptor(displayID);
}

// Works on a copy of the whole map and publishes it only after validation, so a refused name or
// value leaves the stored sources untouched.
bool DisplayStore::addCustomDDCInputSource(const std::string& name, const std::string& rawValueText,
                                           DisplayID displayID) {
    const auto descriptor = customDDCInputSourceEditingDescriptor(displayID);
    if (!descriptor) {
        return false;
    }
    auto sources = state_.customDDCInputSourcesByDisplayIdentity.value();
    // `operator[]` creates an empty list for a monitor without sources. That happens in the local
    // copy, so a refusal below drops the empty entry together with the copy.
    auto& list = sources[descriptor->rawIdentity];
    const auto checked = validatedInputSource(UUID::random().uuidString(), name, rawValueText, list, nullptr);
    if (const auto* error = std::get_if<CustomDDCInputSourceValidationError>(&checked)) {
        reportStatus(error->errorDescription());
        return false;
    }
    // A separate copy, because the status text below still needs the name and value after
    // `sources` has been moved away.
    const auto source = std::get<CustomDDCInputSource>(checked);
    list.push_back(source);
    publishIfChanged(state_.customDDCInputSourcesByDisplayIdentity, std::move(sources));
    // A change that could not be saved must not be reported as saved: the lock message stays.
    if (savePreferences()) {
        reportStatus("사용자 지정 입력 소스 저장됨: " + source.name + " · " +
                     CustomDDCInputSource::rawValueLabel(source.rawValue));
    }
    // True means the source is in the published list; it does not tell whether the preferences
    // could be saved.
    return true;
}

// Of `edited` only the id is used. The new name and value come from the two text parameters, and
// the entry keeps its id and its place in the list.
bool DisplayStore::updateCustomDDCInputSource(const CustomDDCInputSource& edited, const std::string& name,
                                              const std::string& rawValueText, DisplayID displayID) {
    const auto descriptor = customDDCInputSourceEditingDescriptor(displayID);
    if (!descriptor) {
        return false;
    }
    auto sources = state_.customDDCInputSourcesByDisplayIdentity.value();
    const auto found = sources.find(descriptor->rawIdentity);
    // Without an entry for this monitor there is no list to search, so `position` is a default
    // iterator that must not be compared or dereferenced. The test below checks `found` first and
    // stops there in that case.
    const auto position =
        found == sources.end()
            ? std::vector<CustomDDCInputSource>::iterator()
            : std::find_if(found->second.begin(), found->second.end(),
                           [&](const CustomDDCInputSource& source) { return source.id == edited.id; });
    if (found == sources.end() || position == found->second.end()) {
        reportStatus("수정할 사용자 지정 입력 소스를 찾지 못했습니다.");
        return false;
    }
    const auto checked = validatedInputSource(edited.id, name, rawValueText, found->second, &edited.id);
    if (const auto* error = std::get_if<CustomDDCInputSourceValidationError>(&checked)) {
        reportStatus(error->errorDescription());
        return false;
    }
    *position = std::get<CustomDDCInputSource>(checked);
    // Copied before the move, since `position` points into the map that is about to be given away.
    const auto updated = *position;
    publishIfChanged(state_.customDDCInputSourcesByDisplayIdentity, std::move(sources));
    if (savePreferences()) {
        reportStatus("사용자 지정 입력 소스 수정됨: " + updated.name + " · " +
                     CustomDDCInputSource::rawValueLabel(updated.rawValue));
    }
    return true;
}

bool DisplayStore::deleteCustomDDCInputSource(const CustomDDCInputSource& requested, DisplayID displayID) {
    // A copy: the caller may hand in an element of the very list this replaces.
    const CustomDDCInputSource source = requested;
    // Deletion asks for its own descriptor instead of going through the editing gate, so a reason
    // that blocks adding or editing is not applied here by itself.
    const auto descriptor = customDDCInputSourceDeletionDescriptor(displayID, true);
    if (!descriptor) {
        return false;
    }
    auto sources = state_.customDDCInputSourcesByDisplayIdentity.value();
    const auto found = sources.find(descriptor->rawIdentity);
    std::size_t removed = 0;
    if (found != sources.end()) {
        removed = std::erase_if(found->second,
                                [&](const CustomDDCInputSource& candidate) { return candidate.id == source.id; });
    }
    // Zero covers both a monitor without an entry and a list without this id. Past this point
    // `found` is therefore a valid iterator.
    if (removed == 0) {
        reportStatus("삭제할 사용자 지정 입력 소스를 찾지 못했습니다.");
        return false;
    }
    // A monitor without sources has no entry.
    if (found->second.empty()) {
        sources.erase(found);
    }
    publishIfChanged(state_.customDDCInputSourcesByDisplayIdentity, std::move(sources));
    if (savePreferences()) {
        reportStatus("사용자 지정 입력 소스 삭제됨: " + source.name + " · " +
                     CustomDDCInputSource::rawValueLabel(source.rawValue));
        // The name is gone from the saved configuration, so only this mark keeps it out of reports.
        markStatusMessagePrivacyTexts({source.name});
    }
    return true;
}

// Goes through the same availability check as editing, then looks the source up among the saved
// ones. The result is whatever `setDDCControl` returns for the write.
bool DisplayStore::setCustomDDCInputSource(const CustomDDCInputSource& source, DisplayID displayID) {
    if (const auto reason = customDDCInputSourceUnavailableReason(displayID)) {
        reportStatus(*reason);
        return false;
    }
    // Only a source saved for this display, by id and value: a stale picker entry writes nothing.
    for (const auto& saved : customDDCInputSources(displayID)) {
        // The name is not compared, so a renamed source still matches. One whose value was edited
        // from 100 to 101 does not match a caller still holding 100.
        if (saved.id == source.id && saved.rawValue == source.rawValue) {
            return setDDCControl(DDCVCPCode::inputSource, source.rawValue, displayID,
                                 DDCWriteRequestKind::discreteAction);
        }
    }
    reportStatus("저장된 사용자 지정 입력 소스만 적용할 수 있습니다.");
    return false;
}

} // namespace ulvo
