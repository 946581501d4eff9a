#pragma once

// Gives assistive technologies the roles Qt cannot tell from a plain widget: the form is the
// program's window, the drawing area a picture. Installed once, before the first widget is
// asked for its interface.
void InstallAccessibleRoles();
