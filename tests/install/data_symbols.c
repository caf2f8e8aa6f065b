/* A host linked against libdalv.so shares the library's data symbols: the
 * run counter the library counts in and the log callback it calls are the
 * variables the host reads. */
#include <dalv/dalv.h>
#include <stdio.h>

static void on_log(const char* line) { (void)line; }

int main(void) {
  const int32_t before = tmpruncount;
  if (rundalv() != before + 1 || tmpruncount != before + 1) {
    printf("tmpruncount: the host reads %d after rundalv() counted %d\n", tmpruncount, before + 1);
    return 1;
  }
  SetLoggingCallback(on_log);
  const int shared = log_callback == on_log;
  SetLoggingCallback(NULL);
  if (!shared) {
    printf("log_callback: the host does not read the callback the library installed\n");
    return 1;
  }
  printf("data symbols shared\n");
  return 0;
}
