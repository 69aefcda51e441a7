// libOrvTTS7.so: the generation-7 C interface over the speech core. A reader
// holds a persona, a text encoding and a destination format; every read
// writes one complete sound file.
#include "OrvTTS7.h"

#include <array>
#include <cstring>
#include <memory>
#include <string>

#include "audio/audio_format.h"
#include "audio/audio_output.h"
#include "audio/file_ahead.h"
#include "c_interface/announce_ahead.h"
#include "c_interface/c_buffer.h"
#include "c_interface/engine_version.h"
#include "c_interface/file_destination.h"
#include "c_interface/handle_table.h"
#include "c_interface/input_decoding.h"
#include "destination_name.h"
#include "guarded_call.h"
#include "status.h"
#include "synthesis/announced_messages.h"
#include "voices/user_lexicon.h"
#include "voices/voice_registry.h"
#include "written_files.h"

using orvtts::ErrorCode;
using orvtts::Status;

#define ORVTTS_CHECK_HEADER_CODE(name, number, headerName, description) \
  static_assert(TTS7_E_##headerName == int(ErrorCode::name), "TTS7_E_" #headerName " is orvtts::ErrorCode::" #name);
ORVTTS_ERROR_CODES(ORVTTS_CHECK_HEADER_CODE)
#undef ORVTTS_CHECK_HEADER_CODE

struct TTS7ReaderRec {
  orvtts::MessageEncoding encoding = orvtts::MessageEncoding::Auto;
  bool hasPersona = false;
  orvtts::SpeakingVoice persona;
  bool hasDestination = false;
  orvtts::DestinationName destination;
  orvtts::AudioFormat format;
  int nextNumber = 1;  // of a numbered destination
  orvtts::ProbedName probed;  // what a plain name held when it was set
  // Where announced messages' files are written ahead: the destination's
  // directory and format as an announcement last found them.
  std::shared_ptr<const orvtts::FileTarget> aheadTarget;
  orvtts::AnnouncedMessages announced;
};

namespace {

constexpr int kMaxCode = 127;

struct Session {
  orvtts::HandleTable<TTS7ReaderRec> readers;
  orvtts::WrittenFiles writtenFiles;  // what the session's reads wrote under plain names
  // The message of the latest failure with each code.
  std::array<std::string, kMaxCode + 1> messages;
};

Session& TheSession() {
  static Session session;
  return session;
}

TTS7Status Outcome(const Status& status) {
  // Out of memory for the copy keeps the previous message: no exception may
  // leave the C interface.
  if (!status.ok() && status.value() <= kMaxCode) {
    orvtts::GuardedHint([&] { TheSession().messages[status.value()] = status.message(); });
  }
  return status.value();
}

TTS7ReaderRec* FindReader(TTS7Reader handle) { return TheSession().readers.Find(handle); }

Status UnknownReader() { return orvtts::UnknownHandle("reader"); }

// A numbered destination is documented to replace the files it numbers. A
// plain name is the program's probed, derived name: it must not take a file
// that another run created since the probe, only the file that this session
// wrote and that is still the one at the name.
// (Whether the name existed when the destination was set would not tell:
// another run may create it between the probe and that moment.)
orvtts::OnExisting OnExistingFor(const TTS7ReaderRec& reader, const std::string& file) {
  bool replaceDocumented = reader.destination.numbered() || TheSession().writtenFiles.Holds(file);
  return orvtts::OnExistingFor(replaceDocumented);
}

// Speaks text into file and completes it.
Status SpeakIntoFile(TTS7ReaderRec* reader, const std::string& text, const std::string& file) {
  std::unique_ptr<orvtts::AudioOutput> output;
  const orvtts::OnExisting onExisting = OnExistingFor(*reader, file);
  Status status = reader->announced.SpeakInto(
      *reader->persona.backend, text, orvtts::ReadStyle::Flowing,
      [&](std::unique_ptr<orvtts::FileAhead> ahead, orvtts::AudioOutput** opened, bool* complete) {
        Status outcome = orvtts::OpenFileOutput(file, reader->format, onExisting, std::move(ahead), &output, complete);
        *opened = output.get();
        return outcome;
      });
  if (!status.ok()) return status;  // the output, destroyed unfinished, leaves no file
  return orvtts::CompletedFile(output->Finish(), file, reader->probed);
}

Status ReadInto(TTS7ReaderRec* reader, const std::string& text) {
  std::string file = reader->destination.FileFor(reader->nextNumber);
  Status status = SpeakIntoFile(reader, text, file);
  // Files written ahead for later reads take room that one thread would
  // have left this one: without them, it speaks again.
  if (status.code() == ErrorCode::DiskFull && reader->announced.DropFilesAhead()) {
    status = SpeakIntoFile(reader, text, file);
  }
  if (!status.ok()) return status;
  if (reader->destination.numbered()) {
    ++reader->nextNumber;
  } else {
    TheSession().writtenFiles.Add(file);
  }
  return Status::Ok();
}

// Where the files of announced messages are likely written: the current
// destination's next file, in its directory and format.
std::shared_ptr<const orvtts::FileTarget> AheadTarget(TTS7ReaderRec* reader) {
  if (!reader->hasDestination) return nullptr;
  const std::string file = reader->destination.FileFor(reader->nextNumber);
  if (reader->aheadTarget == nullptr || !reader->aheadTarget->For(file, reader->format)) {
    auto target = std::make_shared<orvtts::FileTarget>();
    reader->aheadTarget = orvtts::TargetOf(file, reader->format, target.get()) ? std::move(target) : nullptr;
  }
  return reader->aheadTarget;
}

// What a read is given: the first length bytes of text, up to a terminating
// null (all of it for 0).
std::string_view InputBytes(const char* text, int32_t length) {
  return std::string_view(text, length == 0 ? std::strlen(text) : strnlen(text, static_cast<size_t>(length)));
}

// The UTF-8 text that text stands for: its bytes, or the text file they name.
Status DecodeInput(const TTS7ReaderRec& reader, const char* text, int32_t length, int32_t fileList,
                   std::string* utf8) {
  return orvtts::DecodeInput(InputBytes(text, length), fileList == 1, reader.encoding, utf8);
}

// The destination format that ttsSetAudio's rate, coding and channel count
// give.
Status ParseAudioFormat(int32_t sampleRate, int32_t coding, int32_t channels, orvtts::AudioFormat* format) {
  if (sampleRate < TTS7_RATE_MIN || sampleRate > TTS7_RATE_MAX) {
    return Status::Fail(ErrorCode::Rate, "sample rate " + std::to_string(sampleRate) +
                                             " Hz is not supported: use 8000 to 48000 Hz");
  }
  format->sampleRate = sampleRate;
  switch (coding) {
    case TTS7_CODING_LINEAR: format->coding = orvtts::Coding::Linear16; break;
    case TTS7_CODING_ALAW: format->coding = orvtts::Coding::ALaw; break;
    case TTS7_CODING_MULAW: format->coding = orvtts::Coding::MuLaw; break;
    default:
      return Status::Fail(ErrorCode::Coding, "coding " + std::to_string(coding) +
                                                 " is not supported: use 0 (linear), 1 (A-law) or 2 (Mu-law)");
  }
  if (channels < 1 || channels > TTS7_CHANNELS_MAX) {
    return Status::Fail(ErrorCode::Channels, "channel count " + std::to_string(channels) +
                                                 " is not supported: use 1 or 2");
  }
  format->channels = channels;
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
    Status lexicon = orvtts::LoadUserLexicon();
    if (!lexicon.ok()) return lexicon;
    *reader = TheSession().readers.Add();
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
    orvtts::AudioFormat format;
    Status status = ParseAudioFormat(sampleRate, coding, channels, &format);
    if (!status.ok()) return status;
    if (reserved != nullptr) return Status::Fail(ErrorCode::Argument, "the last argument of ttsSetAudio must be null");
    const orvtts::DestinationName destination(name);
    status = orvtts::CheckFileDestination(destination.FileFor(1), format);
    if (!status.ok()) return status;
    reader->destination = destination;
    reader->format = format;
    reader->nextNumber = 1;
    reader->probed = destination.numbered() ? orvtts::ProbedName() : orvtts::ProbedName::Of(name);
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
    return orvtts::InTextFile(ReadInto(reader, utf8), fileList == 1, InputBytes(text, length));
  }));
}

TTS7Status ttsAnnounce(TTS7Reader handle, const char* text, int32_t length, int32_t fileList) {
  return Outcome(orvtts::GuardedCall([&] {
    TTS7ReaderRec* reader = FindReader(handle);
    if (reader == nullptr) return UnknownReader();
    Status status = CheckReadArguments(text, length, fileList);
    if (!status.ok() || !reader->hasPersona) return status;
    const orvtts::BackendVoice& voice = *reader->persona.backend;
    std::shared_ptr<const orvtts::FileTarget> target;
    orvtts::GuardedHint([&] {
      if (reader->announced.WorthAnnouncing(voice)) target = AheadTarget(reader);
    });
    orvtts::AnnounceAhead(
        reader->announced, voice, orvtts::ReadStyle::Flowing, reader->format.sampleRate,
        [&](std::string* utf8) { return DecodeInput(*reader, text, length, fileList, utf8); }, std::move(target));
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
    TheSession().readers.Clear();
    TheSession().writtenFiles.Clear();
    return Status::Ok();
  }));
}

}  // extern "C"
