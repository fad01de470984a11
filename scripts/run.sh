#!/usr/bin/env bash
# Builds and installs the run-time folder in out/, then renders the built-in
# demo: colour bars dissolving into a blue matte under a superimposed bars
# picture whose green is keyed out and which fades in, over a tone that
# fades out. Prints where the movie is and how to play it.
# Extra arguments go to scendra render (for example --size 1920x1080).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build --parallel "$(nproc)"
cmake --install build --prefix out >/dev/null
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
movie=out/demo.avi
HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DOCUMENTS_DIR="$home/Documents" \
  XDG_RUNTIME_DIR="$home/run" out/scendra render -o "$movie" --size 640x480 --rate 25 \
  --audio-format 48000:16:stereo \
  --video bars:,len=4 \
  --video matte:2040C0,track=b,at=3,len=4 \
  --transition dissolve,at=3,len=1 \
  --super bars:,at=1,len=5,key=green,opacity=0@0/100@1 \
  --audio tone:,len=7,gain=100@0/100@5/0@7 \
  "$@"
echo "The demo is in $(pwd)/$movie (7 s, 640x480, 25 frames a second, 48 kHz stereo)."
echo "Play it with any movie player, for example: mpv $movie   (or: ffplay $movie, vlc $movie)"
