#!/usr/bin/env bash
# Builds and installs the run-time folder in out/, then runs the program
# headless in a temporary home: start-up, the message loop, shut-down.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build --parallel "$(nproc)"
cmake --install build --prefix out >/dev/null
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DOCUMENTS_DIR="$home/Documents" \
  XDG_RUNTIME_DIR="$home/run" out/scendra --headless --quit-after-startup "$@"
