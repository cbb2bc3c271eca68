#pragma once

#include <QDialog>
#include <functional>
#include <memory>
#include <vector>

#include "Models/DeskSetups/DisplaySetupPreset.h"
#include "Models/MainWindow/Modes/SetupPresetReview.h"

class QLabel;
class QPushButton;
class QScrollArea;

namespace ulvo {

class ViewContext;
class StoreBinding;

// The review sheet of a saved desk setup: what applying it would change, compare or skip, line by
// line with each line's control path, risk and timing, and the rollback promise. It changes nothing
// itself: it reports the user's choice once, through `onCancel` ("취소", Escape, closing the sheet)
// or `onConfirm` ("적용", Return), and closes. "적용" is there only when the host applies and at
// least one resolution or refresh-rate switch would really happen; the counting tile uses the same
// number. Everything is recomputed from the store's displays and language whenever they change.
//
// Window-modal over its parent, without blocking the event loop (`open()`). Main thread only;
// `context` outlives the sheet.
class SetupPresetPreviewSheet final : public QDialog {
public:
    SetupPresetPreviewSheet(ViewContext& context, DisplaySetupPreset preset, SetupPresetReviewHost host,
                            std::function<void()> onCancel, std::function<void(const DisplaySetupPreset&)> onConfirm,
                            QWidget* parent = nullptr);
    ~SetupPresetPreviewSheet() override;

    const DisplaySetupPreset& preset() const { return preset_; }
    // What the sheet shows now.
    const SetupPresetReview& review() const { return review_; }

    QLabel& titleLabel() const { return *title_; }
    QPushButton& cancelButton() const { return *cancel_; }
    // Hidden while the sheet offers no apply.
    QPushButton& applyButton() const { return *apply_; }
    QLabel& noApplyLabel() const { return *noApply_; }
    // The value labels of the summary tiles, in order (the count of changes only when there is one).
    std::vector<QLabel*> tileValueLabels() const { return tileValues_; }
    // One container per plan line, in plan order.
    std::vector<QWidget*> planRows() const { return planRows_; }

    void reject() override;
    // The list of changes is no Tab stop of its own (it would show no focus); Page Up and Page
    // Down scroll it from the sheet's buttons.
    QScrollArea& changesArea() const { return *scroll_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void render();
    void rebuildBody();
    void finishWithCancel();
    void finishWithConfirm();

    ViewContext& context_;
    DisplaySetupPreset preset_;
    SetupPresetReviewHost host_;
    std::function<void()> onCancel_;
    std::function<void(const DisplaySetupPreset&)> onConfirm_;
    bool finished_ = false;
    SetupPresetReview review_;

    QLabel* title_ = nullptr;
    QLabel* intro_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* body_ = nullptr;
    QLabel* footerNote_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* apply_ = nullptr;
    QLabel* noApply_ = nullptr;
    std::vector<QWidget*> dividers_;
    std::vector<QLabel*> tileValues_;
    std::vector<QWidget*> planRows_;
    std::unique_ptr<StoreBinding> binding_;
};

} // namespace ulvo
