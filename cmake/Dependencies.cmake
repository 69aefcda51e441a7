# Every library the build needs, found once. Each becomes an imported target
# named after what it is, which the folders link by that name.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

# Sound files, resampling, the sound card, eSpeak NG: pkg-config modules.
pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET GLOBAL sndfile)
pkg_check_modules(SOXR REQUIRED IMPORTED_TARGET GLOBAL soxr)
pkg_check_modules(ALSA REQUIRED IMPORTED_TARGET GLOBAL alsa)
pkg_check_modules(ESPEAK_NG REQUIRED IMPORTED_TARGET GLOBAL espeak-ng)
add_library(dep::sndfile ALIAS PkgConfig::SNDFILE)
add_library(dep::soxr ALIAS PkgConfig::SOXR)
add_library(dep::alsa ALIAS PkgConfig::ALSA)
add_library(dep::espeak_ng ALIAS PkgConfig::ESPEAK_NG)

# The formats libsndfile cannot write with the same bytes every run: Ogg Opus
# (libopusenc), Ogg Vorbis (libvorbisenc over libogg), G.722 (spandsp).
pkg_check_modules(OPUSENC REQUIRED IMPORTED_TARGET GLOBAL libopusenc)
pkg_check_modules(VORBISENC REQUIRED IMPORTED_TARGET GLOBAL vorbisenc vorbis ogg)
pkg_check_modules(SPANDSP REQUIRED IMPORTED_TARGET GLOBAL spandsp)
add_library(dep::opusenc ALIAS PkgConfig::OPUSENC)
add_library(dep::vorbisenc ALIAS PkgConfig::VORBISENC)
add_library(dep::spandsp ALIAS PkgConfig::SPANDSP)

# The user's pronunciation lexicons (PLS, XML).
pkg_check_modules(EXPAT REQUIRED IMPORTED_TARGET GLOBAL expat)
add_library(dep::expat ALIAS PkgConfig::EXPAT)
# ICU: case folding of the lexicon's words, numbers in words (spell-out rules).
pkg_check_modules(ICU REQUIRED IMPORTED_TARGET GLOBAL icu-uc icu-i18n)
add_library(dep::icu ALIAS PkgConfig::ICU)

# speechbatch: its manifest and reports (JSON), its files' SHA-256.
pkg_check_modules(JANSSON REQUIRED IMPORTED_TARGET GLOBAL jansson)
pkg_check_modules(NETTLE REQUIRED IMPORTED_TARGET GLOBAL nettle)
add_library(dep::jansson ALIAS PkgConfig::JANSSON)
add_library(dep::nettle ALIAS PkgConfig::NETTLE)

# hts_engine ships no pkg-config file.
find_library(HTS_ENGINE_LIBRARY HTSEngine REQUIRED)
find_path(HTS_ENGINE_INCLUDE_DIR HTS_engine.h REQUIRED)
add_library(dep::hts_engine INTERFACE IMPORTED GLOBAL)
target_link_libraries(dep::hts_engine INTERFACE ${HTS_ENGINE_LIBRARY} m)
target_include_directories(dep::hts_engine INTERFACE ${HTS_ENGINE_INCLUDE_DIR})

# Flite neither: its core, the English language and lexicon, and each voice.
# dep::flite_<voice> brings the voice with what it needs.
find_library(FLITE_LIBRARY flite REQUIRED)
find_library(FLITE_USENGLISH_LIBRARY flite_usenglish REQUIRED)
find_library(FLITE_CMULEX_LIBRARY flite_cmulex REQUIRED)
add_library(dep::flite INTERFACE IMPORTED GLOBAL)
target_link_libraries(dep::flite INTERFACE ${FLITE_USENGLISH_LIBRARY} ${FLITE_CMULEX_LIBRARY} ${FLITE_LIBRARY} m)
set(SBM_FLITE_VOICES kal kal16 rms slt awb)
foreach(voice ${SBM_FLITE_VOICES})
  find_library(FLITE_${voice}_LIBRARY flite_cmu_us_${voice} REQUIRED)
  add_library(dep::flite_${voice} INTERFACE IMPORTED GLOBAL)
  target_link_libraries(dep::flite_${voice} INTERFACE ${FLITE_${voice}_LIBRARY} dep::flite)
endforeach()

# Tests and benchmarks only: loudness measurement and GoogleTest.
pkg_check_modules(EBUR128 REQUIRED IMPORTED_TARGET GLOBAL libebur128)
add_library(dep::ebur128 ALIAS PkgConfig::EBUR128)
find_package(GTest REQUIRED)
