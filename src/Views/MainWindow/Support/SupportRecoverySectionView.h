#pragma once

#include <QWidget>
#include <memory>
#include <vector>

#include "Models/DisplayID.h"
#include "Models/MainWindow/Support/SupportRecoverySection.h"

class QVBoxLayout;

namespace ulvo {

class DestructiveConfirmationCoordinator;
class ViewContext;
class StoreBinding;
class SupportChipButton;

// The recovery section of the support page for one display: the state of its colour effect, the
// ways back (switch off and on, compare with the stock colours, undo the last change) and the two
// reset actions, each of which asks the window's confirmation coordinator first. It keeps no state:
// it redraws from the store's published recovery snapshots, the correction switch and the
// language, and calls the store. Main thread only; `context` and `confirmations` outlive it.
class SupportRecoverySectionView final : public QWidget {
public:
    SupportRecoverySectionView(ViewContext& context, DestructiveConfirmationCoordinator& confirmations,
                               DisplayID displayID, QWidget* parent = nullptr);
    ~SupportRecoverySectionView() override;

    // The display the section acts on; a change redraws at once.
    void setDisplayID(DisplayID displayID);
    DisplayID displayID() const { return displayID_; }

    // What the section shows now.
    const SupportRecoverySection& content() const { return content_; }
    // The button of the card for `action`, when that card is shown.
    SupportChipButton* button(SupportRecoveryAction action) const;

private:
    void render();
    void perform(SupportRecoveryAction action);
    QWidget* makeActionCard(const SupportRecoveryActionCard& card, QWidget* parent);
    QWidget* makeFlatBlock(QWidget* parent, QVBoxLayout*& contentLayout);

    ViewContext& context_;
    DestructiveConfirmationCoordinator& confirmations_;
    DisplayID displayID_;
    SupportRecoverySection content_;
    QVBoxLayout* layout_;
    QWidget* body_ = nullptr;
    std::vector<std::pair<SupportRecoveryAction, SupportChipButton*>> buttons_;
    std::unique_ptr<StoreBinding> binding_;
};

} // namespace ulvo
