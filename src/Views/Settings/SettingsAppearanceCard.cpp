/*
 * Builds the four choices of the card and keeps them in step with the store. A choice in one of
 * the three pickers calls a settings operation, and render() then sets selections, labels and
 * details from the context and its state, so what is shown comes from the store and not from the
 * click. An index links a picker's entry to its value: the arrays that supply the labels also
 * translate the chosen index back. The pickers start without labels, so the constructor ends with
 * a first render.
 */
#include "Views/Settings/SettingsAppearanceCard.h"

#include <algorithm>

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <string>

#include "Models/Preferences/Appearance.h"
#include "Models/Preferences/TextSize.h"
#include "Models/Settings/SettingsAppearanceOptions.h"
#include "Services/DisplayStore/DisplayStoreSettingsOperations.h"
#include "Services/DisplayStore/DisplayStoreState.h"
#include "Views/Bridge/StoreBinding.h"
#include "Views/Components/AccessibleRole.h"
#include "Views/Components/AppearanceSwitcher.h"
#include "Views/Components/SegmentedPicker.h"
#include "Views/Components/TextLayout.h"
#include "Views/Components/ViewContext.h"
#include "Views/Components/WrappingLabel.h"
#include "Views/Settings/SettingControlBlock.h"
#include "Views/Settings/SettingsLabelStyle.h"
#include "Views/Settings/SettingsSectionCard.h"

namespace ulvo {

namespace {

// The position is the picker's index. A third language would also need the bound of 2 in the
// picker's callback and the selection in render() changed, which knows only English as 1 and
// anything else as 0.
constexpr Language appearanceCardLanguages[] = {Language::korean, Language::english};
// Tied to the same fixed count of 2: the blank items and the bound in the constructor, and the
// label loop and selection in render().
constexpr ThemeVariant appearanceCardThemes[] = {ThemeVariant::warm, ThemeVariant::precision};

// The length is passed on because a string_view need not end in a null character.
QString appearanceCardText(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

SettingsAppearanceCard::SettingsAppearanceCard(ViewContext& context, QWidget* parent)
    : QWidget(parent), context_(context) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    card_ = new SettingsSectionCard(context_, "보기", Glyph::appearance, SettingsInk::accent, this);
    outer->addWidget(card_);
    auto* content = card_->contentLayout();

    languagePicker_ = new SegmentedPicker(context_, QString(), {}, 0, [this](int index) {
        if (index >= 0 && index < 2) context_.facets().settings.setLanguage(appearanceCardLanguages[index]);
    });
    languageBlock_ = new SettingControlBlock(context_, "언어", "", languagePicker_, 360, card_);
    content->addWidget(languageBlock_);
    card_->addDivider();

    // The bound comes from textSizeAllCases, as do the labels in render(), so a size added there
    // needs no change in this card.
    textSizePicker_ = new SegmentedPicker(context_, QString(), {}, 0, [this](int index) {
        if (index >= 0 && index < static_cast<int>(textSizeAllCases.size())) {
            context_.facets().settings.setTextSize(textSizeAllCases[static_cast<std::size_t>(index)]);
        }
    });
    textSizeBlock_ = new SettingControlBlock(context_, "글자 크기", "", textSizePicker_, 360, card_);
    content->addWidget(textSizeBlock_);
    preview_ = new WrappingLabel(card_);
    applyMultilineText(*preview_, Qt::AlignLeft);
    preview_->setContentsMargins(0, 7, 0, 7);
    content->addWidget(preview_);
    card_->addDivider();

    // Made without a parent, like the theme picker below: the SettingControlBlock that receives it
    // becomes its parent.
    appearanceSwitcher_ = new AppearanceSwitcher(context_, true, false);
    appearanceBlock_ = new SettingControlBlock(context_, "화면 모드", "", appearanceSwitcher_, 420, card_);
    content->addWidget(appearanceBlock_);
    card_->addDivider();

    themePicker_ = new QComboBox();
    setAccessibleChoiceName(*themePicker_, QString());
    // Two blank items reserve the places, as render() only renames items and never adds any.
    themePicker_->addItems({QString(), QString()});
    // QComboBox emits `activated` for a choice by the user, not for setCurrentIndex(), so the
    // render() called here does not lead back into this handler.
    connect(themePicker_, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        if (index >= 0 && index < 2) context_.facets().settings.setThemeVariant(appearanceCardThemes[index]);
        // The picker shows the store's theme, whatever became of the choice.
        render();
    });
    themeBlock_ = new SettingControlBlock(context_, "테마 계열",
                                          "무채색을 고르면 앱 화면에서 색을 빼고 형태와 글자로 상태를 구분합니다.",
                                          themePicker_, 360, card_);
    content->addWidget(themeBlock_);

