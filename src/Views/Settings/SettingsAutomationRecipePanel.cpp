/*
 * Lays out a bordered panel of automation examples: a header, an explanation and one tile per
 * highlighted recipe. The constructor decides which labels each tile has and records them in a
 * RecipeRow; render() later walks those rows to set translated text, fonts and colours, and does
 * so again when the binding calls it. The tiles, the symbol and the panel background read their
 * colours from the context while painting, so they depend on a repaint rather than on stored
 * values.
 */
#include "Views/Settings/SettingsAutomationRecipePanel.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

#include "Models/AutomationRecipes/AutomationRecipe.h"
#include "Views/Bridge/StoreBinding.h"
#include "Views/Components/StatusPill.h"
#include "Views/Components/SystemSymbol.h"
#include "Views/Components/TextLayout.h"
#include "Views/Components/ViewContext.h"
#include "Views/Components/WrappingLabel.h"
#include "Views/Settings/SettingsLabelStyle.h"

namespace ulvo {

namespace {

// One recipe's rounded tile; a recipe not offered yet is drawn fainter.
class SettingsRecipeTile final : public QWidget {
public:
    SettingsRecipeTile(const ViewContext& context, bool future, QWidget* parent)
        : QWidget(parent), context_(context), future_(future) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(Qt::NoPen);
        // A future recipe gets 0.28 in either theme; other tiles get 0.38 in dark and 0.54 in
        // light, so the future one is the fainter in both.
        const double opacity = future_ ? 0.28 : (context_.isDark() ? 0.38 : 0.54);
        painter.setBrush(context_.color(ThemeToken::panelFill, opacity));
        painter.drawRoundedRect(QRectF(rect()), 10, 10);
    }

private:
    const ViewContext& context_;
    bool future_;
};

// The header's clock with a tick, in the accent tint, as tall as a caption line. Decorative.
class SettingsRecipeSymbol final : public QWidget {
public:
    SettingsRecipeSymbol(const ViewContext& context, QWidget* parent) : QWidget(parent), context_(context) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Fixed in both directions, so the layout gives the symbol its sizeHint(), which follows
        // the caption font's height.
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override {
        const int side = QFontMetrics(context_.font(FontStyle::caption, FontWeight::semibold)).height();
        return {side, side};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, true);
        // The largest square that fits, centred: in a 20 by 16 widget the side is 16 and the
        // symbol starts at x 2, y 0.
        const double side = std::min(width(), height());
        paintSystemSymbol(painter, "clock.badge.checkmark",
                          QRectF((width() - side) / 2, (height() - side) / 2, side, side),
                          context_.color(ThemeToken::accentText));
    }

private:
    const ViewContext& context_;
};

} // namespace

// The parts of one tile that render() has to update. The pill, summary and example stay null when
// the recipe doesn't call for them, so each is tested before use. The widgets belong to their Qt
// parents, not to this struct.
struct SettingsAutomationRecipePanel::RecipeRow {
    const AutomationRecipe* recipe = nullptr;
    QLabel* title = nullptr;
    StatusPill* pill = nullptr;
    QLabel* summary = nullptr;
    QLabel* example = nullptr;
};

