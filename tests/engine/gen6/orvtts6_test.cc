// OrvTTS6.so through its C interface: voices, destinations (file and sound
// card), completion, read modes and errors, with every produced file read
// back.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "OrvTTS6.h"
#include "decoded_sound.h"
#include "sound_file.h"
#include "temp_dir.h"

namespace {

// An instance with a voice, released with the session at the end of the test.
class Gen6Engine : public ::testing::Test {
 protected:
  // A failed ASSERT here keeps the test body from running, so tests can rely on a valid instance.
  void SetUp() override { ASSERT_EQ(ttsNewInstance(&instance, nullptr, nullptr), 0); }
  // Also runs after tests that have already released the session themselves, so its result is not
  // checked.
  void TearDown() override { ttsDeleteSession(nullptr); }

  // May be called again within a test to change the voice, rate or coding on the same instance.
  // Its ASSERT leaves only this helper, so after a failure the test itself carries on.
  void OpenVoice(const char* name = "Narvo", uint32_t rate = 16000, const char* coding = "l") {
    ASSERT_EQ(ttsNewVoice(&voice, instance, name, rate, coding), 0) << ttsGetError(instance);
  }
  // Returns the status instead of checking it, so that tests can also expect a refusal. Without a
  // coding the file goes with whatever coding the open voice has.
  TTS6Status SetFile(const std::string& name, const char* coding = nullptr) {
    return ttsSetAudio(instance, TTS6_AUDIO_FILE, dir.File(name).c_str(), coding, 0);
  }
  TTS6Status Read(const std::string& text, int32_t readMode = TTS6_READ_PLAIN) {
    return ttsRead(instance, text.c_str(), TTS6_INPUT_TEXT, readMode, 0, TTS6_READ_SYNC);
  }
  // A null destination completes the file that is open; until then the file is not there under its
  // name.
  TTS6Status Complete() { return ttsSetAudio(instance, nullptr, nullptr, nullptr, 0); }
  // The whole life of one file: set, read, complete, then read back. The order matters, as a read
  // needs a destination and the file can be opened only once completed. A failed step is recorded
  // but does not stop the rest.
  SoundFile SpeakFile(const std::string& name, const std::string& text, int32_t readMode = TTS6_READ_PLAIN) {
    EXPECT_EQ(SetFile(name), 0) << ttsGetError(instance);
    EXPECT_EQ(Read(text, readMode), 0) << ttsGetError(instance);
    EXPECT_EQ(Complete(), 0) << ttsGetError(instance);
    return ReadSoundFile(dir.File(name));
  }

