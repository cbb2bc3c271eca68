#include <QApplication>
#include <QLabel>
#include <QScrollArea>

#include "Views/Components/DisclosureGroup.h"
#include "Views/MainWindow/DisplayDetailColumns.h"
#include "Views/MainWindow/Modes/WorkModesSectionView.h"
#include <QLayout>
#include <QAbstractButton>
#include "Views/MainWindow/Modes/ModesPageView.h"
#include "Views/MainWindow/Modes/ModesViewFixture.h"
#include "Views/Support/LabelFit.h"
#include "Views/Support/ViewScreenshots.h"
#include "Services/DisplayStore/DeskArrangement.h"
#include "Services/DisplayStore/StoredSettings.h"
#include "Services/DisplayStore/PresetsAndScenes.h"

namespace ulvo::test {
namespace {

using ModesPageScreenshotsTest = ModesViewFixture;

// Hangul syllables and jamo: what an English page must not show outside names the user gave.
bool modesTextHasHangul(const QString& text) {
    for (const QChar character : text) {
        const auto code = character.unicode();
        if ((code >= 0xAC00 && code <= 0xD7A3) || (code >= 0x1100 && code <= 0x11FF) ||
            (code >= 0x3130 && code <= 0x318F)) {
            return true;
        }
    }
    return false;
}

TEST_F(ModesPageScreenshotsTest, EveryLanguageAndSchemeFitsItsTextsAndEnglishShowsNoKorean) {
    // Saved items with English names, so any Korean left on the English page is the page's own.
    store().presetsAndScenes().saveCustomScene("Focus");
    store().presetsAndScenes().saveCustomPreset("Reading", firstDisplayID());
    store().deskArrangement().saveDisplayGroup("Desk");
    store().deskArrangement().saveSetupPreset("Home desk");
    store().storedSettings().setSoftwareColorCorrectionEnabled(false);
    queue().runUntilIdle();

    struct Look {
        Language language;
        Appearance appearance;
        int width;
        const char* name;
    };
    const Look looks[] = {
        {Language::korean, Appearance::light, 1000, "ko-light"},
        {Language::english, Appearance::light, 1000, "en-light"},
        {Language::korean, Appearance::dark, 1000, "ko-dark"},
        {Language::english, Appearance::dark, 1000, "en-dark"},
        {Language::english, Appearance::light, 560, "en-light-narrow"},
    };
    for (const auto& look : looks) {
        store().storedSettings().setLanguage(look.language);
        store().storedSettings().setAppearance(look.appearance);
        queue().runUntilIdle();
        auto& page = showModesPage(MainWindowTarget::modesPresets, look.width);
        // The window under the form paints the scheme's background.
        form->setPalette(context->windowPalette());
        form->setAutoFillBackground(true);
        windowState.form.isNamingNewPreset = true;
        page.setupPresetsDisclosure().setExpanded(true);
        form->formStateDidChange();
        settle();
        // The form as tall as its page, so the screenshot shows every section.
        QWidget& content = *form->scrollArea().widget();
        form->resize(look.width, content.sizeHint().height() + 40);
        settle();
        EXPECT_EQ(page.columns().isWide(), look.width >= 800) << look.name;
        const auto offenders = labelsThatDoNotFit(content);
        EXPECT_TRUE(offenders.empty()) << look.name << "\n" << labelFitReport(offenders);
        if (look.language == Language::english) {
            for (auto* label : content.findChildren<QLabel*>()) {
                if (!label->isVisibleTo(&content)) continue;
                EXPECT_FALSE(modesTextHasHangul(label->text())) << look.name << ": " << label->text().toStdString();
            }
            for (auto* button : content.findChildren<QAbstractButton*>()) {
                if (!button->isVisibleTo(&content)) continue;
                EXPECT_FALSE(modesTextHasHangul(button->text())) << look.name << ": " << button->text().toStdString();
            }
        }
        EXPECT_TRUE(saveViewScreenshot(*form, std::string("modes-page-") + look.name)) << look.name;
        form.reset();
    }
}

} // namespace
} // namespace ulvo::test
