#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Models/Diagnostics/DiagnosticPrivacyMode.h"
#include "Models/Settings/SettingsReportPreview.h"

class QAbstractButton;
class QPlainTextEdit;

namespace ulvo {

class ViewContext;
class WrappingLabel;
class StoreBinding;

// The preview of a diagnostic report or a DDC compatibility matrix before it leaves the machine:
// its title and explanation, the document's whole JSON text (monospaced, selectable, scrollable,
// never shortened: what is shown is what is copied and saved), and "복사", "파일로 저장…" and
// "닫기" (also Escape). The buttons
// only call their actions; the sheet stays open after a copy or a save and shows above its buttons
// what the last of them reported (the window's status line is behind the sheet). Main thread
// only; `context` outlives it.
class SettingsReportPreviewSheet final : public QWidget {
public:
    struct Actions {
        // Each returns the status text it stored (a Korean source text, or a failure already said
        // in the interface language), or nothing when nothing happened (a cancelled save panel).
        std::function<std::optional<std::string>()> copy;
        std::function<std::optional<std::string>()> save;
        std::function<void()> close;
    };
    SettingsReportPreviewSheet(const ViewContext& context, SettingsReportKind kind, DiagnosticPrivacyMode privacyMode,
                               const std::string& text, Actions actions, QWidget* parent = nullptr);
    ~SettingsReportPreviewSheet() override;

    SettingsReportKind kind() const { return kind_; }
    WrappingLabel& titleLabel() const { return *title_; }
    // The description of a diagnostic report, or the three notices of a matrix.
    const std::vector<WrappingLabel*>& notes() const { return notes_; }
    QPlainTextEdit& document() const { return *document_; }
    QAbstractButton& copyButton() const { return *copy_; }
    QAbstractButton& saveButton() const { return *save_; }
    QAbstractButton& closeButton() const { return *close_; }
    // What the last copy or save reported, in the interface language of the moment; hidden until
    // one did.
    WrappingLabel& outcomeLabel() const { return *outcome_; }

protected:
    // Escape presses "닫기".
    void keyPressEvent(QKeyEvent* event) override;

private:
    void render();
    void showOutcome(const std::optional<std::string>& outcome);

    const ViewContext& context_;
    SettingsReportKind kind_;
    DiagnosticPrivacyMode privacyMode_;
    WrappingLabel* title_;
    std::vector<WrappingLabel*> notes_;
    QPlainTextEdit* document_;
    WrappingLabel* outcome_;
    std::string outcomeText_;
    QAbstractButton* copy_;
    QAbstractButton* save_;
    QAbstractButton* close_;
    std::unique_ptr<StoreBinding> binding_;
};

} // namespace ulvo
