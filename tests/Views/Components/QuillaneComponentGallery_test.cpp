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
#include "Views/Components/QuillaneAppearanceSwitcher.h"
#include "Views/Components/QuillaneChipButton.h"
#include "Views/Components/QuillaneDisclosureGroup.h"
#include "Views/Components/QuillaneGlyphIcon.h"
#include "Views/Components/QuillaneGlyphMark.h"
#include "Views/Components/QuillaneHardwareWriteTag.h"
#include "Views/Components/QuillanePanelFrame.h"
#include "Views/Components/QuillaneSegmentedPicker.h"
#include "Views/Components/QuillaneStatusMarkerView.h"
#include "Views/Components/QuillaneStatusPill.h"
#include "Views/Components/QuillaneTextLayout.h"
#include "Views/Components/QuillaneViewContext.h"
#include "Views/Components/QuillaneWindowEnvironment.h"
#include "Views/Support/LabelFit.h"
#include "Views/Support/SimulatedViewStore.h"
#include "Views/Support/ViewScreenshots.h"

namespace ulvo::test {
namespace {

// Font and colour are read from the context once, here. A later settings change does not reach the
// caption, which is enough because the page is rebuilt for each combination.
QLabel* galleryCaption(const QuillaneViewContext& context, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(context.font(QuillaneFontStyle::sectionLabel, QuillaneFontWeight::semibold));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, context.color(QuillaneThemeToken::textMuted));
    label->setPalette(palette);
    return label;
}

// The page: built once per combination, so every widget reads the settings from the start.
QWidget* buildComponentGallery(const QuillaneViewContext& context) {
    // Returned without a parent, so the caller must put it into a layout or delete it.
    auto* page = new QWidget;
    auto* columns = new QHBoxLayout(page);
    columns->setContentsMargins(16, 16, 16, 16);
    columns->setSpacing(16);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    // Equal stretch factors share spare width evenly between the two columns.
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);

    // Cards with pills and chips.
    auto* soft = new QuillanePanelFrame(context, QuillanePanelKind::soft, 14, 16, page);
    soft->contentLayout()->addWidget(galleryCaption(context, context.choose("칩 버튼", "CHIP BUTTONS"), soft));
    auto* chips = new QHBoxLayout;
    chips->setSpacing(6);
    chips->addWidget(
        new QuillaneChipButton(context, context.choose("기본", "Neutral"), QuillaneChipProminence::neutral, soft));
    chips->addWidget(
        new QuillaneChipButton(context, context.choose("적용", "Apply"), QuillaneChipProminence::accent, soft));
    chips->addWidget(
        new QuillaneChipButton(context, context.choose("주의", "Careful"), QuillaneChipProminence::warning, soft));
    chips->addWidget(
        new QuillaneChipButton(context, context.choose("삭제", "Delete"), QuillaneChipProminence::destructive, soft));
    // Same prominence as the Apply chip, so the two differ on the page by text and enabled state
    // only.
    auto* disabled =
        new QuillaneChipButton(context, context.choose("꺼짐", "Off"), QuillaneChipProminence::accent, soft);
    disabled->setEnabled(false);
    chips->addWidget(disabled);
    // The trailing stretch takes the spare width, which keeps the chips together at the leading
    // edge.
    chips->addStretch(1);
    soft->contentLayout()->addLayout(chips);
    auto* pills = new QHBoxLayout;
    // A pill is given a finished colour rather than the context, so the theme token is resolved
    // here, at build time.
    pills->addWidget(
        new QuillaneStatusPill(context.choose("적용됨", "Applied"), context.color(QuillaneThemeToken::success), soft));
    pills->addWidget(
        new QuillaneStatusPill(context.choose("확인 필요", "Check"), context.color(QuillaneThemeToken::warning), soft));
    pills->addWidget(
        new QuillaneStatusPill(context.choose("실패", "Failed"), context.color(QuillaneThemeToken::destructive), soft));
    pills->addStretch(1);
    soft->contentLayout()->addLayout(pills);
    left->addWidget(soft);

