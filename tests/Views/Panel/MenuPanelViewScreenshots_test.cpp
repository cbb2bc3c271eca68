#include <gtest/gtest.h>

#include <QScrollArea>
#include <string>

#include "Models/Panel/MenuPanelEmergencyRecovery.h"
#include "Models/Panel/MenuPanelFrame.h"
#include "Views/Panel/MenuPanelEmergencyRecoveryRow.h"
#include "Views/Panel/MenuPanelOnSimulatedWorld.h"
#include "Views/Panel/MenuPanelPaintedButton.h"
#include "Views/Support/LabelFit.h"
#include "Views/Support/ViewScreenshots.h"
#include "Services/DisplayStore/StoredSettings.h"

namespace ulvo::test {
namespace {

using MenuPanelScreenshotsTest = MenuPanelOnSimulatedWorld;

// Every language, scheme and text size: the panel takes its width from the text size, and no text
// is cut off, idle or with the emergency confirmation open.
TEST_F(MenuPanelScreenshotsTest, EveryLookFitsItsTexts) {
    struct Look {
        Language language;
        Appearance appearance;
        TextSize textSize;
        const char* name;
    };
    // Every text size in both languages, each language in both appearances.
    const Look looks[] = {
        {Language::korean, Appearance::light, TextSize::standard, "ko-light-standard"},
        {Language::english, Appearance::dark, TextSize::standard, "en-dark-standard"},
        {Language::korean, Appearance::dark, TextSize::large, "ko-dark-large"},
        {Language::english, Appearance::light, TextSize::large, "en-light-large"},
        {Language::korean, Appearance::light, TextSize::extraLarge, "ko-light-extraLarge"},
        {Language::english, Appearance::dark, TextSize::extraLarge, "en-dark-extraLarge"},
        {Language::korean, Appearance::dark, TextSize::veryLarge, "ko-dark-veryLarge"},
        {Language::english, Appearance::light, TextSize::veryLarge, "en-light-veryLarge"},
    };
    panel->show();
    for (const auto& look : looks) {
        store->storedSettings().setLanguage(look.language);
        store->storedSettings().setAppearance(look.appearance);
        store->storedSettings().setTextSize(look.textSize);
        settle();
        EXPECT_EQ(panel->width(), static_cast<int>(menuPanelSize(look.textSize).width)) << look.name;
        EXPECT_LE(panel->height(), static_cast<int>(menuPanelSize(look.textSize).heightCap)) << look.name;
        // The whole content, not only what the scroll area shows, so every section is seen.
        const auto idle = labelsThatDoNotFit(*panel);
        EXPECT_TRUE(idle.empty()) << look.name << "\n" << labelFitReport(idle);
        EXPECT_TRUE(saveViewScreenshot(*panel, std::string("menu-panel-") + look.name)) << look.name;
        EXPECT_TRUE(saveViewScreenshot(*panel->scrollArea().widget(), std::string("menu-panel-content-") + look.name));

        panel->emergencyRecoveryRow().startButton().click();
        queue->advance(1);
        settle();
        const auto confirming = labelsThatDoNotFit(*panel);
        EXPECT_TRUE(confirming.empty()) << look.name << " confirming\n" << labelFitReport(confirming);
        EXPECT_TRUE(saveViewScreenshot(*panel, std::string("menu-panel-confirm-") + look.name)) << look.name;
        panel->emergencyRecovery().clear();
        settle();
    }
}

} // namespace
} // namespace ulvo::test
