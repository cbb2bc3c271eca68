#include "Views/Components/DrawnFocusOrder.h"

#include <QApplication>
#include <QRect>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <utility>

namespace ulvo {

namespace {

// Room kept around a control brought into view, so its focus ring shows too.
constexpr int focusRevealMargin = 8;

struct DrawnStop {
    QWidget* control = nullptr;
    // Where the control stands in its scroll area's page, or in the scope outside any.
    QRect rect;
};

// A loose control, or a scroll area's page with the controls in it.
struct DrawnBlock {
    QRect rect;
    std::vector<DrawnStop> stops;
};

bool isDrawnTabStop(QWidget& control, QWidget& scope) {
    if ((control.focusPolicy() & Qt::TabFocus) != Qt::TabFocus || control.focusProxy()) return false;
    if (!control.isEnabled() || !control.isVisibleTo(&scope) || control.window() != scope.window()) return false;
    return control.width() > 0 && control.height() > 0;
}

QScrollArea* outermostScrollArea(QWidget& control, QWidget& scope) {
    QScrollArea* outermost = nullptr;
    for (QWidget* ancestor = control.parentWidget(); ancestor && ancestor != &scope;
         ancestor = ancestor->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(ancestor)) outermost = area;
    }
    return outermost;
}

// Where `control` stands in `scope` with every scroll area holding it scrolled to its top.
QRect unscrolledRect(QWidget& control, QWidget& scope) {
    QRect rect(control.mapTo(&scope, QPoint(0, 0)), control.size());
    for (QWidget* ancestor = control.parentWidget(); ancestor && ancestor != &scope;
         ancestor = ancestor->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(ancestor)) {
            rect.translate(area->horizontalScrollBar()->value(), area->verticalScrollBar()->value());
        }
    }
    return rect;
}

// Whether `first` is read before `second`: it stands wholly above it, or beside it on the same
// line (their heights overlap) and to its left.
bool readBefore(const QRect& first, const QRect& second) {
    if (first.bottom() < second.top()) return true;
    const bool sameLine = first.top() <= second.bottom() && second.top() <= first.bottom();
    return sameLine && first.right() < second.left();
}

// Puts `items` in reading order, top to bottom and left to right: each next item is one that no
// item left is read before (the topmost of those, then the leftmost). Columns whose rows do not line
// up are read across, line by line, never back up nor leftwards along a line.
//
// Controls of different heights side by side can leave no such item: a short control beside a tall
// one stands wholly above a control of the next column that the tall one shares a line with, and
// that control is read before the tall one. The reading then goes on with the first line: of the
// items that nothing left stands wholly above, the leftmost. Taking the topmost instead had read a
// tall control at the end of a row before the row's first control, to its left.
template <typename Item>
void sortAsRead(std::vector<Item>& items, const std::function<QRect(const Item&)>& rectOf) {
    std::vector<Item> left = std::move(items);
    items.clear();
    const auto topThenLeft = [](const QRect& a, const QRect& b) {
        return std::pair(a.top(), a.left()) < std::pair(b.top(), b.left());
    };
    const auto leftThenTop = [](const QRect& a, const QRect& b) {
        return std::pair(a.left(), a.top()) < std::pair(b.left(), b.top());
    };
    while (!left.empty()) {
        std::size_t chosen = left.size();
        for (std::size_t candidate = 0; candidate < left.size(); ++candidate) {
            const QRect rect = rectOf(left[candidate]);
            const bool first = std::none_of(left.begin(), left.end(), [&](const Item& other) {
                return &other != &left[candidate] && readBefore(rectOf(other), rect);
            });
            if (!first) continue;
            if (chosen == left.size() || topThenLeft(rect, rectOf(left[chosen]))) chosen = candidate;
        }
        if (chosen == left.size()) {
            for (std::size_t candidate = 0; candidate < left.size(); ++candidate) {
                const QRect rect = rectOf(left[candidate]);
                const bool onFirstLine = std::none_of(
                    left.begin(), left.end(), [&](const Item& other) { return rectOf(other).bottom() < rect.top(); });
                if (!onFirstLine) continue;
                if (chosen == left.size() || leftThenTop(rect, rectOf(left[chosen]))) chosen = candidate;
            }
        }
        items.push_back(std::move(left[chosen]));
        left.erase(left.begin() + static_cast<std::ptrdiff_t>(chosen));
    }
}

} // namespace

std::vector<QWidget*> tabStopsAsDrawn(QWidget& scope) {
    std::vector<DrawnBlock> blocks;
    std::vector<QScrollArea*> blockAreas;
    for (QWidget* control : scope.findChildren<QWidget*>()) {
        if (!isDrawnTabStop(*control, scope)) continue;
        QScrollArea* area = outermostScrollArea(*control, scope);
        const DrawnStop stop{control, unscrolledRect(*control, scope)};
        if (!area) {
            blocks.push_back({stop.rect, {stop}});
            blockAreas.push_back(nullptr);
            continue;
        }
        const auto found = std::find(blockAreas.begin(), blockAreas.end(), area);
        if (found != blockAreas.end()) {
            blocks[static_cast<std::size_t>(found - blockAreas.begin())].stops.push_back(stop);
        } else {
            blocks.push_back({QRect(area->mapTo(&scope, QPoint(0, 0)), area->size()), {stop}});
            blockAreas.push_back(area);
        }
    }
    for (auto& block : blocks) {
        sortAsRead<DrawnStop>(block.stops, [](const DrawnStop& stop) { return stop.rect; });
    }
    sortAsRead<DrawnBlock>(blocks, [](const DrawnBlock& block) { return block.rect; });
    std::vector<QWidget*> order;
    for (const auto& block : blocks) {
        for (const auto& stop : block.stops) order.push_back(stop.control);
    }
    return order;
}

bool moveFocusAsDrawn(QWidget& scope, bool next) {
    QWidget* focused = QApplication::focusWidget();
    if (!focused) return false;
    const auto order = tabStopsAsDrawn(scope);
    const auto at = std::find(order.begin(), order.end(), focused);
    if (at == order.end()) return false;
    const auto index = static_cast<std::size_t>(at - order.begin());
    const std::size_t target = next ? (index + 1) % order.size() : (index + order.size() - 1) % order.size();
    order[target]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    scrollFocusedControlIntoView(*order[target]);
    return true;
}

void scrollFocusedControlIntoView(QWidget& control) {
    for (QWidget* ancestor = control.parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(ancestor)) {
            area->ensureWidgetVisible(&control, focusRevealMargin, focusRevealMargin);
        }
        if (ancestor->isWindow()) break;
    }
}

} // namespace ulvo
