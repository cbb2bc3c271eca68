#pragma once

#include <QWidget>
#include <memory>

#include "Models/DisplayID.h"

class QVBoxLayout;

namespace ulvo {

class ViewContext;
class StoreBinding;

// Two read-only rows about the page's display: the colour space the system reports and how fresh
// the profile information is. Empty while the store has no observation of the display. Main
// thread only; `context` outlives the view.
class DisplayStateObservationRows final : public QWidget {
public:
    DisplayStateObservationRows(ViewContext& context, DisplayID displayID, QWidget* parent = nullptr);
    ~DisplayStateObservationRows() override;

    void render();
    bool isEmpty() const;

private:
    ViewContext& context_;
    DisplayID displayID_;
    QVBoxLayout* rows_ = nullptr;
    std::unique_ptr<StoreBinding> binding_;
};

} // namespace ulvo
