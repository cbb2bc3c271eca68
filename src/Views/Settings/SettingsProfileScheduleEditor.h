#pragma once

#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "Models/Settings/ProfileScheduleEditor.h"

class QAbstractButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QTimeEdit;
class QVBoxLayout;

namespace ulvo {

class ChipButton;
class DestructiveConfirmationCoordinator;
class ViewContext;
class StoreBinding;

// The profile schedules: one row per saved schedule (its switch, name, summary and, when its work
// mode is gone or records hardware steps, why it will not run; a delete button that asks first)
// and a form for a new one that offers only work modes carrying software colour and shows the
// draft's first problem. Saving, switching and deleting are store operations; the list is redrawn
// from what the store publishes. The draft lives as long as the editor and is repaired when the
// work modes or the connected displays change. Main thread only; `context` and `confirmation`
// outlive it.
class SettingsProfileScheduleEditor final : public QWidget {
public:
    SettingsProfileScheduleEditor(ViewContext& context, DestructiveConfirmationCoordinator& confirmation,
                                  QWidget* parent = nullptr);
    ~SettingsProfileScheduleEditor() override;

    const ProfileScheduleDraft& draft() const { return draft_; }
    // Adds the draft through the store when it is complete, then clears its name and display.
    void addProfileSchedule();

    QLineEdit& nameField() const { return *name_; }
    QComboBox& scenePicker() const { return *scenePicker_; }
    QComboBox& triggerPicker() const { return *triggerPicker_; }
    QTimeEdit& timePicker() const { return *timePicker_; }
    QComboBox& displayPicker() const { return *displayPicker_; }
    ChipButton& addButton() const { return *addButton_; }
    QLabel& validationLabel() const { return *validation_; }
    // The row widgets of the saved schedules, in stored order.
    struct Row {
        std::string scheduleID;
        QWidget* widget = nullptr;
        QAbstractButton* toggle = nullptr;
        QLabel* summary = nullptr;
        QLabel* problem = nullptr;
        QAbstractButton* deleteButton = nullptr;
    };
    const std::vector<Row>& rows() const { return rows_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    // A new schedule's daily time, until the user picks one: the next whole hour after now, read
    // when the editor appears and after each schedule is added (never the time the application
    // started, which may be hours old).
    void proposeDailyTime();
    void render();
    void renderRows();
    void renderForm();
    std::vector<std::string> connectedIdentities() const;
    void repairDraftIfListsChanged();

    ViewContext& context_;
    DestructiveConfirmationCoordinator& confirmation_;
    ProfileScheduleDraft draft_;
    bool dailyTimeChosen_ = false;
    std::vector<std::string> sceneKeys_;
    std::vector<std::string> displayIdentities_;
    QLabel* note_;
    QVBoxLayout* rowsLayout_;
    std::vector<Row> rows_;
    QLineEdit* name_;
    QComboBox* scenePicker_;
    QComboBox* triggerPicker_;
    QTimeEdit* timePicker_;
    QComboBox* displayPicker_;
    QLabel* timeLabel_;
    QLabel* displayLabel_;
    ChipButton* addButton_;
    QLabel* validation_;
    std::unique_ptr<StoreBinding> binding_;
};

} // namespace ulvo
