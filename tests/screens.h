#pragma once

#include <string>
#include <vector>

namespace e2e {

// The program's texts, as a user sees them.
inline const std::string title = "\n\t\t\tClasse quadrato\n\n";
inline const std::string menu = "\n\n\n\n\ti - inserisci un nuovo lato\te - esci...";
inline const std::string prompt = "\n\n\n\tinserisci il nuovo lato : ";
inline const std::string refusal = "\n\n\t\aDato non consentito!!\n";

// The bytes of one screen showing these values, as the program writes them.
inline std::string screenBytes(const std::string& lato, const std::string& area,
                               const std::string& perimetro) {
  return title + "\n\tlato attuale : " + lato + "\tarea : " + area + "\tperimetro : " + perimetro +
         menu;
}

}  // namespace e2e
