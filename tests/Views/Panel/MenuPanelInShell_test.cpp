#include <QScrollArea>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "App/Interface/ApplicationShell.h"
#include "App/Interface/SceneRoot.h"
#include "App/Interface/WindowForegrounding.h"
#include "Models/MainWindow/MainWindowViewState.h"
#include "Models/Preferences/Appearance.h"
#include "Models/Theme/ThemeVariant.h"
#include "Platform/Shared/JSONFileSettingsSuite.h"
#include "Views/MainWindow/MainWindowView.h"
#include "Views/Panel/MenuPanelFooter.h"
#include "Views/Panel/MenuPanelQuickTuneCard.h"
#include "Views/Components/MenuSliderRow.h"
#include "Views/Components/StepSlider.h"
#include "Views/Panel/MenuPanelOnSimulatedWorld.h"
#include "Views/Panel/MenuPanelPaintedButton.h"
#include "Views/Panel/MenuPanelView.h"
#include "Support/Fakes/FakeAtomicFileWriter.h"
#include "Views/Settings/SettingsActionCard.h"
#include "Views/Settings/SettingsBehaviorCard.h"
#include "Views/Settings/SettingsCardGrid.h"
#include "Views/Settings/SettingsFileFakes.h"
#include "Views/Settings/SettingsFilesCard.h"
#include "Views/Settings/SettingsView.h"
#include "Views/Settings/SettingsAutomationCard.h"
#include "Views/Settings/SettingsDisplayCard.h"
#include "Views/Components/ChipButton.h"
#include "Views/Components/WrappingLabel.h"
#include "Views/Settings/SettingsStatusBar.h"
#include "Services/DisplayStore/SafeAutomation.h"
#include "Services/DisplayStore/SoftwareColor.h"
#include "Models/Language.h"
#include "Models/Components/DestructiveConfirmationCoordinator.h"
#include "Platform/Simulated/SimulatedWorldCommands.h"
#include "Models/Layout/DisplayLayoutDrift.h"
#include "Services/DisplayStore/DeskArrangement.h"
#include "Services/DisplayStore/RecentChanges.h"
#include "Views/Components/RecentChangeRecoveryPromptView.h"
#include "Views/MainWindow/Display/DisplayResolutionSection.h"
#include "Views/MainWindow/Display/DisplayPageView.h"
#include "Views/MainWindow/DisplayDetailForm.h"
#include "Views/MainWindow/MainWindowRouteTab.h"
#include "Views/MainWindow/MainWindowTopBar.h"
#include <QAbstractButton>
#include <QAction>
#include <QImage>
#include <QMenu>
#include <QPushButton>
#include <QTest>

