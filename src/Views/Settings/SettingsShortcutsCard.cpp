/*
 * Builds the shortcuts card once and then keeps it current from the store's state. The constructor
 * creates the widgets and registers the state values with a StoreBinding, whose callback is
 * render(). Each render pass rewrites texts, inks and visibility, then replaces the rows of both
 * binding lists. User input goes the other way: switches and the scope picker call setters on the
 * shortcut operations facet, and the card's texts follow from the watched values. The same pass
 * also adapts the card to whoever holds the global keys, by choosing between registration results,
 * a desktop guide, commands to bind and keys granted through the portal.
 */
#include "Views/Settings/SettingsShortcutsCard.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "Models/Scenes/DisplayScene.h"
#include "Models/Schedules/ProfileScheduleRules.h"
#include "Models/Settings/SettingsShortcutTexts.h"
#include "Platform/GlobalShortcutGrants.h"
#include "Services/DisplayStore/DisplayStoreShortcutOperations.h"
#include "Services/DisplayStore/DisplayStoreState.h"
#include "Services/HotKeys/PlatformGlobalHotKeyRegistrar.h"
#include "Views/Bridge/StoreBinding.h"
#include "Views/Components/DisclosureGroup.h"
#include "Views/Components/SegmentedPicker.h"
#include "Views/Components/SoftwareColorCorrectionToggle.h"
#include "Views/Components/TextLayout.h"
#include "Views/Components/ViewContext.h"
#include "Views/Components/WrappingLabel.h"
#include "Views/Settings/SettingControlBlock.h"
#include "Views/Settings/SettingsLabelStyle.h"
#include "Views/Settings/SettingsSectionCard.h"
#include "Views/Settings/SettingsToggleRow.h"

namespace ulvo {

namespace {

// One binding's tile: title and combination on the left, its switch on the right.
class SettingsBindingRow final : public QWidget {
public:
    // The row is a snapshot of one binding: nothing updates its texts or its switch afterwards,
    // because renderBindingLists() makes new rows instead. `setEnabled` may be empty, in which
    // case a click only changes the switch itself.
    SettingsBindingRow(const ViewContext& context, const QString& title, const QString& combination,
                       const QString& help, bool enabled, std::function<void(bool)> setEnabled, QWidget* parent)
        : QWidget(parent), context_(context) {
        auto* line = new QHBoxLayout(this);
        line->setContentsMargins(10, 10, 10, 10);
        line->setSpacing(10);
        auto* texts = new QVBoxLayout();
        texts->setSpacing(2);
        auto* titleLabel = new WrappingLabel(this);
        applyMultilineText(*titleLabel, Qt::AlignLeft);
        titleLabel->setText(title);
        styleSettingsLabel(*titleLabel, context.font(FontStyle::caption, FontWeight::semibold),
                           context.primaryLabelColor());
        auto* comboLabel = new WrappingLabel(this);
        applyMultilineText(*comboLabel, Qt::AlignLeft);
        comboLabel->setText(combination);
        styleSettingsLabel(*comboLabel, context.font(FontStyle::caption2), context.secondaryLabelColor());
        texts->addWidget(titleLabel);
        texts->addWidget(comboLabel);
        // The stretch of 1 gives the texts the spare width, which keeps the switch, added with
        // stretch 0, at the far edge whatever the title's length.
        line->addLayout(texts, 1);
        line->addSpacing(8);
        switch_ = new SwitchButton(context, this);
        switch_->setChecked(enabled);
        switch_->setAccessibleName(context.text("사용"));
        // The accessible name is the same word in each row, so the title has to go into the
        // description for a screen reader user to tell the switches apart.
        switch_->setAccessibleDescription(title);
        // `clicked` follows a user's activation and not setChecked(), so filling in the initial
        // state above or from code never writes back to the store.
        connect(switch_, &QAbstractButton::clicked, this, [setEnabled = std::move(setEnabled)](bool on) {
            if (setEnabled) setEnabled(on);
        });
        line->addWidget(switch_, 0, Qt::AlignVCenter);
        setToolTip(help);
    }

