#pragma once

#include <QWidget>

namespace ulvo {

class AdjustColorTemperatureRow;
class AdjustDisplayColor;
class AdjustScheduleRow;
class QuillaneRingGaugeView;
struct DisplaySnapshot;

// The everyday adjustments of the shown display: software brightness on a ring gauge, the
// work-mode schedule row and the colour temperature. The gauge previews every dragged value on
// screen without saving (the neutral picture while software colour is off) and commits once, on
// release; an arrow key commits one step at once. Main thread only; `color` outlives the card.
class AdjustBasicAdjustmentCard final : public QWidget {
public:
    AdjustBasicAdjustmentCard(const AdjustDisplayColor& color, QWidget* parent = nullptr);
    ~AdjustBasicAdjustmentCard() override;

    void render(const DisplaySnapshot& display);

    QuillaneRingGaugeView& gauge() const { return *gauge_; }
    AdjustScheduleRow& scheduleRow() const { return *schedule_; }
    AdjustColorTemperatureRow& colorTemperatureRow() const { return *temperature_; }

private:
    void preview(double value) const;

    const AdjustDisplayColor& color_;
    QuillaneRingGaugeView* gauge_;
    QWidget* divider_;
    AdjustScheduleRow* schedule_;
    AdjustColorTemperatureRow* temperature_;
};

} // namespace ulvo
