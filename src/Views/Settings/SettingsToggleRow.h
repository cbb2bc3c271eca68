#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Models/Settings/SettingsInk.h"

namespace ulvo {

class SwitchButton;
class ViewContext;
class SettingCopy;
class SettingsStatusPill;
class StoreBinding;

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
    ~SettingsToggleRow() override;

    // A status shown below the row (none hides the pill), in `ink`.
    void setStatus(std::optional<std::string> statusKorean, SettingsInk ink = SettingsInk::muted);
    // Reads `isOn()` and the language again.
    void render();

    SwitchButton& switchButton() const { return *switch_; }
    SettingCopy& copy() const { return *copy_; }
    SettingsStatusPill& statusPill() const { return *pill_; }

private:
    const ViewContext& context_;
    std::string titleKorean_;
    std::function<bool()> isOn_;
    std::function<void(bool)> setOn_;
    std::optional<std::string> statusKorean_;
    SettingsInk statusInk_ = SettingsInk::muted;
    SettingCopy* copy_;
    SwitchButton* switch_;
    SettingsStatusPill* pill_;
    std::unique_ptr<StoreBinding> binding_;
};

} // namespace ulvo
