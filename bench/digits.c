/* The floor of reading one long number text: every byte of standard input
 * through getchar, the digits counted. */
#include <stdio.h>

int main(void) {
  long long digits = 0;
  int c;
  while ((c = getchar()) != EOF) digits += c >= '0' && c <= '9';
  printf("%lld\n", digits);
  return 0;
}
