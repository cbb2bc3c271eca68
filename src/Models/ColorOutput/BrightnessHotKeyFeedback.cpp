/*
 * Joins the title, display name, optional level and detail of a key press into one line of text.
 */
#include "Models/ColorOutput/BrightnessHotKeyFeedback.h"

namespace ulvo {

std::string BrightnessHotKeyFeedback::message(Language shownIn) const {
    std::string text = title.in(shownIn) + ": " + displayName.in(shownIn);
    if (percentText) {
        text += ' ';
        text += *percentText;
    }
    text += " \u2014 ";
    text += detail.in(shownIn);
    return text;
}

} // namespace ulvo
