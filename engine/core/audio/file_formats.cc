#include "audio/file_formats.h"

#include <sndfile.h>

#include <cctype>
#include <cstring>

namespace orvtts {

namespace {

struct Container {
  const char* extension;  // lower case, without its full stop
  int format;             // SF_FORMAT_* major format, with its byte order
};

const Container kContainers[] = {
    {"wav", SF_FORMAT_WAV},
    // Headerless samples in a fixed byte order, so a file means the same on any host.
    {"raw", SF_FORMAT_RAW | SF_ENDIAN_LITTLE},
    {"pcm", SF_FORMAT_RAW | SF_ENDIAN_LITTLE},
    {"au", SF_FORMAT_AU},
    {"snd", SF_FORMAT_AU},
    {"aif", SF_FORMAT_AIFF},
    {"aiff", SF_FORMAT_AIFF},
    {"aifc", SF_FORMAT_AIFF},
    {"caf", SF_FORMAT_CAF},
    {"w64", SF_FORMAT_W64},
    {"rf64", SF_FORMAT_RF64},
    {"flac", SF_FORMAT_FLAC},
    {"voc", SF_FORMAT_VOC},
    {"sph", SF_FORMAT_NIST},
    {"nist", SF_FORMAT_NIST},
    {"ircam", SF_FORMAT_IRCAM},
};

// Containers of another platform's media framework.
const char* const kUnavailable[] = {"asf", "wma"};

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

}  // namespace

Status ChooseFileFormat(const std::string& path, const AudioFormat& format, int* sfFormat) {
  size_t slash = path.rfind('/');
  size_t dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot + 1 == path.size()) {
    return Status::Fail(ErrorCode::Extension, "no sound file extension in \"" + path + "\"");
  }
  std::string extension = path.substr(dot + 1);
  std::string lower = extension;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));

  for (const char* unavailable : kUnavailable) {
    if (lower == unavailable) {
      return Status::Fail(ErrorCode::Unavailable, "\"" + extension +
                                                      "\" files are not available on this platform");
    }
  }
  const Container* container = nullptr;
  for (const Container& candidate : kContainers) {
    if (lower == candidate.extension) container = &candidate;
  }
  if (container == nullptr) {
    return Status::Fail(ErrorCode::Extension, "unknown sound file extension \"" + extension + "\" in \"" +
                                                  path + "\"");
  }
  SF_INFO info;
  std::memset(&info, 0, sizeof info);
  info.samplerate = format.sampleRate;
  info.channels = format.channels;
  info.format = container->format | CodingSubtype(format.coding);
  if (!sf_format_check(&info)) {
    return Status::Fail(ErrorCode::Coding, "a \"" + extension + "\" file cannot hold " +
                                               CodingName(format.coding) + " samples");
  }
  *sfFormat = info.format;
  return Status::Ok();
}

}  // namespace orvtts
