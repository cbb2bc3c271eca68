#pragma once

#include "Models/Support/SupportAction.h"

namespace ulvo::support_actions {

// "먼저 여기서 시작": the way to the display's software colour adjustment, offered by the
// software colour row and by the first health-check step.
SupportAction startWithSoftwareColor();

// "설정 > 지원에서 리포트 미리보기", disabled: the report is made only from the settings window,
// so this screen only points there.
SupportAction reportPreviewInSettings();

} // namespace ulvo::support_actions
