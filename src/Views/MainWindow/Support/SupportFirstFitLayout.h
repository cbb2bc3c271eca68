#pragma once

#include <QLayout>
#include <QList>

namespace ulvo {

// Lays its items out side by side when their natural widths (and the spacing between them) fit
// the width it is given, otherwise one under the other, each as wide as the layout. Side by side
// the items stand top-aligned or centred, each at its natural width except the last, which takes
// the rest. Main thread only.
class SupportFirstFitLayout final : public QLayout {
public:
    enum class RowAlignment { top, centre };

    SupportFirstFitLayout(double rowSpacing, double columnSpacing, RowAlignment rowAlignment,
                          QWidget* parent = nullptr);
    ~SupportFirstFitLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }

    // Whether the items stand side by side at `width`.
    bool fitsSideBySide(int width) const;

private:
    int naturalRowWidth() const;
    int arrange(const QRect& rect, bool apply) const;

    QList<QLayoutItem*> items_;
    double rowSpacing_;
    double columnSpacing_;
    RowAlignment rowAlignment_;
};

} // namespace ulvo
