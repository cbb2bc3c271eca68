#include "Views/MainWindow/MainWindowRouteTab.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

#include "Views/Components/ViewContext.h"

namespace ulvo {

namespace {

constexpr double routeTabBarHeight = 2;
constexpr double routeTabGap = 5;
// Room each side of the title for the focus ring.
constexpr int routeTabFocusPadding = 5;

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
                     static_cast<int>(std::ceil(metrics.height() + routeTabGap + routeTabBarHeight))};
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
    const QRectF bounds = rect();
    const QRectF textArea(bounds.left(), bounds.top(), bounds.width(),
                          bounds.height() - routeTabGap - routeTabBarHeight);
    painter.drawText(textArea, Qt::AlignCenter, text());
    if (content_.isCurrent) {
        painter.fillRect(QRectF(bounds.left() + routeTabFocusPadding, bounds.height() - routeTabBarHeight,
                                bounds.width() - 2 * routeTabFocusPadding, routeTabBarHeight),
                         context_.color(ThemeToken::textPrimary));
    }
    // Reached from the keyboard (a click never focuses a tab): a ring round the title, as the
    // window's other controls draw theirs. Not for the focus a window gives its first control
    // when it opens, which would read as a second selection.
    if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
        painter.setOpacity(1.0);
        painter.setPen(QPen(context_.color(ThemeToken::accent, 0.6), 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(textArea.adjusted(0.75, 0.75, -0.75, -0.75), 6, 6);
    }
}

} // namespace ulvo
