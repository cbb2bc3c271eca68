#pragma once

#include <functional>

#include <QPointer>
#include <QString>
#include <utility>
#include <vector>

class QAbstractButton;
class QAbstractScrollArea;
class QLineEdit;
class QScrollBar;
class QWidget;

namespace ulvo {

class MainQueue;

// The one rule of every re-render: the control that had the keyboard focus keeps it, and the page
// does not scroll. A render hides, disables, replaces or deletes controls; when the focused one is
// among them, Qt hands the focus on to the next control of the window, and a scroll area on the way
// scrolls to that control. The user's next key would then change something else, in a place they
// never looked at.
//
// Made before a render, the keeper notes the focused control of a window (the window's own focus,
// active or not: an inactive window gives it back when it is active again) and where the scroll
// areas holding it stand; nothing is touched while the render runs. When it goes, and only when the
// render moved that window's focus, it gives the focus back and puts the scroll areas back where
// they were. The focus goes back to, in this order:
// - the control itself while it is still there and shown;
// - the one control of the same object name (a row rebuilt with its control, found by its name; a
//   text field keeps its cursor);
// - the control that now stands at the same place among the controls Tab reaches (the next one
//   when the focused control went, so the focus stays where the user was; never a text only the
//   pointer can select).
// A control disabled by the render (a control busy with a write) gets the focus back when it is
// enabled again, unless the user has put the focus somewhere meanwhile; until then no control has
// it, so no key lands on another control. Main thread only.
//
// A view may hand the focus on itself when it disables or hides the focused control (a reset button
// with nothing left to reset gives it to its neighbour) and say so (`focusHandedOn`): the keeper then
// leaves the focus where the view put it.
//
// A render may also turn a scroll area to other content altogether: another page, or the page of
// another display. That content starts at its top, and none of it was where the user worked, so the
// view says so (`contentReplaced`) and the keeper then leaves that area where the view put it and
// hands none of its new controls the focus the replaced content had. So it is when the scroll area
// that held the control goes with it (a window trading its guide for its pages): the new content
// has no place that stands for the old one, and no control of it gets the focus.
//
// `StoreBinding` keeps every window's focus around each render it runs, so every view follows the
// rule. A view that rebuilds part of itself outside a store change (a click that opens a form)
// makes a keeper for that part itself.
class FocusKeeper {
public:
    // Keeps the focus of every shown window.
    FocusKeeper();
    // Keeps the focus of `scope`'s window while its focused control lies inside `scope`.
    explicit FocusKeeper(QWidget& scope);
    ~FocusKeeper();
    FocusKeeper(const FocusKeeper&) = delete;
    // Says that `area` now shows other content than before (another page, another display's page)
    // and scrolls it to its top. A keeper made before does not put the area back where it stood.
    static void contentReplaced(QAbstractScrollArea& area);
    // Says that a view has just moved the keyboard focus on purpose from `from`, which it is about
    // to disable or hide, to `to`. A keeper around the render leaves the focus on `to` while `from`
    // cannot take it, rather than clearing it to wait for `from`; the word holds until `from` can
    // take the focus again.
    static void focusHandedOn(QWidget& from, QWidget& to);
    FocusKeeper& operator=(const FocusKeeper&) = delete;

private:
    struct Kept {
        QPointer<QWidget> window;
        QPointer<QWidget> scope;
        QPointer<QWidget> control;
        QString name;
        int place = -1;
        int cursor = -1;
        struct Scrolled {
            QPointer<QAbstractScrollArea> area;
            QPointer<QScrollBar> bar;
            int value = 0;
            int content = 0;
        };
        std::vector<Scrolled> scrolled;
    };

    void note(QWidget& window, QWidget& scope);
    static void giveBack(const Kept& kept);

    std::vector<Kept> kept_;
};

// Gives a text field that a render has just opened (a name being typed) the keyboard focus, with its
// text selected, and brings it into view in the scroll areas holding it. It happens on the next
// turn: a keeper around the render would otherwise hand the focus back to the control that opened
// the field. Nothing happens when the field is gone or hidden by then.
void focusOpenedTextField(QLineEdit& field);

// Runs `rebuild` and gives the focus, as above, to the text field it opened: the rename field when
// it opened one, else the new-name field. Each is read through its pointer before and after.
void rebuildFocusingOpenedTextField(const std::function<void()>& rebuild, QLineEdit* const& renameField,
                                    QLineEdit* const& namingField);

// After an action that closes the control it was taken on (a form's Cancel or Save, Escape in its
// field), gives the focus to the control `find` returns once the render the action asked for has
// run: the focus stays where the user acted, or goes on to what comes next, rather than to whatever
// control took the closed one's place. Posted on `queue`, behind that render, then on the event loop
// behind the showing of what the render made; nothing happens when `scope` has gone by then or
// `find` returns no shown control.
void focusAfterRender(MainQueue& queue, QWidget& scope, std::function<QWidget*()> find);

// Escape in `field` presses `cancel` (an inline editor's Cancel), as Escape cancels everywhere.
void cancelOnEscape(QLineEdit& field, QAbstractButton& cancel);

} // namespace ulvo