    // The row keeps ownership of the switch through its Qt parent, so the pointer is good only as
    // long as the row is.
    QAbstractButton* switchButton() const { return switch_; }

protected:
    // A plain QWidget subclass draws no background of its own, so the tile is painted here. The
    // colour is asked for at each paint rather than stored, so a repaint picks up the context's
    // current one.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(Qt::NoPen);
        painter.setBrush(context_.color(ThemeToken::panelFill, 0.44, 0.58));
        painter.drawRoundedRect(QRectF(rect()), 10, 10);
    }

private:
    // Held by reference and read on each paint, so the context must outlive the row.
    const ViewContext& context_;
    SwitchButton* switch_;
};

// Returns the container and, through `layout`, the layout that rows are later added to. The
// container has no parent yet, so the caller must hand it to an owner; the constructor passes it
// to a DisclosureGroup.
QWidget* shortcutsListContent(QVBoxLayout*& layout) {
    auto* content = new QWidget();
    layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 6, 0, 0);
    layout->setSpacing(8);
    return content;
}

} // namespace

SettingsShortcutsCard::SettingsShortcutsCard(ViewContext& context, QWidget* parent)
    : QWidget(parent), context_(context) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    card_ = new SettingsSectionCard(context_, "단축키", Glyph::shortcuts, SettingsInk::accent, this);
    outer->addWidget(card_);
    auto* content = card_->contentLayout();
    // The toggle rows' lambdas below capture `state` and `store` by reference and run long after
    // this constructor returns. That works because both references name objects reached through
    // the context, which outlives the card, and not locals.
    const DisplayStoreState& state = context_.state();
    DisplayStoreShortcutOperations& store = context_.facets().shortcuts;

    // Each toggle row gets a getter that reads the store and a setter that writes to it, so the
    // card holds no copy of the setting that could drift from the store.
    emergency_ = new SettingsToggleRow(
        context_, "비상 복구 단축키",
        "화면이 거의 안 보이거나 색이 이상할 때 모든 화면을 안전 밝기와 기본 색감으로 되돌립니다.",
        [&state] { return state.emergencyRecoveryHotKeyEnabled.value(); },
        [&store](bool on) { store.setEmergencyRecoveryHotKeyEnabled(on); }, card_);
    scenes_ = new SettingsToggleRow(
        context_, "전역 작업 모드 단축키",
        "다른 앱을 쓰는 중에도 작업 모드 단축키가 화면 색감만 바꿉니다. 모니터 밝기·입력·해상도는 실행하지 않습니다.",
        [&state] { return state.sceneHotKeysEnabled.value(); }, [&store](bool on) { store.setSceneHotKeysEnabled(on); },
        card_);
    mediaBrightness_ = new SettingsToggleRow(
        context_, "밝기 미디어 키",
        "밝기 키(XF86MonBrightnessUp/Down)로 커서 아래 화면의 밝기를 조절합니다. 조절할 수 있는 화면에서만 키 입력을 "
        "가로챕니다.",
        [&state] { return state.mediaKeyBrightnessEnabled.value(); },
        [&store](bool on) { store.setMediaKeyBrightnessEnabled(on); }, card_);
    mediaVolume_ = new SettingsToggleRow(
        context_, "볼륨 미디어 키",
        "음소거·볼륨 키(XF86AudioMute, XF86AudioLowerVolume, XF86AudioRaiseVolume)로 커서 아래 외장 모니터의 "
        "음소거·볼륨을 조절합니다. 별도로 켜야 하며, 확인된 DDC/CI 오디오 기능만 사용합니다.",
        [&state] { return state.mediaKeyVolumeEnabled.value(); },
        [&store](bool on) { store.setMediaKeyVolumeEnabled(on); }, card_);
    keysHeldHint_ = new WrappingLabel(card_);
    applyMultilineText(*keysHeldHint_, Qt::AlignLeft);
    desktopShortcutsHint_ = new WrappingLabel(card_);
    applyMultilineText(*desktopShortcutsHint_, Qt::AlignLeft);
    desktopShortcutsHint_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    desktopShortcutCommands_ = new WrappingLabel(card_);
    applyMultilineText(*desktopShortcutCommands_, Qt::AlignLeft);
    // Plain text keeps characters such as angle brackets in a command from being taken for markup,
    // and keeps the newlines that separate the lines.
    desktopShortcutCommands_->setTextFormat(Qt::PlainText);
    // The commands are there to be copied into GNOME's settings, by mouse or by keyboard.
    desktopShortcutCommands_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    brightness_ = new SettingsToggleRow(
        context_, "Ulvo 전용 밝기 단축키",
        "Super+Ctrl+Alt+[와 Super+Ctrl+Alt+]로 선택 범위의 밝기를 조절합니다. 기본은 꺼짐입니다.",
        [&state] { return state.brightnessHotKeysEnabled.value(); },
        [&store](bool on) { store.setBrightnessHotKeysEnabled(on); }, card_);
    // Starts without options because the labels depend on the language; render() fills them in
    // from the same array that this callback indexes, so position N in the picker is case N of the
    // array.
    scopePicker_ = new SegmentedPicker(context_, QString(), {}, 0, [this](int index) {
        // The range check must come before the cast: an index of -1, for no selection, would turn
        // into a huge std::size_t and read far outside the array.
        if (index >= 0 && index < static_cast<int>(brightnessHotKeyScopeAllCases.size())) {
            context_.facets().shortcuts.setBrightnessHotKeyScope(
                brightnessHotKeyScopeAllCases[static_cast<std::size_t>(index)]);
        }
    });
    scopeBlock_ = new SettingControlBlock(context_, "밝기 단축키 대상", "", scopePicker_, 420, card_);
    // The call also sets brightnessRowsLayout_, which renderBindingLists() uses without a null
    // check; the same holds for the scene layout below. Both must exist before the first render.
    brightnessRows_ = shortcutsListContent(brightnessRowsLayout_);
    brightnessList_ = new DisclosureGroup(context_, QString(), brightnessRows_, false, card_);
    sceneRows_ = shortcutsListContent(sceneRowsLayout_);
    sceneList_ = new DisclosureGroup(context_, QString(), sceneRows_, false, card_);

    // The order here is the order on screen. Hints that do not apply stay in the layout and are
    // hidden by render(), and a hidden widget takes no room in a box layout.
    content->addWidget(desktopShortcutsHint_);
    content->addWidget(desktopShortcutCommands_);
    content->addWidget(emergency_);
    content->addWidget(scenes_);
    content->addWidget(mediaBrightness_);
    content->addWidget(mediaVolume_);
    content->addWidget(keysHeldHint_);
    content->addWidget(brightness_);
    content->addWidget(scopeBlock_);
    content->addWidget(brightnessList_);
    content->addWidget(sceneList_);

    // The callback captures `this`. binding_ is the last member declared, so it is destroyed
    // first, while the other members that render() uses are still there.
    binding_ = std::make_unique<StoreBinding>(context_.mainQueue(), [this] { render(); });
    // This list has to match what render() and its helpers read. A state value read there but not
    // watched here would leave the card showing an old text until some other value changed.
    binding_->watch(state.emergencyRecoveryHotKeyEnabled);
    binding_->watch(state.emergencyRecoveryHotKeyCombination);
    binding_->watch(state.emergencyRecoveryHotKeyRegistrationSummary);
    binding_->watch(state.sceneHotKeysEnabled);
    binding_->watch(state.sceneHotKeyRegistrationSummary);
    binding_->watch(state.sceneHotKeyBindings);
    // Scene titles in the list and in the granted keys are looked up among the custom scenes, so a
    // change to these must redraw the card even when no binding changed.
    binding_->watch(state.customScenes);
    binding_->watch(state.mediaKeyBrightnessEnabled);
    binding_->watch(state.mediaKeyVolumeEnabled);
    binding_->watch(state.mediaKeyInterceptionStatus);
    binding_->watch(state.brightnessHotKeysEnabled);
    binding_->watch(state.brightnessHotKeyScope);
    binding_->watch(state.brightnessHotKeyRegistrationSummary);
    binding_->watch(state.brightnessHotKeyBindings);
    // The grants are not part of the store's state, so their revision is watched separately to
    // bring newly granted keys onto the card.
    binding_->watch(context_.globalShortcutGrantsRevision());
    context_.watchEnvironment(*binding_);
    // Comes last because render() dereferences the widgets and both row layouts created above.
    binding_->renderNow();
}

