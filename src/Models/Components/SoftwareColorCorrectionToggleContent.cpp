/*
 * Fills in the texts of the colour correction switch by passing fixed Korean strings through
 * localizedString; only the detail text depends on the setting, so the content must be made again
 * when the setting or the language changes.
 */
#include "Models/Components/SoftwareColorCorrectionToggleContent.h"

namespace ulvo {

SoftwareColorCorrectionToggleContent SoftwareColorCorrectionToggleContent::make(bool softwareColorCorrectionEnabled,
                                                                                Language language) {
    SoftwareColorCorrectionToggleContent content;
    content.label = localizedString(language, "조정한 색감 적용");
    content.detailText =
        localizedString(language, softwareColorCorrectionEnabled
                                      ? "Ulvo 색감/RGB 보정이 화면에 적용됩니다."
                                      : "꺼져 있어도 슬라이더 값은 저장됩니다. 다시 켜면 저장한 값이 화면에 보입니다.");
    content.helpText = localizedString(
        language, "앱의 화면 색감/RGB 보정을 화면에 실제로 적용할지 정합니다. 꺼도 저장한 값은 지워지지 않습니다.");
    return content;
}

} // namespace ulvo
