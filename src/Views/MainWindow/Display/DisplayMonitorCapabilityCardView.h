#pragma once

#include <QWidget>
#include <memory>
#include <vector>

#include "Models/DisplayID.h"

class QBoxLayout;
class QLabel;
class QPushButton;

namespace ulvo {

class DDCCapabilityBadgeInlineView;
class ChipButton;
class StatusMarkerView;
class ViewContext;
class StoreBinding;

// The content of the Display page's first hardware card for an external monitor: its capability
// badge with the probe button and the live-status link (beside the badge when there is room,
// under it otherwise), then one row per everyday control with what the last check says about it.
// Follows the store's probe, busy and snapshot state by itself. Main thread only.
class DisplayMonitorCapabilityCardView final : public QWidget {
public:
    DisplayMonitorCapabilityCardView(ViewContext& context, DisplayID displayID, QWidget* parent = nullptr);
    ~DisplayMonitorCapabilityCardView() override;

    void setDisplayID(DisplayID displayID);
    void render();

    ChipButton& probeButton() const { return *probe_; }
    QPushButton& liveStatusLink() const { return *liveStatus_; }
    DDCCapabilityBadgeInlineView& badge() const { return *badge_; }
    // The title and status phrase of each capability row, in order.
    std::vector<std::pair<QString, QString>> rowTexts() const;
    // Whether the buttons sit under the badge (a narrow card).
    bool stacksBadgeRow() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct CapabilityRow {
        StatusMarkerView* marker = nullptr;
        QLabel* title = nullptr;
        QLabel* status = nullptr;
    };
    void arrangeBadgeRow();

    ViewContext& context_;
    DisplayID displayID_;
    QBoxLayout* badgeRow_ = nullptr;
    QWidget* buttonRow_ = nullptr;
    DDCCapabilityBadgeInlineView* badge_ = nullptr;
    ChipButton* probe_ = nullptr;
    QPushButton* liveStatus_ = nullptr;
    QWidget* divider_ = nullptr;
    std::vector<CapabilityRow> rows_;
    std::unique_ptr<StoreBinding> binding_;
};

} // namespace ulvo
