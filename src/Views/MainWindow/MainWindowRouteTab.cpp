#include "Views/MainWindow/MainWindowRouteTab.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

#include "Views/Components/QuillaneViewContext.h"

namespace ulvo {

namespace {

constexpr double routeTabBarHeight = 2;
constexpr double routeTabGap = 5;

} // namespace

MainWindowRouteTab::MainWindowRouteTab(const QuillaneViewContext& context, QWidget* parent)
    : QAbstractButton(parent), context_(context) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
}

void MainWindowRouteTab::setContent(const MainWindowTabContent& content) {
    content_ = content;
    setText(QString::fromStdString(content.title));
    setEnabled(content.isAvailable);
    setToolTip(QString::fromStdString(content.toolTip));
    setAccessibleName(text());
    setAccessibleDescription(QString::fromStdString(content.accessibilityHint));
    setCheckable(true);
    setChecked(content.isCurrent);
    setObjectName(QStringLiteral("tab-") + QString::fromStdString(rawValue(content.route)));
    updateGeometry();
    update();
}

QFont MainWindowRouteTab::titleFont() const {
    // Measured at semibold whatever the state, so the tab keeps its width when it becomes current.
    return context_.font(QuillaneFontStyle::subheadline,
                         content_.isCurrent ? QuillaneFontWeight::semibold : QuillaneFontWeight::regular);
}

QSize MainWindowRouteTab::sizeHint() const {
    const QFontMetricsF metrics(context_.font(QuillaneFontStyle::subheadline, QuillaneFontWeight::semibold));
    return {static_cast<int>(std::ceil(metrics.horizontalAdvance(text()))) + 2,
            static_cast<int>(std::ceil(metrics.height() + routeTabGap + routeTabBarHeight))};
}

void MainWindowRouteTab::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setOpacity(content_.opacity);
    const QFont font = titleFont();
    painter.setFont(font);
    painter.setPen(content_.isCurrent ? context_.primaryLabelColor() : context_.secondaryLabelColor());
    const QRectF bounds = rect();
    const QRectF textArea(bounds.left(), bounds.top(), bounds.width(),
                          bounds.height() - routeTabGap - routeTabBarHeight);
    painter.drawText(textArea, Qt::AlignCenter, text());
    if (content_.isCurrent) {
        painter.fillRect(QRectF(bounds.left(), bounds.height() - routeTabBarHeight, bounds.width(), routeTabBarHeight),
                         context_.color(QuillaneThemeToken::textPrimary));
    }
}

} // namespace ulvo