    auto* hero = new QuillanePanelFrame(context, QuillanePanelKind::hero, 16, 16, page);
    hero->contentLayout()->addWidget(galleryCaption(context, context.choose("선택", "CHOICES"), hero));
    // The callbacks on this page do nothing: the widgets are only laid out, drawn and measured.
    hero->contentLayout()->addWidget(new QuillaneSegmentedPicker(
        context, context.choose("글자 크기", "Text size"),
        {context.choose("표준", "Standard"), context.choose("크게", "Large"), context.choose("더 크게", "Larger"),
         context.choose("아주 크게", "Largest")},
        1, [](int) {}, hero));
    // A second picker in the disabled state, with texts that also change with the language.
    auto* disabledPicker = new QuillaneSegmentedPicker(
        context, context.choose("언어", "Language"),
        {context.choose("한국어", "Korean"), context.choose("영어", "English")}, 0, [](int) {}, hero);
    disabledPicker->setEnabled(false);
    hero->contentLayout()->addWidget(disabledPicker);
    // The two flags are swapped between the switchers, so each flag is drawn both set and unset.
    hero->contentLayout()->addWidget(new QuillaneAppearanceSwitcher(context, true, false, hero));
    hero->contentLayout()->addWidget(new QuillaneAppearanceSwitcher(context, false, true, hero));
    left->addWidget(hero);

    auto* sections = new QuillanePanelFrame(context, QuillanePanelKind::soft, 14, 16, page);
    // Made without a parent and handed to the disclosure group below. The text is long on purpose:
    // it has to run over several lines within the column to exercise the fit check.
    auto* openContent = new QLabel;
    openContent->setText(context.choose("펼친 구역의 내용은 제목 아래에 보입니다. 긴 설명은 여러 줄로 이어집니다.",
                                        "An open section shows its content below the title. A long explanation wraps "
                                        "onto as many lines as it needs."));
    applyQuillaneMultilineText(*openContent, Qt::AlignLeft);
    sections->contentLayout()->addWidget(
        new QuillaneDisclosureGroup(context, context.choose("세부 조정", "Fine tuning"), openContent, true, sections));
    // The counterpart with its flag false. Its content is a bare dash, since the title is what
    // matters here.
    sections->contentLayout()->addWidget(
        new QuillaneDisclosureGroup(context, context.choose("고급", "Advanced"), new QLabel("-"), false, sections));
    sections->contentLayout()->addWidget(
        new QuillaneAccessibleButton(context, context.choose("메인 창 열기", "Open the main window"),
                                     Qt::AlignLeft | Qt::AlignVCenter, 12, sections));
    left->addWidget(sections);
    left->addStretch(1);

    // Glyphs, tags and markers.
    auto* glyphs = new QuillanePanelFrame(context, QuillanePanelKind::soft, 14, 16, page);
    glyphs->contentLayout()->addWidget(galleryCaption(context, context.choose("아이콘", "ICONS"), glyphs));
    auto* grid = new QGridLayout;
    grid->setSpacing(8);
    // Counts cells across both loops and is not reset between them. Eight cells make a row: index
    // 9 lands in row 1, column 1.
    int index = 0;
    for (const auto glyph : quillaneGlyphAllCases) {
        // Sizes are multiplied by the text scale, so the glyphs grow with the text around them.
        grid->addWidget(new QuillaneGlyphIcon(glyph, 30 * context.textScale(), 1.6,
                                              context.color(QuillaneThemeToken::accentText), glyphs),
                        index / 8, index % 8);
        ++index;
    }
    for (const auto glyph : quillaneGlyphAllCases) {
        // The row expression comes to index / 8, as in the loop above, so the marks go on in the
        // next free cell rather than starting a new row.
        grid->addWidget(new QuillaneGlyphMark(glyph, 18 * context.textScale(), std::nullopt, glyphs), 2 + index / 8 - 2,
                        index % 8);
        ++index;
    }
    glyphs->contentLayout()->addLayout(grid);
    auto* tags = new QHBoxLayout;
    tags->addWidget(new QuillaneHardwareWriteTag(context, false, glyphs));
    tags->addWidget(new QuillaneHardwareWriteTag(context, true, glyphs));
    tags->addStretch(1);
    glyphs->contentLayout()->addLayout(tags);
    right->addWidget(glyphs);

