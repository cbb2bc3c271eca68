#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "App/Composition/ApplicationDependencies.h"
#include "Foundation/ManualMainQueue.h"
#include "Models/Components/DestructiveConfirmationCoordinator.h"
#include "Platform/PlatformServices.h"
#include "Services/DisplayStore/DisplayStore.h"
#include "Services/DisplayStore/RecentChanges.h"
#include "Services/DisplayStore/StoredSettings.h"
#include "Services/Displays/DisplayRefreshCollecting.h"
#include "Services/Displays/SystemDisplayRefreshCollector.h"
#include "Support/EnvironmentOverrides.h"
#include "Support/SanitizedBuild.h"
#include "Support/TempDir.h"
#include "Views/Components/ChipButton.h"
#include "Views/Components/RecentChangeRecoveryPromptView.h"
#include "Views/Components/ViewContext.h"
#include "Views/MainWindow/Display/DisplayPageView.h"
#include "Views/MainWindow/Display/DisplayResolutionSection.h"
#include "Views/MainWindow/DisplayDetailForm.h"
#include "Views/MainWindow/MainWindowRouteTab.h"
#include "Views/MainWindow/MainWindowTopBar.h"
#include "Views/MainWindow/MainWindowView.h"
#include "Views/Support/DeferredDeletes.h"
#include "Views/Support/ReturningUserMainWindow.h"

namespace ulvo {
namespace {

// The store's full read of the displays, answered only once the test lets it through: between a
// mode switch and the end of that read the window shows what the quick first read gave (no
// brightness yet), as it does for as long as a real desktop takes to answer.
class HeldDisplayRefreshCollector final : public DisplayRefreshCollecting {
public:
    explicit HeldDisplayRefreshCollector(std::shared_ptr<DisplayRefreshCollecting> reader)
        : reader_(std::move(reader)) {}

    PendingResult<DisplayFullRefreshResult> collectFullRefresh(
        const std::map<DisplayID, std::string>& screenNamesByDisplayID) override {
        PendingResult<DisplayFullRefreshResult> answer;
        const auto read = reader_->collectFullRefresh(screenNamesByDisplayID);
        std::lock_guard lock(mutex_);
        if (!holding_) return read;
        held_.push_back({read, answer});
        return answer;
    }
    void hold() {
        std::lock_guard lock(mutex_);
        holding_ = true;
    }
    // Lets every held read through as soon as it is done, and later ones at once.
    void release() {
        std::vector<Held> held;
        {
            std::lock_guard lock(mutex_);
            holding_ = false;
            held.swap(held_);
        }
        for (auto& one : held) {
            one.read.onResolved(
                [answer = one.answer](const DisplayFullRefreshResult& result) { answer.resolve(result); });
        }
    }
    std::size_t heldCount() {
        std::lock_guard lock(mutex_);
        return held_.size();
    }

private:
    struct Held {
        PendingResult<DisplayFullRefreshResult> read;
        PendingResult<DisplayFullRefreshResult> answer;
    };
    std::shared_ptr<DisplayRefreshCollecting> reader_;
    std::mutex mutex_;
    bool holding_ = false;
    std::vector<Held> held_;
};

// The main window as a returning user meets it (840 × 620), over the application's store on a
// simulated world of its own whose full reads of the displays the test holds back.
class DisplayPageModeSwitchPlaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ulvo::test::useOwnSimulatedWorld(environment, folder.path());
        auto platform = platform::PlatformServices::production();
        ASSERT_TRUE(platform.services) << platform.error.value_or("");
        auto dependencies = ApplicationDependencies::productionStoreDependencies(queue, *platform.services);
        reads = std::make_shared<HeldDisplayRefreshCollector>(std::make_shared<SystemDisplayRefreshCollector>(
            dependencies.displayManager, dependencies.brightnessController, dependencies.colorProfileManager,
            dependencies.backgroundExecutor));
        dependencies.displayRefreshCollector = reads;
        store = DisplayStore::make(std::move(dependencies));
        ASSERT_TRUE(queue->runUntil([this] {
            const auto& displays = store->state().displays.value();
            return displays.size() == 3 && displays[0].hardwareBrightness.has_value();
        }));
        store->storedSettings().setLanguage(Language::korean);
        queue->runUntilIdle();
        context = std::make_unique<ViewContext>(*queue, *store, platform.services->fileWriter);
        window = std::make_unique<MainWindowView>();
        ulvo::test::showMainWindowForReturningUser(*window, *context);
        settle();
    }
    void TearDown() override {
        reads->release();
        (void)queue->runUntil([this] { return reads->heldCount() == 0; });
        window.reset();
        ulvo::test::processDeferredDeletes();
        context.reset();
        store.reset();
        queue->runUntilIdle();
        environment.restore();
    }
    void settle() {
        for (int pass = 0; pass < 3; ++pass) {
            queue->runUntilIdle();
            QApplication::processEvents();
        }
    }
    // Lets the held full read of the displays through and waits until the store has taken it in.
    bool finishReading() {
        reads->release();
        // The display's full read runs on a worker: a sanitized build on a busy machine takes longer.
        const bool done = queue->runUntil([this] { return reads->heldCount() == 0 && hasBrightness(); },
                                          ulvo::test::boundForThisBuild(std::chrono::milliseconds(10000)));
        settle();
        reads->hold();
        return done;
    }
    bool hasBrightness() const { return store->state().displays.value()[0].hardwareBrightness.has_value(); }
    // The built-in panel's Display page, opened as a user does: the display menu, then the tab.
    DisplayDetailForm& openBuiltInDisplayPage() {
        window->topBar()->displayMenu().actions()[0]->trigger();
        settle();
        QTest::mouseClick(&window->topBar()->tab(MainWindowTaskRoute::display), Qt::LeftButton);
        settle();
        return *window->detailForm();
    }