  // Members are destroyed after TearDown, so the session is released while this object still
  // exists.
  TempDir dir;
  TTS6Instance instance = nullptr;
  TTS6Voice voice = nullptr;
};

TEST_F(Gen6Engine, WritesEveryRateAndCoding) {
  struct Case {
    const char* voice;
    uint32_t rate;
    const char* coding;
    const char* name;
    int container;
    int subtype;
  };
  // The extension chooses the container and the voice's coding the sample format, independently of
  // the rate: "e.au" is Mu-law at 16000 Hz.
  const Case cases[] = {
      {"Narvo", 16000, "l", "a.wav", SF_FORMAT_WAV, SF_FORMAT_PCM_16},
      {"Narvo", 8000, "l", "b.wav", SF_FORMAT_WAV, SF_FORMAT_PCM_16},
      {"Narvo", 8000, "u", "c.wav", SF_FORMAT_WAV, SF_FORMAT_ULAW},
      {"Serevino", 8000, "a", "d.wav", SF_FORMAT_WAV, SF_FORMAT_ALAW},
      {"kal", 16000, "u", "e.au", SF_FORMAT_AU, SF_FORMAT_ULAW},
      {"de", 16000, "l", "f.aiff", SF_FORMAT_AIFF, SF_FORMAT_PCM_16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one instance, so this also checks that a new voice takes over from the last
    // one's rate and coding.
    OpenVoice(c.voice, c.rate, c.coding);
    SoundFile file = SpeakFile(c.name, "Good morning, everybody.");
    ASSERT_TRUE(file.opened);
    EXPECT_EQ(file.sampleRate, int(c.rate));
    EXPECT_EQ(file.channels, 1);
    EXPECT_EQ(file.container, c.container);
    EXPECT_EQ(file.coding, c.subtype);
    // A correct header is not enough: the length and level limits catch a file that is cut short
    // or silent.
    EXPECT_GT(file.seconds(), 0.8);
    EXPECT_GT(file.rms(), 300);
  }
}

// The platforms' formats at both of the engine's rates, read back by an
// independent decoder: its rate, and the same speech as the WAV file of that
// rate, as long to within one codec frame and as loud to within 1.5 dB. A
// format that fixes another coding or rate is refused when it is set.
TEST_F(Gen6Engine, WritesThePlatformFormatsAtEightAndSixteenKilohertz) {
  struct Case {
    uint32_t rate;
    const char* coding;
    const char* extension;
    // Differs from the voice's rate for Opus, which is decoded at 48000 Hz for both 8000 and 16000
    // Hz voices.
    int decodedRate;
    // Sets how far the length may be off: 960 samples at 48000 Hz allow 20 ms, 576 at 8000 Hz
    // allow 72 ms, and a single one at 8000 Hz just 0.125 ms.
    int frameSamples;  // one codec frame at the decoder's rate
  };
  const Case cases[] = {
      {8000, "u", "ulaw", 8000, 1},     {8000, "a", "pcma", 8000, 1},     {8000, "l", "sln", 8000, 1},
      {8000, "l", "gsm", 8000, 160},    {8000, "l", "wav49", 8000, 320},  {8000, "l", "mp3", 8000, 576},
      {8000, "l", "opus", 48000, 960},  {8000, "l", "ogg", 8000, 256},    {16000, "l", "sln16", 16000, 1},
      {16000, "l", "g722", 16000, 2},   {16000, "l", "mp3", 16000, 576},  {16000, "l", "opus", 48000, 960},
      {16000, "l", "oga", 16000, 256},
  };
  const char* text = "Good morning, everybody.";
  for (const Case& c : cases) {
    // Rate and coding are part of the name because "mp3" and "opus" occur at both rates:
    // "8000l.mp3" and "16000l.mp3" must not meet in one directory.
    const std::string name = std::to_string(c.rate) + c.coding + "." + c.extension;
    SCOPED_TRACE(name);
    OpenVoice("kal16", c.rate, c.coding);
    // The last extension decides, so "8000l.mp3.wav" is a WAV file. It is spoken by the same voice
    // at the same rate, which leaves the format as the only difference.
    SoundFile reference = SpeakFile(name + ".wav", text);
    ASSERT_EQ(SetFile(name), 0) << ttsGetError(instance);
    ASSERT_EQ(Read(text), 0) << ttsGetError(instance);
    ASSERT_EQ(Complete(), 0) << ttsGetError(instance);
    // Raw formats such as "ulaw" have no header to tell their rate, so the decoder is given it.
    DecodedSound sound = DecodeByExtension(dir.File(name), int(c.rate));
    ASSERT_TRUE(sound.decoded);
    EXPECT_EQ(sound.sampleRate, c.decodedRate);
    EXPECT_EQ(sound.channels, 1);
    EXPECT_NEAR(sound.seconds(), reference.seconds(), double(c.frameSamples) / c.decodedRate);
    // The ratio of the levels in decibels: 1.5 dB lets the decoded sound be about 1.19 times as
    // loud as the WAV file, or as much softer.
    EXPECT_NEAR(20 * std::log10(sound.rms() / reference.rms()), 0, 1.5);
  }

  struct Refusal {
    uint32_t rate;
    const char* coding;
    const char* name;
    TTS6Status code;
    const char* message;
  };
  // The first two have the wrong coding for their extension, the last two the wrong rate. The
  // voice itself opens without error in these cases, so it is the file name that is refused.
  const Refusal refusals[] = {
      {16000, "l", "a.ulaw", TTS6_E_CODING, "\"ulaw\" files are Mu-law: use -c u\n"},
      {8000, "u", "a.mp3", TTS6_E_CODING, "\"mp3\" files are made from 16-bit linear samples: use -c l\n"},
      {16000, "l", "a.gsm", TTS6_E_RATE, "\"gsm\" files are 8000 Hz\n"},
      {8000, "l", "a.g722", TTS6_E_RATE, "\"g722\" files are 16000 Hz\n"},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.name);
    OpenVoice("kal16", r.rate, r.coding);
    // The refusal comes from setting the destination, before any text is read, so no speech is
    // made for a file that cannot be written.
    EXPECT_EQ(SetFile(r.name), r.code);
    EXPECT_EQ(std::string(ttsGetError(instance)), r.message);
    EXPECT_FALSE(dir.Exists(r.name));
  }
}

TEST_F(Gen6Engine, ReadsAppendUntilTheFileIsCompleted) {
  OpenVoice();
  // The length of one read, against which the file of two reads is measured.
  double one = SpeakFile("one.wav", "Good morning.").seconds();
  ASSERT_EQ(SetFile("two.wav"), 0);
  ASSERT_EQ(Read("Good morning."), 0);
  ASSERT_EQ(Read("Good morning."), 0);
  EXPECT_FALSE(dir.Exists("two.wav"));  // not before it is completed
  ASSERT_EQ(Complete(), 0);
  // Within 10 ms of twice one read: appending neither drops the end of the first read nor puts a
  // pause between the two.
  EXPECT_NEAR(ReadSoundFile(dir.File("two.wav")).seconds(), 2 * one, 0.01);
  // The exact list also shows that no working file is left beside the completed ones.
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"one.wav", "two.wav"}));
}

