#pragma once

// A square known by its side. Area and perimeter are stored, not derived on
// demand: every accepted side recomputes both at once, and the getters only
// read them back.
class Quadrato {
 public:
  // Side, area and perimeter all 0.
  Quadrato() = default;

  // Applies the side rule of setLato to a new square. A refused (negative)
  // side leaves the square as the default constructor makes it.
  explicit Quadrato(double nuovoLato);

  // Takes `nuovoLato` unless it compares less than zero; a refused side writes
  // "\n\n\t\aDato non consentito!!\n" to standard output and changes nothing.
  // Zero, minus zero and not-a-number are taken. The caller is not told which
  // happened.
  void setLato(double nuovoLato);

  [[nodiscard]] double getLato() const { return lato; }
  [[nodiscard]] double getArea() const { return area; }
  [[nodiscard]] double getPerimetro() const { return perimetro; }

 private:
  void calcolaArea();
  void calcolaPerimetro();

  double lato = 0.0;
  double area = 0.0;
  double perimetro = 0.0;
};
