// OnExisting: what a sound file does when its name is taken by the time the
// file is complete.
#ifndef ORVTTS_CORE_AUDIO_ON_EXISTING_H
#define ORVTTS_CORE_AUDIO_ON_EXISTING_H

namespace orvtts {

enum class OnExisting {
  Refuse,   // fail with ErrorCode::NameTaken and leave the other file alone
  Replace,  // replace it atomically, provided fopen(name, "w") could write it
};

}  // namespace orvtts

#endif
