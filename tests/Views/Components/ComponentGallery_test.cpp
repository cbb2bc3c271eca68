// Every component of the theme and chrome on one page, drawn in both languages, both schemes,
// both theme variants and the smallest and largest text size. The screenshots land in the build
// folder for a reviewer; the test fails when a text does not fit the widget that shows it.

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "Services/DisplayStore/DisplayStore.h"
#include "Services/DisplayStore/StoredSettings.h"
#include "Views/Components/AppearanceSwitcher.h"
#include "Views/Components/ChipButton.h"
#include "Views/Components/DisclosureGroup.h"
#include "Views/Components/GlyphIcon.h"
#include "Views/Components/GlyphMark.h"
#include "Views/Components/HardwareWriteTag.h"
#include "Views/Components/PanelFrame.h"
#include "Views/Components/SegmentedPicker.h"
#include "Views/Components/StatusMarkerView.h"
#include "Views/Components/StatusPill.h"
#include "Views/Components/TextLayout.h"
#include "Views/Components/ViewContext.h"
#include "Views/Components/WindowEnvironment.h"
#include "Views/Support/LabelFit.h"
#include "Views/Support/SimulatedViewStore.h"
#include "Views/Support/ViewScreenshots.h"

namespace ulvo::test {
namespace {

// The label changes the text colour in a copy of its own palette and sets it back, so its other
// colour roles stay as they were. Font and colour are read from the context once, when the caption
// is made; nothing here updates them later.
QLabel* galleryCaption(const ViewContext& context, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(context.font(FontStyle::sectionLabel, FontWeight::semibold));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, context.color(ThemeToken::textMuted));
    label->setPalette(palette);
    return label;
}

// The page: built once per combination, so every widget reads the settings from the start.
QWidget* buildComponentGallery(const ViewContext& context) {
    // The page starts without a parent and belongs to the caller until it is put into the layout
    // of a parent widget.
    auto* page = new QWidget;
    auto* columns = new QHBoxLayout(page);
    columns->setContentsMargins(16, 16, 16, 16);
    columns->setSpacing(16);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    // Equal stretch factors share the spare width evenly between the two columns.
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);

    // Cards with pills and chips.
    auto* soft = new PanelFrame(context, PanelKind::soft, 14, 16, page);
    soft->contentLayout()->addWidget(galleryCaption(context, context.choose("칩 버튼", "CHIP BUTTONS"), soft));
    auto* chips = new QHBoxLayout;
    chips->setSpacing(6);
    chips->addWidget(new ChipButton(context, context.choose("기본", "Neutral"), ChipProminence::neutral, soft));
    chips->addWidget(new ChipButton(context, context.choose("적용", "Apply"), ChipProminence::accent, soft));
    chips->addWidget(new ChipButton(context, context.choose("주의", "Careful"), ChipProminence::warning, soft));
    chips->addWidget(new ChipButton(context, context.choose("삭제", "Delete"), ChipProminence::destructive, soft));
    // This chip has the same accent prominence as the Apply chip, so the two show the enabled and
    // the disabled look of one style.
    auto* disabled = new ChipButton(context, context.choose("꺼짐", "Off"), ChipProminence::accent, soft);
    disabled->setEnabled(false);
    chips->addWidget(disabled);
    // The stretch takes up the spare width, so the chips stay together at the left instead of
    // spreading across the card.
    chips->addStretch(1);
    soft->contentLayout()->addLayout(chips);
    auto* pills = new QHBoxLayout;
    // A pill is given no context, so its text and colour are resolved here, before it is made.
    pills->addWidget(new StatusPill(context.choose("적용됨", "Applied"), context.color(ThemeToken::success), soft));
    pills->addWidget(new StatusPill(context.choose("확인 필요", "Check"), context.color(ThemeToken::warning), soft));
    pills->addWidget(new StatusPill(context.choose("실패", "Failed"), context.color(ThemeToken::destructive), soft));
    pills->addStretch(1);
    soft->contentLayout()->addLayout(pills);
    left->addWidget(soft);

