#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <string>
#include <vector>

#include "Models/Settings/SettingsCardLayout.h"
#include "Views/Components/QuillaneChipButton.h"
#include "Views/Components/QuillaneWrappingLabel.h"
#include "Views/Settings/SettingsCardGrid.h"
#include "Views/Settings/SettingsSheetSlot.h"
#include "Views/Settings/SettingsStatusBar.h"
#include "Views/Settings/SettingsViewFixture.h"
#include "Services/DisplayStore/StoredSettings.h"

namespace ulvo::test {
namespace {

using SettingsViewTest = SettingsViewFixture;

TEST_F(SettingsViewTest, TheMasonryBecomesOneColumnAtTheLargestTextSizeAndBack) {
    using Card = QuillaneFrequentSettingsCard;
    const auto cardsOf = [this](std::initializer_list<Card> cards) {
        std::vector<QWidget*> widgets;
        for (const auto card : cards) widgets.push_back(view->frequentCard(card));
        return widgets;
    };
    view->show();
    settle();
    EXPECT_EQ(view->frequentColumnsShown(),
              (std::vector<std::vector<QWidget*>>{cardsOf({Card::appearance, Card::automation, Card::shortcuts}),
                                                  cardsOf({Card::behavior, Card::display})}));
    EXPECT_EQ(view->filesAndSupportGrid().columnCount(), 2);
    EXPECT_EQ(view->minimumWidth(), 780);

    store().storedSettings().setTextSize(QuillaneTextSize::veryLarge);
    settle();
    EXPECT_EQ(view->frequentColumnsShown(),
              (std::vector<std::vector<QWidget*>>{
                  cardsOf({Card::appearance, Card::behavior, Card::automation, Card::display, Card::shortcuts})}));
    EXPECT_EQ(view->filesAndSupportGrid().columnCount(), 1);
    EXPECT_EQ(view->minimumWidth(), 960);

    store().storedSettings().setTextSize(QuillaneTextSize::large);
    settle();
    EXPECT_EQ(view->frequentColumnsShown().size(), 2u);
    EXPECT_EQ(view->minimumWidth(), 820);
}

TEST_F(SettingsViewTest, TheStatusBarShowsANewStoreMessageForFourSecondsInTheInterfaceLanguage) {
    view->show();
    settle();
    EXPECT_FALSE(view->statusBar().isVisible()) << "the message current at opening is not shown";

    store().storedSettings().setLanguage(QuillaneLanguage::english);
    settle();
    ASSERT_TRUE(view->visibleStatusMessage().has_value()) << "the language change reports a result";
    EXPECT_TRUE(view->statusBar().isVisible());
    EXPECT_FALSE(view->statusBar().messageLabel().text().isEmpty());

    store().assignStatusMessage("다음에 메인 창을 열면 시작 안내를 표시합니다.");
    settle();
    EXPECT_EQ(view->statusBar().messageLabel().text().toStdString(),
              "The getting-started guide will appear the next time you open the main window.");
    queue().advance(3.9);
    settle();
    EXPECT_TRUE(view->statusBar().isVisible());
    queue().advance(0.1);
    settle();
    EXPECT_FALSE(view->statusBar().isVisible());
    EXPECT_FALSE(view->visibleStatusMessage().has_value());
}

TEST_F(SettingsViewTest, ASheetShowsWhileItsItemHoldsAValueAndClosingItClearsTheItem) {
    view->show();
    settle();
    int built = 0;
    view->setDiagnosticPreviewSheetBuilder([&built](const QuillaneDiagnosticReportPreview& preview) {
        ++built;
        return new QLabel(QString::fromStdString(preview.text()));
    });
    QuillaneDiagnosticReportPreview preview;
    preview.data = "{}";
    view->setDiagnosticPreview(preview);
    settle();
    ASSERT_TRUE(view->diagnosticPreviewSheet().isPresented());
    EXPECT_EQ(built, 1);
    EXPECT_GE(view->diagnosticPreviewSheet().sheet()->minimumWidth(), 780);

    // The user closes the sheet (Escape): the item goes with it.
    view->diagnosticPreviewSheet().sheet()->reject();
    settle();
    EXPECT_FALSE(view->diagnosticPreviewSheet().isPresented());
    EXPECT_FALSE(view->diagnosticPreview().has_value());

    // The owner clears the item: the sheet closes.
    view->setDiagnosticPreview(preview);
    settle();
    ASSERT_TRUE(view->diagnosticPreviewSheet().isPresented());
    view->setDiagnosticPreview(std::nullopt);
    settle();
    EXPECT_FALSE(view->diagnosticPreviewSheet().isPresented());

    // The other sheets are independent and stay closed.
    EXPECT_FALSE(view->compatibilityMatrixPreviewSheet().isPresented());
    EXPECT_FALSE(view->settingsImportSheet().isPresented());
}

TEST_F(SettingsViewTest, TheToolbarOpensTheMainWindowAndFollowsTheLanguage) {
    view->show();
    settle();
    EXPECT_EQ(view->windowTitleText().toStdString(), "Ulvo 설정");
    EXPECT_EQ(view->openMainWindowButton().text().toStdString(), "Ulvo 열기");
    view->openMainWindowButton().click();
    EXPECT_EQ(openMainWindowRequests, 1);
    store().storedSettings().setLanguage(QuillaneLanguage::english);
    settle();
    EXPECT_NE(view->openMainWindowButton().text().toStdString(), "Ulvo 열기");
    EXPECT_NE(view->windowTitleText().toStdString(), "Ulvo 설정");
}

} // namespace
} // namespace ulvo::test
