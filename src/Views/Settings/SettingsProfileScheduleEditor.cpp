/*
 * Lists the stored schedules and offers a form that adds another. The form edits one draft: user
 * input writes into it, and drawing copies it back to the fields in ways that do not count as
 * input. A store binding on schedules, scenes, displays and the environment calls render(), which
 * first repairs the draft if scenes or displays changed, then rebuilds the rows and refreshes the
 * form. Switches and deletions act on the store, and the list is drawn again from what the store
 * then holds.
 */
#include "Views/Settings/SettingsProfileScheduleEditor.h"

#include <QComboBox>
#include <QDateTime>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QTime>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <chrono>

#include "Views/Bridge/InterfaceText.h"
#include "Models/Components/DestructiveConfirmationCoordinator.h"
#include "Models/DisplayIdentity.h"
#include "Models/Schedules/ProfileScheduleSummaryFormatter.h"
#include "Models/UnicodeText.h"
#include "Models/Components/DestructiveActionCopy.h"
#include "Services/DisplayStore/DisplayStoreDisplayOperations.h"
#include "Services/DisplayStore/DisplayStoreScheduleOperations.h"
#include "Services/DisplayStore/DisplayStoreState.h"
#include "Views/Bridge/StoreBinding.h"
#include "Views/Components/AccessibleRole.h"
#include "Views/Components/ChipButton.h"
#include "Views/Components/SoftwareColorCorrectionToggle.h"
#include "Views/Components/TextLayout.h"
#include "Views/Components/ViewContext.h"
#include "Views/Components/WrappingLabel.h"
#include "Views/Settings/SettingsLabelStyle.h"

namespace ulvo {

namespace {

QString scheduleEditorText(const std::string& text) {
    return QString::fromStdString(text);
}

// Sets a combo box's entries (label, tag) and selects `selectedTag`, without reporting a choice.
void fillScheduleEditorPicker(QComboBox& picker, const std::vector<ProfileSchedulePickerOption>& options,
                              const std::string& selectedTag) {
    const QSignalBlocker blocker(&picker);
    picker.clear();
    // Stays -1 when no option has the tag, which clears the selection; otherwise the picker would
    // keep the first entry, which it selects by itself when filled from empty. If two options
    // share the tag, the last one wins.
    int selected = -1;
    for (const auto& option : options) {
        // Read before the entry is added, the count is the index that entry will get: for the
        // third option it is 2.
        if (option.tag == selectedTag) selected = picker.count();
        picker.addItem(scheduleEditorText(option.label), scheduleEditorText(option.tag));
    }
    picker.setCurrentIndex(selected);
}

// A time field's display format for a date-formatter pattern of hours and minutes: the same
// letters for hours and minutes, the day period ("a") as the field's "AP", quoted text kept.
QString scheduleEditorTimeFormat(const std::string& pattern) {
    const QString source = QString::fromStdString(pattern);
    QString format;
    bool quoted = false;
    for (qsizetype index = 0; index < source.size(); ++index) {
        const QChar unit = source[index];
        // The quote is copied and flips the state. A doubled quote flips it twice, so the text
        // after it is treated as before.
        if (unit == u'\'') {
            quoted = !quoted;
            format += unit;
        } else if (quoted) {
            format += unit;
        } else if (unit == u'a') {
            while (index + 1 < source.size() && source[index + 1] == u'a') ++index;
            // A run of the letter gives a single day period: "a h:mm" becomes "AP h:mm", and so
            // does "aaa h:mm".
            format += QStringLiteral("AP");
        } else if (unit == u'K') {
            // The field knows neither K (hours 0 to 11) nor k (hours 1 to 24), so each becomes the
            // letter for the same 12 or 24 hour clock: "kk:mm" turns into "HH:mm".
            format += u'h';
        } else if (unit == u'k') {
            format += u'H';
        } else {
            format += unit;
        }
    }
    return format;
}

} // namespace

SettingsProfileScheduleEditor::SettingsProfileScheduleEditor(ViewContext& context,
                                                             DestructiveConfirmationCoordinator& confirmation,
                                                             QWidget* parent)
    : QWidget(parent), context_(context), confirmation_(confirmation) {
    // The draft needs a time before the first drawing copies it into the time field.
    proposeDailyTime();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 6, 0, 0);
    column->setSpacing(10);
    note_ = new WrappingLabel(this);
    applyMultilineText(*note_, Qt::AlignLeft);
    column->addWidget(note_);
    rowsLayout_ = new QVBoxLayout();
    rowsLayout_->setSpacing(8);
    column->addLayout(rowsLayout_);

