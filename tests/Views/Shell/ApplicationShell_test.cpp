#include <QAccessible>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QLabel>
#include <QSystemTrayIcon>
#include <QWindow>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "App/Interface/ApplicationDelegate.h"
#include "App/Interface/ApplicationShell.h"
#include "App/Interface/TrayEntry.h"
#include "App/Interface/SceneRoot.h"
#include "App/Interface/WindowForegrounding.h"
#include "Foundation/ManualMainQueue.h"
#include "Models/Automation/AutomationURLParser.h"
#include "Services/DisplayStore/DisplayStoreState.h"
#include "Views/MainWindow/MainWindowView.h"
#include "Platform/Shared/JSONFileSettingsSuite.h"
#include "Support/TempDir.h"
#include "Support/ThreadSafetyLimit.h"
#include "Support/XvfbTestCopy.h"
#include "Views/Support/IsolatedDefaultsFolder.h"
#include "Views/Support/ViewScreenshots.h"

namespace ulvo::test {
namespace {

class CountingShellForegrounder final : public WindowForegrounding {
public:
    int presented = 0;
    void presentUserRequestedWindow() override { ++presented; }
};

// Whether every label in `window` has room for its text on one line or wraps it.
std::vector<std::string> clippedLabels(QWidget& window) {
    std::vector<std::string> clipped;
    for (QLabel* label : window.findChildren<QLabel*>()) {
        if (!label->isVisible() || label->wordWrap()) continue;
        if (label->sizeHint().width() > label->width()) clipped.push_back(label->text().toStdString());
    }
    return clipped;
}

class ApplicationShellTest : public ::testing::Test {
protected:
    IsolatedDefaultsFolder defaults;
    int argc = 1;
    char name[8] = "ulvo";
    char* argv[2] = {name, nullptr};
    QApplication application{argc, argv};
    ManualMainQueue queue;
    DisplayStoreState state;
    std::shared_ptr<CountingShellForegrounder> foregrounder = std::make_shared<CountingShellForegrounder>();
    ApplicationShell shell{state, queue, foregrounder, false};

