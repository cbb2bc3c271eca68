#include "Models/ColorOutput/BrightnessHotKeyFeedback.h"

namespace ulvo {

std::string BrightnessHotKeyFeedback::message() const {
    std::string text = title + ": " + displayName;
    if (percentText) {
        text += ' ';
        text += *percentText;
    }
    text += " \u2014 ";
    text += detail;
    return text;
}

} // namespace ulvo