namespace ulvo::test {
namespace {

class CountingPanelForegrounder final : public WindowForegrounding {
public:
    int presented = 0;
    void presentUserRequestedWindow() override { ++presented; }
};

using MenuPanelInShellTest = MenuPanelOnSimulatedWorld;

// Where the desktop has no tray the panel is an ordinary window: it holds the panel's controls at
// the panel's size, and its footer reaches the other windows and brings the application forward.
TEST_F(MenuPanelInShellTest, TheShellsPanelWindowHoldsThePanelAndItsFooterOpensTheOtherWindows) {
    panel.reset();
    auto foregrounder = std::make_shared<CountingPanelForegrounder>();
    ApplicationShell shell{store->state(), *queue, foregrounder, false};
    shell.installMenuPanel(*store, fileWriter);
    shell.start();
    settle();
    // The panel window follows the main window's first paint, on the queue's next turn.
    settle();
    ASSERT_NE(shell.menuPanel(), nullptr);
    EXPECT_TRUE(shell.panel().isVisible());
    EXPECT_TRUE(shell.menuPanel()->isVisible());
    EXPECT_EQ(shell.panel().width(), 320) << "the window is exactly the panel";
    EXPECT_EQ(shell.panel().height(), shell.menuPanel()->height());

    shell.mainWindow().hide();
    const int presentedBefore = foregrounder->presented;
    shell.menuPanel()->footer().settingsButton().click();
    EXPECT_TRUE(shell.settingsWindow().isVisible());
    settle();
    EXPECT_GE(foregrounder->presented, presentedBefore + 2) << "the window request, then the one activation";
    EXPECT_TRUE(shell.panel().isVisible()) << "without a tray the panel window stays";

    shell.menuPanel()->footer().mainWindowButton().click();
    settle();
    EXPECT_TRUE(shell.mainWindow().isVisible());
}

// The panel opened from the tray in the moment before its controls are built shows its plain frame
// (the title), and the controls then take its place; the main window never shows a frame.
TEST_F(MenuPanelInShellTest, APanelOpenedBeforeItsControlsShowsItsFrameUntilTheyCome) {
    panel.reset();
    ApplicationShell shell{store->state(), *queue, std::make_shared<CountingPanelForegrounder>(), true};
    shell.installMenuPanel(*store, fileWriter);
    shell.start();
    ASSERT_EQ(shell.menuPanel(), nullptr);
    shell.panel().show();
    EXPECT_TRUE(shell.panelRoot().isVisible());
    EXPECT_EQ(shell.panelRoot().titleText().toStdString(), "Ulvo");
    EXPECT_FALSE(shell.mainRoot().isVisible()) << "the main window's bar and pages were there before it showed";

    // The main window's paint, then the turn that builds the controls.
    settle();
    settle();
    ASSERT_NE(shell.menuPanel(), nullptr);
    EXPECT_TRUE(shell.menuPanel()->isVisible());
    EXPECT_FALSE(shell.panelRoot().isVisible()) << "the controls take the frame's place";
}

// A preset asked for by URL while URL automation is off changes nothing on screen: the settings
// window comes forward at its automation card and says why.
TEST_F(MenuPanelInShellTest, AnAutomationRequestRefusedWhileItIsOffOpensSettingsWithTheReason) {
    panel.reset();
    ApplicationShell shell{store->state(), *queue, std::make_shared<CountingPanelForegrounder>(), false};
    shell.installMenuPanel(*store, fileWriter);
    shell.start();
    settle();
    settle();
    ASSERT_FALSE(store->state().urlPresetAutomationEnabled.value()) << "switched off out of the box";
    ASSERT_FALSE(
        store->safeAutomation().handleAutomationURL("ulvo://apply-safe-preset?preset=night&scope=all-visible"));
    shell.showRefusedAutomationRequest();
    settle();
    ASSERT_TRUE(shell.settingsWindow().isVisible());
    SettingsView* view = shell.settingsView();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->statusBar().isVisible());
    EXPECT_EQ(view->statusBar().messageLabel().text(),
              QStringLiteral("D-Bus·URL 자동화가 꺼져 있습니다. 설정에서 먼저 켜야 외부 링크가 저장된 화면 색감을 "
                             "적용합니다."));
    // The card with the switch is in view.
    QWidget* viewport = view->scrollArea().viewport();
    QWidget& card = view->automationCard();
    const QRect shown(card.mapTo(viewport, QPoint(0, 0)), card.size());
    EXPECT_TRUE(viewport->rect().intersects(shown)) << "the automation card is on screen";
}

// The settings window's action brings back the guide whose flag the shell's main window keeps in
// the application's defaults: the main window open at the time is left as it is, and the next time
// it opens, in the place and size it had, it opens on the guide.
TEST_F(MenuPanelInShellTest, TheShellsSettingsWindowBringsTheMainWindowsGuideBack) {
    panel.reset();
    const std::shared_ptr<platform::SettingsSuite> defaults =
        platform::JSONFileSettingsSuite::open(std::string(platform::JSONFileSettingsSuite::standardSuiteName)).defaults;
    ASSERT_TRUE(defaults);
    ASSERT_TRUE(defaults->setValue(mainWindowOnboardingCompletedKey, platform::SettingsValue(true)).succeeded());
    ApplicationShell shell{store->state(), *queue, std::make_shared<CountingPanelForegrounder>(), false};
    shell.installMenuPanel(*store, fileWriter);
    shell.start();
    settle();
    settle();
    MainWindowView& main = shell.mainWindow();
    ASSERT_EQ(main.currentContent(), MainWindowContent::displayPages);
    const auto selected = store->selectedDisplay();
    ASSERT_TRUE(selected.has_value());
    EXPECT_EQ(main.windowTitle().toStdString(), store->displayLabel(*selected));

    // The settings window is built when it is first opened.
    shell.openSettingsWindow();
    ASSERT_NE(shell.settingsView(), nullptr);
    shell.settingsView()->behaviorCard().onboardingAction().button().click();
    settle();
    EXPECT_FALSE(defaults->value(mainWindowOnboardingCompletedKey).value.has_value());
    EXPECT_EQ(store->state().statusMessage.value(), "다음에 메인 창을 열면 시작 안내를 표시합니다.");
    EXPECT_EQ(main.currentContent(), MainWindowContent::displayPages) << "the open window is left as it is";

    main.resize(800, 600);
    main.move(60, 40);
    const QRect placed = main.geometry();
    main.close();
    settle();
    shell.openMainWindow();
    settle();
    EXPECT_TRUE(main.isVisible());
    EXPECT_EQ(main.currentContent(), MainWindowContent::onboarding);
    EXPECT_EQ(main.windowTitle(), QStringLiteral("Ulvo"));
    EXPECT_EQ(main.geometry(), placed);
}

// The settings window is not built at start; the first time the user opens it, it is built whole
// (its cards in place of the plain frame, its title, its size) and then kept.
TEST_F(MenuPanelInShellTest, TheSettingsWindowIsBuiltWholeWhenFirstOpenedAndThenKept) {
    panel.reset();
    ApplicationShell shell{store->state(), *queue, std::make_shared<CountingPanelForegrounder>(), false};
    shell.installMenuPanel(*store, fileWriter);
    shell.start();
    settle();
    settle();
    ASSERT_NE(shell.menuPanel(), nullptr);
    EXPECT_FALSE(shell.hasSettingsWindow());
    EXPECT_EQ(shell.settingsView(), nullptr);

    shell.menuPanel()->footer().settingsButton().click();
    settle();
    ASSERT_TRUE(shell.hasSettingsWindow());
    SettingsView* built = shell.settingsView();
    ASSERT_NE(built, nullptr);
    EXPECT_TRUE(shell.settingsWindow().isVisible());
    EXPECT_TRUE(built->isVisible());
    EXPECT_FALSE(shell.settingsRoot().isVisible()) << "the cards take the plain frame's place";
    EXPECT_EQ(shell.settingsWindow().windowTitle(), built->windowTitleText());
    EXPECT_EQ(shell.settingsWindow().width(), 780);

    shell.settingsWindow().hide();
    shell.openSettingsWindow();
    EXPECT_TRUE(shell.settingsWindow().isVisible());
    EXPECT_EQ(shell.settingsView(), built) << "built once";
}

// The windows save what the user exports through the writer the application gave the shell (the
// platform's), not one of their own: a writer that refuses is what the settings window reports.
TEST_F(MenuPanelInShellTest, TheSettingsWindowSavesThroughTheWriterTheShellWasGiven) {
    panel.reset();
    const auto writer = std::make_shared<FakeAtomicFileWriter>();
    writer->failure = "Read-only file system";
    ApplicationShell shell{store->state(), *queue, std::make_shared<CountingPanelForegrounder>(), false};
    shell.installMenuPanel(*store, writer);
    shell.start();
    settle();
    settle();
    shell.openSettingsWindow();
    settle();
    ASSERT_NE(shell.settingsView(), nullptr);
    SettingsFilesCard* card = nullptr;
    for (auto* widget : shell.settingsView()->filesAndSupportGrid().cards()) {
        if (auto* found = dynamic_cast<SettingsFilesCard*>(widget)) card = found;
    }
    ASSERT_NE(card, nullptr);
    auto panels = std::make_unique<FakeSettingsFilePanels>();
    panels->saveAnswers.push_back(std::filesystem::path("/home/user/Ulvo-Settings.json"));
    card->setFilePanels(std::move(panels));

    card->exportAction().button().click();
    settle();
    ASSERT_EQ(writer->attempts.size(), 1U);
    EXPECT_EQ(writer->attempts[0].path, "/home/user/Ulvo-Settings.json");
    EXPECT_EQ(shell.settingsView()->statusBar().messageLabel().text(),
              QStringLiteral("설정 파일을 저장하지 못했습니다: Read-only file system"));
}

// The settings are kept where no folder can be made (under a file), so every save is refused.
class MenuPanelRefusedSaveTest : public MenuPanelOnSimulatedWorld {
protected:
    MenuPanelRefusedSaveTest() {
        std::ofstream(folder.path() / "blocker") << "a file, not a folder";
        defaultsFolder = folder.path() / "blocker" / "defaults";
    }
};

// The tray panel has no line of its own: a change it could not save is said on the main window's
// bar, in the interface's language with what to do, each time it is refused, also in the words a
// refusal at start had; one refused while the window was closed is said when it next opens.
TEST_F(MenuPanelRefusedSaveTest, EveryRefusedPanelChangeIsSaidOnTheMainWindowsBar) {
    panel.reset();
    struct Case {
        Language language;
        QString refusal;
    };
    const std::string blocker = (folder.path() / "blocker").string();
    const std::string defaults = blocker + "/defaults";
    const std::string lock = defaults + "/ulvo-preferences-com_pelloran_ulvo_preferences_v1.lock";
    const Case cases[] = {
        {Language::korean, QString::fromStdString("변경 내용을 저장하지 못했습니다: 잠금 파일 " + lock + "의 폴더 " +
                                                  defaults + "을(를) 만들지 못했습니다: 디렉터리가 아님. " + blocker +
                                                  "에 쓸 수 있는지 확인한 뒤 다시 시도하세요.")},
        {Language::english, QString::fromStdString("The changes were not saved: Cannot create the folder " + defaults +
                                                   " for the lock file " + lock + ": Not a directory. Check that you "
                                                   "may write to " + blocker + ", then try again.")},
    };
    for (const auto& one : cases) {
        SCOPED_TRACE(static_cast<int>(one.language));
        store->storedSettings().setLanguage(one.language);
        // As at start: a save refused before any window is there, in the words every save now gets.
        store->savePreferences();
        settle();
        ApplicationShell shell{store->state(), *queue, std::make_shared<CountingPanelForegrounder>(), false};
        shell.installMenuPanel(*store, fileWriter);
        shell.start();
        settle();
        settle();
        MainWindowView& window = shell.mainWindow();
        ASSERT_TRUE(window.isVisible());
        ASSERT_NE(shell.menuPanel(), nullptr);
        SettingsStatusBar& bar = *window.statusBar();
        queue->advance(5);
        settle();
        ASSERT_FALSE(bar.isVisible()) << "what the first opening said has had its time";

        auto& slider = shell.menuPanel()->quickTuneCard().temperatureRow().slider();
        const double warmth = store->softwareColor().colorAdjustment(1).warmth;
        for (int attempt = 1; attempt <= 2; ++attempt) {
            SCOPED_TRACE(attempt);
            QTest::keyClick(&slider, Qt::Key_Right);
            settle();
            EXPECT_DOUBLE_EQ(store->softwareColor().colorAdjustment(1).warmth, warmth) << "nothing kept unsaved";
            EXPECT_TRUE(bar.isVisible());
            EXPECT_EQ(bar.messageLabel().text().toStdString(), one.refusal.toStdString());
            queue->advance(4);
            settle();
            EXPECT_FALSE(bar.isVisible());
        }

        window.hide();
        settle();
        QTest::keyClick(&slider, Qt::Key_Right);
        settle();
        queue->advance(30);
        settle();
        shell.openMainWindow();
        settle();
        EXPECT_TRUE(bar.isVisible()) << "refused while the window was closed";
        EXPECT_EQ(bar.messageLabel().text().toStdString(), one.refusal.toStdString());
        queue->advance(4);
        settle();
        window.hide();
        settle();
        shell.openMainWindow();
        settle();
        EXPECT_FALSE(bar.isVisible()) << "told once; nothing refused since";
    }
}

// The recovery prompt views of `window` that show a card now.
std::vector<RecentChangeRecoveryPromptView*> promptCardsShownIn(QWidget& window) {
    std::vector<RecentChangeRecoveryPromptView*> shown;
    // The view has no meta-object of its own: a QWidget search would find every widget.
    for (auto* widget : window.findChildren<QWidget*>()) {
        auto* view = dynamic_cast<RecentChangeRecoveryPromptView*>(widget);
        if (view && view->isVisible() && (view->isShowingExpandedCard() || view->isShowingCondensedCard()))
            shown.push_back(view);
    }
    return shown;
}

// The undo of a mode switch or of an arrangement shows in the window where the user made it, on
// top of that window's content, not only in the panel's window (behind the main window where
// there is no tray) or in the windows behind the settings window.
TEST_F(MenuPanelInShellTest, TheUndoOfAScreenChangeShowsInTheWindowWhereTheUserMadeIt) {
    panel.reset();
    struct Case {
        const char* name;
        // Makes the change as the user would and answers the window it was made in.
        std::function<QWidget&(ApplicationShell&)> act;
    };
    const Case cases[] = {
        {"a resolution switched on the main window's Display page",
         [this](ApplicationShell& shell) -> QWidget& {
             MainWindowView& window = shell.mainWindow();
             window.topBar()->displayMenu().actions()[0]->trigger();
             settle();
             QTest::mouseClick(&window.topBar()->tab(MainWindowTaskRoute::display), Qt::LeftButton);
             settle();
             auto* page = dynamic_cast<DisplayPageView*>(window.detailForm()->currentPage());
             EXPECT_NE(page, nullptr);
             if (!page) return window;
             DisplayResolutionSection& section = page->resolution();
             const QString first = section.currentValueLabel().text();
             std::string other;
             for (auto* chip : section.chips())
                 if (chip->text() != first) other = chip->text().toStdString();
             EXPECT_TRUE(section.tapChip(other)) << "another resolution to switch to";
             settle();
             QTest::mouseClick(&section.previewButton(), Qt::LeftButton);
             settle();
             window.confirmations()->confirmPending();
             return window;
         }},
        {"the protected layout restored from the settings window",
         [this](ApplicationShell& shell) -> QWidget& {
             store->deskArrangement().saveProtectedDisplayLayout();
             const auto moved = platform::sim::runSimulatedWorldCommand({"move", "3", "-1920", "-200"});
             EXPECT_EQ(moved.exitStatus, 0) << moved.standardError;
             store->refresh(RefreshIntent::explicitUserRefresh);
             EXPECT_TRUE(queue->runUntil([this] {
                 return !store->deskArrangement().protectedDisplayLayoutDrift().empty();
             })) << "the move is read";
             settle();
             shell.openSettingsWindow();
             settle();
             SettingsView& view = *shell.settingsView();
             view.displayCard().restoreLayoutButton().click();
             settle();
             view.destructiveConfirmation().confirmPending();
             return shell.settingsWindow();
         }},
    };
    for (const auto& one : cases) {
        SCOPED_TRACE(one.name);
        ApplicationShell shell{store->state(), *queue, std::make_shared<CountingPanelForegrounder>(), false};
        shell.installMenuPanel(*store, fileWriter);
        shell.start();
        settle();
        settle();
        QWidget& acted = one.act(shell);
        settle();
        settle();
        const auto& prompt = store->state().recentChangeRecoveryPrompt.value();
        ASSERT_TRUE(prompt.has_value()) << store->state().statusMessage.value();
        EXPECT_TRUE(prompt->undoesDisplayConfiguration);

        const auto shown = promptCardsShownIn(acted);
        ASSERT_EQ(shown.size(), 1U) << "the window the user acted in shows the offer to undo";
        RecentChangeRecoveryPromptView& view = *shown.front();
        EXPECT_TRUE(view.isShowingExpandedCard()) << "new, with its countdown";
        // Nothing of the window lies over the card: what is drawn at its buttons is the card's.
        for (QWidget* button : {static_cast<QWidget*>(&view.undoButton()), static_cast<QWidget*>(&view.keepButton())}) {
            ASSERT_TRUE(button->isVisible());
            const QPoint centre = button->mapTo(&acted, button->rect().center());
            QWidget* top = acted.childAt(centre);
            EXPECT_TRUE(top == button || button->isAncestorOf(top))
                << "covered by " << (top ? top->metaObject()->className() : "nothing");
        }
        EXPECT_EQ(view.titleLabel().text(), QString::fromStdString(prompt->title));
        if (&acted == &shell.mainWindow()) {
            // The Support page has the prompt in its recovery column: shown there once, not twice.
            QTest::mouseClick(&shell.mainWindow().topBar()->tab(MainWindowTaskRoute::support), Qt::LeftButton);
            settle();
            EXPECT_EQ(promptCardsShownIn(acted).size(), 1U) << "on the Support page";
        }

        store->recentChanges().clearRecentChangeRecoveryPrompt(prompt->id);
        settle();
        EXPECT_TRUE(promptCardsShownIn(acted).empty()) << "the card goes with the prompt";
    }
}

// The pixels of `window` that a keyboard focus on `control` changes clearly, and how many of those
// are blue: drawn once with the focus elsewhere in the window and once on the control.
struct FocusRingPixels {
    int changed = 0;
    int blue = 0;
};

FocusRingPixels focusRingPixelsIn(QWidget& window, QWidget& control, QWidget& elsewhere) {
    QApplication::setActiveWindow(&window);
    elsewhere.setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    const QImage without = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    control.setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    const QImage with = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    FocusRingPixels pixels;
    for (int y = 0; y < with.height() && y < without.height(); ++y) {
        for (int x = 0; x < with.width() && x < without.width(); ++x) {
            const QColor a = without.pixelColor(x, y);
            const QColor b = with.pixelColor(x, y);
            if (std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) <= 90) {
                continue;
            }
            ++pixels.changed;
            if (b.blue() - b.red() > 80) ++pixels.blue;
        }
    }
    return pixels;
}

