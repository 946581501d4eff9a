/*
 * Holds the one shared cart position, set to the animation's start position.
 */
#include "CartX.h"

#include "AnimationState.h"

double CartX = animation::StartPosition;
