/*
 * Drives the display detail form and its reference cards as real Qt widgets over a simulated store
 * and a queue whose clock is moved by hand. In the form tests a target goes into the window state,
 * the form is told to sync, and the results are read back as scroll offsets, registered anchors,
 * state fields or grabbed pixels. The fixture shares the window state and the form among its
 * helpers, so a form has to be built before anything navigates. Effects are spread over the queue
 * and Qt's event loop, so a change is followed by a settle before it is checked. The card tests at
 * the end build cards without a form and type into their number fields with synthetic key events.
 */
#include <QApplication>
#include <QImage>
#include <functional>
#include <QPointer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QAbstractButton>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Models/Components/DestructiveConfirmationCoordinator.h"
#include "Models/Components/NumericEditCoordinator.h"
#include "Models/ColorAdjustment.h"
#include "Models/MainWindow/DisplayDetailFormState.h"
#include "Models/MainWindow/DisplayDetailFormLayout.h"
#include "Models/MainWindow/MainWindowViewState.h"
#include "Models/Preferences/Appearance.h"
#include "Views/Components/ComponentViewFixture.h"
#include "Views/Components/DisclosureGroup.h"
#include "Views/Components/NumericAdjustmentInputField.h"
#include "Views/Components/RecentChangeRecoveryPromptView.h"
#include "Views/Components/SectionOutline.h"
#include "Views/MainWindow/Adjust/AdjustPageView.h"
#include "Views/MainWindow/DisplayDetailColumns.h"
#include "Views/MainWindow/DisplayDetailForm.h"
#include "Views/Components/StatusPill.h"
#include "Views/MainWindow/DisplayReferenceCard.h"
#include "Views/MainWindow/DisplaySectionHeader.h"
#include "Views/MainWindow/Display/DisplayPageView.h"
#include "Views/MainWindow/Modes/ModesPageView.h"
#include "Views/MainWindow/Support/SupportPageView.h"
#include "Services/DisplayStore/SoftwareColor.h"
#include "Services/DisplayStore/StoredSettings.h"

namespace ulvo {
namespace {

// The form on the simulated world, driven the way the window drives it: the window's state is
// changed through its operations, then the form is told to follow.
class DisplayDetailFormTest : public ulvo::test::ComponentViewFixture {
protected:
    // The tests and the form work on this same object: tests write targets and drafts into it and
    // read back what the form recorded there.
    MainWindowViewState windowState;
    // Built in SetUp rather than here because it takes the queue, which belongs to the base
    // fixture.
    std::unique_ptr<DestructiveConfirmationCoordinator> confirmations;
    std::vector<MainWindowTarget> navigations;
    // Counts the calls of the selectionChanged hook, so a test can tell one report per change from
    // repeated reports.
    int selectionChanges = 0;
    // Declared last, so that even without the reset in TearDown it would be destroyed before the
    // state and the coordinator it was given.
    std::unique_ptr<DisplayDetailForm> form;

    // The base fixture has to be set up first: the coordinator is constructed on its queue.
    void SetUp() override {
        ComponentViewFixture::SetUp();
        confirmations = std::make_unique<DestructiveConfirmationCoordinator>(queue());
    }
    // The form goes first, while the context and the queue it was built on are still there; the
    // base fixture is torn down after it.
    void TearDown() override {
        form.reset();
        ComponentViewFixture::TearDown();
    }

