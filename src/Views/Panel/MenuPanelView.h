#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "Models/Support/MainWindowTarget.h"

class QScrollArea;
class QVariantAnimation;
class QVBoxLayout;

namespace ulvo {

class MenuPanelEmergencyRecoveryConfirmation;
class MenuPanelEmergencyRecoveryRow;
class MenuPanelFooter;
class MenuPanelHeaderView;
class MenuPanelHotKeyFeedbackBanner;
class MenuPanelNoDisplayState;
class MenuPanelPresetRow;
class MenuPanelQuickTuneCard;
class MenuPanelWindowRequests;
class MenuPanelWorkModeRow;
class RecentChangeRecoveryPromptView;
class ViewContext;
class StoreBinding;
struct MenuPanelPlatformActions;

// The panel under the tray glyph: header, hot-key feedback, the quick tuning card with the preset
// row of the selected display, the work-mode row (or the no-display state) and the emergency
// recovery row scroll; the recent-change prompt and the footer stay fixed below them. Its width
// follows the text size; its height fits the content within the text size's cap and the screen,
// and the content scrolls beyond that. The wheel scrolls the panel, also over a slider that does
// not have the keyboard focus.
//
// It reads the store's published state and calls the store directly; it redraws once per turn
// after any property it shows changes. Leaving the panel (hiding, the application losing focus,
// any footer action, opening the main window) abandons a pending emergency confirmation; losing
// focus also ends every hold-to-compare comparison. Main thread only; the context must outlive it.
class MenuPanelView final : public QWidget {
    Q_OBJECT
public:
    MenuPanelView(ViewContext& context, MenuPanelPlatformActions actions, QWidget* parent = nullptr);
    ~MenuPanelView() override;

    // Where the main screen's visible height comes from (nothing without a screen); the primary
    // screen's available height by default.
    void setVisibleScreenHeightProvider(std::function<std::optional<double>()> provider);

    // The application is about to lose the focus.
    void applicationWillResignActive();
    // Every section opens the main window at a place through here.
    void openMainWindowFromMenu(MainWindowTarget target);

    // How long a change of the panel's height takes to settle (ease-out), 0.16 s by default. Zero
    // applies every change at once; a hidden panel always takes its new height at once.
    void setHeightAnimationDuration(int milliseconds);
    // The running change of height, if any; tests drive it with setCurrentTime.
    QVariantAnimation& heightAnimation() const { return *heightAnimation_; }

    double panelHeight() const;
    int renderCount() const;
    MenuPanelEmergencyRecoveryConfirmation& emergencyRecovery() const { return *confirmation_; }
    MenuPanelWindowRequests& windowRequests() const { return *requests_; }
    MenuPanelHeaderView& header() const { return *header_; }
    RecentChangeRecoveryPromptView& recentChangePrompt() const { return *prompt_; }
    MenuPanelHotKeyFeedbackBanner& hotKeyFeedbackBanner() const { return *banner_; }
    MenuPanelNoDisplayState& noDisplayState() const { return *noDisplay_; }
    MenuPanelQuickTuneCard& quickTuneCard() const { return *card_; }
    MenuPanelPresetRow& presetRow() const { return *presetRow_; }
    MenuPanelWorkModeRow& workModeRow() const { return *workModeRow_; }
    MenuPanelEmergencyRecoveryRow& emergencyRecoveryRow() const { return *emergencyRow_; }
    MenuPanelFooter& footer() const { return *footer_; }
    QScrollArea& scrollArea() const { return *scroll_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Tab follows the panel as drawn, and the control it reaches is brought whole into view.
    bool focusNextPrevChild(bool next) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void render();
    void renderPressedValues();
    void resizeToContent();
    void moveToHeight(int height);

    ViewContext& context_;
    std::unique_ptr<MenuPanelEmergencyRecoveryConfirmation> confirmation_;
    std::unique_ptr<MenuPanelWindowRequests> requests_;
    std::function<std::optional<double>()> visibleScreenHeight_;
    QScrollArea* scroll_;
    QWidget* content_;
    QVBoxLayout* sections_;
    MenuPanelHeaderView* header_;
    RecentChangeRecoveryPromptView* prompt_;
    MenuPanelHotKeyFeedbackBanner* banner_;
    QWidget* displaySections_;
    MenuPanelQuickTuneCard* card_;
    MenuPanelPresetRow* presetRow_;
    MenuPanelWorkModeRow* workModeRow_;
    MenuPanelNoDisplayState* noDisplay_;
    MenuPanelEmergencyRecoveryRow* emergencyRow_;
    MenuPanelFooter* footer_;
    std::unique_ptr<StoreBinding> binding_;
    std::unique_ptr<StoreBinding> pressBinding_;
    QVariantAnimation* heightAnimation_;
    int heightAnimationMilliseconds_ = 160;
    double scrollContentHeight_ = 0;
    double footerHeight_ = 0;
    bool resizePending_ = false;
};

} // namespace ulvo
