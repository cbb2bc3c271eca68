#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Services/DisplayStore/DisplayStore.h"
#include "Services/DisplayStore/StoredSettings.h"
#include "Views/Components/ViewContext.h"
#include "Views/Support/DeferredDeletes.h"
#include "Views/Support/SimulatedViewStore.h"

namespace ulvo::test {

// The adjustment components' widget tests: a Qt application, the application's store over a fresh
// simulated world on virtual time, and the view context every component is built with.
class ComponentViewFixture : public ::testing::Test {
protected:
    ComponentViewFixture() = default;
    // The world with some of its platform stand-ins replaced before the store is made.
    explicit ComponentViewFixture(const SimulatedViewStore::ServicesAdjustment& adjustServices)
        : world({}, adjustServices) {}
    // The world with stored settings put into its defaults folder before the store first reads
    // them (what a user's earlier runs left).
    explicit ComponentViewFixture(const SimulatedViewStore::DefaultsPreparation& prepareDefaults)
        : world(prepareDefaults) {}

    int argc = 1;
    char name[8] = "ulvo";
    char* argv[2] = {name, nullptr};
    QApplication application{argc, argv};
    SimulatedViewStore world;
    std::unique_ptr<ViewContext> context;

    void SetUp() override {
        ASSERT_TRUE(world.isReady());
        context = std::make_unique<ViewContext>(world.queue(), world.store(), world.fileWriter());
        context->setSystemColorScheme(ColorScheme::light);
        world.store().storedSettings().setLanguage(Language::korean);
        world.queue().runUntilIdle();
    }
    void TearDown() override {
        // Views built by a test are gone before the context they read, and so are the rows they
        // left to be deleted.
        world.queue().runUntilIdle();
        ulvo::test::processDeferredDeletes();
    }

    DisplayStore& store() { return world.store(); }
    const DisplayStoreState& state() { return world.store().state(); }
    ManualMainQueue& queue() { return world.queue(); }
    // A left-button press, move (with the button held) or release at `point` of `widget`.
    static void sendMouse(QWidget& widget, QEvent::Type type, QPointF point) {
        const bool held = type != QEvent::MouseButtonRelease;
        QMouseEvent event(type, point, widget.mapToGlobal(point),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          held ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&widget, &event);
    }
    // A key press (and its release) as the focused widget receives it.
    static void sendKey(QWidget& widget, int key, bool autoRepeat = false) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(), autoRepeat);
        QApplication::sendEvent(&widget, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(), autoRepeat);
        QApplication::sendEvent(&widget, &release);
    }
    // The first display of the simulated world.
    DisplayID firstDisplayID() {
        const auto& displays = state().displays.value();
        return displays.empty() ? DisplayID(0) : displays.front().id;
    }
};

} // namespace ulvo::test
