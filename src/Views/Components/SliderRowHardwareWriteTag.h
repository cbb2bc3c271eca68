#pragma once

class QWidget;

namespace ulvo {

class QuillaneViewContext;

// The compact hardware-write tag that the monitor slider rows (and a panel row that writes a
// monitor's own brightness) show beside their title; the rows re-create nothing when the theme
// changes, the tag follows the context on its own.
QWidget* makeSliderRowHardwareWriteTag(QuillaneViewContext& context, QWidget* parent);

} // namespace ulvo
