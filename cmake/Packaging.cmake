# The Debian package of both programs, their engines, headers and manual
# pages: `cpack -G DEB` in the build directory, or `cmake --build <build>
# --target package`.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME speechbatchmaker)
set(CPACK_PACKAGE_VENDOR "SpeechBatchMaker developers")
set(CPACK_PACKAGE_CONTACT "SpeechBatchMaker developers <maintainers@speechbatchmaker.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "batch text-to-speech: lines of text into sound files")
set(CPACK_PACKAGE_DESCRIPTION
  "Two command-line batch tools read one message per line, or one text-file
name per line, and have a speech engine speak each into a sound file of its
own: telephone prompts, announcements, course audio. SpeechBatchMaker6 drives
the generation-6 engine (8 or 16 kHz, A-law, Mu-law or linear, or the sound
card); SpeechBatchMaker7 drives the generation-7 engine (8 to 48 kHz, mono or
stereo). Both engines are built on Flite and eSpeak NG.")

set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# cpack packages what was built instead of building first, so that the
# package test can run it beside other tests. The top-level `make install` and
# `make package` build before they install.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")

# Dependencies come from the libraries the binaries load. SpeechBatchMaker6's
# engine lies in the package's own engine directory, not yet on the machine:
# shlibdeps is pointed there so that it resolves the engine rather than
# skipping it as missing.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
string(REGEX REPLACE "^/" "" sbm_engine_dir_in_package "${SBM_ENGINE_DIR}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${sbm_engine_dir_in_package})

# Debian keeps the licence of every package in its copyright file.
set(sbm_copyright ${PROJECT_BINARY_DIR}/copyright)
file(WRITE ${sbm_copyright}
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: SpeechBatchMaker

Files: *
Copyright: 2026 the SpeechBatchMaker developers
License: GPL-3.0-or-later
 On Debian systems the full text of the GNU General Public License version 3
 is in /usr/share/common-licenses/GPL-3.
")
install(FILES ${sbm_copyright} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${CPACK_PACKAGE_NAME})

# Keep build directories, sound files and the repository out of source packages.
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build[^/]*/" "/out/")

include(CPack)