    auto* markers = new QuillanePanelFrame(context, QuillanePanelKind::soft, 14, 16, page);
    markers->contentLayout()->addWidget(galleryCaption(context, context.choose("상태 표시", "STATUS"), markers));
    // Paired by position with quillaneStatusMarkerAllCases. The loop below runs to the length of
    // that list, so it must not hold more cases than the five colours here; adding a marker means
    // adding a colour, in the same order.
    const QuillaneThemeToken markerTokens[] = {QuillaneThemeToken::success, QuillaneThemeToken::textMuted,
                                               QuillaneThemeToken::textFaint, QuillaneThemeToken::warning,
                                               QuillaneThemeToken::destructive};
    for (std::size_t marker = 0; marker < quillaneStatusMarkerAllCases.size(); ++marker) {
        auto* row = new QHBoxLayout;
        // Three sizes side by side, before scaling, so that each marker shape can be judged small
        // and large.
        for (const double size : {6.0, 10.0, 14.0}) {
            row->addWidget(new QuillaneStatusMarkerView(context, quillaneStatusMarkerAllCases[marker],
                                                        context.color(markerTokens[marker]), size * context.textScale(),
                                                        markers));
        }
        // The text is converted with its explicit length, so the conversion does not depend on a
        // terminating null.
        const auto label = accessibilityLabel(quillaneStatusMarkerAllCases[marker], context.language());
        row->addWidget(new QLabel(QString::fromUtf8(label.data(), static_cast<qsizetype>(label.size())), markers));
        row->addStretch(1);
        markers->contentLayout()->addLayout(row);
    }
    right->addWidget(markers);
    right->addStretch(1);
    return page;
}

// Member order matters. QApplication keeps a reference to argc and uses argv for its whole life,
// so both are declared before it; the simulated store comes last and is therefore destroyed while
// the application still exists.
class QuillaneComponentGalleryTest : public ::testing::Test {
protected:
    int argc = 1;
    // A writable array, because QApplication takes non-const argument strings. The null entry
    // after it ends the argument list.
    char name[8] = "ulvo";
    char* argv[2] = {name, nullptr};
    QApplication application{argc, argv};
    SimulatedViewStore world;
};

// Two languages, two appearances and two sizes give eight passes for each theme variant. The
// checks inside the loops are EXPECTs, so one bad combination is reported and the remaining ones
// still run.
TEST_F(QuillaneComponentGalleryTest, EveryComponentShowsItsWholeTextInEveryLanguageSchemeThemeAndSize) {
    ASSERT_TRUE(world.isReady());
    QuillaneViewContext context(world.queue(), world.store(), world.fileWriter());
    // A fixed system scheme keeps the desktop's own setting out of the run; each pass then chooses
    // light or dark explicitly.
    context.setSystemColorScheme(QuillaneColorScheme::light);
    auto& store = world.store();
    for (const auto language : {QuillaneLanguage::korean, QuillaneLanguage::english}) {
        for (const auto appearance : {QuillaneAppearance::light, QuillaneAppearance::dark}) {
            for (const auto variant : quillaneThemeVariantAllCases) {
                for (const auto size : {QuillaneTextSize::standard, QuillaneTextSize::veryLarge}) {
                    // All four settings go in, and the queue is drained, before the page is built.
                    // Captions and colours are read while building, so a page built earlier would
                    // show the previous combination.
                    store.storedSettings().setLanguage(language);
                    store.storedSettings().setAppearance(appearance);
                    store.storedSettings().setThemeVariant(variant);
                    store.storedSettings().setTextSize(size);
                    world.queue().runUntilIdle();
                    // A new window for each pass. Leaving the scope destroys the environment
                    // first, then the window with the page inside it, while the context declared
                    // outside the loops lives on.
                    QWidget window;
                    QuillaneWindowEnvironment environment(context, window);
                    auto* layout = new QVBoxLayout(&window);
                    layout->setContentsMargins(0, 0, 0, 0);
                    layout->addWidget(buildComponentGallery(context));
                    // The largest text gets a wider window, 1240 instead of 980, at the same
                    // height.
                    window.resize(size == QuillaneTextSize::standard ? 980 : 1240, 760);
                    window.show();
                    // Queued store work runs first, then Qt's pending events, so that layout has
                    // settled before the picture is taken and the labels are measured.
                    world.queue().runUntilIdle();
                    QApplication::processEvents();

                    // All four settings go into the name, so no combination overwrites the picture
                    // of another.
                    const std::string shot = "components-gallery-" + rawValue(language) + "-" + rawValue(appearance) +
                                             "-" + rawValue(variant) + "-" + rawValue(size);
                    EXPECT_TRUE(saveViewScreenshot(window, shot)) << shot;
                    // Measured on the whole window, after the screenshot, so a failing combination
                    // still leaves a picture to look at.
                    const auto offenders = labelsThatDoNotFit(window);
                    EXPECT_TRUE(offenders.empty()) << shot << " cuts off:\n" << labelFitReport(offenders);
                }
            }
        }
    }
}

} // namespace
} // namespace ulvo::test
