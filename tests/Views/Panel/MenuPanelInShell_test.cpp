#include <gtest/gtest.h>

#include <memory>

#include "App/Interface/QuillaneApplicationShell.h"
#include "App/Interface/QuillaneWindowForegrounding.h"
#include "Views/MainWindow/MainWindowView.h"
#include "Views/Panel/MenuPanelFooter.h"
#include "Views/Panel/MenuPanelOnSimulatedWorld.h"
#include "Views/Panel/MenuPanelPaintedButton.h"
#include "Views/Panel/MenuPanelView.h"

namespace ulvo::test {
namespace {

class CountingPanelForegrounder final : public QuillaneWindowForegrounding {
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
    QuillaneApplicationShell shell{store->state(), *queue, foregrounder, false};
    shell.installMenuPanel(*store);
    shell.start();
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

} // namespace
} // namespace ulvo::test
