#include "status.h"

namespace orvtts {

const char* DescribeErrorCode(int code) {
  switch (static_cast<ErrorCode>(code)) {
    case ErrorCode::Ok: return "no error\n";
    case ErrorCode::Argument: return "a required argument is missing or out of range\n";
    case ErrorCode::NoMemory: return "out of memory\n";
    case ErrorCode::Handle: return "unknown or released engine handle\n";
    case ErrorCode::Voice: return "unknown voice or persona\n";
    case ErrorCode::Language: return "unknown language\n";
    case ErrorCode::Rate: return "sample rate not supported\n";
    case ErrorCode::Coding: return "coding not supported\n";
    case ErrorCode::Channels: return "channel count not supported\n";
    case ErrorCode::Destination: return "unknown audio destination\n";
    case ErrorCode::Extension: return "file extension of no known sound file format\n";
    case ErrorCode::Unavailable: return "sound file format not available on this platform\n";
    case ErrorCode::NoDirectory: return "the sound file's directory does not exist\n";
    case ErrorCode::NotWritable: return "the sound file's directory, or the file it would replace, cannot be written\n";
    case ErrorCode::NoDestination: return "no audio destination is set\n";
    case ErrorCode::Write: return "writing the sound file failed\n";
    case ErrorCode::DiskFull: return "no space left for the sound file\n";
    case ErrorCode::TextFile: return "the text file cannot be opened or read\n";
    case ErrorCode::Encoding: return "text encoding not supported\n";
    case ErrorCode::Synthesis: return "speech synthesis failed\n";
    case ErrorCode::SoundCard: return "no usable sound card, or playback failed\n";
    case ErrorCode::NoVoice: return "no voice or persona is loaded\n";
    case ErrorCode::ReadMode: return "read mode not supported\n";
    case ErrorCode::NameTooLong: return "file name too long\n";
    case ErrorCode::Resample: return "resampling failed\n";
    case ErrorCode::NameTaken: return "another file took the sound file's name meanwhile: not overwritten\n";
  }
  return "unknown error code\n";
}

}  // namespace orvtts
