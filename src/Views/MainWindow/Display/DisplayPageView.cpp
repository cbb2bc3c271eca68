#include "Views/MainWindow/Display/DisplayPageView.h"

#include <QFontMetrics>
#include <QLabel>
#include <QVBoxLayout>

#include "Models/DisplaySnapshot.h"
#include "Models/MainWindow/DisplayDetailFormState.h"
#include "Models/Navigation/MainWindowNavigation.h"
#include "Models/Support/MainWindowTarget.h"
#include "Services/DisplayStore/DisplayStoreDisplayOperations.h"
#include "Views/Bridge/StoreBinding.h"
#include "Views/Components/DisclosureGroup.h"
#include "Views/Components/ViewContext.h"
#include "Views/MainWindow/Display/AdvancedColorEngineCard.h"
#include "Views/MainWindow/Display/AdvancedDisplayDetails.h"
#include "Views/MainWindow/Display/CustomDDCInputSourceManagementSheet.h"
#include "Views/MainWindow/Display/DisplayColorProfileSection.h"
#include "Views/MainWindow/Display/DisplayMonitorCapabilityCardView.h"
#include "Views/MainWindow/Display/DisplayMonitorControlsSection.h"
#include "Views/MainWindow/Display/DisplayPageText.h"
#include "Views/MainWindow/Display/DisplayResolutionSection.h"
#include "Views/MainWindow/Display/DisplayUnverifiedCapabilityGuidanceView.h"
#include "Views/MainWindow/DisplayDetailColumns.h"
#include "Views/MainWindow/DisplayDetailForm.h"
#include "Views/MainWindow/DisplayReferenceCard.h"
#include "Views/MainWindow/DisplaySectionHeader.h"