    auto* form = new QFormLayout();
    form->setRowWrapPolicy(QFormLayout::WrapLongRows);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    name_ = new QLineEdit(this);
    // textEdited() reports typing but not setText(), so renderForm() can write the name back
    // without ending up here again.
    connect(name_, &QLineEdit::textEdited, this, [this](const QString& text) {
        draft_.name = text.toStdString();
        renderForm();
    });
    column->addWidget(name_);
    scenePicker_ = new QComboBox(this);
    // Named by what it chooses (see render()).
    setAccessibleChoiceName(*scenePicker_, QString());
    // activated() reports a choice by the user and not a change made by code. The draft takes the
    // entry's tag rather than its label, so it still holds after the labels change language.
    connect(scenePicker_, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        draft_.sceneID = scenePicker_->itemData(index).toString().toStdString();
        renderForm();
    });
    triggerPicker_ = new QComboBox(this);
    setAccessibleChoiceName(*triggerPicker_, QString());
    // The entries get their raw values here and their labels in renderForm(), which matches them
    // to this same list by index; the order must stay the same in both places.
    for (const auto trigger : profileScheduleDraftTriggerAllCases) {
        const auto raw = rawValue(trigger);
        triggerPicker_->addItem(QString(), QString::fromUtf8(raw.data(), static_cast<qsizetype>(raw.size())));
    }
    connect(triggerPicker_, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        const auto raw = triggerPicker_->itemData(index).toString().toStdString();
        // A raw value that names no trigger leaves the draft's trigger as it was.
        if (const auto trigger = profileScheduleDraftTriggerFromRawValue(raw)) draft_.trigger = *trigger;
        renderForm();
    });
    timePicker_ = new QTimeEdit(this);
    // Unlike the pickers' signal, timeChanged() also fires when code sets the time, so
    // renderForm() has to block it. What arrives here is the user's own edit, after which the
    // current time is no longer proposed.
    connect(timePicker_, &QTimeEdit::timeChanged, this, [this](QTime time) {
        draft_.hour = time.hour();
        draft_.minute = time.minute();
        dailyTimeChosen_ = true;
    });
    displayPicker_ = new QComboBox(this);
    setAccessibleChoiceName(*displayPicker_, QString());
    connect(displayPicker_, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        draft_.displayIdentity = displayPicker_->itemData(index).toString().toStdString();
        renderForm();
    });
    timeLabel_ = new QLabel(this);
    displayLabel_ = new QLabel(this);
    auto* sceneLabel = new QLabel(this);
    // The scene and trigger labels are not kept as members; renderForm() finds them again by
    // object name to set their text, so the names must match there.
    sceneLabel->setObjectName(QStringLiteral("scheduleSceneLabel"));
    auto* triggerLabel = new QLabel(this);
    triggerLabel->setObjectName(QStringLiteral("scheduleTriggerLabel"));
    form->addRow(sceneLabel, scenePicker_);
    form->addRow(triggerLabel, triggerPicker_);
    form->addRow(timeLabel_, timePicker_);
    form->addRow(displayLabel_, displayPicker_);
    column->addLayout(form);
    addButton_ = new ChipButton(context_, QString(), ChipProminence::accent, this);
    connect(addButton_, &QAbstractButton::clicked, this, [this] { addProfileSchedule(); });
    column->addWidget(addButton_, 0, Qt::AlignLeft);
    validation_ = new WrappingLabel(this);
    applyMultilineText(*validation_, Qt::AlignLeft);
    column->addWidget(validation_);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    // The first repair happens as the editor appears; later ones when a list changes.
    sceneKeys_ = ProfileScheduleEditor::sceneKeys(context_.state().customScenes.value());
    displayIdentities_ = connectedIdentities();
    ProfileScheduleEditor::normalizeSelection(draft_, context_.state().customScenes.value(), displayIdentities_);

    const DisplayStoreState& state = context_.state();
    // Made after all the widgets, since render() writes to them.
    binding_ = std::make_unique<StoreBinding>(context_.mainQueue(), [this] { render(); });
    binding_->watch(state.profileSchedules);
    binding_->watch(state.customScenes);
    binding_->watch(state.displays);
    context_.watchEnvironment(*binding_);
    binding_->renderNow();
}

