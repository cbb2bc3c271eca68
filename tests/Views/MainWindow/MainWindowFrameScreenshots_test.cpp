#include <QApplication>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>

#include "Models/Navigation/MainWindowNavigationRequests.h"
#include "Views/Components/ComponentViewFixture.h"
#include "Views/MainWindow/DisplayDetailForm.h"
#include "Views/MainWindow/DisplayReferenceCard.h"
#include "Views/MainWindow/DisplaySectionHeader.h"
#include "Views/MainWindow/MainWindowTopBar.h"
#include "Views/MainWindow/MainWindowView.h"
#include "Views/Support/LabelFit.h"
#include "Views/Support/ViewScreenshots.h"
#include "Views/Support/ReturningUserMainWindow.h"
#include "Services/DisplayStore/StoredSettings.h"

namespace ulvo {
namespace {

using MainWindowFrameScreenshotsTest = ulvo::test::ComponentViewFixture;

// The window's frame in both languages, light and dark, at the smallest and largest text size:
// the top bar's tabs, picker and utilities, and a page of section headers and reference cards.
TEST_F(MainWindowFrameScreenshotsTest, EveryLookFitsItsTexts) {
    ASSERT_TRUE(queue().runUntil([this] { return state().displays.value().size() == 3; }));
    MainWindowNavigationRequests::setPendingTarget(std::nullopt);
    // The display with the longest name, which the picker shows whole.
    store().setSelectedDisplayID(2);
    MainWindowView window;
    test::showMainWindowForReturningUser(window, *context);
    window.navigateTo(MainWindowTarget::supportLiveHealth);
    queue().runUntilIdle();
    QApplication::processEvents();

    DisplayDetailForm* form = window.detailForm();
    ASSERT_NE(form, nullptr);
    auto* page = form->currentPage();
    auto* layout = qobject_cast<QVBoxLayout*>(page->layout());
    ASSERT_NE(layout, nullptr);
    auto* support = form->supportSectionHeader(
        MainWindowTarget::supportLiveHealth, "최근 변경",
        "이 카드에서 수정한 숫자값을 적용합니다. 엔터 키로도 입력 중인 값만 적용할 수 있습니다.",
        std::string("설정 열기"), std::nullopt, false, [] {});
    layout->insertWidget(1, support);
    auto* card = new DisplayReferenceCard(*context, "해상도 및 주사율", std::string("설명 보기"), false, page);
    card->contentLayout()->addWidget(
        form->displaySectionHeader(MainWindowTarget::displayResolution, "해상도 및 주사율", "모니터 제어", card));
    layout->insertWidget(2, card);
    auto* flat = new DisplayReferenceCard(*context, "색상 프로파일", std::nullopt, true, page);
    flat->contentLayout()->addWidget(form->modesSectionHeader(
        MainWindowTarget::modesPresets, "색상 프로파일", std::string("Scope"), "모니터 제어", std::string("적용"),
        [] {}, flat));
    layout->insertWidget(3, flat);

    struct Look {
        Language language;
        Appearance appearance;
        TextSize textSize;
        const char* name;
    };
    const Look looks[] = {
        {Language::korean, Appearance::light, TextSize::standard, "ko-light-standard"},
        {Language::english, Appearance::light, TextSize::standard, "en-light-standard"},
        {Language::korean, Appearance::dark, TextSize::standard, "ko-dark-standard"},
        {Language::english, Appearance::dark, TextSize::standard, "en-dark-standard"},
        {Language::korean, Appearance::light, TextSize::veryLarge, "ko-light-veryLarge"},
        {Language::english, Appearance::dark, TextSize::veryLarge, "en-dark-veryLarge"},
        // The sizes between, where a text that fits at both ends can still be cut.
        {Language::korean, Appearance::dark, TextSize::large, "ko-dark-large"},
        {Language::english, Appearance::light, TextSize::large, "en-light-large"},
        {Language::korean, Appearance::light, TextSize::extraLarge, "ko-light-extraLarge"},
        {Language::english, Appearance::dark, TextSize::extraLarge, "en-dark-extraLarge"},
    };
    for (const auto& look : looks) {
        SCOPED_TRACE(look.name);
        store().storedSettings().setLanguage(look.language);
        store().storedSettings().setAppearance(look.appearance);
        store().storedSettings().setTextSize(look.textSize);
        queue().runUntilIdle();
        for (int pass = 0; pass < 3; ++pass) QApplication::processEvents();
        // The frame's own pieces (the page itself belongs to its page).
        for (QWidget* piece : std::initializer_list<QWidget*>{window.topBar(), support, card, flat}) {
            const auto offenders = ulvo::test::labelsThatDoNotFit(*piece);
            EXPECT_TRUE(offenders.empty()) << piece->objectName().toStdString() << "\n"
                                           << ulvo::test::labelFitReport(offenders);
        }
        EXPECT_TRUE(ulvo::test::saveViewScreenshot(window, std::string("main-window-frame-") + look.name));
        // Every tab, the picker with the display's whole name and the utilities fit side by side
        // down to the window's smallest width, which grows with the text size where they need it.
        window.resize(760, 520);
        for (int pass = 0; pass < 3; ++pass) QApplication::processEvents();
        const QWidget* bar = window.topBar();
        EXPECT_LE(bar->minimumSizeHint().width(), bar->width());
        EXPECT_GE(window.minimumWidth(), 760);
        const QToolButton& picker = window.topBar()->displayPicker();
        EXPECT_EQ(picker.text().toStdString(), store().displayLabel(*store().selectedDisplay()));
        EXPECT_GE(picker.width(), picker.sizeHint().width()) << picker.text().toStdString();
        const auto narrow = ulvo::test::labelsThatDoNotFit(*window.topBar());
        EXPECT_TRUE(narrow.empty()) << ulvo::test::labelFitReport(narrow);
        EXPECT_TRUE(ulvo::test::saveViewScreenshot(window, std::string("main-window-narrowest-") + look.name));
        window.resize(840, 620);
    }

    // The whole window on each page, as a reviewer sees it (the pages check their own texts).
    store().storedSettings().setTextSize(TextSize::standard);
    for (const auto& [language, appearance, name] : {std::tuple{Language::korean, Appearance::light, "ko-light"},
                                                     std::tuple{Language::english, Appearance::dark, "en-dark"}}) {
        store().storedSettings().setLanguage(language);
        store().storedSettings().setAppearance(appearance);
        for (const auto route : mainWindowTaskRouteAllCases) {
            window.navigateTo(targets(route).front());
            queue().runUntilIdle();
            for (int pass = 0; pass < 3; ++pass) QApplication::processEvents();
            const auto offenders = ulvo::test::labelsThatDoNotFit(*window.topBar());
            EXPECT_TRUE(offenders.empty()) << name << "\n" << ulvo::test::labelFitReport(offenders);
            EXPECT_TRUE(
                ulvo::test::saveViewScreenshot(window, std::string("main-window-") + rawValue(route) + "-" + name));
        }
    }
}

} // namespace
} // namespace ulvo
