#include "Views/MainWindow/Adjust/AdjustStatusLineView.h"

#include <QBoxLayout>
#include <QLabel>

#include "Models/DDC/DDCSnapshot.h"
#include "Models/DDC/MonitorControlEvidence.h"
#include "Models/DisplayIdentity.h"
#include "Models/MainWindow/Adjust/AdjustStatusLineRules.h"
#include "Services/DisplayStore/DisplayStoreMonitorOperations.h"
#include "Services/DisplayStore/DisplayStoreState.h"
#include "Views/Components/QuillaneStatusMarkerView.h"
#include "Views/Components/QuillaneTextLayout.h"
#include "Views/Components/QuillaneViewContext.h"
#include "Views/Components/QuillaneWrappingLabel.h"

namespace ulvo {

AdjustStatusLineView::AdjustStatusLineView(QuillaneViewContext& context, QWidget* parent)
    : QWidget(parent), context_(context) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(7);
    marker_ = new QuillaneStatusMarkerView(context_, QuillaneStatusMarker::unsupported,
                                           context_.color(QuillaneThemeToken::textMuted), 8, this);
    layout->addWidget(marker_, 0, Qt::AlignVCenter);
    text_ = new QuillaneWrappingLabel(this);
    applyQuillaneMultilineText(*text_, Qt::AlignLeft);
    layout->addWidget(text_, 1);
}

AdjustStatusLineView::~AdjustStatusLineView() = default;

void AdjustStatusLineView::render(const DisplaySnapshot& display) {
    const auto& state = context_.state();
    // The same evidence as the Display page's capability card and the panel, so the line never
    // reads "not confirmed" beside a monitor the card shows as confirmed.
    const bool responds = MonitorControlEvidence::answersBrightness(
        display.hardwareBrightness, context_.facets().monitors.monitorControlEvidence(display.id));
    const auto lastApplied = AdjustStatusLineRules::lastAppliedAt(state.recoveryJournal.value(), display.id,
                                                                  DisplayIdentity::of(display).rawValue);
    const auto line = QuillaneAdjustStatusLine::make(responds, lastApplied, context_.language());
    marker_->setMarker(line.marker);
    marker_->setColor(context_.color(QuillaneThemeToken::textMuted));
    text_->setText(QString::fromStdString(AdjustStatusLineRules::text(line)));
    text_->setFont(context_.font(QuillaneFontStyle::caption));
    QPalette palette = text_->palette();
    palette.setColor(QPalette::WindowText, context_.secondaryLabelColor());
    text_->setPalette(palette);
    setAccessibleName(text_->text());
}

} // namespace ulvo