SettingsProfileScheduleEditor::~SettingsProfileScheduleEditor() = default;

// Identities in the order of the store's display list. repairDraftIfListsChanged() compares them
// in that order, so a mere reordering also counts as a change.
std::vector<std::string> SettingsProfileScheduleEditor::connectedIdentities() const {
    std::vector<std::string> identities;
    for (const auto& display : context_.state().displays.value()) {
        identities.push_back(DisplayIdentity::of(display).rawValue);
    }
    return identities;
}

// Compares scenes and displays with those last seen and adjusts the draft only when they differ. A
// drawing caused by a schedule or by the language therefore leaves a half-filled form as the user
// left it.
void SettingsProfileScheduleEditor::repairDraftIfListsChanged() {
    auto keys = ProfileScheduleEditor::sceneKeys(context_.state().customScenes.value());
    auto identities = connectedIdentities();
    if (keys == sceneKeys_ && identities == displayIdentities_) return;
    sceneKeys_ = std::move(keys);
    displayIdentities_ = std::move(identities);
    ProfileScheduleEditor::normalizeSelection(draft_, context_.state().customScenes.value(), displayIdentities_);
}

void SettingsProfileScheduleEditor::addProfileSchedule() {
    const auto& scenes = context_.state().customScenes.value();
    const auto identities = connectedIdentities();
    // Checked again with the lists as they are now, because the button's state dates from the last
    // drawing.
    if (!ProfileScheduleEditor::canAdd(draft_, scenes, identities)) return;
    // The button is disabled until a new name is typed, which would send the keyboard focus on to
    // the next card: it goes to the name field, where the next schedule starts.
    const bool addHadFocus = addButton_->hasFocus();
    // The name is stored without surrounding blanks: " Evening " is saved as "Evening".
    context_.facets().schedules.saveProfileSchedule(unicode::trimmingWhitespaceAndNewlines(draft_.name), draft_.sceneID,
                                                    ProfileScheduleEditor::trigger(draft_));
    // Only the name, the display and the time start afresh. The scene and the trigger stay for the
    // next schedule, unless normalizing replaces a choice.
    draft_.name.clear();
    draft_.displayIdentity.clear();
    // Must be cleared before the call below, which does nothing while a chosen time is on record.
    dailyTimeChosen_ = false;
    proposeDailyTime();
    ProfileScheduleEditor::normalizeSelection(draft_, scenes, identities);
    if (addHadFocus) name_->setFocus(Qt::TabFocusReason);
    // Drawn here even if the store's list did not change, because the draft did.
    render();
}

// Puts the current local time into the draft, in whole minutes, until the user has set a time: at
// 18:42:30 it proposes 18:42. It reads the store's clock, not the system's directly.
void SettingsProfileScheduleEditor::proposeDailyTime() {
    if (dailyTimeChosen_) return;
    const auto now = std::chrono::system_clock::to_time_t(context_.facets().displays.now());
    const QTime local = QDateTime::fromSecsSinceEpoch(static_cast<qint64>(now)).time();
    draft_.hour = local.hour();
    draft_.minute = local.minute();
}

