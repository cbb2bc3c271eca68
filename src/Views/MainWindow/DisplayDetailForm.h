#pragma once

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "Foundation/Published.h"
#include "Models/DisplayID.h"
#include "Models/Navigation/MainWindowNavigation.h"
#include "Models/Support/MainWindowTarget.h"

class QScrollArea;
class QVBoxLayout;

namespace ulvo {

class DisplayReferenceCard;
class DisplaySectionHeader;
class DestructiveConfirmationCoordinator;
class RecentChangeRecoveryPromptView;
class SectionOutline;
class ViewContext;
class ScrollPlaceKeeper;
class StoreBinding;
struct DisplayDetailFormState;
struct DisplaySetupPreset;
struct DisplaySnapshot;
struct RecentChangeRecoveryPrompt;
struct MainWindowViewState;

// The page area of the main window for the selected display: shows the Adjust, Modes, Display or
// Support page, whichever the selected section belongs to, in one scrolling frame (padded 24 × 20,
// sections 30 apart). It ties the sections to navigation both ways: a new request from the window
// scrolls the page until the section's top edge is at the top of the visible area (a page's first
// section shows the page from its top; an outlined header stops a little lower, so its outline
// shows whole), after one turn of the main queue, so what the request opened is laid out first,
// and again as an opening section lengthens the page; it hands the screen reader's focus to the
// section's header and, on the Modes page, outlines the header for 1.6 s when the request asked for
// it; scrolling by hand selects the section whose header is nearest 96 points below the top of the
// visible area.
//
// What pages and sections get from it: the view context, the display they show (which may be gone
// from the store by the time they look), the pages' view state, the window's confirmation queue,
// the window's navigation, section headers that are registered as anchors, and the two sheets the
// pages open. A section that changes `formState()` calls `formStateDidChange()`; sections that show
// form state watch `formStateRevision()` through their own StoreBinding.
//
// Main thread only. The window owns the form and everything it is built with; the form keeps no
// page state of its own: the page follows the window's selected section on every `syncNavigation`.
class DisplayDetailForm final : public QWidget {
    Q_OBJECT
public:
    // The titled container of every block of the pages.
    using ReferenceCard = DisplayReferenceCard;

    struct WindowHooks {
        // The window's own navigation (the same path as a tab).
        std::function<void(MainWindowTarget)> navigateTo;
        // The form changed the window's selected section (by scrolling); the window redraws its bar.
        std::function<void()> selectionChanged;
        // Opens the settings window and brings the application forward.
        std::function<void()> openSettings;
        // Shows the outcome of something the user asked for on the pages, even when it reads the
        // same as the last one (a desk setup applied twice says so twice).
        std::function<void(const std::string&)> presentStatusMessage;
    };

    // Presents the review sheet of a saved desk setup. The sheet calls `confirm` or `cancel` once.
    using SetupPresetPreviewPresenter =
        std::function<void(const DisplaySetupPreset& preset, std::function<void(const DisplaySetupPreset&)> confirm,
                           std::function<void()> cancel)>;
    // Presents the custom input source sheet for the form's display; the sheet calls `close` once.
    using CustomInputSourceSheetPresenter = std::function<void(std::function<void()> close)>;

    DisplayDetailForm(ViewContext& context, MainWindowViewState& windowState,
                      DestructiveConfirmationCoordinator& confirmations, WindowHooks hooks, DisplayID displayID,
                      QWidget* parent = nullptr);
    ~DisplayDetailForm() override;

    // ---- What pages and sections use.
    ViewContext& context() const { return context_; }
    DisplayID displayID() const { return displayID_; }
    // The form's display as the store publishes it now; nothing once it has gone.
    std::optional<DisplaySnapshot> display() const;
    DisplayDetailFormState& formState() const;
    DestructiveConfirmationCoordinator& confirmations() const { return confirmations_; }
    // The selected section of the window (also what the page shows).
    MainWindowTarget navigationTarget() const;
    // Moves the window through its own navigation: the request counter, the disclosures the section
    // needs and the scrolling all follow.
    void navigateTo(MainWindowTarget target);
    // Opens the settings window (the Support page's settings card).
    void openSettings();

    // Section headers (the anchors of navigation). Each is registered as its target's anchor, or,
    // without a target, named after its title. Texts are Korean source texts localized inside the
    // header, except the scope and description of a modes header, shown as given.
    DisplaySectionHeader* modesSectionHeader(MainWindowTarget target, const std::string& title,
                                             const std::optional<std::string>& scope, const std::string& description,
                                             const std::optional<std::string>& addTitle = std::nullopt,
                                             std::function<void()> addAction = {}, QWidget* parent = nullptr);
    DisplaySectionHeader* modesSupplementaryHeader(const std::string& title, const std::string& description,
                                                   QWidget* parent = nullptr);
    DisplaySectionHeader* supportSectionHeader(std::optional<MainWindowTarget> target, const std::string& title,
                                               const std::string& description,
                                               const std::optional<std::string>& actionTitle = std::nullopt,
                                               const std::optional<std::string>& actionImage = std::nullopt,
                                               bool actionIsProminent = false, std::function<void()> action = {},
                                               QWidget* parent = nullptr);
    DisplaySectionHeader* displaySectionHeader(MainWindowTarget target, const std::string& title,
                                               const std::optional<std::string>& description,
                                               QWidget* parent = nullptr);
    // Registers a widget of the page's own as the anchor of `target` (the Adjust page's headers).
    // The latest registration wins; a destroyed anchor is forgotten.
    void registerSectionAnchor(MainWindowTarget target, QWidget* anchor);
    QWidget* sectionAnchor(MainWindowTarget target) const;

