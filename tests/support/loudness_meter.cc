#include "loudness_meter.h"

#include <ebur128.h>

#include <cmath>

double IntegratedLoudness(const std::vector<int16_t>& samples, int sampleRate) {
  ebur128_state* state = ebur128_init(1, static_cast<unsigned long>(sampleRate), EBUR128_MODE_I);
  if (state == nullptr) return NAN;
  double loudness = NAN;
  if (ebur128_add_frames_short(state, samples.data(), samples.size()) == EBUR128_SUCCESS) {
    ebur128_loudness_global(state, &loudness);
  }
  ebur128_destroy(&state);
  return loudness;
}

const std::vector<ReferenceSentences>& LoudnessReferences() {
  static const std::vector<ReferenceSentences> references = {
      {"en-us",
       {"Thank you for calling. All of our agents are busy at the moment.",
        "Please enter your account number, followed by the pound key.",
        "The office is open from nine in the morning to five in the afternoon.",
        "Your order has been shipped and should arrive on Thursday.",
        "The train to Boston leaves from platform four in ten minutes.",
        "Would you like to hear the menu again?",
        "We apologize for the delay; your call is important to us.",
        "She sells sea shells by the sea shore.",
        "A quick brown fox jumps over the lazy dog.",
        "Remember to save your work before you leave.",
        "It is raining in London today, with a light wind from the west.",
        "Press zero at any time to speak to an operator."}},
      {"de",
       {"Vielen Dank für Ihren Anruf. Alle Mitarbeiter sind im Gespräch.",
        "Bitte geben Sie Ihre Kundennummer ein.",
        "Der Zug nach Berlin fährt von Gleis vier ab.",
        "Unser Büro ist montags bis freitags geöffnet."}},
      {"fr",
       {"Merci de votre appel. Tous nos conseillers sont occupés.",
        "Veuillez saisir votre numéro de client.",
        "Le train pour Lyon part du quai numéro quatre.",
        "Nos bureaux sont ouverts du lundi au vendredi."}},
      {"es",
       {"Gracias por su llamada. Todos nuestros agentes están ocupados.",
        "Por favor, introduzca su número de cliente.",
        "El tren a Madrid sale del andén cuatro.",
        "Nuestra oficina abre de lunes a viernes."}},
      {"it",
       {"Grazie per aver chiamato. Tutti i nostri operatori sono occupati.",
        "Per favore, inserisca il suo numero di cliente.",
        "Il treno per Roma parte dal binario quattro.",
        "I nostri uffici sono aperti dal lunedì al venerdì."}},
      {"nl",
       {"Bedankt voor uw telefoontje. Al onze medewerkers zijn in gesprek.",
        "Voer alstublieft uw klantnummer in.",
        "De trein naar Amsterdam vertrekt van spoor vier.",
        "Ons kantoor is open van maandag tot en met vrijdag."}},
      {"pl",
       {"Dziękujemy za telefon. Wszyscy konsultanci są zajęci.",
        "Proszę podać swój numer klienta.",
        "Pociąg do Krakowa odjeżdża z peronu czwartego.",
        "Nasze biuro jest czynne od poniedziałku do piątku."}},
      {"ru",
       {"Спасибо за ваш звонок. Все операторы заняты.",
        "Пожалуйста, введите номер вашего счёта.",
        "Поезд в Москву отправляется с четвёртой платформы.",
        "Наш офис открыт с понедельника по пятницу."}},
  };
  return references;
}
