#include <QAction>
#include <QImage>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <QVariantAnimation>
#include <QWheelEvent>
#include <QWindow>
#include <QToolButton>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "Models/ColorAdjustment.h"
#include "Models/Navigation/MainWindowNavigationRequests.h"
#include "Models/Panel/MenuPanelEmergencyRecovery.h"
#include "Models/Presets/DisplayPreset.h"
#include "Platform/Linux/Wayland/WaylandProblemTexts.h"
#include "Platform/Simulated/SimulatedWorldCommands.h"
#include "Platform/Simulated/SimulatedWorldFile.h"
#include "Views/Components/RecentChangeRecoveryPromptView.h"
#include "Views/Panel/MenuPanelDisplayNameLabel.h"
#include "Views/Panel/MenuPanelEmergencyRecoveryRow.h"
#include "Views/Panel/MenuPanelFooter.h"
#include "Views/Panel/MenuPanelHeaderView.h"
#include "Models/BilingualText.h"
#include "Models/ColorOutput/BrightnessHotKeyFeedback.h"
#include "Models/UUID.h"
#include "Views/Panel/MenuPanelHotKeyFeedbackBanner.h"
#include "Views/Panel/MenuPanelNoDisplayState.h"
#include "Views/Panel/MenuPanelPaintedButton.h"
#include "Views/Panel/MenuPanelPresetRow.h"
#include "Views/Panel/MenuPanelQuickTuneCard.h"
#include "Views/Components/MenuSliderRow.h"
#include "Views/Components/ShrinkingReadout.h"
#include "Views/Components/StepSlider.h"
#include "Views/Panel/MenuPanelSymbol.h"
#include "Views/Panel/MenuPanelWorkModeRow.h"
#include "Views/Panel/MenuPanelOnSimulatedWorld.h"
#include "Views/Support/LabelFit.h"
#include "Views/Support/ViewScreenshots.h"
#include "Support/Fakes/FakeGammaPlatform.h"
#include "Services/DisplayStore/GlobalHotKeys.h"
#include "Services/DisplayStore/MonitorControls.h"
#include "Services/DisplayStore/RecentChanges.h"
#include "Services/DisplayStore/SoftwareColor.h"
#include "Models/Preferences/TextSize.h"
#include "Services/DisplayStore/StoredSettings.h"

// Qt lets a function of this name send an event as if it came from the window system (Qt's own
// test library defines it the same way); only such events are passed on to parent widgets.
bool qt_sendSpontaneousEvent(QObject* receiver, QEvent* event) {
    return QCoreApplication::sendSpontaneousEvent(receiver, event);
}

