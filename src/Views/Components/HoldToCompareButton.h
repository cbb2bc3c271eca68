#pragma once

#include <QWidget>
#include <memory>

#include "Models/Components/HoldToCompareModel.h"
#include "Models/DisplayID.h"

class QLabel;

namespace ulvo {

class ViewContext;
class StoreBinding;

// A card that shows one display without the software colour correction for as long as it is
// held, and returns to the corrected picture on release. Space or Return (and the accessibility
// press) toggle the comparison instead. The comparison also ends when the card is hidden and when
// the application stops being active. It asks the store to begin and end a temporary neutral
// comparison and keeps the store's token; it shows no message of its own (the store's status
// line reports refusals). Main thread only; `context` outlives the view.
class HoldToCompareButton final : public QWidget {
public:
    HoldToCompareButton(const ViewContext& context, DisplayID displayID, bool isEnabled, bool compact,
                        QWidget* parent = nullptr);
    ~HoldToCompareButton() override;

    // Whether a new comparison may start (given by the owner: software colour on, not suspended).
    void setComparisonEnabled(bool isEnabled);
    void setDisplayID(DisplayID displayID) { displayID_ = displayID; }
    bool isComparing() const { return model_.isComparing(); }
    const HoldToComparePresentation& presentation() const { return presentation_; }
    QLabel& titleLabel() const { return *titleLabel_; }
    // The accessibility default action: toggles the comparison, like Space.
    void accessibilityPress();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void render();

    const ViewContext& context_;
    DisplayID displayID_;
    bool isEnabled_;
    bool compact_;
    HoldToCompareModel model_;
    HoldToComparePresentation presentation_;
    QLabel* titleLabel_;
    QLabel* subtitleLabel_;
    QWidget* icon_;
    std::unique_ptr<StoreBinding> binding_;
};

} // namespace ulvo
