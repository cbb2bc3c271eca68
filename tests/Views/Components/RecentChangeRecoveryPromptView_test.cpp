#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "Views/Components/ComponentViewFixture.h"
#include "Views/Components/RecentChangeRecoveryPromptView.h"
#include "Models/Preferences/Appearance.h"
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

// The expanded card's warning line lies behind its surface, so only the line's outer half shows
// around the card; the condensed card draws its line over its fill. Drawn four times enlarged, the
// line's inner half is the surface's colour on the expanded card and the line's on the condensed.
TEST_F(RecentChangeRecoveryPromptViewTest, TheExpandedCardsLineLiesBehindItsSurface) {
    auto* view = makeView(false, 640);
    changeColour();
    queue().runUntilIdle();
    ASSERT_TRUE(view->isShowingExpandedCard());
    constexpr int scale = 4;
    const auto drawnEdge = [&] {
        QImage image(view->size() * scale, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.scale(scale, scale);
        view->QWidget::render(&painter, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
        painter.end();
        // Down from the middle of the top edge: the line spans the first 4 device pixels, the
        // fill's outline runs through its middle, and 8 device pixels down is the fill alone.
        const int x = image.width() / 2;
        struct Edge {
            QColor outer, inner, fill;
        };
        return Edge{image.pixelColor(x, 0), image.pixelColor(x, 3), image.pixelColor(x, 8)};
    };
    const auto distance = [](const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
    };
    for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
        SCOPED_TRACE(appearance == Appearance::light ? "light" : "dark");
        store().storedSettings().setAppearance(appearance);
        queue().runUntilIdle();
        const auto expanded = drawnEdge();
        EXPECT_GT(distance(expanded.outer, expanded.fill), 12) << "the line's outer half shows around the card";
        EXPECT_LE(distance(expanded.inner, expanded.fill), 6) << "the line is drawn over the surface";
    }
    queue().advance(9);
    ASSERT_TRUE(view->isShowingCondensedCard());
    const auto condensed = drawnEdge();
    EXPECT_GT(distance(condensed.inner, condensed.fill), 6) << "the condensed card's line lies over its fill";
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
