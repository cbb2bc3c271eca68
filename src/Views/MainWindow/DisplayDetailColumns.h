#pragma once

#include <QWidget>
#include <memory>

#include "Models/Navigation/MainWindowNavigation.h"

class QBoxLayout;
class QVBoxLayout;

namespace ulvo {

class DisplayDetailForm;
class StoreBinding;

// The two-column area of the Modes, Display and Support pages. It measures its own width and
// records it as the page's content width in the form's state; at 690 points or more its columns
// sit side by side (20 apart, at least 240 and 260 wide, sharing what is left, top-aligned),
// narrower they stack (18 apart, 16 on the Display page). Items inside a column are 26 apart. The
// width is counted in text-size units (divided by the text scale): at a larger text size the
// columns stack sooner, so a column never holds text too large for it.
// The page puts its sections into `firstColumn()` and `secondColumn()`. Main thread only; the form
// outlives it.
class DisplayDetailColumns final : public QWidget {
public:
    DisplayDetailColumns(DisplayDetailForm& form, MainWindowTaskRoute route, QWidget* parent = nullptr);
    ~DisplayDetailColumns() override;

    QVBoxLayout* firstColumn() const { return first_; }
    QVBoxLayout* secondColumn() const { return second_; }
    QWidget& firstColumnWidget() const { return *firstWidget_; }
    QWidget& secondColumnWidget() const { return *secondWidget_; }
    bool isWide() const { return isWide_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void arrange(bool wide);
    bool isWideAt(double width) const;

    DisplayDetailForm& form_;
    MainWindowTaskRoute route_;
    QBoxLayout* row_ = nullptr;
    QWidget* firstWidget_ = nullptr;
    QWidget* secondWidget_ = nullptr;
    QVBoxLayout* first_ = nullptr;
    QVBoxLayout* second_ = nullptr;
    bool isWide_ = false;
    std::unique_ptr<StoreBinding> binding_;
};

} // namespace ulvo
