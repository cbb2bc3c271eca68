/*
 * Routes a slider row's reads and input events to one of two commit models, held in a variant
 * whose kind is fixed by the constructor. Each forwarding call goes through std::visit: a generic
 * lambda serves where both models share a method name and signature, an Overloaded pair where they
 * differ. The software side keeps its inputs beside its model, because the range and step are
 * answered from those inputs; the monitor side reads its range from the model. The update
 * overloads replace inputs in place, so a drag under way keeps its model object.
 */
#include "Models/Components/QuillaneSliderRowSource.h"

#include <utility>

#include "Foundation/Overloaded.h"

namespace ulvo {

QuillaneSliderRowSource::QuillaneSliderRowSource(MainQueue& mainQueue, QuillaneSoftwareSliderSource software)
    : source_(Software{std::move(software), nullptr}) {
    // The model is built here and not in the initialiser list because `software` has been moved
    // into the variant by then; its fields must be read from `held.inputs`. Until the next
    // statement the model pointer is null, and the other methods dereference it without a check.
    auto& held = std::get<Software>(source_);
    held.model = std::make_unique<QuillaneSoftwareSliderCommitModel>(mainQueue, held.inputs.value, held.inputs.range,
                                                                     held.inputs.onPreview);
}

QuillaneSliderRowSource::QuillaneSliderRowSource(MainQueue& mainQueue, QuillaneHardwareSliderInputs monitor)
    : source_(Monitor{std::make_unique<QuillaneHardwareSliderCommitModel>(mainQueue, std::move(monitor))}) {}

void QuillaneSliderRowSource::update(QuillaneSoftwareSliderSource software) {
    auto* held = std::get_if<Software>(&source_);
    // Inputs of the other kind are dropped without a signal, leaving the held model as it was.
    if (!held) return;
    held->inputs = std::move(software);
    held->model->setBinding(held->inputs.value);
    held->model->setRange(held->inputs.range);
    held->model->setOnPreview(held->inputs.onPreview);
    // Refresh comes last: the binding, range and preview callback of this render have to be in the
    // model before it runs.
    held->model->refresh(held->inputs.hardwareWriteFailure);
}

void QuillaneSliderRowSource::update(QuillaneHardwareSliderInputs monitor) {
    if (auto* held = std::get_if<Monitor>(&source_)) held->model->update(std::move(monitor));
}

// The source keeps ownership. Updates change the model in place and never replace it, so the
// pointer stays the same for the source's lifetime.
const QuillaneSoftwareSliderCommitModel* QuillaneSliderRowSource::softwareModel() const {
    const auto* held = std::get_if<Software>(&source_);
    return held ? held->model.get() : nullptr;
}

const QuillaneHardwareSliderCommitModel* QuillaneSliderRowSource::monitorModel() const {
    const auto* held = std::get_if<Monitor>(&source_);
    return held ? held->model.get() : nullptr;
}

QuillaneValueRange QuillaneSliderRowSource::range() const {
    return std::visit(Overloaded{[](const Software& held) { return held.inputs.range; },
                                 [](const Monitor& held) { return held.model->inputs().range; }},
                      source_);
}

double QuillaneSliderRowSource::step() const {
    // A monitor has one fixed step, so there is no per-row step to look up in its inputs.
    return std::visit(Overloaded{[](const Software& held) { return held.inputs.step; },
                                 [](const Monitor&) { return QuillaneHardwareSliderCommitModel::nudgeStep; }},
                      source_);
}

double QuillaneSliderRowSource::draftValue() const {
    return std::visit([](const auto& held) { return held.model->draftValue(); }, source_);
}

bool QuillaneSliderRowSource::isEditing() const {
    return std::visit([](const auto& held) { return held.model->isEditing(); }, source_);
}

void QuillaneSliderRowSource::setStateObserver(std::function<void()> observer) {
    // Moving out of the captured observer is sound because std::visit runs the lambda once, for
    // the kind held.
    std::visit([&](auto& held) { held.model->setStateObserver(std::move(observer)); }, source_);
}

void QuillaneSliderRowSource::writeSliderValue(double x) {
    std::visit([x](auto& held) { held.model->writeSliderValue(x); }, source_);
}

void QuillaneSliderRowSource::editingChanged(bool editing) {
    std::visit([editing](auto& held) { held.model->editingChanged(editing); }, source_);
}

void QuillaneSliderRowSource::nudge(QuillaneAdjustmentNudgeDirection direction) {
    // The software step is read from the inputs at each call, so a step changed by `update`
    // applies to the next nudge. The monitor model is given the direction alone.
    std::visit(Overloaded{[direction](Software& held) { held.model->step(direction, held.inputs.step); },
                          [direction](Monitor& held) { held.model->nudge(direction); }},
               source_);
}

void QuillaneSliderRowSource::commitTypedValue(double x) {
    std::visit([x](auto& held) { held.model->commitTypedValue(x); }, source_);
}

void QuillaneSliderRowSource::appear() {
    std::visit([](auto& held) { held.model->appear(); }, source_);
}

void QuillaneSliderRowSource::disappear() {
    std::visit([](auto& held) { held.model->disappear(); }, source_);
}

std::string QuillaneSliderRowSource::displayedValueText(const std::string& committedText,
                                                        const std::function<std::string(double)>& format) const {
    // Only the software branch hands `format` on; for a monitor it is never called.
    return std::visit(
        Overloaded{[&](const Software& held) { return held.model->displayedValueText(committedText, format); },
                   [&](const Monitor& held) { return held.model->displayedValueText(committedText); }},
        source_);
}

} // namespace ulvo