// The editor can be built long before it is seen, so the proposal is renewed on showing: built at
// 09:00 and shown at 14:20, it proposes 14:20. A time the user has set is kept.
void SettingsProfileScheduleEditor::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (dailyTimeChosen_) return;
    proposeDailyTime();
    renderForm();
}

void SettingsProfileScheduleEditor::render() {
    // Goes first, because renderForm() selects entries from the draft and judges whether it can be
    // added.
    repairDraftIfListsChanged();
    note_->setText(
        context_.text("시간·잠자기 복귀·화면 연결 조건에서 저장된 작업 모드의 소프트웨어 색감만 적용합니다."));
    styleSettingsLabel(*note_, context_.font(FontStyle::caption), context_.secondaryLabelColor());
    renderRows();
    renderForm();
}

// Builds all rows anew from the store, so pointers to an earlier row's widgets must not be kept
// across a call.
void SettingsProfileScheduleEditor::renderRows() {
    for (auto& row : rows_) {
        rowsLayout_->removeWidget(row.widget);
        // Deletion waits for the event loop because a row's own switch can be what led here: its
        // click handler calls render(), and deleting the switch at once would destroy it while it
        // is still emitting the signal.
        row.widget->deleteLater();
    }
    rows_.clear();
    const auto language = context_.language();
    const auto& state = context_.state();
    const auto& scenes = state.customScenes.value();
    const QColor warning = context_.color(ThemeToken::warning);
    for (const auto& schedule : state.profileSchedules.value()) {
        const auto sceneState = ProfileScheduleEditor::sceneState(schedule, scenes);
        // Stays empty for a trigger other than a display connection, and also when that display is
        // not in the store's list now; the summary is then made without a name.
        std::optional<std::string> displayName;
        if (const auto* connection = std::get_if<ProfileSchedule::DisplayConnected>(&schedule.trigger)) {
            for (const auto& display : state.displays.value()) {
                if (DisplayIdentity::of(display).rawValue == connection->identityRawValue) {
                    displayName = context_.facets().displays.displayLabel(display);
                    break;
                }
            }
        }
        const auto summary = ProfileScheduleEditor::summary(schedule, sceneState, language, displayName);

        Row row;
        row.scheduleID = schedule.id;
        row.widget = new QWidget(this);
        auto* line = new QHBoxLayout(row.widget);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        auto* toggle = new SwitchButton(context_, row.widget);
        toggle->setChecked(schedule.isEnabled);
        toggle->setEnabled(ProfileScheduleEditor::switchEnabled(sceneState.kind, schedule.isEnabled));
        toggle->setAccessibleName(
            scheduleEditorText(ProfileScheduleEditor::toggleAccessibilityLabel(schedule.name, language)));
        // A copy for the handler, which runs long after `schedule`, a reference into the store's
        // list, has gone out of scope.
        const std::string scheduleID = schedule.id;
        // clicked() comes from a press and not from setChecked(), so drawing a switch does not
        // write to the store. `on` is the state after the press.
        connect(toggle, &QAbstractButton::clicked, this, [this, scheduleID](bool on) {
            context_.facets().schedules.setProfileScheduleEnabled(on, scheduleID);
            // The list follows the store: a refused switch shows its unchanged value.
            render();
        });
        row.toggle = toggle;
        line->addWidget(toggle, 0, Qt::AlignVCenter);
        auto* texts = new QVBoxLayout();
        texts->setSpacing(2);
        auto* name = new WrappingLabel(row.widget);
        applyMultilineText(*name, Qt::AlignLeft);
        name->setText(scheduleEditorText(schedule.name));
        styleSettingsLabel(*name, context_.font(FontStyle::caption, FontWeight::semibold),
                           context_.primaryLabelColor());
        texts->addWidget(name);
        row.summary = new WrappingLabel(row.widget);
        applyMultilineText(*row.summary, Qt::AlignLeft);
        row.summary->setText(scheduleEditorText(summary));
        styleSettingsLabel(*row.summary, context_.font(FontStyle::caption2), context_.secondaryLabelColor());
        texts->addWidget(row.summary);
        // The warning line exists only for a scene state that has a problem text; other rows show
        // just the name and the summary.
        if (const auto problem = ProfileScheduleEditor::problemText(sceneState.kind)) {
            row.problem = new WrappingLabel(row.widget);
            applyMultilineText(*row.problem, Qt::AlignLeft);
            row.problem->setText(QStringLiteral("⚠ ") + context_.text(*problem));
            styleSettingsLabel(*row.problem, context_.font(FontStyle::caption2, FontWeight::semibold), warning);
            texts->addWidget(row.problem);
        }
        line->addLayout(texts, 1);
        auto* remove = new QToolButton(row.widget);
        remove->setAutoRaise(true);
        remove->setText(withoutMnemonic(context_.text("삭제")));
        remove->setFont(context_.font(FontStyle::caption, FontWeight::semibold));
        QPalette removePalette = remove->palette();
        removePalette.setColor(QPalette::ButtonText, context_.color(ThemeToken::destructive));
        remove->setPalette(removePalette);
        // The visible text is the same on every row, so the accessible name is built from the
        // schedule's name and summary.
        remove->setAccessibleName(
            scheduleEditorText(ProfileScheduleEditor::deleteAccessibilityLabel(schedule.name, summary, language)));
        // Copied whole, since the list can change before the confirmation is answered; the store
        // is then asked to delete the schedule that was on the pressed row.
        const ProfileSchedule pressed = schedule;
        const std::string targetName = schedule.name + " · " + summary;
        connect(remove, &QAbstractButton::clicked, this, [this, pressed, targetName] {
            // A confirmation already asked in this window keeps its place; this press is dropped.
            DisplayStoreScheduleOperations& store = context_.facets().schedules;
            // The answer can come after this row has been rebuilt, so the action holds the store
            // and the copied schedule, and no widget. The deletion reaches the screen through the
            // binding's watch on the schedules.
            confirmation_.request(DestructiveActionKind::deleteProfileSchedule, targetName,
                                  DestructiveConfirmationStyle::destructive,
                                  [&store, pressed] { store.deleteProfileSchedule(pressed); });
        });
        row.deleteButton = remove;
        line->addWidget(remove, 0, Qt::AlignVCenter);
        rowsLayout_->addWidget(row.widget);
        rows_.push_back(row);
    }
}

