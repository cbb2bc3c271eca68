#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Models/Language.h"

namespace ulvo::slider_row_text {

// Which slider row a sentence is for.
enum class SliderRowKind {
    // Detail-form row of a software value: nudge buttons beside the slider.
    detailSoftware,
    // Detail-form row of a monitor control: nudge buttons, written directly to the monitor.
    detailMonitor,
    // Panel row of a software value.
    menuSoftware,
    // Panel row of a monitor control.
    menuMonitor,
};

// The slider's accessibility hint. Korean inserts the title as written; English the localized
// title. Detail-form rows put the localized subtitle and ". " in front when there is one.
std::string sliderAccessibilityHint(SliderRowKind kind, std::string_view koreanTitle,
                                    const std::optional<std::string>& koreanSubtitle, Language language);

// The value readout's accessibility label: "<title> 값 <value>" / "<title> value <value>", the
// title localized.
std::string readoutAccessibilityLabel(std::string_view koreanTitle, std::string_view displayedValueText,
                                      Language language);

// The default text of a draft or pending value in a detail-form row: two decimals ("0.50").
std::string twoDecimalValueText(double value);

} // namespace ulvo::slider_row_text
