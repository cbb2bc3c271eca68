#include <QAbstractButton>
#include <QApplication>
#include <QColor>
#include <QDialog>
#include <QFontInfo>
#include <QLineEdit>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QPalette>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Models/Components/DestructiveConfirmationCoordinator.h"
#include "Models/Language.h"
#include "Models/Navigation/MainWindowNavigationRequests.h"
#include "Services/DisplayStore/CustomInputSources.h"
#include "Views/Components/ComponentViewFixture.h"
#include "Views/Components/DestructiveConfirmationPresenter.h"
#include "Views/Components/DisclosureGroup.h"
#include "Views/MainWindow/Display/CustomDDCInputSourceManagementSheet.h"
#include "Views/MainWindow/DisplayDetailForm.h"
#include "Views/MainWindow/DisplaySectionHeader.h"
#include "Views/Components/StatusPill.h"
#include "Views/MainWindow/MainWindowView.h"
#include "Views/MainWindow/Modes/SetupPresetPreviewSheet.h"
#include "Views/Support/DrawnChipShape.h"
#include "Views/Support/LabelFit.h"
#include "Views/Support/ReturningUserMainWindow.h"
#include "Views/Support/ViewScreenshots.h"
#include "Services/DisplayStore/DeskArrangement.h"
#include "Services/DisplayStore/StoredSettings.h"
#include "Services/DisplayStore/MonitorControls.h"

namespace ulvo {
namespace {

// The real main window at its default size (840×620), as a returning user opens it, in every
// language, appearance and text size: every page with its expandable
// sections open, every sheet and every confirmation it can show. Nothing may be cut off (see
// labelsThatDoNotFit), and each is saved for review: the window as it shows, and the whole page.
class MainWindowDefaultSizeFitTest : public ulvo::test::ComponentViewFixture {
protected:
    struct Look {
        Language language;
        Appearance appearance;
        TextSize textSize;
        const char* name;
    };
    // Every text size in both languages, each language in both appearances: a text that fits at
    // the smallest and the largest size can still be cut at one between (the VCP dump's
    // description had been, at the large size in English).
    static constexpr Look looks[] = {
        {Language::korean, Appearance::light, TextSize::standard, "ko-light-standard"},
        {Language::english, Appearance::dark, TextSize::standard, "en-dark-standard"},
        {Language::korean, Appearance::dark, TextSize::large, "ko-dark-large"},
        {Language::english, Appearance::light, TextSize::large, "en-light-large"},
        {Language::korean, Appearance::light, TextSize::extraLarge, "ko-light-extraLarge"},
        {Language::english, Appearance::dark, TextSize::extraLarge, "en-dark-extraLarge"},
        {Language::korean, Appearance::dark, TextSize::veryLarge, "ko-dark-veryLarge"},
        {Language::english, Appearance::light, TextSize::veryLarge, "en-light-veryLarge"},
    };

    MainWindowView window;

    void SetUp() override {
        ComponentViewFixture::SetUp();
        ASSERT_TRUE(queue().runUntil([this] { return state().displays.value().size() == 3; }));
        // The 27-inch monitor answers every control once probed: its pages show the most.
        store().monitorControls().probeDDC(2);
        ASSERT_TRUE(queue().runUntil(
            [this] { return state().ddcSnapshots.value().count(2) == 1 && !store().monitorControls().isDDCBusy(2); }));
        MainWindowNavigationRequests::setPendingTarget(std::nullopt);
        ulvo::test::showMainWindowForReturningUser(window, *context);
        settleWindow();
    }

