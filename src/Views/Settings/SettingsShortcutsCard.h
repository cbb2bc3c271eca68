#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QAbstractButton;
class QPushButton;
class QVBoxLayout;

namespace ulvo {

class QuillaneDisclosureGroup;
class QuillaneSegmentedPicker;
class QuillaneViewContext;
class SettingControlBlock;
class SettingsSectionCard;
class SettingsToggleRow;
class StoreBinding;

// The "단축키" card: the emergency-recovery, work-mode and brightness hot keys with their live
// registration outcome, the brightness and volume media keys with the key interception's state (and
// a button to the Accessibility settings when it lacks permission), which displays the brightness
// keys act on, and the single bindings of both lists, each with its own switch. A feature that is
// off hides its scope and list. Main thread only; `context` outlives it.
class SettingsShortcutsCard final : public QWidget {
public:
    // `openAccessibilitySettings` opens the desktop's Accessibility privacy settings.
    SettingsShortcutsCard(QuillaneViewContext& context, std::function<void()> openAccessibilitySettings,
                          QWidget* parent = nullptr);
    ~SettingsShortcutsCard() override;

    SettingsSectionCard& card() const { return *card_; }
    SettingsToggleRow& emergencyRow() const { return *emergency_; }
    SettingsToggleRow& sceneHotKeysRow() const { return *scenes_; }
    SettingsToggleRow& mediaBrightnessRow() const { return *mediaBrightness_; }
    SettingsToggleRow& mediaVolumeRow() const { return *mediaVolume_; }
    SettingsToggleRow& brightnessHotKeysRow() const { return *brightness_; }
    QPushButton& accessibilityButton() const { return *accessibility_; }
    SettingControlBlock& scopeBlock() const { return *scopeBlock_; }
    QuillaneSegmentedPicker& scopePicker() const { return *scopePicker_; }
    QuillaneDisclosureGroup& brightnessBindingsGroup() const { return *brightnessList_; }
    QuillaneDisclosureGroup& sceneBindingsGroup() const { return *sceneList_; }
    // The switches of the binding rows shown now, brightness list first.
    std::vector<QAbstractButton*> bindingSwitches() const;

private:
    void render();
    void renderBindingLists();

    QuillaneViewContext& context_;
    std::function<void()> openAccessibilitySettings_;
    SettingsSectionCard* card_;
    SettingsToggleRow* emergency_;
    SettingsToggleRow* scenes_;
    SettingsToggleRow* mediaBrightness_;
    SettingsToggleRow* mediaVolume_;
    QPushButton* accessibility_;
    SettingsToggleRow* brightness_;
    QuillaneSegmentedPicker* scopePicker_;
    SettingControlBlock* scopeBlock_;
    QuillaneDisclosureGroup* brightnessList_;
    QWidget* brightnessRows_;
    QVBoxLayout* brightnessRowsLayout_;
    QuillaneDisclosureGroup* sceneList_;
    QWidget* sceneRows_;
    QVBoxLayout* sceneRowsLayout_;
    std::vector<QWidget*> bindingRows_;
    std::vector<QAbstractButton*> bindingSwitches_;
    bool brightnessListWasShown_ = false;
    bool sceneListWasShown_ = false;
    std::unique_ptr<StoreBinding> binding_;
};

} // namespace ulvo
