#pragma once

#include <QDialog>
#include <memory>
#include <string>
#include <vector>

#include "Models/DisplayID.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace ulvo {

class CustomDDCInputSourceSheetModel;
class ViewContext;
class StoreBinding;

// The sheet in which the user keeps named input-source values for one monitor: lists the saved
// sources, adds, edits and deletes them, and copies a value. It never talks to the monitor; the
// store validates and saves every change and reports the outcome in its status line, so a refused
// add or save leaves the fields as typed, and the sheet says why under them (the status line is
// behind the modal sheet, and fades). It is drawn in the window's palette, light or dark. "완료" (or any dismissal) discards the fields. The sheet
// manages the display of the page under it: when the window shows another display, the sheet
// follows it (name, list, notices, where a save goes) and keeps what was typed. Main thread only.
class CustomDDCInputSourceManagementSheet final : public QDialog {
public:
    CustomDDCInputSourceManagementSheet(ViewContext& context, DisplayID displayID, std::string displayName,
                                        QWidget* parent = nullptr);
    ~CustomDDCInputSourceManagementSheet() override;

    void render();
    // Manages another display from now on; the typed fields stay as they are.
    void setDisplay(DisplayID displayID, std::string displayName);
    DisplayID displayID() const { return displayID_; }
    // Adds a new source, or saves the one being edited, from the two fields.
    void saveDraft();

    const CustomDDCInputSourceSheetModel& model() const { return *model_; }
    QLineEdit& nameField() const { return *name_; }
    QLineEdit& valueField() const { return *value_; }
    QPushButton& saveButton() const { return *save_; }
    QPushButton& cancelButton() const { return *cancel_; }
    QPushButton& doneButton() const { return *done_; }
    QLabel& noticeLabel() const { return *notice_; }
    // Why the last add or save was refused; hidden when nothing was.
    QLabel& refusalLabel() const { return *refusal_; }
    QWidget& emptyPlaceholder() const { return *empty_; }
    QWidget& emptySymbol() const { return *emptySymbol_; }
    QLabel& emptyTitle() const { return *emptyTitle_; }
    // The buttons of each listed source, in stored order.
    struct RowButtons {
        QPushButton* copy = nullptr;
        QPushButton* edit = nullptr;
        QPushButton* remove = nullptr;
    };
    std::vector<RowButtons> rowButtons() const { return rowButtons_; }
    // The name and value label each row shows.
    std::vector<std::pair<QString, QString>> rowTexts() const;

protected:
    // Each opening starts in the name field: the sheet is there to add a source.
    void showEvent(QShowEvent* event) override;

private:
    void renderRows();

    ViewContext& context_;
    DisplayID displayID_;
    std::string displayName_;
    std::unique_ptr<CustomDDCInputSourceSheetModel> model_;
    QLabel* title_ = nullptr;
    QLabel* subtitle_ = nullptr;
    QPushButton* done_ = nullptr;
    QLabel* notice_ = nullptr;
    QLabel* hint_ = nullptr;
    QLineEdit* name_ = nullptr;
    QLineEdit* value_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QLabel* refusal_ = nullptr;
    QScrollArea* list_ = nullptr;
    QWidget* rows_ = nullptr;
    QVBoxLayout* rowsLayout_ = nullptr;
    QWidget* empty_ = nullptr;
    QWidget* emptySymbol_ = nullptr;
    QLabel* emptyTitle_ = nullptr;
    QLabel* emptyDetail_ = nullptr;
    QLabel* footnote_ = nullptr;
    std::vector<RowButtons> rowButtons_;
    std::vector<std::pair<QLabel*, QLabel*>> rowLabels_;
    std::unique_ptr<StoreBinding> binding_;
};

} // namespace ulvo