TEST_F(Gen6Engine, AbandonedDestinationsLeaveNothingBehind) {
  OpenVoice();
  ASSERT_EQ(SetFile("replaced.wav"), 0);
  ASSERT_EQ(Read("Hello."), 0);
  ASSERT_EQ(SetFile("kept.wav"), 0);  // replaces the uncompleted one
  ASSERT_EQ(Read("Hello."), 0);
  ASSERT_EQ(Complete(), 0);

  // A failed read gives its file up; completing it then says so.
  ASSERT_EQ(SetFile("failed.wav"), 0);
  // This read succeeds, so the file already holds speech when the next one fails and has to be
  // given up as a whole.
  ASSERT_EQ(Read("Hello."), 0);
  std::string missing = dir.File("missing.txt");
  // The failure is in the text, not in the destination, yet it costs the open file.
  ASSERT_EQ(ttsRead(instance, missing.c_str(), TTS6_INPUT_FILE, 0, 0, 2), TTS6_E_TEXT_FILE);
  EXPECT_EQ(std::string(ttsGetError(instance)),
            "cannot read text file \"" + missing + "\": No such file or directory\n");
  // Without this error a caller who missed the failed read would take the file for finished. The
  // message names the abandoned file, so it can be told which one was lost.
  EXPECT_EQ(Complete(), TTS6_E_NO_DESTINATION);
  EXPECT_EQ(std::string(ttsGetError(instance)),
            "no sound file to complete: a failed read abandoned \"" + dir.File("failed.wav") + "\"\n");

  // Releasing the session abandons what is open.
  ASSERT_EQ(SetFile("released.wav"), 0);
  ASSERT_EQ(Read("Hello."), 0);
  ASSERT_EQ(ttsDeleteSession(nullptr), 0);
  // One look at the directory covers the three abandoned files: the replaced one, the failed one
  // and the one open when the session was released.
  EXPECT_EQ(dir.List(), std::vector<std::string>{"kept.wav"});
}

