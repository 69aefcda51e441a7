/*
 * Turns a path's extension and the wanted audio format into the encoder and libsndfile format that
 * will write the file, or into a failure that tells the user what to change. ChooseFileFormat
 * takes the text after the last full stop, looks it up in a constant table and, where the row has
 * a fixed form, holds the destination to its coding, rates and channels. For the formats that
 * libsndfile writes, it then adds the coding's subtype and asks the library whether the
 * combination exists. Nothing here touches the file system or keeps state between calls.
 */
#include "audio/file_formats.h"

#include <sndfile.h>

#include <cctype>
#include <cstring>
#include <span>

namespace orvtts {

namespace {

// What a file of fixed form takes: the telephony servers read these by
// extension alone, and the compressed formats are coded from linear samples.
struct FixedForm {
  Coding coding;
  // A view of one of the constant arrays below, which outlive every use of it; the span owns
  // nothing.
  std::span<const int> rates;  // empty: any rate
  int maxChannels;
};

constexpr int k8000[] = {8000};
constexpr int k12000[] = {12000};
constexpr int k16000[] = {16000};
constexpr int k24000[] = {24000};
constexpr int k32000[] = {32000};
constexpr int k44100[] = {44100};
constexpr int k48000[] = {48000};
// MPEG-1, 2 and 2.5 layer III.
constexpr int kMpegRates[] = {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000};
// The rates an Opus stream codes natively.
constexpr int kOpusRates[] = {8000, 12000, 16000, 24000, 48000};

// The last number is the most channels taken, not the exact count: 1 admits mono alone, 2 admits
// mono and stereo.
constexpr FixedForm kMuLaw8000{Coding::MuLaw, k8000, 1};
constexpr FixedForm kALaw8000{Coding::ALaw, k8000, 1};
constexpr FixedForm kLinear8000{Coding::Linear16, k8000, 1};
constexpr FixedForm kLinear12000{Coding::Linear16, k12000, 1};
constexpr FixedForm kLinear16000{Coding::Linear16, k16000, 1};
constexpr FixedForm kLinear24000{Coding::Linear16, k24000, 1};
constexpr FixedForm kLinear32000{Coding::Linear16, k32000, 1};
constexpr FixedForm kLinear44100{Coding::Linear16, k44100, 1};
constexpr FixedForm kLinear48000{Coding::Linear16, k48000, 1};
constexpr FixedForm kMpeg{Coding::Linear16, kMpegRates, 2};
constexpr FixedForm kOpus{Coding::Linear16, kOpusRates, 2};
// The empty list lets any rate through, while the coding must still be linear and the channels at
// most 2.
constexpr FixedForm kVorbis{Coding::Linear16, {}, 2};

// One row of the table: an extension and how its files are made. Several extensions may share a
// format, as "aif" and "aiff" do.
struct Container {
  const char* extension;  // lower case, without its full stop
  FileEncoder encoder;
  int format;             // SF_FORMAT_* major format with its byte order, and the subtype of a codec
  const FixedForm* fixed;  // null: any coding the container holds, at any rate and channel count
};

// Headerless samples in a fixed byte order, so a file means the same on any host.
constexpr int kRaw = SF_FORMAT_RAW | SF_ENDIAN_LITTLE;

// Extensions are lower case and appear once each, as the look-up expects. A row whose format
// already names a codec's subtype needs a fixed form too: ChooseFileFormat then leaves the
// destination's coding out of the format, so only CheckFixedForm compares it.
const Container kContainers[] = {
    {"wav", FileEncoder::SoundFile, SF_FORMAT_WAV, nullptr},
    {"raw", FileEncoder::SoundFile, kRaw, nullptr},
    {"pcm", FileEncoder::SoundFile, kRaw, nullptr},
    {"au", FileEncoder::SoundFile, SF_FORMAT_AU, nullptr},
    {"snd", FileEncoder::SoundFile, SF_FORMAT_AU, nullptr},
    {"aif", FileEncoder::SoundFile, SF_FORMAT_AIFF, nullptr},
    {"aiff", FileEncoder::SoundFile, SF_FORMAT_AIFF, nullptr},
    {"aifc", FileEncoder::SoundFile, SF_FORMAT_AIFF, nullptr},
    {"caf", FileEncoder::SoundFile, SF_FORMAT_CAF, nullptr},
    {"w64", FileEncoder::SoundFile, SF_FORMAT_W64, nullptr},
    {"rf64", FileEncoder::SoundFile, SF_FORMAT_RF64, nullptr},
    {"flac", FileEncoder::SoundFile, SF_FORMAT_FLAC, nullptr},
    {"voc", FileEncoder::SoundFile, SF_FORMAT_VOC, nullptr},
    {"sph", FileEncoder::SoundFile, SF_FORMAT_NIST, nullptr},
    {"nist", FileEncoder::SoundFile, SF_FORMAT_NIST, nullptr},
    {"ircam", FileEncoder::SoundFile, SF_FORMAT_IRCAM, nullptr},
    // The telephony servers' own headerless forms.
    {"ulaw", FileEncoder::SoundFile, kRaw, &kMuLaw8000},
    {"ul", FileEncoder::SoundFile, kRaw, &kMuLaw8000},
    {"mulaw", FileEncoder::SoundFile, kRaw, &kMuLaw8000},
    {"pcmu", FileEncoder::SoundFile, kRaw, &kMuLaw8000},
    {"alaw", FileEncoder::SoundFile, kRaw, &kALaw8000},
    {"al", FileEncoder::SoundFile, kRaw, &kALaw8000},
    {"pcma", FileEncoder::SoundFile, kRaw, &kALaw8000},
    {"sln", FileEncoder::SoundFile, kRaw, &kLinear8000},
    {"sln12", FileEncoder::SoundFile, kRaw, &kLinear12000},
    {"sln16", FileEncoder::SoundFile, kRaw, &kLinear16000},
    {"sln24", FileEncoder::SoundFile, kRaw, &kLinear24000},
    {"sln32", FileEncoder::SoundFile, kRaw, &kLinear32000},
    {"sln44", FileEncoder::SoundFile, kRaw, &kLinear44100},
    {"sln48", FileEncoder::SoundFile, kRaw, &kLinear48000},
    // GSM 06.10: 33-byte frames headerless, 65-byte frame pairs in WAV.
    {"gsm", FileEncoder::SoundFile, SF_FORMAT_RAW | SF_FORMAT_GSM610, &kLinear8000},
    {"wav49", FileEncoder::SoundFile, SF_FORMAT_WAV | SF_FORMAT_GSM610, &kLinear8000},
    {"g722", FileEncoder::G722, 0, &kLinear16000},
    // The web's compressed formats.
    {"mp3", FileEncoder::SoundFile, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, &kMpeg},
    {"opus", FileEncoder::OggOpus, 0, &kOpus},
    {"ogg", FileEncoder::OggVorbis, 0, &kVorbis},
    {"oga", FileEncoder::OggVorbis, 0, &kVorbis},
};

// Containers of another platform's media framework.
const char* const kUnavailable[] = {"asf", "wma"};

// The libsndfile subtype for a coding, to be combined with a container's major format; Linear16
// leaves the switch for the return at the end.
int CodingSubtype(Coding coding) {
  switch (coding) {
    case Coding::ALaw: return SF_FORMAT_ALAW;
    case Coding::MuLaw: return SF_FORMAT_ULAW;
    case Coding::Linear16: break;
  }
  return SF_FORMAT_PCM_16;
}

const char* CodingName(Coding coding) {
  switch (coding) {
    case Coding::ALaw: return "A-law";
    case Coding::MuLaw: return "Mu-law";
    case Coding::Linear16: break;
  }
  return "16-bit linear";
}

// What a file of fixed form asks for, and the option that gives it.
const char* CodingAdvice(Coding coding) {
  switch (coding) {
    case Coding::ALaw: return "are A-law: use -c a";
    case Coding::MuLaw: return "are Mu-law: use -c u";
    case Coding::Linear16: break;
  }
  return "are made from 16-bit linear samples: use -c l";
}

// Joins the rates for a message, with "or" before the last: one rate gives "8000 Hz", the Opus
// list "8000, 12000, 16000, 24000 or 48000 Hz". An empty list never gets here, since it refuses no
// rate.
std::string RatesText(std::span<const int> rates) {
  std::string text;
  for (size_t i = 0; i < rates.size(); ++i) {
    if (i > 0) text += i + 1 == rates.size() ? " or " : ", ";
    text += std::to_string(rates[i]);
  }
  return text + " Hz";
}

// Reports the first mismatch only, in the order coding, rate, channels. A 16 kHz A-law destination
// for "ulaw" is thus told about the coding first, and about the rate only once the coding is
// right.
Status CheckFixedForm(const std::string& extension, const FixedForm& fixed, const AudioFormat& format) {
  const std::string files = "\"" + extension + "\" files ";
  if (format.coding != fixed.coding) return Status::Fail(ErrorCode::Coding, files + CodingAdvice(fixed.coding));
  bool rateTaken = fixed.rates.empty();
  for (int rate : fixed.rates) rateTaken = rateTaken || rate == format.sampleRate;
  if (!rateTaken) return Status::Fail(ErrorCode::Rate, files + "are " + RatesText(fixed.rates));
  if (format.channels > fixed.maxChannels) return Status::Fail(ErrorCode::Channels, files + "are mono: use -s 1");
  return Status::Ok();
}

}  // namespace

Status ChooseFileFormat(const std::string& path, const AudioFormat& format, FileFormat* fileFormat) {
  size_t slash = path.rfind('/');
  size_t dot = path.rfind('.');
  // A full stop before the last slash belongs to a directory: in "/a.b/take" the last one is at 2
  // and the slash at 4, so there is no extension. A path ending in a full stop has none either.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot + 1 == path.size()) {
    return Status::Fail(ErrorCode::Extension, "no sound file extension in \"" + path + "\"");
  }
  std::string extension = path.substr(dot + 1);
  std::string lower = extension;
  // The cast matters for bytes above 127: where char is signed they would reach tolower as
  // negative values, which it does not accept. The spelling as typed stays in extension for the
  // messages.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));

