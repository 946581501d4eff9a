#include "form/Focus.h"

#include <algorithm>
#include <cassert>
#include <utility>

namespace form {
namespace {

// Within one place in the focus order: the label, the field, its spin buttons.
int RankAtItsPlace(const Control& control)
{
    switch (control.Kind) {
    case ControlKind::Label: return 0;
    case ControlKind::UpDown: return 2;
    default: return 1;
    }
}

} // namespace

const Control& StartFocus()
{
    const Control* first = nullptr;
    for (const Control& control : Controls())
        if (control.TabOrder >= 0 && (!first || control.TabOrder < first->TabOrder))
            first = &control;
    assert(first);
    return *first;
}

int FocusPosition(const Control& control)
{
    switch (control.Kind) {
    case ControlKind::Label:
    case ControlKind::UpDown: return ControlNamed(control.Buddy).TabOrder;
    default: return control.TabOrder;
    }
}

std::vector<const Control*> FocusOrder()
{
    std::vector<const Control*> order;
    for (const Control& control : Controls())
        if (FocusPosition(control) >= 0)
            order.push_back(&control);
    const auto place = [](const Control* control) {
        return std::pair{FocusPosition(*control), RankAtItsPlace(*control)};
    };
    // The page's C++ library has no std::ranges::stable_sort.
    std::stable_sort(order.begin(), order.end(), [&place](const Control* a, const Control* b) { return place(a) < place(b); });
    return order;
}

bool ShownDescription::Update(std::string_view description)
{
    if (description == m_shown)
        return false;
    m_shown = description;
    return true;
}

} // namespace form
