#include "app/AccessibleRoles.h"

#include "app/PaintBox.h"
#include "app/TForm1.h"

#include <QAccessibleWidget>

namespace {

// Qt counts a plain widget as a client area, whatever it shows.
QAccessibleInterface* AccessibleWithOwnRole(const QString&, QObject* object)
{
    if (auto* form = qobject_cast<TForm1*>(object))
        return new QAccessibleWidget(form, QAccessible::Window);
    if (auto* paintBox = qobject_cast<PaintBox*>(object))
        return new QAccessibleWidget(paintBox, QAccessible::Graphic);
    return nullptr;
}

} // namespace

void InstallAccessibleRoles()
{
    static const bool installed = (QAccessible::installFactory(AccessibleWithOwnRole), true);
    Q_UNUSED(installed);
}
