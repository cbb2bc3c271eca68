#pragma once

#include <QWidget>
#include <memory>
#include <vector>

#include "Models/DisplayID.h"

class QLabel;
class QPushButton;

namespace ulvo {

class StatusMarkerView;
class ViewContext;
class StoreBinding;

// The card that ends the Display page's hardware column while the display offers no hardware
// brightness at all (neither the platform's nor a DDC reading): it says plainly that this is not an
// error, lists three things to try, and offers a fresh look at the displays and the Support page's
// live status. Hides itself as soon as the display responds. Main thread only.
class DisplayUnverifiedCapabilityGuidanceView final : public QWidget {
public:
    DisplayUnverifiedCapabilityGuidanceView(ViewContext& context, DisplayID displayID, QWidget* parent = nullptr);
    ~DisplayUnverifiedCapabilityGuidanceView() override;

    void setDisplayID(DisplayID displayID);
    void render();

    QLabel& titleLabel() const { return *title_; }
    QLabel& explanationLabel() const { return *explanation_; }
    QPushButton& recheckButton() const { return *recheck_; }
    QPushButton& detailButton() const { return *detail_; }
    std::vector<QString> stepTexts() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ViewContext& context_;
    DisplayID displayID_;
    StatusMarkerView* marker_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* explanation_ = nullptr;
    std::vector<std::pair<QLabel*, QLabel*>> steps_;
    QPushButton* recheck_ = nullptr;
    QPushButton* detail_ = nullptr;
    std::unique_ptr<StoreBinding> binding_;
};

} // namespace ulvo
