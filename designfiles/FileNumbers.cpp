/*
 * Values pass the finite check, which logs, before they are formatted, so a NaN reaches the text
 * as 0.000000.
 */
#include "designfiles/FileNumbers.h"

#include <cmath>

#include "base/Log.h"
#include "base/NumberText.h"

std::string FileNumber(double value, const char* who, const char* what) {
  return FormatFixed(FiniteOrZero(value, who, what), 6);
}

double FiniteOrZero(double value, const char* who, const char* what) {
  if (std::isfinite(value)) return value;
  Logme("Warning: %s: %s is not a finite number; 0 is used", who, what);
  return 0;
}
