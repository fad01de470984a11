#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing.
#   scripts/deps.sh          g++ and the libraries of the tests and benchmarks
#   scripts/deps.sh --fuzz   clang too, for the libFuzzer targets
# libclang-rt-14-dev is always needed: its FuzzedDataProvider.h is read by
# the fuzz targets that the test suite builds to replay their corpora;
# locales holds the sources from which the text-record tests make a locale
# that writes numbers with ','; the FFmpeg libraries' -dev packages build the
# importer and compiler plug-ins over them (the build leaves those out when
# they are missing).
set -euo pipefail
packages=(cmake ninja-build g++ libgtest-dev libgmock-dev libbenchmark-dev libclang-rt-14-dev locales
  libavformat-dev libavcodec-dev libavutil-dev libswscale-dev libswresample-dev)
if [[ "${1:-}" == "--fuzz" ]]; then packages+=(clang); fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  sudo_cmd=()
  [[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q "${missing[@]}"
fi
