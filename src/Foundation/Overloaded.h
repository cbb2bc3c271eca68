#pragma once

namespace ulvo {

// One callable made of several lambdas, for std::visit over a variant: each alternative goes to the
// lambda that takes it.
template <class... Handlers>
struct Overloaded : Handlers... {
    using Handlers::operator()...;
};
template <class... Handlers>
Overloaded(Handlers...) -> Overloaded<Handlers...>;

} // namespace ulvo
