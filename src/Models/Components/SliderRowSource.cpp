/*
 * Gives a slider row a single interface over two commit models by dispatching each call on the
 * variant `source_`. The constructor used decides the alternative, and nothing assigns the variant
 * afterwards. Events such as dragging, typing and appearing pass straight to the model, which also
 * answers for the draft and editing state. What differs by kind is where the range and step come
 * from, how a nudge is passed on and how the readout is formatted.
 */
#include "Models/Components/SliderRowSource.h"

#include <utility>

#include "Foundation/Overloaded.h"

namespace ulvo {

// Construction takes two stages: the inputs move into the variant with a null model, then the
// model is created from the stored inputs. Reading the `software` parameter in the body would read
// a moved-from object.
SliderRowSource::SliderRowSource(MainQueue& mainQueue, SoftwareSliderSource software)
    : source_(Software{std::move(software), nullptr}) {
    auto& held = std::get<Software>(source_);
    held.model = std::make_unique<SoftwareSliderCommitModel>(mainQueue, held.inputs.value, held.inputs.range,
                                                             held.inputs.onPreview);
}

SliderRowSource::SliderRowSource(MainQueue& mainQueue, HardwareSliderInputs monitor)
    : source_(Monitor{std::make_unique<HardwareSliderCommitModel>(mainQueue, std::move(monitor))}) {}

void SliderRowSource::update(SoftwareSliderSource software) {
    auto* held = std::get_if<Software>(&source_);
    // A mismatched update has no effect, which keeps the commit rules fixed for the life of the
    // row.
    if (!held) return;
    // The stored copy is replaced first since the calls below read from it, and `range` and `step`
    // answer from it too. The model's setters then run ahead of `refresh`, so it works with the
    // new binding and range and not those of the last render.
    held->inputs = std::move(software);
    held->model->setBinding(held->inputs.value);
    held->model->setRange(held->inputs.range);
    held->model->setOnPreview(held->inputs.onPreview);
    held->model->refresh(held->inputs.hardwareWriteFailure);
}

void SliderRowSource::update(HardwareSliderInputs monitor) {
    if (auto* held = std::get_if<Monitor>(&source_)) held->model->update(std::move(monitor));
}

const SoftwareSliderCommitModel* SliderRowSource::softwareModel() const {
    const auto* held = std::get_if<Software>(&source_);
    return held ? held->model.get() : nullptr;
}

// A borrowed pointer: the model is destroyed with this source, so callers must not keep it longer.
const HardwareSliderCommitModel* SliderRowSource::monitorModel() const {
    const auto* held = std::get_if<Monitor>(&source_);
    return held ? held->model.get() : nullptr;
}

ValueRange SliderRowSource::range() const {
    return std::visit(Overloaded{[](const Software& held) { return held.inputs.range; },
                                 [](const Monitor& held) { return held.model->inputs().range; }},
                      source_);
}

double SliderRowSource::step() const {
    // The software step is whatever the last update supplied, 0.01 if its creator left the
    // default; the monitor step is a constant of its model.
    return std::visit(Overloaded{[](const Software& held) { return held.inputs.step; },
                                 [](const Monitor&) { return HardwareSliderCommitModel::nudgeStep; }},
                      source_);
}

double SliderRowSource::draftValue() const {
    return std::visit([](const auto& held) { return held.model->draftValue(); }, source_);
}

bool SliderRowSource::isEditing() const {
    return std::visit([](const auto& held) { return held.model->isEditing(); }, source_);
}

void SliderRowSource::setStateObserver(std::function<void()> observer) {
    // The observer is captured by reference so that it can be moved on. Just one alternative is
    // visited, so it is moved once.
    std::visit([&](auto& held) { held.model->setStateObserver(std::move(observer)); }, source_);
}

void SliderRowSource::writeSliderValue(double x) {
    std::visit([x](auto& held) { held.model->writeSliderValue(x); }, source_);
}

void SliderRowSource::editingChanged(bool editing) {
    std::visit([editing](auto& held) { held.model->editingChanged(editing); }, source_);
}

void SliderRowSource::nudge(AdjustmentNudgeDirection direction) {
    // The two models name this operation differently, hence the pair of lambdas. The software
    // model needs the step passed in, since it is kept here in the inputs.
    std::visit(Overloaded{[direction](Software& held) { held.model->step(direction, held.inputs.step); },
                          [direction](Monitor& held) { held.model->nudge(direction); }},
               source_);
}

void SliderRowSource::commitTypedValue(double x) {
    std::visit([x](auto& held) { held.model->commitTypedValue(x); }, source_);
}

void SliderRowSource::appear() {
    std::visit([](auto& held) { held.model->appear(); }, source_);
}

void SliderRowSource::disappear() {
    std::visit([](auto& held) { held.model->disappear(); }, source_);
}

std::string SliderRowSource::displayedValueText(const std::string& committedText,
                                                const std::function<std::string(double)>& format) const {
    // The models take different arguments: the monitor's has no use for the caller's formatter, so
    // a custom `format` affects software rows alone.
    return std::visit(
        Overloaded{[&](const Software& held) { return held.model->displayedValueText(committedText, format); },
                   [&](const Monitor& held) { return held.model->displayedValueText(committedText); }},
        source_);
}

} // namespace ulvo
