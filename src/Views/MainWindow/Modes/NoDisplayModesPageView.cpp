/*
 * Fills a scrolling page with panels of saved definitions, which can be renamed, deleted or
 * previewed there. The constructor builds a fixed frame and a store binding; the binding calls
 * render(), which throws the panels away and builds new ones from the store's current values.
 * Rename drafts and the setup being previewed sit in the window state, so a rebuild does not lose
 * them. Navigation takes a second path: showEvent() and syncNavigation() pass a target to
 * scrollTo(), which posts the scroll to the main queue and finds the panel through anchors_.
 */
#include "Views/MainWindow/Modes/NoDisplayModesPageView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "Foundation/MainQueue.h"
#include "Models/Components/DestructiveConfirmationCoordinator.h"
#include "Models/MainWindow/MainWindowViewState.h"
#include "Models/MainWindow/Modes/ModesRenameDrafts.h"
#include "Models/MainWindow/Modes/NoDisplayModesPresentation.h"
#include "Services/DisplayStore/DisplayStoreDeskOperations.h"
#include "Services/DisplayStore/DisplayStorePresetOperations.h"
#include "Services/DisplayStore/DisplayStoreState.h"
#include "Views/Bridge/FocusKeeper.h"
#include "Views/Bridge/StoreBinding.h"
#include "Views/Components/AccessibleRole.h"
#include "Views/Components/GlyphMark.h"
#include "Views/Components/PageScrollArea.h"
#include "Views/Components/PanelFrame.h"
#include "Views/Components/ViewContext.h"
#include "Views/MainWindow/Modes/ModesViewStyling.h"
#include "Views/MainWindow/Modes/SetupPresetPreviewSheet.h"

