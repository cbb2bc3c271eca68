#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <chrono>

#include "Views/Components/ComponentViewFixture.h"
#include "Views/Components/RecentChangeRecoveryPromptView.h"
#include "Services/DisplayStore/SoftwareColor.h"
#include "Services/DisplayStore/StoredSettings.h"

namespace ulvo::test {
namespace {

class RecentChangeRecoveryPromptViewTest : public ComponentViewFixture {
protected:
    // The store dates prompts with the real clock and condenses them on the virtual main queue;
    // the view's clock is the prompt's date moved on by virtual time, so both agree.
    Date publishedAt{};
    Date virtualStart{};

    void changeColour() {
        store().softwareColor().updateColorAdjustment(
            firstDisplayID(), [](ColorAdjustment& adjustment) { adjustment.softwareBrightness = 0.7; });
        ASSERT_TRUE(state().recentChangeRecoveryPrompt.value().has_value()) << state().statusMessage.value();
        publishedAt = state().recentChangeRecoveryPrompt.value()->createdAt;
        virtualStart = queue().now();
    }
    // The panel or window the card sits in.
    QWidget host;

    RecentChangeRecoveryPromptView* makeView(bool compact, int width) {
        auto* column = new QVBoxLayout(&host);
        auto* view = new RecentChangeRecoveryPromptView(
            *context, compact, [this] { return publishedAt + (queue().now() - virtualStart); }, &host);
        column->addWidget(view);
        column->addStretch(1);
        host.resize(width, 300);
        host.show();
        return view;
    }
};

TEST_F(RecentChangeRecoveryPromptViewTest, CountsDownOncePerSecondThenCondensesAndStopsRedrawing) {
    auto* view = makeView(false, 640);
    EXPECT_FALSE(view->isVisible()) << "no prompt: no card, no space";
    EXPECT_FALSE(view->hasScheduledRedraw());

    changeColour();
    queue().runUntilIdle();
    ASSERT_TRUE(view->isVisible());
    EXPECT_TRUE(view->isShowingExpandedCard());
    EXPECT_EQ(view->countdownLabel().text().toStdString(), "8초 뒤 줄어듭니다");
    ASSERT_NE(view->targetSummaryLabel(), nullptr);
    EXPECT_EQ(view->targetSummaryLabel()->toolTip().toStdString().rfind("대상: ", 0), 0u);
    EXPECT_TRUE(view->hasScheduledRedraw());

    queue().advance(1);
    EXPECT_EQ(view->countdownLabel().text().toStdString(), "7초 뒤 줄어듭니다");
    queue().advance(6.5);
    EXPECT_EQ(view->countdownLabel().text().toStdString(), "1초 뒤 줄어듭니다");

    queue().advance(1);
    EXPECT_TRUE(view->isShowingCondensedCard()) << "the store condensed it after 8 s";
    EXPECT_EQ(view->condensedTitleLabel().text().toStdString(), "최근 변경 · 화면 1개 · 되돌리기");
    EXPECT_FALSE(view->hasScheduledRedraw()) << "the condensed card schedules nothing";

    store().storedSettings().setLanguage(Language::english);
    queue().runUntilIdle();
    EXPECT_EQ(view->condensedTitleLabel().text().toStdString(), "Recent change · 1 screen · Undo");
    EXPECT_EQ(view->undoButton().text().toStdString(), "Undo");

    view->keepButton().click();
    queue().runUntilIdle();
    EXPECT_FALSE(state().recentChangeRecoveryPrompt.value().has_value());
    EXPECT_FALSE(view->isVisible());
    EXPECT_FALSE(view->hasScheduledRedraw());
}

TEST_F(RecentChangeRecoveryPromptViewTest, UndoRestoresThePreviousColourOfThePromptShown) {
    const auto before = store().softwareColor().colorAdjustment(firstDisplayID());
    auto* view = makeView(true, 300);
    changeColour();
    queue().runUntilIdle();
    ASSERT_TRUE(view->isShowingExpandedCard());
    EXPECT_EQ(view->targetSummaryLabel(), nullptr) << "compact cards show no summary";
    EXPECT_FALSE(view->usesRowLayout()) << "a narrow panel stacks the actions under the text";

    view->undoButton().click();
    queue().runUntilIdle();
    EXPECT_FALSE(state().recentChangeRecoveryPrompt.value().has_value());
    EXPECT_EQ(store().softwareColor().colorAdjustment(firstDisplayID()), before);
    EXPECT_FALSE(view->isVisible());
}

} // namespace
} // namespace ulvo::test
