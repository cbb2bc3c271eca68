#include <QAbstractItemModel>
#include <QApplication>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <QWindow>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "App/Interface/ApplicationShell.h"
#include "App/Interface/WindowForegrounding.h"
#include "Models/Language.h"
#include "Models/SettingsDocument/SettingsDocument.h"
#include "Services/DisplayStore/StoredSettings.h"
#include "Support/SanitizedBuild.h"
#include "Support/TempDir.h"
#include "Support/ThreadSafetyLimit.h"
#include "Support/XvfbKeyboardServer.h"
#include "Support/XvfbTestCopy.h"
#include "Views/Components/ChipButton.h"
#include "Views/Panel/MenuPanelFooter.h"
#include "Views/Panel/MenuPanelOnSimulatedWorld.h"
#include "Views/Panel/MenuPanelPaintedButton.h"
#include "Views/Panel/MenuPanelView.h"
#include "Views/Settings/SettingsActionCard.h"
#include "Views/Settings/SettingsFilesCard.h"
#include "Views/Settings/SettingsView.h"
#include "Views/Support/DeferredDeletes.h"

namespace ulvo::test {
namespace {

class QuietForegrounder final : public WindowForegrounding {
public:
    void presentUserRequestedWindow() override {}
};

// Set for the copy of this test executable that runs inside the private X server.
constexpr const char* settingsDialogsOnXvfbVariable = "ULVO_SETTINGS_FILE_DIALOGS_ON_XVFB";

// The application's windows as it builds them (no tray: the panel is a window of its own) over a
// simulated world, with Settings' own file dialogs (Qt's, no chooser stands in).
class SettingsFileDialogsInShell : public MenuPanelOnSimulatedWorld {
protected:
    void SetUp() override {
        MenuPanelOnSimulatedWorld::SetUp();
        if (HasFatalFailure()) return;
        panel.reset();
        shell =
            std::make_unique<ApplicationShell>(store->state(), *queue, std::make_shared<QuietForegrounder>(), false);
        shell->installMenuPanel(*store, fileWriter);
        shell->start();
        // The main window's first paint (on a real X server when the server says so), then the
        // turn that builds the panel's controls.
        ASSERT_TRUE(pumpUntil([this] { return shell->menuPanel() != nullptr; })) << "the panel was never built";
    }
    void TearDown() override {
        shell.reset();
        processDeferredDeletes();
        MenuPanelOnSimulatedWorld::TearDown();
    }

    // Pumps Qt's events and the store's queue until `done`, within the safety limit.
    bool pumpUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + boundForThisBuild(safety);
        while (std::chrono::steady_clock::now() < deadline) {
            QApplication::processEvents(QEventLoop::AllEvents, 10);
            queue->runUntilIdle();
            if (done()) return true;
        }
        return done();
    }

    // Opens Settings as the user does, by the panel's Settings button, and waits until its window
    // is on the screen.
    bool openSettingsFromThePanel() {
        shell->menuPanel()->footer().settingsButton().click();
        QWidget& window = shell->settingsWindow();
        return pumpUntil(
            [&] { return window.isVisible() && window.windowHandle() && window.windowHandle()->isExposed(); });
    }

    // The card is no QObject of its own kind: found by its name.
    SettingsFilesCard* filesCard() {
        return dynamic_cast<SettingsFilesCard*>(
            shell->settingsWindow().findChild<QWidget*>(QStringLiteral("SettingsFilesCard")));
    }

    // Presses Export and runs `act` on the file dialog it opens, inside the dialog's own loop, once
    // the dialog is the window in front; `act` ends the dialog. False when no dialog came.
    bool exportThrough(const std::function<void(QFileDialog&)>& act) {
        auto opened = std::make_shared<bool>(false);
        auto attempt = std::make_shared<std::function<void(int)>>();
        std::weak_ptr<std::function<void(int)>> self = attempt;
        *attempt = [opened, act, self](int triesLeft) {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible() || QApplication::activeWindow() != dialog) {
                if (triesLeft > 0) {
                    if (auto again = self.lock())
                        QTimer::singleShot(10, [again, triesLeft] { (*again)(triesLeft - 1); });
                } else if (dialog) {
                    // Never in front: ended, so that the test goes on to fail rather than wait.
                    ADD_FAILURE() << "the file dialog never became the active window";
                    dialog->reject();
                }
                return;
            }
            *opened = true;
            const QPointer<QFileDialog> open = dialog;
            act(*dialog);
            if (open && open->isVisible()) {
                ADD_FAILURE() << "the dialog was left open";
                open->reject();
            }
        };
        SettingsFilesCard* files = filesCard();
        if (!files) {
            ADD_FAILURE() << "the settings window has no files card";
            return false;
        }
        QTimer::singleShot(0, [attempt] { (*attempt)(500); });
        files->exportAction().button().click();
        return *opened;
    }

