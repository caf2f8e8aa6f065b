/* Cloud records: one listed design. */
#include "dalv/dalv.h"
#include "tests/abi/layout_check.h"

/* Checks that the four fields of a listed design lie end to end with no padding: 36 + 24 + 64 +
   128 = 252. Resizing one field shifts those after it. */
int main(void) {
  CHECK_SIZE(DesignInfo_t, 252);
  CHECK_OFFSET(DesignInfo_t, designId, 0);
  CHECK_FIELD_SIZE(DesignInfo_t, designId, 36);
  CHECK_OFFSET(DesignInfo_t, updatedAt, 36);
  CHECK_FIELD_SIZE(DesignInfo_t, updatedAt, 24);
  CHECK_OFFSET(DesignInfo_t, designTitle, 60);
  CHECK_FIELD_SIZE(DesignInfo_t, designTitle, 64);
  CHECK_OFFSET(DesignInfo_t, shortcomment, 124);
  CHECK_FIELD_SIZE(DesignInfo_t, shortcomment, 128);
  return LAYOUT_RESULT();
}
