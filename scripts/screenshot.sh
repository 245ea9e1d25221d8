#!/usr/bin/env bash
# Renders the game to a PNG without a display.
#
#   scripts/screenshot.sh OUT.png [FRAMES] [more pearlfall options, e.g. --scene Main]
#
# The game draws offscreen through SDL's "offscreen" video driver, which gets an OpenGL ES context from
# Mesa's EGL with no display at all. Where that driver cannot give a context, the same command runs
# again under a virtual X display (xvfb-run, Mesa's software renderer).
set -euo pipefail
out=${1:?usage: scripts/screenshot.sh OUT.png [FRAMES] [pearlfall options]}
frames=${2:-60}
shift $(($# >= 2 ? 2 : 1))
bin=${PEARLFALL_BIN:-$(dirname "$0")/../build/pearlfall}

if "$bin" --screenshot "$out" --frames "$frames" "$@"; then
  exit 0
fi
if command -v xvfb-run >/dev/null 2>&1; then
  echo "screenshot: trying again under xvfb-run" >&2
  SDL_VIDEODRIVER=x11 exec xvfb-run -a -s "-screen 0 1280x1024x24" "$bin" --screenshot "$out" --frames "$frames" "$@"
fi
exit 1
