#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "Foundation/Date.h"
#include "Foundation/MainQueue.h"
#include "Models/RecoveryJournal/RecentChangeRecoveryPrompt.h"

class QBoxLayout;
class QLabel;
class QPushButton;

namespace ulvo {

class ViewContext;
class StoreBinding;

// The card that offers to undo the store's latest software colour change. A new prompt shows
// expanded, with a pill counting down the seconds until the store shrinks it; the condensed form
// is one line. Undo and keep name the prompt the user saw. Without a prompt the view is hidden and
// takes no space.
//
// The countdown is a function of the time shown: while an expanded card is on screen the view
// redraws on each whole second after the prompt's creation (one pending main-queue task, no
// timer of its own); the condensed card and the empty view schedule nothing. The store makes
// every transition (condensing after 8 s, clearing). Main thread only; `context` outlives the
// view. `now` is the clock the store dates its prompts with.
//
// The card is opaque and belongs in a layout of its own slot, never over controls. It shows the
// store's form at once: expanded until the store condenses it, wherever the pointer is.
//
// A new prompt that appears in the window the user is working in raises that window: after a mode
// switch the window manager may restack the windows, and the offer to undo must not lie under
// another window (the panel's, or one of another program) while its countdown runs.
class RecentChangeRecoveryPromptView final : public QWidget {
public:
    RecentChangeRecoveryPromptView(const ViewContext& context, bool compact, std::function<Date()> now = {},
                                   QWidget* parent = nullptr);
    ~RecentChangeRecoveryPromptView() override;

    // What the last render showed, for tests and the panel's layout.
    bool isShowingExpandedCard() const;
    bool isShowingCondensedCard() const;
    bool hasScheduledRedraw() const { return redrawTask_.has_value(); }
    QLabel& countdownLabel() const { return *countdown_; }
    QLabel& titleLabel() const { return *title_; }
    QLabel& condensedTitleLabel() const { return *condensedTitle_; }
    QLabel* targetSummaryLabel() const { return summary_; }
    QPushButton& undoButton() const { return *undo_; }
    QPushButton& keepButton() const { return *keep_; }
    // Whether the card is laid out as one row (true) or as a column.
    bool usesRowLayout() const;

    // An inactive view stays hidden and schedules nothing (a page that does not carry the card).
    void setActive(bool active);
    // Shows only prompts that put a display configuration back (a mode switch, an arrangement), on
    // pages and windows that carry no colour prompt: a switched screen is offered its undo where
    // the user made the switch, whatever page that was.
    void setDisplayConfigurationPromptsOnly(bool only);
    // Where the keyboard goes when the card goes with an answer given from it by keys: the control
    // the answered change was made with, where the page still shows it (the resolution the user
    // chose for a mode switch); nothing sends it to the control drawn just before the card. Told
    // whether the answer is Undo, which draws the page anew once the change is put back.
    using AnswerFocusReturn = std::function<QWidget*(const RecentChangeRecoveryPrompt&, bool undoing)>;
    void setAnswerFocusReturn(AnswerFocusReturn focusReturn);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Before the card goes with an answer given from it by keys (`undoing` for Undo): the focus
    // moves to the control the change was made with, else to the control before the card.
    void leaveFocusBeforeTheCard(bool undoing);
    void render();
    void scheduleRedraw(const RecentChangeRecoveryPrompt& prompt, Date now);
    void cancelRedraw();
    void chooseArrangement();

    const ViewContext& context_;
    bool compact_;
    std::function<Date()> now_;
    AnswerFocusReturn answerFocusReturn_;
    // The prompt of the last render: the buttons act on it.
    std::optional<RecentChangeRecoveryPrompt> shown_;
    std::optional<ScheduledTask> redrawTask_;
    // What the last render drew: the expanded card, and for which prompt.
    bool showsExpanded_ = false;
    bool active_ = true;
    bool configurationPromptsOnly_ = false;
    // The last prompt this view showed, so that only a new one raises the window.
    std::optional<UUID> raisedPromptID_;

    QWidget* card_;
    QBoxLayout* cardLayout_;
    QWidget* copy_;
    QWidget* condensedCopy_;
    QWidget* headerRow_;
    QBoxLayout* headerLayout_;
    QLabel* header_;
    QLabel* countdown_;
    QLabel* title_;
    QLabel* message_;
    QLabel* summary_;
    QLabel* condensedTitle_;
    QWidget* expandedIcon_;
    QWidget* condensedIcon_;
    QWidget* actions_;
    QPushButton* undo_;
    QPushButton* keep_;
    std::unique_ptr<StoreBinding> binding_;
};

} // namespace ulvo
