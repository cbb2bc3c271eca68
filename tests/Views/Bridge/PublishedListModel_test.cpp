/*
 * Checks that a list model bound to a published vector shows the vector's rows and answers an
 * assignment with narrow insert, remove and change signals. The fixture holds the rows and the
 * model built on them; a test assigns new rows and reads the model straight after, without running
 * an event loop. The steps of the longer test form a chain, each starting from the rows the one
 * before left, so their order matters. A log connected to the model collects the signalled ranges
 * and is cleared before each step.
 */
#include <QCoreApplication>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Foundation/Published.h"
#include "Views/Bridge/PublishedListModel.h"

namespace ulvo::test {
namespace {

struct ListRow {
    int id;
    std::string name;
    // Compares both fields, so {2, "B"} and {2, "Bee"} are different rows although the id is the
    // same.
    bool operator==(const ListRow&) const = default;
};

std::vector<std::string> shownNames(const QAbstractItemModel& model) {
    std::vector<std::string> names;
    for (int row = 0; row < model.rowCount(); ++row) {
        names.push_back(model.data(model.index(row, 0)).toString().toStdString());
    }
    return names;
}

// The row ranges of the structural signals a model emits, in order.
struct ModelSignalLog {
    // Each pair is the first and last row, both inclusive: two rows appended after four give {4,
    // 5}.
    std::vector<std::pair<int, int>> inserted, removed, changed;
    int resets = 0;

    explicit ModelSignalLog(QAbstractItemModel& model) {
        // The model is the context object, so these connections end with the model and not with
        // the log: the model must not signal once the log is gone.
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, &model,
                         [this](const QModelIndex&, int first, int last) { inserted.emplace_back(first, last); });
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved, &model,
                         [this](const QModelIndex&, int first, int last) { removed.emplace_back(first, last); });
        QObject::connect(&model, &QAbstractItemModel::dataChanged, &model,
                         [this](const QModelIndex& first, const QModelIndex& last) {
                             changed.emplace_back(first.row(), last.row());
                         });
        QObject::connect(&model, &QAbstractItemModel::modelReset, &model, [this] { ++resets; });
    }
    void clear() {
        inserted.clear();
        removed.clear();
        changed.clear();
        resets = 0;
    }
};

std::vector<std::pair<int, int>> expectedRange(int first, int last) {
    // A negative first row means no signal at all. Otherwise exactly one is expected, so {4, 4}
    // and {5, 5} in place of {4, 5} would fail.
    if (first < 0) return {};
    return {{first, last}};
}

class PublishedListModelTest : public ::testing::Test {
protected:
    // The application keeps references to argc and argv, so they are declared before it and
    // outlive it. The rows come before the model for the same reason.
    int argc = 1;
    char name[8] = "ulvo";
    char* argv[2] = {name, nullptr};
    QCoreApplication application{argc, argv};
    Published<std::vector<ListRow>> rows{std::vector<ListRow>{{1, "A"}, {2, "B"}, {3, "C"}}};
    PublishedListModel<ListRow> model{rows, [](const ListRow& row, int role) -> QVariant {
                                          if (role != Qt::DisplayRole) return {};
                                          return QString::fromStdString(row.name);
                                      }};
};

TEST_F(PublishedListModelTest, StartsWithTheCurrentValue) {
    EXPECT_EQ(shownNames(model), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_FALSE(model.data(model.index(0, 0), Qt::ToolTipRole).isValid());
    // Three rows are numbered 0 to 2, so 3 is the first row past the end.
    EXPECT_FALSE(model.element(3).has_value());
    EXPECT_EQ(model.element(1)->id, 2);
}

TEST_F(PublishedListModelTest, FollowsInsertsRemovalsAndChangesWithNarrowSignals) {
    struct Change {
        const char* what;
        std::vector<ListRow> next;
        std::vector<std::string> shown;
        // Expected signal ranges, -1 when the signal must not come.
        int insertedFirst, insertedLast, removedFirst, removedLast, changedFirst, changedLast;
        bool reset;
    };
    // Rows that both lists share at their ends stay out of the signals. In "replace two by one" D
    // stays in front and E and F behind; of the two rows between, row 1 changes from Bee to G and
    // row 2, C, is removed. Emptying the list is a removal of rows 0 to 3, not a reset.
    const Change changes[] = {
        {"insert in the middle",
         {{1, "A"}, {4, "D"}, {2, "B"}, {3, "C"}},
         {"A", "D", "B", "C"},
         1,
         1,
         -1,
         -1,
         -1,
         -1,
         false},
        {"append two",
         {{1, "A"}, {4, "D"}, {2, "B"}, {3, "C"}, {5, "E"}, {6, "F"}},
         {"A", "D", "B", "C", "E", "F"},
         4,
         5,
         -1,
         -1,
         -1,
         -1,
         false},
        {"remove the head",
         {{4, "D"}, {2, "B"}, {3, "C"}, {5, "E"}, {6, "F"}},
         {"D", "B", "C", "E", "F"},
         -1,
         -1,
         0,
         0,
         -1,
         -1,
         false},
        {"rename one",
         {{4, "D"}, {2, "Bee"}, {3, "C"}, {5, "E"}, {6, "F"}},
         {"D", "Bee", "C", "E", "F"},
         -1,
         -1,
         -1,
         -1,
         1,
         1,
         false},
        {"replace two by one",
         {{4, "D"}, {7, "G"}, {5, "E"}, {6, "F"}},
         {"D", "G", "E", "F"},
         -1,
         -1,
         2,
         2,
         1,
         1,
         false},
        {"same value again",
         {{4, "D"}, {7, "G"}, {5, "E"}, {6, "F"}},
         {"D", "G", "E", "F"},
         -1,
         -1,
         -1,
         -1,
         -1,
         -1,
         false},
        {"empty", {}, {}, -1, -1, 0, 3, -1, -1, false},
        {"from empty", {{8, "H"}}, {"H"}, 0, 0, -1, -1, -1, -1, false},
    };
    ModelSignalLog log(model);
    for (const auto& change : changes) {
        SCOPED_TRACE(change.what);
        log.clear();
        rows = change.next;
        EXPECT_EQ(shownNames(model), change.shown);
        EXPECT_EQ(log.inserted, expectedRange(change.insertedFirst, change.insertedLast));
        EXPECT_EQ(log.removed, expectedRange(change.removedFirst, change.removedLast));
        EXPECT_EQ(log.changed, expectedRange(change.changedFirst, change.changedLast));
        EXPECT_EQ(log.resets > 0, change.reset);
    }
}

} // namespace
} // namespace ulvo::test