// Defined here, where StoreBinding is a complete type: the header only declares it, and unique_ptr
// needs the full type to destroy it.
SettingsShortcutsCard::~SettingsShortcutsCard() = default;

// Returns a copy of the list, but the pointers in it serve only until the next render, which
// schedules these switches for deletion along with their rows.
std::vector<QAbstractButton*> SettingsShortcutsCard::bindingSwitches() const {
    return bindingSwitches_;
}

// Runs in full on each change and does not look at which value changed, so each step must give the
// same result when repeated. The only memory between passes is the pair of "was shown" flags and
// the current binding rows.
void SettingsShortcutsCard::render() {
    namespace texts = SettingsHotKeyTexts;
    const auto language = context_.language();
    const auto& state = context_.state();
    const auto& emergencySummary = state.emergencyRecoveryHotKeyRegistrationSummary.value();
    const auto& sceneSummary = state.sceneHotKeyRegistrationSummary.value();
    const auto& brightnessSummary = state.brightnessHotKeyRegistrationSummary.value();

    // Where the desktop keeps its keys, a row that is switched on says so rather than counting
    // failed registrations, and the card says what the desktop's own shortcuts can run instead.
    const auto keysHolder = context_.globalKeysHolder();
    const bool keysWithheld = context_.globalKeysWithheldByDesktop();
    const bool keysThroughPortal = keysHolder == GlobalKeysHolder::desktopPortal;
    const auto& desktop = context_.runningDesktop();
    // Replaces a status only if the desktop withholds the keys and the row is on. With keys
    // withheld and the row off, the ordinary status stays, since nothing was asked for that could
    // be refused. The caller has already built `status` in either case.
    const auto withheldOr = [&desktop, keysWithheld, language](bool switchedOn, std::string status) {
        return keysWithheld && switchedOn ? texts::withheldByDesktop(desktop, language) : std::move(status);
    };
    card_->setInk(texts::cardInk(emergencySummary, sceneSummary, brightnessSummary));
    // Only the text is swapped when the keys are withheld; the ink still comes from the
    // registration summary. The rows below follow the same pattern.
    emergency_->setStatus(withheldOr(state.emergencyRecoveryHotKeyEnabled.value(),
                                     texts::emergencyRegistration(
                                         emergencySummary, state.emergencyRecoveryHotKeyCombination.value(), language)),
                          texts::registrationInk(emergencySummary, state.emergencyRecoveryHotKeyEnabled.value()));
    scenes_->setStatus(withheldOr(state.sceneHotKeysEnabled.value(), texts::sceneRegistration(sceneSummary, language)),
                       texts::registrationInk(sceneSummary, state.sceneHotKeysEnabled.value()));
    const auto interception = state.mediaKeyInterceptionStatus.value();
    const auto mediaBrightness = MediaKeySettingsPresentation::make(
        MediaKeySettingsKind::brightness, state.mediaKeyBrightnessEnabled.value(), interception, language);
    mediaBrightness_->setStatus(withheldOr(state.mediaKeyBrightnessEnabled.value(), mediaBrightness.status),
                                mediaKeySettingsToneInk(mediaBrightness.tone));
    const auto mediaVolume = MediaKeySettingsPresentation::make(
        MediaKeySettingsKind::volume, state.mediaKeyVolumeEnabled.value(), interception, language);
    mediaVolume_->setStatus(withheldOr(state.mediaKeyVolumeEnabled.value(), mediaVolume.status),
                            mediaKeySettingsToneInk(mediaVolume.tone));
    // The text is chosen below even when this hides the label, so the final else branch also runs
    // where programs can take the keys themselves, and its text is then simply not seen.
    desktopShortcutsHint_->setVisible(keysWithheld || keysThroughPortal);
    const bool desktopShell = keysHolder == GlobalKeysHolder::desktopShell;
    // Where the desktop binds the keys, the keys it chose, as it describes them.
    const auto grantedKeys = keysThroughPortal ? desktopGrantedKeys() : std::vector<DesktopGrantedKey>{};
    if (keysThroughPortal) {
        const bool anySwitchedOn = state.emergencyRecoveryHotKeyEnabled.value() || state.sceneHotKeysEnabled.value() ||
                                   state.brightnessHotKeysEnabled.value() || state.mediaKeyBrightnessEnabled.value() ||
                                   state.mediaKeyVolumeEnabled.value();
        // The order of the tests matters: any grant wins over the switches. With no grants and
        // just the scene keys on, the result is noneGranted; with no grants and all five switches
        // off, it is noneSwitchedOn.
        const auto portalKeys = !grantedKeys.empty() ? texts::DesktopPortalKeys::granted
                                : anySwitchedOn      ? texts::DesktopPortalKeys::noneGranted
                                                     : texts::DesktopPortalKeys::noneSwitchedOn;
        desktopShortcutsHint_->setText(
            QString::fromStdString(texts::desktopPortalGuide(portalKeys, desktop, language)));
    } else if (desktopShell) {
        desktopShortcutsHint_->setText(QString::fromStdString(texts::commandShortcutsGuide(desktop, language)));
    } else {
        desktopShortcutsHint_->setText(QString::fromStdString(texts::waylandKeysGuide(desktop, language)));
    }
    // grantedKeys is filled only in the portal case, so the label shows either commands or granted
    // keys, never both. When neither applies it is hidden, and the text set next comes from an
    // empty list.
    desktopShortcutCommands_->setVisible(desktopShell || !grantedKeys.empty());
    desktopShortcutCommands_->setText(
        desktopShell ? desktopCommandLines()
                     : QString::fromStdString(texts::desktopGrantedKeyLines(grantedKeys, language)));
    // Fonts and colours are applied again on each pass because they come from the context and may
    // have changed since the last one.
    styleSettingsLabel(*desktopShortcutCommands_, context_.font(FontStyle::caption), context_.primaryLabelColor());
    styleSettingsLabel(*desktopShortcutsHint_, context_.font(FontStyle::caption), context_.secondaryLabelColor());
    // Nothing here can take the keys back from whoever holds them; the running desktop's own
    // holders and settings, named for the cause seen, let the user free them there.
    const auto keysHeld = texts::mediaKeysHeldGuide(interception, desktop, language);
    // An empty guide means there is nothing to explain. When the desktop withholds the keys, the
    // hint at the top already gives the cause, so this one stays hidden.
    keysHeldHint_->setVisible(!keysWithheld && !keysHeld.empty());
    keysHeldHint_->setText(QString::fromStdString(keysHeld));
    styleSettingsLabel(*keysHeldHint_, context_.font(FontStyle::caption), context_.secondaryLabelColor());

    const auto scope = state.brightnessHotKeyScope.value();
    brightness_->setStatus(withheldOr(state.brightnessHotKeysEnabled.value(),
                                      texts::brightnessRegistration(brightnessSummary, scope, language)),
                           texts::registrationInk(brightnessSummary, state.brightnessHotKeysEnabled.value()));

    const bool brightnessOn = state.brightnessHotKeysEnabled.value();
    const bool scenesOn = state.sceneHotKeysEnabled.value();
    scopeBlock_->setVisible(brightnessOn);
    QStringList scopeLabels;
    int scopeIndex = 0;
    // Builds the labels and finds the selected position in one walk. If the stored scope is the
    // second case, scopeIndex ends as 1; if no case matches, it stays 0 and the first option is
    // selected.
    for (std::size_t index = 0; index < brightnessHotKeyScopeAllCases.size(); ++index) {
        scopeLabels << QString::fromStdString(texts::scopeLabel(brightnessHotKeyScopeAllCases[index], language));
        if (brightnessHotKeyScopeAllCases[index] == scope) scopeIndex = static_cast<int>(index);
    }
    // Options go in before the selection, because the index refers to the new list.
    scopePicker_->setOptions(scopeLabels);
    scopePicker_->setSelectedIndex(scopeIndex);
    scopePicker_->setAccessibleName(context_.text("밝기 단축키 대상"));
    scopeBlock_->setDetail(texts::scopeDetail(scope, language));

    // A list that goes away and comes back starts collapsed.
    if (!brightnessOn && brightnessListWasShown_) brightnessList_->setExpanded(false);
    if (!scenesOn && sceneListWasShown_) sceneList_->setExpanded(false);
    // Updated only after the comparisons above, which need the previous pass's value. Going from
    // on to off gives shown = true and on = false, so the list collapses once; on the next pass
    // both are false and it is left alone.
    brightnessListWasShown_ = brightnessOn;
    sceneListWasShown_ = scenesOn;
    brightnessList_->setVisible(brightnessOn);
    sceneList_->setVisible(scenesOn);
    // The groups were created with empty titles; setting them here lets them follow the interface
    // language.
    brightnessList_->setTitle(context_.text("밝기 단축키 보기"));
    sceneList_->setTitle(context_.text("작업 모드별 단축키 보기"));
    const QFont groupFont = context_.font(FontStyle::caption, FontWeight::semibold);
    brightnessList_->setFont(groupFont);
    sceneList_->setFont(groupFont);
    // The rows are rebuilt even while their list is hidden or collapsed, so an opened list has
    // current rows at once.
    renderBindingLists();
}