  for (const char* unavailable : kUnavailable) {
    if (lower == unavailable) {
      return Status::Fail(ErrorCode::Unavailable, "\"" + extension +
                                                      "\" files are not available on this platform");
    }
  }
  const Container* container = nullptr;
  for (const Container& candidate : kContainers) {
    // The scan runs on after a match, so with a repeated extension the last row would win.
    if (lower == candidate.extension) container = &candidate;
  }
  if (container == nullptr) {
    return Status::Fail(ErrorCode::Extension, "unknown sound file extension \"" + extension + "\" in \"" +
                                                  path + "\"");
  }
  // Checked before libsndfile is asked, so that a telephony or compressed file gets advice on the
  // option to use rather than a general refusal.
  if (container->fixed != nullptr) {
    Status fits = CheckFixedForm(extension, *container->fixed, format);
    if (!fits.ok()) return fits;
  }
  // Filled in apart from the caller's *fileFormat, which is set only on success and keeps its
  // value on every failure.
  FileFormat chosen;
  chosen.encoder = container->encoder;
  if (container->encoder == FileEncoder::SoundFile) {
    SF_INFO info;
    // Clears the fields that are not set below, so the library sees no stray values.
    std::memset(&info, 0, sizeof info);
    info.samplerate = format.sampleRate;
    info.channels = format.channels;
    info.format = container->format;
    // For "ulaw" the row has no subtype, so Mu-law is added to the headerless format. For "gsm"
    // the GSM 06.10 subtype is there already, and combining another with it would name a different
    // format.
    if ((info.format & SF_FORMAT_SUBMASK) == 0) info.format |= CodingSubtype(format.coding);
    // Containers without a fixed form are held to their codings here: FLAC, for one, takes 16-bit
    // linear samples but not A-law.
    if (!sf_format_check(&info)) {
      return Status::Fail(ErrorCode::Coding, "a \"" + extension + "\" file cannot hold " +
                                                 CodingName(format.coding) + " samples");
    }
    // Stays 0 for the other encoders, so their file formats differ by encoder alone.
    chosen.sfFormat = info.format;
  }
  *fileFormat = chosen;
  return Status::Ok();
}

}  // namespace orvtts
