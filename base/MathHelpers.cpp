#include "base/MathHelpers.h"

#include <cmath>

double CalcArea(double d) { return d * d * M_PI * 0.25; }
double degreesToRadians(double x) { return x * M_PI / 180.0; }
double radiansToDegrees(double x) { return x * 180.0 / M_PI; }
