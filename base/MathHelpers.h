// Small numeric helpers shared by the engine, the catalogues and the readers.
#pragma once

// Area of a circle of diameter d.
double CalcArea(double d);
double degreesToRadians(double x);
double radiansToDegrees(double x);
