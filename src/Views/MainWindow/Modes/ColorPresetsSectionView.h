#pragma once

#include <string>

#include <QWidget>
#include <memory>
#include <vector>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace ulvo {

class ChipButton;
class DisplayDetailForm;
class ModesRowButton;
class StoreBinding;
struct ColorPresetRow;
struct DisplayPreset;

// The colour presets of the form's display: one row per preset (built-in first, then the user's),
// applied with a click and marked while its values equal the display's saved colour; custom presets
// are renamed inline and deleted after a confirmation; while the column header asked for it, a
// naming row saves the display's current colour as a new preset. Every outcome is the store's status
// message. Main thread only; the form outlives the section.
class ColorPresetsSectionView final : public QWidget {
public:
    explicit ColorPresetsSectionView(DisplayDetailForm& form, QWidget* parent = nullptr);
    ~ColorPresetsSectionView() override;

    void render();

    // What tests reach: the apply buttons in row order, the naming row's field and save button
    // (none while it is closed), and a row's rename field and save button (none while not renaming).
    const std::vector<ModesRowButton*>& applyButtons() const { return applyButtons_; }
    // Why no preset can apply to the display (it takes no colour tables), above the rows; none
    // while presets can apply.
    QLabel* unavailableReasonText() const { return unavailableReason_; }
    QLineEdit* namingField() const { return namingField_; }
    ChipButton* namingSaveButton() const { return namingSave_; }
    QLineEdit* renameField() const { return renameField_; }
    QPushButton* renameSaveButton() const { return renameSave_; }

private:
    void rebuild();
    void addRenameForm(QWidget& row, QHBoxLayout& layout, const DisplayPreset& preset);
    // `unavailableReason`: why the preset cannot apply to the display, empty when it can.
    void addApplyRow(QWidget& frameWidget, QHBoxLayout& layout, const ColorPresetRow& row,
                     const QString& unavailableReason);
    void addNamingRow();
    void focusPresetMenuAfterRender(const std::string& presetID);
    void focusNextAfterApplyRender(const std::string& presetID);
    void focusAddButtonAfterRender();
    void beginRename(const std::string& presetID, const std::string& storedName);

    DisplayDetailForm& form_;
    QVBoxLayout* rows_ = nullptr;
    std::vector<ModesRowButton*> applyButtons_;
    QLabel* unavailableReason_ = nullptr;
    QLineEdit* namingField_ = nullptr;
    ChipButton* namingSave_ = nullptr;
    QLineEdit* renameField_ = nullptr;
    QPushButton* renameSave_ = nullptr;
    std::unique_ptr<StoreBinding> binding_;
};

} // namespace ulvo
