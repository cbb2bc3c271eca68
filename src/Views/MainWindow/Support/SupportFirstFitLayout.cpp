/*
 * A layout that places its shown items in one row if they fit the width, and in a column if not.
 * naturalRowWidth() supplies the width that decides, and arrange() does the work in both modes:
 * heightForWidth() runs it only to measure, setGeometry() runs it to place. Sharing that one path
 * keeps the height the layout asks for equal to the height it uses at the same width. Empty items,
 * such as hidden widgets, take neither room nor spacing.
 */
#include "Views/MainWindow/Support/SupportFirstFitLayout.h"

#include <QWidget>
#include <algorithm>
#include <cmath>
#include <vector>

namespace ulvo {
namespace {

// An item whose height follows its width takes the height it asks for at the width it is given:
// its minimum size is its height at its least width (a title wrapped a word a line), which as a
// floor had left a wide item as tall as that, with empty room under its text.
int firstFitItemHeight(QLayoutItem* item, int width) {
    if (item->hasHeightForWidth()) return item->heightForWidth(width);
    return item->sizeHint().height();
}

} // namespace

SupportFirstFitLayout::SupportFirstFitLayout(double rowSpacing, double columnSpacing, RowAlignment rowAlignment,
                                             QWidget* parent)
    : QLayout(parent), rowSpacing_(rowSpacing), columnSpacing_(columnSpacing), rowAlignment_(rowAlignment) {
    setContentsMargins(0, 0, 0, 0);
}

// The layout owns its items, and takeAt(0) returns null once the list is empty, which ends the
// loop. Deleting an item does not delete its widget, which belongs to its parent.
SupportFirstFitLayout::~SupportFirstFitLayout() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void SupportFirstFitLayout::addItem(QLayoutItem* item) {
    items_.append(item);
}

int SupportFirstFitLayout::count() const {
    return static_cast<int>(items_.size());
}

QLayoutItem* SupportFirstFitLayout::itemAt(int index) const {
    return index >= 0 && index < items_.size() ? items_.at(index) : nullptr;
}

QLayoutItem* SupportFirstFitLayout::takeAt(int index) {
    // Ownership of the item passes to the caller. An index out of range gives null, as Qt expects
    // when it walks a layout.
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

int SupportFirstFitLayout::naturalRowWidth() const {
    int width = 0;
    int shown = 0;
    for (QLayoutItem* item : items_) {
        if (item->isEmpty()) continue;
        width += item->sizeHint().width();
        ++shown;
    }
    // The total spacing is rounded up: items of 100, 80 and 60 with a spacing of 7.5 need 240 + 15
    // = 255. The max() keeps the gap count from going negative when nothing is shown.
    return width + static_cast<int>(std::ceil(std::max(0, shown - 1) * rowSpacing_));
}

bool SupportFirstFitLayout::fitsSideBySide(int width) const {
    return naturalRowWidth() <= width;
}

QSize SupportFirstFitLayout::sizeHint() const {
    // At its natural width the row fits by definition, so the hint is the height of a single row.
    const int width = naturalRowWidth();
    return {width, heightForWidth(width)};
}

// The column is the narrowest form, so the widest single item sets the least width: minimum widths
// of 40 and 70 give 70, not 110.
QSize SupportFirstFitLayout::minimumSize() const {
    int width = 0;
    for (QLayoutItem* item : items_) {
        if (!item->isEmpty()) width = std::max(width, item->minimumSize().width());
    }
    return {width, heightForWidth(std::max(width, 1))};
}

int SupportFirstFitLayout::heightForWidth(int width) const {
    return arrange(QRect(0, 0, width, 0), false);
}

void SupportFirstFitLayout::setGeometry(const QRect& rect) {
    // The base class records the rectangle, which geometry() returns later.
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int SupportFirstFitLayout::arrange(const QRect& rect, bool apply) const {
    std::vector<QLayoutItem*> shown;
    for (QLayoutItem* item : items_) {
        if (!item->isEmpty()) shown.push_back(item);
    }
    if (shown.empty()) return 0;
    if (fitsSideBySide(rect.width())) {
        int rowHeight = 0;
        std::vector<int> widths;
        int used = 0;
        for (std::size_t index = 0; index < shown.size(); ++index) {
            int width = shown[index]->sizeHint().width();
            // The last item takes what is left: in a width of 300 with items of 100 and 80 and a
            // spacing of 8, `used` is 108 and the last item gets 192.
            if (index + 1 == shown.size()) width = std::max(width, rect.width() - used);
            widths.push_back(width);
            rowHeight = std::max(rowHeight, firstFitItemHeight(shown[index], width));
            used += width + static_cast<int>(std::round(rowSpacing_));
        }
        if (apply) {
            int x = rect.x();
            for (std::size_t index = 0; index < shown.size(); ++index) {
                const int height = firstFitItemHeight(shown[index], widths[index]);
                // Centring splits the spare height: an item 24 high in a row of 40 starts 8 pixels
                // down.
                const int y = rowAlignment_ == RowAlignment::top ? rect.y() : rect.y() + (rowHeight - height) / 2;
                shown[index]->setGeometry(QRect(x, y, widths[index], height));
                x += widths[index] + static_cast<int>(std::round(rowSpacing_));
            }
        }
        return rowHeight;
    }
    int y = rect.y();
    for (std::size_t index = 0; index < shown.size(); ++index) {
        const int natural = shown[index]->sizeHint().width();
        // Items that expand or wrap take the full width. Others keep their natural width up to
        // that limit: in 200 pixels, 90 stays 90 and 260 becomes 200.
        const int width = shown[index]->expandingDirections() & Qt::Horizontal || shown[index]->hasHeightForWidth()
                              ? rect.width()
                              : std::min(natural, rect.width());
        const int height = firstFitItemHeight(shown[index], width);
        if (apply) shown[index]->setGeometry(QRect(rect.x(), y, width, height));
        y += height;
        // Spacing goes only between items, so heights of 20 and 30 with a spacing of 6 return 56.
        if (index + 1 < shown.size()) y += static_cast<int>(std::round(columnSpacing_));
    }
    return y - rect.y();
}

} // namespace ulvo
