#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Services/DisplayStore/DeskArrangement.h"
#include "Services/DisplayStore/PresetsAndScenes.h"
#include "Services/DisplayStore/StoredSettings.h"
#include "Views/Components/ComponentViewFixture.h"
#include "Views/Components/DisclosureGroup.h"
#include "Views/MainWindow/MainWindowRouteTab.h"
#include "Views/MainWindow/MainWindowTopBar.h"
#include "Views/MainWindow/MainWindowView.h"
#include "Views/Settings/SettingsFilesCard.h"
#include "Views/Settings/SettingsView.h"
#include "Views/Settings/SettingsFileFakes.h"
#include "Views/Support/KeyboardWalk.h"

namespace ulvo {
namespace {

using ulvo::test::keyboardStopName;
using ulvo::test::keyboardWalkReport;
using ulvo::test::walkByKeyboard;

// One press of `key` as the window system hands it over: to the control with the focus.
void pressKeyOnFocus(int key) {
    QWidget* target = QApplication::focusWidget();
    if (!target) return;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : target, &release);
}

// The window a press opened over `window`: a shown top-level window that hangs from it.
QWidget* dialogOpenedOver(QWidget& window) {
    QWidget* opened = nullptr;
    for (QWidget* candidate : QApplication::topLevelWidgets()) {
        if (candidate == &window || !candidate->isVisible() || !candidate->parentWidget()) continue;
        if (candidate->parentWidget()->window() == &window || window.isAncestorOf(candidate)) opened = candidate;
    }
    return opened;
}

class KeyboardDialogWalkTest : public ulvo::test::ComponentViewFixture {
protected:
    void SetUp() override {
        ComponentViewFixture::SetUp();
        ASSERT_TRUE(queue().runUntil([this] { return state().displays.value().size() == 3; }));
        store().storedSettings().setLanguage(Language::english);
        settle();
    }
    void settle() {
        for (int pass = 0; pass < 4; ++pass) {
            queue().runUntilIdle();
            QApplication::processEvents();
        }
    }
    void openEverySection(QWidget& root) {
        for (int opened = 0; opened < 40; ++opened) {
            DisclosureGroup* closed = nullptr;
            for (auto* widget : root.findChildren<QWidget*>()) {
                auto* group = dynamic_cast<DisclosureGroup*>(widget);
                if (group && group->isVisible() && !group->isExpanded()) closed = group;
            }
            if (!closed) break;
            closed->setAnimationDuration(0);
            closed->setExpanded(true);
            settle();
        }
    }

    // Tabs on from the focused control until one whose name holds `name`, and returns it.
    QWidget* tabTo(QWidget& first, const std::string& name) {
        std::vector<std::string> passed;
        std::set<QWidget*> visited;
        for (int step = 0; step < 400; ++step) {
            QWidget* focused = QApplication::focusWidget();
            if (!focused) {
                ADD_FAILURE() << "Tab left no control with the focus";
                return nullptr;
            }
            if (keyboardStopName(*focused).find(name) != std::string::npos) return focused;
            // Around the window once: a control with parts of its own (a time's hours and minutes)
            // keeps the focus for a Tab or two.
            if (step > 0 && focused == &first) break;
            if (visited.insert(focused).second) passed.push_back(keyboardStopName(*focused));
            pressKeyOnFocus(Qt::Key_Tab);
            settle();
        }
        std::string walked;
        for (const auto& stop : passed) walked += "  " + stop + "\n";
        ADD_FAILURE() << "Tab never reached '" << name << "'; it passed:\n" << walked;
        return nullptr;
    }

