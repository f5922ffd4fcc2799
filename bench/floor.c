/* The floor the program is measured against: the same screens written by
 * plain C with printf("%g") and stdio's full buffering. It handles "i" only
 * as far as a benchmark needs (a plain number, no refusal). */
#include <stdio.h>

int main(void) {
  static char buffer[BUFSIZ];
  double lato = 0.0, area = 0.0, perimetro = 0.0;
  setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
  for (;;) {
    printf(
        "\f\n\t\t\tClasse quadrato\n\n\n\tlato attuale : %g\tarea : %g\tperimetro : %g"
        "\n\n\n\n\ti - inserisci un nuovo lato\te - esci...",
        lato, area, perimetro);
    const int key = getchar();
    if (key == EOF || key == 'e') break;
    if (key == 'i') {
      fputs("\n\n\n\tinserisci il nuovo lato : ", stdout);
      if (scanf("%lf", &lato) == 1) {
        area = lato * lato;
        perimetro = lato * 4.0;
      }
    }
  }
  return 0;
}