// Each entry has the form "label: command", and entries are joined by newlines for the plain-text
// label. At present there is one entry, so no newline appears.
QString SettingsShortcutsCard::desktopCommandLines() const {
    QStringList lines;
    lines << context_.text("Ulvo 열기") + QStringLiteral(": ") +
                 QString::fromStdString(SettingsHotKeyTexts::openWindowCommand());
    // Work modes and presets change software colour, which GNOME gives no program: no command.
    return lines.join(QLatin1Char('\n'));
}

// Pairs each grant with a title in the interface language where a binding or media key can be
// recognised, and with the portal's own description otherwise. The key text is the desktop's and
// is passed on as given.
std::vector<DesktopGrantedKey> SettingsShortcutsCard::desktopGrantedKeys() const {
    const auto& grants = context_.globalShortcutGrants();
    // Without a grants object the result is empty, which render() treats the same as a portal that
    // granted nothing.
    if (!grants) return {};
    const auto& state = context_.state();
    const auto language = context_.language();
    // What a chord does in Ulvo: the binding whose combination it is.
    const auto chordTitle = [&](const platform::KeyChord& chord) -> std::optional<QString> {
        // The first match wins, in the order emergency, brightness, scenes, so a chord shared by
        // two bindings is titled after the earlier one. Chords are compared after keyChordOf(),
        // since the store's combinations have another type.
        if (keyChordOf(state.emergencyRecoveryHotKeyCombination.value()) == chord)
            return context_.text("비상 복구 단축키");
        for (const auto& binding : state.brightnessHotKeyBindings.value()) {
            if (keyChordOf(binding.combination) == chord)
                return context_.text(binding.direction == BrightnessHotKeyDirection::up ? "밝게" : "어둡게");
        }
        for (const auto& binding : state.sceneHotKeyBindings.value()) {
            if (keyChordOf(binding.combination) != chord) continue;
            // A binding can name a scene that the lookup does not find. It then gets the "unknown
            // work mode" title, so the key is still listed.
            const auto scene = ProfileScheduleRules::scene(binding.sceneID, state.customScenes.value());
            return scene ? QString::fromStdString(scene->displayName(language)) : context_.text("알 수 없는 작업 모드");
        }
        // No binding has this chord, for instance because its combination changed after the grant;
        // the caller falls back to the portal's description.
        return std::nullopt;
    };
    const auto mediaKeyTitle = [&](platform::MediaKey key) {
        switch (key) {
        case platform::MediaKey::brightnessUp: return context_.text("밝기 올리기 키");
        case platform::MediaKey::brightnessDown: return context_.text("밝기 내리기 키");
        case platform::MediaKey::volumeUp: return context_.text("볼륨 올리기 키");
        case platform::MediaKey::volumeDown: return context_.text("볼륨 내리기 키");
        case platform::MediaKey::mute: return context_.text("음소거 키");
        }
        // Reached only by a value outside the enumerators above. With no default case, a compiler
        // that checks switches can point out a newly added media key.
        return QString();
    };
    std::vector<DesktopGrantedKey> keys;
    for (const auto& granted : grants->granted()) {
        // Declared inside the loop so that a title cannot carry over from one grant to the next.
        // If a grant had both a chord and a media key, the media key's title would replace the
        // chord's.
        std::optional<QString> title;
        if (granted.chord) title = chordTitle(*granted.chord);
        if (granted.mediaKey) title = mediaKeyTitle(*granted.mediaKey);
        keys.push_back({title ? title->toStdString() : granted.description, granted.triggerDescription});
    }
    return keys;
}

