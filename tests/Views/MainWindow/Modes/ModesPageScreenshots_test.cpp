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
#include "Models/MainWindow/Modes/ModesRenameDrafts.h"
#include "Views/MainWindow/MainWindowView.h"
#include "Views/MainWindow/Modes/SetupPresetsSectionView.h"
#include "Views/Support/ReturningUserMainWindow.h"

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
        TextSize textSize = TextSize::standard;
    };
    const Look looks[] = {
        {Language::korean, Appearance::light, 1000, "ko-light"},
        {Language::english, Appearance::light, 1000, "en-light"},
        {Language::korean, Appearance::dark, 1000, "ko-dark"},
        {Language::english, Appearance::dark, 1000, "en-dark"},
        {Language::english, Appearance::light, 560, "en-light-narrow"},
        {Language::korean, Appearance::light, 1400, "ko-light-wide-largest", TextSize::veryLarge},
        {Language::english, Appearance::dark, 1400, "en-dark-wide-largest", TextSize::veryLarge},
    };
    for (const auto& look : looks) {
        SCOPED_TRACE(look.name);
        store().storedSettings().setLanguage(look.language);
        store().storedSettings().setAppearance(look.appearance);
        store().storedSettings().setTextSize(look.textSize);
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
        // The new preset's name field starts at the list's edge, its buttons right after it: in a
        // wide column at the largest text it had stood 40 to 64 px in, the buttons far from it.
        auto* field = content.findChild<QWidget*>(QStringLiteral("preset-naming-field"));
        auto* save = content.findChild<QWidget*>(QStringLiteral("preset-naming-save"));
        ASSERT_NE(field, nullptr);
        ASSERT_NE(save, nullptr);
        QWidget* firstRow = nullptr;
        for (auto* row : content.findChildren<QWidget*>()) {
            if (!firstRow && row->objectName().startsWith(QStringLiteral("preset-row-"))) firstRow = row;
        }
        ASSERT_NE(firstRow, nullptr);
        const int listEdge = firstRow->mapTo(&content, QPoint(0, 0)).x();
        const QRect fieldPlace(field->mapTo(&content, QPoint(0, 0)), field->size());
        EXPECT_EQ(fieldPlace.x(), listEdge) << "the field starts " << fieldPlace.x() - listEdge << " px in";
        EXPECT_LE(save->mapTo(&content, QPoint(0, 0)).x() - fieldPlace.right(), 16) << "the save button stands apart";
        EXPECT_TRUE(saveViewScreenshot(*form, std::string("modes-page-") + look.name)) << look.name;
        form.reset();
    }
}

// The buttons of a saved desk setup's row as they are drawn in the main window: where the row's
// name and summary would be squeezed beside every button (the window at its smallest width and
// the largest text) the row shows its first buttons and a "더 보기" menu; in a wide window every
// button stands beside them. Both languages, at rest and while the setup is being renamed.
TEST_F(ModesPageScreenshotsTest, ADeskSetupRowShowsItsCompactButtonsWhereTheWideOnesWouldCrowd) {
    const auto saved = savedDeskSetup("Home desk");
    ASSERT_FALSE(saved.id.empty());
    MainWindowView window;
    showMainWindowForReturningUser(window, *context);
    window.navigateTo(MainWindowTarget::modesPresets);
    settle();

    struct Look {
        Language language;
        TextSize textSize;
        int width;
        bool renaming;
        bool compact;
        const char* name;
    };
    const Look looks[] = {
        {Language::korean, TextSize::veryLarge, 760, false, true, "ko-narrow-largest"},
        {Language::english, TextSize::veryLarge, 760, false, true, "en-narrow-largest"},
        {Language::korean, TextSize::veryLarge, 760, true, true, "ko-narrow-largest-renaming"},
        {Language::english, TextSize::veryLarge, 760, true, true, "en-narrow-largest-renaming"},
        {Language::korean, TextSize::standard, 1400, false, false, "ko-wide"},
        {Language::english, TextSize::standard, 1400, false, false, "en-wide"},
        {Language::korean, TextSize::standard, 1400, true, false, "ko-wide-renaming"},
        {Language::english, TextSize::standard, 1400, true, false, "en-wide-renaming"},
    };
    for (const auto& look : looks) {
        SCOPED_TRACE(look.name);
        store().storedSettings().setLanguage(look.language);
        store().storedSettings().setTextSize(look.textSize);
        window.resize(look.width, 620);
        settle();
        DisplayDetailForm* shownForm = window.detailForm();
        ASSERT_NE(shownForm, nullptr);
        auto* page = dynamic_cast<ModesPageView*>(shownForm->currentPage());
        ASSERT_NE(page, nullptr);
        page->setupPresetsDisclosure().setExpanded(true);
        auto& formState = shownForm->formState();
        ModesRenameDrafts drafts(formState.editingSetupPresetID, formState.setupPresetRenameDrafts);
        if (look.renaming) {
            drafts.begin(saved.id, saved.name);
        } else {
            drafts.cancel(saved.id);
        }
        shownForm->formStateDidChange();
        settle();
        auto& setups = page->setupPresetsSection();
        ASSERT_EQ(setups.rows().size(), 1u);
        QWidget* row = setups.rows().front();
        shownForm->scrollArea().ensureWidgetVisible(row);
        settle();

        // The buttons the row draws, by their text.
        std::vector<std::string> shown;
        for (auto* button : row->findChildren<QAbstractButton*>()) {
            if (button->isVisibleTo(&window) && !button->visibleRegion().isEmpty()) {
                shown.push_back(button->text().toStdString());
            }
        }
        const auto titles = [&](std::vector<const char*> korean) {
            std::vector<std::string> result;
            for (const char* title : korean) result.push_back(localizedString(look.language, title));
            return result;
        };
        const auto wide = look.renaming ? titles({"바뀔 내용 보기", "저장", "취소", "삭제…"})
                                        : titles({"바뀔 내용 보기", "수정", "삭제…"});
        const auto compact =
            look.renaming ? titles({"저장", "취소", "더 보기"}) : titles({"바뀔 내용 보기", "더 보기"});
        EXPECT_EQ(shown, look.compact ? compact : wide) << "the row is " << row->width() << " px wide";
        const auto offenders = labelsThatDoNotFit(*row);
        EXPECT_TRUE(offenders.empty()) << labelFitReport(offenders);
        EXPECT_TRUE(saveViewScreenshot(window, std::string("modes-desk-setup-row-") + look.name));
    }
    store().storedSettings().setTextSize(TextSize::standard);
}

} // namespace
} // namespace ulvo::test