    std::unique_ptr<ApplicationShell> shell;
};

// A key as the window system hands it to the window with the keyboard: to its focused control,
// through the shortcuts first, stamped with the time the server gave it.
void handKey(QWidget& window, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, quint64 time) {
    QWidget* target = window.focusWidget() ? window.focusWidget() : &window;
    QKeyEvent event(type, key, modifiers);
    event.setTimestamp(time);
    QApplication::sendEvent(target, &event);
}

// A key pressed and let go at once, at `time`.
void typeKey(QWidget& window, int key, Qt::KeyboardModifiers modifiers, quint64 time) {
    handKey(window, QEvent::KeyPress, key, modifiers, time);
    handKey(window, QEvent::KeyRelease, key, modifiers, time + 60);
}

// However Settings' file dialog ends, and whatever its window went through meanwhile, Settings
// opens again from the panel afterwards, and its own Escape closes it again. A held Escape that
// closed the dialog goes on repeating into the settings window (X hands a held key's repeats as a
// release and a press of the same time to the window with the keyboard): the window stays, as it
// stays while a dialog holds it and its own Escape or Ctrl+W is pressed. A settings window closed
// under its dialog comes back all the same.
TEST_F(SettingsFileDialogsInShell, SettingsOpensAgainAfterEveryWayItsFileDialogEnds) {
    ASSERT_TRUE(openSettingsFromThePanel());
    QWidget& settings = shell->settingsWindow();
    const TempDir exports;
    struct Case {
        const char* name;
        // What happens in the dialog's loop; it ends the dialog.
        std::function<void(QFileDialog&)> whileOpen;
        // What happens once the dialog's loop has ended.
        std::function<void()> afterwards;
        bool settingsStaysOpen;
    };
    quint64 time = 10'000;
    const auto escapeTo = [&time](QWidget& window) { typeKey(window, Qt::Key_Escape, Qt::NoModifier, time += 1000); };
    // The window the user clicked on, as a window manager that lets one activate the window under a
    // dialog does: its keys go to it.
    const auto activateSettings = [&] {
        settings.activateWindow();
        EXPECT_TRUE(pumpUntil([&] { return QApplication::activeWindow() == &settings; }))
            << "the settings window could not be made the active window";
    };
    const Case cases[] = {
        {"a file chosen and saved",
         [&](QFileDialog& dialog) {
             // The name it proposes, in a folder of the test's own.
             dialog.setDirectory(QString::fromStdString(exports.path().string()));
             // Its Save button, as the user presses it.
             auto* buttons = dialog.findChild<QDialogButtonBox*>();
             QPushButton* save = buttons ? buttons->button(QDialogButtonBox::Save) : nullptr;
             ASSERT_NE(save, nullptr) << "the dialog has no Save button";
             save->click();
         },
         [&] {
             EXPECT_TRUE(std::filesystem::exists(exports.path() / std::string(SettingsDocument::defaultFileName)))
                 << "nothing was exported: " << store->state().statusMessage.value();
         },
         true},
        {"Escape to the dialog, held until it repeats",
         [&](QFileDialog& dialog) { handKey(dialog, QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, time += 1000); },
         [&] {
             ASSERT_TRUE(pumpUntil([&] { return QApplication::activeWindow() == &settings; }))
                 << "the settings window did not get the keyboard back";
             // The repeats the server makes while the key stays down, 660 ms on and every 40 ms.
             quint64 repeat = time + 660;
             for (int count = 0; count < 3; ++count, repeat += 40) {
                 handKey(settings, QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier, repeat);
                 handKey(settings, QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, repeat);
             }
             handKey(settings, QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier, repeat + 10);
             time = repeat + 10;
         },
         true},
        {"the window's own Escape while the dialog is open",
         [&](QFileDialog& dialog) {
             activateSettings();
             escapeTo(settings);
             EXPECT_TRUE(settings.isVisible()) << "Escape closed the window under its dialog";
             EXPECT_TRUE(dialog.isVisible());
             escapeTo(dialog);
         },
         {},
         true},
        {"the window's own Ctrl+W while the dialog is open",
         [&](QFileDialog& dialog) {
             activateSettings();
             typeKey(settings, Qt::Key_W, Qt::ControlModifier, time += 1000);
             EXPECT_TRUE(settings.isVisible()) << "Ctrl+W closed the window under its dialog";
             EXPECT_TRUE(dialog.isVisible());
             escapeTo(dialog);
         },
         {},
         true},
        {"the window closed under the dialog",
         [&](QFileDialog& dialog) {
             settings.close();
             EXPECT_FALSE(settings.isVisible());
             escapeTo(dialog);
         },
         {},
         false},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        ASSERT_TRUE(exportThrough(entry.whileOpen)) << "Export opened no file dialog";
        ASSERT_TRUE(pumpUntil([] { return QApplication::activeModalWidget() == nullptr; })) << "a dialog stayed open";
        if (entry.afterwards) entry.afterwards();
        QApplication::processEvents();
        EXPECT_EQ(settings.isVisible(), entry.settingsStaysOpen);
        if (settings.isVisible()) {
            // Its own Escape, pressed anew, still closes it.
            ASSERT_TRUE(pumpUntil([&] { return QApplication::activeWindow() == &settings; }));
            escapeTo(settings);
            EXPECT_FALSE(settings.isVisible()) << "Escape no longer closes the window";
        }
        EXPECT_TRUE(openSettingsFromThePanel()) << "Settings did not open again";
    }
}

