// The scope of brightness sync and the per-display calibration offsets.

#include "Services/DisplayStore/DisplayBrightness.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "Models/DisplayIdentityDescriptor.h"
#include "Models/ColorOutput/BrightnessSyncCalibration.h"
#include "Models/DisplaySnapshot.h"
#include "Models/Language.h"
#include "Models/UnicodeText.h"
#include "Services/DisplayStore/DisplayStoreCore.h"
#include "Services/DisplayStore/DisplayStoreDirectoryOperations.h"
#include "Services/DisplayStore/DisplayStoreState.h"

namespace ulvo {

// Changes and saves which displays brightness sync covers and how far each display is offset
// within it. Both setters check their input first, then assign the published state, save the
// preferences and report a status that carries the save result, so a refused value leaves state
// and preferences untouched. Offsets are stored under the descriptor's rawIdentity, not the
// DisplayID, which is why a display without a descriptor, or with an ambiguous one, is turned
// away. A group id is matched after trimming, so " g1 " selects group "g1".
void DisplayBrightness::setBrightnessSyncGroupID(const std::optional<std::string>& groupID) {
    const std::string trimmed = groupID ? unicode::trimmingWhitespaceAndNewlines(*groupID) : std::string();
    if (!trimmed.empty()) {
        const auto& groups = state().customDisplayGroups.value();
        const bool known =
            std::any_of(groups.begin(), groups.end(), [&](const DisplayGroup& group) { return group.id == trimmed; });
        if (!known) {
            store_.reportStatus("밝기 동기화 그룹을 찾지 못했습니다");
            return;
        }
        state().brightnessSyncGroupID = trimmed;
        const bool saved = store_.savePreferences();
        store_.reportStatus("밝기 동기화 범위: 선택한 그룹", saved);
        return;
    }
    state().brightnessSyncGroupID = std::nullopt;
    const bool saved = store_.savePreferences();
    store_.reportStatus("밝기 동기화 범위: 모든 디스플레이", saved);
}

std::optional<std::string> DisplayBrightness::brightnessSyncCalibrationUnavailableReason(DisplayID displayID) const {
    // The first cause that applies is the one shown, so a display missing from the list is
    // reported as not found before its descriptor is looked at.
    if (!facets_.directory.displaySnapshot(displayID)) {
        return localizedString(store_.language(), "디스플레이를 찾지 못해 밝기 보정을 저장할 수 없습니다.");
    }
    const auto descriptor = store_.identityDescriptor(displayID);
    if (!descriptor) {
        return localizedString(store_.language(),
                               "이 디스플레이의 식별 정보를 읽지 못해 밝기 보정을 저장할 수 없습니다.");
    }
    if (descriptor->confidence == DisplayIdentityConfidence::ambiguous) {
        // The key would name every look-alike monitor at once.
        return localizedString(store_.language(),
                               "동일하게 보이는 모니터가 여러 대 있어 이 화면에는 밝기 보정을 저장하지 않습니다.");
    }
    return std::nullopt;
}

bool DisplayBrightness::setBrightnessSyncCalibrationOffset(double offset, DisplayID displayID) {
    const auto descriptor = store_.identityDescriptor(displayID);
    if (!descriptor || descriptor->confidence == DisplayIdentityConfidence::ambiguous) {
        // The reason is worked out only once the offset has been refused. The general text below
        // covers the case where this second look finds no obstacle.
        const auto reason = brightnessSyncCalibrationUnavailableReason(displayID);
        store_.assignStatusMessage(
            reason ? *reason : localizedString(store_.language(), "이 디스플레이에는 밝기 보정을 저장할 수 없습니다."));
        return false;
    }
    // A value that is not a number would be stored as garbage (and cannot be saved as JSON).
    if (!std::isfinite(offset)) {
        store_.reportStatus("밝기 보정 값이 올바르지 않아 저장하지 않았습니다.");
        return false;
    }
    // Infinity was turned away above instead of being limited, so only finite numbers get here. A
    // request of 0.5 continues as 0.3.
    const double limited = BrightnessSyncCalibration::clampedOffset(offset);
    // A copy is edited and then assigned whole, so the published map changes in one step.
    auto offsets = state().brightnessSyncCalibrationOffsetsByDisplayIdentity.value();
    const std::string label = brightnessSyncCalibrationDisplayLabel(displayID, *descriptor);
    // Tested on the limited value and for either sign. Erasing an identity that has no entry does
    // nothing, so a repeated reset still saves and reports success.
    if (std::abs(limited) <= BrightnessSyncCalibration::negligibleOffset) {
        offsets.erase(descriptor->rawIdentity);
        state().brightnessSyncCalibrationOffsetsByDisplayIdentity = std::move(offsets);
        const bool saved = store_.savePreferences();
        store_.reportSettingStatus(
            localizedString(store_.language(), "밝기 맞춤 보정을 기본값으로 되돌렸습니다") + ": " + label, saved);
        return true;
    }
    offsets[descriptor->rawIdentity] = limited;
    state().brightnessSyncCalibrationOffsetsByDisplayIdentity = std::move(offsets);
    const bool saved = store_.savePreferences();
    store_.reportSettingStatus(localizedString(store_.language(), "밝기 맞춤 보정 저장됨") + ": " + label + " " +
                                   BrightnessSyncCalibration::offsetPercentText(limited),
                               saved);
    return true;
}

std::string DisplayBrightness::brightnessSyncCalibrationDisplayLabel(
    DisplayID displayID, const DisplayIdentityDescriptor& descriptor) const {
    // A display that is no longer listed has no label of its own, so the name then comes from the
    // descriptor: its alias unless that is empty, else its display name.
    if (facets_.directory.displaySnapshot(displayID)) return store_.displayLabel(displayID);
    const std::string name =
        descriptor.alias && !descriptor.alias->empty() ? *descriptor.alias : descriptor.displayName;
    return store_.language() == Language::english ? name : koreanDisplayBaseName(name);
}

} // namespace ulvo
