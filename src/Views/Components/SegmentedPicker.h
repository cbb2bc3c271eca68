#pragma once

#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QAbstractButton;

namespace ulvo {

class ViewContext;
class StoreBinding;

// A themed choice among a few exclusive options, drawn as equal-width segments on a rounded track;
// the chosen segment has a soft accent fill and border. Labels come already in the interface
// language; a label too long for its segment shrinks to 72 % of its size before it is cut. Choosing
// a segment calls `onSelect` with its index (the owner keeps the selection and sets it back with
// `setSelectedIndex`, as the store confirms). A disabled picker draws at 0.55 with muted text.
// For accessibility the picker is a group named `title`, each segment a checkable button, checked
// only while chosen, whose description reads "Selected" / "선택됨" then; its press and toggle actions
// choose it as Space does. Main thread only; `context` outlives it.
class SegmentedPicker final : public QWidget {
public:
    SegmentedPicker(const ViewContext& context, const QString& title, const QStringList& labels, int selectedIndex,
                    std::function<void(int)> onSelect, QWidget* parent = nullptr);
    ~SegmentedPicker() override;

    void setOptions(const QStringList& labels);
    void setSelectedIndex(int index);
    int selectedIndex() const { return selectedIndex_; }
    int count() const { return static_cast<int>(segments_.size()); }
    QAbstractButton* segment(int index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    class Segment;
    void render();
    void layoutSegments();
    void choose(int index);

    const ViewContext& context_;
    std::function<void(int)> onSelect_;
    int selectedIndex_ = -1;
    std::vector<Segment*> segments_;
    std::unique_ptr<StoreBinding> binding_;
};

} // namespace ulvo
