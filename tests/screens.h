#pragma once

// The program's texts and screens as a user sees them, written out here
// independently of the program, for the unit and end-to-end tests alike.

#include <string>

namespace texts {

inline const std::string title = "\n\t\t\tClasse quadrato\n\n";
inline const std::string menu = "\n\n\n\n\ti - inserisci un nuovo lato\te - esci...";
inline const std::string prompt = "\n\n\n\tinserisci il nuovo lato : ";
inline const std::string refusal = "\n\n\t\aDato non consentito!!\n";

// The row of the side, area and perimeter, as the program writes it.
inline std::string valuesBytes(const std::string& lato, const std::string& area,
                               const std::string& perimetro) {
  return "\tlato attuale : " + lato + "\tarea : " + area + "\tperimetro : " + perimetro;
}

// The bytes of one screen showing these values, as the program writes them.
inline std::string screenBytes(const std::string& lato, const std::string& area,
                               const std::string& perimetro) {
  return title + "\n" + valuesBytes(lato, area, perimetro) + menu;
}

// One pass where the output is not a screen: a form feed clears, then the
// screen.
inline std::string page(const std::string& lato, const std::string& area,
                        const std::string& perimetro) {
  return "\f" + screenBytes(lato, area, perimetro);
}

inline const std::string zeroPage = page("0", "0", "0");

}  // namespace texts
