// Numbers as the outside design formats carry them: six decimals and a '.'
// decimal point whatever the locale, and never a NaN or an infinity, which
// the programs that read those files cannot take.
#pragma once

#include <string>

// `value` with six decimals ("8.500000"); a value that is not a finite number
// is written as 0.000000 after one warning naming `who` and `what`.
std::string FileNumber(double value, const char* who, const char* what);

// `value` when it is a finite number; else 0 after one warning naming `who`
// and `what`.
double FiniteOrZero(double value, const char* who, const char* what);