// A file in the dialog's folder whose size and modification time each locale writes its own way.
struct DetailedFile {
    TempDir folder;
    std::filesystem::path path = folder.path() / "display-notes.json";
    DetailedFile() {
        std::ofstream(path) << std::string(3625, 'x');
        QFile file(QString::fromStdString(path.string()));
        EXPECT_TRUE(file.open(QIODevice::ReadWrite));
        EXPECT_TRUE(file.setFileTime(QDateTime(QDate(2026, 3, 4), QTime(15, 7)), QFileDevice::FileModificationTime));
    }
};

// Qt's file dialog writes a file's size and modification time in the interface language's way,
// after a live switch of the language too, whatever the session's locale: what its list of files
// shows is read from the view the user sees.
TEST_F(SettingsFileDialogsInShell, TheFileDialogWritesSizesAndDatesAsTheInterfaceLanguageDoes) {
    ASSERT_TRUE(openSettingsFromThePanel());
    const DetailedFile fixture;
    struct Case {
        Language language;
        const char* size;
        const char* modified;
    };
    const Case cases[] = {
        {Language::english, "3.54 KiB", "3/4/26 3:07 PM"},
        {Language::korean, "3.54 KiB", "26. 3. 4. 오후 3:07"},
        {Language::english, "3.54 KiB", "3/4/26 3:07 PM"},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(rawValue(entry.language));
        store->storedSettings().setLanguage(entry.language);
        settle();
        QString size = QStringLiteral("(not listed)");
        QString modified = QStringLiteral("(not listed)");
        ASSERT_TRUE(exportThrough([&](QFileDialog& dialog) {
            dialog.setDirectory(QString::fromStdString(fixture.folder.path().string()));
            auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
            if (!list) {
                ADD_FAILURE() << "the dialog has no list of files";
                dialog.reject();
                return;
            }
            // The folder is read on Qt's own thread; the row is there once its details are.
            const auto row = [&]() -> QModelIndex {
                const QAbstractItemModel* shown = list->model();
                const QModelIndex folder = list->rootIndex();
                for (int index = 0; index < shown->rowCount(folder); ++index) {
                    const QModelIndex name = shown->index(index, 0, folder);
                    if (name.data().toString() == QStringLiteral("display-notes.json")) return name;
                }
                return {};
            };
            const bool listed = pumpUntil([&] {
                const QModelIndex name = row();
                return name.isValid() && !name.siblingAtColumn(3).data().toString().isEmpty() &&
                       !name.siblingAtColumn(1).data().toString().isEmpty();
            });
            if (listed) {
                const QModelIndex name = row();
                size = name.siblingAtColumn(1).data().toString();
                modified = name.siblingAtColumn(3).data().toString();
            }
            dialog.reject();
        }));
        EXPECT_EQ(size.toStdString(), entry.size);
        EXPECT_EQ(modified.toStdString(), entry.modified);
    }
}