// Copies the draft into the fields and refreshes their texts, choices and visibility. It runs
// after most inputs as well as from render(), so it must neither report a choice nor disturb
// typing.
void SettingsProfileScheduleEditor::renderForm() {
    const auto language = context_.language();
    const auto& state = context_.state();
    const auto& scenes = state.customScenes.value();
    const auto identities = connectedIdentities();

    name_->setPlaceholderText(context_.text("새 프로필 일정 이름"));
    name_->setAccessibleName(context_.text("새 프로필 일정 이름"));
    // Written only when different: this runs after every typed character, and setText() would move
    // the cursor to the end each time.
    if (name_->text().toStdString() != draft_.name) name_->setText(scheduleEditorText(draft_.name));

    fillScheduleEditorPicker(*scenePicker_, ProfileScheduleEditor::sceneOptions(scenes, language), draft_.sceneID);
    setAccessibleChoiceName(*scenePicker_, context_.text("작업 모드"));
    if (auto* label = findChild<QLabel*>(QStringLiteral("scheduleSceneLabel")))
        label->setText(context_.text("작업 모드"));

    {
        // Changes labels and selection in place. The entries and their raw values stay as the
        // constructor added them.
        const QSignalBlocker blocker(triggerPicker_);
        for (int index = 0; index < triggerPicker_->count(); ++index) {
            const auto trigger = profileScheduleDraftTriggerAllCases[static_cast<std::size_t>(index)];
            triggerPicker_->setItemText(index, context_.text(profileScheduleDraftTriggerLabel(trigger)));
            if (trigger == draft_.trigger) triggerPicker_->setCurrentIndex(index);
        }
    }
    setAccessibleChoiceName(*triggerPicker_, context_.text("실행 조건"));
    if (auto* label = findChild<QLabel*>(QStringLiteral("scheduleTriggerLabel"))) {
        label->setText(context_.text("실행 조건"));
    }

    const bool daily = draft_.trigger == ProfileScheduleDraftTrigger::daily;
    const bool byConnection = draft_.trigger == ProfileScheduleDraftTrigger::displayConnected;
    timeLabel_->setText(context_.text("실행 시각"));
    timePicker_->setAccessibleName(context_.text("실행 시각"));
    {
        // Without the blocker, setTime() would reach the timeChanged() handler and mark the
        // proposed time as the user's choice, and later showings would no longer renew it.
        const QSignalBlocker blocker(timePicker_);
        // The field shows the clock the schedule list shows: the language's locale, 12 or 24 hours.
        const QLocale locale(QString::fromStdString(ProfileScheduleSummaryFormatter::timeLocaleName(language)));
        const QString format = scheduleEditorTimeFormat(ProfileScheduleSummaryFormatter::timePattern(language));
        // Locale and format are touched only on a real change, so the drawings that other inputs
        // cause leave the field's setup alone.
        if (timePicker_->locale() != locale) timePicker_->setLocale(locale);
        if (timePicker_->displayFormat() != format) timePicker_->setDisplayFormat(format);
        timePicker_->setTime(QTime(draft_.hour, draft_.minute));
    }
    // Hiding the field does not clear the draft's hour and minute, so switching to another trigger
    // and back shows the same time again.
    timeLabel_->setVisible(daily);
    timePicker_->setVisible(daily);

    // The prompt is an entry of its own, placed ahead of the connected displays.
    std::vector<ProfileSchedulePickerOption> displayOptions{{"", context_.text("화면 선택").toStdString()}};
    std::vector<ProfileScheduleDisplayChoice> choices;
    for (const auto& display : state.displays.value()) {
        choices.push_back({DisplayIdentity::of(display).rawValue, context_.facets().displays.displayLabel(display)});
    }
    for (auto& option : ProfileScheduleEditor::displayOptions(choices)) displayOptions.push_back(std::move(option));
    fillScheduleEditorPicker(*displayPicker_, displayOptions, draft_.displayIdentity);
    displayLabel_->setText(context_.text("연결 화면"));
    setAccessibleChoiceName(*displayPicker_, context_.text("연결 화면"));
    displayLabel_->setVisible(byConnection);
    displayPicker_->setVisible(byConnection);

    // This one result decides the button's state, its tooltip and the notice below it, so the
    // three agree with each other.
    const auto message = ProfileScheduleEditor::validationMessage(draft_, scenes, identities);
    addButton_->setText(context_.text("프로필 일정 추가"));
    addButton_->setEnabled(!message.has_value());
    addButton_->setToolTip(message ? context_.text("이름, 작업 모드와 필요한 화면을 먼저 선택하세요.")
                                   : context_.text("선택한 조건으로 프로필 일정을 추가합니다."));
    // The label can change length with the language, so the layout is told to ask for the button's
    // size again.
    addButton_->updateGeometry();
    validation_->setVisible(message.has_value());
    validation_->setText(message ? context_.text(*message) : QString());
    styleSettingsLabel(*validation_, context_.font(FontStyle::caption2), context_.color(ThemeToken::warning));
    const QFont formFont = context_.font(FontStyle::caption, FontWeight::semibold);
    // The list's type is spelled out because the fields are pointers to different classes, from
    // which the compiler could not deduce a common element type.
    for (QWidget* field : std::initializer_list<QWidget*>{name_, scenePicker_, triggerPicker_, timePicker_,
                                                          displayPicker_, timeLabel_, displayLabel_}) {
        field->setFont(formFont);
    }
}

} // namespace ulvo
