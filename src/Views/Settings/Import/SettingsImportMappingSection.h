#pragma once

#include <QWidget>
#include <functional>
#include <map>
#include <string>

class QCheckBox;
class QComboBox;
class QVBoxLayout;

namespace ulvo {

class ViewContext;
class WrappingLabel;
class SettingsImportPreviewModel;
class SettingsImportTintedPanel;

// Where each imported display's values go: one row per display the file carries values for,
// with a picker of the connected displays that can be told apart (or "건너뛰기"), warnings for a
// display chosen twice, for look-alike displays left out and for choices no longer safe, and the
// switch that moves the app's selection to the mapped display. Shows the sheet's choices and
// reports changes through the callbacks; it never corrects a choice. Main thread only; `context`
// outlives it.
class SettingsImportMappingSection final : public QWidget {
public:
    struct Actions {
        std::function<void(const std::string& importedIdentity, const std::string& choice)> chooseTarget;
        std::function<void(bool)> switchSelection;
    };
    SettingsImportMappingSection(const ViewContext& context, Actions actions, QWidget* parent = nullptr);
    ~SettingsImportMappingSection() override;

    void render(const SettingsImportPreviewModel& model);

    // The picker of an imported display's row; none for an identity the file does not carry.
    QComboBox* targetPicker(const std::string& importedIdentity) const;
    SettingsImportTintedPanel* row(const std::string& importedIdentity) const;
    WrappingLabel& countLabel() const { return *count_; }
    QWidget& duplicateWarning() const { return *duplicateWarning_; }
    QWidget& lookAlikeNotice() const { return *lookAlikeNotice_; }
    QWidget& invalidWarning() const { return *invalidWarning_; }
    WrappingLabel& emptyText() const { return *empty_; }
    QCheckBox& selectionSwitch() const { return *selectionSwitch_; }

private:
    struct Row {
        SettingsImportTintedPanel* panel;
        WrappingLabel* name;
        WrappingLabel* kinds;
        QComboBox* picker;
    };
    QWidget* makeNotice(const char* symbol, WrappingLabel*& text);
    void buildRows(const SettingsImportPreviewModel& model);

    const ViewContext& context_;
    Actions actions_;
    WrappingLabel* title_;
    WrappingLabel* count_;
    WrappingLabel* note_;
    WrappingLabel* empty_;
    QWidget* rowsBox_;
    QVBoxLayout* rowsLayout_;
    std::map<std::string, Row> rows_;
    bool rowsBuilt_ = false;
    QWidget* duplicateWarning_;
    WrappingLabel* duplicateText_;
    QWidget* lookAlikeNotice_;
    WrappingLabel* lookAlikeText_;
    QWidget* invalidWarning_;
    WrappingLabel* invalidText_;
    // The drawn symbol of each notice.
    std::map<QWidget*, QWidget*> noticeSymbols_;
    QCheckBox* selectionSwitch_;
    WrappingLabel* selectionHint_;
};

} // namespace ulvo