SettingsAutomationRecipePanel::SettingsAutomationRecipePanel(const ViewContext& context, QWidget* parent)
    : QWidget(parent), context_(context) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(10);
    auto* header = new QHBoxLayout();
    header->setSpacing(8);
    symbol_ = new SettingsRecipeSymbol(context_, this);
    title_ = new WrappingLabel(this);
    applyMultilineText(*title_, Qt::AlignLeft);
    pill_ = new StatusPill(QString(), QColor(), this);
    header->addWidget(symbol_, 0, Qt::AlignVCenter);
    header->addWidget(title_, 1);
    header->addWidget(pill_, 0, Qt::AlignVCenter);
    column->addLayout(header);
    explanation_ = new WrappingLabel(this);
    applyMultilineText(*explanation_, Qt::AlignLeft);
    column->addWidget(explanation_);
    auto* list = new QVBoxLayout();
    list->setSpacing(7);
    for (const auto& recipe : AutomationRecipe::settingsHighlights()) {
        auto row = std::make_unique<RecipeRow>();
        // A pointer, not a copy: render() reads the title and summary through it on later passes,
        // so the catalogue entry must stay in place for as long as the panel lives.
        row->recipe = &recipe;
        auto* tile = new SettingsRecipeTile(context_, recipe.isFutureDirection, this);
        auto* tileColumn = new QVBoxLayout(tile);
        tileColumn->setContentsMargins(10, 10, 10, 10);
        tileColumn->setSpacing(3);
        auto* titleRow = new QHBoxLayout();
        titleRow->setSpacing(6);
        row->title = new WrappingLabel(tile);
        applyMultilineText(*row->title, Qt::AlignLeft);
        titleRow->addWidget(row->title, 1);
        if (recipe.isFutureDirection) {
            row->pill = new StatusPill(QString(), QColor(), tile);
            titleRow->addWidget(row->pill, 0, Qt::AlignTop);
        }
        tileColumn->addLayout(titleRow);
        if (recipe.isFutureDirection) {
            row->summary = new WrappingLabel(tile);
            applyMultilineText(*row->summary, Qt::AlignLeft);
            tileColumn->addWidget(row->summary);
        }
        // Depends on primaryExample() alone, not on isFutureDirection, so a tile can carry both a
        // summary and an example.
        if (const auto example = recipe.primaryExample()) {
            row->example = new WrappingLabel(tile);
            applyMultilineText(*row->example, Qt::AlignLeft);
            // Set once and passed through no translation; render() restyles this label but leaves
            // its text alone.
            row->example->setText(QString::fromStdString(*example));
            // Copied into the user's own automation, so it can be selected.
            row->example->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
            tileColumn->addWidget(row->example);
            examples_.push_back(row->example);
        }
        list->addWidget(tile);
        rows_.push_back(std::move(row));
    }
    column->addLayout(list);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Created after all the rows, since renderNow() runs render(), which uses the header widgets
    // and every entry of rows_.
    binding_ = std::make_unique<StoreBinding>(context_.mainQueue(), [this] { render(); });
    context_.watchEnvironment(*binding_);
    binding_->renderNow();
}

// RecipeRow and StoreBinding are only declared in the header; both are complete here, so the
// unique_ptr members can destroy them.
SettingsAutomationRecipePanel::~SettingsAutomationRecipePanel() = default;

void SettingsAutomationRecipePanel::render() {
    const QColor accent = context_.color(ThemeToken::accentText);
    const QColor muted = context_.color(ThemeToken::textMuted);
    title_->setText(context_.text("예약 자동화"));
    styleSettingsLabel(*title_, context_.font(FontStyle::caption, FontWeight::semibold), context_.primaryLabelColor());
    // The symbol's size comes from the caption font and its colour from the theme, both read on
    // demand: updateGeometry() makes the layout ask for sizeHint() again, update() repaints.
    symbol_->updateGeometry();
    symbol_->update();
    pill_->setText(context_.text("색감만"));
    pill_->setTint(accent);
    styleSettingsLabel(*pill_, context_.font(FontStyle::caption2, FontWeight::semibold), accent);
    explanation_->setText(context_.text("systemd 사용자 타이머에서 아래 예시를 시간 조건에 연결하세요. 예시는 모두 "
                                        "저장된 화면 색감만 적용하고 밝기·DDC·입력·해상도는 바꾸지 않습니다."));
    styleSettingsLabel(*explanation_, context_.font(FontStyle::caption), context_.secondaryLabelColor());
    QFont mono = context_.font(FontStyle::caption2, std::nullopt, FontDesign::monospaced);
    for (const auto& row : rows_) {
        row->title->setText(context_.text(row->recipe->title));
        styleSettingsLabel(*row->title, context_.font(FontStyle::caption, FontWeight::semibold),
                           context_.primaryLabelColor());
        if (row->pill) {
            row->pill->setText(context_.text("예정"));
            row->pill->setTint(muted);
            styleSettingsLabel(*row->pill, context_.font(FontStyle::caption2, FontWeight::semibold), muted);
        }
        if (row->summary) {
            row->summary->setText(context_.text(row->recipe->summary));
            styleSettingsLabel(*row->summary, context_.font(FontStyle::caption2), context_.secondaryLabelColor());
        }
        if (row->example) styleSettingsLabel(*row->example, mono, context_.secondaryLabelColor());
    }
    setAccessibleName(context_.text("예약 자동화"));
    // The panel's own fill and border are looked up in paintEvent(), so new theme colours need a
    // repaint to show.
    update();
}

void SettingsAutomationRecipePanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Half of the 1-pixel pen lies outside the path it follows. Pulling the path in by 0.5 keeps
    // the whole border inside the widget: at width 100 it runs from 0.5 to 99.5, and the stroke
    // covers 0 to 100.
    const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(context_.color(ThemeToken::border, 0.58), 1));
    painter.setBrush(context_.color(ThemeToken::panelFill, context_.isDark() ? 0.3 : 0.42));
    painter.drawRoundedRect(shape, 6, 6);
}

} // namespace ulvo
