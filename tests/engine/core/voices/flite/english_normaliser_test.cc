/*
 * Checks what the English front end says for written text, with one table of expected readings for
 * American callers and one for British. Each row goes through ReadingOf, which makes the
 * punctuation plain, runs AnalyseEnglish and reads the words and classes back out of the
 * utterances. The tests after the tables hold the normaliser against Flite: ordinary text must be
 * analysed as Flite alone does it, a number too long to verbalise must still be spoken, and
 * written text must sound the same as its words. Only that last test synthesises speech; the
 * others stop at the analysis.
 */
#include "voices/flite/english_normaliser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/typographic_punctuation.h"
#include "voices/flite/flite_undeclared.h"
#include "voices/hts/english_front_end.h"
#include "voices/voice_registry.h"

namespace orvtts {
namespace {

// What the English voices say for text: the words of the analysis, and the
// class the tagger gave each token it did not leave to Flite.
struct Reading {
  // The words of all sentences in spoken order, one space between them. Neither punctuation nor
  // the end of a sentence leaves a mark here.
  std::string words;
  // Each class once, in the order in which its first token came: "Sat 9am-1pm, Tue 3/10, on Thu."
  // gives "DATE TIME", since the later dates add nothing new. Empty when every token was left to
  // Flite.
  std::string classes;
};

// Analyses the text and flattens the utterances into two strings. Classes and words need a walk
// each, because tokens and words are not one to one: the single token "£7.25" becomes the four
// words "seven pounds twenty five".
Reading ReadingOf(const std::string& written, EnglishLocale locale) {
  std::string plain;
  std::vector<Utterance> sentences;
  // When PlainPunctuation returns true, plain holds the text to read; when it returns false, the
  // text is read as written. The tables can therefore hold marks as a writer types them, such as
  // the dash in "$10–$20".
  Status status = AnalyseEnglish(PlainPunctuation(written, &plain) ? plain : written, &sentences, locale);
  // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and so do not
  // compile in a function that returns a Reading. After a failure the loop below still runs, over
  // whatever sentences were filled in.
  EXPECT_TRUE(status.ok()) << status.message();
  Reading reading;
  for (const Utterance& sentence : sentences) {
    for (cst_item* token = relation_head(utt_relation(sentence.get(), "Token")); token; token = item_next(token)) {
      std::string semioticClass = SemioticClassOf(token);
      // PLAIN is the class of a token left to Flite, and leaving it out is what makes "" in a
      // table row mean that the tagger took nothing. Repeats are found by substring search, which
      // relies on no class name being part of another; among the classes in the tables none is.
      if (semioticClass != "PLAIN" && reading.classes.find(semioticClass) == std::string::npos) {
        reading.classes += (reading.classes.empty() ? "" : " ") + semioticClass;
      }
    }
    for (cst_item* word = relation_head(utt_relation(sentence.get(), "Word")); word; word = item_next(word)) {
      // The explicit std::string is needed: the separator and the word are both C strings, and two
      // of those cannot be added.
      reading.words += (reading.words.empty() ? "" : " ") + std::string(item_feat_string(word, "name"));
    }
  }
  return reading;
}

// One table row. The rows are filled in by position and all three fields have the same type, so
// changing the order of the fields would still compile and quietly give every row a new meaning.
// The pointers refer to string literals, so a row owns nothing.
struct ReadingCase {
  // Several classes are compared as one string, so their order counts: "24.5p per kWh" is "MONEY
  // MEASURE", and "MEASURE MONEY" would fail.
  const char* semioticClass;  // the classes the tagger gives, "" where all is Flite's
  const char* written;
  // Compared exactly: lower case, single spaces, no punctuation.
  const char* said;  // the words of the analysis ("_a" is Flite's letter a)
};

// Grouped by class; the rows without a class are what Flite already read
// right and must go on reading so.
const ReadingCase kAmerican[] = {
    {"MONEY", "£7.25, €40 and $0.45", "seven pounds twenty five forty euros and forty five cents"},
    {"MONEY", "£1, £0.99, 50p, €12.50", "one pound ninety nine pence fifty pence twelve euros and fifty cents"},
    {"MONEY", "a £2.5m grant, a 75¢ fee, a $10 voucher", "a two point five million pound grant a seventy five cent fee a ten dollar voucher"},
    {"MONEY", "-$5.00, −$3.50 and -£12.50", "minus five dollars minus three dollars and fifty cents and minus twelve pounds fifty"},
    {"MONEY", "£5\uFEFF, £\u200B7 and 00000000001p", "five pounds seven pounds and one penny"},
    {"MONEY", "£3-£5, $10–$20, £3-5 or £2.50-£3", "three to five pounds ten to twenty dollars three to five pounds or two pounds fifty to three pounds"},
    {"MONEY", "€2.50/kg, £30/month, $5/hr", "two euros and fifty cents a kilogram thirty pounds a month five dollars an hour"},
    {"MONEY", "£1.2 million, $1.5m, a $2 billion deal, £3-4 million",
     "one point two million pounds one point five million dollars a two billion dollar deal three to four million pounds"},
    {"MONEY", "USD 250, GBP 40.50, EUR 10", "two hundred fifty u s dollars forty pounds fifty ten euros"},
    {"MONEY", "£1,245.67, £312, £1,045, £300", "one thousand two hundred and forty five pounds and sixty seven pence three hundred and twelve pounds one thousand and forty five pounds three hundred pounds"},
    {"MONEY", "$3,208.15 and 312 people", "three thousand two hundred eight dollars and fifteen cents and three hundred twelve people"},
    {"MONEY", "AU$150, NZ$20.50, US$5 and a AU$5 fee",
     "one hundred fifty australian dollars twenty new zealand dollars and fifty cents five u s dollars and a five australian dollar fee"},
    {"MONEY", "139.9p, 250p and 1p", "one hundred and thirty nine point nine pence two hundred and fifty pence and one penny"},
    {"MONEY", "€4.99, $3.50, a $10.50 voucher, a €2.50 fee", "four euros and ninety nine cents three dollars and fifty cents a ten dollar fifty cent voucher a two euro fifty fee"},
    {"FRACTION", "½, ¾ and 1½ hours, 2 ¼ miles", "a half three quarters and one and a half hours two and a quarter miles"},
    {"FRACTION", "1/2 the fare, ½ an hour", "half the fare half an hour"},
    {"MEASURE", "18°C, −3°C, 70°F", "eighteen degrees celsius minus three degrees celsius seventy degrees fahrenheit"},
    {"MEASURE", "12 km, 2 kg, 64 GB, 250 mg, 80 km/h",
     "twelve kilometers two kilograms sixty four gigabytes two hundred fifty milligrams eighty kilometers per hour"},
    {"MEASURE", "1kg 2.5kg 100MB", "one kilogram two point five kilograms one hundred megabytes"},
    {"MEASURE", "a 20GB allowance, a 5 km walk, 20 GB of data", "a twenty gigabyte allowance a five kilometer walk twenty gigabytes of data"},
    {"MEASURE", "one 500mg tablet, walk the 5 km to town", "one five hundred milligram tablet walk the five kilometers to town"},
    {"MONEY MEASURE", "24.5p per kWh", "twenty four point five pence per kilowatt hour"},
    {"FRACTION MEASURE", "2½ hrs, 3m x 2.5m", "two and a half hours three meters by two point five meters"},
    {"MEASURE", "55 x 40 x 20 cm, 2x3m, 1920×1080",
     "fifty five by forty by twenty centimeters two by three meters one thousand nine hundred twenty by one thousand eighty"},
    {"DIGIT TELEPHONE", "Call 0845 600 789 now.", "call zero eight four five six zero zero seven eight nine now"},
    {"TELEPHONE", "order 0061-2290", "order zero zero six one two two nine zero"},
    {"TELEPHONE", "+33 1 70 36 82 40", "plus three three one seven zero three six eight two four zero"},
    {"TELEPHONE", "(555) 123-4567, +44 20 7946 0958",
     "five five five one two three four five six seven plus four four two zero seven nine four six zero nine five eight"},
    {"VERBATIM", "order #45821, press #1", "order number four five eight two one press number one"},
    {"DIGIT LETTERS", "passcode is 583 204, PO Box 1234, a box of 1234", "passcode is five eight three two zero four p o box one two three four a box of one thousand two hundred thirty four"},
    {"TELEPHONE", "call 1-800-555-0199 or 1-212-555-0143", "call one eight hundred five five five zero one nine nine or one two one two five five five zero one four three"},
    {"LETTERS TELEPHONE", "from the US, dial +1 212 555 0143", "from the u s dial plus one two one two five five five zero one four three"},
    {"DIGIT", "call 101, PIN 4821, text 60777", "call one zero one pin four eight two one text six zero seven seven seven"},
    {"DIGIT", "text STOP to 60777, reply STOP to 60123", "text stop to six zero seven seven seven reply stop to six zero one two three"},
    {"DIGIT", "Call NHS 111, Suite 210", "call n h s one one one suite two one zero"},
    {"DIGIT", "ext. 4410", "extension four four one zero"},
    {"DIGIT", "PIN is 4093, card ending in 4821, room 412, your PIN number is 7720",
     "pin is four zero nine three card ending in four eight two one room four one two your pin number is seven seven two zero"},
    {"", "a room for 4 people, the code has 4093 users", "a room for four people the code has four thousand ninety three users"},
    {"LETTERS DIGIT", "flight EZ 118", "flight e z one one eight"},
    {"LETTERS", "IVR FAQ ID CEO", "i v r f _a q i d c e o"},
    {"LETTERS", "Book your MOT, the AER is low", "book your m o t the _a e r is low"},
    {"LETTERS", "ATMs, FAQs, IDs and PINs", "_a t ems f _a cues i dees and pins"},
    {"", "Reply YES or NO, your PIN and SIM, NATO", "reply yes or no your pin and sim nato"},
    {"LETTERS", "Our IT team, DO IT NOW", "our i t team do it now"},
    {"", "IT is here", "it is here"},
    {"MEASURE", "an APR 9% deal", "an _a p r nine percent deal"},
    {"MEASURE", "20%, 19.9% and 5-10%, -2%", "twenty percent nineteen point nine percent and five to ten percent minus two percent"},
    {"LETTERS", "ref QX47ZT, gate C7, postcode M1 1AE, seat 12A",
     "ref q x four seven z t gate c seven postcode m one one _a e seat twelve _a"},
    {"LETTERS", "AB-20417-C, X-1234, A-1-B, 1Z999AA10123456784",
     "_a b two zero four one seven c x one two three four _a one b one z nine nine nine _a _a one zero one two three four five six seven eight four"},
    {"", "F-16, M-25, COVID-19", "f sixteen m twenty five covid nineteen"},
    {"DIGIT", "ZIP code 90210", "zip code nine zero two one zero"},
    {"ELECTRONIC", "sales@example.org", "sales at example dot org"},
    {"ELECTRONIC", "www.example.org/help", "w w w dot example dot org slash help"},
    {"ELECTRONIC", "see nhs.uk, example.edu or harwick.ac.uk", "see n h s dot u k example dot e d u or harwick dot _a c dot u k"},
    {"ELECTRONIC", "energyco.com, https://harbourinsure.co.uk", "energy co dot com harbour insure dot co dot u k"},
    {"DECIMAL", "section 2.4.1", "section two point four point one"},
    {"VERBATIM", "Bed & Breakfast, P&O, R&D", "bed and breakfast p and o r and d"},
    {"VERBATIM", "press *, then # or *3", "press star then pound or star three"},
    {"DATE", "05/11/2027", "may eleventh twenty twenty seven"},
    {"DATE", "25/12/2027", "the twenty fifth of december twenty twenty seven"},  // only day first can be meant
    {"DATE", "2027-11-05", "november fifth twenty twenty seven"},
    {"DATE", "5 Nov 2027", "the fifth of november twenty twenty seven"},
    {"DATE", "on 14 June", "on the fourteenth of june"},
    {"DATE", "on 25 and 26 December, 3 to 5 May", "on the twenty fifth and twenty sixth of december the third to fifth of may"},
    {"DATE", "paid on 05/02", "paid on may second"},
    // A British sentence puts the day first: pounds or pence, NHS, a
    // British telephone number or postcode.
    {"DATE", "Your order will ship on 03/07/2025.", "your order will ship on march seventh twenty twenty five"},
    {"DATE", "Your NHS appointment is on 04/06/2025.", "your n h s appointment is on the fourth of june twenty twenty five"},
    {"LETTERS DATE", "Your MOT is due on 03/09/2025.", "your m o t is due on the third of september twenty twenty five"},
    {"DATE", "Closed on Friday 20/12 and 03/01/2026.", "closed on friday the twentieth of december and the third of january twenty twenty six"},
    {"MONEY DATE", "Pay £5 by 03/07/2025, or 50p on 05/02.",
     "pay five pounds by the third of july twenty twenty five or fifty pence on the fifth of february"},
    {"DIGIT TELEPHONE DATE", "Call 020 7946 0000 or 07700 900123 by 03/07/2025.",
     "call zero two zero seven nine four six zero zero zero zero or zero seven seven zero zero nine zero zero one two three by the third of july twenty twenty five"},
    {"TELEPHONE DATE", "From abroad call +44 20 7946 0958 by 03/07/2025.",
     "from abroad call plus four four two zero seven nine four six zero nine five eight by the third of july twenty twenty five"},
    {"LETTERS DATE", "Write to SW1A 1AA by 03/07/2025.", "write to s w one _a one _a _a by the third of july twenty twenty five"},
    {"DIGIT DATE", "Call (312) 555-0178 by 03/07/2025.",
     "call three one two five five five zero one seven eight by march seventh twenty twenty five"},
    {"DATE", "Nov 5, 2027", "november fifth twenty twenty seven"},
    {"DATE", "Mon–Sat, Tue-Thu", "monday to saturday tuesday to thursday"},
    {"DATE", "Mon to Fri", "monday to friday"},
    {"DATE", "the 2025/26 tax year, 2024-25", "the twenty twenty five to twenty six tax year twenty twenty four to twenty five"},
    {"DATE TIME", "Sat 9am-1pm, Tue 3/10, on Thu.", "saturday nine _a m to one p m tuesday march tenth on thursday"},
    {"DATE", "move to Thurs, Tues or Weds.", "move to thursday tuesday or wednesday"},
    {"DATE CARDINAL", "open Sat 9-1", "open saturday nine to one"},
    {"CARDINAL", "open 8-4, 10–6", "open eight to four ten to six"},
    {"TIME LETTERS", "13:00 CET", "thirteen hundred c e t"},
    {"TIME", "00:15, 00:05 and 00:00", "twelve fifteen _a m twelve oh five _a m and midnight"},
    {"TIME", "until 24:00", "until midnight"},
    {"TIME", "9:00-17:00, 0900-1700, 08:00–20:00",
     "nine _a m to five p m nine _a m to five p m eight _a m to eight p m"},
    {"TIME", "12:00-14:00, 00:00-24:00, 00:30-06:00, 9:30-17:45",
     "noon to two p m midnight to midnight twelve thirty _a m to six _a m nine thirty _a m to five forty five p m"},
    {"TIME", "9:30-5:30, 9:00-5:00, open 24/7", "nine thirty to five thirty nine to five open twenty four seven"},
    {"TIME", "9am-5pm", "nine _a m to five p m"},
    {"CARDINAL", "Phase II, Part IV, Stage III, Level X", "phase two part four stage three level ten"},
    {"", "Part C, Level D", "part c level d"},
    {"", "Free Wi-Fi, the Co-op, Hi-Fi", "free wi fi the co op hi fi"},
    {"", "card, cheque, etc. Then 5th Ave and Mt Pleasant", "card cheque et cetera then fifth avenue and mount pleasant"},
    {"ADDRESS", "1200 Park Ave.", "twelve hundred park avenue"},
    {"ADDRESS", "221 Baker Street", "two twenty one baker street"},
    {"MEASURE", "No. 5, approx. 4 min. walk", "number five approximately four minutes walk"},
    {"", "Smith Ltd., Dept. of Health", "smith limited department of health"},
    {"MONEY LETTERS", "€89 per night, incl. breakfast, excl. VAT", "eighty nine euros per night including breakfast excluding v _a t"},
    {"", "e.g. this, i.e. that", "for example this that is that"},
    {"VERBATIM", "Smith & Co. Jr.", "smith and company junior"},
    {"", "Station Rd. and Sunset Blvd.", "station road and sunset boulevard"},
    // What Flite reads right already.
    {"", "9:30, 9.30am, 11:05 pm, 17:45, noon", "nine thirty nine thirty _a m eleven oh five pm seventeen forty five noon"},
    {"", "the 1st and 21st", "the first and twenty first"},
    {"", "in 1984", "in nineteen eighty four"},
    {"", "$5 and $85.00, 3-5", "five dollars and eighty five dollars three to five"},
    {"CARDINAL", "Henry VIII, Chapter IV", "henry the eighth chapter four"},
    {"", "St. Mary, Dr. Smith, Mr. and Mrs. Jones", "saint mary doctor smith mister and missus jones"},
    {"", "-5, well-known, FREE NOW", "minus five well known free now"},
    {"", "ATM NHS GMT", "_a t m n h s g m t"},
    {"", "Press 1 for sales, x to exit.", "press one for sales x to exit"},
    {"", "The cat Sat on the mat, 1200-1500 calories",
     "the cat sat on the mat one thousand two hundred to one thousand five hundred calories"},
};

// Readings for a British caller. "05/11/2027" is day 5 of month 11 here, where the American table
// has month 5, day 11; in "12/25/2027" the 25 is too large for a month, so the 12 has to be it.
// Sums and signs differ as well: "€4.99" goes without the "and" and the "cents" of the American
// row, "%" becomes the two words "per cent", and "#" is "hash" instead of "pound".
const ReadingCase kBritish[] = {
    {"DATE", "05/11/2027", "the fifth of november twenty twenty seven"},
    {"DATE", "12/25/2027", "the twenty fifth of december twenty twenty seven"},  // only month first can be meant
    {"DATE", "2027-11-05", "the fifth of november twenty twenty seven"},
    {"DATE", "Tue 3/10", "tuesday the third of october"},
    {"VERBATIM", "press # or *", "press hash or star"},
    {"MONEY", "€4.99, $1.50, €312.50", "four euros ninety nine one dollar fifty cents three hundred and twelve euros and fifty cents"},
    {"MEASURE", "20%", "twenty per cent"},
};

// Reads each row in the given locale and checks both words and classes. An array passed to a
// function arrives as a pointer without its length, so the count comes separately. The checks are
// EXPECTs, so one run reports every failing row and not just the first.
void ExpectReadings(const ReadingCase* cases, size_t count, EnglishLocale locale) {
  for (size_t i = 0; i < count; ++i) {
    const ReadingCase& c = cases[i];
    // Adds the written text to any failure in this round of the loop, including one raised inside
    // ReadingOf. Without it the failures of all rows would point at the same few lines.
    SCOPED_TRACE(c.written);
    Reading reading = ReadingOf(c.written, locale);
    // reading.words is a std::string, so this compares characters although said is a plain
    // pointer.
    EXPECT_EQ(reading.words, c.said);
    // The right words alone do not pass. For a row with the class "", such as "in 1984", this also
    // demands that the tagger left every token to Flite.
    EXPECT_EQ(reading.classes, c.semioticClass);
  }
}

// The locale does not settle everything in this table. The currency also decides how a number is
// said: "£312" expects "three hundred and twelve pounds", while "312 people" expects "three
// hundred twelve people" and "$3,208.15" has no "and" inside "two hundred eight".
TEST(EnglishNormaliser, ReadsPromptTextAsAnAmericanCallerExpects) {
  // std::size takes the length from the array's type, so a new row is counted without a change
  // here.
  ExpectReadings(kAmerican, std::size(kAmerican), EnglishLocale::UnitedStates);
}

// The classes are checked here too: "20%" has to be tagged MEASURE in both locales, although its
// words differ.
TEST(EnglishNormaliser, ReadsDatesAndTheHashKeyAsABritishCallerExpects) {
  ExpectReadings(kBritish, std::size(kBritish), EnglishLocale::Britain);
}

// Text with nothing to normalise leaves Flite's own analysis as it was: the
// same words and the same punctuation for every token, so the same samples.
TEST(EnglishNormaliser, TextWithNothingToNormaliseIsAnalysedAsFliteAnalysesIt) {
  // Builds a US English voice with the CMU lexicon, enough for analysis but with nothing to make
  // sound. The caller owns the voice and has to delete it.
  auto analysisVoice = [](bool normalised) {
    cst_voice* voice = new_voice();
    usenglish_init(voice);
    flite_feat_set(voice->features, "lexicon", lexicon_val(cmu_lex_init()));
    // Added last, and to one of the two voices only. Everything else about them is set up alike,
    // so a difference in the analysis can come only from the normaliser.
    if (normalised) UseEnglishNormaliser(voice, EnglishLocale::UnitedStates);
    return voice;
  };
  // Runs the steps up to the words on one text and writes the result as one string, first the
  // punctuation of every token and then every word, so that a single comparison covers both. The
  // text is one utterance here; it is not split into sentences first.
  auto analysis = [](const char* text, cst_voice* voice) {
    // Each entry names a feature under which a voice may supply its own function, with the default
    // to use when it does not. Flite goes through the list until it meets the null name, so that
    // last entry has to stay.
    static const cst_synth_module kToWords[] = {
        {"tokenizer_func", default_tokenization}, {"textanalysis_func", default_textanalysis}, {nullptr, nullptr}};
    cst_utterance* utterance = new_utterance();
    utt_set_input_text(utterance, text);
    // Gives the utterance the voice's features, where the steps below look for the voice's own
    // functions and settings. It has to come before apply_synth_method, or the voice would have no
    // say in the analysis.
    utt_init(utterance, voice);
    apply_synth_method(utterance, kToWords);
    std::string said;
    for (cst_item* token = relation_head(utt_relation(utterance, "Token")); token; token = item_next(token)) {
      // The bar is written even for a token without punctuation, so the number of tokens is
      // compared as well. "Press 1 for sales or 2 for support." has eight tokens and gives seven
      // bare bars followed by ".|".
      said += std::string(item_feat_string(token, "punc")) + "|";
    }
    for (cst_item* word = relation_head(utt_relation(utterance, "Word")); word; word = item_next(word)) {
      said += std::string(item_feat_string(word, "name")) + " ";
    }
    // The item strings belong to the utterance. said holds copies, so the utterance can be deleted
    // before the return.
    delete_utterance(utterance);
    return said;
  };
  // Both voices are made once and serve every text. The loop uses EXPECT, which does not leave the
  // function, so the two delete_voice calls are reached even after a mismatch.
  cst_voice* flite = analysisVoice(false);
  cst_voice* normalised = analysisVoice(true);
  // These texts are not free of numbers and abbreviations: ordinals, a year, clock times, "Dr.",
  // "ATM", a negative number and a range are all in them. They are forms that the American table
  // also lists without a class, as Flite's own to read.
  for (const char* text : {"Please hold the line, your call is important to us.", "Press 1 for sales or 2 for support.",
                           "The 1st and 21st, in 1984, at 9:30 or 17:45.", "Dr. Smith and St. Mary, please.",
                           "Thank you for calling! Goodbye?", "ATM NHS GMT, well-known -5 and 3-5"}) {
    // The expected value is what plain Flite gives in the same run, not a written string, so the
    // test asks only for equality between the two voices.
    EXPECT_EQ(analysis(text, normalised), analysis(text, flite)) << text;
  }
  delete_voice(flite);
  delete_voice(normalised);
}

// Whatever the tagger cannot verbalise after all (a number too long for
// it) is Flite's to read, as it was.
TEST(EnglishNormaliser, LeavesWhatItCannotSayToFlite) {
  // Eighty sevens, a number far longer than any in the tables.
  std::string longDigits(80, '7');
  // The class stays DIGIT, as for "call 101" in the American table, even though the words come
  // from Flite. A class therefore says which tokens the tagger claimed, not whose words were
  // spoken in the end.
  EXPECT_EQ(ReadingOf("call " + longDigits, EnglishLocale::UnitedStates).classes, "DIGIT");
  EXPECT_FALSE(ReadingOf("call " + longDigits, EnglishLocale::UnitedStates).words.empty());
}

// Every English voice reads through the normaliser: what it says for the
// written text is, sample for sample, what it says for the words.
TEST(EnglishNormaliser, EveryEnglishVoiceReadsThroughIt) {
  // Both kinds of voice are in the list: slt-hts speaks through the HTS backend, and has to take
  // the same normalised words as the others.
  for (const char* name : {"kal", "kal16", "rms", "slt", "awb", "slt-hts"}) {
    SCOPED_TRACE(name);
    SpeakingVoice voice;
    // ASSERT, because voice.backend is used right below and there is nothing to call if the voice
    // was not found.
    ASSERT_TRUE(VoiceRegistry::Get().Find(name, "", &voice).ok());
    std::vector<int16_t> written, words;
    // "*" is "star" in both tables, whereas "#" would be "pound" in one and "hash" in the other.
    // The full stop directly after "£7.25" has to be kept apart from the sum and still end the
    // sentence, as it does in the spelt-out text.
    ASSERT_TRUE(voice.backend->Synthesize("Press * to pay £7.25.", &written).ok());
    ASSERT_TRUE(voice.backend->Synthesize("Press star to pay seven pounds twenty five.", &words).ok());
    // Equal samples need more than equal words: a different phrase break or sentence ending would
    // change the sound as well. It also relies on a voice giving the same samples each time for
    // the same analysis.
    EXPECT_EQ(written, words);
  }
}

}  // namespace
}  // namespace orvtts
