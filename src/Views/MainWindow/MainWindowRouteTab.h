#pragma once

#include <QAbstractButton>

#include "Models/MainWindow/MainWindowTopBarContent.h"

namespace ulvo {

class ViewContext;

// One page tab of the top bar: the page title (subheadline, semibold and primary when current,
// regular and secondary otherwise) above a 2-point bar in the ink colour while current. A tab that
// cannot be used is drawn at 0.48 and disabled. Clicking it (or its Ctrl shortcut, which the bar
// owns) is the owner's to handle. Main thread only; `context` outlives it.
class MainWindowRouteTab final : public QAbstractButton {
public:
    MainWindowRouteTab(const ViewContext& context, QWidget* parent = nullptr);

    void setContent(const MainWindowTabContent& content);
    const MainWindowTabContent& content() const { return content_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    // The room on each side of the title inside the tab (its focus ring is drawn there): the bar
    // places tabs so that the titles, not the tabs, stand at its insets and spacing.
    static int titleSideRoom();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont titleFont() const;

    const ViewContext& context_;
    MainWindowTabContent content_;
    // The size last measured and the title and font it was measured for: the bar's layout asks for
    // it many times, and shaping the title again each time cost the start-up most of the bar's time.
    mutable QSize measuredSize_;
    mutable QString measuredText_;
    mutable QFont measuredFont_;
};

} // namespace ulvo
