#pragma once

class QPainter;
class QRectF;
class QWidget;

namespace ulvo {

// The ring every control of the interface shows while it has the keyboard focus: a 2-pixel ring
// in the window's accent (its palette's highlight) with a 1-pixel line of the window's background
// inside it, so it shows on any fill, the accent's own included (a prominent chip, a switch that
// is on).
//
// Most controls draw their content and nothing for focus (painted buttons, cards, disclosure
// headers, chips, switches, tool buttons with a style sheet); `installFocusRing()` has
// every focused control drawn with the ring around its rectangle, after its own painting, so no
// control depends on drawing it itself. It is not drawn for a focus the mouse gave (a click shows
// where the user is already), nor while the window is not active. A control that shows its focus
// in a shape of its own (the ring gauge's handle) says so with `setDrawsOwnFocus`; one
// whose outline is rounder or squarer than the default gives its corner radius with
// `setFocusRingRadius` (a radius above half its height draws a capsule).
//
// Installing is idempotent and costs nothing per paint of an unfocused control: only the
// focused control is watched. Main thread only.
void installFocusRing();
// Whether `widget` has the keyboard focus and got it otherwise than by a click (so its ring shows,
// in an active window). True for a focused widget when the ring is not installed.
bool focusArrivedByKeyboard(const QWidget& widget);

// How far into a control the ring reaches, and the room a control whose text would otherwise
// touch its edges keeps clear inside them, so the ring never crosses its text.
inline constexpr int focusRingWidth = 3;
inline constexpr int focusRingClearance = focusRingWidth + 1;
// The room a control whose content would otherwise reach close to its edges (a flat button's
// title, a menu button's arrow, a card's badge in its corner) keeps between them and its content:
// the ring's width and as much again, so the ring never seems to sit on what it surrounds.
inline constexpr int focusRingContentRoom = 2 * focusRingWidth;
void setDrawsOwnFocus(QWidget& widget);
void setFocusRingRadius(QWidget& widget, double radius);

// Draws the ring inside `rect` on `painter` (the ring never spills outside it), for a control
// that draws its own.
void paintFocusRing(QPainter& painter, const QWidget& widget, const QRectF& rect, double cornerRadius);

} // namespace ulvo
