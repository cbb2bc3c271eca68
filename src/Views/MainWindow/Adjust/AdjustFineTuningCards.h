#pragma once

#include <QWidget>
#include <array>

#include "Models/Preferences/TextSize.h"

class QBoxLayout;

namespace ulvo {

class AdjustDisplayColor;
class AdjustLevelsToneCardBody;
class AdjustOutputFilterCardBody;
class AdjustOutputRGBRatioCardBody;
class AdjustRGBCurveCardBody;
class DisplayReferenceCard;

// The four colour fine-tuning cards, each in its titled reference card. At the largest text size
// they stand in one column (tone levels, output RGB ratio, output filter, RGB curve); otherwise in
// two equal columns whatever the width (tone levels over RGB curve; output RGB ratio over output
// filter). Main thread only; `color` outlives them.
class AdjustFineTuningCards final : public QWidget {
public:
    AdjustFineTuningCards(const AdjustDisplayColor& color, QWidget* parent = nullptr);
    ~AdjustFineTuningCards() override;

    void render();

    bool isOneColumn() const { return isOneColumn_; }
    // In the order tone levels, output RGB ratio, output filter, RGB curve.
    DisplayReferenceCard& card(int index) const { return *cards_.at(static_cast<std::size_t>(index)); }
    AdjustLevelsToneCardBody& levelsTone() const { return *levelsTone_; }
    AdjustOutputRGBRatioCardBody& outputRGBRatio() const { return *outputRGBRatio_; }
    AdjustOutputFilterCardBody& outputFilter() const { return *outputFilter_; }
    AdjustRGBCurveCardBody& rgbCurve() const { return *rgbCurve_; }

private:
    void arrange(bool oneColumn);

    const AdjustDisplayColor& color_;
    std::array<DisplayReferenceCard*, 4> cards_{};
    AdjustLevelsToneCardBody* levelsTone_;
    AdjustOutputRGBRatioCardBody* outputRGBRatio_;
    AdjustOutputFilterCardBody* outputFilter_;
    AdjustRGBCurveCardBody* rgbCurve_;
    QBoxLayout* columns_;
    QBoxLayout* left_;
    QBoxLayout* right_;
    bool isOneColumn_ = false;
    bool isArranged_ = false;
};

} // namespace ulvo
