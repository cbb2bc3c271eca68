#include "Views/Components/DrawnFocusOrder.h"

#include <QApplication>
#include <QLayout>
#include <QRect>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>
#include <algorithm>
#include <optional>
#include <set>
#include <utility>

namespace ulvo {

namespace {

// Room kept around a control brought into view, so its focus ring shows too.
constexpr int focusRevealMargin = 8;

// A control Tab stops at, or a block of them drawn together: a widget holding controls (a card,
// a column, a scroll area's page) or a row or column of its layout. A block is read whole, its
// inner blocks in reading order, before the block read after it.
struct DrawnBlock {
    // Where it stands in `scope` with every scroll area holding it scrolled to its top.
    QRect rect;
    // The control itself, read before what it holds; none for a block that only holds controls.
    QWidget* stop = nullptr;
    std::vector<DrawnBlock> inner;
};

bool isDrawnTabStop(QWidget& control, QWidget& scope) {
    if ((control.focusPolicy() & Qt::TabFocus) != Qt::TabFocus || control.focusProxy()) return false;
    if (!control.isEnabled() || !control.isVisibleTo(&scope) || control.window() != scope.window()) return false;
    return control.width() > 0 && control.height() > 0;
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

// Puts the blocks side by side in one holder in reading order, top to bottom and left to right: each
// next block is one that no block left is read before (the topmost of those, then the leftmost).
// Controls laid out together in one holder are read line by line, never back up nor leftwards along
// a line.
//
// Controls of different heights side by side can leave no such block: a short control beside a tall
// one stands wholly above a control of the next column that the tall one shares a line with, and
// that control is read before the tall one. The reading then goes on with the first line: of the
// blocks that nothing left stands wholly above, the leftmost. Taking the topmost instead had read a
// tall control at the end of a row before the row's first control, to its left.
void sortDrawnBlocks(std::vector<DrawnBlock>& blocks) {
    std::vector<DrawnBlock> left = std::move(blocks);
    blocks.clear();
    const auto topThenLeft = [](const QRect& a, const QRect& b) {
        return std::pair(a.top(), a.left()) < std::pair(b.top(), b.left());
    };
    const auto leftThenTop = [](const QRect& a, const QRect& b) {
        return std::pair(a.left(), a.top()) < std::pair(b.left(), b.top());
    };
    while (!left.empty()) {
        std::size_t chosen = left.size();
        for (std::size_t candidate = 0; candidate < left.size(); ++candidate) {
            const QRect rect = left[candidate].rect;
            const bool first = std::none_of(left.begin(), left.end(), [&](const DrawnBlock& other) {
                return &other != &left[candidate] && readBefore(other.rect, rect);
            });
            if (!first) continue;
            if (chosen == left.size() || topThenLeft(rect, left[chosen].rect)) chosen = candidate;
        }
        if (chosen == left.size()) {
            for (std::size_t candidate = 0; candidate < left.size(); ++candidate) {
                const QRect rect = left[candidate].rect;
                const bool onFirstLine = std::none_of(left.begin(), left.end(), [&](const DrawnBlock& other) {
                    return other.rect.bottom() < rect.top();
                });
                if (!onFirstLine) continue;
                if (chosen == left.size() || leftThenTop(rect, left[chosen].rect)) chosen = candidate;
            }
        }
        blocks.push_back(std::move(left[chosen]));
        left.erase(left.begin() + static_cast<std::ptrdiff_t>(chosen));
    }
}

std::vector<DrawnBlock> heldDrawnBlocks(QWidget& holder, QWidget& scope);

// `widget` with what it holds, or nothing when it holds no control Tab stops at.
std::optional<DrawnBlock> drawnBlockOf(QWidget& widget, QWidget& scope) {
    if (widget.isWindow() || !widget.isVisibleTo(&scope)) return std::nullopt;
    DrawnBlock block{unscrolledRect(widget, scope), isDrawnTabStop(widget, scope) ? &widget : nullptr,
                     heldDrawnBlocks(widget, scope)};
    // A scrolling page that holds controls is read through them: a stop on the area itself draws
    // nothing, and a screen reader told of its focus heard a nameless pane, not the control after it.
    if (block.stop && !block.inner.empty() && qobject_cast<QScrollArea*>(&widget)) block.stop = nullptr;
    if (!block.stop && block.inner.empty()) return std::nullopt;
    return block;
}

// The blocks of `layout`'s items: a widget as its own block, a nested layout (a column of a row of
// columns, a row of a column) as one block around its items.
void appendLayoutBlocks(QLayout& layout, QWidget& scope, std::set<QWidget*>& placed, std::vector<DrawnBlock>& into) {
    for (int index = 0; index < layout.count(); ++index) {
        QLayoutItem* item = layout.itemAt(index);
        if (!item) continue;
        if (QWidget* widget = item->widget()) {
            placed.insert(widget);
            if (auto block = drawnBlockOf(*widget, scope)) into.push_back(std::move(*block));
        } else if (QLayout* nested = item->layout()) {
            DrawnBlock group;
            appendLayoutBlocks(*nested, scope, placed, group.inner);
            if (group.inner.empty()) continue;
            for (const auto& inner : group.inner) group.rect = group.rect.united(inner.rect);
            sortDrawnBlocks(group.inner);
            into.push_back(std::move(group));
        }
    }
}

// The blocks `holder` draws, in reading order: those its layout arranges, then any child it places
// itself.
std::vector<DrawnBlock> heldDrawnBlocks(QWidget& holder, QWidget& scope) {
    std::vector<DrawnBlock> blocks;
    std::set<QWidget*> placed;
    if (QLayout* layout = holder.layout()) appendLayoutBlocks(*layout, scope, placed, blocks);
    for (QObject* child : holder.children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (!widget || placed.count(widget)) continue;
        if (auto block = drawnBlockOf(*widget, scope)) blocks.push_back(std::move(*block));
    }
    sortDrawnBlocks(blocks);
    return blocks;
}

void appendReadOrder(const std::vector<DrawnBlock>& blocks, std::vector<QWidget*>& order) {
    for (const auto& block : blocks) {
        if (block.stop) order.push_back(block.stop);
        appendReadOrder(block.inner, order);
    }
}

} // namespace

std::vector<QWidget*> tabStopsAsDrawn(QWidget& scope) {
    std::vector<QWidget*> order;
    appendReadOrder(heldDrawnBlocks(scope, scope), order);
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