    // Tabs from `first` to each of `presses` in turn and presses Space on it; the last opens a
    // window, checked the way the pages are checked: the focus is in it, every control is reached
    // by Tab and draws its focus. Escape then closes it and gives the focus back to the control
    // that opened it.
    void walkDialogOpenedBy(QWidget& window, QWidget& first, const std::vector<std::string>& presses) {
        first.setFocus(Qt::TabFocusReason);
        settle();
        QWidget* found = nullptr;
        for (const auto& press : presses) {
            found = tabTo(first, press);
            if (!found) return;
            if (&press != &presses.back()) {
                pressKeyOnFocus(Qt::Key_Space);
                settle();
            }
        }
        const std::string openerName = keyboardStopName(*found);

        pressKeyOnFocus(Qt::Key_Space);
        settle();
        QWidget* dialog = dialogOpenedOver(window);
        ASSERT_NE(dialog, nullptr) << "Space on " << openerName << " opened no window";
        QApplication::setActiveWindow(dialog);
        settle();
        QWidget* inside = QApplication::focusWidget();
        ASSERT_NE(inside, nullptr);
        EXPECT_EQ(inside->window(), dialog)
            << "the focus is in " << keyboardStopName(*inside) << ", not in the window that opened";
        if (inside->window() == dialog) {
            const auto walk = walkByKeyboard(*dialog, *inside, [this] { settle(); });
            EXPECT_TRUE(walk.faults.empty()) << keyboardWalkReport(walk);
            EXPECT_GE(walk.stops.size(), 1u) << keyboardWalkReport(walk);
        }

        pressKeyOnFocus(Qt::Key_Escape);
        settle();
        EXPECT_FALSE(dialog->isVisible()) << "Escape left the window open";
        QApplication::setActiveWindow(&window);
        settle();
        QWidget* back = QApplication::focusWidget();
        ASSERT_NE(back, nullptr) << "no control has the focus after the window closed";
        EXPECT_EQ(keyboardStopName(*back), openerName) << "the focus went elsewhere";
        EXPECT_EQ(back->window(), &window);
    }
};

// What a first stop of a window is: the first control Tab reaches.
QWidget* firstKeyboardStop(QWidget& window) {
    QWidget* first = window.nextInFocusChain();
    while (first && first != &window && (first->focusPolicy() & Qt::TabFocus) != Qt::TabFocus)
        first = first->nextInFocusChain();
    return first;
}

// Every sheet and dialog the main window's pages open, reached and walked by keys alone.
TEST_F(KeyboardDialogWalkTest, TheMainWindowsSheetsAndDialogsAreUsedByKeysAlone) {
    struct Case {
        const char* name;
        MainWindowTaskRoute route;
        int displayIndex;
        std::vector<std::string> presses;
    };
    store().deskArrangement().saveSetupPreset("Home desk");
    store().presetsAndScenes().saveCustomPreset("Evening", firstDisplayID());
    settle();
    const Case cases[] = {
        {"desk setup review", mainWindowTaskRouteAllCases[1], 0, {"Show Changes"}},
        {"desk setup deletion", mainWindowTaskRouteAllCases[1], 0, {"Delete…"}},
        {"mode switch confirmation", mainWindowTaskRouteAllCases[2], 1, {"1920 × 1080", "Preview"}},
        {"saved values deletion", mainWindowTaskRouteAllCases[3], 0, {"Delete This Screen"}},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        const auto displays = state().displays.value();
        ASSERT_GT(displays.size(), static_cast<size_t>(entry.displayIndex));
        store().setSelectedDisplayID(displays[entry.displayIndex].id);
        settle();
        MainWindowView window;
        MainWindowPlatformActions actions;
        actions.readOnboardingCompleted = [] { return true; };
        window.install(*context, std::move(actions));
        window.resize(840, 620);
        window.show();
        QApplication::setActiveWindow(&window);
        settle();
        window.topBar()->tab(entry.route).click();
        settle();
        openEverySection(window);
        walkDialogOpenedBy(window, window.topBar()->tab(mainWindowTaskRouteAllCases[0]), entry.presses);
    }
}

// The settings window's sheets (the report previews, the import preview) and its confirmations.
TEST_F(KeyboardDialogWalkTest, TheSettingsWindowsSheetsAndDialogsAreUsedByKeysAlone) {
    const char* const openers[] = {"Preview Report", "Reset All"};
    for (const char* opener : openers) {
        SCOPED_TRACE(opener);
        SettingsView settings(*context, [] {});
        settings.resize(780, 640);
        settings.show();
        QApplication::setActiveWindow(&settings);
        settle();
        openEverySection(settings);
        QWidget* first = firstKeyboardStop(settings);
        ASSERT_NE(first, nullptr);
        walkDialogOpenedBy(settings, *first, {opener});
    }
}

} // namespace
} // namespace ulvo
