#include "quadrato.h"

#include <iostream>

Quadrato::Quadrato(double nuovoLato) { setLato(nuovoLato); }

void Quadrato::setLato(double nuovoLato) {
  // An ordered comparison: NaN and minus zero are not below zero.
  if (nuovoLato < 0.0) {
    std::cout << "\n\n\t\aDato non consentito!!\n";
    return;
  }
  lato = nuovoLato;
  calcolaArea();
  calcolaPerimetro();
}

void Quadrato::calcolaArea() { area = lato * lato; }

void Quadrato::calcolaPerimetro() { perimetro = lato * 4.0; }
