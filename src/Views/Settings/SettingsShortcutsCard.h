#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QAbstractButton;
class QVBoxLayout;

namespace ulvo {

struct DesktopGrantedKey;
class DisclosureGroup;
class SegmentedPicker;
class ViewContext;
class WrappingLabel;
class SettingControlBlock;
class SettingsSectionCard;
class SettingsToggleRow;
class StoreBinding;

// The "단축키" card: the emergency-recovery, work-mode and brightness hot keys with their live
// registration outcome, the brightness and volume media keys with the key interception's state (and,
// when another program holds the keys, which programs usually do and how to free them), which
// displays the brightness keys act on, and the single bindings of both lists, each with its own
// switch. A feature that is off hides its scope and list. Main thread only; `context` outlives it.
class SettingsShortcutsCard final : public QWidget {
public:
    explicit SettingsShortcutsCard(ViewContext& context, QWidget* parent = nullptr);
    ~SettingsShortcutsCard() override;

    SettingsSectionCard& card() const { return *card_; }
    SettingsToggleRow& emergencyRow() const { return *emergency_; }
    SettingsToggleRow& sceneHotKeysRow() const { return *scenes_; }
    SettingsToggleRow& mediaBrightnessRow() const { return *mediaBrightness_; }
    SettingsToggleRow& mediaVolumeRow() const { return *mediaVolume_; }
    SettingsToggleRow& brightnessHotKeysRow() const { return *brightness_; }
    // Shown while another program holds the media keys.
    WrappingLabel& keysHeldHint() const { return *keysHeldHint_; }
    // Shown where the desktop lets no program take its keys (Wayland, GNOME): what to bind instead;
    // where the desktop binds them through its shortcut portal (KDE): where the user changes them.
    WrappingLabel& desktopShortcutsHint() const { return *desktopShortcutsHint_; }
    // Shown on GNOME under the hint: the commands to bind, one per shortcut that has one, to
    // select and copy; through the portal: each key bound, with the key the desktop gave it.
    WrappingLabel& desktopShortcutCommands() const { return *desktopShortcutCommands_; }
    SettingControlBlock& scopeBlock() const { return *scopeBlock_; }
    SegmentedPicker& scopePicker() const { return *scopePicker_; }
    DisclosureGroup& brightnessBindingsGroup() const { return *brightnessList_; }
    DisclosureGroup& sceneBindingsGroup() const { return *sceneList_; }
    // The switches of the binding rows shown now, brightness list first.
    std::vector<QAbstractButton*> bindingSwitches() const;

private:
    void render();
    void renderBindingLists();
    QString desktopCommandLines() const;
    std::vector<DesktopGrantedKey> desktopGrantedKeys() const;

    ViewContext& context_;
    SettingsSectionCard* card_;
    SettingsToggleRow* emergency_;
    SettingsToggleRow* scenes_;
    SettingsToggleRow* mediaBrightness_;
    SettingsToggleRow* mediaVolume_;
    WrappingLabel* keysHeldHint_;
    WrappingLabel* desktopShortcutsHint_;
    WrappingLabel* desktopShortcutCommands_;
    SettingsToggleRow* brightness_;
    SegmentedPicker* scopePicker_;
    SettingControlBlock* scopeBlock_;
    DisclosureGroup* brightnessList_;
    QWidget* brightnessRows_;
    QVBoxLayout* brightnessRowsLayout_;
    DisclosureGroup* sceneList_;
    QWidget* sceneRows_;
    QVBoxLayout* sceneRowsLayout_;
    std::vector<QWidget*> bindingRows_;
    std::vector<QAbstractButton*> bindingSwitches_;
    bool brightnessListWasShown_ = false;
    bool sceneListWasShown_ = false;
    std::unique_ptr<StoreBinding> binding_;
};

} // namespace ulvo