namespace ulvo::test {
namespace {

QAction* panelMenuAction(QMenu& menu, const QString& text) {
    for (QAction* action : menu.actions()) {
        if (action->text() == text) return action;
    }
    return nullptr;
}

// The world's display at `index`: its loaded red table's last entry (what full input becomes).
double worldRedTableTop(const std::filesystem::path& world, std::size_t index) {
    const auto file = platform::sim::SimulatedWorldFile(world).read();
    const auto& tables = file.at("displays").at(index).at("gamma").at("tables");
    // No table loaded (a display just plugged in) is the identity.
    if (tables.is_null() || tables.at("red").empty()) return 1.0;
    return tables.at("red").back().get<double>();
}

class MenuPanelViewTest : public MenuPanelOnSimulatedWorld {
protected:
    // Shows the panel as the active window of a 500-point screen, where it is shorter than its
    // content at its default size and scrolls; the scroll bar that moves the content.
    QScrollBar& showOnAShortScreen() {
        panel->setVisibleScreenHeightProvider([] { return std::optional<double>(500); });
        panel->show();
        QApplication::setActiveWindow(panel.get());
        settle();
        return *panel->scrollArea().verticalScrollBar();
    }
};

TEST_F(MenuPanelViewTest, SoftwareBrightnessPreviewsWhileDraggedAndCommitsOnceOnRelease) {
    ASSERT_EQ(store->selectedDisplay()->id, 1u);
    auto& card = panel->quickTuneCard();
    QSlider& slider = card.brightnessRow().slider();
    const auto world = folder / "world.json";

    slider.setSliderDown(true);
    slider.setValue(8); // 0.1 + 8 × 0.05 = 0.5
    settle();
    EXPECT_NEAR(worldRedTableTop(world, 0), 0.5, 0.01) << "the drag shows on the display";
    EXPECT_DOUBLE_EQ(store->softwareColor().colorAdjustment(1).softwareBrightness, 1)
        << "nothing is saved while dragging";
    EXPECT_EQ(card.brightnessRow().displayedValueText(), "50%");
    slider.setValue(10);
    slider.setValue(6);
    settle();
    EXPECT_FALSE(store->state().recentChangeRecoveryPrompt.value().has_value());

    slider.setSliderDown(false);
    settle();
    EXPECT_DOUBLE_EQ(store->softwareColor().colorAdjustment(1).softwareBrightness, 0.4)
        << "one commit, of the final value";
    EXPECT_NEAR(worldRedTableTop(world, 0), 0.4, 0.01);
    EXPECT_TRUE(store->state().recentChangeRecoveryPrompt.value().has_value());
    EXPECT_EQ(card.brightnessRow().displayedValueText(), "40%");
    EXPECT_EQ(panel->presetRow().currentPresetText(), "사용자 설정");
}

TEST_F(MenuPanelViewTest, WithCorrectionOffADragShowsNeutralAndTheReleaseStillSaves) {
    store->storedSettings().setSoftwareColorCorrectionEnabled(false);
    settle();
    QSlider& slider = panel->quickTuneCard().contrastRow().slider();
    slider.setSliderDown(true);
    slider.setValue(4); // 0.2 + 4 × 0.05 = 0.4
    settle();
    const auto world = folder / "world.json";
    EXPECT_NEAR(worldRedTableTop(world, 0), 1.0, 0.01) << "the unadjusted picture, as the switch promises";
    slider.setSliderDown(false);
    settle();
    EXPECT_DOUBLE_EQ(store->softwareColor().colorAdjustment(1).contrast, 0.4) << "the value is kept";
    EXPECT_NEAR(worldRedTableTop(world, 0), 1.0, 0.01) << "and the output stays neutral";
}

TEST_F(MenuPanelViewTest, MonitorBrightnessIsWrittenNativelyOrOverDDC) {
    const auto world = folder / "world.json";
    auto& card = panel->quickTuneCard();
    ASSERT_EQ(card.monitorRow(), MenuPanelQuickTuneCard::MonitorRow::native);
    card.nativeMonitorRow().slider().setValue(35); // 0.05 + 35 × 0.01 = 0.4, from the keyboard
    ASSERT_TRUE(queue->runUntil([&] {
        const auto file = platform::sim::SimulatedWorldFile(world).read();
        return std::abs(file.at("backlight").at("services").at(0).at("brightness").get<double>() - 0.4) < 1e-6;
    }));

    QAction* external = panelMenuAction(
        panel->header().displayMenu(), QString::fromStdString(store->displayLabel(store->state().displays.value()[1])));
    ASSERT_NE(external, nullptr);
    external->trigger();
    settle();
    EXPECT_EQ(store->state().selectedDisplayID.value(), 2u);
    EXPECT_EQ(card.monitorRow(), MenuPanelQuickTuneCard::MonitorRow::unavailable);
    EXPECT_EQ(card.unavailableReasonText(), "모니터 밝기 지원 여부를 먼저 확인하세요.");

    store->monitorControls().probeDDC(2);
    ASSERT_TRUE(queue->runUntil(
        [&] { return store->state().ddcSnapshots.value().count(2) == 1 && !store->monitorControls().isDDCBusy(2); }));
    settle();
    ASSERT_EQ(card.monitorRow(), MenuPanelQuickTuneCard::MonitorRow::ddc);
    panel->show();
    settle();
    EXPECT_TRUE(saveViewScreenshot(*panel->scrollArea().widget(), "menu-panel-content-ddc-and-prompt"));
    // The prompt has its slot under the scrolling sections: the panel itself shows it.
    EXPECT_TRUE(saveViewScreenshot(*panel, "menu-panel-ddc-and-prompt"));
    const auto offenders = labelsThatDoNotFit(*panel);
    EXPECT_TRUE(offenders.empty()) << labelFitReport(offenders);
    EXPECT_EQ(card.ddcMonitorRow().displayedValueText(), "50%");
    card.ddcMonitorRow().slider().setValue(65); // 0.05 + 65 × 0.01 = 0.7
    const DDCWriteKey key{2, DDCVCPCode::brightness};
    ASSERT_TRUE(queue->runUntil([&] {
        const auto& statuses = store->state().ddcWriteStatuses.value();
        return statuses.count(key) == 1 && statuses.at(key).phase != DDCWriteStatusPhase::pending;
    }));
    EXPECT_EQ(store->state().ddcWriteStatuses.value().at(key).phase, DDCWriteStatusPhase::succeeded);
    const auto file = platform::sim::SimulatedWorldFile(world).read();
    bool found = false;
    for (const auto& monitor : file.at("monitors")) {
        if (monitor.at("displayUUID") != file.at("displays").at(1).at("uuid")) continue;
        found = true;
        EXPECT_EQ(monitor.at("vcp").at("16").at("current").get<int>(), 70);
    }
    EXPECT_TRUE(found);
}

// A press and release of `key` as the focused widget `target` receives it.
void pressPanelKey(QWidget& target, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(&target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(&target, &release);
}

// The monitor's brightness at the second display of the world in `world`, as the monitor holds it.
int worldSecondMonitorBrightness(const std::filesystem::path& world) {
    const auto file = platform::sim::SimulatedWorldFile(world).read();
    for (const auto& monitor : file.at("monitors")) {
        if (monitor.at("displayUUID") == file.at("displays").at(1).at("uuid"))
            return monitor.at("vcp").at("16").at("current").get<int>();
    }
    return -1;
}

// Right presses on the monitor row while the monitor has not yet taken the last value all count:
// the row stays enabled, "모니터에 적용 중…" stays under it until the monitor has the value, and the
// monitor ends at the sum of the presses.
TEST_F(MenuPanelViewTest, KeyPressesWhileAMonitorWriteIsPendingAddUp) {
    const auto world = folder / "world.json";
    auto& card = panel->quickTuneCard();
    QAction* external = panelMenuAction(
        panel->header().displayMenu(), QString::fromStdString(store->displayLabel(store->state().displays.value()[1])));
    ASSERT_NE(external, nullptr);
    external->trigger();
    store->monitorControls().probeDDC(2);
    ASSERT_TRUE(queue->runUntil(
        [&] { return store->state().ddcSnapshots.value().count(2) == 1 && !store->monitorControls().isDDCBusy(2); }));
    panel->show();
    settle();
    ASSERT_EQ(card.monitorRow(), MenuPanelQuickTuneCard::MonitorRow::ddc);
    auto& row = card.ddcMonitorRow();
    ASSERT_EQ(row.displayedValueText(), "50%");
    const DDCWriteKey key{2, DDCVCPCode::brightness};
    const auto phase = [&] { return store->state().ddcWriteStatuses.value().at(key).phase; };

    pressPanelKey(row.slider(), Qt::Key_Right);
    settle();
    ASSERT_TRUE(queue->runUntil([&] {
        const auto& statuses = store->state().ddcWriteStatuses.value();
        return statuses.count(key) == 1 && statuses.at(key).phase != DDCWriteStatusPhase::pending &&
               !store->monitorControls().isDDCBusy(2);
    }));
    settle();
    ASSERT_EQ(worldSecondMonitorBrightness(world), 51);
    EXPECT_FALSE(card.ddcBusyText().isVisibleTo(&card));

    // The monitor now rests between writes (virtual time stands still): the next write waits.
    pressPanelKey(row.slider(), Qt::Key_Right);
    settle();
    ASSERT_EQ(phase(), DDCWriteStatusPhase::pending);
    EXPECT_TRUE(row.slider().isEnabled()) << "a pending write does not hold the row";
    ASSERT_TRUE(card.ddcBusyText().isVisibleTo(&card));
    EXPECT_EQ(card.ddcBusyText().text(), QStringLiteral("모니터에 적용 중…"));
    pressPanelKey(row.slider(), Qt::Key_Right);
    settle();
    pressPanelKey(row.slider(), Qt::Key_Right);
    settle();
    EXPECT_EQ(row.displayedValueText(), "54%");
    EXPECT_TRUE(card.ddcBusyText().isVisibleTo(&card)) << "the text stays while the monitor takes the value";

    ASSERT_TRUE(queue->runUntil([&] {
        queue->advance(1);
        return phase() != DDCWriteStatusPhase::pending && !store->monitorControls().isDDCBusy(2);
    }));
    settle();
    EXPECT_EQ(phase(), DDCWriteStatusPhase::succeeded);
    EXPECT_EQ(worldSecondMonitorBrightness(world), 54) << "every press reached the monitor";
    EXPECT_EQ(row.displayedValueText(), "54%");
    EXPECT_FALSE(card.ddcBusyText().isVisibleTo(&card));
}

// A monitor write that fails says why under the monitor row, in the language shown now: a change
// of language after the failure changes the sentence too, both ways.
TEST_F(MenuPanelViewTest, AMonitorWriteFailureIsToldInTheLanguageShownNow) {
    store->storedSettings().setLanguage(Language::english);
    store->setSelectedDisplayID(2);
    store->monitorControls().probeDDC(2);
    ASSERT_TRUE(queue->runUntil(
        [&] { return store->state().ddcSnapshots.value().count(2) == 1 && !store->monitorControls().isDDCBusy(2); }));
    panel->show();
    settle();
    auto& card = panel->quickTuneCard();
    ASSERT_EQ(card.monitorRow(), MenuPanelQuickTuneCard::MonitorRow::ddc);
    // The monitor stops taking what is sent to it (the request never reaches it).
    const auto fault = platform::sim::runSimulatedWorldCommand({"fault", "2", "writeFailureCode", "-2"});
    ASSERT_EQ(fault.exitStatus, 0) << fault.standardError;

    pressPanelKey(card.ddcMonitorRow().slider(), Qt::Key_Right);
    const DDCWriteKey key{2, DDCVCPCode::brightness};
    ASSERT_TRUE(queue->runUntil([&] {
        queue->advance(1);
        const auto& statuses = store->state().ddcWriteStatuses.value();
        return statuses.count(key) == 1 && statuses.at(key).phase == DDCWriteStatusPhase::failed &&
               !store->monitorControls().isDDCBusy(2);
    }));
    settle();
    const QString english =
        QStringLiteral("Could not send the request to the monitor. Check the cable and hub connections.");
    const QString korean = QStringLiteral("모니터로 확인 요청을 보내지 못했습니다. 케이블·허브 연결을 확인하세요.");
    ASSERT_TRUE(card.ddcBusyText().isVisibleTo(panel.get()));
    EXPECT_EQ(card.ddcBusyText().text(), english);

    for (const auto& [language, shown] : {std::pair{Language::korean, korean}, std::pair{Language::english, english}}) {
        store->storedSettings().setLanguage(language);
        settle();
        EXPECT_TRUE(card.ddcBusyText().isVisibleTo(panel.get()));
        EXPECT_EQ(card.ddcBusyText().text(), shown);
        EXPECT_TRUE(saveViewScreenshot(*panel, std::string("menu-panel-monitor-write-failed-") +
                                                   (language == Language::korean ? "ko" : "en")));
    }
}

// Arrow keys on the monitor's brightness write to the monitor over DDC/CI; the write makes the
// panel render again (busy, then free). The slider keeps the keyboard focus throughout, so no
// press moves on to the colour temperature below it.
TEST_F(MenuPanelViewTest, TheMonitorSliderKeepsTheKeyboardFocusThroughItsWrites) {
    store->setSelectedDisplayID(2);
    store->monitorControls().probeDDC(2);
    ASSERT_TRUE(queue->runUntil(
        [&] { return store->state().ddcSnapshots.value().count(2) == 1 && !store->monitorControls().isDDCBusy(2); }));
    panel->show();
    QApplication::setActiveWindow(panel.get());
    settle();
    auto& card = panel->quickTuneCard();
    ASSERT_EQ(card.monitorRow(), MenuPanelQuickTuneCard::MonitorRow::ddc);
    QSlider& slider = card.ddcMonitorRow().slider();
    slider.setFocus(Qt::TabFocusReason);
    settle();
    ASSERT_EQ(QApplication::focusWidget(), &slider);
    const double warmth = store->softwareColor().colorAdjustment(2).warmth;
    const auto brightness = [&] {
        return store->state().ddcSnapshots.value().at(2).values.at(DDCVCPCode::brightness).current;
    };
    const DDCWriteKey key{2, DDCVCPCode::brightness};
    auto written = brightness();
    for (int press = 1; press <= 3; ++press) {
        SCOPED_TRACE(press);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        // The monitor takes writes some time apart: virtual time moves on until this one is done.
        const auto done = [&] {
            const auto& statuses = store->state().ddcWriteStatuses.value();
            return brightness() != written && statuses.count(key) == 1 &&
                   statuses.at(key).phase != DDCWriteStatusPhase::pending && !store->monitorControls().isDDCBusy(2);
        };
        for (int step = 0; step < 40 && !done(); ++step) {
            queue->advance(0.05);
            (void)queue->runUntil(done, std::chrono::milliseconds(100));
        }
        settle();
        EXPECT_GT(brightness(), written) << "the press reached the monitor's brightness";
        written = brightness();
        EXPECT_EQ(QApplication::focusWidget(), &slider) << "the focus stays on the monitor's brightness";
    }
    EXPECT_DOUBLE_EQ(store->softwareColor().colorAdjustment(2).warmth, warmth) << "the colour temperature is untouched";
}

// One notch of the wheel with the pointer over the middle of `target`, delivered to its window as
// the window system delivers it (positive `notches` turn it away from the user, which moves a
// slider up and a page towards its top). The window finds the widget under the pointer, and an
// event the widget ignores travels on to its parents.
void panelWheelOver(QWidget& target, int notches) {
    QWidget* window = target.window();
    ASSERT_NE(window->windowHandle(), nullptr) << "the window is shown";
    const QPointF inWindow = target.mapTo(window, QPointF(target.width() / 2.0, target.height() / 2.0));
    QWheelEvent wheel(inWindow, window->mapToGlobal(inWindow), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    ::qt_sendSpontaneousEvent(window->windowHandle(), &wheel);
}

TEST_F(MenuPanelViewTest, TheWheelOverASliderScrollsThePanelUntilTheSliderHasTheFocus) {
    QScrollBar& bar = showOnAShortScreen();
    ASSERT_GT(bar.maximum(), 0) << "the content is taller than the panel";
    const auto world = folder / "world.json";
    const double tableBefore = worldRedTableTop(world, 0);

    struct Row {
        const char* name;
        MenuSliderRow& row;
        double (*field)(const ColorAdjustment&);
    };
    auto& card = panel->quickTuneCard();
    const Row rows[] = {
        {"software brightness", card.brightnessRow(), [](const ColorAdjustment& a) { return a.softwareBrightness; }},
        {"contrast", card.contrastRow(), [](const ColorAdjustment& a) { return a.contrast; }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QSlider& slider = row.row.slider();
        ASSERT_FALSE(slider.hasFocus());
        bar.setValue(0);
        const int position = slider.value();
        const double saved = row.field(store->softwareColor().colorAdjustment(1));
        const auto shown = row.row.displayedValueText();

        panelWheelOver(slider, -1);
        settle();
        EXPECT_GT(bar.value(), 0) << "the panel scrolled down";
        EXPECT_EQ(slider.value(), position);
        EXPECT_EQ(row.row.displayedValueText(), shown);
        EXPECT_DOUBLE_EQ(row.field(store->softwareColor().colorAdjustment(1)), saved) << "nothing saved";
        EXPECT_DOUBLE_EQ(worldRedTableTop(world, 0), tableBefore) << "nothing written to the display";
    }

    // Focused (Tab or a click), the slider takes the wheel: a step down, saved and on the display.
    QSlider& contrast = card.contrastRow().slider();
    contrast.setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(contrast.hasFocus());
    const int scrolled = bar.value();
    const int position = contrast.value();
    panelWheelOver(contrast, -1);
    settle();
    EXPECT_LT(contrast.value(), position);
    EXPECT_EQ(bar.value(), scrolled) << "the focused slider kept the wheel for itself";
    EXPECT_LT(store->softwareColor().colorAdjustment(1).contrast, 1.0) << "the step is saved like an arrow key's";
    EXPECT_LT(worldRedTableTop(world, 0), tableBefore) << "and shows on the display";
}

// Where each control the user can reach in the panel is, in the panel's coordinates, clipped to what
// the scroll area shows; the recent-change card's own buttons are left out.
std::vector<std::pair<QWidget*, QRect>> panelControlFrames(MenuPanelView& panel) {
    std::vector<std::pair<QWidget*, QRect>> frames;
    QWidget* viewport = panel.scrollArea().viewport();
    const QRect shown(viewport->mapTo(&panel, QPoint(0, 0)), viewport->size());
    for (QWidget* widget : panel.findChildren<QWidget*>()) {
        if (widget->focusPolicy() == Qt::NoFocus || !widget->isVisibleTo(&panel)) continue;
        if (panel.recentChangePrompt().isAncestorOf(widget)) continue;
        QRect frame(widget->mapTo(&panel, QPoint(0, 0)), widget->size());
        if (viewport->isAncestorOf(widget)) frame = frame.intersected(shown);
        if (!frame.isEmpty()) frames.emplace_back(widget, frame);
    }
    return frames;
}

TEST_F(MenuPanelViewTest, TheRecentChangeCardNeverCoversOrMovesAControl) {
    auto& prompt = panel->recentChangePrompt();
    for (const double screen : {1000.0, 500.0}) {
        SCOPED_TRACE(screen == 1000 ? "the whole panel shows" : "the panel scrolls");
        store->recentChanges().clearRecentChangeRecoveryPrompt(std::nullopt);
        panel->setVisibleScreenHeightProvider([screen] { return std::optional<double>(screen); });
        panel->show();
        settle();
        const auto before = panelControlFrames(*panel);

        // A released slider commits, and the card arrives below the scrolling sections: none of
        // their controls moves (the panel grows at its bottom edge, or its view gets shorter).
        QSlider& slider = panel->quickTuneCard().brightnessRow().slider();
        slider.setSliderDown(true);
        slider.setValue(slider.value() == 8 ? 9 : 8);
        slider.setSliderDown(false);
        // The panel measures itself again once the card's layout has settled.
        for (int pass = 0; pass < 3; ++pass) settle();
        ASSERT_TRUE(prompt.isVisible());
        ASSERT_TRUE(prompt.isShowingExpandedCard());
        const auto arrived = panelControlFrames(*panel);
        for (const auto& [widget, frame] : before) {
            if (!panel->scrollArea().viewport()->isAncestorOf(widget)) continue;
            const auto now = std::find_if(arrived.begin(), arrived.end(),
                                          [widget = widget](const auto& entry) { return entry.first == widget; });
            if (now == arrived.end()) continue; // scrolled out of the shrunken view, not moved
            EXPECT_EQ(now->second.topLeft(), frame.topLeft()) << widget->metaObject()->className();
        }
        const QRect card(prompt.mapTo(panel.get(), QPoint(0, 0)), prompt.size());
        for (const auto& [widget, frame] : arrived) {
            EXPECT_FALSE(frame.intersects(card)) << widget->metaObject()->className() << " under the card";
        }

        // The pointer over the panel does not hold the card: it keeps its countdown until the
        // store condenses it, 8 s after the change, and then takes its small form at once.
        const QPointF inside(20, 20);
        QEnterEvent enter(inside, inside, panel->mapToGlobal(inside));
        QApplication::sendEvent(panel.get(), &enter);
        queue->advance(7.9);
        settle();
        EXPECT_TRUE(prompt.isShowingExpandedCard());
        EXPECT_TRUE(prompt.countdownLabel().isVisibleTo(&prompt));
        queue->advance(0.1);
        settle();
        ASSERT_EQ(store->state().recentChangeRecoveryPrompt.value()->presentation,
                  RecentChangeRecoveryPromptPresentation::condensed);
        EXPECT_TRUE(prompt.isShowingCondensedCard());
        EXPECT_LT(prompt.height(), QRect(card).height());
        panel->hide();
        settle();
    }
}

TEST_F(MenuPanelViewTest, ThePresetAndWorkModeMenusAreMadeWhenTheyAreAboutToShowNotAtEveryRender) {
    for (QToolButton* button : {&panel->presetRow().menuButton(), &panel->workModeRow().menuButton()}) {
        QMenu* menu = button->menu();
        ASSERT_NE(menu, nullptr);
        // Rendered, never opened: no action per preset or work mode yet.
        EXPECT_TRUE(menu->actions().isEmpty());
        emit menu->aboutToShow();
        ASSERT_FALSE(menu->actions().isEmpty());
        EXPECT_EQ(menu->actions().last()->text(),
                  button == &panel->presetRow().menuButton() ? "프리셋 관리…" : "작업 모드 관리…");
    }
    // A render after that changes the menu the next time it opens, not the one already made.
    store->storedSettings().setLanguage(Language::english);
    settle();
    QMenu* presetMenu = panel->presetRow().menuButton().menu();
    EXPECT_EQ(presetMenu->actions().last()->text(), "프리셋 관리…");
    emit presetMenu->aboutToShow();
    EXPECT_EQ(presetMenu->actions().last()->text(), "Manage Presets…");
    EXPECT_NE(panelMenuAction(*presetMenu, "Night"), nullptr);
}

TEST_F(MenuPanelViewTest, PresetAndWorkModeMenusApplyAndShowWhatWasChosen) {
    auto& presets = panel->presetRow();
    // A first run saved nothing: the display shows the neutral colours, which are the neutral
    // preset's, so that preset is current (checked, not to be chosen again), as the Modes page
    // marks it applied.
    ASSERT_TRUE(store->state().colorAdjustments.value().empty());
    EXPECT_EQ(presets.currentPresetText(), "기본");
    QAction* neutral = panelMenuAction(presets.menu(), "기본");
    ASSERT_NE(neutral, nullptr);
    EXPECT_FALSE(neutral->isEnabled()) << "the current preset cannot be chosen again";
    EXPECT_TRUE(neutral->isChecked());
    for (QAction* other : presets.menu().actions()) {
        if (other == neutral || other->isSeparator()) continue;
        EXPECT_TRUE(other->isEnabled()) << other->text().toStdString();
    }

    QAction* night = panelMenuAction(presets.menu(), "야간");
    ASSERT_NE(night, nullptr);
    night->trigger();
    settle();
    EXPECT_EQ(store->softwareColor().colorAdjustment(1), DisplayPreset::builtIns()[2].adjustment);
    EXPECT_EQ(presets.currentPresetText(), "야간");
    EXPECT_FALSE(panelMenuAction(presets.menu(), "야간")->isEnabled());
    neutral = panelMenuAction(presets.menu(), "기본");
    EXPECT_TRUE(neutral->isEnabled());
    EXPECT_FALSE(neutral->isChecked());
    neutral->trigger();
    settle();
    EXPECT_EQ(presets.currentPresetText(), "기본");
    EXPECT_TRUE(panelMenuAction(presets.menu(), "야간")->isEnabled());

    auto& workModes = panel->workModeRow();
    EXPECT_EQ(workModes.subtitleText(), "화면 전체 · 화면 색만");
    QAction* work = panelMenuAction(workModes.menu(), "업무 · 화면 색만");
    ASSERT_NE(work, nullptr);
    work->trigger();
    settle();
    EXPECT_EQ(workModes.lastRequestedWorkModeID(), std::optional<std::string>("work"));
    EXPECT_EQ(workModes.subtitleText(), "마지막 요청: 업무");

    store->storedSettings().setLanguage(Language::english);
    settle();
    EXPECT_EQ(workModes.subtitleText(), "Last requested: Work");
}

TEST_F(MenuPanelViewTest, TheEmergencyRowShowsItsKeysInThisDesktopsNotation) {
    // Every text the row puts on screen or gives assistive technology, and the widget that holds it.
    const auto rowTexts = [this] {
        std::vector<QString> texts;
        auto& row = panel->emergencyRecoveryRow();
        for (QWidget* widget : row.findChildren<QWidget*>()) {
            if (!widget->accessibleDescription().isEmpty()) texts.push_back(widget->accessibleDescription());
            if (!widget->toolTip().isEmpty()) texts.push_back(widget->toolTip());
            if (const auto* label = qobject_cast<QLabel*>(widget); label && label->isVisibleTo(panel.get()))
                texts.push_back(label->text());
        }
        return texts;
    };
    const auto anyHas = [](const std::vector<QString>& texts, const QString& part) {
        return std::any_of(texts.begin(), texts.end(), [&](const QString& text) { return text.contains(part); });
    };
    for (const auto language : {Language::korean, Language::english}) {
        store->storedSettings().setLanguage(language);
        settle();
        const auto texts = rowTexts();
        // The chip on screen, the row's accessible value and the start button's help.
        EXPECT_TRUE(std::count(texts.begin(), texts.end(), QString("Super+Shift+L")) >= 1)
            << static_cast<int>(language);
        EXPECT_TRUE(anyHas(texts, language == Language::english ? "Shortcut Super+Shift+L." : "단축키 Super+Shift+L."));
        for (const char* sign : {"\u2318", "\u2325", "\u2303", "\u21E7"}) {
            EXPECT_FALSE(anyHas(texts, QString::fromUtf8(sign))) << sign;
        }
    }
}

// On GNOME, whose shell keeps the desktop's keys from programs, the emergency shortcut does
// nothing: the row shows no key chip and names no key in its help or description (it had shown
// "Super+Shift+L" while the Shortcuts settings say global keys are not available there); its
// button, which works, stays.
TEST_F(MenuPanelViewTest, WhereTheDesktopKeepsItsKeysTheEmergencyRowShowsNoKey) {
    context->setGlobalKeysHolder(GlobalKeysHolder::desktopShell);
    auto& row = panel->emergencyRecoveryRow();
    for (const auto language : {Language::english, Language::korean}) {
        store->storedSettings().setLanguage(language);
        settle();
        std::vector<QString> texts;
        for (QWidget* widget : row.findChildren<QWidget*>()) {
            texts.push_back(widget->accessibleDescription());
            texts.push_back(widget->toolTip());
            if (const auto* label = qobject_cast<QLabel*>(widget); label && label->isVisibleTo(panel.get()))
                texts.push_back(label->text());
        }
        for (const auto& text : texts) EXPECT_FALSE(text.contains("Super+Shift+L")) << text.toStdString();
        EXPECT_TRUE(row.startButton().isVisibleTo(panel.get()));
        EXPECT_FALSE(row.startButton().toolTip().isEmpty());
    }
}

// The confirmation's title is a heading in either language, never the lower-case name that
// stands inside sentences.
TEST_F(MenuPanelViewTest, TheEmergencyConfirmationIsTitledAsAHeading) {
    auto& row = panel->emergencyRecoveryRow();
    row.startButton().click();
    settle();
    ASSERT_TRUE(row.showsConfirmation());
    for (const auto& [language, title] : {std::pair{Language::english, QString("Emergency recovery")},
                                          std::pair{Language::korean, QString("비상 복구")}}) {
        store->storedSettings().setLanguage(language);
        settle();
        QStringList shown;
        for (const auto* label : row.findChildren<QLabel*>())
            if (label->isVisibleTo(panel.get())) shown.push_back(label->text());
        EXPECT_TRUE(shown.contains(title)) << shown.join(" | ").toStdString();
        EXPECT_FALSE(shown.contains("emergency recovery")) << shown.join(" | ").toStdString();
        // A screen reader hears the same title for the row and its confirmation.
        QStringList named;
        for (const auto* widget : row.findChildren<QWidget*>())
            if (!widget->accessibleName().isEmpty()) named.push_back(widget->accessibleName());
        EXPECT_TRUE(named.contains(title)) << named.join(" | ").toStdString();
        EXPECT_FALSE(named.contains("emergency recovery")) << named.join(" | ").toStdString();
    }
}

TEST_F(MenuPanelViewTest, EmergencyRecoveryNeedsTwoPressesAtLeastAnArmingDelayApart) {
    store->softwareColor().updateColorAdjustment(1, [](ColorAdjustment& adjustment) { adjustment.contrast = 1.4; });
    settle();
    auto& row = panel->emergencyRecoveryRow();
    auto& confirmation = panel->emergencyRecovery();

    row.startButton().click();
    settle();
    EXPECT_TRUE(row.showsConfirmation());
    EXPECT_FALSE(row.runButton().isVisibleTo(panel.get()));
    EXPECT_TRUE(row.armingIndicator().isVisibleTo(panel.get()));
    row.runButton().click();
    settle();
    EXPECT_DOUBLE_EQ(store->softwareColor().colorAdjustment(1).contrast, 1.4) << "nothing runs before the arming delay";

    queue->advance(MenuPanelEmergencyRecoveryConfirmation::armingDelaySeconds);
    settle();
    ASSERT_EQ(confirmation.phase(), MenuPanelEmergencyRecoveryConfirmation::Phase::ready);
    EXPECT_TRUE(row.runButton().isVisibleTo(panel.get()));
    row.runButton().click();
    settle();
    EXPECT_EQ(store->softwareColor().colorAdjustment(1), ColorAdjustment{}) << "every display back to neutral";
    EXPECT_FALSE(row.showsConfirmation());
}

// The emergency recovery sets the built-in panel's backlight to half: the panel's "모니터 밝기" row
// shows the level the display now has as soon as the recovery is done, not the level it had
// before until some later reading of the displays.
TEST_F(MenuPanelViewTest, AfterEmergencyRecoveryTheBuiltInBrightnessRowShowsTheLevelWritten) {
    ASSERT_EQ(store->selectedDisplay()->id, 1u);
    const auto set = platform::sim::runSimulatedWorldCommand({"brightness", "0.8"});
    ASSERT_EQ(set.exitStatus, 0) << set.standardError;
    store->refresh(RefreshIntent::explicitUserRefresh);
    MenuSliderRow& row = panel->quickTuneCard().nativeMonitorRow();
    ASSERT_TRUE(queue->runUntil([&] {
        QApplication::processEvents();
        return row.isVisibleTo(panel.get()) && row.displayedValueText() == "80%";
    })) << row.displayedValueText().toStdString();

    auto& emergency = panel->emergencyRecoveryRow();
    emergency.startButton().click();
    settle();
    queue->advance(MenuPanelEmergencyRecoveryConfirmation::armingDelaySeconds);
    settle();
    emergency.runButton().click();
    // The write runs in the background and reports back; no reading of the displays is asked for.
    ASSERT_TRUE(queue->runUntil([&] {
        QApplication::processEvents();
        return row.displayedValueText() != "80%";
    })) << "still shows "
        << row.displayedValueText().toStdString();
    EXPECT_EQ(row.displayedValueText(), "50%");
    EXPECT_NEAR(*store->state().displays.value()[0].hardwareBrightness, 0.5, 0.001);
}

// Closed while scrolled to its end, the panel opens again at its top, its display picker in view.
TEST_F(MenuPanelViewTest, ThePanelReopensAtItsTopWhereverItWasScrolled) {
    QScrollBar& bar = showOnAShortScreen();
    ASSERT_GT(bar.maximum(), 0) << "the content is taller than the panel";
    bar.setValue(bar.maximum());
    settle();
    QWidget* viewport = panel->scrollArea().viewport();
    QWidget& picker = panel->header().nameLabel();
    const auto onScreen = [&](QWidget& widget) {
        return viewport->rect().contains(QRect(widget.mapTo(viewport, QPoint(0, 0)), widget.size()));
    };
    ASSERT_FALSE(onScreen(picker));
    panel->hide();
    settle();
    panel->show();
    settle();
    EXPECT_EQ(bar.value(), 0);
    EXPECT_TRUE(onScreen(picker)) << "picker at " << picker.mapTo(viewport, QPoint(0, 0)).y();
}

// On a short screen the panel scrolls and the emergency row is its last section. Its confirmation
// is taller than the idle row; it opens in view, and "복구 실행" is on screen once it is offered.
TEST_F(MenuPanelViewTest, TheEmergencyConfirmationOpensInViewWithItsRunButtonOnScreen) {
    QScrollBar& bar = showOnAShortScreen();
    ASSERT_GT(bar.maximum(), 0) << "the content is taller than the panel";
    auto& row = panel->emergencyRecoveryRow();
    QWidget* viewport = panel->scrollArea().viewport();
    // Scrolled just far enough to show the start button at the bottom edge.
    bar.setValue(row.startButton().mapTo(panel->scrollArea().widget(), QPoint(0, row.startButton().height())).y() -
                 viewport->height() + 2);
    settle();
    const auto onScreen = [&](QWidget& widget) {
        return viewport->rect().contains(QRect(widget.mapTo(viewport, QPoint(0, 0)), widget.size()));
    };
    ASSERT_TRUE(onScreen(row.startButton()));

    QTest::mouseClick(&row.startButton(), Qt::LeftButton);
    settle();
    ASSERT_TRUE(row.showsConfirmation());
    queue->advance(MenuPanelEmergencyRecoveryConfirmation::armingDelaySeconds);
    settle();
    ASSERT_TRUE(row.runButton().isVisibleTo(panel.get()));
    EXPECT_TRUE(onScreen(row.runButton()))
        << "run at " << row.runButton().mapTo(viewport, QPoint(0, 0)).y() << " of " << viewport->height();
    EXPECT_TRUE(onScreen(row.cancelButton()));
}

// Cancelled from the keyboard, the confirmation gives the ring back to "실행", the button the user
// opened it from, in view (it went on to the footer's "Open Ulvo").
TEST_F(MenuPanelViewTest, CancellingTheEmergencyConfirmationByKeysGivesTheFocusBackToItsStartButton) {
    showOnAShortScreen();
    auto& row = panel->emergencyRecoveryRow();
    QWidget* viewport = panel->scrollArea().viewport();
    for (const bool armed : {false, true}) {
        SCOPED_TRACE(armed ? "armed" : "arming");
        row.startButton().setFocus(Qt::TabFocusReason);
        settle();
        ASSERT_EQ(QApplication::focusWidget(), &row.startButton());
        QTest::keyClick(&row.startButton(), Qt::Key_Space);
        settle();
        ASSERT_TRUE(row.showsConfirmation());
        if (armed) {
            queue->advance(MenuPanelEmergencyRecoveryConfirmation::armingDelaySeconds);
            settle();
        }
        row.cancelButton().setFocus(Qt::TabFocusReason);
        settle();
        ASSERT_EQ(QApplication::focusWidget(), &row.cancelButton());
        QTest::keyClick(&row.cancelButton(), Qt::Key_Space);
        settle();
        ASSERT_FALSE(row.showsConfirmation());
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        EXPECT_EQ(focused, &row.startButton()) << "the focus went to " << focused->accessibleName().toStdString()
                                               << " " << focused->metaObject()->className();
        EXPECT_TRUE(viewport->rect().contains(
            QRect(row.startButton().mapTo(viewport, QPoint(0, 0)), row.startButton().size())))
            << "the start button is out of view";
    }
}

TEST_F(MenuPanelViewTest, LeavingThePanelInAnyWayAbandonsTheConfirmation) {
    auto& confirmation = panel->emergencyRecovery();
    auto& row = panel->emergencyRecoveryRow();
    panel->show();
    settle();
    struct Case {
        const char* why;
        std::function<void()> leave;
    };
    const std::vector<Case> cases{
        {"Escape",
         [&] {
             QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QApplication::sendEvent(panel.get(), &escape);
         }},
        {"cancel", [&] { row.cancelButton().click(); }},
        {"the application resigns active", [&] { panel->applicationWillResignActive(); }},
        {"the panel hides", [&] { panel->hide(); }},
        {"a footer action", [&] { panel->footer().settingsButton().click(); }},
        {"opening the main window at a section", [&] { panel->quickTuneCard().fineTuningLink().click(); }},
    };
    for (const auto& c : cases) {
        panel->show();
        row.startButton().click();
        queue->advance(1);
        settle();
        ASSERT_EQ(confirmation.phase(), MenuPanelEmergencyRecoveryConfirmation::Phase::ready) << c.why;
        c.leave();
        settle();
        EXPECT_EQ(confirmation.phase(), MenuPanelEmergencyRecoveryConfirmation::Phase::idle) << c.why;
        EXPECT_FALSE(row.showsConfirmation()) << c.why;
    }
}

TEST_F(MenuPanelViewTest, FooterAndLinksCloseThePanelThenOpenAndActivateInOrder) {
    MainWindowNavigationRequests::setPendingTarget(std::nullopt);
    struct Case {
        std::function<void()> press;
        std::vector<std::string> steps;
        std::optional<MainWindowTarget> pendingTarget;
    };
    const std::vector<Case> cases{
        {[&] { panel->footer().mainWindowButton().click(); }, {"dismiss", "open main", "activate"}, std::nullopt},
        {[&] { panel->footer().settingsButton().click(); }, {"dismiss", "open settings", "activate"}, std::nullopt},
        {[&] { panel->footer().quitButton().click(); }, {"dismiss", "terminate"}, std::nullopt},
        {[&] { panel->quickTuneCard().fineTuningLink().click(); },
         {"dismiss", "open main", "activate"},
         MainWindowTarget::adjustColorFineTuning},
        {[&] { panelMenuAction(panel->presetRow().menu(), "프리셋 관리…")->trigger(); },
         {"dismiss", "open main", "activate"},
         MainWindowTarget::modesPresets},
    };
    for (const auto& c : cases) {
        platformSteps.clear();
        MainWindowNavigationRequests::setPendingTarget(std::nullopt);
        c.press();
        settle();
        EXPECT_EQ(platformSteps, c.steps);
        EXPECT_EQ(MainWindowNavigationRequests::consumePendingTarget(), c.pendingTarget);
    }
}

// Whether an icon shows anything: the check mark is drawn, the other entries' icons are empty.
bool panelMenuIconShowsSomething(const QIcon& icon) {
    const QImage image = icon.pixmap(14, 14).toImage();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 0) return true;
        }
    }
    return false;
}

TEST_F(MenuPanelViewTest, TheDisplayNameKeepsToItsLineLimitAndEndsInAnEllipsisWhenCut) {
    const QString longName = QStringLiteral("Studio Reference Display With A Very Long Model Name 27 Inch");
    struct Case {
        QString name;
        int maximumLines;
        bool cut;
        const char* what;
    };
    const Case cases[] = {
        {longName, 2, true, "a long name in a menu label keeps to two lines"},
        {longName, 0, false, "as plain text it takes every line it needs"},
        {QStringLiteral("Built-in"), 2, false, "a short name is one line, not cut"},
    };
    for (const auto& c : cases) {
        MenuPanelDisplayNameLabel label;
        label.setFont(QFont(QStringLiteral("Sans"), 13));
        label.setText(c.name);
        label.setMaximumLines(c.maximumLines);
        const int width = 90;
        label.resize(width, label.heightForWidth(width));
        label.show();
        const QStringList lines = label.linesAt(width);
        EXPECT_EQ(label.isCutAt(width), c.cut) << c.what;
        EXPECT_EQ(label.text(), c.name) << c.what;
        EXPECT_EQ(label.accessibleName(), c.name) << "the full name is spoken: " << c.what;
        const QFontMetrics metrics(label.font());
        for (const QString& line : lines) EXPECT_LE(metrics.horizontalAdvance(line), width) << c.what;
        EXPECT_EQ(label.heightForWidth(width), lines.size() * metrics.lineSpacing() + 1) << c.what;
        if (c.cut) {
            EXPECT_EQ(lines.size(), c.maximumLines) << c.what;
            EXPECT_TRUE(lines.back().endsWith(QChar(0x2026))) << c.what;
            EXPECT_EQ(label.toolTip(), c.name) << "the cut name shows whole on hover";
        } else {
            EXPECT_FALSE(lines.join(QString()).contains(QChar(0x2026))) << c.what;
            EXPECT_TRUE(label.toolTip().isEmpty()) << c.what;
            if (c.name == longName) {
                EXPECT_GT(lines.size(), 2) << c.what;
            }
        }
    }
}

TEST_F(MenuPanelViewTest, TheDisplayMenuMarksOnlyTheSelectedDisplayWithTheDrawnCheckMark) {
    auto& header = panel->header();
    ASSERT_TRUE(header.showsDisplayMenu());
    EXPECT_EQ(header.nameLabel().maximumLines(), 2);
    const auto checks = [&] {
        std::vector<bool> marked;
        for (QAction* action : header.displayMenu().actions()) {
            EXPECT_EQ(action->data().toBool(), panelMenuIconShowsSomething(action->icon()))
                << action->text().toStdString();
            EXPECT_FALSE(action->isCheckable()) << "the style's own check box would show a second mark";
            marked.push_back(action->data().toBool());
        }
        return marked;
    };
    EXPECT_EQ(checks(), (std::vector<bool>{true, false, false}));
    header.displayMenu().actions().at(2)->trigger();
    settle();
    EXPECT_EQ(checks(), (std::vector<bool>{false, false, true}));
}

// The menu's chevron is drawn at its fixed 9 points at every text size (the name beside it grows,
// the symbol does not), and at least 8 points of free space stand between the name and the
// refresh button beside the layout's own spacing.
TEST_F(MenuPanelViewTest, TheHeadersSymbolsKeepTheirSizesAndTheNameStopsShortOfTheRefreshButton) {
    // The rectangle the widget's strokes ink: what differs from its left edge's middle (its
    // backdrop, or nothing).
    const auto inkedBounds = [](QWidget& widget) {
        QImage image(widget.size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        // The edge itself: two pixels in, a 9-point chevron's own stroke starts.
        const QRgb ground = image.pixel(0, image.height() / 2);
        QRect bounds;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                // On nothing, whatever is painted; on a backdrop, what differs from it in colour
                // (not its softened edge).
                const bool inked = qAlpha(ground) < 20 ? qAlpha(pixel) > 80
                                                       : qAlpha(pixel) >= qAlpha(ground) - 10 &&
                                                             std::abs(qRed(pixel) - qRed(ground)) +
                                                                     std::abs(qGreen(pixel) - qGreen(ground)) +
                                                                     std::abs(qBlue(pixel) - qBlue(ground)) >
                                                                 40;
                if (inked) bounds |= QRect(x, y, 1, 1);
            }
        }
        return bounds;
    };
    auto& header = panel->header();
    ASSERT_TRUE(header.showsDisplayMenu());
    QRect standardChevron;
    for (const auto size : {TextSize::standard, TextSize::veryLarge}) {
        store->storedSettings().setTextSize(size);
        settle();
        // The header's nested layouts take the new sizes one level per pass.
        for (int pass = 0; pass < 3; ++pass) QApplication::processEvents();
        SCOPED_TRACE(static_cast<int>(size));
        const QRect chevron = inkedBounds(header.menuChevron());
        ASSERT_FALSE(chevron.isEmpty());
        EXPECT_LE(chevron.height(), 10);
        EXPECT_EQ(header.menuChevron().height(), 9);
        // The strokes drawn are the same at the largest text (1.32 times the standard) as at the
        // standard one.
        if (size == TextSize::standard) {
            standardChevron = chevron;
        } else {
            EXPECT_EQ(chevron.size(), standardChevron.size());
        }
        const QRect name(header.nameLabel().mapTo(&header, QPoint(0, 0)), header.nameLabel().size());
        const QRect menu(header.menuChevron().mapTo(&header, QPoint(0, 0)), header.menuChevron().size());
        const int textEnd = std::max(name.right(), menu.right());
        EXPECT_GE(header.refreshButton().x() - textEnd - 1, 16);
    }
}

// The mark of the shown display is drawn in the menu's own text colour, so it stands out on the
// menu in a dark look as in a light one (drawn in the dark panel's near-white, it was all but
// invisible on the menu, which keeps the desktop's light colours). Checked on the shown menu.
TEST_F(MenuPanelViewTest, TheDisplayMenusMarkStandsOutOnTheMenuInEveryLook) {
    auto& header = panel->header();
    ASSERT_TRUE(header.showsDisplayMenu());
    for (const auto appearance : {Appearance::light, Appearance::dark}) {
        SCOPED_TRACE(appearance == Appearance::light ? "light" : "dark");
        store->storedSettings().setAppearance(appearance);
        settle();
        QMenu& menu = header.displayMenu();
        menu.popup(QPoint(0, 0));
        settle();
        const QImage shown = menu.grab().toImage().convertToFormat(QImage::Format_RGB32);
        std::vector<int> marks;
        // Where the mark is drawn: the icon's column, before the text of every item.
        int iconColumn = shown.width();
        const auto actions = menu.actions();
        // The items, one under the other, each as tall as the menu's share for it.
        const auto itemRect = [&](int index) {
            const int height = shown.height() / static_cast<int>(actions.size());
            // Inside the menu's frame.
            return QRect(0, index * height, shown.width(), height).adjusted(0, 2, 0, -2);
        };
        for (int index = 0; index < actions.size(); ++index) {
            QAction* action = actions[index];
            const QRect item = itemRect(index);
            const QColor ground = shown.pixelColor(item.left() + 4, item.top() + 1);
            // Past the menu's frame.
            for (int x = item.left() + 3; x < item.right(); ++x) {
                bool inked = false;
                for (int y = item.top(); y <= item.bottom() && !inked; ++y) {
                    const QColor pixel = shown.pixelColor(x, y);
                    inked = std::abs(pixel.red() - ground.red()) + std::abs(pixel.green() - ground.green()) +
                                std::abs(pixel.blue() - ground.blue()) >
                            60;
                }
                if (inked && !action->data().toBool()) {
                    iconColumn = std::min(iconColumn, x - item.left());
                    break;
                }
            }
        }
        for (int index = 0; index < actions.size(); ++index) {
            const QRect item = itemRect(index);
            // The menu's own colour, in the item's top corner where nothing is drawn.
            const QColor ground = shown.pixelColor(item.left() + 4, item.top() + 1);
            int standingOut = 0;
            for (int y = item.top(); y <= item.bottom(); ++y) {
                for (int x = item.left() + 3; x < item.left() + iconColumn && x < shown.width(); ++x) {
                    const QColor pixel = shown.pixelColor(x, y);
                    if (std::abs(pixel.red() - ground.red()) + std::abs(pixel.green() - ground.green()) +
                            std::abs(pixel.blue() - ground.blue()) >
                        240)
                        ++standingOut;
                }
            }
            marks.push_back(standingOut);
        }
        menu.hide();
        settle();
        ASSERT_EQ(marks.size(), 3u);
        ASSERT_GT(iconColumn, 10) << "the text of the other items starts after the icons' column";
        EXPECT_GE(marks[0], 12) << "the shown display's mark";
        EXPECT_EQ(marks[1], 0);
        EXPECT_EQ(marks[2], 0);
    }
}

// A change of height eases out over 0.16 s from wherever the panel is, and a hidden panel takes
// its new height at once. The animation is driven by hand: no real time passes.
TEST_F(MenuPanelViewTest, HeightChangesEaseOutToTheNewHeightAndAHiddenPanelJumps) {
    panel->setHeightAnimationDuration(160);
    panel->show();
    settle();
    const int tall = panel->height();
    panel->setVisibleScreenHeightProvider([] { return std::optional<double>(500); });
    const int shortHeight = static_cast<int>(std::ceil(panel->panelHeight()));
    ASSERT_EQ(shortHeight, 420) << "a 500-point screen allows 420; the content is taller";
    ASSERT_GT(tall, shortHeight);

    QVariantAnimation& animation = panel->heightAnimation();
    ASSERT_EQ(animation.state(), QAbstractAnimation::Running);
    EXPECT_EQ(animation.duration(), 160);
    EXPECT_EQ(panel->height(), tall) << "nothing moves before time passes";
    animation.setCurrentTime(80);
    const int halfway = panel->height();
    EXPECT_LT(halfway, tall);
    EXPECT_LT(halfway, (tall + shortHeight) / 2) << "ease-out covers most of the way in the first half";
    EXPECT_GT(halfway, shortHeight);

    // Back to the tall screen mid-way: the new change starts where the panel is, without a jump.
    panel->setVisibleScreenHeightProvider([] { return std::optional<double>(1000); });
    EXPECT_EQ(panel->height(), halfway);
    ASSERT_EQ(animation.state(), QAbstractAnimation::Running);
    animation.setCurrentTime(160);
    EXPECT_EQ(panel->height(), tall);
    EXPECT_EQ(animation.state(), QAbstractAnimation::Stopped);
    settle();
    EXPECT_EQ(panel->height(), tall) << "the layout pass after the change leaves the height alone";

    // Closed mid-way, the panel ends at the height it was going to.
    panel->setVisibleScreenHeightProvider([] { return std::optional<double>(500); });
    animation.setCurrentTime(40);
    ASSERT_GT(panel->height(), shortHeight);
    panel->hide();
    EXPECT_EQ(panel->height(), shortHeight);
    EXPECT_EQ(animation.state(), QAbstractAnimation::Stopped);

    panel->setVisibleScreenHeightProvider([] { return std::optional<double>(1000); });
    EXPECT_EQ(panel->height(), tall) << "a hidden panel takes its new height at once";
    EXPECT_NE(animation.state(), QAbstractAnimation::Running);
}

TEST_F(MenuPanelViewTest, WithoutDisplaysOnlyTheHeaderTheNoDisplayStateAndRecoveryRemain) {
    for (const char* number : {"2", "3", "1"}) {
        const auto result = platform::sim::runSimulatedWorldCommand({"disconnect", number});
        ASSERT_EQ(result.exitStatus, 0) << result.standardError;
    }
    panel->header().refreshButton().click();
    ASSERT_TRUE(queue->runUntil([&] {
        queue->advance(1);
        return store->state().displays.value().empty();
    }));
    settle();
    EXPECT_EQ(panel->header().displayName(), "Ulvo");
    EXPECT_FALSE(panel->header().showsDisplayMenu());
    EXPECT_TRUE(panel->noDisplayState().isVisibleTo(panel.get()));
    EXPECT_FALSE(panel->quickTuneCard().isVisibleTo(panel.get()));
    EXPECT_FALSE(panel->workModeRow().isVisibleTo(panel.get()));
    EXPECT_TRUE(panel->emergencyRecoveryRow().isVisibleTo(panel.get()));
    // "다시 검색" is drawn after its turning-arrow symbol: its ink starts well before where the
    // words alone would start, centred on the button.
    MenuPanelPaintedButton& rescan = panel->noDisplayState().refreshButton();
    QImage image(rescan.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    rescan.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    const QColor ink = rescan.look().text;
    int firstInked = -1;
    for (int x = 0; x < image.width() && firstInked < 0; ++x) {
        for (int y = 0; y < image.height(); ++y) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alpha() > 200 && std::abs(pixel.red() - ink.red()) + std::abs(pixel.green() - ink.green()) +
                                               std::abs(pixel.blue() - ink.blue()) <
                                           60) {
                firstInked = x;
                break;
            }
        }
    }
    const QFontMetrics metrics(rescan.font());
    const int wordsAlone = (rescan.width() - metrics.horizontalAdvance(rescan.text())) / 2;
    ASSERT_GE(firstInked, 0);
    EXPECT_LT(firstInked, wordsAlone - metrics.height() / 4) << "the symbol is drawn before the words";

