#include "Views/MainWindow/MainWindowRouteTab.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

#include "Views/Components/FocusRing.h"
#include "Views/Components/ViewContext.h"

namespace ulvo {

namespace {

constexpr double routeTabBarHeight = 2;
constexpr double routeTabGap = 5;
// Room round the title and its bar for the focus ring, on every side: DejaVu Sans and the Hangul
// fonts draw to the top and bottom of their line, where a ring round the line alone sat on them.
constexpr int routeTabFocusPadding = focusRingContentRoom;

// A route tab is a page tab to screen readers: its title as its name, selected while its page is
// shown, and pressed to show that page. As a plain checkable button it was read as a check box.
class MainWindowRouteTabAccessible final : public QAccessibleWidget {
public:
    explicit MainWindowRouteTabAccessible(MainWindowRouteTab* tab) : QAccessibleWidget(tab, QAccessible::PageTab) {}

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        const auto* tab = static_cast<const MainWindowRouteTab*>(widget());
        state.checkable = false;
        state.checked = false;
        state.selectable = true;
        state.selected = tab->content().isCurrent;
        return state;
    }
    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (widget()->isEnabled()) names.prepend(pressAction());
        return names;
    }
    void doAction(const QString& actionName) override {
        if (actionName == pressAction()) {
            if (widget()->isEnabled()) static_cast<MainWindowRouteTab*>(widget())->click();
            return;
        }
        QAccessibleWidget::doAction(actionName);
    }
};

// Asked for every class of an object's ancestry, most derived first: the tab declares no meta
// object of its own, so it is met under its base button's name and told apart by its type.
QAccessibleInterface* mainWindowRouteTabAccessibleFactory(const QString&, QObject* object) {
    if (!object || !object->isWidgetType()) return nullptr;
    auto* tab = dynamic_cast<MainWindowRouteTab*>(object);
    return tab ? new MainWindowRouteTabAccessible(tab) : nullptr;
}

} // namespace

MainWindowRouteTab::MainWindowRouteTab(const ViewContext& context, QWidget* parent)
    : QAbstractButton(parent), context_(context) {
    // Installed once per application object (a factory already installed is not added again).
    QAccessible::installFactory(mainWindowRouteTabAccessibleFactory);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
}

void MainWindowRouteTab::setContent(const MainWindowTabContent& content) {
    const bool selectionChanged = content_.isCurrent != content.isCurrent;
    content_ = content;
    setText(QString::fromStdString(content.title));
    setEnabled(content.isAvailable);
    setToolTip(QString::fromStdString(content.toolTip));
    setAccessibleName(text());
    setAccessibleDescription(QString::fromStdString(content.accessibilityHint));
    setCheckable(true);
    setChecked(content.isCurrent);
    setObjectName(QStringLiteral("tab-") + QString::fromStdString(rawValue(content.route)));
    if (selectionChanged && QAccessible::isActive()) {
        QAccessible::State changed;
        changed.selected = true;
        QAccessibleStateChangeEvent event(this, changed);
        QAccessible::updateAccessibility(&event);
    }
    updateGeometry();
    update();
}

QFont MainWindowRouteTab::titleFont() const {
    // Measured at semibold whatever the state, so the tab keeps its width when it becomes current.
    return context_.font(FontStyle::subheadline, content_.isCurrent ? FontWeight::semibold : FontWeight::regular);
}

int MainWindowRouteTab::titleSideRoom() {
    // The title's one extra point is split between its sides.
    return routeTabFocusPadding + 1;
}

QSize MainWindowRouteTab::sizeHint() const {
    const QFont font = context_.font(FontStyle::subheadline, FontWeight::semibold);
    if (measuredSize_.isValid() && measuredText_ == text() && measuredFont_ == font) return measuredSize_;
    const QFontMetricsF metrics(font);
    measuredSize_ = {static_cast<int>(std::ceil(metrics.horizontalAdvance(text()))) + 2 + 2 * routeTabFocusPadding,
                     static_cast<int>(std::ceil(metrics.height() + routeTabGap + routeTabBarHeight)) +
                         2 * routeTabFocusPadding};
    measuredText_ = text();
    measuredFont_ = font;
    return measuredSize_;
}

void MainWindowRouteTab::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setOpacity(content_.opacity);
    const QFont font = titleFont();
    painter.setFont(font);
    painter.setPen(content_.isCurrent ? context_.primaryLabelColor() : context_.secondaryLabelColor());
    // The title and its bar, the ring's room in from every edge; the window's ring goes round the
    // whole tab.
    const QRectF stack = QRectF(rect()).adjusted(routeTabFocusPadding, routeTabFocusPadding, -routeTabFocusPadding,
                                                 -routeTabFocusPadding);
    const QRectF textArea(stack.left(), stack.top(), stack.width(), stack.height() - routeTabGap - routeTabBarHeight);
    painter.drawText(textArea, Qt::AlignCenter, text());
    if (content_.isCurrent) {
        painter.fillRect(QRectF(stack.left(), stack.bottom() - routeTabBarHeight, stack.width(), routeTabBarHeight),
                         context_.color(ThemeToken::textPrimary));
    }
}

} // namespace ulvo
