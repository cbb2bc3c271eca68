#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QScrollArea>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Services/DisplayStore/StoredSettings.h"
#include "Views/Components/ComponentViewFixture.h"
#include "Views/Components/DisclosureGroup.h"
#include "Views/MainWindow/MainWindowRouteTab.h"
#include "Views/MainWindow/MainWindowTopBar.h"
#include "Views/MainWindow/MainWindowView.h"
#include "Views/Panel/MenuPanelView.h"
#include "Views/Settings/SettingsView.h"
#include "Views/Support/InertMenuPanelActions.h"

namespace ulvo {
namespace {

// What a keyboard-only walk through one window found: each stop Tab reached (its class and
// accessible name) and what is wrong, each as a line a failing test prints.
struct KeyboardWalk {
    std::vector<std::string> stops;
    std::vector<std::string> faults;
};

std::string keyboardStopName(QWidget& stop) {
    QString name = stop.accessibleName();
    if (name.isEmpty()) {
        if (auto* button = qobject_cast<QAbstractButton*>(&stop)) name = button->text();
    }
    if (name.isEmpty()) name = stop.objectName();
    return std::string(stop.metaObject()->className()) + " '" + name.toStdString() + "'";
}

// Pixels of two grabs of one place that differ clearly (more than a faint tint).
int keyboardWalkChangedPixels(const QImage& focused, const QImage& unfocused) {
    int changed = 0;
    for (int y = 0; y < focused.height() && y < unfocused.height(); ++y) {
        for (int x = 0; x < focused.width() && x < unfocused.width(); ++x) {
            const QColor a = focused.pixelColor(x, y);
            const QColor b = unfocused.pixelColor(x, y);
            if (std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) > 60)
                ++changed;
        }
    }
    return changed;
}

// Presses Tab in `window` as the window system hands it over (to the focused control) from `first`
// until the focus comes back to a stop it had visited. At every stop the window is drawn around the
// part of the control on screen with the focus and again without it: a stop that is not on screen
// (hidden under another widget, outside the window or its scrolled page) or whose focus draws no
// clear ring along its outline is a fault. Every visible control that takes Tab must be reached.
// Walked before the mends, the main window had a stop between the bar's gear and the page (its
// scroll area, drawn under its page) and the guide one between the gear and Skip (the guide).
KeyboardWalk walkByKeyboard(QWidget& window, QWidget& first, const std::function<void()>& settle) {
    KeyboardWalk walk;
    std::set<QWidget*> visited;
    first.setFocus(Qt::TabFocusReason);
    settle();
    for (int step = 0; step < 300; ++step) {
        QWidget* stop = QApplication::focusWidget();
        if (!stop) {
            walk.faults.push_back("Tab left no control with the focus");
            break;
        }
        if (!visited.insert(stop).second) break;
        const std::string name = keyboardStopName(*stop);
        walk.stops.push_back(name);
        // The part of the control the window shows now: clipped by the scroll areas and the
        // window around it.
        const QRect shown = stop->visibleRegion().boundingRect();
        if (stop->window() != &window || shown.isEmpty()) {
            walk.faults.push_back(name + ": a Tab stop that is not on screen");
        } else {
            const QRect area(stop->mapTo(&window, shown.topLeft()), shown.size());
            const QImage focused = window.grab(area).toImage().convertToFormat(QImage::Format_RGB32);
            stop->clearFocus();
            settle();
            const QImage unfocused = window.grab(area).toImage().convertToFormat(QImage::Format_RGB32);
            stop->setFocus(Qt::TabFocusReason);
            settle();
            // A ring along the control's outline changes at least its half perimeter; a control
            // that shows its focus in a shape of its own (the ring gauge's handle) a ring round
            // that shape.
            const int changed = keyboardWalkChangedPixels(focused, unfocused);
            const bool ownShape = stop->property("quillaneDrawsOwnFocus").toBool();
            if (changed < (ownShape ? 120 : shown.width() + shown.height())) {
                walk.faults.push_back(name + ": its focus changes " + std::to_string(changed) + " pixels of " +
                                      std::to_string(shown.width()) + "x" + std::to_string(shown.height()));
            }
        }
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(stop, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : stop, &release);
        settle();
    }
    for (QWidget* control : window.findChildren<QWidget*>()) {
        if (!control->isVisible() || !control->isEnabled() || control->visibleRegion().isEmpty()) continue;
        if ((control->focusPolicy() & Qt::TabFocus) != Qt::TabFocus || control->focusProxy()) continue;
        // A scrolling page passes Tab on to its controls.
        if (qobject_cast<QAbstractScrollArea*>(control)) continue;
        if (!visited.count(control)) walk.faults.push_back(keyboardStopName(*control) + ": never reached by Tab");
    }
    return walk;
}

std::string keyboardWalkReport(const KeyboardWalk& walk) {
    std::string report = "stops:\n";
    for (const auto& stop : walk.stops) report += "  " + stop + "\n";
    report += "faults:\n";
    for (const auto& fault : walk.faults) report += "  " + fault + "\n";
    return report;
}

class KeyboardFocusWalkTest : public ulvo::test::ComponentViewFixture {
protected:
    void SetUp() override {
        ComponentViewFixture::SetUp();
        ASSERT_TRUE(queue().runUntil([this] { return state().displays.value().size() == 3; }));
    }
    void settle() {
        for (int pass = 0; pass < 4; ++pass) {
            queue().runUntilIdle();
            QApplication::processEvents();
        }
    }
    // Opens every collapsed section of `root`, so the walk meets what it holds.
    // Opening one may build the page again, so each is looked for afresh.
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
};

// A keyboard alone reaches every control of every page of the main window, from the top bar
// through the page, and each control shows its focus on screen; in light and dark, Korean and
// English. So does the getting-started guide a first run opens.
TEST_F(KeyboardFocusWalkTest, EveryPageOfTheMainWindowShowsEachFocusedControl) {
    struct Look {
        Appearance appearance;
        Language language;
        const char* name;
    };
    for (const Look look : {Look{Appearance::light, Language::korean, "light ko"},
                            Look{Appearance::dark, Language::english, "dark en"}}) {
        store().storedSettings().setAppearance(look.appearance);
        store().storedSettings().setLanguage(look.language);
        settle();
        for (const auto route : mainWindowTaskRouteAllCases) {
            MainWindowView window;
            MainWindowPlatformActions actions;
            actions.readOnboardingCompleted = [] { return true; };
            window.install(*context, std::move(actions));
            window.resize(840, 620);
            window.show();
            QApplication::setActiveWindow(&window);
            settle();
            window.topBar()->tab(route).click();
            settle();
            openEverySection(window);
            SCOPED_TRACE(std::string(look.name) + " " + window.topBar()->tab(route).text().toStdString());
            const auto walk = walkByKeyboard(window, window.topBar()->tab(mainWindowTaskRouteAllCases[0]),
                                             [this] { settle(); });
            EXPECT_TRUE(walk.faults.empty()) << keyboardWalkReport(walk);
            EXPECT_GT(walk.stops.size(), 8u) << keyboardWalkReport(walk);
        }

        MainWindowView window;
        MainWindowPlatformActions actions;
        actions.readOnboardingCompleted = [] { return false; };
        actions.storeOnboardingCompleted = [] {};
        window.install(*context, std::move(actions));
        window.resize(840, 620);
        window.show();
        QApplication::setActiveWindow(&window);
        settle();
        SCOPED_TRACE(std::string(look.name) + " first run");
        const auto walk = walkByKeyboard(window, window.topBar()->tab(mainWindowTaskRouteAllCases[0]),
                                         [this] { settle(); });
        EXPECT_TRUE(walk.faults.empty()) << keyboardWalkReport(walk);
    }
}

// The settings window and the tray panel, walked the same way.
TEST_F(KeyboardFocusWalkTest, TheSettingsWindowAndThePanelShowEachFocusedControl) {
    for (const auto appearance : {Appearance::light, Appearance::dark}) {
        store().storedSettings().setAppearance(appearance);
        settle();
        SCOPED_TRACE(appearance == Appearance::light ? "light" : "dark");
        {
            SettingsView settings(*context, [] {});
            settings.resize(780, 640);
            settings.show();
            QApplication::setActiveWindow(&settings);
            settle();
            openEverySection(settings);
            QWidget* first = settings.nextInFocusChain();
            while (first && first != &settings && (first->focusPolicy() & Qt::TabFocus) != Qt::TabFocus)
                first = first->nextInFocusChain();
            ASSERT_NE(first, nullptr);
            SCOPED_TRACE("settings");
            const auto walk = walkByKeyboard(settings, *first, [this] { settle(); });
            EXPECT_TRUE(walk.faults.empty()) << keyboardWalkReport(walk);
            EXPECT_GT(walk.stops.size(), 10u) << keyboardWalkReport(walk);
        }
        {
            MenuPanelView panel(*context, ulvo::test::inertMenuPanelActions());
            panel.show();
            QApplication::setActiveWindow(&panel);
            settle();
            QWidget* first = panel.nextInFocusChain();
            while (first && first != &panel && (first->focusPolicy() & Qt::TabFocus) != Qt::TabFocus)
                first = first->nextInFocusChain();
            ASSERT_NE(first, nullptr);
            SCOPED_TRACE("panel");
            const auto walk = walkByKeyboard(panel, *first, [this] { settle(); });
            EXPECT_TRUE(walk.faults.empty()) << keyboardWalkReport(walk);
            EXPECT_GT(walk.stops.size(), 5u) << keyboardWalkReport(walk);
        }
    }
}

} // namespace
} // namespace ulvo
