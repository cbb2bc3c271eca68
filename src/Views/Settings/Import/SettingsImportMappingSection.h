#pragma once

#include <QWidget>
#include <functional>
#include <map>
#include <string>

class QCheckBox;
class QComboBox;
class QVBoxLayout;

namespace ulvo {

class QuillaneViewContext;
class QuillaneWrappingLabel;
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
    SettingsImportMappingSection(const QuillaneViewContext& context, Actions actions, QWidget* parent = nullptr);
    ~SettingsImportMappingSection() override;

    void render(const SettingsImportPreviewModel& model);

    // The picker of an imported display's row; none for an identity the file does not carry.
    QComboBox* targetPicker(const std::string& importedIdentity) const;
    SettingsImportTintedPanel* row(const std::string& importedIdentity) const;
    QuillaneWrappingLabel& countLabel() const { return *count_; }
    QWidget& duplicateWarning() const { return *duplicateWarning_; }
    QWidget& lookAlikeNotice() const { return *lookAlikeNotice_; }
    QWidget& invalidWarning() const { return *invalidWarning_; }
    QuillaneWrappingLabel& emptyText() const { return *empty_; }
    QCheckBox& selectionSwitch() const { return *selectionSwitch_; }

private:
    struct Row {
        SettingsImportTintedPanel* panel;
        QuillaneWrappingLabel* name;
        QuillaneWrappingLabel* kinds;
        QComboBox* picker;
    };
    QWidget* makeNotice(const char* symbol, QuillaneWrappingLabel*& text);
    void buildRows(const SettingsImportPreviewModel& model);

    const QuillaneViewContext& context_;
    Actions actions_;
    QuillaneWrappingLabel* title_;
    QuillaneWrappingLabel* count_;
    QuillaneWrappingLabel* note_;
    QuillaneWrappingLabel* empty_;
    QWidget* rowsBox_;
    QVBoxLayout* rowsLayout_;
    std::map<std::string, Row> rows_;
    bool rowsBuilt_ = false;
    QWidget* duplicateWarning_;
    QuillaneWrappingLabel* duplicateText_;
    QWidget* lookAlikeNotice_;
    QuillaneWrappingLabel* lookAlikeText_;
    QWidget* invalidWarning_;
    QuillaneWrappingLabel* invalidText_;
    // The drawn symbol of each notice.
    std::map<QWidget*, QWidget*> noticeSymbols_;
    QCheckBox* selectionSwitch_;
    QuillaneWrappingLabel* selectionHint_;
};

} // namespace ulvo
