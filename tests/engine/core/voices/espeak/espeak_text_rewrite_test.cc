#include "voices/espeak/espeak_text_rewrite.h"

#include <gtest/gtest.h>

#include <string>

namespace orvtts {
namespace {

struct Case {
  const char* written;
  const char* said;
};

void ExpectRewrites(const char* language, const Case* cases, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    EXPECT_EQ(RewriteForEspeak(language, cases[i].written), cases[i].said) << language << ": " << cases[i].written;
  }
}

TEST(EspeakTextRewrite, German) {
  const Case cases[] = {
      // telephone numbers: digit by digit, a pause between groups
      {"Rufen Sie 0800 123 456 an.", "Rufen Sie 0 8 0 0, 1 2 3, 4 5 6 an."},
      {"Tel. +49 (0)30 1234567", "Telefon plus 4 9, 3 0, 1 2 3 4 5 6 7"},
      {"Fax 030/12345-67", "Fax 0 3 0, 1 2 3 4 5, 6 7"},
      // dates, the ordinal in the case its words ask for
      {"am 12.03.2026", "am zwölften März zweitausendsechsundzwanzig"},
      {"Heute ist der 1.10.1999.", "Heute ist der erste Oktober neunzehnhundertneunundneunzig."},
      {"am 3. März geöffnet", "am dritten März geöffnet"},
      {"bis zum 24. Dez.", "bis zum vierundzwanzigsten Dezember"},
      // clock times
      {"um 9.30 Uhr", "um 9 Uhr 30"},
      {"ab 14:05", "ab 14 Uhr 5"},
      {"um 1:00 Uhr", "um ein Uhr"},
      // money
      {"nur £12.50", "nur 12 Pfund 50"},
      {"kostet 12,50 €", "kostet 12 Euro 50"},
      {"€1.250,00 oder 1 €", "1250 Euro oder ein Euro"},
      {"0,50 € und 3 Euro", "50 Cent und 3 Euro"},
      {"$3.20", "3 Dollar 20"},
      // the longest amount a number holds, and one past it left for eSpeak NG to read
      {"€ 999999999999999999,99", "999999999999999999 Euro 99"},
      {"€ 99999999999999999999999,99", "€ 99999999999999999999999,99"},
      {"1234567890123456789012 €", "1234567890123456789012 €"},
      // abbreviations; one that ends the text keeps the sentence's period
      {"Dr. Müller, z. B. Nr. 5, ca. 3 usw.", "Doktor Müller, zum Beispiel Nummer 5, circa 3 und so weiter."},
      {"z.B. bzw. d. h. inkl. MwSt.", "zum Beispiel beziehungsweise das heißt inklusive Mehrwertsteuer."},
      // the telephone's keys
      {"Drücken Sie # oder *3.", "Drücken Sie Raute oder Stern 3."},
      {"Geben Sie 1234# ein", "Geben Sie 1234 Raute ein"},
      // what must stay as it is
      {"Guten Morgen, wie geht es?", "Guten Morgen, wie geht es?"},
      {"Es sind 3 Äpfel und 2,5 kg.", "Es sind 3 Äpfel und 2,5 kg."},
      {"Im Jahr 2026 um 9.30", "Im Jahr 2026 um 9.30"},
      {"Sterne *wichtig* und C#", "Sterne *wichtig* und C#"},
      {"Drnovsek und Nr5", "Drnovsek und Nr5"},
      {"am 35.13.2026", "am 35.13.2026"},
      {"Sag [[p2'Zo]] am 3. März", "Sag [[p2'Zo]] am dritten März"},
  };
  ExpectRewrites("de", cases, std::size(cases));
}

TEST(EspeakTextRewrite, French) {
  const Case cases[] = {
      // telephone numbers: pairs already right
      {"Appelez le 01 23 45 67 89.", "Appelez le 01 23 45 67 89."},
      // dates
      {"le 12/03/2026", "le 12 mars deux mille vingt-six"},
      {"le 1/05/2026", "le premier mai deux mille vingt-six"},
      // clock times
      {"à 9h30", "à neuf heures 30"},
      {"dès 1h", "dès une heure"},
      {"à 21 h 05", "à vingt-et-une heures 5"},
      {"à 14:00", "à quatorze heures"},
      // money
      {"12,50 €", "12 euros 50"},
      {"1 €", "un euro"},
      {"£21.50", "vingt-et-une livres 50"},
      {"1 250,00 € et 0,20 €", "1250 euros et 20 centimes"},
      {"€ 99999999999999999999999,99", "€ 99999999999999999999999,99"},
      // abbreviations
      {"M. Dupont et Mme Durand", "Monsieur Dupont et Madame Durand"},
      {"voir p. 12, n° 4, etc.", "voir page 12, numéro 4, et cetera."},
      {"Mlle Roy, Dr Petit, tél. 5", "Mademoiselle Roy, Docteur Petit, téléphone 5"},
      // the telephone's keys
      {"Tapez # puis *.", "Tapez dièse puis étoile."},
      // what must stay as it is
      {"Bonjour, comment allez-vous ?", "Bonjour, comment allez-vous ?"},
      {"Il est venu M.", "Il est venu M."},
      {"la hauteur 2 heures", "la hauteur 2 heures"},
  };
  ExpectRewrites("fr-fr", cases, std::size(cases));
}

TEST(EspeakTextRewrite, OtherLanguagesAreLeftAlone) {
  for (const char* language : {"en-us", "it", "nl", "es"}) {
    EXPECT_EQ(RewriteForEspeak(language, "Dr. 12,50 € # 0800 123 456 9h30"), "Dr. 12,50 € # 0800 123 456 9h30");
  }
}

}  // namespace
}  // namespace orvtts
