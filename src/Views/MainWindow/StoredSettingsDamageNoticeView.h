#pragma once

#include <QFrame>
#include <memory>

class QLabel;

namespace ulvo {

class ChipButton;
class ViewContext;
class StoreBinding;

// The notice at the top of the main window that the stored settings could not be read and were
// kept aside: a title, what that means for the user in the interface's language, the store's
// notice itself as the system worded it (which names the damaged file or record and
// where its copy is kept, selectable so the path can be copied) and a button that dismisses it
// through the store. Present only while the store publishes a notice; it hides itself otherwise.
// Main thread only; `context` outlives it.
class StoredSettingsDamageNoticeView final : public QFrame {
public:
    explicit StoredSettingsDamageNoticeView(ViewContext& context, QWidget* parent = nullptr);
    ~StoredSettingsDamageNoticeView() override;

    QLabel& titleLabel() const { return *title_; }
    QLabel& explanationLabel() const { return *explanation_; }
    QLabel& detailLabel() const { return *detail_; }
    ChipButton& dismissButton() const { return *dismiss_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void render();

    ViewContext& context_;
    QLabel* title_ = nullptr;
    QLabel* explanation_ = nullptr;
    QLabel* detail_ = nullptr;
    ChipButton* dismiss_ = nullptr;
    std::unique_ptr<StoreBinding> binding_;
};

} // namespace ulvo
