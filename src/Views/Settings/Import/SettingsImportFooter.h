#pragma once

#include <QWidget>
#include <functional>

namespace ulvo {

class ChipButton;
class ViewContext;
class WrappingLabel;
class SettingsImportFitLayout;

// The way out of the import preview: a reminder that nothing is applied yet, "취소" and
// "가져오기" (the default action, Return), side by side or below the reminder when the row does
// not fit. It decides nothing: the sheet says whether importing is allowed and what a press
// hands on. Main thread only; `context` outlives it.
class SettingsImportFooter final : public QWidget {
public:
    SettingsImportFooter(const ViewContext& context, std::function<void()> onCancel, std::function<void()> onImport,
                         QWidget* parent = nullptr);
    ~SettingsImportFooter() override;

    void render(bool canConfirm);

    ChipButton& cancelButton() const { return *cancel_; }
    ChipButton& importButton() const { return *import_; }
    WrappingLabel& reminder() const { return *reminder_; }
    // Whether the reminder and the buttons stand in one row now.
    bool isOneRow() const;

private:
    const ViewContext& context_;
    WrappingLabel* reminder_;
    ChipButton* cancel_;
    ChipButton* import_;
    SettingsImportFitLayout* layout_;
};

} // namespace ulvo
