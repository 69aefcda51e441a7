// The waveform stage of the HTS voice: pulse and noise excitation (through
// the voice's low-pass filter stream where it has one) and the MLSA filter,
// from the parameters that hts_engine generates, giving exactly the samples
// of hts_engine 1.10's own vocoder (as doubles, before any rounding), several
// times faster. Mel-cepstral voices (hts_engine's stage 0) only.
#ifndef ORVTTS_CORE_VOICES_HTS_HTS_VOCODER_H
#define ORVTTS_CORE_VOICES_HTS_HTS_VOCODER_H

#include <HTS_engine.h>

#include <cstddef>
#include <vector>

namespace orvtts {

// The log F0 of an unvoiced frame (hts_engine's LZERO).
constexpr double kUnvoicedLogF0 = -1.0e10;

// One sentence's generated parameters and what the vocoder takes from the
// voice, copied out of the engine so that it may go on to the next sentence.
struct HtsVocoderInput {
  size_t frames = 0;
  size_t order = 0;                // mel-cepstrum order m
  std::vector<double> melCepstra;  // frames rows of order + 1
  std::vector<double> logF0;       // one per frame, kUnvoicedLogF0 where unvoiced
  size_t lowPassLength = 0;        // 0: no low-pass filter stream; else odd
  std::vector<double> lowPass;     // frames rows of lowPassLength
  size_t sampleRate = 0;
  size_t framePeriod = 0;  // samples per frame
  double alpha = 0;        // all-pass constant
  double beta = 0;         // postfilter, none at 0
  double volume = 1;       // linear gain on every sample
};

// The same arithmetic in two instruction sets, giving the same bits: the
// five Padé sections of the filter side by side in AVX2 lanes, or in SSE2
// pairs.
enum class VocoderPath { kPlain, kAvx2 };

// Whether this processor runs the AVX2 path.
bool Avx2Available();

// The AVX2 path where the processor has it, else the plain one.
VocoderPath FastestVocoderPath();

// Whether the vocoder speaks the voice that engine has loaded: a
// mel-cepstrum, log F0 and at most a low-pass filter stream.
bool HtsVocoderSpeaks(const HTS_Engine& engine);

// The parameters of streams (as hts_engine generates them: the mel-cepstrum,
// the log F0 with its voiced frames only, the low-pass filter if any) under
// condition.
HtsVocoderInput HtsParameters(const HTS_PStreamSet& streams, const HTS_Condition& condition);

// What the engine generated last (HTS_Engine_generate_parameter_sequence).
HtsVocoderInput GeneratedParameters(const HTS_Engine& engine);

// Replaces *samples with the sentence's frames * framePeriod samples.
void HtsVocode(const HtsVocoderInput& input, VocoderPath path, std::vector<double>* samples);

// The same for two sentences: on the AVX2 path at once, sample for sample
// side by side, so that each hides the other's latency; each gets exactly
// the samples it gets alone.
void HtsVocodeTwo(const HtsVocoderInput& first, const HtsVocoderInput& second, VocoderPath path,
                  std::vector<double>* firstSamples, std::vector<double>* secondSamples);

}  // namespace orvtts

#endif
