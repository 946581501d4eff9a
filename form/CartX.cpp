/*
 * Defines the one cart position that the form's handlers share.
 */
#include "form/CartX.h"

#include "animation/AnimationState.h"

double CartX = animation::StartPosition;
