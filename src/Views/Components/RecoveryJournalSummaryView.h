#pragma once

#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "Models/RecoveryJournal/RecoveryJournal.h"

class QLabel;
class QVBoxLayout;

namespace ulvo {

class ViewContext;
class StoreBinding;

// One row of the recent-change list: the outcome's icon, the time, the summary (whole, wrapped),
// the displays concerned unless the summary names its one display, and a hairline along the
// bottom; the full detail is the tooltip, shown too while the keyboard focus is on the row, and the
// row reads as one element.
// Main thread only; `context` outlives the view.
class RecoveryJournalEntryRow final : public QWidget {
public:
    RecoveryJournalEntryRow(const ViewContext& context, const RecoveryJournalEntry& entry, bool compact,
                            int connectedDisplayCount, QWidget* parent = nullptr);

    QLabel& timeLabel() const { return *time_; }
    QLabel& summaryLabel() const { return *summary_; }
    QLabel& targetLabel() const { return *target_; }
    const std::string& symbolName() const { return symbolName_; }

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    const ViewContext& context_;
    std::string symbolName_;
    QLabel* time_;
    QLabel* summary_;
    QLabel* target_;
};

// The short list of recent changes: in the full form a note that the journal stays on this
// computer, then the newest `limit` entries, or a note that nothing has been recorded. The owner
// gives the journal and the number of connected displays (for "all displays"). Main thread only;
// `context` outlives the view.
class RecoveryJournalSummaryView final : public QWidget {
public:
    RecoveryJournalSummaryView(const ViewContext& context, bool compact, int limit, QWidget* parent = nullptr);
    ~RecoveryJournalSummaryView() override;

    void setJournal(RecoveryJournal journal, int connectedDisplayCount);

    // The rows shown now, newest first.
    std::vector<RecoveryJournalEntryRow*> rows() const;
    QLabel* headerLabel() const { return header_; }
    QLabel& emptyLabel() const { return *empty_; }

private:
    void render();

    const ViewContext& context_;
    bool compact_;
    int limit_;
    RecoveryJournal journal_;
    int connectedDisplayCount_ = 0;
    QVBoxLayout* column_;
    QLabel* header_ = nullptr;
    QLabel* empty_;
    QWidget* rowsHolder_;
    std::unique_ptr<StoreBinding> binding_;
};

} // namespace ulvo
