// libOrvTTS7.so: the generation-7 C interface over the speech core. A reader
// holds a persona, a text encoding and a destination format; every read
// writes one complete sound file.
#include "OrvTTS7.h"

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "synthesis/announced_messages.h"
#include "audio/audio_format.h"
#include "audio/audio_output.h"
#include "destination_name.h"
#include "c_interface/engine_version.h"
#include "status.h"
#include "guarded_call.h"
#include "status.h"
#include "text/text_decoding.h"
#include "text/text_file.h"
#include "voices/voice_registry.h"

using orvtts::ErrorCode;
using orvtts::Status;

static_assert(TTS7_E_ARGUMENT == int(ErrorCode::Argument) && TTS7_E_NO_MEMORY == int(ErrorCode::NoMemory) &&
              TTS7_E_HANDLE == int(ErrorCode::Handle) && TTS7_E_VOICE == int(ErrorCode::Voice) &&
              TTS7_E_LANGUAGE == int(ErrorCode::Language) && TTS7_E_RATE == int(ErrorCode::Rate) &&
              TTS7_E_CODING == int(ErrorCode::Coding) && TTS7_E_CHANNELS == int(ErrorCode::Channels) &&
              TTS7_E_DESTINATION == int(ErrorCode::Destination) &&
              TTS7_E_EXTENSION == int(ErrorCode::Extension) &&
              TTS7_E_UNAVAILABLE == int(ErrorCode::Unavailable) &&
              TTS7_E_NO_DIRECTORY == int(ErrorCode::NoDirectory) &&
              TTS7_E_NOT_WRITABLE == int(ErrorCode::NotWritable) &&
              TTS7_E_NO_DESTINATION == int(ErrorCode::NoDestination) &&
              TTS7_E_WRITE == int(ErrorCode::Write) && TTS7_E_DISK_FULL == int(ErrorCode::DiskFull) &&
              TTS7_E_TEXT_FILE == int(ErrorCode::TextFile) && TTS7_E_ENCODING == int(ErrorCode::Encoding) &&
              TTS7_E_SYNTHESIS == int(ErrorCode::Synthesis) &&
              TTS7_E_SOUND_CARD == int(ErrorCode::SoundCard) && TTS7_E_NO_VOICE == int(ErrorCode::NoVoice) &&
              TTS7_E_READ_MODE == int(ErrorCode::ReadMode) &&
              TTS7_E_NAME_TOO_LONG == int(ErrorCode::NameTooLong) &&
              TTS7_E_RESAMPLE == int(ErrorCode::Resample) && TTS7_E_NAME_TAKEN == int(ErrorCode::NameTaken),
              "the header's error codes are orvtts::ErrorCode's");

struct TTS7ReaderRec {
  orvtts::MessageEncoding encoding = orvtts::MessageEncoding::Auto;
  bool hasPersona = false;
  orvtts::SpeakingVoice persona;
  bool hasDestination = false;
  orvtts::DestinationName destination;
  orvtts::AudioFormat format;
  int nextNumber = 1;  // of a numbered destination
  bool fileUnreadable = false;  // a plain name's existing file was unreadable when it was set
  bool fileExisted = false;     // a plain name held a file when it was set
  orvtts::AnnouncedMessages announced;
};