    void settleWindow() {
        for (int pass = 0; pass < 4; ++pass) {
            queue().runUntilIdle();
            QApplication::processEvents();
        }
    }
    void applyLook(const Look& look) {
        store().storedSettings().setLanguage(look.language);
        store().storedSettings().setAppearance(look.appearance);
        store().storedSettings().setTextSize(look.textSize);
        settleWindow();
    }
    // Opens every expandable section of the shown page, and those that opening one reveals. One
    // at a time: opening a section may rebuild the page around it.
    void expandEverySection() {
        for (int round = 0; round < 40; ++round) {
            DisclosureGroup* closed = nullptr;
            // The group declares no meta-object of its own: told apart by its C++ type.
            for (auto* widget : window.detailForm()->currentPage()->findChildren<QWidget*>()) {
                auto* group = dynamic_cast<DisclosureGroup*>(widget);
                if (group && !group->isExpanded() && group->isVisibleTo(&window)) {
                    closed = group;
                    break;
                }
            }
            if (!closed) return;
            closed->setAnimationDuration(0);
            closed->titleButton()->click();
            settleWindow();
        }
        ADD_FAILURE() << "sections kept closing again";
    }
    // The page under the bar is drawn in the look's appearance: its mean lightness is that of the
    // appearance's background, give or take the controls on it. A page left in the appearance it
    // had before shows its light controls on a light ground, or the other way round.
    void expectPageAreaInAppearance(const QImage& grab, const Look& look, const std::string& name) {
        QScrollArea& scroll = window.detailForm()->scrollArea();
        const QRect area =
            QRect(scroll.viewport()->mapTo(&window, QPoint(0, 0)), scroll.viewport()->size()).intersected(grab.rect());
        ASSERT_FALSE(area.isEmpty()) << name;
        double sum = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) sum += QColor(grab.pixel(x, y)).lightnessF();
        }
        const double mean = sum / (static_cast<double>(area.width()) * area.height());
        if (look.appearance == Appearance::dark) {
            EXPECT_LT(mean, 0.35) << name << ": a light page in the dark appearance";
        } else {
            EXPECT_GT(mean, 0.65) << name << ": a dark page in the light appearance";
        }
    }
    void expectFits(QWidget& widget, const std::string& name) {
        const auto offenders = ulvo::test::labelsThatDoNotFit(widget);
        EXPECT_TRUE(offenders.empty()) << name << "\n" << ulvo::test::labelFitReport(offenders);
        EXPECT_TRUE(ulvo::test::saveViewScreenshot(widget, name)) << name;
    }
    // The whole scrolled page on the window's background, for review. Drawn into an image of its
    // own: the page itself is left as the window shows it, so that it keeps following the
    // window's appearance (a palette set on it here would hold the look of the moment).
    void savePageContent(const std::string& name) {
        QWidget& content = *window.detailForm()->scrollArea().widget();
        QImage image(content.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(window.palette().color(QPalette::Window));
        content.render(&image);
        const auto path = ulvo::test::viewScreenshotFolder() / (name + ".png");
        EXPECT_TRUE(image.save(QString::fromStdString(path.string()), "PNG")) << name;
    }
    // The visible dialog of type T the window shows now, if any.
    template <typename T>
    T* shownDialog() {
        for (auto* widget : window.findChildren<QDialog*>()) {
            auto* dialog = dynamic_cast<T*>(widget);
            if (dialog && dialog->isVisible()) return dialog;
        }
        return nullptr;
    }
};

// The titles of the Modes page's sections (with their scope pills) that are drawn on more than one
// line although the header has the width for the title alone: the pill goes below the title
// rather than squeezing it.
std::vector<std::string> sectionTitlesWrappedBesideTheirPills(QWidget& window) {
    std::vector<std::string> wrapped;
    // The header declares no meta-object of its own: told apart by its C++ type.
    for (auto* widget : window.findChildren<QWidget*>()) {
        auto* header = dynamic_cast<DisplaySectionHeader*>(widget);
        if (!header || !header->isVisibleTo(&window) || !header->scopePill()) continue;
        QLabel& title = header->titleLabel();
        const int oneLine = title.heightForWidth(100000);
        const int alone = static_cast<int>(std::ceil(QFontMetricsF(title.font()).horizontalAdvance(title.text())));
        // Wrapped at the width it is given (its row may make it taller than its lines).
        if (title.heightForWidth(title.width()) > oneLine && alone < header->width()) {
            wrapped.push_back(title.text().toStdString() + " (" + std::to_string(title.width()) + " of " +
                              std::to_string(header->width()) + " px, pill " +
                              std::to_string(header->scopePill()->width()) + " px)");
        }
    }
    return wrapped;
}

TEST_F(MainWindowDefaultSizeFitTest, EveryPageWithItsSectionsOpenFitsInEveryLook) {
    struct PageCase {
        DisplayID display;
        MainWindowTarget target;
        const char* name;
    };
    // The built-in panel's Adjust and Display pages differ (the system backlight) from a monitor's.
    const PageCase pages[] = {
        {2, MainWindowTarget::adjustEssentials, "adjust-monitor"},
        {2, MainWindowTarget::modesPresets, "modes"},
        {2, MainWindowTarget::displayMonitorControls, "display-monitor"},
        {2, MainWindowTarget::supportLiveHealth, "support"},
        {1, MainWindowTarget::adjustEssentials, "adjust-builtin"},
        {1, MainWindowTarget::displayMonitorControls, "display-builtin"},
    };
    for (const auto& look : looks) {
        applyLook(look);
        for (const auto& page : pages) {
            const std::string name = std::string("default-size-") + page.name + "-" + look.name;
            SCOPED_TRACE(name);
            store().setSelectedDisplayID(page.display);
            window.navigateTo(page.target);
            settleWindow();
            ASSERT_NE(window.detailForm(), nullptr);
            expandEverySection();
            window.detailForm()->scrollArea().verticalScrollBar()->setValue(0);
            settleWindow();
            EXPECT_EQ(window.size(), QSize(840, 620));
            expectFits(window, name);
            const auto wrappedTitles = sectionTitlesWrappedBesideTheirPills(window);
            EXPECT_TRUE(wrappedTitles.empty()) << name << ": " << ::testing::PrintToString(wrappedTitles);
            expectPageAreaInAppearance(window.grab().toImage(), look, name);
            savePageContent(name + "-page");
        }
    }
}

TEST_F(MainWindowDefaultSizeFitTest, EverySheetAndConfirmationFitsInEveryLook) {
    ASSERT_TRUE(store().customInputSources().addCustomDDCInputSource("게임기", "0x0C", 2));
    store().deskArrangement().saveSetupPreset("Home desk");
    queue().runUntilIdle();
    ASSERT_FALSE(state().customSetupPresets.value().empty());
    const DisplaySetupPreset setup = state().customSetupPresets.value().front();
    store().setSelectedDisplayID(2);
    for (const auto& look : looks) {
        applyLook(look);
        SCOPED_TRACE(look.name);

        window.navigateTo(MainWindowTarget::displayMonitorControls);
        settleWindow();
        window.detailForm()->presentCustomInputSourceSheet();
        settleWindow();
        auto* inputs = shownDialog<CustomDDCInputSourceManagementSheet>();
        ASSERT_NE(inputs, nullptr);
        expectFits(*inputs, std::string("default-size-sheet-custom-inputs-") + look.name);
        // The sheet is a window of its own: its fields and buttons grow with the text size as its
        // labels do, and are tall enough for their text.
        const QFontInfo textSizeFont(context->defaultFont());
        std::vector<QWidget*> controls{&inputs->nameField(), &inputs->valueField()};
        for (auto* button : inputs->findChildren<QPushButton*>()) {
            if (button->isVisibleTo(inputs)) controls.push_back(button);
        }
        ASSERT_GE(controls.size(), 6u) << "the fields, 추가, 완료 and the saved source's buttons";
        for (auto* control : controls) {
            const std::string what = control->accessibleName().isEmpty()
                                         ? control->property("text").toString().toStdString()
                                         : control->accessibleName().toStdString();
            EXPECT_EQ(QFontInfo(control->font()).pixelSize(), textSizeFont.pixelSize()) << what;
            EXPECT_GE(control->height(), control->fontMetrics().height()) << what;
        }
        EXPECT_GE(inputs->valueField().width(),
                  inputs->valueField().fontMetrics().horizontalAdvance(QStringLiteral("0x0C")) + 16)
            << "a value is seen whole";
        inputs->doneButton().click();
        settleWindow();

        window.navigateTo(MainWindowTarget::modesPresets);
        settleWindow();
        window.detailForm()->presentSetupPresetPreview(setup);
        settleWindow();
        auto* review = shownDialog<SetupPresetPreviewSheet>();
        ASSERT_NE(review, nullptr);
        expectFits(*review, std::string("default-size-sheet-setup-review-") + look.name);
        review->cancelButton().click();
        settleWindow();

        // Every confirmation the window asks, with an item name of ordinary length.
        auto& confirmations = *window.confirmations();
        for (const auto kind : destructiveActionKindAllCases) {
            const std::string name =
                std::string("default-size-confirm-") + std::to_string(static_cast<int>(kind)) + "-" + look.name;
            ASSERT_TRUE(confirmations.request(kind, std::string("27-inch Monitor"), confirmationStyle(kind), [] {}))
                << name;
            settleWindow();
            auto& dialog = *window.confirmationPresenter();
            ASSERT_TRUE(dialog.isVisible()) << name;
            expectFits(dialog, name);
            confirmations.cancelPending();
            settleWindow();
        }
    }
}

// The buttons that stand among chips are chips themselves, as the user sees them in the window at
// its smallest width and the largest text, in both languages: a capsule (a rounded rectangle where
// a title wraps) with a border of its own, its title whole and inset from its edge and its focus
// ring inside it (see chipShapeFaults). Plain push buttons there had been drawn square, their titles
// close to their edges. The mode menu's chip opens its menu from the keyboard, by Space and by
// Return, as a pointer's press does.
TEST_F(MainWindowDefaultSizeFitTest, TheButtonsAmongChipsAreChipsAtTheSmallestWidthAndTheLargestText) {
    struct ButtonCase {
        DisplayID display;
        MainWindowTarget target;
        // Korean source title; the object name where the page has the title more than once.
        const char* title;
        const char* objectName;
    };
    const ButtonCase buttons[] = {
        {1, MainWindowTarget::supportLiveHealth, "먼저 여기서 시작", nullptr},
        {1, MainWindowTarget::supportLiveHealth, "외장 모니터에서만 확인", nullptr},
        {2, MainWindowTarget::modesPresets, "현재값 저장", "preset-naming-save"},
        {2, MainWindowTarget::modesPresets, "취소", "preset-naming-cancel"},
        {2, MainWindowTarget::modesPresets, "현재 화면 설정 저장", "setup-preset-save-button"},
        {2, MainWindowTarget::displayResolution, "주사율까지 직접 고르기…", "resolution-mode-menu"},
    };
    for (const auto& look : looks) {
        if (look.textSize != TextSize::veryLarge) continue;
        applyLook(look);
        window.resize(760, 620);
        settleWindow();
        for (const auto& entry : buttons) {
            const std::string name = std::string(entry.title) + " " + look.name;
            SCOPED_TRACE(name);
            store().setSelectedDisplayID(entry.display);
            window.navigateTo(entry.target);
            settleWindow();
            DisplayDetailForm* form = window.detailForm();
            ASSERT_NE(form, nullptr);
            // The naming row of a new colour preset, which the column header's add button opens.
            form->formState().isNamingNewPreset = true;
            form->formStateDidChange();
            settleWindow();
            expandEverySection();
            const QString title = QString::fromStdString(localizedString(look.language, entry.title));
            QAbstractButton* button = nullptr;
            for (auto* candidate : form->currentPage()->findChildren<QAbstractButton*>()) {
                if (!candidate->isVisibleTo(&window) || candidate->text() != title) continue;
                if (entry.objectName && candidate->objectName() != QLatin1String(entry.objectName)) continue;
                button = candidate;
            }
            ASSERT_NE(button, nullptr);
            form->scrollArea().ensureWidgetVisible(button, 0, 40);
            settleWindow();
            ASSERT_EQ(button->visibleRegion().boundingRect(), button->rect()) << "the button is in view";
            const auto faults = ulvo::test::chipShapeFaults(window, *button);
            EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
            const auto offenders = ulvo::test::labelsThatDoNotFit(*button->parentWidget());
            EXPECT_TRUE(offenders.empty()) << ulvo::test::labelFitReport(offenders);
            EXPECT_TRUE(ulvo::test::saveViewScreenshot(window, "chip-among-chips-" + std::string(entry.objectName
                                                                                                  ? entry.objectName
                                                                                                  : "support-action") +
                                                                   "-" + look.name));
            if (entry.target != MainWindowTarget::displayResolution) continue;
            // Its title keeps the caption style of the note beneath it.
            const QString noteText = QString::fromStdString(localizedString(
                look.language, "해상도/주사율은 자동 적용하지 않고 사용자가 명시적으로 선택할 때만 변경합니다."));
            const QLabel* note = nullptr;
            for (auto* label : button->parentWidget()->findChildren<QLabel*>()) {
                if (label->text() == noteText) note = label;
            }
            ASSERT_NE(note, nullptr);
            EXPECT_EQ(button->font().pointSizeF(), note->font().pointSizeF());
            EXPECT_EQ(button->font().weight(), note->font().weight());
            auto* menu = button->findChild<QMenu*>();
            ASSERT_NE(menu, nullptr);
            for (const auto key : {Qt::Key_Space, Qt::Key_Return}) {
                button->setFocus(Qt::TabFocusReason);
                QTest::keyClick(button, key);
                settleWindow();
                EXPECT_TRUE(menu->isVisible()) << "key " << key;
                EXPECT_FALSE(menu->actions().isEmpty());
                QTest::keyClick(menu, Qt::Key_Escape);
                settleWindow();
                EXPECT_FALSE(menu->isVisible()) << "Escape closes the menu";
            }
        }
    }
    window.resize(840, 620);
}

} // namespace
} // namespace ulvo
