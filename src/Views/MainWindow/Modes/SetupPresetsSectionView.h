#pragma once

#include <QWidget>
#include <memory>
#include <string>
#include <vector>

class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace ulvo {

class ChipButton;
class DisplayDetailForm;
struct DisplaySetupPreset;
enum class SetupPresetRowAction;
class StoreBinding;

// The saved desk setups: each with its summary (what it saved and how many resolution or refresh
// rate switches applying it would make now), a button that opens its review sheet, an inline rename
// and a delete after confirmation; and a row that saves the displays connected now as a new setup.
// Nothing is applied from here: only the review sheet applies. A row shows all its buttons when they
// leave its name and summary their room (their one-line width, or two thirds of the row when they
// need more), else its first ones and a "더 보기" menu. Main thread only; the form outlives the section.
class SetupPresetsSectionView final : public QWidget {
public:
    explicit SetupPresetsSectionView(DisplayDetailForm& form, QWidget* parent = nullptr);
    ~SetupPresetsSectionView() override;

    void render();

    QLineEdit* saveField() const { return saveField_; }
    ChipButton* saveButton() const { return saveButton_; }
    // The row widgets, one per saved setup, in stored order.
    const std::vector<QWidget*>& rows() const { return rows_; }
    // The button of `title` (a Korean source title) in the row of `setupID`, in whichever
    // arrangement is shown; none when that arrangement has no such button.
    QPushButton* rowButton(const std::string& setupID, const std::string& title) const;

private:
    // The parts of the section, top to bottom.
    void addIntroduction();
    void addEmptyState();
    QWidget* makeSetupRow(const DisplaySetupPreset& setup);
    void addSaveRow();
    // One arrangement of a row's buttons (all beside the name, or the first ones and a "더 보기"
    // menu); `save` is set to its save button, where it has one.
    QWidget* makeRowArrangement(const DisplaySetupPreset& setup, bool renaming, bool compact, bool canCommitRename,
                                QWidget* row, QPushButton*& save);
    QPushButton* makeRowButton(SetupPresetRowAction action, const DisplaySetupPreset& setup, bool canCommitRename,
                               QWidget* parent);

    DisplayDetailForm& form_;
    QVBoxLayout* list_ = nullptr;
    QLineEdit* saveField_ = nullptr;
    ChipButton* saveButton_ = nullptr;
    std::vector<QWidget*> rows_;
    std::unique_ptr<StoreBinding> binding_;
};

} // namespace ulvo
