/*
 * Lays a page's two columns side by side or stacks them, depending on the width and the text size.
 * One box layout serves both forms: arrange() turns its direction and sets the spacing and minimum
 * widths. The measured width is stored in the form's state, so an area built later for the same
 * page starts in the fitting form. Resizes and environment changes both decide through isWideAt().
 */
#include "Views/MainWindow/DisplayDetailColumns.h"

#include <QBoxLayout>
#include <QResizeEvent>

#include "Models/MainWindow/DisplayDetailFormLayout.h"
#include "Models/MainWindow/DisplayDetailFormState.h"
#include "Views/Bridge/StoreBinding.h"
#include "Views/Components/ViewContext.h"
#include "Views/MainWindow/DisplayDetailForm.h"

namespace ulvo {

namespace {

// Gives the place in the form's state that holds this page's width, for reading and writing. The
// return after the switch covers a value outside the enum.
double* columnAreaWidth(DisplayDetailFormState& state, MainWindowTaskRoute route) {
    switch (route) {
    case MainWindowTaskRoute::adjust: return &state.adjustContentWidth;
    case MainWindowTaskRoute::modes: return &state.modesContentWidth;
    case MainWindowTaskRoute::display: return &state.displayContentWidth;
    case MainWindowTaskRoute::support: return &state.supportContentWidth;
    }
    return &state.supportContentWidth;
}

QVBoxLayout* makeDetailColumn(QWidget* column) {
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(static_cast<int>(DisplayDetailFormLayout::columnContentSpacing));
    layout->setAlignment(Qt::AlignTop);
    return layout;
}

} // namespace

DisplayDetailColumns::DisplayDetailColumns(DisplayDetailForm& form, MainWindowTaskRoute route, QWidget* parent)
    : QWidget(parent), form_(form), route_(route) {
    setObjectName(QStringLiteral("detailColumns"));
    row_ = new QBoxLayout(QBoxLayout::TopToBottom, this);
    row_->setContentsMargins(0, 0, 0, 0);
    firstWidget_ = new QWidget(this);
    firstWidget_->setObjectName(QStringLiteral("firstColumn"));
    secondWidget_ = new QWidget(this);
    secondWidget_->setObjectName(QStringLiteral("secondColumn"));
    first_ = makeDetailColumn(firstWidget_);
    second_ = makeDetailColumn(secondWidget_);
    row_->addWidget(firstWidget_, 1, Qt::AlignTop);
    row_->addWidget(secondWidget_, 1, Qt::AlignTop);
    // The page's last measured width decides until this area measures its own (0: narrow).
    const bool wide = isWideAt(*columnAreaWidth(form_.formState(), route_));
    // Set to the opposite on purpose: arrange() returns early when nothing changes, and the first
    // call has to apply its spacing and minimum widths. For a narrow start isWide_ is true here,
    // and arrange(false) then stacks the columns.
    isWide_ = !wide;
    arrange(wide);
    // A new text size changes what fits side by side without changing the width.
    binding_ = std::make_unique<StoreBinding>(form_.context().mainQueue(), [this] {
        if (width() > 0) arrange(isWideAt(width()));
    });
    form_.context().watchEnvironment(*binding_);
}

DisplayDetailColumns::~DisplayDetailColumns() = default;

// A width of 800 at text scale 1.25 counts as 640, below the limit of 690, so the columns stack;
// at scale 1 they stand side by side. A scale of zero or less is ignored, which avoids dividing by
// zero.
bool DisplayDetailColumns::isWideAt(double width) const {
    const double scale = form_.context().textScale();
    return DisplayDetailFormLayout::isWide(scale > 0 ? width / scale : width);
}

void DisplayDetailColumns::arrange(bool wide) {
    if (wide == isWide_) return;
    isWide_ = wide;
    if (wide) {
        row_->setDirection(QBoxLayout::LeftToRight);
        row_->setSpacing(static_cast<int>(DisplayDetailFormLayout::wideColumnSpacing));
        firstWidget_->setMinimumWidth(static_cast<int>(DisplayDetailFormLayout::firstColumnMinimumWidth));
        secondWidget_->setMinimumWidth(static_cast<int>(DisplayDetailFormLayout::secondColumnMinimumWidth));
    } else {
        row_->setDirection(QBoxLayout::TopToBottom);
        row_->setSpacing(static_cast<int>(route_ == MainWindowTaskRoute::display
                                              ? DisplayDetailFormLayout::narrowDisplayColumnSpacing
                                              : DisplayDetailFormLayout::narrowColumnSpacing));
        // Takes back the minimums of the wide form, which would otherwise keep stacked columns
        // from becoming narrower than that.
        firstWidget_->setMinimumWidth(0);
        secondWidget_->setMinimumWidth(0);
    }
}

void DisplayDetailColumns::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    double& width = *columnAreaWidth(form_.formState(), route_);
    const double measured = event->size().width();
    // An equal width needs no work, as when only the height changed: the constructor or an earlier
    // resize has already arranged the columns from this stored value.
    if (measured == width) return;
    width = measured;
    arrange(isWideAt(measured));
}

} // namespace ulvo