TEST_F(Gen6Engine, OnlyATextFilesNameReplacesAnExistingFile) {
  OpenVoice();
  // Its name gives "story.wav", the one name that a read of this text file may replace.
  dir.Write("story.txt", "Once upon a time.");
  struct Case {
    const char* label;
    int32_t inputKind;
    bool takenBeforeSet;  // else while the destination is open
    int code;
    const char* why;  // after the name in the message
  };
  // The four cases cross the kind of input with the moment the name is taken. Only the kind
  // decides whether the file is replaced; the moment changes just the wording, "exists" or
  // "appeared meanwhile".
  const Case cases[] = {
      {"message, name taken before", TTS6_INPUT_TEXT, true, TTS6_E_NAME_TAKEN, "exists"},
      {"message, name taken meanwhile", TTS6_INPUT_TEXT, false, TTS6_E_NAME_TAKEN, "appeared meanwhile"},
      {"text file, existing file", TTS6_INPUT_FILE, true, 0, ""},
      {"text file, name taken meanwhile", TTS6_INPUT_FILE, false, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string text = c.inputKind == TTS6_INPUT_FILE ? dir.File("story.txt") : "Once upon a time.";
    if (c.takenBeforeSet) dir.Write("story.wav", "another file");
    // Succeeds even where the name is already taken, since what will be read is not known yet: a
    // text file may replace it, a message may not.
    ASSERT_EQ(SetFile("story.wav"), 0);
    ASSERT_EQ(ttsRead(instance, text.c_str(), c.inputKind, 0, 0, TTS6_READ_SYNC), 0) << ttsGetError(instance);
    // Written after the read but before completion, as another program might do while the
    // destination is open.
    if (!c.takenBeforeSet) dir.Write("story.wav", "another file");
    // This is where a taken name is reported, after the speech has been made.
    EXPECT_EQ(Complete(), c.code);
    if (c.code == 0) {
      // "another file" is no sound file, so a readable length shows that it was replaced.
      EXPECT_GT(ReadSoundFile(dir.File("story.wav")).seconds(), 0.5);
    } else {
      EXPECT_EQ(std::string(ttsGetError(instance)),
                "sound file \"" + dir.File("story.wav") + "\" " + c.why + ", not overwritten\n");
      // The other file's bytes must be untouched after the refusal.
      EXPECT_EQ(dir.Read("story.wav"), "another file");
    }
    // Holds after a refusal too: the speech that could not take its name is not left under
    // another.
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"story.txt", "story.wav"}));
    // Frees the name, or the next case would start with it taken whatever its takenBeforeSet says.
    std::remove(dir.File("story.wav").c_str());
  }
}

TEST_F(Gen6Engine, LineModeMakesEveryLineASentenceWithAPause) {
  OpenVoice("Serevino");
  // The lines have no punctuation, so in plain mode nothing but the line breaks could mark where a
  // sentence ends.
  const std::string text = "Hello world\nGood morning\nGood night";
  double plain = SpeakFile("plain.wav", text, TTS6_READ_PLAIN).seconds();
  double lines = SpeakFile("lines.wav", text, TTS6_READ_LINES).seconds();
  // There are two breaks between the three lines, so the 0.8 s come to about 0.4 s of added time
  // for each.
  EXPECT_GT(lines, plain + 0.8);
}

TEST_F(Gen6Engine, TextFileAndMessageSpeakAlike) {
  OpenVoice();
  // The same text in two encodings: "é" is the two bytes C3 A9 in UTF-8 and the single byte E9 in
  // Latin-1, which is not valid UTF-8 before a space.
  SpeakFile("message.wav", "Caf\xC3\xA9 au lait.");
  dir.Write("text.txt", "Caf\xE9 au lait.");  // Latin-1
  ASSERT_EQ(SetFile("file.wav"), 0);
  ASSERT_EQ(ttsRead(instance, dir.File("text.txt").c_str(), TTS6_INPUT_FILE, 0, 0, 2), 0) << ttsGetError(instance);
  ASSERT_EQ(Complete(), 0);
  // Compares whole files, header included. With EXPECT_TRUE a failure does not print their bytes,
  // as EXPECT_EQ would.
  EXPECT_TRUE(dir.Read("file.wav") == dir.Read("message.wav"));
  // A stray Latin-1 byte in a message reads the same as well.
  SpeakFile("latin1.wav", "Caf\xE9 au lait.");
  EXPECT_TRUE(dir.Read("latin1.wav") == dir.Read("message.wav"));
}