// The visible buttons of `window` that Tab reaches, in the order they were made.
std::vector<QAbstractButton*> tabButtonsOf(QWidget& window) {
    std::vector<QAbstractButton*> buttons;
    for (auto* button : window.findChildren<QAbstractButton*>()) {
        if (button->isVisible() && button->isEnabled() && (button->focusPolicy() & Qt::TabFocus)) {
            buttons.push_back(button);
        }
    }
    return buttons;
}

// Under the monochrome theme every ring is drawn in the theme's near-black accent. In the panel and
// the settings window the rings came out in Qt's own blue (#308CC6): the ring takes its colour from
// its top-level window's palette, and the shell's plain window around those two views never got the
// theme's; only the main window's did.
TEST_F(MenuPanelInShellTest, EveryWindowDrawsItsFocusRingInTheThemesColour) {
    panel.reset();
    ApplicationShell shell{store->state(), *queue, std::make_shared<CountingPanelForegrounder>(), false};
    shell.installMenuPanel(*store, fileWriter);
    store->storedSettings().setThemeVariant(ThemeVariant::precision);
    store->storedSettings().setAppearance(Appearance::light);
    shell.start();
    settle();
    settle();
    shell.openSettingsWindow();
    settle();
    ASSERT_TRUE(shell.panel().isVisible());
    ASSERT_TRUE(shell.settingsWindow().isVisible());
    const struct {
        QWidget* window;
        const char* name;
    } windows[] = {{&shell.mainWindow(), "main"}, {&shell.panel(), "panel"}, {&shell.settingsWindow(), "settings"}};
    for (const auto& window : windows) {
        SCOPED_TRACE(window.name);
        const auto buttons = tabButtonsOf(*window.window);
        ASSERT_GE(buttons.size(), 2u);
        const auto pixels = focusRingPixelsIn(*window.window, *buttons[1], *buttons[0]);
        EXPECT_GE(pixels.changed, buttons[1]->width()) << "the focused button shows a ring";
        EXPECT_EQ(pixels.blue, 0) << "no part of the ring is in a colour the monochrome theme does not have";
    }
}

} // namespace
} // namespace ulvo::test
