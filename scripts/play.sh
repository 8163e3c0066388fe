#!/usr/bin/env bash
# Installs what is missing, builds, starts the local ranking server and the recommendation service (with
# its sample apps, so that the more-games button appears) and opens the game in a window, on its start
# scene.
#   scripts/play.sh [game options...]     e.g. scripts/play.sh --language en, scripts/play.sh --mode 2
# Without a display (no DISPLAY or WAYLAND_DISPLAY) the game runs headless for ten seconds and saves its
# last frame as a picture, so the command still shows that everything works.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh dev
bin=build/dev/apps

# The ranking server with its embedded defaults (127.0.0.1:6600, database in the XDG data directory).
# One that is already running is left alone and reused.
rankd_pid=""
if ! (exec 3<>/dev/tcp/127.0.0.1/6600) 2>/dev/null; then
    "$bin/rankd/glimmerdeep-rankd" &
    rankd_pid=$!
fi

# The recommendation service with its defaults (127.0.0.1:6505, icons on 127.0.0.1:6506, three sample
# apps until an operator adds some); one already running is reused the same way.
recommendd_pid=""
if ! (exec 3<>/dev/tcp/127.0.0.1/6505) 2>/dev/null; then
    "$bin/recommendd/glimmerdeep-recommendd" &
    recommendd_pid=$!
fi

# Only what this script started is stopped at the end.
stop_services() {
    for pid in $rankd_pid $recommendd_pid; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
}
trap stop_services EXIT

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    "$bin/glimmerdeep/glimmerdeep" "$@"
else
    frame="${TMPDIR:-/tmp}/glimmerdeep-frame.png"
    echo "play: no display found; running headless for 600 frames, last frame in $frame"
    "$bin/glimmerdeep/glimmerdeep" --headless --frames 600 --save-frame "$frame" "$@"
fi
