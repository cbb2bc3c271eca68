#pragma once

#include <QWidget>

class QLabel;
class QToolButton;

namespace ulvo {

class ViewContext;

// One line about the profile schedules that run work modes at set times. With at least two enabled
// daily schedules it offers two time menus, for the earliest ("첫 실행") and the latest
// ("마지막 실행"), which move that schedule in half-hour steps through the store; otherwise it
// shows a one-line summary. Stateless: every render reads the store's schedules, scenes and
// language. Main thread only; `context` outlives the row.
class AdjustScheduleRow final : public QWidget {
public:
    explicit AdjustScheduleRow(ViewContext& context, QWidget* parent = nullptr);
    ~AdjustScheduleRow() override;

    void render();

    QLabel& titleLabel() const { return *title_; }
    QLabel& summaryLabel() const { return *summary_; }
    bool showsMenus() const;
    // The time menu button of the start (0) or the end (1).
    QToolButton& timeMenu(int index) const;

private:
    ViewContext& context_;
    QLabel* title_;
    QLabel* summary_;
    QWidget* menus_;
    QLabel* menuLabels_[2];
    QToolButton* menuButtons_[2];
};

} // namespace ulvo
