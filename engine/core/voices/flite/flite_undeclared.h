// The registration functions of the Flite voice libraries and the init
// functions of its US English language and lexicon libraries, which Flite
// installs without a header of their own.
#ifndef ORVTTS_CORE_VOICES_FLITE_FLITE_UNDECLARED_H
#define ORVTTS_CORE_VOICES_FLITE_FLITE_UNDECLARED_H

extern "C" {
#include <flite/flite.h>

cst_voice* register_cmu_us_kal(const char* voxdir);
cst_voice* register_cmu_us_kal16(const char* voxdir);
cst_voice* register_cmu_us_rms(const char* voxdir);
cst_voice* register_cmu_us_slt(const char* voxdir);
cst_voice* register_cmu_us_awb(const char* voxdir);

void usenglish_init(cst_voice* voice);
cst_lexicon* cmu_lex_init(void);

// US English's reading of a token, its test for a pronounceable word, and
// its words for numbers, digits, letters and ordinals.
cst_val* us_tokentowords(cst_item* token);
int us_aswd(const char* word);
cst_val* en_exp_number(const char* digits);
cst_val* en_exp_digits(const char* digits);
cst_val* en_exp_letters(const char* letters);
cst_val* en_exp_ordinal(const char* digits);
}

#endif
