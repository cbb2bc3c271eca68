/*
 * Builds a marker and a wrapping text side by side and fills both from one display snapshot. The
 * constructor only lays the two out. The text stays empty until the owner calls render, and the
 * view subscribes to nothing itself, so each later change of state, language or theme needs
 * another call.
 */
#include "Views/MainWindow/Adjust/AdjustStatusLineView.h"

#include <QBoxLayout>
#include <QLabel>

#include "Models/DDC/DDCSnapshot.h"
#include "Models/DDC/MonitorControlEvidence.h"
#include "Models/DisplayIdentity.h"
#include "Models/MainWindow/Adjust/AdjustStatusLineRules.h"
#include "Services/DisplayStore/DisplayStoreMonitorOperations.h"
#include "Services/DisplayStore/DisplayStoreState.h"
#include "Views/Components/StatusMarkerView.h"
#include "Views/Components/TextLayout.h"
#include "Views/Components/ViewContext.h"
#include "Views/Components/WrappingLabel.h"

namespace ulvo {

AdjustStatusLineView::AdjustStatusLineView(ViewContext& context, QWidget* parent) : QWidget(parent), context_(context) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(7);
    // The marker kind given here is only a start value; render replaces both kind and colour.
    marker_ = new StatusMarkerView(context_, StatusMarker::unsupported, context_.color(ThemeToken::textMuted), 8, this);
    layout->addWidget(marker_, 0, Qt::AlignVCenter);
    text_ = new WrappingLabel(this);
    applyMultilineText(*text_, Qt::AlignLeft);
    layout->addWidget(text_, 1);
}

AdjustStatusLineView::~AdjustStatusLineView() = default;

void AdjustStatusLineView::render(const DisplaySnapshot& display) {
    const auto& state = context_.state();
    // The same evidence as the Display page's capability card and the panel, so the line never
    // reads "not confirmed" beside a monitor the card shows as confirmed.
    const bool responds = MonitorControlEvidence::answersBrightness(
        display.hardwareBrightness, context_.facets().monitors.monitorControlEvidence(display.id));
    // The journal is searched with both the display id and the identity derived from the snapshot.
    const auto lastApplied = AdjustStatusLineRules::lastAppliedAt(state.recoveryJournal.value(), display.id,
                                                                  DisplayIdentity::of(display).rawValue);
    const auto line = AdjustStatusLine::make(responds, lastApplied, context_.language());
    marker_->setMarker(line.marker);
    marker_->setColor(context_.color(ThemeToken::textMuted));
    text_->setText(QString::fromStdString(AdjustStatusLineRules::text(line)));
    text_->setFont(context_.font(FontStyle::caption));
    // Starting from a copy of the label's palette keeps its other roles; only the text colour
    // changes.
    QPalette palette = text_->palette();
    palette.setColor(QPalette::WindowText, context_.secondaryLabelColor());
    text_->setPalette(palette);
    // Must follow setText, since the row's accessible name is read back from the label.
    setAccessibleName(text_->text());
}

} // namespace ulvo
