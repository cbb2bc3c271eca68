/*
 * A flip travels from the button to `setOn_` and then to `render`, which reads `isOn_` and writes
 * the answer back into the button. Changes from elsewhere reach the same `render` through the
 * binding, which watches the environment and, for a row of the switch table, the store's published
 * value. `setStatus` ends there as well, so the button, its accessible texts and the pill are
 * brought up to date in one place.
 */
#include "Views/Settings/SettingsToggleRow.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "Services/DisplayStore/DisplayStorePreferenceProperties.h"
#include "Services/DisplayStore/DisplayStoreSettingsOperations.h"
#include "Views/Bridge/StoreBinding.h"
#include "Views/Components/SoftwareColorCorrectionToggle.h"
#include "Views/Components/ViewContext.h"
#include "Views/Settings/SettingCopy.h"
#include "Views/Settings/SettingsLabelStyle.h"
#include "Views/Settings/SettingsStatusPill.h"

namespace ulvo {

namespace {

// The store's published property that shows a switch's field, found through the same table the
// store publishes its settings by, so that a switch row needs no property named beside it.
const Published<bool>& settingsSwitchPublishedValue(const DisplayStoreState& state, bool Preferences::*member) {
    const Published<bool>* found = nullptr;
    forEachPublishedPreference([&](auto field, auto property) {
        // Properties of another type are dropped at compile time; otherwise taking their address
        // as a `Published<bool>` would not compile.
        if constexpr (std::is_same_v<decltype(property), Published<bool> DisplayStoreState::*>) {
            if (decltype(field)::member == member) found = &(state.*property);
        }
    });
    if (found == nullptr) throw std::logic_error("a settings switch sets a field the store does not publish");
    return *found;
}

} // namespace

// The delegated constructor runs to its end first, with no getter, so its first render shows the
// switch off. The body then installs the getter and renders again with the stored value. `row` is
// kept by reference and pointer, so it must outlive this widget.
SettingsToggleRow::SettingsToggleRow(const ViewContext& context, const PreferenceSwitch& row, std::string titleKorean,
                                     std::string detailKorean, QWidget* parent)
    : SettingsToggleRow(
          context, std::move(titleKorean), std::move(detailKorean), nullptr,
          [&store = context.facets().settings, &row](bool on) { store.setPreferenceSwitch(row, on); }, parent) {
    const Published<bool>& value = settingsSwitchPublishedValue(context_.state(), row.member);
    isOn_ = [&value] { return value.value(); };
    boundSwitch_ = &row;
    // Must come after the delegation, which creates `binding_`.
    binding_->watch(value);
    binding_->renderNow();
}

SettingsToggleRow::SettingsToggleRow(const ViewContext& context, std::string titleKorean, std::string detailKorean,
                                     std::function<bool()> isOn, std::function<void(bool)> setOn, QWidget* parent)
    : QWidget(parent), context_(context), titleKorean_(std::move(titleKorean)), isOn_(std::move(isOn)),
      setOn_(std::move(setOn)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* row = new QHBoxLayout();
    row->setSpacing(12);
    copy_ = new SettingCopy(context_, titleKorean_, std::move(detailKorean), this);
    switch_ = new SwitchButton(context_, this);
    row->addWidget(copy_, 1, Qt::AlignTop);
    row->addWidget(switch_, 0, Qt::AlignTop | Qt::AlignRight);
    column->addLayout(row);
    pill_ = new SettingsStatusPill(this);
    pill_->hide();
    // The stretch takes the spare width, so the pill stays at the left instead of spreading across
    // the row.
    auto* pillRow = new QHBoxLayout();
    pillRow->setContentsMargins(0, 0, 0, 0);
    pillRow->addWidget(pill_);
    pillRow->addStretch(1);
    column->addLayout(pillRow);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    // `clicked` comes from a click and not from `setChecked`, so the `render` below cannot call
    // `setOn_` again. Without a setter the render simply puts the switch back.
    connect(switch_, &QAbstractButton::clicked, this, [this](bool checked) {
        if (setOn_) setOn_(checked);
        // Show what the store holds now, not the click.
        render();
    });
    binding_ = std::make_unique<StoreBinding>(context_.mainQueue(), [this] { render(); });
    context_.watchEnvironment(*binding_);
    binding_->renderNow();
}

SettingsToggleRow::~SettingsToggleRow() = default;

void SettingsToggleRow::setStatus(std::optional<std::string> statusKorean, SettingsInk ink) {
    statusKorean_ = std::move(statusKorean);
    statusInk_ = ink;
    render();
}

void SettingsToggleRow::render() {
    const bool on = isOn_ ? isOn_() : false;
    {
        // Keeps `setChecked` from sending `toggled`, so a redraw does not look like a change to a
        // listener.
        const QSignalBlocker blocker(switch_);
        switch_->setChecked(on);
    }
    // `setChecked` does nothing when the state is unchanged, so a repaint is requested separately.
    switch_->update();
    const QString title = context_.text(titleKorean_);
    switch_->setAccessibleName(title);
    const QString value = statusKorean_ ? context_.text(*statusKorean_) : context_.text(on ? "켜짐" : "꺼짐");
    switch_->setAccessibleDescription(value);
    if (statusKorean_) {
        pill_->setText(value);
        pill_->setTint(context_.color(settingsInkToken(statusInk_)));
        // The text gets the same ink as the capsule's tint.
        styleSettingsLabel(*pill_, context_.font(FontStyle::caption, FontWeight::semibold),
                           context_.color(settingsInkToken(statusInk_)));
        // Text and font may both have changed, so the layout has to ask for the pill's size again.
        pill_->updateGeometry();
        pill_->show();
    } else {
        pill_->hide();
    }
}

} // namespace ulvo
