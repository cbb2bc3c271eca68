/*
 * Shows what the store knows about one display's colour state as two labelled rows, or as nothing.
 * The constructor hands render() to a StoreBinding and names the parts of the state to watch;
 * render() then empties the layout, asks the diagnostics facet for the observation and builds the
 * rows again from the resulting model. Without a model the layout stays empty, which is what
 * isEmpty() reports.
 */
#include "Views/MainWindow/Display/DisplayStateObservationRows.h"

#include <QLabel>
#include <QVBoxLayout>

#include "Models/MainWindow/Display/DisplayStateObservationRowsModel.h"
#include "Services/DisplayStore/DisplayStoreDiagnosticOperations.h"
#include "Services/DisplayStore/DisplayStoreState.h"
#include "Views/Bridge/StoreBinding.h"
#include "Views/Components/ViewContext.h"
#include "Views/MainWindow/Display/DisplayColorSectionKit.h"

namespace ulvo {

DisplayStateObservationRows::DisplayStateObservationRows(ViewContext& context, DisplayID displayID, QWidget* parent)
    : QWidget(parent), context_(context), displayID_(displayID) {
    rows_ = new QVBoxLayout(this);
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(8);
    // rows_ has to exist by now, because render() clears it and renderNow() below draws for the
    // first time. The callback captures this, and the widget itself owns the binding.
    binding_ = std::make_unique<StoreBinding>(context.mainQueue(), [this] { render(); });
    binding_->watch(context.state().colorProfileStates);
    binding_->watch(context.state().displayColorSpaceNames);
    binding_->watch(context.state().displayIDsWithExternalProfileChange);
    context.watchEnvironment(*binding_);
    binding_->renderNow();
}

// Defined here because the header only forward-declares StoreBinding, and unique_ptr needs the
// complete type to delete it.
DisplayStateObservationRows::~DisplayStateObservationRows() = default;

bool DisplayStateObservationRows::isEmpty() const {
    return rows_->count() == 0;
}

void DisplayStateObservationRows::render() {
    // Clearing comes before the model is checked, so an observation that goes away takes its rows
    // with it.
    clearDisplayColorLayout(rows_);
    const auto model = DisplayStateObservationRowsModel::make(
        context_.facets().diagnostics.displayStateObservation(displayID_), context_.language());
    if (!model) return;

    auto* colorSpace =
        makeDisplayColorText(this, context_, QString::fromStdString(model->colorSpaceValue), FontStyle::callout, true);
    colorSpace->setAlignment(Qt::AlignRight);
    auto* colorSpaceRow = makeDisplayColorLabelledRow(this, context_, context_.text("표시 중인 색공간"), colorSpace);
    colorSpaceRow->setToolTip(
        context_.text("창 시스템이 이 화면에 보고하는 색공간 이름을 읽기만 합니다. 프로파일 정보를 "
                      "새로고침할 때 함께 다시 읽습니다."));
    rows_->addWidget(colorSpaceRow);

    // The state label and its optional advice are stacked in one widget, so the labelled row can
    // take both as a single value.
    auto* freshness = new QWidget(this);
    auto* lines = new QVBoxLayout(freshness);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(2);
    auto* label = makeDisplayColorText(freshness, context_, QString::fromStdString(model->freshnessLabel),
                                       FontStyle::callout, false);
    label->setAlignment(Qt::AlignRight);
    lines->addWidget(label);
    if (model->freshnessAdvice) {
        auto* advice = makeDisplayColorText(freshness, context_, QString::fromStdString(*model->freshnessAdvice),
                                            FontStyle::caption, true);
        advice->setAlignment(Qt::AlignRight);
        lines->addWidget(advice);
    }
    auto* freshnessRow = makeDisplayColorLabelledRow(this, context_, context_.text("프로파일 정보 상태"), freshness);
    freshnessRow->setToolTip(context_.text(
        "Ulvo가 읽은 프로파일 정보가 최신인지 표시합니다. 프로파일 폴더가 바뀌면 다시 읽지만, 프로파일을 바꾸지는 "
        "않습니다."));
    rows_->addWidget(freshnessRow);
}

} // namespace ulvo