    int argc = 1;
    char name[8] = "ulvo";
    char* argv[2] = {name, nullptr};
    QApplication application{argc, argv};
    ulvo::test::TempDir folder;
    std::shared_ptr<ManualMainQueue> queue = std::make_shared<ManualMainQueue>();
    std::shared_ptr<HeldDisplayRefreshCollector> reads;
    std::shared_ptr<DisplayStore> store;
    std::unique_ptr<ViewContext> context;
    std::unique_ptr<MainWindowView> window;

private:
    ulvo::test::EnvironmentOverrides environment;
};

// A mode switch reads the displays again, and until that read is done the page's sections are
// shorter (the brightness is not known yet). The page the user scrolled keeps its place through
// the switch and through its undo: the button they pressed stays where it was on screen, in view
// all along, instead of the page jumping up by what the sections lost for a moment.
TEST_F(DisplayPageModeSwitchPlaceTest, AModeSwitchAndItsUndoKeepThePageWhereTheUserHadIt) {
    // The built-in panel, whose brightness row waits for the full read.
    DisplayDetailForm& form = openBuiltInDisplayPage();
    auto* page = dynamic_cast<DisplayPageView*>(form.currentPage());
    ASSERT_NE(page, nullptr);
    DisplayResolutionSection& section = page->resolution();
    QScrollBar& bar = *form.scrollArea().verticalScrollBar();
    QWidget& viewport = *form.scrollArea().viewport();
    QWidget& content = *form.scrollArea().widget();
    ChipButton& preview = section.previewButton();
    const auto onScreen = [&] { return QRect(preview.mapTo(&viewport, QPoint(0, 0)), preview.size()); };
    ASSERT_GT(bar.maximum(), 0) << "the page scrolls";
    bar.setValue(std::min(bar.maximum(), preview.mapTo(&content, QPoint(0, 0)).y() - viewport.height() / 2));
    settle();
    const int scrolled = bar.value();
    ASSERT_GT(scrolled, 0);
    const QRect placed = onScreen();
    ASSERT_TRUE(viewport.rect().contains(placed)) << "the button is in view before the switch";
    reads->hold();

    const std::string first = section.currentValueLabel().text().toStdString();
    std::string other;
    for (auto* chip : section.chips()) {
        if (chip->text().toStdString() != first) other = chip->text().toStdString();
    }
    ASSERT_FALSE(other.empty()) << "another resolution to switch to";
    ASSERT_TRUE(section.tapChip(other));
    settle();
    QTest::mouseClick(&preview, Qt::LeftButton);
    settle();
    ASSERT_TRUE(window->confirmations()->pending().value().has_value());
    window->confirmations()->confirmPending();
    settle();
    ASSERT_FALSE(hasBrightness()) << "the first, quick read is shown";
    EXPECT_TRUE(viewport.rect().intersects(onScreen())) << "the button stays in view while the display is read";
    ASSERT_TRUE(finishReading());
    EXPECT_EQ(section.currentValueLabel().text().toStdString(), other);
    EXPECT_EQ(onScreen().y(), placed.y()) << "the button the user pressed stays where it was";
    EXPECT_EQ(bar.value(), scrolled) << "the page does not move";

    // Undo, as the recent-change card offers it, puts the earlier mode back: the page stays put.
    const auto prompt = store->state().recentChangeRecoveryPrompt.value();
    ASSERT_TRUE(prompt.has_value());
    ASSERT_TRUE(store->recentChanges().undoRecentChangeRecoveryPrompt(prompt->id));
    settle();
    EXPECT_TRUE(viewport.rect().intersects(onScreen())) << "the section stays in view while the display is read";
    ASSERT_TRUE(finishReading());
    EXPECT_EQ(section.currentValueLabel().text().toStdString(), first);
    EXPECT_EQ(onScreen().y(), placed.y()) << "the resolution section stays where it was";
    EXPECT_EQ(bar.value(), scrolled) << "the page does not move";
}