    // Writes the first target straight into the state instead of navigating to it, so that
    // building the form counts as no navigation request. A test below relies on this when it
    // expects the request ID to be 0 after the build.
    void buildForm(MainWindowTarget target) {
        windowState.selectedTarget = target;
        DisplayDetailForm::WindowHooks hooks;
        hooks.navigateTo = [this](MainWindowTarget requested) { navigations.push_back(requested); };
        hooks.selectionChanged = [this] { ++selectionChanges; };
        form = std::make_unique<DisplayDetailForm>(*context, windowState, *confirmations, std::move(hooks),
                                                   firstDisplayID());
        // The small height leaves the pages longer than the visible area, which the scrolling
        // tests need; those that depend on it assert it before going on.
        form->resize(840, 520);
        form->show();
        // Showing and laying out are finished by the event loop; positions read before this would
        // not be the final ones.
        QApplication::processEvents();
    }
    // Changes the state first and syncs the form second, since the form reads its target from the
    // state. The settle then runs the queued scroll, so the page has reached its place when this
    // returns.
    void navigate(MainWindowTarget target) {
        windowState.navigateTo(target, true);
        form->syncNavigation();
        settle();
    }
    // Runs the queue before the event loop because queued work changes widgets, and the layout
    // requests this posts are delivered only afterwards. Work that those events put on the queue
    // in turn waits for the next settle.
    void settle() {
        queue().runUntilIdle();
        // Nested layouts settle one level per pass of posted layout requests.
        for (int pass = 0; pass < 4; ++pass) QApplication::processEvents();
    }
    // Fills the current page with the support headers, each followed by a tall block, so the page
    // can scroll every header to the top.
    void fillSupportPage() {
        auto* layout = qobject_cast<QVBoxLayout*>(form->currentPage()->layout());
        ASSERT_NE(layout, nullptr);
        for (const auto target : {MainWindowTarget::supportLiveHealth, MainWindowTarget::supportRecovery}) {
            layout->addWidget(form->supportSectionHeader(target, "최근 변경", "설명"));
            auto* block = new QWidget(form->currentPage());
            // Taller than the 520-point window, so that even the last header has enough page below
            // it to reach the top. It also puts the second header more than 900 points down, a
            // figure the scroll test checks.
            block->setFixedHeight(900);
            layout->addWidget(block);
        }
        settle();
    }
    int scrollValue() const { return form->scrollArea().verticalScrollBar()->value(); }
};

TEST_F(DisplayDetailFormTest, ThePageFollowsTheSelectedSectionAndIsReplacedOnlyForAnotherPage) {
    struct Case {
        MainWindowTarget target;
        const char* pageName;
        bool samePage;
    };
    buildForm(MainWindowTarget::adjustEssentials);
    ASSERT_NE(dynamic_cast<AdjustPageView*>(form->currentPage()), nullptr);
    // The rows are one walk and their order matters: samePage compares a row with the page left by
    // the row before it, and the first row with the Adjust page built above.
    const std::vector<Case> cases{
        {MainWindowTarget::adjustColorFineTuning, "adjustPage", true},
        {MainWindowTarget::modesWorkModes, "modesPage", false},
        {MainWindowTarget::modesDisplayGroups, "modesPage", true},
        {MainWindowTarget::displayResolution, "displayPage", false},
        {MainWindowTarget::supportRecovery, "supportPage", false},
        {MainWindowTarget::supportLiveHealth, "supportPage", true},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(rawValue(testCase.target));
        // A QPointer turns null when its page is deleted. A plain pointer could compare equal to a
        // new page that happened to be allocated at the same address.
        QPointer<QWidget> before = form->currentPage();
        navigate(testCase.target);
        EXPECT_EQ(form->currentPage()->objectName(), testCase.pageName);
        EXPECT_EQ(before.data() == form->currentPage(), testCase.samePage);
        EXPECT_EQ(form->currentRoute(), taskRoute(testCase.target));
    }
    EXPECT_NE(dynamic_cast<SupportPageView*>(form->currentPage()), nullptr);
}

TEST_F(DisplayDetailFormTest, ARequestScrollsItsHeaderToTheTopAfterOneTurnAndFocusesIt) {
    buildForm(MainWindowTarget::supportLiveHealth);
    fillSupportPage();
    ASSERT_EQ(scrollValue(), 0);

    // Does by hand what navigate() does, but without its settle, which would run the queue and
    // with it the scroll that must not have happened yet. Only the event loop is run before the
    // first check.
    windowState.navigateTo(MainWindowTarget::supportRecovery, true);
    form->syncNavigation();
    QApplication::processEvents();
    EXPECT_EQ(scrollValue(), 0) << "the scroll waits one turn of the main queue";
    settle();
    QWidget* anchor = form->sectionAnchor(MainWindowTarget::supportRecovery);
    ASSERT_NE(anchor, nullptr);
    EXPECT_EQ(anchor->objectName(), "main-window-subsection-supportRecovery");
    // Its top edge at the top of the visible area.
    EXPECT_EQ(anchor->mapTo(form->scrollArea().viewport(), QPoint(0, 0)).y(), 0);
    // The first header and its 900-point block lie above this one, so a page that shows it at the
    // top has scrolled by more than 900.
    EXPECT_GT(scrollValue(), 900);
    EXPECT_EQ(windowState.form.focusedSubsectionHeader, MainWindowTarget::supportRecovery);
    // A plain navigation outlines nothing.
    EXPECT_FALSE(windowState.form.highlightedTarget);
}

// A Modes header carries an outline that reaches 6 points above it: a request stops it 12 points
// below the top of the visible area, so that the outline is drawn whole.
TEST_F(DisplayDetailFormTest, ARequestStopsAnOutlinedModesHeaderLowEnoughToShowItsOutline) {
    buildForm(MainWindowTarget::modesPresets);
    auto* layout = qobject_cast<QVBoxLayout*>(form->currentPage()->layout());
    ASSERT_NE(layout, nullptr);
    for (const auto target : {MainWindowTarget::modesWorkModes, MainWindowTarget::modesDisplayGroups}) {
        layout->addWidget(form->modesSectionHeader(target, "작업 모드", std::nullopt, "설명"));
        auto* block = new QWidget(form->currentPage());
        block->setFixedHeight(900);
        layout->addWidget(block);
    }
    settle();
    // A request given by its raw name also sets the highlight, unlike navigateTo, which the test
    // above shows to outline nothing. It returns whether the name was accepted, and the rest means
    // nothing if it was not.
    ASSERT_TRUE(windowState.receiveTargetRequest("modesWorkModes", true));
    form->syncNavigation();
    settle();
    QWidget* anchor = form->sectionAnchor(MainWindowTarget::modesWorkModes);
    ASSERT_NE(anchor, nullptr);
    // With the header at 12 and the outline reaching 6 points above it, the outline's top comes to
    // about 6, inside the visible area. A header stopped at 0 would have its outline start at -6,
    // cut off.
    EXPECT_EQ(anchor->mapTo(form->scrollArea().viewport(), QPoint(0, 0)).y(), 12);
    SectionOutline* outline = form->highlightOutline(MainWindowTarget::modesWorkModes);
    ASSERT_NE(outline, nullptr);
    EXPECT_GE(outline->mapTo(form->scrollArea().viewport(), QPoint(0, 0)).y(), 0) << "the outline's top is on screen";
}

TEST_F(DisplayDetailFormTest, ScrollingByHandSelectsTheHeaderNearestTheReadingLine) {
    buildForm(MainWindowTarget::supportLiveHealth);
    fillSupportPage();
    QWidget* recovery = form->sectionAnchor(MainWindowTarget::supportRecovery);
    ASSERT_NE(recovery, nullptr);
    // Measured in the scrolled content and not in the viewport, so the figure is itself a scroll
    // value: scrolling to recoveryTop puts the header at 0, and to recoveryTop - 96 puts it at 96.
    const int recoveryTop = recovery->mapTo(form->scrollArea().widget(), QPoint(0, 0)).y();
    // Remembered to show that a selection made by scrolling does not pass for a navigation
    // request. A request would pull the page to the header while the user is still scrolling.
    const std::int64_t requests = windowState.navigationRequestID;

    // The recovery header 96 points below the top of the visible area.
    form->scrollArea().verticalScrollBar()->setValue(recoveryTop - 96);
    QApplication::processEvents();
    EXPECT_EQ(windowState.selectedTarget, MainWindowTarget::supportRecovery);
    EXPECT_EQ(selectionChanges, 1);
    EXPECT_EQ(windowState.navigationRequestID, requests) << "selection never asks for a scroll";

    // Back at the top the recovery header is over 900 points down, so the first header is the
    // nearest again and the hook is called a second time.
    form->scrollArea().verticalScrollBar()->setValue(0);
    QApplication::processEvents();
    EXPECT_EQ(windowState.selectedTarget, MainWindowTarget::supportLiveHealth);
    EXPECT_EQ(selectionChanges, 2);
}

TEST_F(DisplayDetailFormTest, AModesHeaderShowsItsScopePillAndItsAddButtonWhenGivenThem) {
    buildForm(MainWindowTarget::modesPresets);
    auto* layout = qobject_cast<QVBoxLayout*>(form->currentPage()->layout());
    // Only this header gets a scope, a button title and a callback; the one after it gets none of
    // them and must come out without a button.
    auto* presets = form->modesSectionHeader(MainWindowTarget::modesPresets, "색상 프리셋", "모든 디스플레이", "설명",
                                             std::string("프리셋 추가"), [] {});
    auto* workModes = form->modesSectionHeader(MainWindowTarget::modesWorkModes, "작업 모드", std::nullopt, "설명");
    layout->addWidget(presets);
    layout->addWidget(workModes);
    settle();
    ASSERT_NE(presets->scopePill(), nullptr);
    ASSERT_NE(presets->actionButton(), nullptr);
    EXPECT_EQ(workModes->actionButton(), nullptr);
}

// "Manage Presets…" in the panel opens the Modes page at its presets and outlines their header for
// 1.6 s. The outline is seen on the page as the window shows it: the accent along a line just above
// the real header, in its place on the real page, and the page's own colour there afterwards. It
// comes and goes with a 0.2 s ease-out: partly drawn midway, and past half its opacity at half time.
TEST_F(DisplayDetailFormTest, ARequestFromElsewhereOutlinesTheModesHeaderOnScreenFor1Point6Seconds) {
    // Starts on another page, so the request has to replace the page before there is a header to
    // scroll to and outline.
    buildForm(MainWindowTarget::adjustEssentials);
    ASSERT_TRUE(windowState.receiveTargetRequest("modesPresets", true));
    form->syncNavigation();
    settle();
    SectionOutline* outline = form->highlightOutline(MainWindowTarget::modesPresets);
    ASSERT_NE(outline, nullptr);
    // The fade runs on real time: it is held where it is (or found ended, on a slow machine) and
    // stepped through by hand.
    QVariantAnimation& fade = outline->fade();
    EXPECT_EQ(fade.duration(), 200);
    if (fade.state() == QAbstractAnimation::Running) fade.pause();
    auto* header = dynamic_cast<DisplaySectionHeader*>(form->sectionAnchor(MainWindowTarget::modesPresets));
    ASSERT_NE(header, nullptr);
    ASSERT_TRUE(header->isVisible());
    // The outline's top stroke runs 5 points above the header, clear of its rounded corners.
    const QRect frame(header->mapTo(form.get(), QPoint(0, 0)), header->size());
    const auto strokePixels = [&] {
        const QImage shot = form->grab().toImage();
        // Widget positions are in points while pixelColor counts device pixels. At a ratio of 2
        // the point x = 100 is read at pixel 200; without the factor the samples would miss the
        // stroke on a dense screen.
        const double scale = shot.devicePixelRatio();
        std::vector<QColor> pixels;
        for (int x = frame.left() + 14; x <= frame.right() - 14; x += 5) {
            pixels.emplace_back(
                shot.pixelColor(static_cast<int>(x * scale), static_cast<int>((frame.top() - 5) * scale)));
        }
        return pixels;
    };
    const auto fadingIn = [&] {
        std::vector<std::vector<QColor>> steps;
        // The start, the middle and the end of the 200 ms fade. The checks below refer to these
        // shots by index: 0 for nothing drawn, 1 for midway and 2 for fully faded in.
        for (const int milliseconds : {0, 100, 200}) {
            fade.setCurrentTime(milliseconds);
            settle();
            steps.push_back(strokePixels());
        }
        return steps;
    }();
    // The highlight is timed on the queue's clock and the fade on real time, so advancing the
    // queue moves only the former. At 1.5 s the 1.6 s highlight still stands; the further 0.2 s
    // below takes it past its end.
    queue().advance(1.5);
    settle();
    const auto stillOutlined = strokePixels();
    // The highlight ends on the main queue, which starts the fade out; it is held before the
    // event loop runs.
    queue().advance(0.2);
    queue().runUntilIdle();
    EXPECT_FALSE(windowState.form.highlightedTarget);
    ASSERT_EQ(fade.state(), QAbstractAnimation::Running) << "the outline fades out";
    fade.pause();
    settle();
    // Half of the 200 ms again, this time on the way out.
    fade.setCurrentTime(100);
    settle();
    const auto fadingOut = strokePixels();
    fade.setCurrentTime(200);
    settle();
    EXPECT_FALSE(outline->isVisible()) << "gone once faded out";
    // The baseline for every earlier shot: the same places with the outline gone. It can only be
    // taken last, and the shots compare index by index because they all sample the same frame.
    const auto plain = strokePixels();
    ASSERT_FALSE(plain.empty());
    const QColor accent = context->color(ThemeToken::accent);
    // How much of the accent is laid over the page at each pixel (0 none, 1 all), averaged along the
    // stroke; the stroke's antialiased edges are left to the tolerance.
    const auto opacityAlong = [&](const std::vector<QColor>& shot) {
        double sum = 0;
        int counted = 0;
        for (std::size_t index = 0; index < plain.size(); ++index) {
            const double span = accent.redF() - plain[index].redF();
            // Where page and accent have nearly the same red, dividing by their small difference
            // would blow rounding noise up into a false opacity, so such pixels are left out.
            if (std::abs(span) < 0.2) continue;
            sum += (shot[index].redF() - plain[index].redF()) / span;
            ++counted;
        }
        // With every pixel left out there is no average. The -1 cannot be taken for an opacity of
        // 0, and the first assertion below stops the test on it.
        return counted == 0 ? -1.0 : sum / counted;
    };
    ASSERT_GE(opacityAlong(fadingIn[2]), 0) << "the accent differs from the page under the stroke";
    EXPECT_NEAR(opacityAlong(fadingIn[0]), 0, 0.05) << "nothing drawn as the fade starts";
    EXPECT_NEAR(opacityAlong(fadingIn[2]), 0.85, 0.1) << "drawn at 0.85 once faded in";
    EXPECT_NEAR(opacityAlong(stillOutlined), 0.85, 0.1) << "and still after 1.5 s";
    // An ease-out is past half its way at half its time (about 0.69 of it).
    const double midway = opacityAlong(fadingIn[1]) / 0.85;
    EXPECT_GT(midway, 0.55);
    EXPECT_LT(midway, 0.85);
    // The same curve run outwards: with about 0.69 of the way done at half time, some 0.31 of the
    // outline is left, which lies between the two bounds.
    const double leaving = opacityAlong(fadingOut) / 0.85;
    EXPECT_GT(leaving, 0.15);
    EXPECT_LT(leaving, 0.45) << "on its way out, past half its way";
}

// "More adjustments…" in the panel asks for the fine tuning with an outline. The section unrolls
// (animated, as on screen) after the scroll has started; the page scrolls on as it lengthens until
// the section's title is at the top. The Adjust page's headers carry no outline: around the title,
// where one would be drawn, the page shows the same while the request's highlight lasts as after.
TEST_F(DisplayDetailFormTest, TheFineTuningRequestedFromThePanelEndsAtTheTopWithoutAnOutline) {
    buildForm(MainWindowTarget::adjustEssentials);
    form->resize(840, 620);
    settle();
    auto* page = dynamic_cast<AdjustPageView*>(form->currentPage());
    ASSERT_NE(page, nullptr);
    DisclosureGroup& disclosure = page->fineTuningDisclosure();
    QWidget* viewport = form->scrollArea().viewport();
    // A precondition: if the section were already near the top, ending there would not show that
    // the page had scrolled.
    ASSERT_GT(disclosure.mapTo(viewport, QPoint(0, 0)).y(), viewport->height() / 2) << "the section starts low";

    ASSERT_TRUE(windowState.receiveTargetRequest("adjustColorFineTuning", true));
    form->syncNavigation();
    settle();
    QVariantAnimation& unrolling = disclosure.animation();
    // Jumps the animation to its end instead of waiting for it in real time. The settle after it
    // lets the page take its new length and the scroll catch up with it.
    unrolling.setCurrentTime(unrolling.duration());
    settle();
    EXPECT_EQ(disclosure.mapTo(viewport, QPoint(0, 0)).y(), 0)
        << "the section's top edge is at the top of the visible area, not at its bottom edge";
    EXPECT_EQ(windowState.form.highlightedTarget, MainWindowTarget::adjustColorFineTuning)
        << "the request's highlight runs";

    // Where an outline 6 points outside the title row would have its left and bottom strokes.
    QAbstractButton* title = disclosure.titleButton();
    const QRect row(title->mapTo(form.get(), QPoint(0, 0)), title->size());
    // Samples 5 points outside the title row, within the 6 an outline would reach, on the left
    // side and below. The 12 and 14 points left off at the ends keep clear of where rounded
    // corners would be.
    const auto strokePlaces = [&] {
        const QImage shot = form->grab().toImage();
        const double scale = shot.devicePixelRatio();
        std::vector<QColor> pixels;
        for (int y = row.top() + 12; y <= row.bottom() - 12; y += 3)
            pixels.push_back(shot.pixelColor(static_cast<int>((row.left() - 5) * scale), static_cast<int>(y * scale)));
        for (int x = row.left() + 14; x <= row.right() - 14; x += 5)
            pixels.push_back(
                shot.pixelColor(static_cast<int>(x * scale), static_cast<int>((row.bottom() + 5) * scale)));
        return pixels;
    };
    // Has to be grabbed before the queue is advanced, while the highlight asserted above is still
    // set.
    const auto duringHighlight = strokePlaces();
    // Beyond the 1.6 s that a highlight lasts, so the next shot shows the page without one.
    queue().advance(1.7);
    settle();
    EXPECT_FALSE(windowState.form.highlightedTarget);
    const auto after = strokePlaces();
    ASSERT_EQ(duringHighlight.size(), after.size());
    ASSERT_FALSE(after.empty());
    int drawn = 0;
    // Compares the pixels exactly, with no tolerance: nothing but the highlight changes between
    // the two shots, so a single differing pixel means that something was drawn for it.
    for (std::size_t index = 0; index < after.size(); ++index) drawn += duringHighlight[index] != after[index] ? 1 : 0;
    EXPECT_EQ(drawn, 0) << "pixels drawn around the title while its highlight lasts";
}

// "Color Fine-Tuning" opened by hand with its title at the bottom edge of the visible area: as it
// unrolls, the page scrolls to show what it opened, its title staying on screen.
TEST_F(DisplayDetailFormTest, OpeningTheFineTuningByHandScrollsToWhatItOpens) {
    buildForm(MainWindowTarget::adjustEssentials);
    settle();
    auto* page = dynamic_cast<AdjustPageView*>(form->currentPage());
    ASSERT_NE(page, nullptr);
    DisclosureGroup& disclosure = page->fineTuningDisclosure();
    ASSERT_FALSE(disclosure.isExpanded());
    QWidget* viewport = form->scrollArea().viewport();
    QAbstractButton* title = disclosure.titleButton();
    // A function and not a value, because the title's position is needed again after the window
    // has been resized.
    const auto titleBottom = [&] { return title->mapTo(viewport, QPoint(0, title->height())).y(); };
    // The window made just tall enough to show the title at its bottom edge.
    form->resize(form->width(), form->height() - (viewport->height() - titleBottom() - 4));
    settle();
    // Both bounds matter: the title must be on screen to be clicked, yet so low that whatever it
    // opens starts out of sight.
    ASSERT_LE(titleBottom(), viewport->height());
    ASSERT_GE(titleBottom(), viewport->height() - 40);

    QTest::mouseClick(title, Qt::LeftButton);
    settle();
    ASSERT_TRUE(disclosure.isExpanded());
    QVariantAnimation& unrolling = disclosure.animation();
    unrolling.setCurrentTime(unrolling.duration());
    settle();
    const QRect titleShown(title->mapTo(viewport, QPoint(0, 0)), title->size());
    EXPECT_TRUE(viewport->rect().contains(titleShown)) << "the title at " << titleShown.y();
    ASSERT_NE(disclosure.content(), nullptr);
    const int contentTop = disclosure.content()->mapTo(viewport, QPoint(0, 0)).y();
    // The content has to start in the upper half of the visible area: in a viewport of 404 points,
    // at 202 or higher.
    EXPECT_LE(contentTop + viewport->height() / 2, viewport->height())
        << "the opened content fills the visible area below the title (it starts at " << contentTop << ")";
}

TEST_F(DisplayDetailFormTest, APageShownBeforeAnyRequestStaysAtTheTopAndOneShownByARequestScrolls) {
    buildForm(MainWindowTarget::adjustEssentials);
    // Building the form made no request, so the navigation below is the first one the form gets to
    // see.
    ASSERT_EQ(windowState.navigationRequestID, 0);
    navigate(MainWindowTarget::adjustColorFineTuning);
    EXPECT_TRUE(windowState.form.showsColorFineTuning) << "the fine-tuning opens before the scroll";

    // One display in the world: the single-display group management opens; with more it stays shut.
    const bool singleDisplay = state().displays.value().size() == 1;
    navigate(MainWindowTarget::modesDisplayGroups);
    EXPECT_EQ(windowState.form.showsSingleDisplayGroupManagement, singleDisplay);
    EXPECT_EQ(windowState.form.focusedSubsectionHeader, MainWindowTarget::modesDisplayGroups);
}

TEST_F(DisplayDetailFormTest, EveryPageOpensAtItsTopWhateverThePreviousPageWasScrolledTo) {
    buildForm(MainWindowTarget::supportLiveHealth);
    // Neighbouring entries belong to different pages, so each step replaces the page. The Display
    // page returns between the others, so it is both left and entered more than once.
    const MainWindowTarget tabs[] = {MainWindowTarget::displayResolution, MainWindowTarget::supportLiveHealth,
                                     MainWindowTarget::displayResolution, MainWindowTarget::adjustEssentials,
                                     MainWindowTarget::displayResolution, MainWindowTarget::modesWorkModes};
    // Each round needs a following entry to move to: the six entries make five moves.
    for (std::size_t index = 0; index + 1 < std::size(tabs); ++index) {
        navigate(tabs[index]);
        QScrollBar* bar = form->scrollArea().verticalScrollBar();
        // A page that cannot scroll would open at its top in any case, and the check after it
        // would prove nothing.
        ASSERT_GT(bar->maximum(), 50) << rawValue(tabs[index]) << " must scroll for this test";
        bar->setValue(bar->maximum());
        settle();
        // The tab of another page: its first section, as the top bar asks for it.
        const MainWindowTarget next = tabTarget(taskRoute(tabs[index + 1]));
        navigate(next);
        EXPECT_LE(scrollValue(), 0) << rawValue(tabs[index]) << " -> " << rawValue(next)
                                    << ": the page opens at its top, not where the last one was";
        const QWidget* page = form->currentPage();
        EXPECT_GE(page->mapTo(form->scrollArea().viewport(), QPoint(0, 0)).y(), 0)
            << "the page's first lines are on screen";
    }
}

TEST_F(DisplayDetailFormTest, EveryPageScrollsToItsLastLineAndNoFurther) {
    buildForm(MainWindowTarget::supportLiveHealth);
    form->resize(840, 520);
    // Text size changes the height of the pages, so the bottom edge is checked at the standard
    // size and at the last one in the list.
    for (const auto size : {TextSize::standard, textSizeAllCases.back()}) {
        store().storedSettings().setTextSize(size);
        settle();
        for (const auto target : {MainWindowTarget::supportLiveHealth, MainWindowTarget::displayResolution,
                                  MainWindowTarget::adjustEssentials, MainWindowTarget::modesWorkModes}) {
            navigate(target);
            const QWidget* page = form->currentPage();
            QWidget* content = form->scrollArea().widget();
            // The lowest thing drawn on the page, wherever it sits.
            int lastLine = 0;
            for (const auto* child : page->findChildren<QWidget*>()) {
                // isVisibleTo asks whether a widget would show along with the page, so parts
                // scrolled out of sight still count. Hidden or empty widgets draw nothing and must
                // not pass for the last line.
                if (!child->isVisibleTo(page) || child->height() == 0) continue;
                // Takes the bottom edge in the content's coordinates, which do not depend on the
                // scroll position. Nested widgets are compared too, since findChildren searches
                // the whole tree.
                lastLine = std::max(lastLine, child->mapTo(content, QPoint(0, child->height())).y());
            }
            // What remains between the lowest widget and the end of the scrolled content. Too much
            // means the page scrolls into nothing, and less than zero means its end cannot be
            // reached.
            const int blankBelow = content->height() - lastLine;
            EXPECT_LE(blankBelow, static_cast<int>(DisplayDetailFormLayout::verticalPadding) + 1)
                << rawValue(target) << " at text size " << rawValue(size) << ": the page scrolls into blank space";
            EXPECT_GE(blankBelow, 0) << rawValue(target) << ": nothing is cut off at the bottom";
        }
    }
}

TEST_F(DisplayDetailFormTest, ChangingTheDisplayDropsItsDraftsAndRebuildsThePage) {
    buildForm(MainWindowTarget::displayResolution);
    const auto& displays = state().displays.value();
    // The test switches to the second display, so the world must hold at least two.
    ASSERT_GE(displays.size(), 2u);
    // Drafts as a user would leave them. Some belong to the display being left and have to go; the
    // work mode's name does not, and has to stay.
    windowState.form.pendingResolutionLabel = "1920 × 1080";
    windowState.form.newPresetName = "Evening";
    windowState.form.newSceneName = "Writing";
    windowState.form.displayContentWidth = 750;
    QPointer<QWidget> before = form->currentPage();
    form->setDisplayID(displays[1].id);
    EXPECT_EQ(form->displayID(), displays[1].id);
    ASSERT_TRUE(form->display());
    EXPECT_EQ(form->display()->id, displays[1].id);
    EXPECT_FALSE(windowState.form.pendingResolutionLabel);
    EXPECT_EQ(windowState.form.newPresetName, "") << "a new preset's name was typed for the other display";
    EXPECT_EQ(windowState.form.newSceneName, "Writing") << "a work mode belongs to no one display";
    // No event loop is run by the test after the switch, so the old page has to be destroyed
    // within setDisplayID itself and not at some later turn.
    EXPECT_TRUE(before.isNull());

    // A display that is gone is reported as gone, not as another one.
    form->setDisplayID(987654);
    // The lookup comes back empty for an unknown ID, so callers have to check it before they use
    // the display.
    EXPECT_FALSE(form->display());
}

TEST_F(DisplayDetailFormTest, TheReviewSheetClosesWhenConfirmedOrCancelled) {
    buildForm(MainWindowTarget::modesPresets);
    std::function<void(const DisplaySetupPreset&)> confirm;
    std::function<void()> cancel;
    int presented = 0;
    // Stands in for the real sheet: it keeps the two callbacks so that the test can press Confirm
    // or Cancel when it likes. Each presentation overwrites them, so they belong to the latest
    // sheet.
    form->setSetupPresetPreviewPresenter([&](const DisplaySetupPreset&, auto onConfirm, auto onCancel) {
        ++presented;
        confirm = std::move(onConfirm);
        cancel = std::move(onCancel);
    });
    DisplaySetupPreset preset;
    preset.name = "Nowhere";
    form->presentSetupPresetPreview(preset);
    EXPECT_EQ(presented, 1);
    EXPECT_TRUE(windowState.form.setupPresetPreview);
    cancel();
    EXPECT_FALSE(windowState.form.setupPresetPreview);

    // Applying a setup that matches no display fails in the store; the sheet closes all the same.
    form->presentSetupPresetPreview(preset);
    // Uses the callback handed over by the second presentation. The settle after it lets the
    // store's work finish before the state is read.
    confirm(preset);
    settle();
    EXPECT_FALSE(windowState.form.setupPresetPreview);

    bool closedFlagSeen = false;
    // Reads the flag while the sheet is being presented, which shows that the form sets it before
    // calling the presenter. Closing from inside the presenter must leave it cleared, so the form
    // may not set it again afterwards.
    form->setCustomInputSourceSheetPresenter([&](std::function<void()> close) {
        closedFlagSeen = windowState.form.showsCustomDDCInputSourceSheet;
        close();
    });
    form->presentCustomInputSourceSheet();
    EXPECT_TRUE(closedFlagSeen);
    EXPECT_FALSE(windowState.form.showsCustomDDCInputSourceSheet);
}

TEST_F(DisplayDetailFormTest, ColumnsSitSideBySideFrom690PointsAndRecordThePagesWidth) {
    // The Adjust page has no column area of this kind: the Support width is still unmeasured.
    buildForm(MainWindowTarget::adjustEssentials);
    ASSERT_EQ(windowState.form.supportContentWidth, 0);
    struct Case {
        int width;
        bool wide;
    };
    DisplayDetailColumns columns(*form, MainWindowTaskRoute::support);
    EXPECT_FALSE(columns.isWide()) << "narrow before the first measurement";
    columns.firstColumn()->addWidget(new QLabel("왼쪽"));
    columns.secondColumn()->addWidget(new QLabel("오른쪽"));
    // 690 and 689 test the limit from both sides. The widths alternate between wide and narrow, so
    // every step makes the same widget change its arrangement.
    for (const auto& testCase : std::vector<Case>{{690, true}, {689, false}, {1000, true}, {600, false}}) {
        SCOPED_TRACE(testCase.width);
        columns.resize(testCase.width, 300);
        columns.show();
        QApplication::processEvents();
        EXPECT_EQ(columns.isWide(), testCase.wide);
        EXPECT_EQ(windowState.form.supportContentWidth, testCase.width);
        const QRect first = columns.firstColumnWidget().geometry();
        const QRect second = columns.secondColumnWidget().geometry();
        if (testCase.wide) {
            EXPECT_EQ(first.top(), second.top());
            // The two least widths add up to 500, so they fit side by side at the 690 limit with
            // room left for a gap.
            EXPECT_GE(first.width(), 240);
            EXPECT_GE(second.width(), 260);
        } else {
            EXPECT_GT(second.top(), first.bottom());
        }
    }
    // A new column area of the same page starts from the page's last measured width.
    DisplayDetailColumns again(*form, MainWindowTaskRoute::support);
    // The last width measured above was 600, which is below the limit, so the new area starts
    // narrow.
    EXPECT_FALSE(again.isWide());
    windowState.form.supportContentWidth = 800;
    DisplayDetailColumns wide(*form, MainWindowTaskRoute::support);
    // Wide before it has been shown or resized: the width comes from the state alone, which spares
    // a page the jump from stacked to side by side when it is rebuilt.
    EXPECT_TRUE(wide.isWide());
}

// The card sits in a bar of its own under the Adjust page: no control of the page (the fine-tuning
// cards, the curve) lies under it wherever the page is scrolled, and it is painted opaque, also in
// dark mode and in its faint condensed form.
TEST_F(DisplayDetailFormTest, TheRecentChangePromptHasABarUnderTheAdjustPageThatCoversNoControl) {
    buildForm(MainWindowTarget::adjustEssentials);
    form->resize(840, 620);
    // Opens the fine-tuning section, so that the page has more controls to check and is long
    // enough to scroll.
    windowState.form.showsColorFineTuning = true;
    form->formStateDidChange();
    settle();
    auto& overlay = form->recoveryPromptOverlay();
    EXPECT_FALSE(overlay.isVisible()) << "no prompt, no card";
    // Changes a colour setting through the store, which is what brings up the prompt for a recent
    // change; the assertion below prints the store's status if it did not.
    store().softwareColor().updateColorAdjustment(
        firstDisplayID(), [](ColorAdjustment& adjustment) { adjustment.softwareBrightness = 0.7; });
    ASSERT_TRUE(state().recentChangeRecoveryPrompt.value().has_value()) << state().statusMessage.value();
    settle();
    ASSERT_TRUE(overlay.isVisible());

    QWidget* viewport = form->scrollArea().viewport();
    const QRect card = overlay.geometry();
    const QRect shown(viewport->mapTo(form.get(), QPoint(0, 0)), viewport->size());
    // QRect::bottom() is the last row inside the rectangle, not the first one after it. A viewport
    // of 500 rows from 0 has its bottom at 499, so the card may start at 500.
    EXPECT_GE(card.top(), shown.bottom() + 1) << "under the scrolling page, not over it";
    // Allows 24 points on each side and one for rounding: in a form 840 wide the card must be at
    // least 791.
    EXPECT_GE(card.width(), form->width() - 2 * 24 - 1) << "as wide as the page's content";
    QScrollBar& bar = *form->scrollArea().verticalScrollBar();
    ASSERT_GT(bar.maximum(), 0);
    for (const int value : {0, bar.maximum() / 2, bar.maximum()}) {
        bar.setValue(value);
        settle();
        int controls = 0;
        for (QWidget* widget : form->currentPage()->findChildren<QWidget*>()) {
            // Widgets that accept focus stand for the controls here; plain labels and containers
            // are passed over.
            if (widget->focusPolicy() == Qt::NoFocus || !widget->isVisibleTo(form.get())) continue;
            // Cut to the visible area first. A control scrolled out of sight still has a position,
            // which may fall on the card although nothing is drawn there.
            const QRect frame = QRect(widget->mapTo(form.get(), QPoint(0, 0)), widget->size()).intersected(shown);
            if (frame.isEmpty()) continue;
            ++controls;
            EXPECT_FALSE(frame.intersects(card)) << widget->metaObject()->className() << " at scroll " << value;
        }
        // Without this, a page on which no control was found would pass the loop unchecked.
        EXPECT_GT(controls, 0) << "the page shows controls at scroll " << value;
    }

    // Opaque: the card looks the same over any backdrop, condensed and in dark mode.
    // The pointer is elsewhere, so the card condenses when the store says so.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(form.get(), &leave);
    store().storedSettings().setAppearance(Appearance::dark);
    // Moves the queue's clock far enough for the prompt to condense; the assertion below confirms
    // that it did.
    queue().advance(9);
    settle();
    ASSERT_TRUE(overlay.isShowingCondensedCard());
    // Paints the card onto a chosen backdrop. Only DrawChildren is passed, without the flag for
    // the window's background, so whatever the card itself leaves unpainted or half transparent
    // keeps some of the backdrop's colour.
    const auto grabOver = [&](const QColor& backdrop) {
        QImage image(overlay.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(backdrop);
        static_cast<QWidget&>(overlay).render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    };
    // Green and magenta are opposite in all three channels, so any transparency in the card gives
    // two different pixels. The two images are compared point by point below.
    const QImage overGreen = grabOver(Qt::green);
    const QImage overMagenta = grabOver(Qt::magenta);
    ASSERT_EQ(overGreen.size(), overMagenta.size());
    const QMargins margins = overlay.contentsMargins();
    // Inside the rounded card, clear of its corners.
    const QRect inside = overlay.rect().marginsRemoved(margins).adjusted(14, 3, -14, -3);
    ASSERT_FALSE(inside.isEmpty());
    int differing = 0;
    for (int y = inside.top(); y <= inside.bottom(); y += 2) {
        for (int x = inside.left(); x <= inside.right(); x += 7) {
            if (overGreen.pixel(x, y) != overMagenta.pixel(x, y)) ++differing;
        }
    }
    EXPECT_EQ(differing, 0) << "the backdrop shows through the card";

    navigate(MainWindowTarget::supportLiveHealth);
    EXPECT_FALSE(overlay.isVisible()) << "another page shows no card while the prompt exists";
    // Gives the prompt time to update itself while the other page is shown, since such an update
    // must not bring the card back.
    queue().advance(2);
    settle();
    EXPECT_FALSE(overlay.isVisible()) << "not even after a redraw of its own";
    navigate(MainWindowTarget::adjustEssentials);
    EXPECT_TRUE(overlay.isVisible());
}

TEST_F(DisplayDetailFormTest, HeadersCarryTheirAnchorAndOnlyTheActionsTheyWereGivenEverything) {
    buildForm(MainWindowTarget::modesPresets);
    QWidget* page = form->currentPage();
    struct Case {
        const char* name;
        DisplaySectionHeader* header;
        const char* anchor;
        bool hasPill;
        bool hasAction;
        bool registered;
    };
    // A button needs both a title and a callback: the first row has only the title, the second
    // only the callback, and neither gets one. The fourth row has both and does. Headers with a
    // target are named after it and can be found as anchors; those without one are not registered.
    const std::vector<Case> cases{
        {"modes with scope, no add action",
         form->modesSectionHeader(MainWindowTarget::modesPresets, "색상 프리셋", "모든 디스플레이", "설명",
                                  std::string("프리셋 추가"), {}, page),
         "main-window-subsection-modesPresets", true, false, true},
        {"modes with an action but no title",
         form->modesSectionHeader(
             MainWindowTarget::modesWorkModes, "작업 모드", std::nullopt, "설명", std::nullopt, [] {}, page),
         "main-window-subsection-modesWorkModes", false, false, true},
        {"support without a target",
         form->supportSectionHeader(std::nullopt, "최근 변경", "설명", {}, {}, false, {}, page),
         "main-window-support-최근 변경", false, false, false},
        {"support with its chip",
         form->supportSectionHeader(
             MainWindowTarget::supportRecovery, "복구", "설명", std::string("설정 열기"), std::nullopt, true, [] {},
             page),
         "main-window-subsection-supportRecovery", false, true, true},
        {"display without description",
         form->displaySectionHeader(MainWindowTarget::displayResolution, "해상도", std::nullopt, page),
         "main-window-subsection-displayResolution", false, false, true},
        {"supplementary", form->modesSupplementaryHeader("저장된 디스플레이 설정", "설명", page),
         "main-window-modes-saved-display-setups", false, false, false},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(testCase.header->objectName().toStdString(), testCase.anchor);
        EXPECT_EQ(testCase.header->scopePill() != nullptr, testCase.hasPill);
        EXPECT_EQ(testCase.header->actionButton() != nullptr, testCase.hasAction);
        // Without a target there is nothing to look up, so the anchor is checked only for the
        // headers that have one.
        if (testCase.header->target()) {
            EXPECT_EQ(form->sectionAnchor(*testCase.header->target()) == testCase.header, testCase.registered);
        }
    }
    // A display header's heading is read by its section's name, whatever its visible title.
    EXPECT_EQ(cases[4].header->titleLabel().accessibleName(), "해상도 및 주사율");
    EXPECT_EQ(cases[4].header->descriptionLabel(), nullptr);
    // An untargeted header never takes part in the scroll-driven selection.
    for (const auto& [target, offset] : form->sectionOffsets()) {
        EXPECT_NE(target, MainWindowTarget::supportLiveHealth);
    }
}

TEST_F(DisplayDetailFormTest, AScopeTooLongToSitBesideTheTitleMovesBelowItWhole) {
    buildForm(MainWindowTarget::modesPresets);
    // A window of its own, so that the header's width can be set freely without resizing the form
    // and its page.
    QWidget host;
    auto* layout = new QVBoxLayout(&host);
    auto* header = form->modesSectionHeader(
        MainWindowTarget::modesDisplayGroups, "디스플레이 그룹",
        "밝기 동기화와 색상 복사를 함께 적용할 디스플레이 묶음", "설명", std::string("그룹 추가"), [] {}, &host);
    layout->addWidget(header);
    // Returns to 900 at the end to show that the pill moves back beside the title, not just away
    // from it.
    for (const int width : {900, 300, 900}) {
        SCOPED_TRACE(width);
        host.resize(width, 200);
        host.show();
        settle();
        StatusPill* pill = header->scopePill();
        ASSERT_NE(pill, nullptr);
        // The pill gets its preferred width or, where the header is narrower than that, the
        // header's full width. At 300 points the second limit may apply.
        EXPECT_GE(pill->width(), std::min(pill->sizeHint().width(), header->width())) << "never squeezed";
        // Beside means that the two overlap vertically: the pill starts above the title's bottom
        // edge. Moved below, it starts at that edge or further down.
        const bool beside = pill->geometry().top() < header->titleLabel().geometry().bottom();
        EXPECT_EQ(beside, width == 900);
    }
}

// Builds cards directly on the fixture's context, without a form or a page around them. Its
// helpers add number fields that record what they commit, and type into them as a keyboard would.
class DisplayReferenceCardTest : public ulvo::test::ComponentViewFixture {
protected:
    void settle() {
        queue().runUntilIdle();
        QApplication::processEvents();
    }
    // The callback holds a reference to the caller's list, so several fields can share one list
    // and a test can count the commits of a whole card. The field belongs to the card's widget
    // tree, so the test does not delete it.
    NumericAdjustmentInputField* addField(DisplayReferenceCard& card, std::vector<double>& commits) {
        NumericAdjustmentInputConfiguration configuration;
        configuration.title = "밝기";
        configuration.value = 0.5;
        configuration.range = {0, 1};
        configuration.style = NumericAdjustmentStyle::normalizedPercent;
        configuration.onCommit = [&commits](double value) { commits.push_back(value); };
        auto* field = new NumericAdjustmentInputField(*context, configuration, &card);
        card.contentLayout()->addWidget(field);
        return field;
    }
    // Accepts digits only: the key code is counted up from Key_0, so '8' gives Key_8, while a
    // character with no digit value would give a wrong key. Selecting everything first makes the
    // first digit replace the old number. sendEvent delivers at once, so the text is in the box
    // when this returns.
    static void type(QLineEdit& box, const QString& text) {
        box.selectAll();
        for (const QChar character : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_0 + character.digitValue(), Qt::NoModifier, QString(character));
            QApplication::sendEvent(&box, &press);
        }
    }
};

TEST_F(DisplayReferenceCardTest, TitleDividerAndHelpFollowTheCardsKind) {
    struct Case {
        const char* title;
        bool hasHelp;
        bool isFlat;
        bool showsTitle;
        bool showsDivider;
    };
    // The rows cover both kinds of card with and without a title. They show that the divider
    // depends on the card being flat and the title label on the text not being empty, neither on
    // the other.
    const std::vector<Case> cases{
        {"", false, false, false, false},
        {"", false, true, false, true},
        {"색상 미세 조정", true, true, true, true},
        {"설정에서 관리", false, false, true, false},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(std::string(testCase.title) + (testCase.isFlat ? " flat" : " raised"));
        DisplayReferenceCard card(*context, testCase.title,
                                  testCase.hasHelp ? std::optional<std::string>("도움말") : std::nullopt,
                                  testCase.isFlat);
        card.contentLayout()->addWidget(new QLabel("내용"));
        card.show();
        QApplication::processEvents();
        EXPECT_EQ(card.titleLabel() != nullptr, testCase.showsTitle);
        EXPECT_EQ(card.divider() != nullptr, testCase.showsDivider);
        EXPECT_EQ(card.helpButton() != nullptr, testCase.hasHelp);
        // The card itself is on screen here, so a footer that is not visible was hidden by the
        // card and not by its parent.
        EXPECT_FALSE(card.footer().isVisible()) << "no numeric field, no footer";
    }
}

TEST_F(DisplayReferenceCardTest, ApplyCommitsTheTypedNumbersOfItsOwnCardOnly) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    DisplayReferenceCard* first = new DisplayReferenceCard(*context, "첫째", std::nullopt, false, &window);
    DisplayReferenceCard* second = new DisplayReferenceCard(*context, "둘째", std::nullopt, false, &window);
    layout->addWidget(first);
    layout->addWidget(second);
    std::vector<double> firstCommits;
    std::vector<double> secondCommits;
    auto* a = addField(*first, firstCommits);
    auto* b = addField(*first, firstCommits);
    auto* other = addField(*second, secondCommits);
    window.resize(500, 400);
    window.show();
    // Qt gives keyboard focus only to a widget in the active window; without this the fields would
    // not start editing when setFocus is called.
    QApplication::setActiveWindow(&window);
    settle();
    ASSERT_TRUE(first->footer().isVisible());
    EXPECT_FALSE(first->applyButton().isEnabled()) << "nothing typed yet";