    const auto back = platform::sim::runSimulatedWorldCommand({"connect", "1"});
    ASSERT_EQ(back.exitStatus, 0) << back.standardError;
    panel->noDisplayState().refreshButton().click();
    ASSERT_TRUE(queue->runUntil([&] {
        queue->advance(1);
        return !store->state().displays.value().empty();
    }));
    settle();
    EXPECT_FALSE(panel->noDisplayState().isVisibleTo(panel.get()));
    EXPECT_TRUE(panel->quickTuneCard().isVisibleTo(panel.get()));
}

// Night on the 27-inch monitor with auto-apply off, then the monitor is unplugged and plugged in
// again: it shows its stock tables, and the panel says that the saved colour is off on it (and
// offers to turn it back on) instead of presenting Night as what is on the screen.
TEST_F(MenuPanelViewTest, AMonitorPluggedInAgainWithoutAutoApplyIsShownWithoutItsSavedColour) {
    store->storedSettings().setPreferenceSwitch<&Preferences::autoApplyEnabled>(false);
    const auto world = folder / "world.json";
    auto& card = panel->quickTuneCard();
    const auto selectStudio = [&] {
        QAction* studio =
            panelMenuAction(panel->header().displayMenu(),
                            QString::fromStdString(store->displayLabel(store->state().displays.value()[1])));
        ASSERT_NE(studio, nullptr);
        studio->trigger();
        settle();
        ASSERT_EQ(store->state().selectedDisplayID.value(), 2u);
    };
    const auto replugAndRefresh = [&](const char* command, std::size_t expectedCount) {
        const auto result = platform::sim::runSimulatedWorldCommand({command, "2"});
        ASSERT_EQ(result.exitStatus, 0) << result.standardError;
        panel->header().refreshButton().click();
        ASSERT_TRUE(queue->runUntil([&] {
            queue->advance(1);
            return store->state().displays.value().size() == expectedCount;
        }));
        settle();
    };

    selectStudio();
    QAction* night = panelMenuAction(panel->presetRow().menu(), "야간");
    ASSERT_NE(night, nullptr);
    night->trigger();
    settle();
    ASSERT_LT(worldRedTableTop(world, 1), 0.99) << "Night is on the monitor";
    EXPECT_FALSE(card.effectPausedNotice().isVisibleTo(panel.get()));

    replugAndRefresh("disconnect", 2);
    replugAndRefresh("connect", 3);
    selectStudio();
    EXPECT_DOUBLE_EQ(worldRedTableTop(world, 1), 1.0) << "the monitor came back with its stock tables";
    ASSERT_TRUE(card.effectPausedNotice().isVisibleTo(panel.get()));
    EXPECT_EQ(card.effectPausedText().text(), "저장값은 유지하고 이 디스플레이의 앱 색상 효과만 잠시 꺼둔 상태입니다.");
    EXPECT_EQ(card.resumeEffectButton().text(), "저장된 효과 다시 켜기");
    EXPECT_EQ(panel->presetRow().currentPresetText(), "야간") << "the saved value is kept";

    card.resumeEffectButton().click();
    settle();
    EXPECT_LT(worldRedTableTop(world, 1), 0.99) << "Night is on the monitor again";
    EXPECT_FALSE(card.effectPausedNotice().isVisibleTo(panel.get()));
}