    // The main window is painted (its expose is delivered), then the queue takes its next turn.
    void paintAndTurn() {
        QApplication::processEvents();
        queue.runUntilIdle();
    }
};

TEST_F(ApplicationShellTest, StartsUsableWithoutATrayAndForegroundsRequestedWindows) {
    shell.start();
    paintAndTurn();
    EXPECT_TRUE(shell.panel().isVisible()) << "no tray: the panel is a window";
    EXPECT_TRUE(shell.mainWindow().isVisible());
    EXPECT_EQ(shell.mainWindow().objectName(), "main");
    EXPECT_EQ(shell.mainWindow().size(), QSize(840, 620));
    EXPECT_FALSE(shell.settingsWindow().isVisible());
    const int afterStart = foregrounder->presented;
    EXPECT_GE(afterStart, 1);

    shell.openSettingsWindow();
    EXPECT_TRUE(shell.settingsWindow().isVisible());
    EXPECT_EQ(foregrounder->presented, afterStart + 1);
    shell.settingsWindow().hide();
    shell.openSettingsWindow();
    EXPECT_TRUE(shell.settingsWindow().isVisible()) << "a closed window opens again";
    EXPECT_EQ(foregrounder->presented, afterStart + 2);
    EXPECT_TRUE(shell.delegate().observesKeyWindows());
    ASSERT_NE(shell.panel().windowHandle(), nullptr);
    EXPECT_TRUE(shell.panel().windowHandle()->property("ulvoPanel").toBool());
}

// The texts a user sees in `window`: those of its visible labels.
std::vector<std::string> shownLabelTexts(QWidget& window) {
    std::vector<std::string> texts;
    for (QLabel* label : window.findChildren<QLabel*>()) {
        if (label->isVisible()) texts.push_back(label->text().toStdString());
    }
    return texts;
}

// Without controls installed, each window shows its plain frame as it opens: the title and the
// store's status line, whether it opens at start (the main window), later (the panel) or not at
// all until asked.
TEST_F(ApplicationShellTest, WindowsWithoutTheirControlsShowTheirPlainFramesWhenTheyOpen) {
    state.statusMessage = "밝기를 저장했습니다";
    shell.start();
    ASSERT_TRUE(shell.mainWindow().isVisible());
    EXPECT_EQ(shownLabelTexts(shell.mainWindow()), (std::vector<std::string>{"Ulvo", "밝기를 저장했습니다"}));

    shell.panel().show();
    EXPECT_EQ(shownLabelTexts(shell.panel()), (std::vector<std::string>{"Ulvo", "밝기를 저장했습니다"}));
    state.statusMessage = "Saved";
    queue.runUntilIdle();
    EXPECT_EQ(shownLabelTexts(shell.panel()), (std::vector<std::string>{"Ulvo", "Saved"}))
        << "the frame follows the store once it is there";
}

TEST_F(ApplicationShellTest, AMinimizedMainWindowComesBackWhenAskedFor) {
    shell.start();
    shell.mainWindow().showMinimized();
    ASSERT_TRUE(shell.mainWindow().isMinimized());
    // A second `ulvo`, an `ulvo://open` URL and the tray's Open all ask the shell for the window.
    shell.openMainWindow();
    EXPECT_FALSE(shell.mainWindow().isMinimized());
    EXPECT_TRUE(shell.mainWindow().isVisible());
    EXPECT_EQ(shell.mainWindow().windowTitle(), "Ulvo");
}

TEST_F(ApplicationShellTest, WindowsOpenWhereTheUserLeftThemInTheLastRun) {
    shell.start();
    shell.mainWindow().resize(700, 500);
    shell.mainWindow().move(40, 30);
    shell.mainWindow().hide();
    shell.openSettingsWindow();
    shell.settingsWindow().move(120, 90);
    const QSize settingsSize = shell.settingsWindow().size();
    shell.settingsWindow().hide();

    // The next run's windows, over the same defaults.
    ApplicationShell nextRun{state, queue, foregrounder, false};
    EXPECT_EQ(nextRun.mainWindow().size(), QSize(700, 500));
    EXPECT_EQ(nextRun.mainWindow().pos(), QPoint(40, 30));
    EXPECT_EQ(nextRun.settingsWindow().pos(), QPoint(120, 90));
    nextRun.openSettingsWindow();
    EXPECT_EQ(nextRun.settingsWindow().size(), settingsSize) << "its size follows the text size, not the last run";
}

TEST_F(ApplicationShellTest, TheWindowsPlacesAreKeptInTheDefaultsObjectTheShellIsGiven) {
    // The store's own object for the suite, here one over a folder of its own: the shell keeps the
    // places there, so that a large suite is read once, and the process's default suite is left alone.
    const ulvo::test::TempDir elsewhere;
    std::shared_ptr<platform::SettingsSuite> given =
        platform::JSONFileSettingsSuite::open(std::string(platform::JSONFileSettingsSuite::standardSuiteName),
                                              elsewhere / "defaults")
            .defaults;
    ASSERT_TRUE(given);
    {
        ApplicationShell run{state, queue, foregrounder, false, given};
        run.start();
        run.mainWindow().resize(690, 490);
        run.mainWindow().move(50, 20);
        run.mainWindow().hide();
    }
    EXPECT_TRUE(given->value("windowFrame.main").value.has_value());
    const auto standard =
        platform::JSONFileSettingsSuite::open(std::string(platform::JSONFileSettingsSuite::standardSuiteName)).defaults;
    ASSERT_TRUE(standard);
    EXPECT_FALSE(standard->value("windowFrame.main").value.has_value());

    ApplicationShell nextRun{state, queue, foregrounder, false, given};
    EXPECT_EQ(nextRun.mainWindow().size(), QSize(690, 490));
    EXPECT_EQ(nextRun.mainWindow().pos(), QPoint(50, 20));
}

TEST_F(ApplicationShellTest, WindowsFollowTheStoreOncePerTurn) {
    shell.start();
    shell.openSettingsWindow();
    EXPECT_EQ(shell.settingsRoot().titleText(), "설정");
    EXPECT_EQ(shell.settingsWindow().width(), 780);
    const int rendersBefore = shell.mainRoot().renderCount();

    // One operation that changes several things at once.
    state.language = Language::english;
    state.textSize = TextSize::veryLarge;
    state.statusMessage = "Settings saved";
    EXPECT_EQ(shell.settingsRoot().titleText(), "설정") << "nothing is drawn inside the operation";
    queue.runUntilIdle();

    EXPECT_EQ(shell.mainRoot().renderCount(), rendersBefore + 1);
    EXPECT_EQ(shell.settingsRoot().titleText(), "Settings");
    EXPECT_EQ(shell.mainRoot().statusText(), "Settings saved");
    EXPECT_EQ(shell.panelRoot().statusText(), "Settings saved");
    EXPECT_EQ(shell.settingsWindow().width(), 960) << "the settings frame follows the text size at once";
    EXPECT_EQ(shell.settingsRoot().font().pixelSize(), 18);
}

TEST_F(ApplicationShellTest, AutomationURLsReachTheHandlerWhicheverWindowIsOpen) {
    shell.openAutomationURL(AutomationURLParser::parse("ulvo://open")); // no handler yet: dropped, no crash
    std::vector<std::string> received;
    shell.setAutomationURLHandler([&](const ParsedAutomationURL& url) -> std::optional<std::string> {
        received.push_back(url.text);
        return std::nullopt;
    });
    shell.start();
    shell.mainWindow().hide();
    shell.panel().hide();
    shell.openAutomationURL(AutomationURLParser::parse("ulvo://diagnostics"));
    EXPECT_EQ(received, std::vector<std::string>{"ulvo://diagnostics"});
}

TEST_F(ApplicationShellTest, EveryWindowDrawsInBothLanguagesAndAppearances) {
    shell.start();
    paintAndTurn();
    shell.openSettingsWindow();
    struct Look {
        Language language;
        Appearance appearance;
        const char* suffix;
    };
    const Look looks[] = {{Language::korean, Appearance::light, "ko-light"},
                          {Language::english, Appearance::light, "en-light"},
                          {Language::korean, Appearance::dark, "ko-dark"},
                          {Language::english, Appearance::dark, "en-dark"}};
    for (const auto& look : looks) {
        state.language = look.language;
        state.appearance = look.appearance;
        state.statusMessage = look.language == Language::korean ? "디스플레이 3개를 찾았습니다" : "Found 3 displays";
        queue.runUntilIdle();
        struct Window {
            QWidget* widget;
            const char* name;
        };
        const Window windows[] = {
            {&shell.panel(), "panel"}, {&shell.mainWindow(), "main"}, {&shell.settingsWindow(), "settings"}};
        for (const auto& window : windows) {
            SCOPED_TRACE(std::string(window.name) + "-" + look.suffix);
            EXPECT_TRUE(saveViewScreenshot(*window.widget, std::string("shell-") + window.name + "-" + look.suffix));
            EXPECT_TRUE(clippedLabels(*window.widget).empty());
            const QColor background = window.widget->grab().toImage().pixelColor(5, 5);
            if (look.appearance == Appearance::dark) {
                EXPECT_LT(background.lightness(), 80);
            } else {
                EXPECT_GT(background.lightness(), 200);
            }
        }
    }
}

// Qt's own dialogs speak the interface language: the file chooser the settings import opens (Qt's
// own, where no desktop chooser stands in) and the standard buttons of a dialog, and an open one
// follows a switch of the language. Qt's Korean words come from Debian's qt6-translations-l10n.
TEST_F(ApplicationShellTest, QtsOwnDialogsSpeakTheInterfaceLanguage) {
    const QString catalogue = QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_ko.qm");
    if (!QFileInfo::exists(catalogue)) {
        GTEST_SKIP() << "Qt's Korean catalogue " << catalogue.toStdString()
                     << " is missing: install qt6-translations-l10n (scripts/setup --test does)";
    }
    QFileDialog chooser(nullptr, QStringLiteral("Ulvo"));
    chooser.setOption(QFileDialog::DontUseNativeDialog);
    chooser.setAcceptMode(QFileDialog::AcceptOpen);
    const auto labelText = [&](const char* name) {
        const auto* label = chooser.findChild<QLabel*>(QString::fromLatin1(name));
        return label ? label->text().toStdString() : std::string("(no label ") + name + ")";
    };
    // The words as read, without the mnemonic the dialog gives them ("&Open", "열기(&O)").
    const auto acceptText = [&] {
        const auto* buttons = chooser.findChild<QDialogButtonBox*>();
        const auto* open = buttons ? buttons->button(QDialogButtonBox::Open) : nullptr;
        if (!open) return std::string("(no Open button)");
        QString text = open->text();
        text.remove(QRegularExpression(QStringLiteral("\\(&.\\)$")));
        return text.remove(u'&').toStdString();
    };
    struct Words {
        Language language;
        std::string lookIn;
        std::string fileName;
        std::string open;
        std::string cancel;
    };
    const Words wordsByLanguage[] = {
        {Language::korean, "다음에서 찾기:", "파일 이름(&N):", "열기", "취소"},
        {Language::english, "Look in:", "File &name:", "Open", "Cancel"},
        {Language::korean, "다음에서 찾기:", "파일 이름(&N):", "열기", "취소"},
    };
    for (const auto& words : wordsByLanguage) {
        SCOPED_TRACE(rawValue(words.language));
        state.language = words.language;
        queue.runUntilIdle();
        QApplication::processEvents();
        EXPECT_EQ(labelText("lookInLabel"), words.lookIn) << "the chooser that is open follows";
        EXPECT_EQ(labelText("fileNameLabel"), words.fileName);
        EXPECT_EQ(acceptText(), words.open);
        QDialogButtonBox fresh(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        EXPECT_EQ(fresh.button(QDialogButtonBox::Cancel)->text().toStdString(), words.cancel);
    }
}

// A screen reader meets each window as a window named by its title (a plain widget shown as a window
// would be an unnamed pane), in either language; a window switcher tells each by its own title.
TEST_F(ApplicationShellTest, ScreenReadersMeetEveryWindowByItsTitle) {
    shell.start();
    paintAndTurn();
    shell.openSettingsWindow();
    for (const auto language : {Language::korean, Language::english}) {
        state.language = language;
        queue.runUntilIdle();
        const struct {
            QWidget* window;
            const char* title;
        } shellWindows[] = {{&shell.panel(), language == Language::korean ? "Ulvo 패널" : "Ulvo Panel"},
                            {&shell.mainWindow(), "Ulvo"},
                            {&shell.settingsWindow(), language == Language::korean ? "설정" : "Settings"}};
        for (const auto& shellWindow : shellWindows) {
            SCOPED_TRACE(shellWindow.window->objectName().toStdString());
            EXPECT_EQ(shellWindow.window->windowTitle().toStdString(), shellWindow.title);
            QAccessibleInterface* element = QAccessible::queryAccessibleInterface(shellWindow.window);
            ASSERT_NE(element, nullptr);
            EXPECT_EQ(element->role(), QAccessible::Window);
            EXPECT_EQ(element->text(QAccessible::Name).toStdString(), shellWindow.title);
        }
    }
}

// Start-up shows the main window alone; the panel window (no tray here) follows once the main
// window has been painted, or after a second when it never is.
TEST_F(ApplicationShellTest, TheMainWindowShowsFirstAndThePanelFollowsItsFirstPaint) {
    shell.start();
    EXPECT_TRUE(shell.mainWindow().isVisible());
    EXPECT_FALSE(shell.panel().isVisible()) << "nothing else is shown before the main window is painted";
    EXPECT_FALSE(shell.hasFinishedStarting());
    queue.runUntilIdle();
    EXPECT_FALSE(shell.panel().isVisible()) << "not before the paint";

    paintAndTurn();
    EXPECT_TRUE(shell.hasFinishedStarting());
    EXPECT_TRUE(shell.panel().isVisible());
    EXPECT_TRUE(shell.mainWindow().isVisible());
    EXPECT_EQ(queue.pendingTaskCount(), 0u) << "the fallback was cancelled with the paint";
}

TEST_F(ApplicationShellTest, ThePanelFollowsAfterASecondWhenTheMainWindowIsNeverPainted) {
    shell.start();
    queue.advance(0.9);
    EXPECT_FALSE(shell.panel().isVisible());
    queue.advance(0.1);
    EXPECT_TRUE(shell.hasFinishedStarting());
    EXPECT_TRUE(shell.panel().isVisible());
}

TEST_F(ApplicationShellTest, WithATrayTheIconFollowsTheFirstPaint) {
    ApplicationShell trayShell{state, queue, foregrounder, true};
    trayShell.start();
    EXPECT_EQ(trayShell.trayEntry().trayIcon(), nullptr) << "no tray icon before the main window is painted";
    QApplication::processEvents();
    queue.runUntilIdle();
    ASSERT_NE(trayShell.trayEntry().trayIcon(), nullptr);
    EXPECT_TRUE(trayShell.trayEntry().trayIcon()->isVisible());
    EXPECT_NE(trayShell.trayEntry().trayIcon()->contextMenu(), nullptr) << "its menu reaches every window";
    EXPECT_FALSE(trayShell.panel().isVisible()) << "the tray's panel opens only when the icon is clicked";
    EXPECT_FALSE(QGuiApplication::quitOnLastWindowClosed());
    QGuiApplication::setQuitOnLastWindowClosed(true);
}

// Set for the copy of this test executable that runs inside the private X server.
constexpr const char* shellOnXvfbVariable = "ULVO_APPLICATION_SHELL_ON_XVFB";

// Whether `frame` lies wholly on the available area of a screen.
bool liesWhollyOnAScreen(const QRect& frame) {
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen->availableGeometry().contains(frame)) return true;
    }
    return false;
}

// Lets the X server's answers in until `done` (what the window system has said of the windows'
// frames comes in as events), within the safety limit.
bool shellWindowsSettle(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + safety;
    while (std::chrono::steady_clock::now() < deadline) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        if (done()) return true;
    }
    return done();
}

