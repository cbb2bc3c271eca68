/*
 * Turns a display's saved SDR/HDR assignment and its colour-profile state into the flags, texts
 * and picker lists the editor draws. make first gathers the ids of the listed profiles, and both
 * the availability flags and the two pickers are judged against that one set. Choices travel as
 * tags: make turns a missing choice into an empty tag, and sdrHDRProfileChoice turns it back into
 * none.
 */
#include "Models/MainWindow/Display/SDRHDRAutoProfileEditorModel.h"

#include <set>

namespace ulvo {

namespace {

std::vector<SDRHDRAutoProfileEditorModel::PickerItem> sdrHDRPickerItems(
    const std::optional<std::string>& chosen, const std::set<std::string>& availableIDs,
    const std::vector<DisplayColorProfile>& profiles) {
    std::vector<SDRHDRAutoProfileEditorModel::PickerItem> items;
    items.push_back({"선택 안 함", true, ""});
    // A choice whose profile is gone stays visible, so the picker does not silently show "none".
    if (chosen && !chosen->empty() && !availableIDs.contains(*chosen)) {
        // An empty id gets no such entry, since its tag would equal that of the item above.
        items.push_back({"사용할 수 없는 프로파일", true, *chosen});
    }
    for (const auto& profile : profiles) items.push_back({profile.displayName(), false, profile.id});
    return items;
}

} // namespace

SDRHDRAutoProfileEditorModel SDRHDRAutoProfileEditorModel::make(
    const std::optional<SDRHDRColorProfileAssignment>& assignment,
    const std::optional<DisplayColorProfileState>& state) {
    SDRHDRAutoProfileEditorModel model;
    const std::vector<DisplayColorProfile> profiles = state ? state->profiles : std::vector<DisplayColorProfile>{};
    std::set<std::string> availableIDs;
    for (const auto& profile : profiles) availableIDs.insert(profile.id);

    const std::optional<std::string> sdr = assignment ? assignment->sdrProfileID : std::nullopt;
    const std::optional<std::string> hdr = assignment ? assignment->hdrProfileID : std::nullopt;
    model.bothChosen = sdr.has_value() && hdr.has_value();
    // The dereferences here and below rely on bothChosen being tested first.
    model.same = model.bothChosen && *sdr == *hdr;
    model.bothAvailable = model.bothChosen && availableIDs.contains(*sdr) && availableIDs.contains(*hdr);
    model.canEnable = model.bothChosen && !model.same && model.bothAvailable;
    model.enabled = assignment && assignment->isEnabled;

    // The order matters: one missing profile picked for both ranges is reported as the same
    // choice, not as unavailable.
    if (!model.bothChosen) {
        model.problemText = "SDR과 HDR 프로파일을 모두 선택해야 자동 전환을 켤 수 있습니다.";
    } else if (model.same) {
        model.problemText = "SDR과 HDR에는 서로 다른 프로파일을 선택하세요.";
    } else if (model.bothAvailable) {
        model.problemText = "SDR/HDR 상태를 확인할 수 있을 때 선택한 프로파일로 자동 전환합니다.";
    } else {
        model.problemText = "사용할 수 없는 프로파일이 있습니다. 프로파일 정보를 새로고침하고 다시 선택하세요.";
    }
    // With profiles a and b listed and a and c saved, canEnable is false, yet an assignment
    // already enabled keeps its toggle usable.
    model.toggleEnabled = model.enabled || model.canEnable;
    model.showsProblemLine = !model.canEnable;
    model.hasProfiles = !profiles.empty();
    model.sdrItems = sdrHDRPickerItems(sdr, availableIDs, profiles);
    model.hdrItems = sdrHDRPickerItems(hdr, availableIDs, profiles);
    model.sdrSelection = sdr.value_or(std::string());
    model.hdrSelection = hdr.value_or(std::string());
    return model;
}

std::optional<std::string> sdrHDRProfileChoice(const std::string& tag) {
    if (tag.empty()) return std::nullopt;
    return tag;
}

} // namespace ulvo
