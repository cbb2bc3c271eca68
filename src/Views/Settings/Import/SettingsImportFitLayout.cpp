/*
 * Measures a set of widgets and places them in a row or a column. idealWidthOf feeds rowWidth,
 * which decides through fitsInRow which form is used, and rowWidths then divides the row.
 * layoutHeight does both jobs, measuring alone or also placing, so the height reported for a width
 * matches what setGeometry later lays out. The layout owns the items in entries_ but not their
 * widgets.
 */
#include "Views/Settings/Import/SettingsImportFitLayout.h"

#include <QFontMetrics>
#include <QLabel>
#include <QStringList>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace ulvo {

// Takes the widest of the text's lines, split at line breaks. Lines of 80 and 120 in a label with
// no margins and an indent of -1 give 120 + 1 = 121.
int settingsImportUnwrappedWidth(const QLabel& label) {
    const QFontMetrics metrics(label.font());
    int width = 0;
    // The label lays its lines out as the bounding box of the shaped text, which a glyph's
    // fractional advance can make a pixel wider than the rounded advance (a bold "4" in Noto Sans).
    const QRect unbounded(0, 0, 1 << 20, 1 << 20);
    for (const QString& line : label.text().split(QLatin1Char('\n'))) {
        width = std::max({width, metrics.horizontalAdvance(line),
                          metrics.boundingRect(unbounded, Qt::TextWordWrap | label.alignment(), line).width()});
    }
    const QMargins margins = label.contentsMargins();
    // One pixel for fractional advances, which the label rounds up when it draws. An indent of -1
    // means none.
    return width + margins.left() + margins.right() + 2 * label.margin() + std::max(0, label.indent()) + 1;
}

SettingsImportFitLayout::SettingsImportFitLayout(int rowSpacing, int columnSpacing, RowAlignment alignment,
                                                 QWidget* parent)
    : QLayout(parent), rowSpacing_(rowSpacing), columnSpacing_(columnSpacing), alignment_(alignment) {
    setContentsMargins(0, 0, 0, 0);
}

SettingsImportFitLayout::~SettingsImportFitLayout() {
    // Deleting a QWidgetItem leaves its widget alone; the widget belongs to its parent widget.
    for (auto& entry : entries_) delete entry.item;
}

void SettingsImportFitLayout::addFitWidget(QWidget* widget, Role role, std::function<int()> idealWidth) {
    // Gives the widget the layout's parent widget as its parent, which a custom layout has to ask
    // for itself.
    addChildWidget(widget);
    entries_.push_back({new QWidgetItem(widget), role, std::move(idealWidth)});
    invalidate();
}

void SettingsImportFitLayout::addItem(QLayoutItem* item) {
    // Reached through QLayout's own addWidget too; such items count as `natural` and are measured
    // by their own hints.
    entries_.push_back({item, Role::natural, {}});
}

int SettingsImportFitLayout::count() const {
    return static_cast<int>(entries_.size());
}

QLayoutItem* SettingsImportFitLayout::itemAt(int index) const {
    return index >= 0 && index < count() ? entries_[static_cast<std::size_t>(index)].item : nullptr;
}

QLayoutItem* SettingsImportFitLayout::takeAt(int index) {
    // Qt walks a layout by index until it gets null, so an index out of range is an ordinary case.
    // A taken item passes to the caller, and the destructor no longer deletes it.
    if (index < 0 || index >= count()) return nullptr;
    QLayoutItem* item = entries_[static_cast<std::size_t>(index)].item;
    entries_.erase(entries_.begin() + index);
    return item;
}

// The caller's function wins, then the label's unwrapped text, then the item's size hint.
int SettingsImportFitLayout::idealWidthOf(const Entry& entry) const {
    if (entry.idealWidth) return entry.idealWidth();
    if (auto* label = qobject_cast<QLabel*>(entry.item->widget()); label != nullptr) {
        // A one-line label's own hint is the ink of its text, which a digit's advance can exceed.
        if (!label->wordWrap()) return std::max(entry.item->sizeHint().width(), settingsImportUnwrappedWidth(*label));
        return settingsImportUnwrappedWidth(*label);
    }
    return entry.item->sizeHint().width();
}

int SettingsImportFitLayout::rowWidth() const {
    int width = 0;
    int shown = 0;
    int widestShare = 0;
    int shareCount = 0;
    for (const auto& entry : entries_) {
        // Hidden widgets count for neither width nor spacing; the other loops skip them by the
        // same test.
        if (entry.item->isEmpty()) continue;
        ++shown;
        if (entry.role == Role::shares) {
            widestShare = std::max(widestShare, idealWidthOf(entry));
            ++shareCount;
        } else {
            width += idealWidthOf(entry);
        }
    }
    // Sharing widgets get equal widths, so the row needs the widest of them for each.
    width += widestShare * shareCount;
    // A natural item of 50 and shares of 80 and 120 with a spacing of 10 need 50 + 2 * 120 + 2 *
    // 10 = 310.
    return width + std::max(0, shown - 1) * rowSpacing_;
}

bool SettingsImportFitLayout::fitsInRow(int width) const {
    return rowWidth() <= width;
}

