#pragma once

#include <QWidget>
#include <memory>

class QLabel;
class QVBoxLayout;

namespace ulvo {

class ColorPresetsSectionView;
class DisplayDetailColumns;
class DisplayDetailForm;
class DisplayGroupsSectionView;
class DisclosureGroup;
class SetupPresetsSectionView;
class StoreBinding;
class WorkModesSectionView;

// The Modes page of the selected display: the presets of this display in the first column (with a
// notice while adjusted colours are switched off), the work modes and display groups that reach
// every visible display in the second, and the saved desk setups in a disclosure below both. It
// installs the form's desk-setup review sheet, which applies on confirm. The sections' headers carry
// texts chosen by the language, so the headers are rebuilt when the language changes. Main thread
// only; the form outlives the page.
class ModesPageView final : public QWidget {
public:
    ModesPageView(DisplayDetailForm& form, QWidget* parent = nullptr);
    ~ModesPageView() override;

    ColorPresetsSectionView& presetsSection() const { return *presets_; }
    WorkModesSectionView& workModesSection() const { return *workModes_; }
    DisplayGroupsSectionView& groupsSection() const { return *groups_; }
    SetupPresetsSectionView& setupPresetsSection() const { return *setups_; }
    DisclosureGroup& setupPresetsDisclosure() const { return *setupsDisclosure_; }
    // The description under the saved setups' title, shown whether they are open or not.
    QLabel& setupPresetsDescription() const { return *setupsDescription_; }
    DisplayDetailColumns& columns() const { return *columns_; }
    // The "adjusted colours are off" notice; hidden while they are on.
    QWidget& colorEffectOffNotice() const { return *notice_; }

private:
    void render();
    void buildHeaders();

    DisplayDetailForm& form_;
    QVBoxLayout* stack_ = nullptr;
    DisplayDetailColumns* columns_ = nullptr;
    QWidget* presetsHeaderSlot_ = nullptr;
    QWidget* workModesHeaderSlot_ = nullptr;
    QWidget* groupsHeaderSlot_ = nullptr;
    QWidget* notice_ = nullptr;
    QLabel* noticeTitle_ = nullptr;
    QLabel* noticeMessage_ = nullptr;
    QWidget* noticeButton_ = nullptr;
    QLabel* setupsDescription_ = nullptr;
    ColorPresetsSectionView* presets_ = nullptr;
    WorkModesSectionView* workModes_ = nullptr;
    DisplayGroupsSectionView* groups_ = nullptr;
    SetupPresetsSectionView* setups_ = nullptr;
    DisclosureGroup* setupsDisclosure_ = nullptr;
    int headersLanguage_ = -1;
    std::unique_ptr<StoreBinding> binding_;
};

} // namespace ulvo
