#include <QApplication>
#include <QMouseEvent>
#include <QShortcut>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <numbers>
#include <nlohmann/json.hpp>

#include "App/Interface/ApplicationShell.h"
#include "App/Interface/WindowForegrounding.h"
#include "Models/Navigation/MainWindowNavigationRequests.h"
#include "Platform/Simulated/SimulatedWorldFile.h"
#include "Views/Components/RingGaugeView.h"
#include "Views/MainWindow/Adjust/AdjustBasicAdjustmentCard.h"
#include "Views/MainWindow/Adjust/AdjustPageView.h"
#include "Views/MainWindow/Display/DisplayPageView.h"
#include "Views/MainWindow/DisplayDetailForm.h"
#include "Views/MainWindow/MainWindowTopBar.h"
#include "Views/MainWindow/MainWindowView.h"
#include "Views/MainWindow/Modes/ModesPageView.h"
#include "Views/MainWindow/Support/SupportPageView.h"
#include "Views/Panel/MenuPanelOnSimulatedWorld.h"
#include "Services/DisplayStore/StoredSettings.h"

namespace ulvo::test {
namespace {

class FromPanelNoForegrounding final : public WindowForegrounding {
public:
    void presentUserRequestedWindow() override {}
};

// The built-in panel's red table as the world file holds it: the value full input becomes (1 while
// no table was ever loaded).
double fromPanelWorldRedTop(const std::filesystem::path& world) {
    const auto file = platform::sim::SimulatedWorldFile(world).read();
    const auto& tables = file.at("displays").at(0).at("gamma").at("tables");
    if (tables.is_null() || tables.at("red").empty()) return 1.0;
    return tables.at("red").back().get<double>();
}

void fromPanelPressOnGauge(RingGaugeView& gauge, QEvent::Type type, double degrees) {
    const auto stack = gauge.stackRect();
    const auto layout = gauge.currentLayout();
    const double radians = degrees * std::numbers::pi / 180;
    const QPointF point(stack.x + layout.center.x + layout.radius * std::cos(radians),
                        stack.y + layout.center.y + layout.radius * std::sin(radians));
    QMouseEvent event(type, point, gauge.mapToGlobal(point), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&gauge, &event);
}

using MainWindowFromPanelTest = MenuPanelOnSimulatedWorld;

// The application's own shell on the simulated world: the panel opens the main window at a section,
// every tab (and its Ctrl shortcut) shows its page, and the Adjust page's gauge changes what the
// simulated display's gamma tables hold.
TEST_F(MainWindowFromPanelTest, ThePanelOpensTheWindowItsTabsShowTheirPagesAndTheGaugeChangesTheGamma) {
    panel.reset();
    MainWindowNavigationRequests::setPendingTarget(std::nullopt);
    ApplicationShell shell{store->state(), *queue, std::make_shared<FromPanelNoForegrounding>(), false};
    shell.installMenuPanel(*store, fileWriter);
    shell.start();
    settle();
    // The panel's controls follow the main window's first paint, on the queue's next turns.
    settle();
    settle();
    MainWindowView& window = shell.mainWindow();
    ASSERT_TRUE(window.isInstalled());
    // A first run: the guide fills the window until something navigates.
    EXPECT_EQ(window.currentContent(), MainWindowContent::onboarding);
    window.hide();

    shell.menuPanel()->openMainWindowFromMenu(MainWindowTarget::modesWorkModes);
    settle();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.currentContent(), MainWindowContent::displayPages);
    // Landed on the work modes (scrolling may then select the header nearest the reading line).
    EXPECT_EQ(taskRoute(window.viewState().selectedTarget), MainWindowTaskRoute::modes);
    EXPECT_EQ(window.viewState().form.focusedSubsectionHeader, MainWindowTarget::modesWorkModes);
    EXPECT_EQ(window.viewState().form.highlightedTarget, MainWindowTarget::modesWorkModes);
    EXPECT_FALSE(MainWindowNavigationRequests::pendingTarget());
    ASSERT_NE(window.detailForm(), nullptr);
    EXPECT_NE(dynamic_cast<ModesPageView*>(window.detailForm()->currentPage()), nullptr);

    struct Case {
        MainWindowTaskRoute route;
        const char* pageName;
    };
    for (const auto& testCase :
         {Case{MainWindowTaskRoute::adjust, "adjust"}, Case{MainWindowTaskRoute::modes, "modes"},
          Case{MainWindowTaskRoute::display, "display"}, Case{MainWindowTaskRoute::support, "support"}}) {
        SCOPED_TRACE(testCase.pageName);
        emit window.topBar()->shortcut(testCase.route).activated();
        settle();
        QWidget* page = window.detailForm()->currentPage();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(window.detailForm()->currentRoute(), testCase.route);
        switch (testCase.route) {
        case MainWindowTaskRoute::adjust: EXPECT_NE(dynamic_cast<AdjustPageView*>(page), nullptr); break;
        case MainWindowTaskRoute::modes: EXPECT_NE(dynamic_cast<ModesPageView*>(page), nullptr); break;
        case MainWindowTaskRoute::display: EXPECT_NE(dynamic_cast<DisplayPageView*>(page), nullptr); break;
        case MainWindowTaskRoute::support: EXPECT_NE(dynamic_cast<SupportPageView*>(page), nullptr); break;
        }
        EXPECT_TRUE(page->isVisible());
    }

    // The gauge of the built-in panel, with software colour on.
    store->storedSettings().setSoftwareColorCorrectionEnabled(true);
    emit window.topBar()->shortcut(MainWindowTaskRoute::adjust).activated();
    settle();
    auto* adjust = dynamic_cast<AdjustPageView*>(window.detailForm()->currentPage());
    ASSERT_NE(adjust, nullptr);
    ASSERT_EQ(window.detailForm()->displayID(), store->state().displays.value().front().id);
    const auto worldFile = folder / "world.json";
    const double before = fromPanelWorldRedTop(worldFile);
    auto& gauge = adjust->basicCard().gauge();
    fromPanelPressOnGauge(gauge, QEvent::MouseButtonPress, 180);
    fromPanelPressOnGauge(gauge, QEvent::MouseMove, 225);
    fromPanelPressOnGauge(gauge, QEvent::MouseButtonRelease, 225);
    settle();
    const double after = fromPanelWorldRedTop(worldFile);
    EXPECT_NEAR(after, 0.1 + 1.4 / 3, 0.01) << "a third of the arc";
    EXPECT_GT(std::abs(after - before), 0.1);
}

} // namespace
} // namespace ulvo::test
