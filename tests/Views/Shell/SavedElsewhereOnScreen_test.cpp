// A command line that applies a desired state saves the display's colour values from a process of
// its own, which never hands the command to the interface when the colour tables outlast it. The
// panel and the Modes page must then show what that command saved, not the preset the user had
// applied before, without the application being activated: the watch on the settings folder tells
// them, and where the folder is not watched, opening the panel or a window reads the settings.

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QSlider>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "App/Interface/InstanceCommandRunner.h"
#include "Models/Navigation/MainWindowNavigationRequests.h"
#include "Services/DisplayStore/DisplayStoreColorOperations.h"
#include "Services/DisplayStore/SoftwareColor.h"
#include "Services/Preferences/SettingsSuitePreferencesStore.h"
#include "Views/Components/MenuSliderRow.h"
#include "Views/MainWindow/DisplayDetailForm.h"
#include "Views/MainWindow/MainWindowView.h"
#include "Views/MainWindow/Modes/ColorPresetsSectionView.h"
#include "Views/MainWindow/Modes/ModesPageView.h"
#include "Views/MainWindow/Modes/ModesRowButton.h"
#include "Views/Components/StepSlider.h"
#include "Views/Panel/MenuPanelOnSimulatedWorld.h"
#include "Views/Panel/MenuPanelPresetRow.h"
#include "Views/Panel/MenuPanelQuickTuneCard.h"

namespace ulvo::test {
namespace {

constexpr DisplayID builtInPanel = 1;

QAction* presetMenuAction(QMenu& menu, const QString& text) {
    for (QAction* action : menu.actions()) {
        if (action->text() == text) return action;
    }
    return nullptr;
}

// The preset row of the Modes page that `widget` belongs to ("preset-row-night"), else empty.
std::string presetRowOf(QWidget* widget) {
    while (widget && !widget->objectName().startsWith(QStringLiteral("preset-row-"))) widget = widget->parentWidget();
    return widget ? widget->objectName().toStdString() : std::string();
}

class SavedElsewhereOnScreenTest : public MenuPanelOnSimulatedWorld {
protected:
    explicit SavedElsewhereOnScreenTest(bool settingsFolderWatched = true) {
        adjustServices = [this, settingsFolderWatched](platform::PlatformServices& services) {
            if (!settingsFolderWatched) services.settingsChanges = nullptr;
            // The command line's process: the same world and settings folder, opened by itself.
            otherProcess = services;
            otherProcess->settingsSuite = platform::PlatformServices::productionSettingsSuite().defaults;
            otherProcess->settingsChanges = nullptr;
        };
    }

    void SetUp() override {
        MainWindowNavigationRequests::setPendingTarget(std::nullopt);
        MenuPanelOnSimulatedWorld::SetUp();
    }
    void TearDown() override {
        window.reset();
        MainWindowNavigationRequests::setPendingTarget(std::nullopt);
        MenuPanelOnSimulatedWorld::TearDown();
    }

    // Runs `ulvo cli display-config apply` on `file` as the command line's own process does.
    void applyElsewhere(const std::string& file) {
        ASSERT_TRUE(otherProcess.has_value());
        ASSERT_TRUE(otherProcess->settingsSuite);
        const auto path = folder / "display.toml";
        std::ofstream(path) << file;
        CLIHandOff::Answer answer;
        std::thread command([&] {
            answer = InstanceCommandRunner::runInProcess(*otherProcess,
                                                         {"display-config", "apply", "--file", path.string()});
        });
        command.join();
        ASSERT_EQ(answer.status, 0) << answer.standardError;
    }

    void showPanel() {
        panel->show();
        settle();
    }

    void openModesPage() {
        window = std::make_unique<MainWindowView>();
        MainWindowPlatformActions actions;
        actions.readOnboardingCompleted = [] { return true; };
        actions.storeOnboardingCompleted = [] {};
        window->install(*context, std::move(actions));
        window->resize(1100, 900);
        window->show();
        settle();
        window->navigateTo(MainWindowTarget::modesPresets);
        settle();
        ASSERT_NE(modesPage(), nullptr);
    }