// Announced reads are synthesized and resampled ahead in other threads; the
// files are those of reads that were not announced: a file whose first read
// was announced, reads appended after it, a long message, the voice's rate
// changed after the announcement, and another voice's read before it.
TEST_F(Gen6Engine, AnnouncedReadsWriteWhatUnannouncedOnesWrite) {
  // Has a line break, a blank line and a last line without a break, so that line mode is also
  // compared on a longer text.
  const std::string chapter = "One line of a chapter.\nAnother line.\n\nThe last line, after a blank one.";
  // Listed in the order in which the texts are read below. The read mode must be that of the later
  // read, hence TTS6_READ_LINES for the chapter.
  const struct {
    const char* text;
    int32_t readMode;
  } ahead[] = {{"Good morning.", TTS6_READ_PLAIN},       {"First of two.", TTS6_READ_PLAIN},
               {"Second of two.", TTS6_READ_PLAIN},      {chapter.c_str(), TTS6_READ_LINES},
               {"After another voice.", TTS6_READ_PLAIN}, {"Announced at 8000 Hz.", TTS6_READ_PLAIN}};
  // The same steps run twice, first without announcements and then with them. The tag keeps the
  // files of the two rounds apart, so that they can be compared in pairs at the end.
  for (bool announce : {false, true}) {
    const std::string tag = announce ? "announced-" : "plain-";
    OpenVoice("kal16", 8000, "u");
    if (announce) {
      // Announced only after the voice is open, and all at once, so later texts may be worked on
      // while earlier ones are still being read.
      for (const auto& read : ahead) ASSERT_EQ(ttsAnnounce(instance, read.text, TTS6_INPUT_TEXT, read.readMode), 0);
    }
    SpeakFile(tag + "one.wav", "Good morning.");
    // Two announced reads go into one file, so they have to be joined in the order of the reads,
    // whichever is ready first.
    ASSERT_EQ(SetFile(tag + "two.wav"), 0);
    ASSERT_EQ(Read("First of two."), 0);
    ASSERT_EQ(Read("Second of two."), 0);
    ASSERT_EQ(Complete(), 0);
    SpeakFile(tag + "chapter.wav", chapter, TTS6_READ_LINES);
    ASSERT_EQ(SetFile(tag + "voices.wav"), 0);
    // The voice changes while the file is open; rate and coding stay the same, so both voices can
    // write to it. This read was not announced and comes before one that was.
    OpenVoice("kal", 8000, "u");
    ASSERT_EQ(Read("In another voice."), 0);
    OpenVoice("kal16", 8000, "u");
    ASSERT_EQ(Read("After another voice."), 0);
    ASSERT_EQ(Complete(), 0);
    // The text was announced with the voice at 8000 Hz but is read at 16000 Hz: sound prepared for
    // the old rate must not end up in the file.
    OpenVoice("kal16", 16000, "u");
    SpeakFile(tag + "rate.wav", "Announced at 8000 Hz.");
    if (announce) {
      // The opposite change: announced at 16000 Hz, then read at 8000 Hz.
      ASSERT_EQ(ttsAnnounce(instance, "Announced at 16000 Hz.", TTS6_INPUT_TEXT, TTS6_READ_PLAIN), 0);
    }
    OpenVoice("kal16", 8000, "u");
    SpeakFile(tag + "back.wav", "Announced at 16000 Hz.");
  }
  for (const char* name : {"one.wav", "two.wav", "chapter.wav", "voices.wav", "rate.wav", "back.wav"}) {
    // Equal bytes show that announcing changes when the work is done and not what is written.
    EXPECT_TRUE(dir.Read(std::string("announced-") + name) == dir.Read(std::string("plain-") + name)) << name;
  }
}

TEST_F(Gen6Engine, BlankMessageGivesAShortValidFile) {
  OpenVoice();
  SoundFile file = SpeakFile("blank.wav", "  \t ");
  ASSERT_TRUE(file.opened);
  // A text of blanks alone is no error: it gives a short file, longer than 0.1 s, rather than an
  // empty one.
  EXPECT_GT(file.seconds(), 0.1);
  EXPECT_LT(file.seconds(), 0.5);
}