    // Opens the review sheet of a saved desk setup over the page (through the presenter a page
    // installed). Confirming applies the setup through the store, shows its outcome in the window
    // and closes the sheet, whatever the outcome; cancelling closes it.
    void presentSetupPresetPreview(const DisplaySetupPreset& preset);
    // Opens the custom input source sheet of the form's display.
    void presentCustomInputSourceSheet();
    void setSetupPresetPreviewPresenter(SetupPresetPreviewPresenter presenter);
    void setCustomInputSourceSheetPresenter(CustomInputSourceSheetPresenter presenter);
    // The control of the page an answer to the recent-change prompt gives the keyboard back to (the
    // resolution a mode switch was made with), installed by the page that makes such changes.
    void setRecoveryAnswerFocusReturn(
        std::function<QWidget*(const RecentChangeRecoveryPrompt&, bool undoing)> focusReturn);

    // Tells every watcher that `formState()` changed; the watchers redraw once, on the next turn.
    void formStateDidChange();
    const Published<std::uint64_t>& formStateRevision() const { return formStateRevision_; }

    // ---- What the window uses.
    // The window's selected section or request counter changed: shows the section's page (a new page
    // when the section belongs to another one) and scrolls on a new request.
    void syncNavigation();
    // The selected display changed: what was made for the old one is dropped and the page rebuilt.
    void setDisplayID(DisplayID displayID);

    MainWindowTaskRoute currentRoute() const { return route_; }
    QWidget* currentPage() const { return page_; }
    QScrollArea& scrollArea() const { return *scroll_; }
    // The recent-change prompt in its bar under the page: every prompt on the Adjust page, the undo of a
    // mode switch or an arrangement on the Display and Modes pages (the Support page has its own).
    RecentChangeRecoveryPromptView& recoveryPromptOverlay() const { return *prompt_; }
    // The top edge of each registered, visible anchor of the current page, in points below the top
    // of the visible scroll area.
    std::map<MainWindowTarget, double> sectionOffsets() const;
    // The outline drawn around `target`'s header (a disclosure's title row) while it is
    // highlighted, fading in and out; only headers that carry one have one, made when first
    // outlined (nothing before).
    SectionOutline* highlightOutline(MainWindowTarget target) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Lengthens the page by the prompt bar's height while the bar shows on a page other than Adjust.
    void keepRoomForRecoveryPrompt();

private:
    // Builds the page of the current route for the current display, at its top, then goes to the
    // section the window's last request asked for.
    void buildPage();
    // Names the scrolling area after the page it holds, in the interface language.
    void nameScrollArea();
    void prepareDestination(MainWindowTarget target);
    void scrollAndFocus(MainWindowTarget target);
    void scrollToAnchor(MainWindowTarget target);
    void flashHighlight(MainWindowTarget target);
    void updateSelectionFromScroll();
    void placeRecoveryPrompt();
    // Ends the shown page: hides it (so that its controls end what they preview), then deletes it.
    void discardPage();
    // Shows the outline of the highlighted header, where it carries one, and fades the others out.
    void placeHighlightOutlines();
    DisplaySectionHeader* registerHeader(DisplaySectionHeader* header);

    ViewContext& context_;
    MainWindowViewState& windowState_;
    DestructiveConfirmationCoordinator& confirmations_;
    WindowHooks hooks_;
    DisplayID displayID_;
    MainWindowTaskRoute route_ = MainWindowTaskRoute::adjust;
    std::int64_t seenRequestID_ = 0;
    QScrollArea* scroll_ = nullptr;
    QWidget* content_ = nullptr;
    QVBoxLayout* stack_ = nullptr;
    QWidget* page_ = nullptr;
    std::map<MainWindowTarget, QPointer<QWidget>> anchors_;
    SetupPresetPreviewPresenter setupPresetPreviewPresenter_;
    CustomInputSourceSheetPresenter customInputSourceSheetPresenter_;
    Published<std::uint64_t> formStateRevision_{0};
    RecentChangeRecoveryPromptView* prompt_ = nullptr;
    // The length added to the page's end for the prompt bar (keepRoomForRecoveryPrompt).
    int promptRoom_ = 0;
    std::map<MainWindowTarget, SectionOutline*> outlines_;
    // A navigation scroll that could not reach its header yet (the page was still too short).
    std::optional<MainWindowTarget> pendingScrollTarget_;
    std::unique_ptr<StoreBinding> binding_;
    // Owned by the scroll area.
    ScrollPlaceKeeper* placeKeeper_ = nullptr;
    // Brings a control the focus reaches from outside the page into view.
    QMetaObject::Connection focusConnection_;
};

} // namespace ulvo