namespace ulvo {

namespace {

// A display header's description is laid out at its preferred width and one line's height by the
// header itself; across the column it wraps onto as many lines as it needs.
DisplaySectionHeader* spanningDisplayHeader(DisplaySectionHeader* header) {
    if (auto* description = header->findChild<QWidget*>(QStringLiteral("sectionHeaderDescription"))) {
        if (header->layout()) header->layout()->setAlignment(description, Qt::Alignment());
    }
    return header;
}

} // namespace

DisplayPageView::DisplayPageView(DisplayDetailForm& form, QWidget* parent) : QWidget(parent), form_(form) {
    setObjectName(QStringLiteral("displayPage"));
    ViewContext& context = form_.context();
    const DisplayID displayID = form_.displayID();
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(16);
    // No page title: the top bar's current tab names the page, and the columns start at once.
    columns_ = new DisplayDetailColumns(form_, MainWindowTaskRoute::display, this);
    stack->addWidget(columns_);
    stack->addStretch(1);

    // The hardware column.
    QVBoxLayout* hardware = columns_->firstColumn();
    const auto display = form_.display();
    if (display && !display->isBuiltin) {
        auto* card = new DisplayReferenceCard(context, "이 모니터에서 쓸 수 있는 기능", std::nullopt, true);
        capabilityCard_ = new DisplayMonitorCapabilityCardView(context, displayID);
        card->contentLayout()->addWidget(capabilityCard_);
        hardware->addWidget(card);
    }
    hardware->addWidget(spanningDisplayHeader(form_.displaySectionHeader(
        MainWindowTarget::displayMonitorControls, "모니터 제어", "이 값은 모니터에 직접 기록됩니다.")));
    auto* controlsCard = new DisplayReferenceCard(context, "", std::nullopt, true);
    controlsCard->setAccessibleTitle("모니터 제어");
    monitorControls_ = new DisplayMonitorControlsSection(context, form_.confirmations(), displayID,
                                                         [this] { form_.presentCustomInputSourceSheet(); });
    controlsCard->contentLayout()->addWidget(monitorControls_);
    hardware->addWidget(controlsCard);
    guidance_ = new DisplayUnverifiedCapabilityGuidanceView(context, displayID);
    hardware->addWidget(guidance_);

    // The system column, in order: the colour profile section, the resolution section, then the
    // advanced details. Each section is one header and one card.
    QVBoxLayout* system = columns_->secondColumn();
    const DisplayColorSectionEnvironment colorEnvironment{context, form_.confirmations(), form_.formState(),
                                                          [this] { form_.formStateDidChange(); }};
    system->addWidget(spanningDisplayHeader(form_.displaySectionHeader(
        MainWindowTarget::displayColorProfile, "색상 프로파일", "시스템이 이 화면의 색을 해석하는 기준입니다.")));
    auto* profileCard = new DisplayReferenceCard(context, "색상 기준", std::nullopt, false);
    profileCard->contentLayout()->addWidget(new DisplayColorProfileSection(colorEnvironment, displayID));
    system->addWidget(profileCard);
    system->addWidget(spanningDisplayHeader(form_.displaySectionHeader(
        MainWindowTarget::displayResolution, "해상도 및 주사율", "창 시스템이 제공하는 모드만 선택할 수 있습니다.")));
    auto* resolutionCard = new DisplayReferenceCard(context, "해상도", std::nullopt, false);
    resolution_ = new DisplayResolutionSection(context, form_.confirmations(), displayID);
    resolutionCard->contentLayout()->addWidget(resolution_);
    system->addWidget(resolutionCard);

    // The advanced cards are the disclosure's content, so they unroll with its chevron; its caption
    // is part of the title row, so a click on it opens the group as one on the title does.
    advancedContent_ = new QWidget;
    advancedLayout_ = new QVBoxLayout(advancedContent_);
    advancedLayout_->setContentsMargins(0, 12, 0, 0);
    advancedLayout_->setSpacing(14);
    // The advanced cards, in order: the colour engine card, then the VCP details and the display lab.
    advancedLayout_->addWidget(new AdvancedColorEngineCard(colorEnvironment, displayID));
    advancedLayout_->addWidget(new AdvancedDisplayDetails(colorEnvironment, displayID));
    advanced_ =
        new DisclosureGroup(context, QString(), advancedContent_, form_.formState().showsAdvancedDisplayDetails);
    advanced_->setOnExpandedChanged([this](bool expanded) {
        // Kept in the form, so the choice survives switching to another display.
        form_.formState().showsAdvancedDisplayDetails = expanded;
        form_.formStateDidChange();
    });
    system->addWidget(advanced_);

    form_.setCustomInputSourceSheetPresenter([this](std::function<void()> close) {
        DisplayStoreDisplayOperations& store = form_.context().facets().displays;
        const DisplayID id = form_.displayID();
        auto* sheet = new CustomDDCInputSourceManagementSheet(form_.context(), id, store.displayLabel(id), window());
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        connect(sheet, &QDialog::finished, sheet, [close] { close(); });
        sheet_ = sheet;
        sheet->open();
    });
    // A sheet left open over the page of the previously shown display stays open with what was
    // typed into it, and from now on manages this page's display.
    if (form_.formState().showsCustomDDCInputSourceSheet && window()) {
        for (auto* open :
             window()->findChildren<CustomDDCInputSourceManagementSheet*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (!open->isVisible()) continue;
            open->setDisplay(displayID, form_.context().facets().displays.displayLabel(displayID));
            sheet_ = open;
        }
    }

    // Keep or Undo of a mode switch made here gives the keyboard back to the resolution chosen.
    form_.setRecoveryAnswerFocusReturn([this](const RecentChangeRecoveryPrompt& prompt, bool undoing) {
        return resolution_->controlOfSwitch(prompt, undoing);
    });

    binding_ = std::make_unique<StoreBinding>(context.mainQueue(), [this] { render(); });
    context.watchEnvironment(*binding_);
    binding_->renderNow();
}

DisplayPageView::~DisplayPageView() {
    // The presenter and the focus return refer to this page; a page built after it installs its own.
    form_.setCustomInputSourceSheetPresenter({});
    form_.setRecoveryAnswerFocusReturn({});
    // The sections go before their cards: a card's numeric fields report to the card's edit
    // coordinator while they are destroyed, and the card gives up its coordinator before it
    // deletes its children.
    delete monitorControls_;
    delete resolution_;
    delete capabilityCard_;
}

CustomDDCInputSourceManagementSheet* DisplayPageView::customInputSourceSheet() const {
    return static_cast<CustomDDCInputSourceManagementSheet*>(sheet_.data());
}

void DisplayPageView::render() {
    const auto& context = form_.context();
    advanced_->setTitle(context.text("고급 디스플레이 세부 정보"));
    advanced_->setCaption(context.text("상태를 읽고, 일부 실험은 확인 후 창 시스템 화면 설정을 바꿉니다."));
}

} // namespace ulvo