namespace {

constexpr int kMaxCode = 127;

struct Session {
  std::vector<std::unique_ptr<TTS7ReaderRec>> readers;
  std::unordered_set<std::string> writtenFiles;  // the plain names the session's reads wrote
  // The message of the latest failure with each code.
  std::array<std::string, kMaxCode + 1> messages;
};

Session& TheSession() {
  static Session session;
  return session;
}

TTS7Status Outcome(const Status& status) {
  if (!status.ok() && status.value() <= kMaxCode) TheSession().messages[status.value()] = status.message();
  return status.value();
}

// Looks the handle up without dereferencing it: an unknown value is refused.
TTS7ReaderRec* FindReader(TTS7Reader handle) {
  for (const auto& reader : TheSession().readers) {
    if (reader.get() == handle) return reader.get();
  }
  return nullptr;
}

Status UnknownReader() { return Status::Fail(ErrorCode::Handle, "unknown or released reader handle"); }

// A numbered destination is documented to replace the files it numbers. A
// plain name is the program's probed, derived name: it must not take a file
// that another run created since the probe, only one that this session wrote.
// (Whether the name existed when the destination was set would not tell:
// another run may create it between the probe and that moment.) The probe
// opens names for reading, so a file it could not read was its choice, and is
// replaced.
orvtts::OnExisting OnExistingFor(const TTS7ReaderRec& reader, const std::string& file) {
  bool replace = reader.destination.numbered() || reader.fileUnreadable || TheSession().writtenFiles.count(file) != 0;
  return replace ? orvtts::OnExisting::Replace : orvtts::OnExisting::Refuse;
}

Status ReadInto(TTS7ReaderRec* reader, const std::string& text) {
  std::string file = reader->destination.FileFor(reader->nextNumber);
  std::unique_ptr<orvtts::AudioOutput> output;
  Status status = orvtts::OpenFileOutput(file, reader->format, OnExistingFor(*reader, file), &output);
  if (!status.ok()) return status;
  status = reader->announced.Speak(*reader->persona.backend, text, orvtts::ReadStyle::Flowing, output.get());
  if (!status.ok()) return status;  // the output, destroyed unfinished, leaves no file
  status = output->Finish();
  if (status.code() == ErrorCode::NameTaken && reader->fileExisted) return orvtts::NameExistsFailure(file);
  if (!status.ok()) return status;
  if (reader->destination.numbered()) {
    ++reader->nextNumber;
  } else {
    TheSession().writtenFiles.insert(file);
  }
  return Status::Ok();
}

// The UTF-8 text that text stands for: itself, or the contents of the text
// file it names.
Status DecodeInput(const TTS7ReaderRec& reader, const char* text, int32_t length, int32_t fileList,
                   std::string* utf8) {
  std::string bytes(text, length == 0 ? std::strlen(text) : strnlen(text, static_cast<size_t>(length)));
  if (fileList == 1) {
    std::string contents;
    Status status = orvtts::ReadTextFile(bytes, &contents);
    if (!status.ok()) return status;
    *utf8 = orvtts::DecodeTextFile(contents);
    return Status::Ok();
  }
  if (bytes.size() > orvtts::kMaxTextFileBytes) {
    return Status::Fail(ErrorCode::Argument, "the text is longer than " +
                                                 std::to_string(orvtts::kMaxTextFileBytes) + " bytes");
  }
  *utf8 = orvtts::DecodeMessage(bytes, reader.encoding);
  return Status::Ok();
}

Status CheckReadArguments(const char* text, int32_t length, int32_t fileList) {
  if (text == nullptr) return Status::Fail(ErrorCode::Argument, "no text given");
  if (length < 0) return Status::Fail(ErrorCode::Argument, "text length " + std::to_string(length) + " is negative");
  if (fileList != 0 && fileList != 1) {
    return Status::Fail(ErrorCode::ReadMode, "file list flag " + std::to_string(fileList) +
                                                 " is not supported: use 0 or 1");
  }
  return Status::Ok();
}

}  // namespace