TEST_F(Gen6Engine, RefusesBadVoicesAndDestinationsNamingTheValue) {
  struct VoiceCase {
    const char* name;
    uint32_t rate;
    const char* coding;
    int code;
    const char* message;
  };
  // Each row has one bad value and is otherwise valid, so the code and message can only come from
  // that value.
  const VoiceCase voices[] = {
      {"Nobody", 16000, "l", TTS6_E_VOICE, "unknown voice or persona \"Nobody\"\n"},
      {"Narvo", 22050, "l", TTS6_E_RATE, "sample rate 22050 Hz is not supported: use 8000 or 16000 Hz\n"},
      {"Narvo", 8000, "x", TTS6_E_CODING,
       "coding \"x\" is not supported: use \"a\" (A-law), \"u\" (Mu-law) or \"l\" (linear)\n"},
  };
  for (const VoiceCase& c : voices) {
    EXPECT_EQ(ttsNewVoice(&voice, instance, c.name, c.rate, c.coding), c.code) << c.name;
    EXPECT_STREQ(ttsGetError(instance), c.message);
  }
  // The refused voices above have opened nothing, so there is still no voice to write a file for.
  EXPECT_EQ(SetFile("a.wav"), TTS6_E_NO_VOICE);

  // From here on a voice is open in Mu-law, the coding that the destinations below must agree
  // with.
  OpenVoice("Narvo", 8000, "u");
  struct DestinationCase {
    const char* destination;
    std::string name;
    const char* coding;
    int code;
    std::string mentioned;
  };
  // The two codings fail differently: "l" is a known one that is not the voice's, "z" is none at
  // all. Likewise "xyz" is an unknown extension, while "wma" is reported as unavailable.
  const DestinationCase destinations[] = {
      {"OrvAudioFile", "a.wav", "l", TTS6_E_CODING, "coding \"l\" differs from the voice's coding \"u\"\n"},
      {"OrvAudioFile", "a.wav", "z", TTS6_E_CODING, "coding \"z\" is not supported"},
      {"OrvAudioDisk", "a.wav", "u", TTS6_E_DESTINATION, "unknown audio destination \"OrvAudioDisk\""},
      {"OrvAudioFile", "a.xyz", "u", TTS6_E_EXTENSION, "xyz"},
      {"OrvAudioFile", "a.wma", "u", TTS6_E_UNAVAILABLE, "wma"},
      {"OrvAudioFile", "nowhere/a.wav", "u", TTS6_E_NO_DIRECTORY, dir.File("nowhere")},
  };
  for (const DestinationCase& c : destinations) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ttsSetAudio(instance, c.destination, dir.File(c.name).c_str(), c.coding, 0), c.code);
    // Looks for a part of the message, since some rows give only the word or path that has to be
    // named.
    EXPECT_NE(std::string(ttsGetError(instance)).find(c.mentioned), std::string::npos) << ttsGetError(instance);
    // A refused destination is not kept half open: the next read finds none.
    EXPECT_EQ(Read("Hello."), TTS6_E_NO_DESTINATION);
  }
  // None of the refusals may leave a file or create the directory "nowhere".
  EXPECT_TRUE(dir.List().empty());
}

// The Flite and HTS voices share the process's worker threads; eSpeak NG
// speaks in the caller's thread only.
TEST_F(Gen6Engine, ReportsTheThreadsThatSynthesizeTheVoiceOpenNow) {
  int32_t threads = 0;
  // Asked before a voice is opened, as the answer depends on the voice.
  EXPECT_EQ(ttsGetSynthesisThreads(instance, &threads), TTS6_E_NO_VOICE);
  EXPECT_STREQ(ttsGetError(instance), "no voice is open on the instance\n");
  EXPECT_EQ(ttsGetSynthesisThreads(instance, nullptr), TTS6_E_ARGUMENT);
  // The address of a local variable stands for a handle that the engine never gave out. It must be
  // refused as a handle, not used as one.
  EXPECT_EQ(ttsGetSynthesisThreads(reinterpret_cast<TTS6Instance>(&threads), &threads), TTS6_E_HANDLE);
  OpenVoice("rms", 8000, "u");
  int32_t flite = 0;
  ASSERT_EQ(ttsGetSynthesisThreads(instance, &flite), 0);
  EXPECT_GE(flite, 1);
  OpenVoice("slt-hts", 8000, "u");
  ASSERT_EQ(ttsGetSynthesisThreads(instance, &threads), 0);
  // Equal to Flite's count because the two share the workers; the number itself depends on the
  // machine, so it is not fixed here.
  EXPECT_EQ(threads, flite);
  OpenVoice("de", 8000, "u");
  ASSERT_EQ(ttsGetSynthesisThreads(instance, &threads), 0);
  EXPECT_EQ(threads, 1);
}

