#include "Views/Bridge/FocusKeeper.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QKeySequence>
#include <QPointer>
#include <QShortcut>
#include <QApplication>
#include <QEvent>
#include <QLayout>
#include <QLineEdit>
#include <QList>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>

#include "Foundation/MainQueue.h"
#include "Views/Components/DrawnFocusOrder.h"

namespace ulvo {

namespace {

// Whether `widget` was hidden on purpose. Controls just built are not on screen yet, so
// visibility itself does not tell.
bool hiddenOnPurpose(const QWidget& widget) {
    return widget.testAttribute(Qt::WA_WState_Hidden) && widget.testAttribute(Qt::WA_WState_ExplicitShowHide);
}

// Whether `widget` is meant to be shown inside `scope`: no widget between them was hidden on
// purpose.
bool shownInFocusScope(const QWidget& scope, const QWidget* widget) {
    for (; widget && widget != &scope; widget = widget->parentWidget()) {
        if (hiddenOnPurpose(*widget)) return false;
    }
    return widget == &scope;
}

bool focusableInScope(const QWidget& scope, const QWidget* widget) {
    return widget && widget != &scope && widget->focusPolicy() != Qt::NoFocus && shownInFocusScope(scope, widget);
}

// Whether the keyboard reaches `widget` with Tab. A control the pointer alone focuses (a status
// text that can be selected) is no place where a keyboard user works: handed the focus, it would
// carry the ring while Tab and Space act elsewhere.
bool takesTab(const QWidget& widget) {
    return (widget.focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

// Hands `visit` the controls under `parent` that Tab reaches and that are meant to be shown, in
// the order they were made (each before what it holds), until `visit` says stop. A part hidden on
// purpose is passed over whole. Every render notes the focused control's place this way, so it
// walks each widget once, and only up to the control it looks for.
template <typename Visit>
bool visitFocusableControls(const QWidget& parent, Visit& visit) {
    for (QObject* child : parent.children()) {
        if (!child->isWidgetType()) continue;
        auto* widget = static_cast<QWidget*>(child);
        if (hiddenOnPurpose(*widget)) continue;
        if (takesTab(*widget) && !visit(widget)) return false;
        if (!visitFocusableControls(*widget, visit)) return false;
    }
    return true;
}

// The controls inside `scope` that Tab reaches, in the order they were made.
QList<QWidget*> focusableControls(const QWidget& scope) {
    QList<QWidget*> controls;
    auto collect = [&controls](QWidget* widget) {
        controls.push_back(widget);
        return true;
    };
    visitFocusableControls(scope, collect);
    return controls;
}

// Where `control` stands among the controls of `scope` that Tab reaches, or -1 (one Tab does not
// reach).
int focusablePlace(const QWidget& scope, const QWidget* control) {
    int place = 0;
    bool found = false;
    auto count = [&](QWidget* widget) {
        if (widget == control) {
            found = true;
            return false;
        }
        ++place;
        return true;
    };
    visitFocusableControls(scope, count);
    return found ? place : -1;
}

// Whether a layout of `widget`'s parent, or a layout nested in it, holds `widget`: a layout shows
// what is added to it.
bool heldByLayout(const QLayout& layout, const QWidget& widget) {
    for (int index = 0; index < layout.count(); ++index) {
        QLayoutItem* item = layout.itemAt(index);
        if (item->widget() == &widget) return true;
        if (item->layout() && heldByLayout(*item->layout(), widget)) return true;
    }
    return false;
}

// A control a render has just made, and the row around it, is shown by the layout it was added to
// on the event loop's next turn. A window activated before then passes over a focus control that
// is not shown and gives the focus to its first control instead: so X11 does when the window
// manager activates a window again behind a sheet that closed, while the sheet's answer has
// rebuilt the row of the button that opened it. The control given the focus is shown at once, as
// it would be a moment later, with whatever holds it that is not shown yet.
void showControlMadeByRender(QWidget& control) {
    std::vector<QWidget*> waiting;
    QWidget* widget = &control;
    for (; widget && !widget->isWindow() && !widget->isVisible(); widget = widget->parentWidget()) {
        const QWidget* parent = widget->parentWidget();
        if (hiddenOnPurpose(*widget) || !parent || !parent->layout() || !heldByLayout(*parent->layout(), *widget))
            return;
        waiting.push_back(widget);
    }
    // Only inside a window on screen, where the layouts would show them.
    if (!widget || !widget->isVisible()) return;
    for (auto shown = waiting.rbegin(); shown != waiting.rend(); ++shown) (*shown)->show();
}

// Which content a scroll area shows: counted up each time a view turns it to other content.
constexpr const char* scrollAreaContentProperty = "ulvoScrollAreaContent";

int scrollAreaContent(const QAbstractScrollArea& area) {
    return area.property(scrollAreaContentProperty).toInt();
}

// Gives `control` the focus when it is enabled again, if no control has taken the focus of its
// window meanwhile. One per control; it goes once it has done its work or the control goes.
class FocusReturnOnEnable final : public QObject {
public:
    static constexpr const char* name = "ulvoFocusReturnOnEnable";

    static void install(QWidget& control) {
        if (control.findChild<QObject*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly)) return;
        new FocusReturnOnEnable(control);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* control = static_cast<QWidget*>(parent());
        if (watched == control && event->type() == QEvent::EnabledChange && control->isEnabled()) {
            if (!control->window()->focusWidget()) control->setFocus(Qt::OtherFocusReason);
            control->removeEventFilter(this);
            // Done: a later hand-off installs a new one while this one waits to be deleted.
            setObjectName(QString());
            deleteLater();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    explicit FocusReturnOnEnable(QWidget& control) : QObject(&control) {
        setObjectName(QString::fromLatin1(name));
        control.installEventFilter(this);
    }
};

// The control a view handed the focus to from the control this is a child of, while that control
// is disabled or hidden. It goes once that control is enabled and shown again.
class FocusHandedOnWord final : public QObject {
public:
    static constexpr const char* name = "ulvoFocusHandedOn";

    static void say(QWidget& from, QWidget& to) {
        auto* word = from.findChild<FocusHandedOnWord*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
        if (!word) word = new FocusHandedOnWord(from);
        word->to_ = &to;
    }
    static QWidget* handedTo(const QWidget& from) {
        auto* word = from.findChild<FocusHandedOnWord*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
        return word ? word->to_.data() : nullptr;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* from = static_cast<QWidget*>(parent());
        const auto type = event->type();
        if (watched == from && (type == QEvent::EnabledChange || type == QEvent::Show) && from->isEnabled() &&
            !hiddenOnPurpose(*from)) {
            from->removeEventFilter(this);
            setObjectName(QString());
            deleteLater();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    explicit FocusHandedOnWord(QWidget& from) : QObject(&from) {
        setObjectName(QString::fromLatin1(name));
        from.installEventFilter(this);
    }
    QPointer<QWidget> to_;
};

} // namespace

FocusKeeper::FocusKeeper() {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    // The shown windows, through the desktop's windows: there are a few of them, where the list
    // of top-level widgets is found by going through every widget of the program.
    for (QWindow* shown : QGuiApplication::topLevelWindows()) {
        if (!shown->isVisible()) continue;
        auto* focused = qobject_cast<QWidget*>(shown->focusObject());
        QWidget* window = focused ? focused->window() : nullptr;
        if (window && window->isVisible()) note(*window, *window);
    }
}

FocusKeeper::FocusKeeper(QWidget& scope) {
    note(*scope.window(), scope);
}

void FocusKeeper::note(QWidget& window, QWidget& scope) {
    QWidget* focused = window.focusWidget();
    if (!focused || !scope.isAncestorOf(focused)) return;
    // A focus left on a control hidden on purpose is being moved by its view (a row trading one
    // arrangement of its buttons for another): not this keeper's to keep.
    if (!focusableInScope(scope, focused)) return;
    Kept kept;
    kept.window = &window;
    kept.scope = &scope;
    kept.control = focused;
    kept.name = focused->objectName();
    kept.place = focusablePlace(scope, focused);
    if (auto* field = qobject_cast<QLineEdit*>(focused)) kept.cursor = field->cursorPosition();
    for (QWidget* holder = focused->parentWidget(); holder; holder = holder->parentWidget()) {
        if (auto* area = qobject_cast<QAbstractScrollArea*>(holder)) {
            for (QScrollBar* bar : {area->verticalScrollBar(), area->horizontalScrollBar()}) {
                if (bar) kept.scrolled.push_back({area, bar, bar->value(), scrollAreaContent(*area)});
            }
        }
        if (holder == &window) break;
    }
    kept_.push_back(std::move(kept));
}

void FocusKeeper::contentReplaced(QAbstractScrollArea& area) {
    area.setProperty(scrollAreaContentProperty, scrollAreaContent(area) + 1);
    for (QScrollBar* bar : {area.verticalScrollBar(), area.horizontalScrollBar()}) {
        if (bar) bar->setValue(bar->minimum());
    }
}

void FocusKeeper::focusHandedOn(QWidget& from, QWidget& to) {
    FocusHandedOnWord::say(from, to);
}

FocusKeeper::~FocusKeeper() {
    for (auto kept = kept_.rbegin(); kept != kept_.rend(); ++kept) giveBack(*kept);
}

void FocusKeeper::giveBack(const Kept& kept) {
    if (!kept.window || !kept.scope) return;
    const QWidget& scope = *kept.scope;
    QWidget* now = kept.window->focusWidget();
    if (kept.control && now == kept.control && focusableInScope(scope, kept.control)) return;
    // The first scroll area around the control that now shows other content: the control's place
    // there is gone with what it showed.
    QAbstractScrollArea* replaced = nullptr;
    for (const auto& scrolled : kept.scrolled) {
        if (scrolled.area && scrollAreaContent(*scrolled.area) != scrolled.content) {
            replaced = scrolled.area;
            break;
        }
    }
    const auto restoreScroll = [&kept] {
        // Handing the focus on scrolled to the control it went to. An area turned to other content
        // stays where its view put it.
        for (const auto& scrolled : kept.scrolled) {
            if (scrolled.area && scrolled.bar && scrollAreaContent(*scrolled.area) == scrolled.content)
                scrolled.bar->setValue(scrolled.value);
        }
    };
    // A scroll area that held the control and is gone with it: the content around it was replaced
    // as a whole (a window trading its guide for its pages), so nowhere in the scope stands for it.
    const bool areaGone = !kept.control && std::any_of(kept.scrolled.begin(), kept.scrolled.end(),
                                                       [](const Kept::Scrolled& scrolled) { return !scrolled.area; });
    if (areaGone || (replaced && !focusableInScope(scope, kept.control))) {
        // No control of the new content stands for the one that went: the focus goes to none of
        // them, so no key lands on a control the user has not seen.
        const QWidget& newContent = areaGone ? scope : *replaced;
        if (now && (now == &newContent || newContent.isAncestorOf(now))) now->clearFocus();
        restoreScroll();
        return;
    }
    // A view that rebuilt the control gave the focus to its twin itself (a keeper of its own, which
    // may choose an arrangement not yet shown).
    if (now && now != kept.control && !kept.name.isEmpty() && now->objectName() == kept.name &&
        scope.isAncestorOf(now)) {
        restoreScroll();
        return;
    }

    // The view handed the focus on from a control it disabled or hid: it stays where the view put it.
    if (kept.control && now && now != kept.control && FocusHandedOnWord::handedTo(*kept.control) == now &&
        !(kept.control->isEnabled() && focusableInScope(scope, kept.control)) && now->isEnabled() &&
        focusableInScope(scope, now)) {
        restoreScroll();
        scrollFocusedControlIntoView(*now);
        return;
    }

    // The render moved the focus: find the control it belongs to now.
    QWidget* target = focusableInScope(scope, kept.control) ? kept.control.data() : nullptr;
    if (!target && !kept.name.isEmpty()) {
        // The one shown control of that name; two arrangements of a row not laid out yet may
        // both be hidden, and the first is taken (the row gives the focus on as it shows one).
        QWidget* shown = nullptr;
        QWidget* first = nullptr;
        int shownCount = 0;
        for (QWidget* candidate : scope.findChildren<QWidget*>(kept.name)) {
            if (candidate == kept.control || candidate->focusPolicy() == Qt::NoFocus) continue;
            if (!first) first = candidate;
            if (!focusableInScope(scope, candidate)) continue;
            shown = candidate;
            ++shownCount;
        }
        target = shownCount == 1 ? shown : shownCount == 0 ? first : nullptr;
    }
    if (!target && kept.place >= 0) {
        const auto controls = focusableControls(scope);
        if (kept.place < controls.size()) target = controls[kept.place];
    }
    if (target && target->isEnabled()) {
        // In an inactive window this only records where the focus goes when it is active again,
        // which the window keeps only for a control on screen.
        showControlMadeByRender(*target);
        target->setFocus(Qt::OtherFocusReason);
        if (auto* field = qobject_cast<QLineEdit*>(target); field && kept.cursor >= 0)
            field->setCursorPosition(std::min(kept.cursor, static_cast<int>(field->text().size())));
    } else {
        // No key may land on the control the focus was handed to; a disabled control gets the focus
        // back when it can take it.
        if (now && now != target) now->clearFocus();
        if (target) FocusReturnOnEnable::install(*target);
    }
    restoreScroll();
}

namespace {

// Gives a text field the keyboard focus and brings it into view: a field given the focus out of
// sight (a name field opened below the window's edge) takes what the user types where nothing
// shows it. The layouts the render asked for are done first, so that the field is where it will be
// drawn.
void focusInView(QWidget& control) {
    control.setFocus(Qt::OtherFocusReason);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (control.hasFocus() || control.window()->focusWidget() == &control) scrollFocusedControlIntoView(control);
}

} // namespace

void focusOpenedTextField(QLineEdit& field) {
    QTimer::singleShot(0, &field, [opened = &field] {
        if (!opened->isVisible()) return;
        focusInView(*opened);
        opened->selectAll();
    });
}

void rebuildFocusingOpenedTextField(const std::function<void()>& rebuild, QLineEdit* const& renameField,
                                    QLineEdit* const& namingField) {
    const bool hadRenameField = renameField != nullptr;
    const bool hadNamingField = namingField != nullptr;
    rebuild();
    QLineEdit* opened = !hadRenameField && renameField   ? renameField
                        : !hadNamingField && namingField ? namingField
                                                         : nullptr;
    if (opened) focusOpenedTextField(*opened);
}

void focusAfterRender(MainQueue& queue, QWidget& scope, std::function<QWidget*()> find) {
    queue.post([scope = QPointer<QWidget>(&scope), find = std::move(find)]() mutable {
        if (!scope) return;
        // The controls the render made are shown by the event loop a moment later.
        QTimer::singleShot(0, scope.data(), [find = std::move(find)] {
            QWidget* control = find();
            if (control && control->isVisible() && control->isEnabled()) control->setFocus(Qt::OtherFocusReason);
        });
    });
}

void cancelOnEscape(QLineEdit& field, QAbstractButton& cancel) {
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), &field);
    escape->setContext(Qt::WidgetShortcut);
    QObject::connect(escape, &QShortcut::activated, &cancel, &QAbstractButton::click);
}

} // namespace ulvo