    ModesPageView* modesPage() const {
        if (!window || !window->detailForm()) return nullptr;
        return dynamic_cast<ModesPageView*>(window->detailForm()->currentPage());
    }

    // The Modes page's preset rows that say "적용됨" on screen.
    std::vector<std::string> presetRowsMarkedApplied() const {
        std::vector<std::string> rows;
        for (QLabel* label : modesPage()->findChildren<QLabel*>()) {
            if (!label->isVisibleTo(modesPage()) || label->text() != QStringLiteral("적용됨")) continue;
            const auto row = presetRowOf(label);
            if (!row.empty()) rows.push_back(row);
        }
        return rows;
    }

    // Whether the Modes page's apply button of the "야간" preset can be pressed.
    std::optional<bool> nightRowPressable() const {
        for (auto* button : modesPage()->presetsSection().applyButtons()) {
            if (presetRowOf(button) == "preset-row-night") return button->isEnabled();
        }
        return std::nullopt;
    }

    QString panelBrightnessText() { return panel->quickTuneCard().brightnessRow().displayedValueText(); }

    // The user picks "야간" in the panel's preset menu.
    void applyNightInThePanel() {
        QAction* night = presetMenuAction(panel->presetRow().menu(), QStringLiteral("야간"));
        ASSERT_NE(night, nullptr);
        night->trigger();
        settle();
        ASSERT_EQ(panel->presetRow().currentPresetText().toStdString(), "야간");
        ASSERT_EQ(panelBrightnessText().toStdString(), "72%");
    }

    // What the stored settings hold for the built-in panel, read as any process would.
    ColorAdjustment storedForBuiltInPanel() {
        auto preferences = SettingsSuitePreferencesStore::production(otherProcess->settingsSuite);
        const auto key = store->color().colorAdjustmentStorageKey(builtInPanel);
        const auto stored = preferences.loadResult().preferences.displayAdjustments;
        return key && stored.contains(*key) ? stored.at(*key) : ColorAdjustment();
    }

