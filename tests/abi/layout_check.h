/* Layout checks of the C interface's records, compiled as C: each program
 * checks sizeof and offsetof of its records against the documented layout and
 * reports every mismatch. */
#ifndef DALV_LAYOUT_CHECK_H
#define DALV_LAYOUT_CHECK_H

#include <stddef.h>
#include <stdio.h>

/* Counts mismatches while a program runs its checks, then turns the count into an exit status. The
   check macros print and carry on, so one run lists every mismatch, and LAYOUT_RESULT has to come
   after the last check. The counter is static, so each source file that includes this header has
   its own. */
static int layout_failures = 0;

/* The do/while wrapper makes the macro one statement. The argument may also name an object, as
   sizeof takes either, and the casts match %zu. */
#define CHECK_SIZE(type, expected)                                                          \
  do {                                                                                      \
    if (sizeof(type) != (size_t)(expected)) {                                               \
      printf("sizeof(%s) is %zu, expected %zu\n", #type, sizeof(type), (size_t)(expected)); \
      ++layout_failures;                                                                    \
    }                                                                                       \
  } while (0)

#define CHECK_OFFSET(type, field, expected)                                                   \
  do {                                                                                        \
    if (offsetof(type, field) != (size_t)(expected)) {                                        \
      printf("offsetof(%s, %s) is %zu, expected %zu\n", #type, #field, offsetof(type, field), \
             (size_t)(expected));                                                             \
      ++layout_failures;                                                                      \
    }                                                                                         \
  } while (0)

/* The null pointer is never dereferenced, because sizeof does not evaluate its operand here. */
#define CHECK_FIELD_SIZE(type, field, expected)                                                \
  do {                                                                                         \
    if (sizeof(((type*)0)->field) != (size_t)(expected)) {                                     \
      printf("sizeof(%s.%s) is %zu, expected %zu\n", #type, #field, sizeof(((type*)0)->field), \
             (size_t)(expected));                                                              \
      ++layout_failures;                                                                       \
    }                                                                                          \
  } while (0)

/* The comma operator prints first and then yields 0 or 1. Returning the raw count could mislead,
   since POSIX keeps eight bits of the status and 256 would read as success. */
#define LAYOUT_RESULT() \
  (printf("%s: %d layout mismatches\n", __FILE__, layout_failures), layout_failures == 0 ? 0 : 1)

#endif