    auto* hero = new PanelFrame(context, PanelKind::hero, 16, 16, page);
    hero->contentLayout()->addWidget(galleryCaption(context, context.choose("선택", "CHOICES"), hero));
    // The page is drawn but not clicked, so the callbacks of both pickers do nothing.
    hero->contentLayout()->addWidget(new SegmentedPicker(
        context, context.choose("글자 크기", "Text size"),
        {context.choose("표준", "Standard"), context.choose("크게", "Large"), context.choose("더 크게", "Larger"),
         context.choose("아주 크게", "Largest")},
        1, [](int) {}, hero));
    auto* disabledPicker = new SegmentedPicker(
        context, context.choose("언어", "Language"),
        {context.choose("한국어", "Korean"), context.choose("영어", "English")}, 0, [](int) {}, hero);
    disabledPicker->setEnabled(false);
    hero->contentLayout()->addWidget(disabledPicker);
    // The two switchers have their flags swapped, so each flag is drawn both set and unset.
    hero->contentLayout()->addWidget(new AppearanceSwitcher(context, true, false, hero));
    hero->contentLayout()->addWidget(new AppearanceSwitcher(context, false, true, hero));
    left->addWidget(hero);

    auto* sections = new PanelFrame(context, PanelKind::soft, 14, 16, page);
    // The content is made without a parent and handed to the open group below. Its two sentences
    // are set up as multi-line text, so the fit check meets wrapped text as well as single lines.
    auto* openContent = new QLabel;
    openContent->setText(context.choose("펼친 구역의 내용은 제목 아래에 보입니다. 긴 설명은 여러 줄로 이어집니다.",
                                        "An open section shows its content below the title. A long explanation wraps "
                                        "onto as many lines as it needs."));
    applyMultilineText(*openContent, Qt::AlignLeft);
    sections->contentLayout()->addWidget(
        new DisclosureGroup(context, context.choose("세부 조정", "Fine tuning"), openContent, true, sections));
    // The counterpart of the group above, with false in place of true; its content is just a dash.
    sections->contentLayout()->addWidget(
        new DisclosureGroup(context, context.choose("고급", "Advanced"), new QLabel("-"), false, sections));
    sections->contentLayout()->addWidget(new AccessibleButton(context,
                                                              context.choose("메인 창 열기", "Open the main window"),
                                                              Qt::AlignLeft | Qt::AlignVCenter, 12, sections));
    left->addWidget(sections);
    left->addStretch(1);

    // Glyphs, tags and markers.
    auto* glyphs = new PanelFrame(context, PanelKind::soft, 14, 16, page);
    glyphs->contentLayout()->addWidget(galleryCaption(context, context.choose("아이콘", "ICONS"), glyphs));
    auto* grid = new QGridLayout;
    grid->setSpacing(8);
    int index = 0;
    // Eight glyphs go in a row: index / 8 is the row and index % 8 the column, so index 7 ends row
    // 0 and index 8 starts row 1 at column 0. The size is multiplied by the text scale, so the
    // icons grow with the text.
    for (const auto glyph : glyphAllCases) {
        grid->addWidget(
            new GlyphIcon(glyph, 30 * context.textScale(), 1.6, context.color(ThemeToken::accentText), glyphs),
            index / 8, index % 8);
        ++index;
    }
    // The index is not reset between the loops, so the marks go on in the cell after the last icon
    // and do not cover one. With 10 glyphs, for example, the icons would take indexes 0 to 9 and
    // the first mark index 10, at row 1, column 2.
    for (const auto glyph : glyphAllCases) {
        grid->addWidget(new GlyphMark(glyph, 18 * context.textScale(), std::nullopt, glyphs), 2 + index / 8 - 2,
                        index % 8);
        ++index;
    }
    glyphs->contentLayout()->addLayout(grid);
    auto* tags = new QHBoxLayout;
    // The tag is drawn with its flag both unset and set.
    tags->addWidget(new HardwareWriteTag(context, false, glyphs));
    tags->addWidget(new HardwareWriteTag(context, true, glyphs));
    tags->addStretch(1);
    glyphs->contentLayout()->addLayout(tags);
    right->addWidget(glyphs);