TEST_F(Gen6Engine, RefusesReadArgumentsItDoesNotKnow) {
  OpenVoice();
  // Voice and destination are in place, so that a refusal can come only from the arguments of the
  // read.
  ASSERT_EQ(SetFile("a.wav"), 0);
  struct Case {
    int32_t inputKind, readMode, reserved, completion;
    int code;
    const char* message;
  };
  // Each row changes one argument from the accepted set 1, 0, 0, 2, so the message shows which one
  // was looked at.
  const Case cases[] = {
      {3, 0, 0, 2, TTS6_E_READ_MODE, "input kind 3 is not supported: use 1 (text) or 2 (text file)\n"},
      {1, 1, 0, 2, TTS6_E_READ_MODE, "read mode 1 is not supported: use 0 (plain) or 10 (line by line)\n"},
      {1, 0, 0, 1, TTS6_E_READ_MODE, "completion 1 is not supported: use 2 (synchronous)\n"},
      {1, 0, 7, 2, TTS6_E_ARGUMENT, "the fifth argument of ttsRead must be 0\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ttsRead(instance, "Hello.", c.inputKind, c.readMode, c.reserved, c.completion), c.code);
    EXPECT_STREQ(ttsGetError(instance), c.message);
  }
  // A missing text is an error of its own, unlike the blank message above, which gives a file.
  EXPECT_EQ(ttsRead(instance, nullptr, 1, 0, 0, 2), TTS6_E_ARGUMENT);
}

TEST(Gen6EngineHandles, UnknownAndReleasedHandlesAreRefused) {
  TTS6Instance instance = nullptr;
  ASSERT_EQ(ttsNewInstance(&instance, nullptr, nullptr), 0);
  // The second argument must be null; any other pointer is refused. The instance made before stays
  // usable, as the next read complains of the voice and not of the handle.
  EXPECT_EQ(ttsNewInstance(&instance, &instance, nullptr), TTS6_E_ARGUMENT);
  EXPECT_EQ(ttsRead(instance, "Hello.", 1, 0, 0, 2), TTS6_E_NO_VOICE);
  EXPECT_STREQ(ttsGetError(instance), "no voice is open on the instance\n");
  ASSERT_EQ(ttsDeleteSession(nullptr), 0);
  TTS6Voice voice = nullptr;
  // After the session is released the old pointer is only a number that must be recognised as no
  // longer valid.
  EXPECT_EQ(ttsNewVoice(&voice, instance, "Narvo", 16000, "l"), TTS6_E_HANDLE);
  // The error can still be asked for with the released handle, so a caller can learn why the call
  // failed.
  EXPECT_STREQ(ttsGetError(instance), "unknown or released instance handle\n");
}

// ALSA's "default" device routed into a file, for as long as it lives.
class RecordingSoundCard {
 public:
  // Writes an ALSA configuration whose "default" device copies what is played into the recording
  // as raw samples and passes it on to a null device, so no sound hardware is needed.
  explicit RecordingSoundCard(const TempDir& dir, const std::string& recording) {
    dir.Write("asound.conf", "pcm.!default {\n  type file\n  slave.pcm { type null }\n  file \"" + recording +
                                 "\"\n  format \"raw\"\n}\n");
    // Has to be set before the engine opens the device. It points into the given directory, which
    // must therefore outlive this object.
    setenv("ALSA_CONFIG_PATH", dir.File("asound.conf").c_str(), 1);
  }
  // Later tests in the same process would otherwise still play into the recording.
  ~RecordingSoundCard() { unsetenv("ALSA_CONFIG_PATH"); }
};

TEST_F(Gen6Engine, SoundCardPlaysEachReadToItsEnd) {
  // Declared before the card, so it is destroyed after it. Being separate from "dir", it keeps the
  // recording out of the check that no sound file was written.
  TempDir alsa;
  RecordingSoundCard card(alsa, alsa.File("played.raw"));
  OpenVoice("Narvo", 16000, "l");
  ASSERT_EQ(ttsSetAudio(instance, TTS6_AUDIO_BOARD, nullptr, "l", 0), 0) << ttsGetError(instance);
  ASSERT_EQ(Read("Good morning."), 0) << ttsGetError(instance);
  // Raw samples have no header, so the format is given here and must match the voice opened above.
  // The recording is looked at right after the read, which works only if the read returns once the
  // sound has been played.
  SoundFile played = ReadSoundFile(alsa.File("played.raw"), SF_FORMAT_RAW | SF_FORMAT_PCM_16, 16000, 1);
  EXPECT_GT(played.seconds(), 0.5);
  EXPECT_GT(played.rms(), 300);
  ASSERT_EQ(Read("Good night."), 0);  // the card stays the destination
  // The recording goes on growing: the second read adds more than 0.5 s to the first without the
  // destination being set again.
  EXPECT_GT(ReadSoundFile(alsa.File("played.raw"), SF_FORMAT_RAW | SF_FORMAT_PCM_16, 16000, 1).seconds(),
            played.seconds() + 0.5);
  EXPECT_TRUE(dir.List().empty());
}

TEST_F(Gen6Engine, NoUsableSoundCardIsAnErrorAtSetAudio) {
  TempDir alsa;
  // Points "default" at hardware card 9, which the test takes to be absent, so that opening the
  // device fails even on a machine that has a sound card.
  alsa.Write("asound.conf", "pcm.!default {\n  type hw\n  card 9\n}\n");
  setenv("ALSA_CONFIG_PATH", alsa.File("asound.conf").c_str(), 1);
  OpenVoice();
  EXPECT_EQ(ttsSetAudio(instance, TTS6_AUDIO_BOARD, nullptr, "l", 0), TTS6_E_SOUND_CARD);
  // Copied before the later read, which sets an error of its own.
  std::string message = ttsGetError(instance);
  unsetenv("ALSA_CONFIG_PATH");
  // The wording is left open; it must be more than a few characters and end in a newline like the
  // other messages.
  EXPECT_GT(message.size(), 10u);
  EXPECT_EQ(message.back(), '\n');
  // As with refused files, no destination is left after the failure.
  EXPECT_EQ(Read("Hello."), TTS6_E_NO_DESTINATION);
}

TEST(Gen6EngineVersion, NamesTheEngineAndItsBackends) {
  // The call is given no length, so the buffer must have the size that the header defines.
  char buffer[TTS6_VERSION_BUFFER_SIZE];
  ASSERT_EQ(ttsGetVersionInfo(buffer), 0);
  std::string version = buffer;
  // Searching backwards from position 0 can match only at the start, so this checks the prefix.
  // The backends may stand anywhere after it.
  EXPECT_EQ(version.rfind("OrvTTS6 ", 0), 0u) << version;
  EXPECT_NE(version.find("Flite 2"), std::string::npos) << version;
  EXPECT_NE(version.find("hts_engine API 1.10"), std::string::npos) << version;
  EXPECT_NE(version.find("eSpeak NG 1"), std::string::npos) << version;
}

TEST(Gen6EngineSilence, WritesNothingToTheConsole) {
  TempDir dir;
  // The results inside are ignored on purpose: calls that fail are mixed with calls that work, and
  // what counts is that neither kind prints.
  std::string printed = ConsoleOutputOf([&] {
    TTS6Instance instance = nullptr;
    TTS6Voice voice = nullptr;
    ttsNewInstance(&instance, nullptr, nullptr);
    ttsNewVoice(&voice, instance, "Nobody", 16000, "l");
    ttsNewVoice(&voice, instance, "it", 16000, "l");
    ttsSetAudio(instance, TTS6_AUDIO_FILE, dir.File("a.wav").c_str(), "l", 0);
    // A control character and a byte that is not valid UTF-8, read line by line, may draw warnings
    // from the libraries below the engine.
    ttsRead(instance, "Ciao \x01\xFF a tutti.\nBuona notte.", 1, 10, 0, 2);
    // Fails on the missing text file; the error belongs in ttsGetError and not on the console.
    ttsRead(instance, dir.File("missing").c_str(), 2, 0, 0, 2);
    ttsSetAudio(instance, TTS6_AUDIO_FILE, dir.File("a.asf").c_str(), "l", 0);
    // Kept inside the captured part, so that releasing the engine is checked for output as well.
    ttsDeleteSession(nullptr);
  });
  EXPECT_EQ(printed, "");
}

}  // namespace
