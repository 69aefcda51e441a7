// OrvTTS6.so: the generation-6 C interface over the speech core. An instance
// holds a voice (rate and coding included) and a destination: a sound file
// that reads append to until it is completed, or the sound card.
#include "OrvTTS6.h"

#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "audio/audio_format.h"
#include "audio/audio_output.h"
#include "c_interface/announce_ahead.h"
#include "c_interface/c_buffer.h"
#include "c_interface/engine_version.h"
#include "c_interface/file_destination.h"
#include "c_interface/handle_table.h"
#include "c_interface/input_decoding.h"
#include "guarded_call.h"
#include "status.h"
#include "synthesis/announced_messages.h"
#include "text/text_file.h"
#include "voices/user_lexicon.h"
#include "voices/voice_registry.h"

using orvtts::ErrorCode;
using orvtts::Status;

#define ORVTTS_CHECK_HEADER_CODE(name, number, headerName, description) \
  static_assert(TTS6_E_##headerName == int(ErrorCode::name), "TTS6_E_" #headerName " is orvtts::ErrorCode::" #name);
ORVTTS_ERROR_CODES(ORVTTS_CHECK_HEADER_CODE)
#undef ORVTTS_CHECK_HEADER_CODE

struct TTS6VoiceRec {
  orvtts::SpeakingVoice voice;
  orvtts::AudioFormat format;
  std::string coding;  // the one-letter text it was opened with
};

struct TTS6InstanceRec {
  std::unique_ptr<TTS6VoiceRec> voice;
  std::unique_ptr<orvtts::AudioOutput> output;  // of a file destination, from its first read on
  bool toFile = false;         // the destination is a file, not the sound card
  std::string fileName;        // of the file destination
  orvtts::AudioFormat fileFormat;  // of the file destination, the voice's when it was set
  orvtts::ProbedName probed;       // what the file destination's name held when it was set
  std::string lostFileName;    // a file destination that a failed read abandoned
  std::string lastError;
  orvtts::AnnouncedMessages announced;
};

namespace {

struct Session {
  orvtts::HandleTable<TTS6InstanceRec> instances;
  std::string lastError;  // of a failure that concerns no known instance
};

Session& TheSession() {
  static Session session;
  return session;
}

TTS6InstanceRec* FindInstance(TTS6Instance handle) { return TheSession().instances.Find(handle); }

// Keeps the message where ttsGetError will look for it.
TTS6Status Outcome(TTS6Instance handle, const Status& status) {
  if (!status.ok()) {
    TTS6InstanceRec* instance = FindInstance(handle);
    // Out of memory for the copy keeps the previous message: no exception
    // may leave the C interface.
    orvtts::GuardedHint([&] { (instance != nullptr ? instance->lastError : TheSession().lastError) = status.message(); });
  }
  return status.value();
}

Status UnknownInstance() { return orvtts::UnknownHandle("instance"); }

Status ParseCoding(const char* coding, orvtts::Coding* parsed) {
  if (std::strcmp(coding, TTS6_CODING_ALAW) == 0) {
    *parsed = orvtts::Coding::ALaw;
  } else if (std::strcmp(coding, TTS6_CODING_MULAW) == 0) {
    *parsed = orvtts::Coding::MuLaw;
  } else if (std::strcmp(coding, TTS6_CODING_LINEAR) == 0) {
    *parsed = orvtts::Coding::Linear16;
  } else {
    return Status::Fail(ErrorCode::Coding, "coding " + orvtts::Quoted(coding) +
                                               " is not supported: use \"a\" (A-law), \"u\" (Mu-law) or \"l\" (linear)");
  }
  return Status::Ok();
}

// A file destination's output is opened by its first read, whose input kind
// tells which of the program's name forms it has: a name derived from a text
// file's name is documented to replace an existing file, while a numbered or
// message name was probed free and must not take another run's file. (Whether
// the name existed when the destination was set would not tell: another run
// may create it between the probe and that moment.)
Status OpenFileFor(TTS6InstanceRec* instance, int32_t inputKind) {
  orvtts::OnExisting onExisting = orvtts::OnExistingFor(inputKind == TTS6_INPUT_FILE);
  return orvtts::OpenFileOutput(instance->fileName, instance->fileFormat, onExisting, &instance->output);
}

void DropDestination(TTS6InstanceRec* instance) {
  instance->output.reset();  // an unfinished file output leaves no file behind
  instance->toFile = false;
  instance->fileName.clear();
  instance->lostFileName.clear();
}

Status CompleteDestination(TTS6InstanceRec* instance) {
  if (instance->toFile && instance->output == nullptr) {
    Status opened = OpenFileFor(instance, TTS6_INPUT_TEXT);  // nothing read: an empty file, never replacing
    if (!opened.ok()) {
      DropDestination(instance);
      return opened;
    }
  }
  if (instance->output == nullptr) {
    if (!instance->lostFileName.empty()) {
      std::string lost = instance->lostFileName;
      instance->lostFileName.clear();
      return Status::Fail(ErrorCode::NoDestination,
                          "no sound file to complete: a failed read abandoned \"" + lost + "\"");
    }
    return Status::Fail(ErrorCode::NoDestination, "no audio destination to complete");
  }
  Status status = orvtts::CompletedFile(instance->output->Finish(), instance->fileName, instance->probed);
  DropDestination(instance);
  return status;
}

Status SetDestination(TTS6InstanceRec* instance, const char* destination, const char* fileName,
                      const char* coding) {
  DropDestination(instance);
  if (instance->voice == nullptr) {
    return Status::Fail(ErrorCode::NoVoice, "no voice is open on the instance: open one before the destination");
  }
  const TTS6VoiceRec& voice = *instance->voice;
  if (coding != nullptr) {
    orvtts::Coding parsed;
    Status status = ParseCoding(coding, &parsed);
    if (!status.ok()) return status;
    if (voice.coding != coding) {
      return Status::Fail(ErrorCode::Coding, "coding " + orvtts::Quoted(coding) + " differs from the voice's coding " +
                                                 orvtts::Quoted(voice.coding.c_str()));
    }
  }
  if (std::strcmp(destination, TTS6_AUDIO_FILE) == 0) {
    if (fileName == nullptr || *fileName == 0) return Status::Fail(ErrorCode::Argument, "no sound file name given");
    Status status = orvtts::CheckFileDestination(fileName, voice.format);
    if (!status.ok()) return status;
    instance->toFile = true;
    instance->fileName = fileName;
    instance->fileFormat = voice.format;
    instance->probed = orvtts::ProbedName::Of(fileName);
    return Status::Ok();
  }
  if (std::strcmp(destination, TTS6_AUDIO_BOARD) == 0) {
    if (fileName != nullptr) {
      return Status::Fail(ErrorCode::Argument, "the sound card takes no file name (" + orvtts::Quoted(fileName) + " given)");
    }
    return orvtts::OpenSoundCardOutput(voice.format, &instance->output);
  }
  return Status::Fail(ErrorCode::Destination, "unknown audio destination " + orvtts::Quoted(destination) +
                                                  ": use \"" TTS6_AUDIO_FILE "\" or \"" TTS6_AUDIO_BOARD "\"");
}

// The UTF-8 text that text stands for. A message is looked at no further
// than one byte past the longest it may be.
Status DecodeInput(const char* text, int32_t inputKind, std::string* utf8) {
  bool namesTextFile = inputKind == TTS6_INPUT_FILE;
  size_t length = namesTextFile ? std::strlen(text) : strnlen(text, orvtts::kMaxTextFileBytes + 1);
  return orvtts::DecodeInput(std::string_view(text, length), namesTextFile, orvtts::MessageEncoding::Auto, utf8);
}

orvtts::ReadStyle StyleOf(int32_t readMode) {
  return readMode == TTS6_READ_LINES ? orvtts::ReadStyle::Lines : orvtts::ReadStyle::Flowing;
}

Status SpeakText(TTS6InstanceRec* instance, const char* text, int32_t inputKind, int32_t readMode) {
  std::string utf8;
  Status status = DecodeInput(text, inputKind, &utf8);
  if (!status.ok()) return status;
  status = instance->announced.Speak(*instance->voice->voice.backend, utf8, StyleOf(readMode), instance->output.get());
  return orvtts::InTextFile(status, inputKind == TTS6_INPUT_FILE, text);
}

Status CheckReadKinds(int32_t inputKind, int32_t readMode) {
  if (inputKind != TTS6_INPUT_TEXT && inputKind != TTS6_INPUT_FILE) {
    return Status::Fail(ErrorCode::ReadMode, "input kind " + std::to_string(inputKind) +
                                                 " is not supported: use 1 (text) or 2 (text file)");
  }
  if (readMode != TTS6_READ_PLAIN && readMode != TTS6_READ_LINES) {
    return Status::Fail(ErrorCode::ReadMode, "read mode " + std::to_string(readMode) +
                                                 " is not supported: use 0 (plain) or 10 (line by line)");
  }
  return Status::Ok();
}

Status Read(TTS6InstanceRec* instance, const char* text, int32_t inputKind, int32_t readMode, int32_t reserved,
            int32_t completion) {
  if (text == nullptr) return Status::Fail(ErrorCode::Argument, "no text given");
  Status kinds = CheckReadKinds(inputKind, readMode);
  if (!kinds.ok()) return kinds;
  if (reserved != 0) return Status::Fail(ErrorCode::Argument, "the fifth argument of ttsRead must be 0");
  if (completion != TTS6_READ_SYNC) {
    return Status::Fail(ErrorCode::ReadMode, "completion " + std::to_string(completion) +
                                                 " is not supported: use 2 (synchronous)");
  }
  if (instance->voice == nullptr) return Status::Fail(ErrorCode::NoVoice, "no voice is open on the instance");
  if (instance->output == nullptr && !instance->toFile) {
    return Status::Fail(ErrorCode::NoDestination, "no audio destination is set");
  }

  Status status = instance->output == nullptr ? OpenFileFor(instance, inputKind) : Status::Ok();
  if (status.ok()) status = SpeakText(instance, text, inputKind, readMode);
  if (!status.ok()) {
    // A file destination that a read failed on is given up rather than
    // completed without (or with part of) that text.
    if (instance->toFile) {
      std::string lost = instance->fileName;
      DropDestination(instance);
      instance->lostFileName = lost;
    }
    return status;
  }
  // The sound card plays to the end before the read returns.
  if (!instance->toFile) return instance->output->Finish();
  return Status::Ok();
}

Status Announce(TTS6InstanceRec* instance, const char* text, int32_t inputKind, int32_t readMode) {
  if (text == nullptr) return Status::Fail(ErrorCode::Argument, "no text given");
  Status status = CheckReadKinds(inputKind, readMode);
  if (!status.ok()) return status;
  if (instance->voice == nullptr) return Status::Ok();
  // Resampled ahead to the rate the voice sets for destinations: a read into
  // a fresh file at that rate takes the resampling over, any other read the
  // samples.
  orvtts::AnnounceAhead(instance->announced, *instance->voice->voice.backend, StyleOf(readMode),
                        instance->voice->format.sampleRate,
                        [&](std::string* utf8) { return DecodeInput(text, inputKind, utf8); });
  return Status::Ok();
}

}  // namespace

extern "C" {

TTS6Status ttsGetVersionInfo(char* buffer) {
  return Outcome(nullptr, orvtts::GuardedCall([&] {
    if (buffer == nullptr) return Status::Fail(ErrorCode::Argument, "no buffer for the version text");
    orvtts::CopyTerminated(orvtts::EngineVersionText("OrvTTS6"), buffer, TTS6_VERSION_BUFFER_SIZE);
    return Status::Ok();
  }));
}

TTS6Status ttsNewInstance(TTS6Instance* instance, const void* reserved1, const void* reserved2) {
  return Outcome(nullptr, orvtts::GuardedCall([&] {
    if (instance == nullptr) return Status::Fail(ErrorCode::Argument, "no place for the instance handle");
    if (reserved1 != nullptr || reserved2 != nullptr) {
      return Status::Fail(ErrorCode::Argument, "the last two arguments of ttsNewInstance must be null");
    }
    *instance = TheSession().instances.Add();
    return Status::Ok();
  }));
}

TTS6Status ttsNewVoice(TTS6Voice* voice, TTS6Instance handle, const char* voiceName, uint32_t sampleRate,
                       const char* coding) {
  return Outcome(handle, orvtts::GuardedCall([&] {
    TTS6InstanceRec* instance = FindInstance(handle);
    if (instance == nullptr) return UnknownInstance();
    if (voice == nullptr) return Status::Fail(ErrorCode::Argument, "no place for the voice handle");
    if (voiceName == nullptr) return Status::Fail(ErrorCode::Argument, "no voice name given");
    if (coding == nullptr) return Status::Fail(ErrorCode::Argument, "no coding given");
    if (sampleRate != 8000 && sampleRate != 16000) {
      return Status::Fail(ErrorCode::Rate, "sample rate " + std::to_string(sampleRate) +
                                               " Hz is not supported: use 8000 or 16000 Hz");
    }
    auto opened = std::make_unique<TTS6VoiceRec>();
    Status status = ParseCoding(coding, &opened->format.coding);
    if (!status.ok()) return status;
    // Refused here, where the program writes the engine's message (it says
    // nothing after a refused instance).
    status = orvtts::LoadUserLexicon();
    if (!status.ok()) return status;
    status = orvtts::VoiceRegistry::Get().Find(voiceName, "", &opened->voice);
    if (!status.ok()) return status;
    opened->format.sampleRate = static_cast<int>(sampleRate);
    opened->format.channels = 1;
    opened->coding = coding;
    instance->voice = std::move(opened);
    *voice = instance->voice.get();
    return Status::Ok();
  }));
}

TTS6Status ttsSetAudio(TTS6Instance handle, const char* destination, const char* fileName, const char* coding,
                       int32_t reserved) {
  return Outcome(handle, orvtts::GuardedCall([&] {
    TTS6InstanceRec* instance = FindInstance(handle);
    if (instance == nullptr) return UnknownInstance();
    if (reserved != 0) return Status::Fail(ErrorCode::Argument, "the last argument of ttsSetAudio must be 0");
    if (destination == nullptr) {
      if (fileName != nullptr || coding != nullptr) {
        return Status::Fail(ErrorCode::Argument, "completing a destination takes no file name and no coding");
      }
      return CompleteDestination(instance);
    }
    return SetDestination(instance, destination, fileName, coding);
  }));
}

TTS6Status ttsRead(TTS6Instance handle, const char* text, int32_t inputKind, int32_t readMode, int32_t reserved,
                   int32_t completion) {
  return Outcome(handle, orvtts::GuardedCall([&] {
    TTS6InstanceRec* instance = FindInstance(handle);
    if (instance == nullptr) return UnknownInstance();
    return Read(instance, text, inputKind, readMode, reserved, completion);
  }));
}

TTS6Status ttsAnnounce(TTS6Instance handle, const char* text, int32_t inputKind, int32_t readMode) {
  return Outcome(handle, orvtts::GuardedCall([&] {
    TTS6InstanceRec* instance = FindInstance(handle);
    if (instance == nullptr) return UnknownInstance();
    return Announce(instance, text, inputKind, readMode);
  }));
}

TTS6Status ttsGetSynthesisThreads(TTS6Instance handle, int32_t* threads) {
  return Outcome(handle, orvtts::GuardedCall([&] {
    TTS6InstanceRec* instance = FindInstance(handle);
    if (instance == nullptr) return UnknownInstance();
    if (threads == nullptr) return Status::Fail(ErrorCode::Argument, "no place for the thread count");
    if (instance->voice == nullptr) return Status::Fail(ErrorCode::NoVoice, "no voice is open on the instance");
    *threads = instance->announced.SynthesisThreads(*instance->voice->voice.backend);
    return Status::Ok();
  }));
}

const char* ttsGetError(TTS6Instance handle) {
  TTS6InstanceRec* instance = FindInstance(handle);
  return (instance != nullptr ? instance->lastError : TheSession().lastError).c_str();
}

TTS6Status ttsDeleteSession(const void* reserved) {
  return Outcome(nullptr, orvtts::GuardedCall([&] {
    if (reserved != nullptr) return Status::Fail(ErrorCode::Argument, "the argument of ttsDeleteSession must be null");
    TheSession().instances.Clear();
    return Status::Ok();
  }));
}

}  // extern "C"
