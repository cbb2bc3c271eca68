/*
 * Puts the kinds of values an imported display carries into words, first as a list of labels and
 * then as the wording of the connect and skip titles.
 */
#include "Models/SettingsImport/SettingsImportDisplayState.h"

namespace ulvo {
namespace {

std::string kindText(const SettingsImportDisplayState& state) {
    const auto labels = state.displayStateLabels();
    // Colour values alone give "가져온 색상값 연결"; colour values with a calibration give "가져온 화면별 설정
    // 연결". No label at all also takes the general wording, so `front` is never called on an empty
    // list.
    return labels.size() == 1 ? labels.front() : "화면별 설정";
}

} // namespace

std::vector<std::string> SettingsImportDisplayState::displayStateLabels() const {
    std::vector<std::string> labels;
    if (hasColorAdjustment) {
        labels.emplace_back("색상값");
    }
    if (hasBrightnessSyncCalibration) {
        labels.emplace_back("밝기 보정");
    }
    if (hasCustomDDCInputSources) {
        labels.emplace_back("사용자 지정 입력 소스");
    }
    return labels;
}

std::string SettingsImportDisplayState::importTitleConnected() const {
    return "가져온 " + kindText(*this) + " 연결";
}

std::string SettingsImportDisplayState::importTitleSkipped() const {
    return "가져온 " + kindText(*this) + " 건너뛰기";
}

} // namespace ulvo