// Settings opens over the main window it was opened from, not wherever the screen had room, and
// all of it stays on the screen, also when a larger text size makes it grow.
TEST_F(ApplicationShellTest, SettingsOpensOverTheMainWindowAndStaysWhollyOnTheScreen) {
    if (!runsInsideXvfbCopy(shellOnXvfbVariable)) GTEST_SKIP() << "runs inside the X server of the test below";
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    shell.start();
    paintAndTurn();
    // The main window in the lower right of a 2400 × 1400 screen, far from where the screen's
    // middle would put a window.
    MainWindowView& main = shell.mainWindow();
    main.move(1500, 740);
    ASSERT_TRUE(shellWindowsSettle([&] { return main.frameGeometry().topLeft() == QPoint(1500, 740); }));

    shell.openSettingsWindow();
    QWidget& settings = shell.settingsWindow();
    ASSERT_TRUE(shellWindowsSettle([&] { return settings.isVisible() && settings.windowHandle()->isExposed(); }));
    const QPoint apart = settings.frameGeometry().center() - main.frameGeometry().center();
    EXPECT_LE(apart.manhattanLength(), 2) << "settings at " << settings.x() << "," << settings.y();
    EXPECT_TRUE(liesWhollyOnAScreen(settings.frameGeometry()));

    // The largest text size makes the window larger while it is open: it moves to stay on the screen.
    state.textSize = TextSize::veryLarge;
    queue.runUntilIdle();
    ASSERT_TRUE(shellWindowsSettle([&] { return settings.frameGeometry().width() == 960; }));
    EXPECT_TRUE(shellWindowsSettle([&] { return liesWhollyOnAScreen(settings.frameGeometry()); }))
        << "settings at " << settings.x() << "," << settings.y() << " size " << settings.width() << "×"
        << settings.height();

    // Closed and opened again in the same run: where it was.
    const QPoint left = settings.pos();
    settings.hide();
    shell.openSettingsWindow();
    ASSERT_TRUE(shellWindowsSettle([&] { return settings.isVisible(); }));
    EXPECT_EQ(settings.pos(), left);
}