// Throws away both lists and builds them again from the store. Widgets and layout items are
// released separately: takeAt() hands over the item, and deleting that does not delete the widget
// it wraps.
void SettingsShortcutsCard::renderBindingLists() {
    // deleteLater() keeps a row alive until control is back in the event loop, so a rebuild
    // reached from a switch's own click handler would not destroy that switch in the middle of its
    // signal.
    for (QWidget* row : bindingRows_) row->deleteLater();
    // The pointers are dropped right after deletion is scheduled; kept, they would dangle and be
    // used again on the next pass.
    bindingRows_.clear();
    bindingSwitches_.clear();
    while (QLayoutItem* item = brightnessRowsLayout_->takeAt(0)) delete item;
    while (QLayoutItem* item = sceneRowsLayout_->takeAt(0)) delete item;
    const auto& state = context_.state();
    DisplayStoreShortcutOperations& store = context_.facets().shortcuts;
    for (const auto& binding : state.brightnessHotKeyBindings.value()) {
        // Copied because the click handler outlives this loop, while `binding` refers to an
        // element of the store's list that may be replaced by then. The handler captures the copy
        // by value.
        const std::string id = binding.id;
        auto* row = new SettingsBindingRow(
            context_, context_.text(binding.direction == BrightnessHotKeyDirection::up ? "밝게" : "어둡게"),
            QString::fromStdString(binding.combination.displayLabel()),
            context_.text("커서가 있는 화면 또는 모든 화면의 확인된 밝기만 조절합니다."), binding.enabled,
            [&store, id](bool on) { store.setBrightnessHotKeyBindingEnabled(id, on); }, brightnessRows_);
        brightnessRowsLayout_->addWidget(row);
        bindingRows_.push_back(row);
        bindingSwitches_.push_back(row->switchButton());
    }
    auto* note = new WrappingLabel(brightnessRows_);
    applyMultilineText(*note, Qt::AlignLeft);
    note->setText(context_.text("밝기 키는 커서 아래 화면만 조절합니다. Ulvo 전용 단축키는 별도로 켜거나 끌 수 있으며, "
                                "확인되지 않은 모니터 밝기 값은 쓰지 않고 건너뜁니다."));
    styleSettingsLabel(*note, context_.font(FontStyle::caption2), context_.secondaryLabelColor());
    brightnessRowsLayout_->addWidget(note);
    // The note has no switch but joins bindingRows_ all the same, so that the next pass removes
    // it. Otherwise one more note would pile up with each render.
    bindingRows_.push_back(note);

    const auto language = context_.language();
    for (const auto& binding : state.sceneHotKeyBindings.value()) {
        const auto scene = ProfileScheduleRules::scene(binding.sceneID, state.customScenes.value());
        // A binding whose scene is not found still gets a row, so the user can see its combination
        // and switch it off.
        const QString title =
            scene ? QString::fromStdString(scene->displayName(language)) : context_.text("알 수 없는 작업 모드");
        const std::string id = binding.id;
        auto* row = new SettingsBindingRow(
            context_, title, QString::fromStdString(binding.combination.displayLabel()),
            context_.text("단축키를 누르면 현재 연결된 모든 디스플레이에 작업 모드의 화면 색감 값만 적용합니다."),
            binding.enabled, [&store, id](bool on) { store.setSceneHotKeyBindingEnabled(id, on); }, sceneRows_);
        sceneRowsLayout_->addWidget(row);
        bindingRows_.push_back(row);
        // Appended after the brightness switches, which gives bindingSwitches() its order.
        // Swapping the two loops would change that order for callers that go by position.
        bindingSwitches_.push_back(row->switchButton());
    }
}

} // namespace ulvo
