/* Deviation survey point. */
#include "dalv/dalv.h"
#include "tests/abi/layout_check.h"

/* Pins the size and field offsets of the survey point struct, reporting through the exit status. */
int main(void) {
  CHECK_SIZE(DeviationSurveyPoint_t, 64);
  CHECK_OFFSET(DeviationSurveyPoint_t, index, 0);
  CHECK_OFFSET(DeviationSurveyPoint_t, reservedInt, 4);
  CHECK_OFFSET(DeviationSurveyPoint_t, md, 8);
  CHECK_OFFSET(DeviationSurveyPoint_t, inclination, 16);
  CHECK_OFFSET(DeviationSurveyPoint_t, azimuth, 24);
  CHECK_OFFSET(DeviationSurveyPoint_t, reservedValues, 32);
  /* Fills the tail exactly: 32 + 32 = 64, the whole struct. */
  CHECK_FIELD_SIZE(DeviationSurveyPoint_t, reservedValues, 32);

  return LAYOUT_RESULT();
}
