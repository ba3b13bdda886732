/*
 * Adds b to lift a negative remainder (-30 by 360 gives 330); the outer fmod brings 10 + 360 back
 * to 10.
 */
#include "core/PositiveFmod.h"

#include <cmath>

double positiveFmod(double a, double b)
{
    return std::fmod(std::fmod(a, b) + b, b);
}