    // The other card's field is typed in first, so its text has to survive the loss of focus to
    // the first card. The field called a comes last and still has the focus when Apply is clicked.
    for (const auto& [field, text] :
         std::vector<std::pair<NumericAdjustmentInputField*, QString>>{{other, "10"}, {b, "30"}, {a, "80"}}) {
        field->textBox().setFocus();
        // Lets the change of focus be handled before the keys arrive, so that the field is already
        // being edited when the text changes.
        QApplication::processEvents();
        type(field->textBox(), text);
    }
    settle();
    EXPECT_TRUE(first->applyButton().isEnabled());
    first->applyButton().click();
    settle();
    // One commit from each of the card's two fields, including the one that had lost focus before
    // Apply was clicked.
    EXPECT_EQ(firstCommits.size(), 2u);
    EXPECT_TRUE(secondCommits.empty()) << "another card's field keeps its typed text";
    // The edit is still pending in the second card's own coordinator: applying the first card
    // neither commits nor discards it.
    EXPECT_TRUE(second->numericEditCoordinator().hasPendingEdits.value());
    EXPECT_FALSE(first->applyButton().isEnabled());
    EXPECT_FALSE(a->textBox().hasFocus()) << "apply ends the editing";
}

TEST_F(DisplayReferenceCardTest, HelpTogglesItsPopoverAndTheApplyButtonGrowsWithTheTextSize) {
    DisplayReferenceCard card(*context, "카드", std::string("이 카드는 색을 바꿉니다."), false);
    card.show();
    settle();
    ASSERT_NE(card.helpButton(), nullptr);
    EXPECT_EQ(card.helpButton()->toolTip(), "설명 보기");
    // No popover exists until the first click, and after the second click there is none again, so
    // code that asks for it has to allow for null.
    EXPECT_EQ(card.helpPopover(), nullptr);
    card.helpButton()->click();
    ASSERT_NE(card.helpPopover(), nullptr);
    EXPECT_EQ(card.helpPopover()->width(), 240);
    card.helpButton()->click();
    settle();
    EXPECT_EQ(card.helpPopover(), nullptr);

    // Changes the setting while the card is on screen: the button has to take its larger minimum
    // size without the card being rebuilt.
    store().storedSettings().setTextSize(TextSize::veryLarge);
    settle();
    EXPECT_GE(card.applyButton().minimumWidth(), 61);
    EXPECT_GE(card.applyButton().minimumHeight(), 32);
}

TEST_F(DisplayReferenceCardTest, TheInstructionIsPickedPerLanguage) {
    DisplayReferenceCard card(*context, "카드", std::nullopt, true);
    EXPECT_EQ(card.footerInstruction().text(), "숫자를 수정 한 뒤 '적용'을 누르거나 엔터를 치시면 반영됩니다");
    // The same card has to change its texts in place. The settle carries the new language to it
    // before they are read.
    store().storedSettings().setLanguage(Language::english);
    settle();
    EXPECT_EQ(card.footerInstruction().text(), "Edit a number, then press Apply or Return.");
    EXPECT_EQ(card.applyButton().text(), "Apply");
}

TEST_F(DisplayReferenceCardTest, ACardClosedWhileANumberIsBeingTypedTakesItsFieldsDownFirst) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* card = new DisplayReferenceCard(*context, "카드", std::nullopt, false, &window);
    layout->addWidget(card);
    std::vector<double> commits;
    auto* field = addField(*card, commits);
    window.show();
    QApplication::setActiveWindow(&window);
    settle();
    field->textBox().setFocus();
    QApplication::processEvents();
    type(field->textBox(), "40");
    settle();
    // A precondition: without an edit in progress the field would have nothing to report when it
    // goes, and deleting the card would test nothing.
    ASSERT_TRUE(card->numericEditCoordinator().hasPendingEdits.value());

    // The field reports its end to the coordinator as it goes; the coordinator must still be there.
    QPointer<NumericAdjustmentInputField> watched(field);
    // Qt deletes child widgets in the QWidget base destructor, which runs after the members of the
    // derived class are gone. A coordinator held as a member of the card would by then no longer
    // exist, so the card has to delete its fields in its own destructor.
    delete card;
    // Runs whatever the field or the card had left on the queue, which must not reach back into
    // either of them now that they are gone.
    settle();
    EXPECT_TRUE(watched.isNull());
}

} // namespace
} // namespace ulvo
