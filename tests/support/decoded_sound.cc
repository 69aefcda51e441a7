/*
 * Runs ffmpeg on a sound file and builds a DecodedSound from two results of one run: the samples
 * from a temporary PCM file, and the stream's properties from the log text. DecodeByExtension only
 * chooses the raw format and rate, then hands over to Decode. A failed run yields a default
 * DecodedSound, so callers check decoded before they trust the other fields.
 */
#include "decoded_sound.h"

#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <iterator>
#include <sstream>

#include "run_program.h"

// Samples are interleaved, so 88200 of them in stereo at 22050 Hz are 44100 frames, or 2 seconds.
double DecodedSound::seconds() const {
  return channels == 0 || sampleRate == 0 ? 0 : static_cast<double>(samples.size()) / channels / sampleRate;
}

double DecodedSound::rms() const {
  double sum = 0;
  for (int16_t s : samples) sum += static_cast<double>(s) * s;
  return samples.empty() ? 0 : std::sqrt(sum / static_cast<double>(samples.size()));
}

DecodedSound Decode(const std::string& path, const std::string& rawFormat, int rawRate) {
  std::string input;
  if (!rawFormat.empty()) {
    // ffmpeg's G.722 reader is 16 kHz mono and decodes nothing when told
    // a rate; its GSM reader takes a rate but no channel count.
    input = " -f " + rawFormat;
    if (rawFormat != "g722") input += " -ar " + std::to_string(rawRate);
    if (rawFormat != "g722" && rawFormat != "gsm") input += " -ac 1";
  }
  input += " -i '" + path + "'";
  // One run: the decoded samples into a file beside the sound, and the
  // decoder's description of its input stream from standard error, as
  //   Stream #0:0: Audio: mp3 (mp3float), 22050 Hz, stereo, fltp, 112 kb/s
  const std::string pcmPath = path + ".decoded";
  // The order of the redirections matters: standard error first joins the pipe, then standard
  // output alone is discarded. Reversed, the log would be lost too.
  const std::string log = CommandOutput("ffmpeg -nostdin -hide_banner" + input +
                                        " -f s16le -acodec pcm_s16le -y '" + pcmPath + "' 2>&1 >/dev/null");
  DecodedSound sound;
  std::FILE* pcm = std::fopen(pcmPath.c_str(), "rb");
  const size_t audio = log.find("Audio: ");
  if (pcm == nullptr || audio == std::string::npos) {
    if (pcm != nullptr) std::fclose(pcm);
    std::remove(pcmPath.c_str());
    return sound;
  }
  int16_t block[4096];
  for (size_t got; (got = std::fread(block, sizeof block[0], std::size(block), pcm)) > 0;) {
    sound.samples.insert(sound.samples.end(), block, block + got);
  }
  std::fclose(pcm);
  std::remove(pcmPath.c_str());

  // Skips the 7 characters of "Audio: " and stops at the line's end. The header's example line
  // gives codec mp3, 22050 Hz, 2 channels and 112000 bit/s.
  std::istringstream fields(log.substr(audio + 7, log.find('\n', audio) - audio - 7));
  std::string field;
  std::getline(fields, field, ',');
  sound.codec = field.substr(0, field.find(' '));
  while (std::getline(fields, field, ',')) {
    if (field.find(" Hz") != std::string::npos) sound.sampleRate = std::atoi(field.c_str());
    // Splitting at commas leaves the leading space in each field, so these comparisons include it.
    if (field == " mono") sound.channels = 1;
    if (field == " stereo") sound.channels = 2;
    if (field.find(" kb/s") != std::string::npos) sound.bitRate = std::atol(field.c_str()) * 1000;
  }
  sound.decoded = true;
  return sound;
}

DecodedSound DecodeByExtension(const std::string& path, int rate) {
  struct Headerless {
    const char* extension;
    const char* format;
  };
  static const Headerless kHeaderless[] = {
      {"ulaw", "mulaw"}, {"ul", "mulaw"}, {"mulaw", "mulaw"}, {"pcmu", "mulaw"}, {"alaw", "alaw"},
      {"al", "alaw"},    {"pcma", "alaw"}, {"gsm", "gsm"},     {"g722", "g722"},
  };
  // Without a dot, rfind gives npos, and adding 1 wraps to 0: the whole path is then compared.
  std::string extension = path.substr(path.rfind('.') + 1);
  if (extension.rfind("sln", 0) == 0) return Decode(path, "s16le", rate);
  for (const Headerless& headerless : kHeaderless) {
    if (extension == headerless.extension) return Decode(path, headerless.format, rate);
  }
  return Decode(path);
}
