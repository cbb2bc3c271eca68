#pragma once

#include <QWidget>
#include <map>
#include <memory>
#include <string>

#include "Models/Support/MainWindowTarget.h"

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace ulvo {

class DestructiveConfirmationCoordinator;
class SetupPresetPreviewSheet;
class ViewContext;
class StoreBinding;
struct MainWindowViewState;

// The Modes page while no display is selected: the saved presets, work modes, display groups and
// desk setups, which can be reviewed, renamed (the user's own ones) and deleted after a
// confirmation, never applied: the apply control of presets and work modes is disabled with its
// reason, and a desk setup's review sheet only closes. Rename drafts and the desk setup under review
// live in the window's state and survive the page.
//
// The window shows the page while it has no display and its selected section is one of the three
// Modes sections, and calls `syncNavigation()` whenever its selected section or request counter
// changes; the page then scrolls that section to the top one main-queue turn later (after the
// layout) and hands it the screen reader's focus. Main thread only; everything it is built with
// outlives it.
class NoDisplayModesPageView final : public QWidget {
public:
    NoDisplayModesPageView(ViewContext& context, MainWindowViewState& windowState,
                           DestructiveConfirmationCoordinator& confirmations, QWidget* parent = nullptr);
    ~NoDisplayModesPageView() override;

    void syncNavigation();

    QScrollArea& scrollArea() const { return *scroll_; }
    // The section of `anchorID` ("main-window-subsection-modesPresets", ...,
    // "main-window-modes-saved-display-setups").
    QWidget* section(const std::string& anchorID) const;
    // The review sheet while one is open.
    SetupPresetPreviewSheet* openSheet() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void render();
    void scrollTo(MainWindowTarget target);
    void presentPreview();

    ViewContext& context_;
    MainWindowViewState& windowState_;
    DestructiveConfirmationCoordinator& confirmations_;
    QScrollArea* scroll_ = nullptr;
    QWidget* content_ = nullptr;
    QVBoxLayout* sections_ = nullptr;
    QWidget* explanationGlyph_ = nullptr;
    QLabel* explanationTitle_ = nullptr;
    QLabel* explanationText_ = nullptr;
    std::map<std::string, QWidget*> anchors_;
    MainWindowTarget seenTarget_;
    std::int64_t seenRequestID_ = 0;
    bool hasAppeared_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::unique_ptr<StoreBinding> binding_;
};

} // namespace ulvo
