/*
 * Measures the loudness of 16-bit mono samples through libebur128 and holds two fixed sets of
 * sentences for voices to speak. The measuring function keeps no state between calls, while each
 * set is a table built on first use and shared by its callers from then on. The tables know
 * nothing of the measurement: a caller has a voice speak the sentences, then passes the resulting
 * samples in.
 */
#include "loudness_meter.h"

#include <ebur128.h>

#include <cmath>

// Samples must be mono, because the meter is opened with one channel and the vector's size is
// passed as its frame count. Interleaved stereo would be taken for a mono sound of twice the
// length. The rate must be the true one, since the meter's filter and the length of its measuring
// blocks depend on it: 44100 samples count as 2 seconds at 22050 Hz, but as 1 second at 44100 Hz.
double IntegratedLoudness(const std::vector<int16_t>& samples, int sampleRate) {
  ebur128_state* state = ebur128_init(1, static_cast<unsigned long>(sampleRate), EBUR128_MODE_I);
  // NaN marks a failed measurement and stays distinct from the minus infinity of silence. It
  // compares false with every limit, so a check that loudness lies within a range cannot pass on
  // it by accident.
  if (state == nullptr) return NAN;
  double loudness = NAN;
  // The global loudness is asked for only once all samples are in, as it is computed over
  // everything added so far. If adding fails, loudness keeps its NaN.
  if (ebur128_add_frames_short(state, samples.data(), samples.size()) == EBUR128_SUCCESS) {
    ebur128_loudness_global(state, &loudness);
  }
  // Reached on success and failure alike once the state exists, so no path below the null check
  // may return early without freeing it.
  ebur128_destroy(&state);
  return loudness;
}

// Built once, on the first call, and returned by reference, so repeated calls cost nothing and the
// reference stays good until the program's static objects are destroyed. There are twelve English
// sentences and four for each of the other seven languages. A caller that takes a fixed number
// from every language must therefore stay within four.
const std::vector<ReferenceSentences>& LoudnessReferences() {
  // The accented and Cyrillic text reaches callers as the bytes stored here, so the file's
  // encoding must not change. Numbers are written as words, which keeps the spoken text
  // independent of how a voice reads digits.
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

// Has the same shape, languages and language order as LoudnessReferences, so one loop can serve
// both. The counts differ: eight sentences in English, six in each other language.
const std::vector<ReferenceSentences>& LoudnessSecondSet() {
  // Lengths run from a bare greeting to a long menu prompt. A greeting measured by itself gives
  // the meter few blocks to work on, so its figure can vary more than that of a long line.
  static const std::vector<ReferenceSentences> second = {
      {"en-us",
       {"Hello there.",
        "Your balance is two hundred and forty seven dollars and nineteen cents.",
        "Is this the right number for the library on Queen Street?",
        "To repeat these options, stay on the line, or press nine to return to the main menu at any time.",
        "Mister Ashworth, your table for six is ready.",
        "Flights to Glasgow, Zurich and Vienna are delayed by about forty minutes this evening.",
        "Thank you, goodbye!",
        "Sorry, I didn't catch that. Could you say it again, slowly?"}},
      {"de",
       {"Hallo, guten Tag.",
        "Ihr Kontostand beträgt zweihundertsiebenundvierzig Euro und neunzehn Cent.",
        "Ist das die richtige Nummer für die Bibliothek in der Schillerstraße?",
        "Um diese Auswahl zu wiederholen, bleiben Sie bitte in der Leitung oder drücken Sie jederzeit die Neun.",
        "Entschuldigung, das habe ich nicht verstanden. Könnten Sie es bitte langsam wiederholen?",
        "Auf Wiederhören!"}},
      {"fr",
       {"Bonjour.",
        "Votre solde est de deux cent quarante-sept euros et dix-neuf centimes.",
        "Est-ce le bon numéro pour la bibliothèque de la rue Victor Hugo ?",
        "Pour réécouter ces choix, restez en ligne, ou appuyez sur neuf pour revenir au menu principal.",
        "Pardon, je n'ai pas compris. Pourriez-vous répéter plus lentement ?",
        "Merci, au revoir !"}},
      {"es",
       {"Hola, buenos días.",
        "Su saldo es de doscientos cuarenta y siete euros con diecinueve céntimos.",
        "¿Es este el número correcto de la biblioteca de la calle Mayor?",
        "Para repetir estas opciones, no cuelgue, o pulse nueve para volver al menú principal.",
        "Perdone, no le he entendido. ¿Podría repetirlo más despacio?",
        "¡Gracias, adiós!"}},
      {"it",
       {"Pronto.",
        "Il suo saldo è di duecentoquarantasette euro e diciannove centesimi.",
        "È questo il numero giusto della biblioteca di via Garibaldi?",
        "Per riascoltare queste opzioni, resti in linea, oppure prema nove per tornare al menu principale.",
        "Mi scusi, non ho capito. Potrebbe ripetere più lentamente?",
        "Grazie, arrivederci!"}},
      {"nl",
       {"Hallo, goedemiddag.",
        "Uw saldo bedraagt tweehonderdzevenenveertig euro en negentien cent.",
        "Is dit het juiste nummer van de bibliotheek aan de Kerkstraat?",
        "Om deze keuzes te herhalen, blijft u aan de lijn, of druk op negen voor het hoofdmenu.",
        "Sorry, dat heb ik niet verstaan. Kunt u het langzaam herhalen?",
        "Dank u wel, tot ziens!"}},
      {"pl",
       {"Dzień dobry.",
        "Stan pańskiego konta wynosi dwieście czterdzieści siedem złotych i dziewiętnaście groszy.",
        "Czy to właściwy numer biblioteki przy ulicy Długiej?",
        "Aby powtórzyć te opcje, proszę pozostać na linii lub nacisnąć dziewięć, aby wrócić do menu głównego.",
        "Przepraszam, nie zrozumiałem. Czy może pan powtórzyć wolniej?",
        "Dziękuję, do widzenia!"}},
      {"ru",
       {"Здравствуйте.",
        "Ваш баланс составляет двести сорок семь рублей девятнадцать копеек.",
        "Это правильный номер библиотеки на улице Пушкина?",
        "Чтобы прослушать меню ещё раз, оставайтесь на линии или нажмите девять, чтобы вернуться в главное меню.",
        "Извините, я не расслышал. Не могли бы вы повторить медленнее?",
        "Спасибо, до свидания!"}},
  };
  return second;
}
