#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>

class QLabel;
class QVBoxLayout;

namespace ulvo {

class CustomDDCInputSourceManagementSheet;
class DisplayDetailColumns;
class DisplayDetailForm;
class DisplayMonitorCapabilityCardView;
class DisplayMonitorControlsSection;
class DisplayResolutionSection;
class DisplayUnverifiedCapabilityGuidanceView;
class DisclosureGroup;
class StoreBinding;

// The Display page of the selected display, in two columns: the hardware column (what the monitor
// answers over DDC/CI, the controls that write to the monitor itself, and guidance when it answers
// nothing) and the system column (how the system treats the display: resolution and refresh rate,
// and the advanced details). Each section is a widget of its own, added to its column in order.
// Also presents the custom input source sheet for the form. Main thread only; the form outlives it.
class DisplayPageView final : public QWidget {
public:
    DisplayPageView(DisplayDetailForm& form, QWidget* parent = nullptr);
    ~DisplayPageView() override;

    DisplayDetailColumns& columns() const { return *columns_; }
    // The hardware column's sections; the capability card is absent for a built-in display.
    DisplayMonitorCapabilityCardView* capabilityCard() const { return capabilityCard_; }
    DisplayMonitorControlsSection& monitorControls() const { return *monitorControls_; }
    DisplayUnverifiedCapabilityGuidanceView& guidance() const { return *guidance_; }
    DisplayResolutionSection& resolution() const { return *resolution_; }
    DisclosureGroup& advancedDetails() const { return *advanced_; }
    // Where the advanced cards go, 14 apart, shown while the advanced disclosure is open.
    QVBoxLayout* advancedContentLayout() const { return advancedLayout_; }
    // The custom input source sheet while it is open.
    CustomDDCInputSourceManagementSheet* customInputSourceSheet() const;

private:
    void render();

    DisplayDetailForm& form_;
    DisplayDetailColumns* columns_ = nullptr;
    DisplayMonitorCapabilityCardView* capabilityCard_ = nullptr;
    DisplayMonitorControlsSection* monitorControls_ = nullptr;
    DisplayUnverifiedCapabilityGuidanceView* guidance_ = nullptr;
    DisplayResolutionSection* resolution_ = nullptr;
    DisclosureGroup* advanced_ = nullptr;
    QWidget* advancedContent_ = nullptr;
    QVBoxLayout* advancedLayout_ = nullptr;
    QPointer<QWidget> sheet_;
    std::unique_ptr<StoreBinding> binding_;
};

} // namespace ulvo
