#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Views/Components/ComponentViewFixture.h"
#include "Views/Components/ChipButton.h"
#include "Views/Components/DisclosureGroup.h"
#include "Views/Components/SoftwareColorCorrectionToggle.h"
#include "Views/Components/StepSlider.h"
#include "Views/Components/WindowEnvironment.h"
#include "Views/MainWindow/Modes/ModesRowButton.h"
#include "Views/Support/ViewScreenshots.h"

namespace ulvo {
namespace {

// How many pixels of `widget` the keyboard focus changes clearly (by more than a faint tint):
// drawn once without focus (another control holds it) and once with it.
int focusRingPixelsOf(QWidget& widget, QWidget& elsewhere, Qt::FocusReason reason, const std::string& shot) {
    elsewhere.setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    const QImage without = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
    widget.setFocus(reason);
    QApplication::processEvents();
    const QImage with = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ulvo::test::saveViewScreenshot(widget, shot);
    int changed = 0;
    for (int y = 0; y < with.height() && y < without.height(); ++y) {
        for (int x = 0; x < with.width() && x < without.width(); ++x) {
            const QColor a = without.pixelColor(x, y);
            const QColor b = with.pixelColor(x, y);
            const int distance =
                std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
            if (distance > 90) ++changed;
        }
    }
    return changed;
}

class FocusRingTest : public ulvo::test::ComponentViewFixture {};

// Every kind of control the windows are made of shows the keyboard focus on its drawn pixels: a
// clear line along its whole outline (at least its perimeter in pixels), on light and dark, the
// prominent chip (accent on accent) and the switch that is on included. Controls that had drawn
// nothing (cards, disclosure headers, tool buttons with a style sheet, chips in the accent)
// showed identical pixels focused or not. A focus the mouse gave draws no ring.
TEST_F(FocusRingTest, EveryKindOfControlShowsItsKeyboardFocusOnItsPixels) {
    for (const auto scheme : {ColorScheme::light, ColorScheme::dark}) {
        context->setSystemColorScheme(scheme);
        const std::string schemeName = scheme == ColorScheme::light ? "light" : "dark";
        QWidget window;
        applyScreenBackground(window, *context);
        auto* column = new QVBoxLayout(&window);
        auto* elsewhere = new ChipButton(*context, "다른 곳", ChipProminence::neutral, &window);
        column->addWidget(elsewhere);
        auto* chip = new ChipButton(*context, "시작하기", ChipProminence::accent, &window);
        column->addWidget(chip);
        auto* switchOn = new SwitchButton(*context, &window);
        switchOn->setChecked(true);
        column->addWidget(switchOn);
        auto* card = new ModesRowButton(ModesRowButton::Direction::vertical, &window);
        auto* cardText = new QLabel("작업 모드", card);
        card->layout()->addWidget(cardText);
        card->adopt(cardText);
        card->setMinimumHeight(48);
        column->addWidget(card);
        auto* disclosure = new DisclosureGroup(*context, "자세히", new QLabel("내용"), false, &window);
        column->addWidget(disclosure);
        auto* tool = new QToolButton(&window);
        tool->setText("프리셋 선택");
        tool->setStyleSheet("QToolButton { border: none; background: transparent; }");
        tool->setFocusPolicy(Qt::StrongFocus);
        column->addWidget(tool);
        auto* slider = new StepSlider(&window);
        slider->setValueRange({0, 1}, 0.01);
        column->addWidget(slider);
        window.resize(320, 400);
        window.show();
        QApplication::setActiveWindow(&window);
        queue().runUntilIdle();
        QApplication::processEvents();

        const std::vector<std::pair<std::string, QWidget*>> controls{
            {"accent chip", chip}, {"switch that is on", switchOn},
            {"card", card},        {"disclosure header", disclosure->titleButton()},
            {"tool button", tool}, {"slider", slider},
        };
        for (const auto& [name, control] : controls) {
            SCOPED_TRACE(schemeName + " " + name);
            const int perimeter = control->width() + control->height();
            const int ring = focusRingPixelsOf(*control, *elsewhere, Qt::TabFocusReason,
                                               "focus-ring-" + schemeName + "-" + std::to_string(perimeter));
            EXPECT_GE(ring, perimeter) << "the focused control shows a clear ring along its outline";
            if (name == "card" || name == "disclosure header" || name == "tool button") {
                EXPECT_EQ(focusRingPixelsOf(*control, *elsewhere, Qt::MouseFocusReason, "focus-ring-mouse"), 0)
                    << "a click's focus draws no ring";
            }
        }
    }
}

} // namespace
} // namespace ulvo
