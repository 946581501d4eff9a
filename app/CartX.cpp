/*
 * Defines the global cart position, which begins at 80.
 */
#include "CartX.h"

double CartX = 80.0;
