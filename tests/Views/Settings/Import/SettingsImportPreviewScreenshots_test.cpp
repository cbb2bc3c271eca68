#include <QScrollArea>
#include <QScrollBar>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Models/DisplayIdentity.h"
#include "Views/Components/ComponentViewFixture.h"
#include "Views/Components/DisclosureGroup.h"
#include "Views/Settings/Import/SettingsImportChangePlanSection.h"
#include "Views/Settings/Import/SettingsImportPreviewSheet.h"
#include "Views/Settings/Import/SettingsImportSummarySection.h"
#include "Views/Support/LabelFit.h"
#include "Views/Support/ViewScreenshots.h"
#include "Services/DisplayStore/StoredSettings.h"

namespace ulvo::test {
namespace {

using SettingsImportPreviewScreenshotsTest = ComponentViewFixture;

// Both languages and schemes at the smallest and the largest text size, with every collapsible
// block open: no text of the preview is cut off.
TEST_F(SettingsImportPreviewScreenshotsTest, EveryLookFitsItsTexts) {
    Preferences preferences;
    preferences.appearance = Appearance::light;
    preferences.customPresets.resize(2);
    for (const auto& display : state().displays.value()) {
        preferences.displayAdjustments[DisplayIdentity::of(display).rawValue].warmth = 0.1;
    }
    preferences.brightnessSyncCalibrationOffsetsByDisplayIdentity["vendor-9-model-9-serial-9"] = 0.1;
    preferences.customDDCInputSourcesByDisplayIdentity["vendor-9-model-9-serial-9"] = {{"dock", "Dock", 40}};
    preferences.lastSelectedDisplayIdentity = DisplayIdentity::of(state().displays.value().front()).rawValue;
    const auto draft = SettingsImportDraft::fromPreferences(preferences);

    struct Look {
        Language language;
        Appearance appearance;
        TextSize textSize;
        const char* name;
    };
    const Look looks[] = {
        {Language::korean, Appearance::light, TextSize::standard, "ko-light"},
        {Language::english, Appearance::light, TextSize::standard, "en-light"},
        {Language::korean, Appearance::dark, TextSize::standard, "ko-dark"},
        {Language::english, Appearance::dark, TextSize::standard, "en-dark"},
        {Language::korean, Appearance::light, TextSize::veryLarge, "ko-light-veryLarge"},
        {Language::english, Appearance::dark, TextSize::veryLarge, "en-dark-veryLarge"},
    };
    for (const auto& look : looks) {
        SCOPED_TRACE(look.name);
        store().storedSettings().setLanguage(look.language);
        store().storedSettings().setAppearance(look.appearance);
        store().storedSettings().setTextSize(look.textSize);
        queue().runUntilIdle();
        SettingsImportPreviewSheet sheet(
            *context, draft, [] {}, [](const SettingsImportConfirmArguments&) {});
        sheet.summarySection().details().setAnimationDuration(0);
        sheet.changePlanSection().details().setAnimationDuration(0);
        sheet.summarySection().details().setExpanded(true);
        sheet.changePlanSection().details().setExpanded(true);
        sheet.resize(sheet.minimumWidth(), 1000);
        sheet.show();
        // Nested layouts settle one level per pass of posted layout requests; a busy machine must
        // not leave the check looking at a half-laid-out sheet.
        for (int pass = 0; pass < 6; ++pass) {
            queue().runUntilIdle();
            QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QApplication::processEvents();
        }
        EXPECT_GE(sheet.minimumWidth(), look.textSize == TextSize::veryLarge ? 960 : 780);

        // Every text of the scrolling content, also what is scrolled out of sight, and the footer.
        const auto offenders = labelsThatDoNotFit(sheet);
        EXPECT_TRUE(offenders.empty()) << labelFitReport(offenders);
        EXPECT_TRUE(saveViewScreenshot(sheet, std::string("settings-import-preview-") + look.name));
        // The change plan at the end of the content.
        auto* scrollBar = sheet.scrollArea().verticalScrollBar();
        scrollBar->setValue(scrollBar->maximum());
        QApplication::processEvents();
        EXPECT_TRUE(saveViewScreenshot(sheet, std::string("settings-import-preview-end-") + look.name));
    }
}

} // namespace
} // namespace ulvo::test