TEST(ApplicationShellOnXvfbServer, SettingsOpensOverTheMainWindowAndStaysWhollyOnTheScreen) {
    const auto copy = runTestInsideXvfbCopy(
        shellOnXvfbVariable, "ApplicationShellTest.SettingsOpensOverTheMainWindowAndStaysWhollyOnTheScreen",
        "2400x1400x24");
    if (copy.skipReason) GTEST_SKIP() << *copy.skipReason;
    expectXvfbCopyPassedItsTest(copy.result);
}

// Without a tray the panel opens as a window of its own when the shell starts: beside the main
// window, never over it, and wholly on the screen.
TEST_F(ApplicationShellTest, WithoutATrayThePanelOpensBesideTheMainWindowNeverOverIt) {
    if (!runsInsideXvfbCopy(shellOnXvfbVariable)) GTEST_SKIP() << "runs inside the X server of the test below";
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    shell.start();
    paintAndTurn();
    MainWindowView& main = shell.mainWindow();
    QWidget& panel = shell.panel();
    ASSERT_TRUE(shellWindowsSettle([&] {
        queue.runUntilIdle();
        return main.isVisible() && panel.isVisible() && panel.windowHandle() && panel.windowHandle()->isExposed();
    }));
    // The X server's answers about where the windows went come in as events.
    EXPECT_TRUE(shellWindowsSettle([&] { return !panel.frameGeometry().intersects(main.frameGeometry()); }))
        << "panel " << panel.x() << "," << panel.y() << " " << panel.width() << "×" << panel.height() << ", main "
        << main.x() << "," << main.y() << " " << main.width() << "×" << main.height();
    EXPECT_TRUE(liesWhollyOnAScreen(panel.frameGeometry()));
}

TEST(ApplicationShellOnXvfbServer, WithoutATrayThePanelOpensBesideTheMainWindowNeverOverIt) {
    const auto copy = runTestInsideXvfbCopy(
        shellOnXvfbVariable, "ApplicationShellTest.WithoutATrayThePanelOpensBesideTheMainWindowNeverOverIt",
        "2400x1400x24");
    if (copy.skipReason) GTEST_SKIP() << *copy.skipReason;
    expectXvfbCopyPassedItsTest(copy.result);
}

} // namespace
} // namespace ulvo::test
