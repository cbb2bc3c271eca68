#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QScrollArea>
#include <string>

#include "Views/Components/SegmentedPicker.h"
#include "Views/Settings/SettingsAppearanceCard.h"
#include "Views/Settings/SettingsViewFixture.h"
#include "Views/Support/LabelFit.h"
#include "Views/Support/ViewScreenshots.h"
#include "Services/DisplayStore/DeskArrangement.h"
#include "Services/DisplayStore/DisplayStoreState.h"
#include "Services/DisplayStore/StoredSettings.h"

namespace ulvo::test {

namespace {

using SettingsViewScreenshotsTest = SettingsViewFixture;

// Both languages, both schemes, the smallest and the largest text size at the window's own width
// for that size: no text of any card is cut off, and the whole scrolled column is saved.
TEST_F(SettingsViewScreenshotsTest, EveryLookFitsItsTexts) {
    struct SettingsLook {
        Language language;
        Appearance appearance;
        TextSize textSize;
        const char* name;
    };
    const SettingsLook looks[] = {
        {Language::korean, Appearance::light, TextSize::standard, "ko-light-standard"},
        {Language::english, Appearance::light, TextSize::standard, "en-light-standard"},
        {Language::korean, Appearance::dark, TextSize::standard, "ko-dark-standard"},
        {Language::english, Appearance::dark, TextSize::standard, "en-dark-standard"},
        {Language::korean, Appearance::light, TextSize::veryLarge, "ko-light-veryLarge"},
        {Language::english, Appearance::dark, TextSize::veryLarge, "en-dark-veryLarge"},
    };
    view->show();
    for (const auto& look : looks) {
        store().storedSettings().setLanguage(look.language);
        store().storedSettings().setAppearance(look.appearance);
        store().storedSettings().setTextSize(look.textSize);
        settle();
        view->resize(static_cast<int>(settingsWindowMinimumWidth(look.textSize)), 700);
        settle();
        const auto offenders = labelsThatDoNotFit(*view);
        EXPECT_TRUE(offenders.empty()) << look.name << "\n" << labelFitReport(offenders);
        // The pickers may shrink a label before eliding it; the size names must show whole.
        auto& sizes = view->appearanceCard().textSizePicker();
        for (int index = 0; index < sizes.count(); ++index) {
            EXPECT_GE(sizes.segment(index)->width(), sizes.segment(index)->sizeHint().width())
                << look.name << " " << sizes.segment(index)->text().toStdString();
        }
        EXPECT_TRUE(saveViewScreenshot(*view, std::string("settings-window-") + look.name)) << look.name;
        EXPECT_TRUE(saveViewScreenshot(*view->scrollArea().widget(), std::string("settings-content-") + look.name))
            << look.name;
    }
}

// With a layout protected, the display card's three buttons take longer titles: they still show
// whole inside the card and the window (they had cut the third title and widened the column past
// the window's edge, out of reach), in both languages at the smallest and largest text.
TEST_F(SettingsViewScreenshotsTest, TheProtectedLayoutsButtonsFitTheWindowAtEveryTextSize) {
    store().deskArrangement().saveProtectedDisplayLayout();
    view->show();
    for (const auto language : {Language::english, Language::korean}) {
        for (const auto size : {TextSize::standard, TextSize::veryLarge}) {
            const std::string name = std::string(language == Language::english ? "en" : "ko") + "-" +
                                     (size == TextSize::standard ? "standard" : "veryLarge");
            SCOPED_TRACE(name);
            store().storedSettings().setLanguage(language);
            store().storedSettings().setTextSize(size);
            settle();
            view->resize(static_cast<int>(settingsWindowMinimumWidth(size)), 700);
            settle();
            ASSERT_TRUE(state().protectedDisplayLayout.value().has_value());
            const auto offenders = labelsThatDoNotFit(*view);
            EXPECT_TRUE(offenders.empty()) << labelFitReport(offenders);
            EXPECT_TRUE(saveViewScreenshot(*view->scrollArea().widget(), "settings-protected-layout-" + name));
        }
    }
}

} // namespace
} // namespace ulvo::test