    auto* markers = new PanelFrame(context, PanelKind::soft, 14, 16, page);
    markers->contentLayout()->addWidget(galleryCaption(context, context.choose("상태 표시", "STATUS"), markers));
    // Colours are matched to markers by position, so this array must follow the order of
    // statusMarkerAllCases and have an entry for each case. The loop runs to the number of cases,
    // not to the length of this array: a new marker case needs its token here too.
    const ThemeToken markerTokens[] = {ThemeToken::success, ThemeToken::textMuted, ThemeToken::textFaint,
                                       ThemeToken::warning, ThemeToken::destructive};
    for (std::size_t marker = 0; marker < statusMarkerAllCases.size(); ++marker) {
        auto* row = new QHBoxLayout;
        // Each marker is drawn at three sizes, which also follow the text scale.
        for (const double size : {6.0, 10.0, 14.0}) {
            row->addWidget(new StatusMarkerView(context, statusMarkerAllCases[marker],
                                                context.color(markerTokens[marker]), size * context.textScale(),
                                                markers));
        }
        // The text is converted with its explicit length, so the conversion does not depend on a
        // terminating zero.
        const auto label = accessibilityLabel(statusMarkerAllCases[marker], context.language());
        row->addWidget(new QLabel(QString::fromUtf8(label.data(), static_cast<qsizetype>(label.size())), markers));
        row->addStretch(1);
        markers->contentLayout()->addLayout(row);
    }
    right->addWidget(markers);
    right->addStretch(1);
    return page;
}

// The application is declared before the world, so it exists before the world is built and is
// destroyed after it.
class ComponentGalleryTest : public ::testing::Test {
protected:
    // QApplication keeps references to the argument count and list, so these members stand above
    // it and outlive it.
    int argc = 1;
    char name[8] = "ulvo";
    char* argv[2] = {name, nullptr};
    QApplication application{argc, argv};
    SimulatedViewStore world;
};

TEST_F(ComponentGalleryTest, EveryComponentShowsItsWholeTextInEveryLanguageSchemeThemeAndSize) {
    // A world that is not ready ends the test here, before its store is used.
    ASSERT_TRUE(world.isReady());
    ViewContext context(world.queue(), world.store(), world.fileWriter());
    // The system scheme gets a fixed value, so the result does not depend on the desktop the test
    // runs on; the loops then choose light or dark through the stored appearance.
    context.setSystemColorScheme(ColorScheme::light);
    auto& store = world.store();
    for (const auto language : {Language::korean, Language::english}) {
        for (const auto appearance : {Appearance::light, Appearance::dark}) {
            for (const auto variant : themeVariantAllCases) {
                for (const auto size : {TextSize::standard, TextSize::veryLarge}) {
                    // The settings are stored and the queue is run before the page is built,
                    // because the page reads its texts, colours and scale while it is being made.
                    // There are eight combinations for each theme variant.
                    store.storedSettings().setLanguage(language);
                    store.storedSettings().setAppearance(appearance);
                    store.storedSettings().setThemeVariant(variant);
                    store.storedSettings().setTextSize(size);
                    world.queue().runUntilIdle();
                    // Window and page are made anew in each round. The environment is declared
                    // after the window and so is destroyed before it, while the context outlives
                    // both.
                    QWidget window;
                    WindowEnvironment environment(context, window);
                    auto* layout = new QVBoxLayout(&window);
                    layout->setContentsMargins(0, 0, 0, 0);
                    // Adding the page to the layout makes the window its parent, so the page is
                    // deleted with the window.
                    layout->addWidget(buildComponentGallery(context));
                    // The largest text gets a wider window, 1240 instead of 980 pixels.
                    window.resize(size == TextSize::standard ? 980 : 1240, 760);
                    window.show();
                    // Queued work and then Qt's own events are handled first, so the screenshot
                    // and the measurement see the finished layout.
                    world.queue().runUntilIdle();
                    QApplication::processEvents();

                    // All four settings are part of the name, so each combination has a screenshot
                    // of its own and a failure message tells which one it was.
                    const std::string shot = "components-gallery-" + rawValue(language) + "-" + rawValue(appearance) +
                                             "-" + rawValue(variant) + "-" + rawValue(size);
                    // These checks do not stop the test, so one run reports the failures of all
                    // combinations.
                    EXPECT_TRUE(saveViewScreenshot(window, shot)) << shot;
                    const auto offenders = labelsThatDoNotFit(window);
                    EXPECT_TRUE(offenders.empty()) << shot << " cuts off:\n" << labelFitReport(offenders);
                }
            }
        }
    }
}

} // namespace
} // namespace ulvo::test
