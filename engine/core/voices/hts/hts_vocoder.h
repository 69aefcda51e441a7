// The waveform stage of the HTS voice: pulse and noise excitation through the
// MLSA filter, from the mel-cepstra and log F0 that hts_engine generates,
// giving exactly the samples of hts_engine 1.10's own vocoder (as doubles,
// before any rounding) but several times faster. Mel-cepstral voices only
// (hts_engine's stage 0), without postfilter (beta 0) and without a low-pass
// filter stream.
#ifndef ORVTTS_CORE_VOICES_HTS_HTS_VOCODER_H
#define ORVTTS_CORE_VOICES_HTS_HTS_VOCODER_H

#include <HTS_engine.h>

#include <cstddef>
#include <vector>

namespace orvtts {

// The log F0 of an unvoiced frame (hts_engine's LZERO).
constexpr double kUnvoicedLogF0 = -1.0e10;

// What one sentence's generated parameters and its voice give the vocoder.
// melCepstra holds frames rows of order + 1 coefficients, logF0 one value per
// frame. The rows are read, never written.
struct HtsVocoderInput {
  size_t frames = 0;
  size_t order = 0;  // mel-cepstrum order m: order + 1 coefficients per frame
  const double* const* melCepstra = nullptr;
  const double* logF0 = nullptr;
  size_t sampleRate = 0;
  size_t framePeriod = 0;  // samples per frame
  double alpha = 0;        // all-pass constant
  double volume = 1;       // linear gain on every sample
};

// The same arithmetic in two instruction sets, giving the same bits: the
// five Padé sections of the filter side by side in AVX2 lanes, or one
// section after another.
enum class VocoderPath { kPlain, kAvx2 };

// Whether this processor runs the AVX2 path.
bool Avx2Available();

// The AVX2 path where the processor has it, else the plain one.
VocoderPath FastestVocoderPath();

// Whether the vocoder speaks the voice that engine has loaded: mel-cepstrum
// and log F0 only, no postfilter.
bool HtsVocoderSpeaks(const HTS_Engine& engine);

// What the engine generated (HTS_Engine_generate_parameter_sequence), as the
// vocoder reads it; *logF0 holds the values that the input points to, and
// the engine the mel-cepstra, until it is refreshed.
HtsVocoderInput GeneratedParameters(const HTS_Engine& engine, std::vector<double>* logF0);

// Replaces *samples with the sentence's frames * framePeriod samples.
void HtsVocode(const HtsVocoderInput& input, VocoderPath path, std::vector<double>* samples);

}  // namespace orvtts

#endif