// Settings on a real X server without a window manager, driven by the keyboard through XTEST: Escape
// held down on the file dialog closes the dialog, and its repeats, which the server sends on to the
// settings window once that has the keyboard back, leave Settings open; the window's own Escape
// then closes it, and the panel opens it again.
TEST_F(SettingsFileDialogsInShell, AnEscapeHeldOnTheDialogLeavesSettingsOpenOnX11) {
    if (!runsInsideXvfbCopy(settingsDialogsOnXvfbVariable))
        GTEST_SKIP() << "runs inside the X server of the test below";
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    constexpr std::uint32_t escapeKey = 0xff1b;
    OtherX11KeyboardClient keyboard(qEnvironmentVariable("DISPLAY").toStdString());
    ASSERT_TRUE(keyboard.connected());
    std::string why;
    ASSERT_TRUE(keyboard.canType(&why)) << why;
    const auto viewable = [&](QWidget& window) {
        return x11WindowManagerView(qEnvironmentVariable("DISPLAY").toStdString(),
                                    static_cast<unsigned long>(window.winId()))
            .viewable;
    };

    ASSERT_TRUE(openSettingsFromThePanel());
    QWidget& settings = shell->settingsWindow();
    ASSERT_TRUE(pumpUntil([&] { return QApplication::activeWindow() == &settings; }))
        << "the settings window never had the keyboard";

    // The Escape presses the settings window is handed after the dialog has closed.
    struct EscapesToSettings final : QObject {
        QWidget* window = nullptr;
        bool counting = false;
        int presses = 0;
        bool eventFilter(QObject* watched, QEvent* event) override {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (counting && widget && widget->window() == window &&
                (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) &&
                static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
                ++presses;
            return false;
        }
    } escapes;
    escapes.window = &settings;
    QApplication::instance()->installEventFilter(&escapes);

    bool pressedDown = false;
    const bool opened = exportThrough([&](QFileDialog& dialog) {
        if (!pumpUntil([&] { return dialog.windowHandle() && dialog.windowHandle()->isExposed(); })) return;
        pressedDown = keyboard.pressKey(escapeKey, true);
        // The press closes the dialog; its loop ends once this returns.
        EXPECT_TRUE(pumpUntil([&] { return !dialog.isVisible(); })) << "Escape did not close the dialog";
    });
    ASSERT_TRUE(opened) << "Export opened no file dialog";
    ASSERT_TRUE(pressedDown);
    escapes.counting = true;
    // Still held: the server repeats it into the window with the keyboard.
    const bool repeated = pumpUntil([&] { return escapes.presses >= 2 || !settings.isVisible(); });
    ASSERT_TRUE(keyboard.pressKey(escapeKey, false));
    QApplication::instance()->removeEventFilter(&escapes);
    ASSERT_TRUE(repeated) << "the held key's repeats never reached the settings window";
    EXPECT_TRUE(settings.isVisible()) << "the repeats of the dialog's Escape closed Settings";
    EXPECT_TRUE(pumpUntil([&] { return viewable(settings); })) << "the settings window is not on the screen";

    // Its own Escape, typed anew, closes it; the panel opens it again.
    if (settings.isVisible()) {
        ASSERT_TRUE(keyboard.type(escapeKey));
        EXPECT_TRUE(pumpUntil([&] { return !settings.isVisible(); })) << "Escape no longer closes Settings";
    }
    ASSERT_TRUE(openSettingsFromThePanel());
    EXPECT_TRUE(pumpUntil([&] { return viewable(settings); })) << "Settings did not open again";
}

TEST(SettingsFileDialogsOnXvfbServer, AnEscapeHeldOnTheDialogLeavesSettingsOpen) {
    const auto copy = runTestInsideXvfbCopy(settingsDialogsOnXvfbVariable,
                                            "SettingsFileDialogsInShell.AnEscapeHeldOnTheDialogLeavesSettingsOpenOnX11",
                                            "1280x1024x24");
    if (copy.skipReason) GTEST_SKIP() << *copy.skipReason;
    expectXvfbCopyPassedItsTest(copy.result);
}

} // namespace
} // namespace ulvo::test