    std::optional<platform::PlatformServices> otherProcess;
    std::unique_ptr<MainWindowView> window;
};

// The panel and the Modes page show the command's values as soon as the watch tells of the save:
// the preset the user applied before is no longer shown as current, and can be chosen again.
TEST_F(SavedElsewhereOnScreenTest, ACommandLinesApplyReachesThePanelAndTheModesPageWithoutActivation) {
    showPanel();
    ASSERT_NO_FATAL_FAILURE(openModesPage());
    ASSERT_NO_FATAL_FAILURE(applyNightInThePanel());
    EXPECT_EQ(presetRowsMarkedApplied(), std::vector<std::string>{"preset-row-night"});
    EXPECT_EQ(nightRowPressable(), std::optional<bool>(false));

    ASSERT_NO_FATAL_FAILURE(applyElsewhere("[[display]]\ndisplayID = 1\nsoftwareBrightness = 0.8\n"));
    // Nothing activates the application here: only the watch can bring the change.
    ASSERT_TRUE(queue->runUntil([this] {
        QApplication::processEvents();
        return panelBrightnessText() == QStringLiteral("80%");
    })) << "the panel still shows "
        << panelBrightnessText().toStdString();
    settle();

    EXPECT_EQ(panel->presetRow().currentPresetText().toStdString(), "사용자 설정");
    QAction* night = presetMenuAction(panel->presetRow().menu(), QStringLiteral("야간"));
    ASSERT_NE(night, nullptr);
    EXPECT_TRUE(night->isEnabled()) << "the preset can be applied again";
    EXPECT_FALSE(night->isChecked());
    EXPECT_TRUE(presetRowsMarkedApplied().empty());
    EXPECT_EQ(nightRowPressable(), std::optional<bool>(true));
}

// A drag of the panel's brightness slider under way when the command's save arrives is not lost:
// the slider keeps the user's value, and its release saves it over the command's other values.
TEST_F(SavedElsewhereOnScreenTest, ADragUnderWayWhenTheSaveArrivesIsKeptAndSavedOverIt) {
    showPanel();
    QSlider& slider = panel->quickTuneCard().brightnessRow().slider();
    slider.setSliderDown(true);
    slider.setValue(8); // 0.1 + 8 × 0.05 = 0.5
    settle();
    ASSERT_EQ(panelBrightnessText().toStdString(), "50%");

    ASSERT_NO_FATAL_FAILURE(applyElsewhere("[[display]]\ndisplayID = 1\nwarmth = 0.3\n"));
    ASSERT_TRUE(queue->runUntil([this] { return store->softwareColor().colorAdjustment(builtInPanel).warmth == 0.3; }));
    settle();
    EXPECT_EQ(panelBrightnessText().toStdString(), "50%") << "the draft under the pointer stays";

    slider.setSliderDown(false);
    settle();
    const auto shown = store->softwareColor().colorAdjustment(builtInPanel);
    EXPECT_DOUBLE_EQ(shown.softwareBrightness, 0.5);
    EXPECT_DOUBLE_EQ(shown.warmth, 0.3);
    EXPECT_EQ(storedForBuiltInPanel(), shown);
}

class SavedElsewhereUnwatchedTest : public SavedElsewhereOnScreenTest {
protected:
    SavedElsewhereUnwatchedTest() : SavedElsewhereOnScreenTest(false) {}
};

// Where the settings folder is not watched, opening the panel or the main window reads what was
// saved elsewhere meanwhile.
TEST_F(SavedElsewhereUnwatchedTest, OpeningThePanelOrTheMainWindowShowsWhatWasSavedElsewhere) {
    struct Opening {
        const char* name;
        const char* file;
        double brightness;
        std::function<void()> close;
        std::function<void()> open;
        std::function<void()> expectShown;
    };
    const std::vector<Opening> openings = {
        {"the panel", "[[display]]\ndisplayID = 1\nsoftwareBrightness = 0.8\n", 0.8, [this] { panel->hide(); },
         [this] { showPanel(); },
         [this] {
             EXPECT_EQ(panelBrightnessText().toStdString(), "80%");
             EXPECT_EQ(panel->presetRow().currentPresetText().toStdString(), "사용자 설정");
         }},
        {"the main window", "[[display]]\ndisplayID = 1\nsoftwareBrightness = 0.6\n", 0.6, [this] { window->hide(); },
         [this] {
             window->show();
             settle();
             // The window opens afresh; the user goes to the presets again.
             window->navigateTo(MainWindowTarget::modesPresets);
             settle();
             ulvo::test::processDeferredDeletes();
         },
         [this] {
             ASSERT_NE(modesPage(), nullptr);
             EXPECT_TRUE(presetRowsMarkedApplied().empty());
             EXPECT_EQ(nightRowPressable(), std::optional<bool>(true));
         }},
    };
    for (const auto& opening : openings) {
        SCOPED_TRACE(opening.name);
        showPanel();
        ASSERT_NO_FATAL_FAILURE(openModesPage());
        ASSERT_NO_FATAL_FAILURE(applyNightInThePanel());
        ASSERT_EQ(presetRowsMarkedApplied(), std::vector<std::string>{"preset-row-night"});
        opening.close();
        settle();

        ASSERT_NO_FATAL_FAILURE(applyElsewhere(opening.file));
        settle();
        EXPECT_DOUBLE_EQ(store->softwareColor().colorAdjustment(builtInPanel).softwareBrightness, 0.72)
            << "nothing tells the store while nothing is shown";

        opening.open();
        EXPECT_DOUBLE_EQ(store->softwareColor().colorAdjustment(builtInPanel).softwareBrightness, opening.brightness);
        opening.expectShown();
        window.reset();
    }
}

} // namespace
} // namespace ulvo::test