std::vector<int> SettingsImportFitLayout::rowWidths(int width) const {
    // One width for each entry, with 0 for empty ones, so that indexes match entries_.
    std::vector<int> widths(entries_.size(), 0);
    int fixed = 0;
    int shown = 0;
    int shareCount = 0;
    int fillCount = 0;
    for (std::size_t index = 0; index < entries_.size(); ++index) {
        const auto& entry = entries_[index];
        if (entry.item->isEmpty()) continue;
        ++shown;
        if (entry.role == Role::shares) {
            ++shareCount;
        } else {
            widths[index] = idealWidthOf(entry);
            fixed += widths[index];
            if (entry.role == Role::fills) ++fillCount;
        }
    }
    // In a width of 400, a natural item of 50 and two shares with a spacing of 10 leave 400 - 50 -
    // 20 = 330, or 165 for each share.
    const int spare = std::max(0, width - fixed - std::max(0, shown - 1) * rowSpacing_);
    for (std::size_t index = 0; index < entries_.size(); ++index) {
        const auto& entry = entries_[index];
        if (entry.item->isEmpty()) continue;
        // Sharing widgets take all the spare width, and `fills` gets some only when there are
        // none. Both divisors are at least 1 here, because the entry itself was counted above. A
        // remainder of the division stays unused at the right.
        if (entry.role == Role::shares) {
            widths[index] = spare / shareCount;
        } else if (entry.role == Role::fills && shareCount == 0) {
            widths[index] += spare / fillCount;
        }
    }
    return widths;
}

int SettingsImportFitLayout::itemHeight(const Entry& entry, int width) const {
    if (entry.item->hasHeightForWidth()) return entry.item->heightForWidth(width);
    return entry.item->sizeHint().height();
}

// With a null `place` it only measures; otherwise it also sets the geometry of the shown items
// inside that rectangle. The returned height includes the margins.
int SettingsImportFitLayout::layoutHeight(int width, const QRect* place) const {
    const QMargins margins = contentsMargins();
    const int inner = std::max(0, width - margins.left() - margins.right());
    const int left = place ? place->x() + margins.left() : 0;
    const int top = place ? place->y() + margins.top() : 0;
    int height = 0;
    if (fitsInRow(inner)) {
        const auto widths = rowWidths(inner);
        for (std::size_t index = 0; index < entries_.size(); ++index) {
            if (entries_[index].item->isEmpty()) continue;
            height = std::max(height, itemHeight(entries_[index], widths[index]));
        }
        if (place) {
            int x = left;
            for (std::size_t index = 0; index < entries_.size(); ++index) {
                const auto& entry = entries_[index];
                if (entry.item->isEmpty()) continue;
                // A shorter item keeps its own height. Centred in a row 30 high, an item of 20
                // starts 5 below the top.
                const int itemHeightHere = std::min(height, itemHeight(entry, widths[index]));
                const int y = alignment_ == RowAlignment::center ? top + (height - itemHeightHere) / 2 : top;
                entry.item->setGeometry(QRect(x, y, widths[index], itemHeightHere));
                x += widths[index] + rowSpacing_;
            }
        }
    } else {
        bool first = true;
        for (const auto& entry : entries_) {
            if (entry.item->isEmpty()) continue;
            // Spacing goes only between shown items: heights of 20 and 30 with a spacing of 6 make
            // 56.
            if (!first) height += columnSpacing_;
            first = false;
            const int itemWidth = entry.role == Role::natural ? std::min(inner, idealWidthOf(entry)) : inner;
            const int itemHeightHere = itemHeight(entry, itemWidth);
            // `height` is still the offset of this item here, so it has to be placed before its
            // own height is added.
            if (place) entry.item->setGeometry(QRect(left, top + height, itemWidth, itemHeightHere));
            height += itemHeightHere;
        }
    }
    return height + margins.top() + margins.bottom();
}

QSize SettingsImportFitLayout::sizeHint() const {
    const QMargins margins = contentsMargins();
    // The margins are added because layoutHeight takes them off again; the row then fits exactly
    // and is the form measured.
    const int width = rowWidth() + margins.left() + margins.right();
    return {width, layoutHeight(width, nullptr)};
}

QSize SettingsImportFitLayout::minimumSize() const {
    // As narrow as the narrowest useful width of its widgets. The height that goes with a width
    // comes from heightForWidth; the minimum only asks for the row's height, so that a column
    // measured at this small width does not make the widget's parents taller than they need be.
    int width = 0;
    for (const auto& entry : entries_) {
        if (entry.item->isEmpty()) continue;
        // A widget with a minimum of 240 counts as 160 and one of 90 as 90, so one wide widget
        // cannot hold the whole layout wide.
        width = std::max(width, std::min(entry.item->minimumSize().width(), 160));
    }
    const QMargins margins = contentsMargins();
    width += margins.left() + margins.right();
    const int rowHeight = layoutHeight(rowWidth() + margins.left() + margins.right(), nullptr);
    return {width, rowHeight};
}

int SettingsImportFitLayout::heightForWidth(int width) const {
    return layoutHeight(width, nullptr);
}

void SettingsImportFitLayout::setGeometry(const QRect& rect) {
    // The base class stores the rectangle that geometry() returns; the call after it moves the
    // widgets.
    QLayout::setGeometry(rect);
    layoutHeight(rect.width(), &rect);
}

} // namespace ulvo