TEST_F(MenuPanelViewTest, ABrightnessKeyShowsItsFeedbackInTheBannerUntilTheNextKey) {
    EXPECT_FALSE(panel->hotKeyFeedbackBanner().isVisibleTo(panel.get()));
    const auto builtIn = store->state().displays.value()[0];
    store->globalHotKeys().applyBrightnessHotKeyPress(BrightnessHotKeyDirection::down, {builtIn},
                                                      CursorDisplayTargetReason::none);
    ASSERT_TRUE(queue->runUntil([&] { return store->state().brightnessHotKeyFeedback.value().has_value(); }));
    settle();
    const auto feedback = *store->state().brightnessHotKeyFeedback.value();
    EXPECT_TRUE(panel->hotKeyFeedbackBanner().isVisibleTo(panel.get()));
    EXPECT_EQ(panel->hotKeyFeedbackBanner().titleText().toStdString(), feedback.title.korean);
    EXPECT_EQ(panel->hotKeyFeedbackBanner().messageText().toStdString(), feedback.message(Language::korean));

    panel->hide();
    panel->show();
    settle();
    EXPECT_TRUE(panel->hotKeyFeedbackBanner().isVisibleTo(panel.get())) << "it stays after the panel reopens";

    // The kept banner follows a change of language: its title and the display's name are drawn
    // in English (they had stayed in the words they were made in).
    store->storedSettings().setLanguage(Language::english);
    settle();
    const QString englishName = QString::fromStdString(store->displayLabel(builtIn.id));
    ASSERT_NE(englishName.toStdString(), feedback.displayName.korean) << "the built-in panel's label is localized";
    EXPECT_EQ(panel->hotKeyFeedbackBanner().titleText(), QStringLiteral("Ulvo brightness alert"));
    EXPECT_TRUE(
        panel->hotKeyFeedbackBanner().messageText().startsWith(QStringLiteral("Ulvo brightness alert: ") + englishName))
        << panel->hotKeyFeedbackBanner().messageText().toStdString();
}

