#pragma once

#include <QColor>
#include <QWidget>
#include <memory>

#include "Models/DDC/DDCCapabilityBadge.h"
#include "Models/Support/StatusMarker.h"

class QLabel;

namespace ulvo {

class StatusMarkerView;
class ViewContext;
class StoreBinding;

// The colour of a badge tone: the secondary text colour, or the theme's success, warning or
// destructive colour for green, orange and red.
QColor ddcCapabilityBadgeToneColor(const ViewContext& context, DDCCapabilityBadgeTone tone);

// One capability badge on a line: a spinning indicator while a check runs, otherwise the status
// marker of the tone; then the title in the tone's colour and, when asked for and present, the
// detail wrapped under it. The badge's texts are already in the interface language; they pass
// through the translation tables once more, as every shown text does. Main thread only;
// `context` outlives the view.
class DDCCapabilityBadgeInlineView final : public QWidget {
public:
    DDCCapabilityBadgeInlineView(const ViewContext& context, DDCCapabilityBadge badge, bool showDetail,
                                 QWidget* parent = nullptr);
    ~DDCCapabilityBadgeInlineView() override;

    void setBadge(DDCCapabilityBadge badge);
    const DDCCapabilityBadge& badge() const { return badge_; }
    QLabel& titleLabel() const { return *title_; }
    QLabel& detailLabel() const { return *detail_; }
    // The marker (hidden while checking) and the progress indicator (shown only while checking).
    QWidget& markerView() const;
    StatusMarker marker() const;
    QWidget& progressIndicator() const { return *progress_; }

private:
    void render();

    const ViewContext& context_;
    DDCCapabilityBadge badge_;
    bool showDetail_;
    QWidget* progress_;
    StatusMarkerView* marker_;
    QLabel* title_;
    QLabel* detail_;
    std::unique_ptr<StoreBinding> binding_;
};

} // namespace ulvo
