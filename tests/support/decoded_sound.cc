#include "decoded_sound.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "run_program.h"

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
  DecodedSound sound;
  std::istringstream probed(CommandOutput("ffprobe -v error" + input +
                                          " -show_entries stream=codec_name,sample_rate,channels,bit_rate"
                                          " -of default=noprint_wrappers=1 </dev/null 2>/dev/null"));
  for (std::string line; std::getline(probed, line);) {
    size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    std::string key = line.substr(0, equals);
    std::string value = line.substr(equals + 1);
    if (key == "codec_name") sound.codec = value;
    if (key == "sample_rate") sound.sampleRate = std::atoi(value.c_str());
    if (key == "channels") sound.channels = std::atoi(value.c_str());
    if (key == "bit_rate") sound.bitRate = std::atol(value.c_str());
  }
  if (sound.codec.empty()) return sound;
  std::string pcm = CommandOutput("ffmpeg -nostdin -v error" + input + " -f s16le -acodec pcm_s16le - 2>/dev/null");
  sound.samples.resize(pcm.size() / 2);
  std::memcpy(sound.samples.data(), pcm.data(), sound.samples.size() * 2);
  sound.decoded = true;
  return sound;
}
