#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Models/Preferences/Preferences.h"
#include "Models/Settings/SettingsInk.h"

namespace ulvo {

class SwitchButton;
class ViewContext;
class SettingCopy;
class SettingsStatusPill;
class StoreBinding;

// The row of the settings switch table (PreferenceFields.h) for `Member`, for a SettingsToggleRow
// that shows it: `settingsSwitchRow<&Preferences::autoApplyEnabled>`. A field without a row does
// not compile: a switch with rules of its own passes its own getter and setter instead.
template <bool Preferences::*Member>
inline constexpr const PreferenceSwitch& settingsSwitchRow = []() -> const PreferenceSwitch& {
    static_assert(isPreferenceSwitch(Member), "only a field of the switch table is bound to a switch row");
    return *preferenceSwitch(Member);
}();

// One setting with a switch: its title and explanation on the left, the switch on the right and,
// when the setting has a status, the status as a tinted pill below. The row holds no value: the
// switch shows `isOn()` and a flip calls `setOn` (one store operation) and then shows `isOn()`
// again, so a refused change springs back. For assistive technology the switch is named by the
// title and described by the status text, or by "켜짐"/"꺼짐" without one. Texts are Korean
// source texts. Main thread only; `context` outlives it.
class SettingsToggleRow final : public QWidget {
public:
    SettingsToggleRow(const ViewContext& context, std::string titleKorean, std::string detailKorean,
                      std::function<bool()> isOn, std::function<void(bool)> setOn, QWidget* parent = nullptr);
    // A switch of the switch table: shows the store's published value of the row's field, is
    // drawn again when that value changes, and sets it through the store's switch setter.
    SettingsToggleRow(const ViewContext& context, const PreferenceSwitch& row, std::string titleKorean,
                      std::string detailKorean, QWidget* parent = nullptr);
    ~SettingsToggleRow() override;

    // A status shown below the row (none hides the pill), in `ink`.
    void setStatus(std::optional<std::string> statusKorean, SettingsInk ink = SettingsInk::muted);
    // Reads `isOn()` and the language again.
    void render();

    SwitchButton& switchButton() const { return *switch_; }
    SettingCopy& copy() const { return *copy_; }
    SettingsStatusPill& statusPill() const { return *pill_; }
    // The switch table's row this switch sets, or nullptr for a switch with wiring of its own.
    const PreferenceSwitch* boundSwitch() const { return boundSwitch_; }

private:
    const ViewContext& context_;
    std::string titleKorean_;
    std::function<bool()> isOn_;
    std::function<void(bool)> setOn_;
    const PreferenceSwitch* boundSwitch_ = nullptr;
    std::optional<std::string> statusKorean_;
    SettingsInk statusInk_ = SettingsInk::muted;
    SettingCopy* copy_;
    SwitchButton* switch_;
    SettingsStatusPill* pill_;
    std::unique_ptr<StoreBinding> binding_;
};

} // namespace ulvo
