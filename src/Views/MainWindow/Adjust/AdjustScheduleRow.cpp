/*
 * Shows the profile schedules either as one summary line or as two time menus, depending on
 * whether `AdjustScheduleEndpoints::make` returns endpoints. The constructor builds both forms
 * once; `render` chooses which is visible and fills it from the store. Picking a time calls the
 * store's schedule operations and leaves the row as it is, so the new time appears with the next
 * render.
 */
#include "Views/MainWindow/Adjust/AdjustScheduleRow.h"

#include <QBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

#include "Views/Bridge/InterfaceText.h"
#include "Models/Components/AdjustSummaryRows.h"
#include "Models/MainWindow/Adjust/AdjustScheduleMenu.h"
#include "Services/DisplayStore/DisplayStoreScheduleOperations.h"
#include "Services/DisplayStore/DisplayStoreState.h"
#include "Views/Components/ViewContext.h"
#include "Views/Components/WrappingLabel.h"

namespace ulvo {

namespace {

// Changes one role in a copy of the label's palette, so its other colours stay as they were.
void setScheduleRowLabelColor(QLabel& label, const QColor& color) {
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, color);
    label.setPalette(palette);
}

} // namespace

AdjustScheduleRow::AdjustScheduleRow(ViewContext& context, QWidget* parent) : QWidget(parent), context_(context) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    title_ = new QLabel(this);
    title_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    layout->addWidget(title_, 0, Qt::AlignTop);
    layout->addSpacing(8);
    summary_ = new WrappingLabel(this);
    summary_->setWordWrap(true);
    summary_->setAlignment(Qt::AlignRight | Qt::AlignTop);
    layout->addWidget(summary_, 1);

    menus_ = new QWidget(this);
    auto* menusLayout = new QHBoxLayout(menus_);
    menusLayout->setContentsMargins(0, 0, 0, 0);
    menusLayout->setSpacing(10);
    // The leading stretch pushes both pairs to the trailing edge, where the summary text is
    // aligned too.
    menusLayout->addStretch(1);
    // Index 0 is the start and 1 the end, the same order as `ends` and `labels` in `render`.
    for (int index = 0; index < 2; ++index) {
        auto* pair = new QHBoxLayout;
        pair->setSpacing(4);
        menuLabels_[index] = new QLabel(menus_);
        pair->addWidget(menuLabels_[index], 0, Qt::AlignVCenter);
        menuButtons_[index] = new QToolButton(menus_);
        // A plain click opens the menu at once; the button has no action of its own.
        menuButtons_[index]->setPopupMode(QToolButton::InstantPopup);
        menuButtons_[index]->setAutoRaise(true);
        // The menu belongs to its button and is kept for the row's lifetime; `render` replaces
        // just its items.
        menuButtons_[index]->setMenu(new QMenu(menuButtons_[index]));
        pair->addWidget(menuButtons_[index], 0, Qt::AlignVCenter);
        menusLayout->addLayout(pair);
    }
    // The summary and the menus both have stretch 1. A hidden widget takes no room in a layout, so
    // whichever is visible gets all the space beside the title.
    layout->addWidget(menus_, 1);
}

AdjustScheduleRow::~AdjustScheduleRow() = default;

bool AdjustScheduleRow::showsMenus() const {
    // `isHidden` reports what `render` chose. `isVisible` would also be false while a parent is
    // hidden, for example before the window is shown.
    return !menus_->isHidden();
}

QToolButton& AdjustScheduleRow::timeMenu(int index) const {
    // An index other than 0 gives the end menu, so no value reads outside the array.
    return *menuButtons_[index == 0 ? 0 : 1];
}

void AdjustScheduleRow::render() {
    const auto& state = context_.state();
    const Language language = context_.language();
    const auto lookup = AdjustScheduleMenu::sceneNameLookup(state.customScenes.value(), language);
    const auto& schedules = state.profileSchedules.value();
    const auto summary = AdjustScheduleSummary::make(schedules, lookup, language);
    const auto endpoints = AdjustScheduleEndpoints::make(schedules, lookup);

    title_->setText(QString::fromStdString(summary.title));
    title_->setFont(context_.font(FontStyle::body, FontWeight::semibold));
    setScheduleRowLabelColor(*title_, context_.primaryLabelColor());

    // The two forms exclude each other: endpoints present show the menus, endpoints absent the
    // summary.
    summary_->setVisible(!endpoints);
    menus_->setVisible(endpoints.has_value());
    if (!endpoints) {
        summary_->setText(QString::fromStdString(summary.detail));
        summary_->setFont(context_.font(FontStyle::caption));
        setScheduleRowLabelColor(*summary_, summary.isEmpty ? context_.color(ThemeToken::textMuted)
                                                            : context_.secondaryLabelColor());
        // The hidden menus keep their old items here; they are filled afresh before they are shown
        // with new endpoints.
        return;
    }

    // These point into `endpoints`, so they are valid just within this call; whatever the menu
    // actions need later must be copied.
    const AdjustScheduleEndpoints::Endpoint* ends[2] = {&endpoints->start, &endpoints->end};
    const char* labels[2] = {"첫 실행", "마지막 실행"};
    for (int index = 0; index < 2; ++index) {
        const auto& endpoint = *ends[index];
        const QString label = context_.text(labels[index]);
        menuLabels_[index]->setText(label);
        menuLabels_[index]->setFont(context_.font(FontStyle::caption));
        setScheduleRowLabelColor(*menuLabels_[index], context_.secondaryLabelColor());

        QToolButton& button = *menuButtons_[index];
        const QString time = QString::fromStdString(AdjustScheduleMenu::timeText(endpoint.hour, endpoint.minute));
        button.setText(time);
        button.setFont(context_.font(FontStyle::body, FontWeight::semibold, FontDesign::monospaced));
        // `HexArgb` keeps the colour's alpha: opaque black becomes `#ff000000`. The menu arrow is
        // removed, so the button shows nothing but the time.
        button.setStyleSheet(QStringLiteral("QToolButton { color: %1; border: none; outline: none; padding: 0px 2px; }"
                                            "QToolButton::menu-indicator { image: none; width: 0px; }")
                                 .arg(context_.primaryLabelColor().name(QColor::HexArgb)));
        // The visible text is a bare time, so the spoken name carries the label that stands beside
        // the button.
        button.setAccessibleName(
            QString::fromStdString(AdjustScheduleMenu::accessibilityLabel(label.toStdString(), endpoint)));
        button.setAccessibleDescription(time);
        button.setToolTip(context_.text("이 시각이 되면 이 작업 모드를 실행합니다."));

        QMenu* menu = button.menu();
        // Clearing deletes the actions the menu owns, and their connections with them. Without it
        // each render would add the whole list of times again.
        menu->clear();
        // The action may be triggered long after this render, so the lambda holds its own copies
        // of the ID, hour and minute.
        const std::string scheduleID = endpoint.scheduleID;
        for (const auto& item : AdjustScheduleMenu::items()) {
            QAction* action = menu->addAction(withoutMnemonic(QString::fromStdString(item.title)));
            const auto hour = item.hour;
            const auto minute = item.minute;
            QObject::connect(action, &QAction::triggered, this, [this, hour, minute, scheduleID] {
                context_.facets().schedules.setProfileScheduleTime(hour, minute, scheduleID);
            });
        }
    }
}

} // namespace ulvo