extern "C" {

TTS7Status ttsGetVersionInfo(char* buffer) {
  return Outcome(orvtts::GuardedCall([&] {
    if (buffer == nullptr) return Status::Fail(ErrorCode::Argument, "no buffer for the version text");
    orvtts::CopyTerminated(orvtts::EngineVersionText("OrvTTS7"), buffer, TTS7_VERSION_BUFFER_SIZE);
    return Status::Ok();
  }));
}

TTS7Status ttsNewReader(TTS7Reader* reader, int32_t options) {
  return Outcome(orvtts::GuardedCall([&] {
    if (reader == nullptr) return Status::Fail(ErrorCode::Argument, "no place for the reader handle");
    if (options != 0) {
      return Status::Fail(ErrorCode::Argument, "reader options " + std::to_string(options) + " are not supported: use 0");
    }
    TheSession().readers.push_back(std::make_unique<TTS7ReaderRec>());
    *reader = TheSession().readers.back().get();
    return Status::Ok();
  }));
}

TTS7Status ttsSetTextEncoding(TTS7Reader handle, int32_t encoding) {
  return Outcome(orvtts::GuardedCall([&] {
    TTS7ReaderRec* reader = FindReader(handle);
    if (reader == nullptr) return UnknownReader();
    switch (encoding) {
      case TTS7_TEXT_AUTO: reader->encoding = orvtts::MessageEncoding::Auto; break;
      case TTS7_TEXT_LATIN1: reader->encoding = orvtts::MessageEncoding::Latin1; break;
      case TTS7_TEXT_CONSOLE: reader->encoding = orvtts::MessageEncoding::Console; break;
      default:
        return Status::Fail(ErrorCode::Encoding, "text encoding " + std::to_string(encoding) +
                                                     " is not supported: use 0 (UTF-8), 1 (Latin-1) or 4 (console)");
    }
    return Status::Ok();
  }));
}

TTS7Status ttsLoadPersona(TTS7Reader handle, const char* persona, const char* language, int32_t options) {
  return Outcome(orvtts::GuardedCall([&] {
    TTS7ReaderRec* reader = FindReader(handle);
    if (reader == nullptr) return UnknownReader();
    if (persona == nullptr) return Status::Fail(ErrorCode::Argument, "no persona name given");
    if (options != 0) {
      return Status::Fail(ErrorCode::Argument, "persona options " + std::to_string(options) + " are not supported: use 0");
    }
    orvtts::SpeakingVoice found;
    Status status = orvtts::VoiceRegistry::Get().Find(persona, language != nullptr ? language : "", &found);
    if (!status.ok()) return status;
    reader->persona = found;
    reader->hasPersona = true;
    return Status::Ok();
  }));
}

TTS7Status ttsSetAudio(TTS7Reader handle, const char* kind, const char* name, int32_t sampleRate,
                       int32_t coding, int32_t channels, const void* reserved) {
  return Outcome(orvtts::GuardedCall([&] {
    TTS7ReaderRec* reader = FindReader(handle);
    if (reader == nullptr) return UnknownReader();
    // A refused destination must not leave the previous one in force: the
    // next read would overwrite that file.
    reader->hasDestination = false;
    if (kind == nullptr) return Status::Fail(ErrorCode::Argument, "no audio destination kind given");
    if (std::strcmp(kind, TTS7_AUDIO_FILE) != 0) {
      return Status::Fail(ErrorCode::Destination, std::string("unknown audio destination kind \"") + kind +
                                                      "\": use \"" TTS7_AUDIO_FILE "\"");
    }
    if (name == nullptr || *name == 0) return Status::Fail(ErrorCode::Argument, "no sound file name given");
    if (sampleRate < TTS7_RATE_MIN || sampleRate > TTS7_RATE_MAX) {
      return Status::Fail(ErrorCode::Rate, "sample rate " + std::to_string(sampleRate) +
                                               " Hz is not supported: use 8000 to 48000 Hz");
    }
    orvtts::AudioFormat format;
    format.sampleRate = sampleRate;
    switch (coding) {
      case TTS7_CODING_LINEAR: format.coding = orvtts::Coding::Linear16; break;
      case TTS7_CODING_ALAW: format.coding = orvtts::Coding::ALaw; break;
      case TTS7_CODING_MULAW: format.coding = orvtts::Coding::MuLaw; break;
      default:
        return Status::Fail(ErrorCode::Coding, "coding " + std::to_string(coding) +
                                                   " is not supported: use 0 (linear), 1 (A-law) or 2 (Mu-law)");
    }
    if (channels < 1 || channels > TTS7_CHANNELS_MAX) {
      return Status::Fail(ErrorCode::Channels, "channel count " + std::to_string(channels) +
                                                   " is not supported: use 1 or 2");
    }
    format.channels = channels;
    if (reserved != nullptr) return Status::Fail(ErrorCode::Argument, "the last argument of ttsSetAudio must be null");
    const orvtts::DestinationName destination(name);
    Status status = orvtts::CheckFileDestination(destination.FileFor(1), format);
    if (!status.ok()) return status;
    reader->destination = destination;
    reader->format = format;
    reader->nextNumber = 1;
    reader->fileUnreadable = !destination.numbered() && orvtts::ExistsUnreadable(name);
    reader->fileExisted = !destination.numbered() && orvtts::NameExists(name);
    reader->hasDestination = true;
    return Status::Ok();
  }));
}

TTS7Status ttsRead(TTS7Reader handle, const char* text, int32_t length, int32_t fileList, int32_t flags) {
  return Outcome(orvtts::GuardedCall([&] {
    TTS7ReaderRec* reader = FindReader(handle);
    if (reader == nullptr) return UnknownReader();
    Status status = CheckReadArguments(text, length, fileList);
    if (!status.ok()) return status;
    if (flags != 0) {
      return Status::Fail(ErrorCode::ReadMode, "read flags " + std::to_string(flags) + " are not supported: use 0");
    }
    if (!reader->hasPersona) return Status::Fail(ErrorCode::NoVoice, "no persona is loaded on the reader");
    if (!reader->hasDestination) return Status::Fail(ErrorCode::NoDestination, "no audio destination is set on the reader");
    std::string utf8;
    status = DecodeInput(*reader, text, length, fileList, &utf8);
    if (!status.ok()) return status;
    return ReadInto(reader, utf8);
  }));
}

TTS7Status ttsAnnounce(TTS7Reader handle, const char* text, int32_t length, int32_t fileList) {
  return Outcome(orvtts::GuardedCall([&] {
    TTS7ReaderRec* reader = FindReader(handle);
    if (reader == nullptr) return UnknownReader();
    Status status = CheckReadArguments(text, length, fileList);
    if (!status.ok() || !reader->hasPersona) return status;
    // Past the arguments nothing fails: the read speaks what could not be
    // announced, and the stored messages stay the reads' to set.
    orvtts::GuardedHint([&] {
      const orvtts::BackendVoice& voice = *reader->persona.backend;
      std::string utf8;
      // A text the read will refuse is not worth speaking ahead; the read reports it.
      if (!reader->announced.WorthAnnouncing(voice) || !DecodeInput(*reader, text, length, fileList, &utf8).ok()) {
        return;
      }
      reader->announced.Announce(voice, utf8, orvtts::ReadStyle::Flowing, reader->format.sampleRate);
    });
    return Status::Ok();
  }));
}

TTS7Status ttsGetSynthesisThreads(TTS7Reader handle, int32_t* threads) {
  return Outcome(orvtts::GuardedCall([&] {
    TTS7ReaderRec* reader = FindReader(handle);
    if (reader == nullptr) return UnknownReader();
    if (threads == nullptr) return Status::Fail(ErrorCode::Argument, "no place for the thread count");
    if (!reader->hasPersona) return Status::Fail(ErrorCode::NoVoice, "no persona is loaded on the reader");
    *threads = reader->announced.SynthesisThreads(*reader->persona.backend);
    return Status::Ok();
  }));
}

const char* ttsGetErrorMessage(TTS7Status code) {
  if (code > 0 && code <= kMaxCode && !TheSession().messages[code].empty()) {
    return TheSession().messages[code].c_str();
  }
  return orvtts::DescribeErrorCode(code);
}

TTS7Status ttsDeleteSession(const void* reserved) {
  return Outcome(orvtts::GuardedCall([&] {
    if (reserved != nullptr) return Status::Fail(ErrorCode::Argument, "the argument of ttsDeleteSession must be null");
    TheSession().readers.clear();
    TheSession().writtenFiles.clear();
    return Status::Ok();
  }));
}

}  // extern "C"
