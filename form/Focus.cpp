/*
 * Derives the keyboard's focus order from the control table by sorting controls on a pair of place
 * and rank. Labels and spin buttons borrow the place of their buddy field, so they sort next to
 * it. Nothing is cached: the order is rebuilt for each call, and its pointers refer to the table's
 * own rows.
 */
#include "form/Focus.h"

#include "check/Check.h"

#include <algorithm>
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
    KANTROLLBAHN_CHECK(first);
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
    // Edit1 has place 1, so Label1 sorts as (1, 0), Edit1 as (1, 1) and UpDown1 as (1, 2), all
    // before Label2 at (3, 0).
    const auto place = [](const Control* control) {
        return std::pair{FocusPosition(*control), RankAtItsPlace(*control)};
    };
    // The page's C++ library has no std::ranges::stable_sort.
    std::stable_sort(order.begin(), order.end(), [&place](const Control* a, const Control* b) { return place(a) < place(b); });
    return order;
}

const Control& TabStopBeside(const Control& stop, int step)
{
    KANTROLLBAHN_CHECK(stop.TabOrder >= 0 && (step == 1 || step == -1));
    std::vector<const Control*> stops = FocusOrder();
    std::erase_if(stops, [](const Control* control) { return control->TabOrder < 0; });
    // Compares addresses, so `stop` must be a row of the table and not a copy of one.
    const auto at = std::find(stops.begin(), stops.end(), &stop);
    const auto count = static_cast<std::ptrdiff_t>(stops.size());
    // Adding the count keeps the remainder from going negative: with six stops, stepping back from
    // the first gives (0 - 1 + 6) % 6 = 5, the last.
    return *stops[static_cast<std::size_t>(((at - stops.begin()) + step + count) % count)];
}

bool ShownDescription::Update(std::string_view description)
{
    // The kept text starts out empty, so an empty first description counts as unchanged.
    if (description == m_shown)
        return false;
    m_shown = description;
    return true;
}

} // namespace form
