#pragma once

#include <QWidget>

class QLabel;

namespace ulvo {

class AdjustColorTemperatureRow;
class AdjustDisplayColor;
class AdjustScheduleRow;
class RingGaugeView;
struct DisplaySnapshot;

// The everyday adjustments of the shown display: software brightness on a ring gauge, the
// work-mode schedule row and the colour temperature. The gauge previews every dragged value on
// screen without saving (the neutral picture while software colour is off) and commits once, on
// release; an arrow key commits one step at once. On a display that takes no colour tables a line
// above the gauge says why software colour does not reach it, and the gauge and the colour
// temperature take no values. Main thread only; `color` outlives the card.
class AdjustBasicAdjustmentCard final : public QWidget {
public:
    AdjustBasicAdjustmentCard(const AdjustDisplayColor& color, QWidget* parent = nullptr);
    ~AdjustBasicAdjustmentCard() override;

    void render(const DisplaySnapshot& display);

    // Why software colour does not reach the display; hidden on a display that takes colour tables.
    QLabel& softwareColorUnavailableText() const { return *softwareColorUnavailable_; }
    RingGaugeView& gauge() const { return *gauge_; }
    AdjustScheduleRow& scheduleRow() const { return *schedule_; }
    AdjustColorTemperatureRow& colorTemperatureRow() const { return *temperature_; }

private:
    void preview(double value) const;

    const AdjustDisplayColor& color_;
    QLabel* softwareColorUnavailable_;
    RingGaugeView* gauge_;
    QWidget* divider_;
    AdjustScheduleRow* schedule_;
    AdjustColorTemperatureRow* temperature_;
};

} // namespace ulvo
