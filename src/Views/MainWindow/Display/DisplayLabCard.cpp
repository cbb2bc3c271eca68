/*
 * Builds the lab card once and refills its changing parts on each render. The constructor lays out
 * the fixed texts, two mode buttons, two dividers and the colour-path section, then starts a store
 * binding whose callback is `render`. A render asks the lab operations for a fresh report: without
 * one the card is hidden, with one the report rows, button states and framework lines are made
 * anew. A button click takes its own report and queues a confirmation, whose callback hands the
 * mode change to the store.
 */
#include "Views/MainWindow/Display/DisplayLabCard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "Models/Components/DestructiveConfirmationCoordinator.h"
#include "Models/MainWindow/Display/DisplayLabCardModel.h"
#include "Services/DisplayStore/DisplayStoreLabOperations.h"
#include "Services/DisplayStore/DisplayStoreState.h"
#include "Views/Bridge/StoreBinding.h"
#include "Views/Components/ChipButton.h"
#include "Views/Components/ViewContext.h"
#include "Views/MainWindow/DisplayReferenceCard.h"
#include "Views/Components/WrappingLabel.h"
#include "Views/MainWindow/Display/ColorPathLabSection.h"
#include "Views/Bridge/DisplayListProjections.h"

namespace ulvo {

DisplayLabCard::DisplayLabCard(DisplayColorSectionEnvironment environment, DisplayID displayID, QWidget* parent)
    : QWidget(parent), environment_(environment), displayID_(displayID) {
    ViewContext& context = environment_.context;
    outer_ = new QVBoxLayout(this);
    outer_->setContentsMargins(0, 0, 0, 0);
    auto* card = new DisplayReferenceCard(context, "디스플레이 실험실", std::nullopt, false, this);
    card_ = card;
    outer_->addWidget(card);
    QVBoxLayout* content = card->contentLayout();
    content->addWidget(
        texts_.add(new WrappingLabel(card),
                   "현재 창 시스템 목록에 있는 HiDPI/고해상도 모드만 적용할 수 있습니다. EDID 쓰기, 가상 "
                   "디스플레이 생성, HDR/XDR 정책 변경, 저수준 디스플레이 라이브러리 직접 쓰기는 하지 않습니다.",
                   FontStyle::caption, true));
    // Holds nothing but rebuilt rows: `render` deletes all that is in this layout and in
    // `frameworks_`, so a widget meant to last must go elsewhere in the card.
    rows_ = new QVBoxLayout;
    rows_->setSpacing(6);
    content->addLayout(rows_);
    auto* actions = new DisplayColorFlowLayout(8);
    recommended_ = new ChipButton(context, context.text("추천 HiDPI 모드 적용…"), ChipProminence::neutral, card);
    maximum_ = new ChipButton(context, context.text("최대 해상도 모드 적용…"), ChipProminence::neutral, card);
    actions->addWidget(recommended_);
    actions->addWidget(maximum_);
    content->addLayout(actions);
    // The report is read at click time, as the one behind the last render may be out of date. With
    // no report, or no mode of the asked kind in it, the click ends without a confirmation.
    const auto requestMode = [this](bool recommended) {
        DisplayStoreLabOperations& store = environment_.context.facets().lab;
        const auto report = store.privateDisplayLabReport(displayID_);
        if (!report) return;
        const auto& mode = recommended ? report->recommendedHiDPIMode : report->maximumPixelMode;
        if (!mode) return;
        // The callback may run after this handler has returned, so it holds copies of the id and
        // the flag rather than `mode`, which refers into the local report. It leaves out `this`
        // because the confirmation queue outlives the card; `store` is held by reference and must
        // outlive a pending confirmation.
        const DisplayID displayID = displayID_;
        environment_.confirmations.request(DestructiveActionKind::changeDisplayMode, mode->label(),
                                           DestructiveConfirmationStyle::standard, [&store, displayID, recommended] {
                                               if (recommended) {
                                                   store.applyPrivateDisplayLabRecommendedHiDPIMode(displayID);
                                               } else {
                                                   store.applyPrivateDisplayLabMaximumPixelMode(displayID);
                                               }
                                           });
    };
    QObject::connect(recommended_, &QAbstractButton::clicked, this, [requestMode] { requestMode(true); });
    QObject::connect(maximum_, &QAbstractButton::clicked, this, [requestMode] { requestMode(false); });
    content->addWidget(texts_.add(new WrappingLabel(card),
                                  "적용 전 확인창을 띄우고, 적용 직전 공개 모드 목록을 다시 대조한 뒤 적용 후 현재 "
                                  "모드를 다시 확인합니다.",
                                  FontStyle::caption2, true));
    dividers_[0] = makeDisplayColorDivider(card, context);
    content->addWidget(dividers_[0]);
    colorPath_ = new ColorPathLabSection(environment_, displayID_, card);
    content->addWidget(colorPath_);
    dividers_[1] = makeDisplayColorDivider(card, context);
    content->addWidget(dividers_[1]);
    frameworks_ = new QVBoxLayout;
    frameworks_->setSpacing(6);
    content->addLayout(frameworks_);

    // Comes last because `renderNow` runs `render`, which uses the dividers, buttons and layouts
    // without null checks. A member used there has to be set before this point.
    binding_ = std::make_unique<StoreBinding>(context.mainQueue(), [this] { render(); });
    binding_->watch(context.state().displays, displaysWithoutBrightnessValues);
    context.watchEnvironment(*binding_);
    binding_->renderNow();
}

// Defaulted here, where `StoreBinding` is a complete type, as `unique_ptr` needs to delete it.
// `binding_` is the last member, so it is destroyed first, while the members its callback uses
// still exist.
DisplayLabCard::~DisplayLabCard() = default;

void DisplayLabCard::render() {
    ViewContext& context = environment_.context;
    texts_.apply(context);
    for (QWidget* divider : dividers_) styleDisplayColorDivider(*divider, context);
    const auto report = context.facets().lab.privateDisplayLabReport(displayID_);
    hasReport_ = report.has_value();
    // Without a report (the display has gone) there is no card at all, not an empty one.
    card_->setVisible(hasReport_);
    // Both lists are emptied before the early return, so no rows of an earlier report stay behind
    // in the hidden card. Without this each render would add its rows below the old ones.
    clearDisplayColorLayout(rows_);
    clearDisplayColorLayout(frameworks_);
    if (!report) return;
    const Language language = context.language();

    for (const auto& row : privateDisplayLabRows(*report, language)) {
        QString text = context.text(row.value);
        // A UUID is one long word: let it break after its hyphens in a narrow card.
        text.replace(QLatin1Char('-'), QStringLiteral("-\u200B"));
        auto* value = makeDisplayColorText(card_, context, text, FontStyle::caption, true);
        rows_->addWidget(makeDisplayColorLabelledRow(card_, context, context.text(row.title), value));
    }
    const auto buttons = DisplayLabModeButtons::make(*report);
    // The buttons are not part of `texts_`, which takes labels only, so a language change reaches
    // them through these calls.
    recommended_->setText(context.text("추천 HiDPI 모드 적용…"));
    maximum_->setText(context.text("최대 해상도 모드 적용…"));
    recommended_->setEnabled(buttons.recommendedHiDPIEnabled);
    maximum_->setEnabled(buttons.maximumPixelEnabled);

    frameworks_->addWidget(makeDisplayColorText(card_, context, context.text("저수준 디스플레이 라이브러리"),
                                                FontStyle::caption, true, FontWeight::semibold));
    // Status colour of a framework that was found: success in the warm theme, primary text in any
    // other. One not found keeps the secondary colour its label was made with.
    const QColor available = context.themeVariant() == ThemeVariant::warm ? context.color(ThemeToken::success)
                                                                          : context.color(ThemeToken::textPrimary);
    for (const auto& probe : report->frameworkProbes) {
        auto* line = new QHBoxLayout;
        line->addWidget(
            makeDisplayColorText(card_, context, QString::fromStdString(probe.name), FontStyle::caption, false), 1);
        const bool isAvailable = probe.status == PrivateDisplayLabReport::FrameworkProbe::Status::available;
        auto* status = makeDisplayColorText(card_, context, context.text(isAvailable ? "사용 가능" : "미탐지"),
                                            FontStyle::caption, true);
        // The status stays on one line; the name beside it has stretch 1, takes the remaining
        // width and wraps there.
        status->setWordWrap(false);
        if (isAvailable) {
            QPalette palette = status->palette();
            palette.setColor(QPalette::WindowText, available);
            status->setPalette(palette);
        }
        line->addWidget(status, 0, Qt::AlignTop);
        frameworks_->addLayout(line);
        if (!probe.note.empty()) {
            frameworks_->addWidget(
                makeDisplayColorText(card_, context, context.text(probe.note), FontStyle::caption2, true));
        }
    }
}

} // namespace ulvo
