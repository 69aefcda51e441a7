// SpeechBatchMaker6 with the real engine: the files it writes are sound files
// of the rate and coding asked for, holding speech.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "run_program.h"
#include "temp_dir.h"

namespace {

struct SpokenFile {
  std::string name;
  int sampleRate;
  int subtype;  // SF_FORMAT_PCM_16, SF_FORMAT_ALAW, SF_FORMAT_ULAW
};

struct EndToEndCase {
  std::string name;
  std::vector<std::string> args;  // before the input file
  std::vector<SpokenFile> files;
};

void PrintTo(const EndToEndCase& c, std::ostream* os) { *os << c.name; }

std::vector<EndToEndCase> Cases() {
  return {
      {"TypicalRun",
       {"-o", "msg"},
       {{"msg000.wav", 16000, SF_FORMAT_PCM_16}, {"msg001.wav", 16000, SF_FORMAT_PCM_16}}},
      {"ALaw", {"-c", "a", "-o", "alaw"}, {{"alaw000.wav", 8000, SF_FORMAT_ALAW},
                                           {"alaw001.wav", 8000, SF_FORMAT_ALAW}}},
      {"MuLaw", {"-c", "u", "-o", "mulaw"}, {{"mulaw000.wav", 8000, SF_FORMAT_ULAW},
                                             {"mulaw001.wav", 8000, SF_FORMAT_ULAW}}},
  };
}

class SpeechBatchMaker6EndToEnd : public testing::TestWithParam<EndToEndCase> {};

TEST_P(SpeechBatchMaker6EndToEnd, WritesSpeechFiles) {
  const EndToEndCase& c = GetParam();
  TempDir work;
  work.Write("in.txt", "Hello world\nGood morning\n");

  ProgramCall call;
  call.program = SBM6_PATH;
  call.args = c.args;
  call.args.push_back("in.txt");
  call.cwd = work.path();
  ProgramRun run = RunProgram(call);

  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("\n2 message files wrote\n"), std::string::npos) << run.err;

  std::vector<std::string> expectedNames = {"in.txt"};
  for (const SpokenFile& file : c.files) expectedNames.push_back(file.name);
  std::sort(expectedNames.begin(), expectedNames.end());
  EXPECT_EQ(work.List(), expectedNames);

  for (const SpokenFile& expected : c.files) {
    SCOPED_TRACE(expected.name);
    SF_INFO info = {};
    SNDFILE* sound = sf_open(work.File(expected.name).c_str(), SFM_READ, &info);
    ASSERT_NE(sound, nullptr) << sf_strerror(nullptr);
    EXPECT_EQ(info.samplerate, expected.sampleRate);
    EXPECT_EQ(info.channels, 1);
    EXPECT_EQ(info.format & SF_FORMAT_TYPEMASK, SF_FORMAT_WAV);
    EXPECT_EQ(info.format & SF_FORMAT_SUBMASK, expected.subtype);
    // A spoken phrase of two words lasts well over a quarter of a second.
    EXPECT_GT(info.frames, expected.sampleRate / 4);

    std::vector<double> samples(static_cast<size_t>(info.frames));
    sf_count_t read = sf_readf_double(sound, samples.data(), info.frames);
    sf_close(sound);
    ASSERT_EQ(read, info.frames);
    double energy = 0;
    for (double sample : samples) energy += sample * sample;
    EXPECT_GT(std::sqrt(energy / static_cast<double>(samples.size())), 0.01) << "silent";
  }
}

// A lexicon that cannot be read stops the program when the voice is opened,
// with the engine's code and its message naming the file and the reason.
TEST(SpeechBatchMaker6Lexicon, ARefusedLexiconStopsTheProgramWithTheEnginesMessage) {
  TempDir work;
  work.Write("in.txt", "Hello world\n");
  work.Write("bad.txt", "hello = /h\xCA\x94lo/\n");
  for (const char* lexicon : {"missing.pls", "bad.txt"}) {
    SCOPED_TRACE(lexicon);
    ProgramCall call;
    call.program = SBM6_PATH;
    call.args = {"-o", "msg", "in.txt"};
    call.cwd = work.path();
    call.env = {"ORVTTS_LEXICON=" + work.File(lexicon)};
    ProgramRun run = RunProgram(call);
    EXPECT_EQ(run.status, 28);
    EXPECT_NE(run.err.find("Program 2!\nVoice 1!\nVoice 2!\n\nFATAL ERROR opening Narvo voice\n"), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("pronunciation lexicon \"" + work.File(lexicon) + "\""), std::string::npos) << run.err;
    EXPECT_EQ(work.List(), (std::vector<std::string>{"bad.txt", "in.txt"}));
  }
}

INSTANTIATE_TEST_SUITE_P(Runs, SpeechBatchMaker6EndToEnd, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<EndToEndCase>& info) {
                           return info.param.name;
                         });

}  // namespace

// SSML lines are named after their words as written; a refused one is
// reported, writes nothing and is not counted, and the next is spoken.
TEST(SpeechBatchMaker6Ssml, NamesFromWordsAndRefusedLinesSkipped) {
  TempDir work;
  work.Write("in.txt",
             "<speak>Visit <sub alias=\"World Wide Web\">WWW</sub> <break time=\"300ms\"/>now.</speak>\n"
             "<speak>Press <voice name=\"x\">one</voice></speak>\n"
             "<speak><s>Call <say-as interpret-as=\"digits\">101</say-as>.</s></speak>\n");
  ProgramCall call;
  call.program = SBM6_PATH;
  call.args = {"in.txt"};
  call.cwd = work.path();
  ProgramRun run = RunProgram(call);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("SSML markup, column 14: <voice> is not supported\n"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("\n2 message files wrote\n"), std::string::npos) << run.err;
  EXPECT_EQ(work.List(), (std::vector<std::string>{"Call 101_.wav", "Visit WWW now_.wav", "in.txt"}));
}