namespace ulvo {

namespace {

// Chooses the confirmation for a row; a work mode, for example, asks as deleteScene. The return
// after the switch covers a value outside the listed kinds.
DestructiveActionKind noDisplayDeleteKind(NoDisplayDefinitionKind kind) {
    switch (kind) {
    case NoDisplayDefinitionKind::preset: return DestructiveActionKind::deletePreset;
    case NoDisplayDefinitionKind::workMode: return DestructiveActionKind::deleteScene;
    case NoDisplayDefinitionKind::displayGroup: return DestructiveActionKind::deleteDisplayGroup;
    case NoDisplayDefinitionKind::deskSetup: return DestructiveActionKind::deleteSetupPreset;
    }
    return DestructiveActionKind::deletePreset;
}

// The store's rename of the row's item; the returned flag is not needed here.
void renameNoDisplayItem(const DisplayStoreFacets& store, const NoDisplayDefinitionRow& row, const std::string& text) {
    // get_if gives null unless the variant holds that type, so at most one branch runs. A display
    // group matches none of them, and the call does nothing.
    if (const auto* preset = std::get_if<DisplayPreset>(&row.item)) {
        (void)store.presets.renameCustomPreset(*preset, text);
    } else if (const auto* scene = std::get_if<DisplayScene>(&row.item)) {
        (void)store.presets.renameCustomScene(*scene, text);
    } else if (const auto* setup = std::get_if<DisplaySetupPreset>(&row.item)) {
        (void)store.desk.renameSetupPreset(*setup, text);
    }
}

// Serves as the action of the confirmation request. Display groups have a branch here, although
// they have none in the rename above.
void deleteNoDisplayItem(const DisplayStoreFacets& store, const NoDisplayDefinitionRow& row) {
    if (const auto* preset = std::get_if<DisplayPreset>(&row.item)) {
        store.presets.deleteCustomPreset(*preset);
    } else if (const auto* scene = std::get_if<DisplayScene>(&row.item)) {
        store.presets.deleteCustomScene(*scene);
    } else if (const auto* group = std::get_if<DisplayGroup>(&row.item)) {
        store.desk.deleteCustomDisplayGroup(*group);
    } else if (const auto* setup = std::get_if<DisplaySetupPreset>(&row.item)) {
        store.desk.deleteCustomSetupPreset(*setup);
    }
}

} // namespace

// Takes the current target and request number as already seen, so a syncNavigation() without a
// change does not scroll. Built at request 3, the page compares 3 with 3 there and stays put; the
// first showEvent() handles that request, because 3 >= 1.
NoDisplayModesPageView::NoDisplayModesPageView(ViewContext& context, MainWindowViewState& windowState,
                                               DestructiveConfirmationCoordinator& confirmations, QWidget* parent)
    : QWidget(parent), context_(context), windowState_(windowState), confirmations_(confirmations),
      seenTarget_(windowState.selectedTarget), seenRequestID_(windowState.navigationRequestID) {
    setObjectName(QStringLiteral("noDisplayModesPage"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    scroll_ = makePageScrollArea(this);
    root->addWidget(scroll_);

    content_ = new QWidget;
    auto* stack = new QVBoxLayout(content_);
    stack->setContentsMargins(24, 24, 24, 24);
    stack->setSpacing(30);
    auto* explanation = new PanelFrame(context_, PanelKind::hero, 16, 16, content_);
    explanation->setObjectName(QStringLiteral("no-display-explanation-modes"));
    explanation->contentLayout()->setSpacing(6);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    explanationGlyph_ = new GlyphMark(Glyph::sceneTiles, 18, std::nullopt, explanation);
    titleRow->addWidget(explanationGlyph_, 0, Qt::AlignVCenter);
    explanationTitle_ = makeModesWrappedLabel(explanation);
    titleRow->addWidget(explanationTitle_, 1);
    explanationText_ = makeModesWrappedLabel(explanation);
    explanation->contentLayout()->addLayout(titleRow);
    explanation->contentLayout()->addWidget(explanationText_);
    stack->addWidget(explanation);
    sections_ = new QVBoxLayout;
    sections_->setSpacing(14);
    stack->addLayout(sections_);
    stack->addStretch(1);
    scroll_->setWidget(content_);
    scroll_->viewport()->setAutoFillBackground(false);
    // Must follow setWidget(), which turns the content widget's background filling on; set
    // earlier, this would be undone.
    content_->setAutoFillBackground(false);

    const auto& state = context_.state();
    // Comes last because renderNow() leads to render(), which uses the labels, the scroll area and
    // sections_. The four collections watched are the ones render() reads from the store, so a new
    // one read there needs a watch here too.
    binding_ = std::make_unique<StoreBinding>(context_.mainQueue(), [this] { render(); });
    context_.watchEnvironment(*binding_);
    binding_->watch(state.customPresets);
    binding_->watch(state.customScenes);
    binding_->watch(state.customDisplayGroups);
    binding_->watch(state.customSetupPresets);
    binding_->renderNow();
}

NoDisplayModesPageView::~NoDisplayModesPageView() {
    *alive_ = false;
}

QWidget* NoDisplayModesPageView::section(const std::string& anchorID) const {
    const auto found = anchors_.find(anchorID);
    return found == anchors_.end() ? nullptr : found->second;
}

// Searches the whole window, since the sheet's parent is the window and not this page. The
// visibility check passes over a closed sheet still waiting for its deferred deletion.
SetupPresetPreviewSheet* NoDisplayModesPageView::openSheet() const {
    for (auto* sheet : window()->findChildren<SetupPresetPreviewSheet*>()) {
        if (sheet->isVisible()) return sheet;
    }
    return nullptr;
}

// A widget can be shown many times; the flag limits the route mark and this scroll to the first.
// Later moves come through syncNavigation().
void NoDisplayModesPageView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (hasAppeared_) return;
    hasAppeared_ = true;
    windowState_.focusedNoDisplayRoute = MainWindowTaskRoute::modes;
    // Shown because of a request: go where it asked; before any request the page stays at the top.
    if (windowState_.navigationRequestID >= 1) scrollTo(windowState_.selectedTarget);
}

// Either change is enough: going from request 3 to 4 with the same target brings back a section
// the user has scrolled away from. Both values are stored before the scroll, so a repeated call
// with nothing new does nothing.
void NoDisplayModesPageView::syncNavigation() {
    const bool targetChanged = windowState_.selectedTarget != seenTarget_;
    const bool requested = windowState_.navigationRequestID != seenRequestID_;
    seenTarget_ = windowState_.selectedTarget;
    seenRequestID_ = windowState_.navigationRequestID;
    if (targetChanged || requested) scrollTo(windowState_.selectedTarget);
}

void NoDisplayModesPageView::scrollTo(MainWindowTarget target) {
    if (!isNoDisplayModesScrollTarget(target)) return;
    // After the current layout pass, so the section is where it will be drawn.
    std::weak_ptr<bool> alive = alive_;
    // The queued call may run after the page is gone, so it tests the weak pointer before touching
    // a member. The panel is looked up inside the call, as a render() in between would have
    // deleted one found earlier.
    context_.mainQueue().post([this, alive, target] {
        if (alive.expired()) return;
        QWidget* anchor = section(modesSubsectionAnchorID(target));
        if (!anchor) return;
        // Settles the layout first, otherwise mapTo() could report a position from before a
        // rebuild. A panel 410 pixels down the content gives a scroll value of 410, which puts its
        // top at the top of the view, unless the bar's maximum is smaller.
        content_->layout()->activate();
        scroll_->verticalScrollBar()->setValue(anchor->mapTo(content_, QPoint(0, 0)).y());
        windowState_.focusedNoDisplayModesTarget = target;
    });
}

// Expects the setup to be in the window state already and returns when there is none. The sheet
// keeps its own copy, so clearing the state on close does not disturb it.
void NoDisplayModesPageView::presentPreview() {
    if (!windowState_.noDisplaySetupPresetPreview) return;
    std::weak_ptr<bool> alive = alive_;
    // Nothing is applied from here: both answers only close the sheet.
    const auto close = [this, alive] {
        if (alive.expired()) return;
        windowState_.noDisplaySetupPresetPreview.reset();
    };
    // The window is the parent, so the sheet can outlive this page; hence the weak pointer in
    // close. open() returns at once, and the answer arrives later through the callbacks.
    auto* sheet = new SetupPresetPreviewSheet(
        context_, *windowState_.noDisplaySetupPresetPreview, SetupPresetReviewHost::noDisplayModesPage, close,
        [close](const DisplaySetupPreset&) { close(); }, window());
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
}

// Replaces all sections instead of updating them, and the handlers connected to the old rows go
// with them. keepFocus is the first local, so it spans both the deletion of the old controls and
// the creation of the new ones.
void NoDisplayModesPageView::render() {
    const FocusKeeper keepFocus(*this);
    const auto& state = context_.state();
    setAccessibleName(context_.text("모드, 디스플레이 없이 관리 가능"));
    styleModesLabel(*explanationTitle_, context_.text("모드 관리"), context_, FontStyle::title3, FontWeight::semibold,
                    context_.primaryLabelColor());
    styleModesLabel(*explanationText_,
                    context_.text("저장된 정의를 확인하거나 삭제할 수 있습니다. 적용과 디스플레이별 편집은 "
                                  "디스플레이를 연결한 뒤 사용할 수 있습니다."),
                    context_, FontStyle::body, std::nullopt, context_.secondaryLabelColor());

    // Read before the sections go, because an emptied page may shorten the scroll range and lose
    // the position.
    const int scrollPosition = scroll_->verticalScrollBar()->value();
    clearModesLayout(sections_);
    // These pointers lead to the panels just deleted, and section() would still hand them out.
    anchors_.clear();
    NoDisplayModesInput input{state.customPresets.value(), state.customScenes.value(),
                              state.customDisplayGroups.value(), state.customSetupPresets.value(), context_.language()};
    for (const auto& definition : noDisplayModesSections(input)) {
        auto* panel = new PanelFrame(context_, PanelKind::soft, 14, 16, content_);
        panel->setObjectName(QString::fromStdString(definition.anchorID));
        panel->contentLayout()->setSpacing(8);
        anchors_[definition.anchorID] = panel;

        auto* header = new QHBoxLayout;
        header->setSpacing(8);
        auto* title = makeModesLabel(panel);
        setAccessibleRole(*title, AccessibleRole::heading);
        styleModesLabel(*title, context_.text(definition.title), context_, FontStyle::headline, FontWeight::semibold,
                        context_.primaryLabelColor());
        header->addWidget(title, 0, Qt::AlignBaseline);
        if (definition.scopeNote) {
            auto* scope = makeModesWrappedLabel(panel);
            styleModesLabel(*scope, QString::fromStdString(*definition.scopeNote), context_, FontStyle::caption,
                            FontWeight::semibold, context_.secondaryLabelColor());
            header->addWidget(scope, 1, Qt::AlignBaseline);
        } else {
            header->addStretch(1);
        }
        panel->contentLayout()->addLayout(header);
        panel->setAccessibleName(title->text());

        if (definition.isEmpty()) {
            auto* empty = makeModesLabel(panel);
            styleModesLabel(*empty, context_.text("저장된 항목 없음"), context_, FontStyle::body, std::nullopt,
                            context_.secondaryLabelColor());
            panel->contentLayout()->addWidget(empty);
        }
        for (const auto& row : definition.rows) {
            auto* line = new QWidget(panel);
            line->setObjectName(QString::fromStdString("no-display-row-" + row.id));
            auto* layout = new QHBoxLayout(line);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->setSpacing(8);
            // Every row has the same controls: each is said with the item it acts on and its section
            // (a preset and a work mode may share a name, "Night").
            const QString itemName =
                QString::fromStdString(row.name) + QStringLiteral(" (") + title->text() + QLatin1Char(')');
            // Holds itemName by reference, so it may be used within this pass of the loop but not
            // inside a click handler. A row "Night" under the title "Presets" is passed as "Night
            // (Presets)".
            const auto nameFor = [this, &itemName](const QString& shown) {
                return accessibleNameForItem(shown, itemName, context_.language());
            };
            if (row.renameID) {
                const std::string renameID = *row.renameID;
                // A draft wins over the stored name, or a rebuild would wipe what the user is
                // typing. With the draft "Night 2" for a row named "Night", the field shows "Night
                // 2" and the save button is judged by that text.
                const auto& drafts = windowState_.noDisplayRenameDrafts;
                const auto draft = drafts.find(renameID);
                const std::string shown = draft != drafts.end() ? draft->second : row.name;
                auto* field = new QLineEdit(line);
                field->setObjectName(QString::fromStdString("no-display-rename-field-" + renameID));
                field->setPlaceholderText(context_.text("이름"));
                field->setAccessibleName(nameFor(field->placeholderText()));
                field->setMaximumWidth(220);
                field->setText(QString::fromStdString(shown));
                auto* save = new QPushButton(context_.text("이름 저장"), line);
                save->setObjectName(QStringLiteral("no-display-rename-save"));
                save->setAccessibleName(nameFor(save->text()));
                save->setEnabled(canCommitRename(shown, row.storedName));
                // textEdited fires for the user's typing and not for setText(), so filling the
                // field leaves no draft. With line as the context the connection ends with the
                // row, and so does the use of the captured save pointer. The row itself is copied,
                // since the handler outlasts this loop.
                connect(field, &QLineEdit::textEdited, line, [this, renameID, save, row](const QString& text) {
                    windowState_.noDisplayRenameDrafts[renameID] = text.toStdString();
                    save->setEnabled(canCommitRename(text.toStdString(), row.storedName));
                });
                // Looks the draft up at the moment of the click; a copy taken now would miss later
                // typing.
                connect(save, &QPushButton::clicked, line, [this, renameID, row] {
                    const auto& current = windowState_.noDisplayRenameDrafts;
                    const auto found = current.find(renameID);
                    // Sent as typed: the store trims it. The draft stays.
                    renameNoDisplayItem(context_.facets(), row, found != current.end() ? found->second : row.name);
                });
                layout->addWidget(field, 1);
                layout->addWidget(save);
            } else {
                auto* name = makeModesWrappedLabel(line);
                styleModesLabel(*name, QString::fromStdString(row.name), context_, FontStyle::body, std::nullopt,
                                context_.primaryLabelColor());
                layout->addWidget(name, 1);
            }
            layout->addStretch(0);
            if (row.canDelete) {
                auto* remove = new QPushButton(context_.text("삭제…"), line);
                remove->setAccessibleName(nameFor(remove->text()));
                // The action holds the store and a copy of the row, not the page or its widgets,
                // so it does not depend on this row surviving a rebuild while the question is
                // open. The store facets must outlive the question.
                connect(remove, &QPushButton::clicked, line, [this, row] {
                    const DisplayStoreFacets* store = &context_.facets();
                    confirmations_.request(noDisplayDeleteKind(row.kind), row.storedName,
                                           DestructiveConfirmationStyle::destructive,
                                           [store, row] { deleteNoDisplayItem(*store, row); });
                });
                layout->addWidget(remove);
            }
            if (row.showsDisabledApply) {
                auto* reason = makeModesLabel(line);
                styleModesLabel(*reason, context_.text("적용할 디스플레이 없음"), context_, FontStyle::caption,
                                std::nullopt, context_.secondaryLabelColor());
                auto* apply = new QPushButton(context_.text("적용"), line);
                apply->setObjectName(QStringLiteral("no-display-apply"));
                apply->setAccessibleName(nameFor(apply->text()));
                apply->setEnabled(false);
                apply->setToolTip(context_.text("선택한 디스플레이가 없어 적용할 수 없습니다."));
                layout->addWidget(reason);
                layout->addWidget(apply);
            }
            if (row.showsPreview) {
                auto* preview = new QPushButton(context_.text("미리보기"), line);
                preview->setObjectName(QStringLiteral("no-display-preview"));
                preview->setAccessibleName(nameFor(preview->text()));
                const auto* setup = std::get_if<DisplaySetupPreset>(&row.item);
                const DisplaySetupPreset captured = setup ? *setup : DisplaySetupPreset{};
                // Stored first, because presentPreview() takes the setup from there.
                connect(preview, &QPushButton::clicked, line, [this, captured] {
                    windowState_.noDisplaySetupPresetPreview = captured;
                    presentPreview();
                });
                layout->addWidget(preview);
            }
            panel->contentLayout()->addWidget(line);
        }
        sections_->addWidget(panel);
    }
    scroll_->verticalScrollBar()->setValue(scrollPosition);
}

} // namespace ulvo
