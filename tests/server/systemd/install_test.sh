#!/usr/bin/env bash
# `cmake --install` puts the servers, rankctl, the systemd units and the README where a package would,
# and systemd reads every unit without a complaint (unknown keys are only warned about, so any word
# from it fails this test). Without systemd-analyze only the files are checked.
#   install_test.sh BUILD_DIR
set -euo pipefail
build="$1"
stage="$(mktemp -d)"
trap 'rm -rf "$stage"' EXIT

DESTDIR="$stage/root" cmake --install "$build" >/dev/null
prefix="$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")"
root="$stage/root$prefix"
for file in bin/glimmerdeep-rankd bin/glimmerdeep-recommendd bin/glimmerdeep-rankctl \
    lib/systemd/system/glimmerdeep-rankd.service lib/systemd/system/glimmerdeep-rankd@.service \
    lib/systemd/system/glimmerdeep-recommendd.service share/doc/glimmerdeep-server/README.md; do
    if [ ! -e "$root/$file" ]; then
        echo "install_test: $file was not installed under $prefix" >&2
        exit 1
    fi
done
for unit in "$root"/lib/systemd/system/*.service; do
    if ! grep -q "^ExecStart=$prefix/bin/glimmerdeep-" "$unit" || ! grep -q '^DynamicUser=yes' "$unit"; then
        echo "install_test: $unit does not start the installed program in its sandbox" >&2
        exit 1
    fi
done

if ! command -v systemd-analyze >/dev/null ||
    { [ ! -e /usr/lib/systemd/system/sysinit.target ] && [ ! -e /lib/systemd/system/sysinit.target ]; }; then
    echo "install_test: no systemd here; the units' syntax is not checked"
    exit 0
fi
# The units name the installed programs; point them at the staged copies, and name one instance of the
# template.
mkdir "$stage/units"
for unit in "$root"/lib/systemd/system/*.service; do
    name="$(basename "$unit")"
    [ "$name" = "glimmerdeep-rankd@.service" ] && name="glimmerdeep-rankd@1.service"
    sed "s|^ExecStart=$prefix/bin/|ExecStart=$root/bin/|" "$unit" >"$stage/units/$name"
done
said="$(systemd-analyze verify "$stage"/units/*.service 2>&1)" || true
if [ -n "$said" ]; then
    echo "install_test: systemd-analyze says:" >&2
    echo "$said" >&2
    exit 1
fi
echo "install_test: installed files and units are sound"
