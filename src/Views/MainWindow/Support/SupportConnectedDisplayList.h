#pragma once

#include <QWidget>
#include <memory>
#include <vector>

#include "Models/MainWindow/Support/SupportPageContent.h"

class QVBoxLayout;

namespace ulvo {

class ViewContext;
class StoreBinding;
class SupportRowButton;

// The list of connected displays on the support page, shown only while two or more are
// connected: per display its monitor-control marker, its label and the one-line summary of what
// answered. Clicking a row selects that display in the store (the window then shows its pages).
// Hidden with fewer than two displays. Main thread only; `context` outlives it.
class SupportConnectedDisplayList final : public QWidget {
public:
    explicit SupportConnectedDisplayList(ViewContext& context, QWidget* parent = nullptr);
    ~SupportConnectedDisplayList() override;

    const std::vector<SupportConnectedDisplayRow>& rows() const { return rows_; }
    const std::vector<SupportRowButton*>& rowButtons() const { return buttons_; }

private:
    void render();

    ViewContext& context_;
    std::vector<SupportConnectedDisplayRow> rows_;
    std::vector<SupportRowButton*> buttons_;
    QVBoxLayout* layout_;
    QWidget* body_ = nullptr;
    std::unique_ptr<StoreBinding> binding_;
};

} // namespace ulvo
