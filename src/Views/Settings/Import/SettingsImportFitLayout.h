#pragma once

#include <QLayout>
#include <functional>
#include <vector>

class QLabel;

namespace ulvo {

// Puts its widgets side by side in one row when their ideal widths fit the width it is given, and
// otherwise stacks the same widgets, in the same order, in a leading-aligned column: the two-way
// layout of the import preview's headers, rows and footers. A word-wrapped label's ideal width is
// that of its longest line unwrapped, so a row is chosen only when no text in it has to wrap.
// Main thread only.
class SettingsImportFitLayout final : public QLayout {
public:
    enum class Role {
        // Its ideal width in a row; in a column its ideal width, at most the whole width.
        natural,
        // In a row it also takes the width the others leave (a flexible space after it); in a
        // column the whole width.
        fills,
        // The row's width shared equally with the other sharing widgets; in a column the whole width.
        shares,
    };
    enum class RowAlignment { top, center };

    SettingsImportFitLayout(int rowSpacing, int columnSpacing, RowAlignment alignment, QWidget* parent = nullptr);
    ~SettingsImportFitLayout() override;

    // `idealWidth`, when given, replaces the widget's own ideal width.
    void addFitWidget(QWidget* widget, Role role, std::function<int()> idealWidth = {});
    // Whether the widgets stand in one row at `width`.
    bool fitsInRow(int width) const;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }

private:
    struct Entry {
        QLayoutItem* item;
        Role role;
        std::function<int()> idealWidth;
    };
    int idealWidthOf(const Entry& entry) const;
    int rowWidth() const;
    // Widths of the entries in a row of `width`.
    std::vector<int> rowWidths(int width) const;
    int itemHeight(const Entry& entry, int width) const;
    int layoutHeight(int width, const QRect* place) const;

    int rowSpacing_;
    int columnSpacing_;
    RowAlignment alignment_;
    std::vector<Entry> entries_;
};

// The width of `label`'s longest line set on one line, with its margins.
int settingsImportUnwrappedWidth(const QLabel& label);

} // namespace ulvo
