#pragma once

#include <QWidget>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>

#include "Models/MainWindow/NoDisplayStateContent.h"

class QScrollArea;
class QVBoxLayout;

namespace ulvo {

class RecoveryJournalSummaryView;
class ViewContext;
class StoreBinding;
class SupportChipButton;

// The Support page while no display is available: live status (none found, with a rescan),
// troubleshooting, the recent-change journal (it needs no display) and recovery, and the way to
// the settings window. The window tells it its selected section and request counter; it scrolls
// (one main-queue turn later, without animation) to the live-status or recovery header when a
// request arrives, or on appearance once the window has had a request, and hands that header the
// screen reader's focus. Other sections are ignored. Main thread only; `context` outlives it.
class NoDisplaySupportState final : public QWidget {
public:
    explicit NoDisplaySupportState(ViewContext& context, QWidget* parent = nullptr);
    ~NoDisplaySupportState() override;

    // The window's selected section and request counter. A new counter, or a new section after
    // the first call, scrolls there.
    void setNavigation(MainWindowTarget selectedTarget, std::int64_t navigationRequestID);

    QScrollArea& scrollArea() const { return *scroll_; }
    // The header carrying `elementID` ("main-window-subsection-supportRecovery", ...).
    QWidget* element(const std::string& elementID) const;
    RecoveryJournalSummaryView& journal() const { return *journal_; }
    SupportChipButton& rescanButton() const { return *rescan_; }
    SupportChipButton& settingsLink() const { return *settingsLink_; }
    // The support section whose header last took the screen reader's focus.
    std::optional<MainWindowTarget> focusedTarget() const { return focusedTarget_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void render();
    // Lays the page out and gives the scroll area its height at once, instead of when Qt's posted
    // layout requests arrive.
    void layOutNow();
    void prepareDestination(MainWindowTarget target);

    ViewContext& context_;
    QScrollArea* scroll_;
    QVBoxLayout* stack_;
    std::map<std::string, QWidget*> elements_;
    RecoveryJournalSummaryView* journal_ = nullptr;
    SupportChipButton* rescan_ = nullptr;
    SupportChipButton* settingsLink_ = nullptr;
    std::optional<MainWindowTarget> selectedTarget_;
    std::int64_t navigationRequestID_ = 0;
    bool hasAppeared_ = false;
    std::optional<MainWindowTarget> focusedTarget_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::unique_ptr<StoreBinding> binding_;
};

} // namespace ulvo
