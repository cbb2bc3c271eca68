#pragma once

#include <QAbstractButton>
#include <memory>
#include <optional>

#include "Models/MainWindow/UpdateStatusPillContent.h"

namespace ulvo {

class AppUpdateCoordinator;
class ViewContext;
class StoreBinding;

// The top bar's update pill: present only while the update coordinator offers a newer version, it
// names the running and the offered version and, when pressed, asks the coordinator once for a
// check the user requested (which downloads and installs through the updater's own windows). It
// changes nothing itself. Custom-painted: the warning token as its tint on a rounded rectangle,
// the download symbol, the title and the two version lines. Main thread only; `context` and
// `coordinator` outlive it.
class UpdateStatusPill final : public QAbstractButton {
public:
    UpdateStatusPill(const ViewContext& context, AppUpdateCoordinator& coordinator, QWidget* parent = nullptr);
    ~UpdateStatusPill() override;

    // What the pill shows now; nothing while it is absent.
    const std::optional<AppUpdateSidebarPresentation>& presentation() const { return presentation_; }
    const UpdateStatusPillTexts& texts() const { return texts_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void render();

    const ViewContext& context_;
    AppUpdateCoordinator& coordinator_;
    std::optional<AppUpdateSidebarPresentation> presentation_;
    UpdateStatusPillTexts texts_;
    std::unique_ptr<StoreBinding> binding_;
};

} // namespace ulvo
