/*
 * Maps a text size to the settings window's card arrangement and to its narrowest width, keeping
 * no state.
 */
#include "Models/Settings/SettingsCardLayout.h"

namespace ulvo {

SettingsCardLayout settingsCardLayout(TextSize textSize) {
    using Card = FrequentSettingsCard;
    // Only veryLarge collapses to one column. Both arrangements list all five cards once, so a new
    // card has to be added to each of them to show up.
    if (textSize == TextSize::veryLarge) {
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

double settingsWindowMinimumWidth(TextSize textSize) {
    switch (textSize) {
    case TextSize::standard: return 780;
    case TextSize::large: return 820;
    case TextSize::extraLarge: return 880;
    case TextSize::veryLarge: return 960;
    }
    // A value that matches no case gets the same width as standard.
    return 780;
}

} // namespace ulvo
