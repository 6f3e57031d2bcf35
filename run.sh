#!/usr/bin/env bash
# Installs what is missing, builds, and starts tessel on the built-in simulated adapter.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install_packages.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No desktop found (DISPLAY is unset): starting on Qt's offscreen platform." >&2
  export QT_QPA_PLATFORM=offscreen
fi
exec build/out/tessel "$@"
