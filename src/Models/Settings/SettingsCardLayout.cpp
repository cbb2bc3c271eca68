#include "Models/Settings/SettingsCardLayout.h"

namespace ulvo {

SettingsCardLayout settingsCardLayout(QuillaneTextSize textSize) {
    using Card = QuillaneFrequentSettingsCard;
    if (textSize == QuillaneTextSize::veryLarge) {
        return SettingsCardLayout{
            .gridColumnCount = 1,
            .gridColumnMinimumWidth = 240,
            .frequentColumns = {{Card::appearance, Card::behavior, Card::automation, Card::display, Card::shortcuts}},
        };
    }
    // The left column carries the two taller cards' partners so the columns end at similar heights.
    return SettingsCardLayout{
        .gridColumnCount = 2,
        .gridColumnMinimumWidth = 280,
        .frequentColumns = {{Card::appearance, Card::automation, Card::shortcuts}, {Card::behavior, Card::display}},
    };
}

double settingsWindowMinimumWidth(QuillaneTextSize textSize) {
    switch (textSize) {
    case QuillaneTextSize::standard: return 780;
    case QuillaneTextSize::large: return 820;
    case QuillaneTextSize::extraLarge: return 880;
    case QuillaneTextSize::veryLarge: return 960;
    }
    return 780;
}

} // namespace ulvo
