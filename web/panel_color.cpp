// Prints the form's panel colour as CSS writes it, for the files the build makes around the
// page: the installed app's background while it starts, and the maskable icon's.

#include "form/FormLayout.h"

#include <cstdio>

int main()
{
    const std::uint32_t bgr = form::PanelColor;
    std::printf("#%02x%02x%02x\n", static_cast<unsigned>(bgr & 0xFF), static_cast<unsigned>((bgr >> 8) & 0xFF),
                static_cast<unsigned>((bgr >> 16) & 0xFF));
    return 0;
}
