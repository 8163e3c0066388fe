#!/usr/bin/env bash
# Serves the ranking on 127.0.0.1:6600 from N glimmerdeep-rankd processes (default 2) sharing one local
# Redis, as several machines would share one; Ctrl-C (or SIGTERM) stops them all.
#   scripts/serve.sh [N]
# Redis keeps its data in $XDG_DATA_HOME/glimmerdeep/redis (or ~/.local/share/glimmerdeep/redis), with
# every write synced to disk before it is answered (appendonly yes, appendfsync always), and listens
# on 127.0.0.1:${GLIMMERDEEP_REDIS_PORT:-6601}, loopback only. Set GLIMMERDEEP_SERVE_NO_BUILD=1 to use
# the binaries as they are.
set -euo pipefail
cd "$(dirname "$0")/.."

count="${1:-2}"
if ! [[ "$count" =~ ^[1-9][0-9]?$ ]]; then
    echo "usage: scripts/serve.sh [N]   (N from 1 to 99 ranking servers, default 2)" >&2
    exit 2
fi
if [ -z "${GLIMMERDEEP_SERVE_NO_BUILD:-}" ]; then
    scripts/setup.sh
    scripts/build.sh dev --target glimmerdeep-rankd
fi
rankd=build/dev/apps/rankd/glimmerdeep-rankd

if [ -n "${XDG_DATA_HOME:-}" ]; then
    data="$XDG_DATA_HOME/glimmerdeep/redis"
elif [ -n "${HOME:-}" ]; then
    data="$HOME/.local/share/glimmerdeep/redis"
else
    echo "serve: neither XDG_DATA_HOME nor HOME is set; no place for Redis' data" >&2
    exit 1
fi
mkdir -p "$data"
port="${GLIMMERDEEP_REDIS_PORT:-6601}"

pids=()
stop_all() {
    trap - INT TERM EXIT
    # The ranking servers first, so that none is left answering without its store.
    for pid in "${pids[@]:1}"; do kill -TERM "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]:1}"; do wait "$pid" 2>/dev/null || true; done
    if [ "${#pids[@]}" -gt 0 ]; then
        kill -TERM "${pids[0]}" 2>/dev/null || true
        wait "${pids[0]}" 2>/dev/null || true
    fi
    echo "serve: stopped"
}
trap stop_all INT TERM EXIT

redis-server --bind 127.0.0.1 --port "$port" --dir "$data" --appendonly yes --appendfsync always \
    --save "" --daemonize no --protected-mode yes --loglevel warning &
pids+=("$!")
for _ in $(seq 100); do
    if [ "$(redis-cli -p "$port" ping 2>/dev/null)" = PONG ]; then break; fi
    if ! kill -0 "${pids[0]}" 2>/dev/null; then
        echo "serve: redis-server did not start (is port $port taken?)" >&2
        exit 1
    fi
    sleep 0.05
done

for i in $(seq "$count"); do
    "$rankd" --store "redis://127.0.0.1:$port/0" --reuse-port &
    pids+=("$!")
done
echo "serve: $count ranking servers on 127.0.0.1:6600 sharing redis://127.0.0.1:$port (data in $data); Ctrl-C stops"
# Until Ctrl-C, or until one of them ends (it says why in its log): then the others stop too.
wait -n "${pids[@]}" || true
