# The Debian package of the three programs, their engines with their headers and
# pkg-config files, the manual pages and speechbatch-shard: `cpack -G DEB` in
# the build directory, or `cmake --build <build> --target package`.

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
stereo). speechbatch speaks a prompt table (CSV or TSV: a file name and the
words on each row) into named files through the generation-7 engine, and on
--update only the rows that changed. Both engines are built on Flite, the hts_engine API with the HTS voice
cmu_us_slt_arctic_hts, and eSpeak NG.")

# SpeechBatchMaker7's engine goes to the lib directory of the prefix the
# build was configured with: `make package` configures /usr, so that it lies
# in /usr/lib as the rest lies under /usr.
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
# What no library of the engines names: the HTS voice file they read.
set(CPACK_DEBIAN_PACKAGE_DEPENDS festvox-us-slt-hts)
# What speechbatch-shard runs the programs on other machines with (and
# merges speechbatch's manifests with).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "parallel, rsync, openssh-client, jq")
string(REGEX REPLACE "^/" "" sbm_engine_dir_in_package "${SBM_ENGINE_DIR}")
string(REGEX REPLACE "^/" "" sbm7_engine_dir_in_package "${SBM7_ENGINE_DIR}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${sbm_engine_dir_in_package} ${sbm7_engine_dir_in_package})

# Debian keeps the licence of every package in its copyright file.
set(sbm_copyright ${PROJECT_BINARY_DIR}/copyright)
file(WRITE ${sbm_copyright}
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: SpeechBatchMaker
Comment: The engines speak the HTS voice cmu_us_slt_arctic_hts (Debian's
 festvox-us-slt-hts; Copyright 2003 Carnegie Mellon University; licence
 CMU-voice below) through the hts_engine API library (Debian's libhtsengine1;
 Copyright 2001-2013 Nagoya Institute of Technology, 2001-2008 Tokyo Institute
 of Technology; licence BSD-3-clause below), and write for it full-context
 labels of the features that the voice's feat.list defines (Copyright
 2001-2010 Nagoya Institute of Technology, Department of Computer Science,
 2001-2008 Tokyo Institute of Technology, Interdisciplinary Graduate School of
 Science and Engineering; licence BSD-3-clause below).

Files: *
Copyright: 2026 the SpeechBatchMaker developers
License: GPL-3.0-or-later
 On Debian systems the full text of the GNU General Public License version 3
 is in /usr/share/common-licenses/GPL-3.

License: BSD-3-clause
 All rights reserved.
 .
 Redistribution and use in source and binary forms, with or
 without modification, are permitted provided that the following
 conditions are met:
 .
 - Redistributions of source code must retain the above copyright
   notice, this list of conditions and the following disclaimer.
 - Redistributions in binary form must reproduce the above
   copyright notice, this list of conditions and the following
   disclaimer in the documentation and/or other materials provided
   with the distribution.
 - Neither the name of the HTS working group nor the names of its
   contributors may be used to endorse or promote products derived
   from this software without specific prior written permission.
 .
 THIS SOFTWARE IS PROVIDED BY THE COPYRIGHT HOLDERS AND
 CONTRIBUTORS \"AS IS\" AND ANY EXPRESS OR IMPLIED WARRANTIES,
 INCLUDING, BUT NOT LIMITED TO, THE IMPLIED WARRANTIES OF
 MERCHANTABILITY AND FITNESS FOR A PARTICULAR PURPOSE ARE
 DISCLAIMED. IN NO EVENT SHALL THE COPYRIGHT OWNER OR CONTRIBUTORS
 BE LIABLE FOR ANY DIRECT, INDIRECT, INCIDENTAL, SPECIAL,
 EXEMPLARY, OR CONSEQUENTIAL DAMAGES (INCLUDING, BUT NOT LIMITED
 TO, PROCUREMENT OF SUBSTITUTE GOODS OR SERVICES; LOSS OF USE,
 DATA, OR PROFITS; OR BUSINESS INTERRUPTION) HOWEVER CAUSED AND ON
 ANY THEORY OF LIABILITY, WHETHER IN CONTRACT, STRICT LIABILITY,
 OR TORT (INCLUDING NEGLIGENCE OR OTHERWISE) ARISING IN ANY WAY
 OUT OF THE USE OF THIS SOFTWARE, EVEN IF ADVISED OF THE
 POSSIBILITY OF SUCH DAMAGE.

License: CMU-voice
 Copyright 2003 Carnegie Mellon University
                       All Rights Reserved.
 .
 Permission to use, copy, modify,  and licence this software and its
 documentation for any purpose, is hereby granted without fee,
 subject to the following conditions:
  1. The code must retain the above copyright notice, this list of
     conditions and the following disclaimer.
  2. Any modifications must be clearly marked as such.
  3. Original authors' names are not deleted.
 .
 THE AUTHORS OF THIS WORK DISCLAIM ALL WARRANTIES WITH REGARD TO
 THIS SOFTWARE, INCLUDING ALL IMPLIED WARRANTIES OF MERCHANTABILITY
 AND FITNESS, IN NO EVENT SHALL THE AUTHORS BE LIABLE FOR ANY
 SPECIAL, INDIRECT OR CONSEQUENTIAL DAMAGES OR ANY DAMAGES
 WHATSOEVER RESULTING FROM LOSS OF USE, DATA OR PROFITS, WHETHER IN
 AN ACTION OF CONTRACT, NEGLIGENCE OR OTHER TORTIOUS ACTION,
 ARISING OUT OF OR IN CONNECTION WITH THE USE OR PERFORMANCE OF
 THIS SOFTWARE.
")
install(FILES ${sbm_copyright} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${CPACK_PACKAGE_NAME})

# Keep build directories, sound files and the repository out of source packages.
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build[^/]*/" "/out/")

include(CPack)
