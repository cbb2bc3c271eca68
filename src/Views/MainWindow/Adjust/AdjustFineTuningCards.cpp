/*
 * Builds four card bodies, wraps them in titled cards, and moves the cards between one and two
 * columns as the text size changes. The constructor leaves both columns empty; the first `render`
 * places the cards. `render` settles the arrangement before it passes on to the bodies, which work
 * from the shared `color_`.
 */
#include "Views/MainWindow/Adjust/AdjustFineTuningCards.h"

#include <QBoxLayout>

#include "Models/MainWindow/Adjust/AdjustColorEdits.h"
#include "Views/Components/ViewContext.h"
#include "Views/MainWindow/Adjust/AdjustDisplayColor.h"
#include "Views/MainWindow/Adjust/AdjustFineTuningCardBodies.h"
#include "Views/MainWindow/DisplayReferenceCard.h"

namespace ulvo {

namespace {

// Takes over `body`: it becomes a child of the card, so the card would delete it too. The
// destructor above all of this deletes the bodies earlier, which also takes them out of their
// cards' child lists.
DisplayReferenceCard* fineTuningCard(const ViewContext& context, const char* title, const char* help, QWidget* body,
                                     QWidget* parent) {
    auto* card = new DisplayReferenceCard(context, title, std::string(help), false, parent);
    body->setParent(card);
    card->contentLayout()->addWidget(body);
    return card;
}

} // namespace

AdjustFineTuningCards::AdjustFineTuningCards(const AdjustDisplayColor& color, QWidget* parent)
    : QWidget(parent), color_(color) {
    const ViewContext& context = color_.context();
    levelsTone_ = new AdjustLevelsToneCardBody(color_, this);
    outputRGBRatio_ = new AdjustOutputRGBRatioCardBody(color_, this);
    outputFilter_ = new AdjustOutputFilterCardBody(color_, this);
    rgbCurve_ = new AdjustRGBCurveCardBody(color_, this);
    cards_ = {
        fineTuningCard(context, "톤 레벨", "밝은 영역, 어두운 영역, 중간톤을 세밀하게 조절합니다.", levelsTone_, this),
        fineTuningCard(context, "출력 RGB 비율", "각 채널의 전체 출력 세기입니다. RGB 커브와 별개로 작동합니다.",
                       outputRGBRatio_, this),
        fineTuningCard(context, "출력 필터", "출력 필터는 RGB 비율과 별개로 화면 출력에 마지막으로 적용됩니다.",
                       outputFilter_, this),
        fineTuningCard(context, "RGB 커브", "밝기 구간별로 각 채널을 세밀하게 조절합니다.", rgbCurve_, this),
    };
    columns_ = new QBoxLayout(QBoxLayout::LeftToRight, this);
    columns_->setContentsMargins(0, 0, 0, 0);
    columns_->setSpacing(16);
    left_ = new QVBoxLayout;
    right_ = new QVBoxLayout;
    for (QBoxLayout* column : {left_, right_}) {
        column->setSpacing(30);
        columns_->addLayout(column, 1);
    }
}

AdjustFineTuningCards::~AdjustFineTuningCards() {
    // The bodies' number fields report to their card's numeric edit coordinator as they go, so
    // they go first, while every card and its coordinator are still whole.
    delete levelsTone_;
    delete outputRGBRatio_;
    delete outputFilter_;
    delete rgbCurve_;
}

void AdjustFineTuningCards::arrange(bool oneColumn) {
    // `isOneColumn_` starts as false, so without `isArranged_` a first request for two columns
    // would look already done and the cards would stay unplaced.
    if (isArranged_ && oneColumn == isOneColumn_) return;
    isArranged_ = true;
    isOneColumn_ = oneColumn;
    // Removing a card from the column that does not hold it does nothing. What then remains is the
    // trailing stretch, which `takeAt` hands over for deletion; otherwise one more would pile up
    // at each switch.
    for (auto* card : cards_) {
        left_->removeWidget(card);
        right_->removeWidget(card);
    }
    while (left_->count() > 0) delete left_->takeAt(0);
    while (right_->count() > 0) delete right_->takeAt(0);
    if (oneColumn) {
        for (auto* card : cards_) left_->addWidget(card);
    } else {
        // The indexes follow the order in `cards_`: 0 over 3 puts tone levels above the curve, 1
        // over 2 the ratio above the filter.
        left_->addWidget(cards_[0]);
        left_->addWidget(cards_[3]);
        right_->addWidget(cards_[1]);
        right_->addWidget(cards_[2]);
    }
    left_->addStretch(1);
    right_->addStretch(1);
    // An empty right column with stretch 1 would still claim half the width.
    columns_->setStretch(1, oneColumn ? 0 : 1);
}

void AdjustFineTuningCards::render() {
    arrange(AdjustColorEdits::fineTuningCardsInOneColumn(color_.context().textSize()));
    levelsTone_->render();
    outputRGBRatio_->render();
    outputFilter_->render();
    rgbCurve_->render();
}

} // namespace ulvo
