#pragma once

#include "app/TForm1.h"
#include "form/CartX.h"

// How far one tick moves the cart: the speed the form read from its speed field, seen from
// outside. The tick redraws, so a test measures it after its other checks.
inline double TickDistance(TForm1& form)
{
    const double before = CartX;
    form.Timer1Timer();
    return CartX - before;
}
