#pragma once

#include <QAbstractListModel>
#include <QVariant>
#include <algorithm>
#include <cstddef>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "Foundation/Published.h"

namespace ulvo {

// A Qt list model over a published vector: one row per element, kept in step with every value the
// property publishes. A new value is compared with the rows shown: the common head and tail stay,
// the rows in between are removed and inserted, and rows of equal position whose element changed
// report a data change, so selections and scroll positions in the view survive routine updates.
// `data` answers a role for one element. Main thread only; the property must outlive the model
// (or the model is destroyed first, which ends its subscription).
template <typename Element>
class PublishedListModel final : public QAbstractListModel {
public:
    using DataFunction = std::function<QVariant(const Element&, int role)>;

    PublishedListModel(const Published<std::vector<Element>>& property, DataFunction data, QObject* parent = nullptr)
        : QAbstractListModel(parent), data_(std::move(data)) {
        subscription_.emplace(property.subscribe([this](const std::vector<Element>& value) { follow(value); }));
    }
    ~PublishedListModel() override { subscription_.reset(); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : static_cast<int>(rows_.size());
    }

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override {
        if (!index.isValid() || index.row() < 0 || static_cast<std::size_t>(index.row()) >= rows_.size()) {
            return {};
        }
        return data_(rows_[static_cast<std::size_t>(index.row())], role);
    }

    // The element shown in `row`, none outside the list.
    std::optional<Element> element(int row) const {
        if (row < 0 || static_cast<std::size_t>(row) >= rows_.size()) {
            return std::nullopt;
        }
        return rows_[static_cast<std::size_t>(row)];
    }

private:
    void follow(const std::vector<Element>& next) {
        const std::size_t oldSize = rows_.size();
        const std::size_t newSize = next.size();
        std::size_t head = 0;
        while (head < oldSize && head < newSize && rows_[head] == next[head]) {
            ++head;
        }
        std::size_t tail = 0;
        while (tail < oldSize - head && tail < newSize - head &&
               rows_[oldSize - 1 - tail] == next[newSize - 1 - tail]) {
            ++tail;
        }
        // Rows [head, oldSize - tail) are replaced by next [head, newSize - tail). The overlap
        // keeps its rows and reports changed data; the rest is removed or inserted.
        const std::size_t oldMiddle = oldSize - head - tail;
        const std::size_t newMiddle = newSize - head - tail;
        const std::size_t kept = std::min(oldMiddle, newMiddle);
        if (oldMiddle > kept) {
            const int first = static_cast<int>(head + kept);
            beginRemoveRows(QModelIndex(), first, first + static_cast<int>(oldMiddle - kept) - 1);
            rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(head + kept),
                        rows_.begin() + static_cast<std::ptrdiff_t>(head + oldMiddle));
            endRemoveRows();
        } else if (newMiddle > kept) {
            const int first = static_cast<int>(head + kept);
            beginInsertRows(QModelIndex(), first, first + static_cast<int>(newMiddle - kept) - 1);
            rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(head + kept),
                         next.begin() + static_cast<std::ptrdiff_t>(head + kept),
                         next.begin() + static_cast<std::ptrdiff_t>(head + newMiddle));
            endInsertRows();
        }
        if (kept > 0) {
            std::copy(next.begin() + static_cast<std::ptrdiff_t>(head),
                      next.begin() + static_cast<std::ptrdiff_t>(head + kept),
                      rows_.begin() + static_cast<std::ptrdiff_t>(head));
            emit dataChanged(index(static_cast<int>(head)), index(static_cast<int>(head + kept) - 1));
        }
    }

    DataFunction data_;
    std::vector<Element> rows_;
    std::optional<Subscription> subscription_;
};

} // namespace ulvo
