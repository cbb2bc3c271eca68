#include "Views/Settings/SettingsAutomationRecipePanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "Models/AutomationRecipes/QuillaneAutomationRecipe.h"
#include "Views/Bridge/StoreBinding.h"
#include "Views/Components/QuillaneStatusPill.h"
#include "Views/Components/QuillaneTextLayout.h"
#include "Views/Components/QuillaneViewContext.h"
#include "Views/Components/QuillaneWrappingLabel.h"
#include "Views/Settings/SettingsLabelStyle.h"

namespace ulvo {

namespace {

// One recipe's rounded tile; a recipe not offered yet is drawn fainter.
class SettingsRecipeTile final : public QWidget {
public:
    SettingsRecipeTile(const QuillaneViewContext& context, bool future, QWidget* parent)
        : QWidget(parent), context_(context), future_(future) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(Qt::NoPen);
        const double opacity = future_ ? 0.28 : (context_.isDark() ? 0.38 : 0.54);
        painter.setBrush(context_.color(QuillaneThemeToken::panelFill, opacity));
        painter.drawRoundedRect(QRectF(rect()), 10, 10);
    }

private:
    const QuillaneViewContext& context_;
    bool future_;
};

} // namespace

struct SettingsAutomationRecipePanel::RecipeRow {
    const QuillaneAutomationRecipe* recipe = nullptr;
    QLabel* title = nullptr;
    QuillaneStatusPill* pill = nullptr;
    QLabel* summary = nullptr;
    QLabel* example = nullptr;
};

SettingsAutomationRecipePanel::SettingsAutomationRecipePanel(const QuillaneViewContext& context, QWidget* parent)
    : QWidget(parent), context_(context) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(10);
    auto* header = new QHBoxLayout();
    header->setSpacing(8);
    title_ = new QuillaneWrappingLabel(this);
    applyQuillaneMultilineText(*title_, Qt::AlignLeft);
    pill_ = new QuillaneStatusPill(QString(), QColor(), this);
    header->addWidget(title_, 1);
    header->addWidget(pill_, 0, Qt::AlignVCenter);
    column->addLayout(header);
    explanation_ = new QuillaneWrappingLabel(this);
    applyQuillaneMultilineText(*explanation_, Qt::AlignLeft);
    column->addWidget(explanation_);
    auto* list = new QVBoxLayout();
    list->setSpacing(7);
    for (const auto& recipe : QuillaneAutomationRecipe::settingsHighlights()) {
        auto row = std::make_unique<RecipeRow>();
        row->recipe = &recipe;
        auto* tile = new SettingsRecipeTile(context_, recipe.isFutureDirection, this);
        auto* tileColumn = new QVBoxLayout(tile);
        tileColumn->setContentsMargins(10, 10, 10, 10);
        tileColumn->setSpacing(3);
        auto* titleRow = new QHBoxLayout();
        titleRow->setSpacing(6);
        row->title = new QuillaneWrappingLabel(tile);
        applyQuillaneMultilineText(*row->title, Qt::AlignLeft);
        titleRow->addWidget(row->title, 1);
        if (recipe.isFutureDirection) {
            row->pill = new QuillaneStatusPill(QString(), QColor(), tile);
            titleRow->addWidget(row->pill, 0, Qt::AlignTop);
        }
        tileColumn->addLayout(titleRow);
        if (recipe.isFutureDirection) {
            row->summary = new QuillaneWrappingLabel(tile);
            applyQuillaneMultilineText(*row->summary, Qt::AlignLeft);
            tileColumn->addWidget(row->summary);
        }
        if (const auto example = recipe.primaryExample()) {
            row->example = new QuillaneWrappingLabel(tile);
            applyQuillaneMultilineText(*row->example, Qt::AlignLeft);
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
    binding_ = std::make_unique<StoreBinding>(context_.mainQueue(), [this] { render(); });
    context_.watchEnvironment(*binding_);
    binding_->renderNow();
}

SettingsAutomationRecipePanel::~SettingsAutomationRecipePanel() = default;

void SettingsAutomationRecipePanel::render() {
    const QColor accent = context_.color(QuillaneThemeToken::accentText);
    const QColor muted = context_.color(QuillaneThemeToken::textMuted);
    title_->setText(context_.text("예약 자동화"));
    styleSettingsLabel(*title_, context_.font(QuillaneFontStyle::caption, QuillaneFontWeight::semibold),
                       context_.primaryLabelColor());
    pill_->setText(context_.text("색감만"));
    pill_->setTint(accent);
    styleSettingsLabel(*pill_, context_.font(QuillaneFontStyle::caption2, QuillaneFontWeight::semibold), accent);
    explanation_->setText(context_.text("단축어 개인 자동화에서 아래 예시를 시간 조건에 연결하세요. 예시는 모두 저장된 "
                                        "화면 색감만 적용하고 밝기·DDC·입력·해상도는 바꾸지 않습니다."));
    styleSettingsLabel(*explanation_, context_.font(QuillaneFontStyle::caption), context_.secondaryLabelColor());
    QFont mono = context_.font(QuillaneFontStyle::caption2, std::nullopt, QuillaneFontDesign::monospaced);
    for (const auto& row : rows_) {
        row->title->setText(context_.text(row->recipe->title));
        styleSettingsLabel(*row->title, context_.font(QuillaneFontStyle::caption, QuillaneFontWeight::semibold),
                           context_.primaryLabelColor());
        if (row->pill) {
            row->pill->setText(context_.text("예정"));
            row->pill->setTint(muted);
            styleSettingsLabel(*row->pill, context_.font(QuillaneFontStyle::caption2, QuillaneFontWeight::semibold),
                               muted);
        }
        if (row->summary) {
            row->summary->setText(context_.text(row->recipe->summary));
            styleSettingsLabel(*row->summary, context_.font(QuillaneFontStyle::caption2),
                               context_.secondaryLabelColor());
        }
        if (row->example) styleSettingsLabel(*row->example, mono, context_.secondaryLabelColor());
    }
    setAccessibleName(context_.text("예약 자동화"));
    update();
}

void SettingsAutomationRecipePanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(context_.color(QuillaneThemeToken::border, 0.58), 1));
    painter.setBrush(context_.color(QuillaneThemeToken::panelFill, context_.isDark() ? 0.3 : 0.42));
    painter.drawRoundedRect(shape, 6, 6);
}

} // namespace ulvo