// A media key's feedback carries its words in both languages; the banner it leaves is drawn in
// the language shown now, every part of it, whichever language the key was pressed in. (The panel
// draws the banner again on a change of language, as the test above shows.)
TEST_F(MenuPanelViewTest, TheKeptBannerDrawsEveryPartInTheLanguageShownNow) {
    BrightnessHotKeyFeedback feedback;
    feedback.id = UUID::random();
    feedback.language = Language::korean;
    feedback.title = BilingualText::fromKorean("Ulvo 밝기 알림");
    feedback.displayName = BilingualText::from([](Language language) {
        return std::string(language == Language::english ? "Multiple displays" : "여러 디스플레이");
    });
    feedback.percentText = "55%";
    feedback.detail =
        BilingualText{"밝게 조절됨 · 밝기 키 입력 2회 반영", "Brightness increased · 2 brightness key presses applied"};
    const struct {
        Language language;
        QString title;
        QString message;
    } looks[] = {
        {Language::korean, QStringLiteral("Ulvo 밝기 알림"),
         QStringLiteral("Ulvo 밝기 알림: 여러 디스플레이 55% \u2014 밝게 조절됨 · 밝기 키 입력 2회 반영")},
        {Language::english, QStringLiteral("Ulvo brightness alert"),
         QStringLiteral("Ulvo brightness alert: Multiple displays 55% \u2014 Brightness increased · 2 brightness key "
                        "presses applied")},
        {Language::korean, QStringLiteral("Ulvo 밝기 알림"),
         QStringLiteral("Ulvo 밝기 알림: 여러 디스플레이 55% \u2014 밝게 조절됨 · 밝기 키 입력 2회 반영")},
    };
    for (const auto& look : looks) {
        store->storedSettings().setLanguage(look.language);
        settle();
        panel->hotKeyFeedbackBanner().render(feedback);
        EXPECT_EQ(panel->hotKeyFeedbackBanner().titleText(), look.title);
        EXPECT_EQ(panel->hotKeyFeedbackBanner().messageText(), look.message);
        EXPECT_EQ(panel->hotKeyFeedbackBanner().accessibleDescription(), look.message);
    }
}

