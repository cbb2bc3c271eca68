#pragma once

#include <QWidget>
#include <memory>
#include <vector>

class QLabel;
class QVBoxLayout;

namespace ulvo {

class DisplayDetailColumns;
class DisplayDetailForm;
class DisplayReferenceCard;
class DisplaySectionHeader;
class RecentChangeRecoveryPromptView;
class RecoveryJournalSummaryView;
class StoreBinding;
class SupportChipButton;
class SupportConnectedDisplayList;
class SupportDiagnosticsSection;
class SupportRecoverySectionView;
class SupportRowButton;

// The Support page of the selected display: what works on the connected displays right now and
// what to do next (a rescan, the connected displays, the health check, a note that a silent monitor
// is not an error, the symptoms that lead to the right place), the way back from recent changes
// (the undo offer, the journal, the recovery section) and, under both columns, the way to the
// settings window. Health-check jumps go through the window's own navigation; symptoms ask the
// window like any other part of the program. Main thread only; the form outlives it.
class SupportPageView final : public QWidget {
public:
    SupportPageView(DisplayDetailForm& form, QWidget* parent = nullptr);
    ~SupportPageView() override;

    DisplayDetailColumns& columns() const { return *columns_; }
    DisplaySectionHeader& liveHealthHeader() const { return *liveHealthHeader_; }
    DisplaySectionHeader& recoveryHeader() const { return *recoveryHeader_; }
    DisplayReferenceCard& connectedDisplayCard() const { return *connectedCard_; }
    SupportConnectedDisplayList& connectedDisplayList() const { return *connectedList_; }
    SupportDiagnosticsSection& diagnostics() const { return *diagnostics_; }
    QLabel& monitorSilenceNote() const { return *note_; }
    const std::vector<SupportRowButton*>& symptomRows() const { return symptomRows_; }
    RecentChangeRecoveryPromptView& recoveryPrompt() const { return *prompt_; }
    RecoveryJournalSummaryView& journal() const { return *journal_; }
    SupportRecoverySectionView& recoverySection() const { return *recovery_; }
    SupportChipButton& settingsButton() const { return *settingsButton_; }

private:
    void render();
    // The note under the health card, which follows the display's check on its own so that a
    // check does not rebuild the rest of the page.
    void renderNote();
    void buildStatusColumn(QVBoxLayout& column);
    void buildRecoveryColumn(QVBoxLayout& column);
    void rebuildSymptoms();

    DisplayDetailForm& form_;
    DisplayDetailColumns* columns_ = nullptr;
    DisplaySectionHeader* liveHealthHeader_ = nullptr;
    DisplaySectionHeader* recoveryHeader_ = nullptr;
    DisplayReferenceCard* connectedCard_ = nullptr;
    SupportConnectedDisplayList* connectedList_ = nullptr;
    SupportDiagnosticsSection* diagnostics_ = nullptr;
    QLabel* note_ = nullptr;
    QVBoxLayout* symptomLayout_ = nullptr;
    std::vector<SupportRowButton*> symptomRows_;
    RecentChangeRecoveryPromptView* prompt_ = nullptr;
    RecoveryJournalSummaryView* journal_ = nullptr;
    SupportRecoverySectionView* recovery_ = nullptr;
    QLabel* settingsText_ = nullptr;
    SupportChipButton* settingsButton_ = nullptr;
    std::unique_ptr<StoreBinding> binding_;
    std::unique_ptr<StoreBinding> noteBinding_;
};

} // namespace ulvo
