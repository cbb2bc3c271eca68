#include "Views/MainWindow/Display/AdvancedDisplayDetails.h"

#include <QVBoxLayout>

#include "Views/Bridge/StoreBinding.h"
#include "Views/Components/QuillanePanelFrame.h"
#include "Views/Components/QuillaneViewContext.h"
#include "Views/MainWindow/Display/DisplayLabCard.h"
#include "Views/MainWindow/Display/VCPDumpCard.h"

namespace ulvo {

AdvancedDisplayDetails::AdvancedDisplayDetails(DisplayColorSectionEnvironment environment, DisplayID displayID,
                                               QWidget* parent)
    : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(30);
    auto* card = makeDisplayColorCard(this, environment.context, texts_, "기능 및 VCP 세부 정보");
    dump_ = new VCPDumpCard(environment, displayID, card);
    card->contentLayout()->addWidget(dump_);
    layout->addWidget(card);
    lab_ = new DisplayLabCard(environment, displayID, this);
    layout->addWidget(lab_);
    QuillaneViewContext& context = environment.context;
    binding_ = std::make_unique<StoreBinding>(context.mainQueue(), [this, &context] { texts_.apply(context); });
    context.watchEnvironment(*binding_);
}

AdvancedDisplayDetails::~AdvancedDisplayDetails() = default;

} // namespace ulvo
