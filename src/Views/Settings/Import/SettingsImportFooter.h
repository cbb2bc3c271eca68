#pragma once

#include <QWidget>
#include <functional>

namespace ulvo {

class QuillaneChipButton;
class QuillaneViewContext;
class QuillaneWrappingLabel;
class SettingsImportFitLayout;

// The way out of the import preview: a reminder that nothing is applied yet, "취소" and
// "가져오기" (the default action, Return), side by side or below the reminder when the row does
// not fit. It decides nothing: the sheet says whether importing is allowed and what a press
// hands on. Main thread only; `context` outlives it.
class SettingsImportFooter final : public QWidget {
public:
    SettingsImportFooter(const QuillaneViewContext& context, std::function<void()> onCancel,
                         std::function<void()> onImport, QWidget* parent = nullptr);
    ~SettingsImportFooter() override;

    void render(bool canConfirm);

    QuillaneChipButton& cancelButton() const { return *cancel_; }
    QuillaneChipButton& importButton() const { return *import_; }
    QuillaneWrappingLabel& reminder() const { return *reminder_; }
    // Whether the reminder and the buttons stand in one row now.
    bool isOneRow() const;

private:
    const QuillaneViewContext& context_;
    QuillaneWrappingLabel* reminder_;
    QuillaneChipButton* cancel_;
    QuillaneChipButton* import_;
    SettingsImportFitLayout* layout_;
};

} // namespace ulvo
