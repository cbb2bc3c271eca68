#pragma once

#include <QWidget>
#include <memory>

class QComboBox;
class QLabel;

namespace ulvo {

class AppearanceSwitcher;
class SegmentedPicker;
class ViewContext;
class SettingControlBlock;
class SettingsSectionCard;
class StoreBinding;

// The "보기" card: the interface language, the text size with a line drawn at the chosen size, the
// window appearance and the colour theme. Every choice shows the store's setting and calls one store
// operation. Main thread only; `context` outlives it.
class SettingsAppearanceCard final : public QWidget {
public:
    SettingsAppearanceCard(ViewContext& context, QWidget* parent = nullptr);
    ~SettingsAppearanceCard() override;

    SegmentedPicker& languagePicker() const { return *languagePicker_; }
    SegmentedPicker& textSizePicker() const { return *textSizePicker_; }
    QComboBox& themePicker() const { return *themePicker_; }
    AppearanceSwitcher& appearanceSwitcher() const { return *appearanceSwitcher_; }
    SettingControlBlock& languageBlock() const { return *languageBlock_; }
    SettingControlBlock& textSizeBlock() const { return *textSizeBlock_; }
    SettingControlBlock& appearanceBlock() const { return *appearanceBlock_; }
    QLabel& previewLine() const { return *preview_; }

private:
    void render();

    ViewContext& context_;
    SettingsSectionCard* card_;
    SegmentedPicker* languagePicker_;
    SegmentedPicker* textSizePicker_;
    AppearanceSwitcher* appearanceSwitcher_;
    QComboBox* themePicker_;
    SettingControlBlock* languageBlock_;
    SettingControlBlock* textSizeBlock_;
    SettingControlBlock* appearanceBlock_;
    SettingControlBlock* themeBlock_;
    QLabel* preview_;
    std::unique_ptr<StoreBinding> binding_;
};

} // namespace ulvo
