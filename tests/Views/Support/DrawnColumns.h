#pragma once

#include <QWidget>

#include <vector>

#include "Views/MainWindow/Adjust/AdjustFineTuningCards.h"
#include "Views/MainWindow/Adjust/AdjustPageView.h"
#include "Views/MainWindow/DisplayDetailColumns.h"
#include "Views/MainWindow/DisplayReferenceCard.h"

namespace ulvo::test {

// The columns `window` draws side by side now, left to right, each as the widgets that hold its
// controls: the two columns of a Modes, Display or Support page when they stand side by side, and
// the fine-tuning cards of the Adjust page in two columns (tone levels over RGB curves, output RGB
// ratio over the output filter). Stacked, they are no columns.
inline std::vector<std::vector<QWidget*>> drawnColumnsOf(QWidget& window) {
    std::vector<std::vector<QWidget*>> columns;
    // Neither class declares its own meta-object: found by their C++ type.
    const auto widgets = window.findChildren<QWidget*>();
    for (QWidget* widget : widgets) {
        auto* area = dynamic_cast<DisplayDetailColumns*>(widget);
        if (!area || !area->isVisible() || !area->isWide()) continue;
        columns.push_back({&area->firstColumnWidget()});
        columns.push_back({&area->secondColumnWidget()});
    }
    for (QWidget* widget : widgets) {
        auto* cards = dynamic_cast<AdjustFineTuningCards*>(widget);
        if (!cards || !cards->isVisible()) continue;
        QWidget& tone = cards->card(0);
        QWidget& ratio = cards->card(1);
        if (ratio.mapTo(cards, QPoint(0, 0)).x() <= tone.mapTo(cards, QPoint(0, 0)).x()) continue;
        columns.push_back({&tone, &cards->card(3)});
        columns.push_back({&ratio, &cards->card(2)});
    }
    return columns;
}

} // namespace ulvo::test