// A resolution picked and switched by keys with its chip near the foot of the view: the offer to
// undo the switch then takes the bottom of the window and the view gets shorter, and the chosen
// chip, which keeps the keyboard, had stayed at its old spot, below the view's new edge, for
// good. It stays in view. Undo pressed on the offer by keys gives back the resolution shown
// before, and the ring goes to its chip (it had stayed on the resolution undone), in view.
TEST_F(DisplayPageModeSwitchPlaceTest, TheChipWithTheRingStaysInViewAndUndoGivesTheRingToTheResolutionGivenBack) {
    DisplayDetailForm& form = openBuiltInDisplayPage();
    QApplication::setActiveWindow(window.get());
    settle();
    auto* page = dynamic_cast<DisplayPageView*>(form.currentPage());
    ASSERT_NE(page, nullptr);
    DisplayResolutionSection& section = page->resolution();
    QScrollBar& bar = *form.scrollArea().verticalScrollBar();
    QWidget& viewport = *form.scrollArea().viewport();
    QWidget& content = *form.scrollArea().widget();
    const auto whollyInView = [&](QWidget& control) {
        return control.isVisible() &&
               viewport.rect().contains(QRect(control.mapTo(&viewport, QPoint(0, 0)), control.size()));
    };
    const auto ringOn = [&](const std::string& label) {
        auto* focused = dynamic_cast<ChipButton*>(QApplication::focusWidget());
        return focused && focused->text().toStdString() == label && whollyInView(*focused);
    };

    const std::string first = section.currentValueLabel().text().toStdString();
    ChipButton* chip = nullptr;
    for (auto* candidate : section.chips()) {
        if (candidate->text().toStdString() != first) chip = candidate;
    }
    ASSERT_NE(chip, nullptr) << "another resolution to switch to";
    const std::string other = chip->text().toStdString();
    chip->setFocus(Qt::TabFocusReason);
    QTest::keyClick(chip, Qt::Key_Space);
    settle();
    ASSERT_EQ(section.pendingResolutionLabel(), std::optional(other)) << "Space picked nothing";
    // The chip's foot a few points above the view's.
    const int chipTop = chip->mapTo(&content, QPoint(0, 0)).y();
    ASSERT_GT(chipTop + chip->height() - viewport.height() + 4, 0) << "the page cannot put the chip at its foot";
    bar.setValue(chipTop + chip->height() - viewport.height() + 4);
    settle();
    ASSERT_TRUE(whollyInView(*chip));
    ASSERT_EQ(QApplication::focusWidget(), chip);
    const int viewHeight = viewport.height();

    section.previewSelectedResolution();
    settle();
    ASSERT_TRUE(window->confirmations()->pending().value().has_value());
    window->confirmations()->confirmPending();
    // The confirmation closed: the window manager gives the window the keyboard back.
    QApplication::setActiveWindow(window.get());
    RecentChangeRecoveryPromptView& offer = form.recoveryPromptOverlay();
    EXPECT_TRUE(queue->runUntil([&] {
        QApplication::processEvents();
        return section.currentValueLabel().text().toStdString() == other && offer.isVisible() && hasBrightness() &&
               ringOn(other);
    }, std::chrono::seconds(10), std::chrono::milliseconds(10))) << "the ring is not on " << other << " in view";
    settle();
    ASSERT_LT(viewport.height(), viewHeight) << "the offer did not shorten the view";
    EXPECT_TRUE(ringOn(other)) << "the ring left " << other << ", or it went out of view";

    offer.undoButton().setFocus(Qt::TabFocusReason);
    QTest::keyClick(&offer.undoButton(), Qt::Key_Space);
    EXPECT_TRUE(queue->runUntil([&] {
        QApplication::processEvents();
        return section.currentValueLabel().text().toStdString() == first && hasBrightness() && ringOn(first);
    }, std::chrono::seconds(10), std::chrono::milliseconds(10)));
    settle();
    EXPECT_EQ(section.currentValueLabel().text().toStdString(), first) << "Undo did not give the resolution back";
    auto* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr) << "nothing has the focus";
    EXPECT_TRUE(ringOn(first)) << "the ring is on '" << focused->property("text").toString().toStdString()
                               << "', not on " << first << " in view";
}

} // namespace
} // namespace ulvo
