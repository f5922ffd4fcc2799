/* The physical limit of the piped loop: one screen, rendered once from the
 * values given as arguments, copied per key into a 64 KiB buffer, with raw
 * reads and writes. It takes every key but "e" as a redraw, as the program
 * does for any key but "i" and "e". */
#include <stdio.h>
#include <string.h>
#include <unistd.h>

static char output[65536];
static size_t used;

static void flush(void) {
  size_t done = 0;
  while (done < used) {
    const ssize_t put = write(1, output + done, used - done);
    if (put <= 0) _exit(1);
    done += (size_t)put;
  }
  used = 0;
}

int main(int argc, char **argv) {
  static char input[65536];
  char screen[256];
  size_t size, next = 0, got = 0;
  if (argc != 4) return 2;
  size = (size_t)snprintf(screen, sizeof screen,
                          "\f\n\t\t\tClasse quadrato\n\n\n\tlato attuale : %s\tarea : %s"
                          "\tperimetro : %s\n\n\n\n\ti - inserisci un nuovo lato\te - esci...",
                          argv[1], argv[2], argv[3]);
  for (;;) {
    if (sizeof output - used < size) flush();
    memcpy(output + used, screen, size);
    used += size;
    if (next == got) {
      ssize_t read_now;
      flush();
      read_now = read(0, input, sizeof input);
      if (read_now <= 0) break;
      got = (size_t)read_now;
      next = 0;
    }
    if (input[next++] == 'e') break;
  }
  flush();
  return 0;
}