// Each monitor brightness key redraws the monitor row with the value the monitor took and the
// banner with the key's feedback, once the write is done, while the software rows keep theirs.
TEST_F(MenuPanelViewTest, EachMonitorKeyShowsTheValueTheMonitorTookInItsRow) {
    const auto monitor = store->state().displays.value()[1];
    store->setSelectedDisplayID(monitor.id);
    store->monitorControls().probeDDC(monitor.id);
    ASSERT_TRUE(queue->runUntil([&] {
        return store->state().ddcSnapshots.value().count(monitor.id) == 1 &&
               !store->monitorControls().isDDCBusy(monitor.id);
    }));
    panel->show();
    settle();
    auto& card = panel->quickTuneCard();
    ASSERT_EQ(card.monitorRow(), MenuPanelQuickTuneCard::MonitorRow::ddc);
    ASSERT_EQ(card.ddcMonitorRow().readout().text(), "50%");

    const DDCWriteKey key{monitor.id, DDCVCPCode::brightness};
    const auto monitorValue = [&] {
        return store->state().ddcSnapshots.value().at(monitor.id).values.at(DDCVCPCode::brightness).current;
    };
    // A key, then until the monitor has answered and every view has drawn; then the pause between
    // two taps of a key.
    const auto pressAndSettle = [&](BrightnessHotKeyDirection direction) {
        const int before = monitorValue();
        store->globalHotKeys().applyBrightnessHotKeyPress(direction, {monitor}, CursorDisplayTargetReason::cursor);
        EXPECT_TRUE(queue->runUntil([&] {
            const auto& statuses = store->state().ddcWriteStatuses.value();
            return monitorValue() != before && statuses.count(key) == 1 &&
                   statuses.at(key).phase != DDCWriteStatusPhase::pending &&
                   !store->monitorControls().isDDCBusy(monitor.id);
        }));
        settle();
    };
    const QString softwareBrightness = card.brightnessRow().readout().text();
    for (int press = 0; press < 3; ++press) {
        pressAndSettle(BrightnessHotKeyDirection::down);
        const int shown = worldSecondMonitorBrightness(folder / "world.json");
        EXPECT_EQ(shown, monitorValue());
        const QString text = QString::number(shown) + QStringLiteral("%");
        EXPECT_EQ(card.ddcMonitorRow().readout().text(), text);
        EXPECT_TRUE(panel->hotKeyFeedbackBanner().messageText().contains(text) ||
                    panel->hotKeyFeedbackBanner().titleText().contains(text))
            << panel->hotKeyFeedbackBanner().titleText().toStdString() << " / "
            << panel->hotKeyFeedbackBanner().messageText().toStdString();
        EXPECT_FALSE(card.ddcBusyText().isVisibleTo(&card)) << "the write is done";
        queue->advance(2);
        settle();
    }
    EXPECT_EQ(card.brightnessRow().readout().text(), softwareBrightness);
}

