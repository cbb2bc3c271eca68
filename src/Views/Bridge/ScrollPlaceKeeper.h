#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <functional>
#include <vector>

class QAbstractScrollArea;
class QEvent;
class QWidget;

namespace ulvo {

// Keeps the place the user has in a scrolling page while the page changes height. A scroll area
// keeps its offset: when a section above what the user looks at loses height for a moment (a
// display read again after a mode switch shows its sections empty until the answer is in), or the
// page gets shorter than the offset, the content slides under the viewport and does not come back
// when the sections grow again. The keeper keeps a control instead: the one the user last worked
// with while it is in view, else the one in the middle of the view, and after each change of the
// page puts it back where it stood on screen, as far as the page's length allows. When the control
// is gone, the nearest of its containers that is still there stands in for it.
//
// A place taken at the control with the keyboard focus while it stood wholly in view keeps it
// wholly in view, however the view's own height changes. The focus is the window's own, so a window
// that is not active for a moment (a dialog over it just closed) keeps it as well.
//
// The place is taken again each time the user scrolls, when the focus moves to a control of the
// page, and whenever the page is scrolled on purpose (a view going to a section, the focus keeper
// putting a page back, a new page starting at its top): only the page's own changes of length are
// undone. Nothing is kept while `paused` says so (a view scrolling towards a section on its own).
//
// Main thread only; made as a child of the area, after the owner's own scroll bar connections. The
// owner deletes it before anything `paused` reads goes.
class ScrollPlaceKeeper final : public QObject {
public:
    ScrollPlaceKeeper(QAbstractScrollArea& area, QWidget& content, std::function<bool()> paused = {});
    ~ScrollPlaceKeeper() override;
    ScrollPlaceKeeper(const ScrollPlaceKeeper&) = delete;
    ScrollPlaceKeeper& operator=(const ScrollPlaceKeeper&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A control, or one of its containers, and its top edge in the viewport when the place was taken.
    struct Anchor {
        QPointer<QWidget> widget;
        int top = 0;
        // Wholly inside the view when the place was taken.
        bool whollyInView = false;
    };

    // Takes the place the page stands at now. `fromUserScroll`: the page was just moved, so its
    // offset is where it stands; otherwise the page may be catching up with a change, and stands
    // where the kept place says.
    void takePlace(bool fromUserScroll);
    void takePlaceAt(QWidget* control, int pageOffset);
    // Scrolls so that the kept control stands where it stood.
    void keepPlace();
    // `offset`, moved as little as keeps the focused control of the place wholly in view.
    int keepingFocusInView(int offset) const;
    // The control of the page with its window's keyboard focus, whether or not the window is active.
    QWidget* focusedControl() const;
    // The focused control, when it stands wholly inside a view `viewHeight` high; none otherwise.
    QWidget* focusWhollyInView(int viewHeight) const;
    // The offset that puts the first anchor still shown back where it stood; none without one.
    bool keptOffset(int* offset) const;
    bool shownOnPage(const QWidget* widget) const;

    QAbstractScrollArea& area_;
    QWidget& content_;
    // Whether the content is still there when the keeper goes (they may go in either order).
    QPointer<QWidget> contentAlive_;
    QPointer<QWidget> viewport_;
    std::function<bool()> paused_;
    // From the control outwards to the page's content.
    std::vector<Anchor> anchors_;
    int lastOffset_ = 0;
    bool keeping_ = false;
    bool keepQueued_ = false;
    // The focused control, when it stood wholly in view as the latest layout was asked for.
    QPointer<QWidget> focusWhollyInViewBefore_;
    QMetaObject::Connection focusConnection_;
};

} // namespace ulvo