    binding_ = std::make_unique<StoreBinding>(context_.mainQueue(), [this] { render(); });
    // render() shows a detail text for the current appearance, so that value is watched in
    // addition to the environment.
    binding_->watch(context_.state().appearance);
    context_.watchEnvironment(*binding_);
    binding_->renderNow();
}

SettingsAppearanceCard::~SettingsAppearanceCard() = default;

void SettingsAppearanceCard::render() {
    const auto language = context_.language();
    const auto& state = context_.state();
    // The controls' widths are capped in points of the standard size and grow with the text, so
    // "Standard" still fits its segment at the largest size.
    const double scale = context_.textScale();
    // Replaces the unscaled cap that the constructor passed to the block: at a text scale of 1.25
    // the 360 becomes 450 and the switcher's 420 becomes 525.
    themePicker_->setMaximumWidth(static_cast<int>(360 * scale));
    appearanceSwitcher_->setMaximumWidth(static_cast<int>(420 * scale));

    QStringList languages;
    for (const auto option : appearanceCardLanguages) {
        languages << appearanceCardText(settingsLanguageOptionLabel(option, language));
    }
    // The options go in before the index, so the selection refers to the new list. They are set at
    // each render because their labels depend on the interface language.
    languagePicker_->setOptions(languages);
    languagePicker_->setSelectedIndex(language == Language::english ? 1 : 0);
    languagePicker_->setAccessibleName(context_.text("언어"));
    languageBlock_->setDetail(std::string(settingsLanguageDetail(language)));

    QStringList sizes;
    // Stays 0, the first size, if the stored size is not among textSizeAllCases; a match at the
    // third entry gives 2.
    int sizeIndex = 0;
    for (std::size_t index = 0; index < textSizeAllCases.size(); ++index) {
        sizes << appearanceCardText(labelText(textSizeAllCases[index], language));
        if (textSizeAllCases[index] == state.textSize.value()) sizeIndex = static_cast<int>(index);
    }
    textSizePicker_->setOptions(sizes);
    textSizePicker_->setSelectedIndex(sizeIndex);
    textSizePicker_->setAccessibleName(context_.text("글자 크기"));
    // Never narrower than the segments' labels in the fonts that draw them: a wide Latin font
    // (DejaVu Sans, a stock Debian's) needs more than the cap for "Standard" to show whole, and
    // the picker takes that width rather than shrink its labels.
    for (SegmentedPicker* picker : {languagePicker_, textSizePicker_}) {
        // Measured after setOptions(), so it covers the current labels. At scale 1 a hint of 300
        // lets the picker range from 300 to 360, while a hint of 400 raises the cap and holds it
        // at 400.
        const int whole = picker->sizeHint().width();
        picker->setMinimumWidth(whole);
        picker->setMaximumWidth(std::max(static_cast<int>(360 * scale), whole));
    }
    textSizeBlock_->setDetail(std::string(detailText(state.textSize.value(), language)));

    preview_->setText(context_.text("미리보기: 메뉴와 설명 글자가 이 크기로 표시됩니다."));
    // Takes its font from the context like the other texts, which is what makes the line a sample
    // of the current text size.
    styleSettingsLabel(*preview_, context_.font(FontStyle::body), context_.primaryLabelColor());

    appearanceBlock_->setDetail(std::string(detailText(state.appearance.value(), language)));

    for (int index = 0; index < 2; ++index) {
        themePicker_->setItemText(index,
                                  appearanceCardText(settingsThemeOptionLabel(appearanceCardThemes[index], language)));
    }
    {
        // Setting the index from code would still emit currentIndexChanged; the blocker keeps this
        // update silent and ends with the braces. The index comes from the store, so a choice that
        // was not taken over is shown as undone.
        const QSignalBlocker blocker(themePicker_);
        themePicker_->setCurrentIndex(state.themeVariant.value() == ThemeVariant::precision ? 1 : 0);
    }
    setAccessibleChoiceName(*themePicker_, context_.text("테마 계열"));
    themePicker_->setFont(context_.font(FontStyle::callout));
    themePicker_->setMinimumHeight(static_cast<int>(context_.buttonMinimumHeight()));
}

} // namespace ulvo