// The panel where the platform gives no colour tables (a gamma platform of capacity 0 whose
// reason is the compositor's, as on an output that refuses gamma).
class MenuPanelWithoutColorTablesTest : public MenuPanelOnSimulatedWorld {
protected:
    MenuPanelWithoutColorTablesTest() {
        gamma->capacity = 0;
        gamma->reason = platform::WaylandProblemTexts::colourControlWithheld("HEADLESS-1");
        adjustServices = [this](platform::PlatformServices& services) { services.gamma = gamma; };
    }
    std::shared_ptr<FakeGammaPlatform> gamma = std::make_shared<FakeGammaPlatform>();
};

TEST_F(MenuPanelWithoutColorTablesTest, TheSoftwareRowsSayWhySoftwareColourIsUnavailableAndTakeNoValues) {
    struct LanguageCase {
        Language language;
        std::string expected;
    };
    const LanguageCase cases[] = {
        {Language::korean,
         "이 디스플레이에서는 화면 색감을 쓸 수 없습니다. 컴포지터가 HEADLESS-1의 색상 표 제어를 주지 않습니다(감마 "
         "표가 없는 출력이거나, 야간 조명 도구 같은 다른 프로그램이 쥐고 있습니다. Ulvo 색감을 쓰려면 그 프로그램을 "
         "끝내세요)"},
        {Language::english,
         "Software colour unavailable for this display: the compositor gives no colour-table control of HEADLESS-1 "
         "(an output without gamma tables, or another program, such as a night-light tool, holds it; quit that "
         "program to use Ulvo's colour)"},
    };
    auto& card = panel->quickTuneCard();
    for (const auto& languageCase : cases) {
        SCOPED_TRACE(rawValue(languageCase.language));
        store->storedSettings().setLanguage(languageCase.language);
        settle();
        EXPECT_TRUE(card.softwareColorUnavailableText().isVisibleTo(panel.get()));
        EXPECT_EQ(card.softwareColorUnavailableText().text().toStdString(), languageCase.expected);
        for (MenuSliderRow* row : {&card.brightnessRow(), &card.temperatureRow(), &card.contrastRow()}) {
            EXPECT_TRUE(row->isVisibleTo(panel.get())) << "the values stay in view";
            EXPECT_FALSE(row->slider().isEnabled());
        }
    }

    // A key on a slider that cannot take it changes nothing, saved or shown.
    const ColorAdjustment before = store->softwareColor().colorAdjustment(1);
    const auto writesBefore = gamma->writes().size();
    for (MenuSliderRow* row : {&card.brightnessRow(), &card.temperatureRow(), &card.contrastRow()}) {
        QTest::keyClick(&row->slider(), Qt::Key_Left);
        QTest::keyClick(&row->slider(), Qt::Key_Right);
        QTest::keyClick(&row->slider(), Qt::Key_Right);
    }
    settle();
    EXPECT_EQ(store->softwareColor().colorAdjustment(1), before);
    EXPECT_EQ(gamma->writes().size(), writesBefore) << "nothing was sent to a display without tables";
}

