/*
 * Stacks two cards in one column: a reference card whose content layout holds the VCP dump card,
 * then the display lab card. Both get the same environment and display ID at construction, and no
 * method changes that ID afterwards, so showing another display takes a new instance.
 */
#include "Views/MainWindow/Display/AdvancedDisplayDetails.h"

#include <QVBoxLayout>

#include "Views/Components/ViewContext.h"
#include "Views/MainWindow/DisplayReferenceCard.h"
#include "Views/MainWindow/Display/DisplayLabCard.h"
#include "Views/MainWindow/Display/VCPDumpCard.h"

namespace ulvo {

AdvancedDisplayDetails::AdvancedDisplayDetails(DisplayColorSectionEnvironment environment, DisplayID displayID,
                                               QWidget* parent)
    : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(30);
    auto* card = new DisplayReferenceCard(environment.context, "기능 및 VCP 세부 정보", std::nullopt, false, this);
    dump_ = new VCPDumpCard(environment, displayID, card);
    card->contentLayout()->addWidget(dump_);
    layout->addWidget(card);
    lab_ = new DisplayLabCard(environment, displayID, this);
    layout->addWidget(lab_);
}

AdvancedDisplayDetails::~AdvancedDisplayDetails() = default;

} // namespace ulvo