// Presets and work modes write software colour only: where no display takes colour tables the
// panel offers neither, each row saying why in the words of the sliders above it, drawn in full at
// the smallest and the largest text size; once the display takes tables again both come back.
TEST_F(MenuPanelWithoutColorTablesTest, ThePresetAndWorkModePickersAreDisabledAndSayWhy) {
    panel->show();
    auto& card = panel->quickTuneCard();
    MenuPanelChoiceRow* const rows[] = {&panel->presetRow(), &panel->workModeRow()};
    for (const Language language : {Language::korean, Language::english}) {
        for (const TextSize size : {TextSize::standard, TextSize::veryLarge}) {
            SCOPED_TRACE(rawValue(language) + " " + rawValue(size));
            store->storedSettings().setLanguage(language);
            store->storedSettings().setTextSize(size);
            settle();
            const QString reason = card.softwareColorUnavailableText().text();
            ASSERT_FALSE(reason.isEmpty());
            for (MenuPanelChoiceRow* row : rows) {
                QToolButton& button = row->menuButton();
                EXPECT_FALSE(button.isEnabled());
                const QLabel& line = row->unavailableReasonText();
                EXPECT_TRUE(line.isVisibleTo(panel.get()));
                EXPECT_EQ(line.text(), reason);
                // Scrolled to, as the user would: the panel scrolls past its height cap.
                panel->scrollArea().ensureWidgetVisible(&row->unavailableReasonText());
                QApplication::processEvents();
                EXPECT_FALSE(drawnTextRect(line, *panel).isEmpty()) << "drawn on the panel";
                const QImage drawn = button.grab().toImage();
                button.setEnabled(true);
                const QImage drawnUsable = button.grab().toImage();
                button.setEnabled(false);
                EXPECT_FALSE(drawn == drawnUsable) << "drawn as if it opened a menu";
            }
            const auto offenders = labelsThatDoNotFit(*panel);
            EXPECT_TRUE(offenders.empty()) << labelFitReport(offenders);
        }
    }
    EXPECT_TRUE(saveViewScreenshot(*panel->scrollArea().widget(), "menu-panel-content-without-colour-tables"));

    // Another program let go of the colour tables: the next refresh offers presets and work modes.
    gamma->capacity = 256;
    store->refresh(RefreshIntent::explicitUserRefresh);
    settle();
    for (MenuPanelChoiceRow* row : rows) {
        EXPECT_TRUE(row->menuButton().isEnabled());
        EXPECT_FALSE(row->unavailableReasonText().isVisibleTo(panel.get()));
    }
}

TEST_F(MenuPanelViewTest, ADisplayThatTakesColourTablesShowsNoUnavailableLine) {
    auto& card = panel->quickTuneCard();
    EXPECT_FALSE(card.softwareColorUnavailableText().isVisibleTo(panel.get()));
    EXPECT_TRUE(card.temperatureRow().slider().isEnabled());
    QTest::keyClick(&card.temperatureRow().slider(), Qt::Key_Right);
    settle();
    EXPECT_NE(store->softwareColor().colorAdjustment(1).warmth, 0) << "the same key moves a working row";
}

} // namespace
} // namespace ulvo::test
