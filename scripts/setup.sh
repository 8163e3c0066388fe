#!/usr/bin/env bash
# Installs every Debian package the project needs to build, test and play. Safe to run again:
# it only asks apt for what is missing. Works as root or through sudo.
set -euo pipefail

packages=(
    # toolchain
    build-essential cmake ninja-build pkg-config git clang clang-format clang-tidy libclang-rt-14-dev
    # tests and benchmarks
    googletest libgtest-dev libgmock-dev libbenchmark-dev python3
    # storage and settings; Redis for the ranking server's shared store (its tests start their own)
    libsqlite3-dev sqlite3 nlohmann-json3-dev libssl-dev redis-server redis-tools libhiredis-dev
    # pictures, fonts, window, sound, network
    libpng-dev libjpeg-dev libfreetype-dev libfontconfig-dev
    libsdl2-dev libsdl2-mixer-dev libcurl4-openssl-dev
    fonts-liberation fonts-dejavu-core fonts-wqy-microhei
    # asset generator
    libcairo2-dev libpango1.0-dev libmp3lame-dev
    # headless window tests (ImageMagick takes their screenshots) and the Java bridge
    xvfb xauth xdotool x11-utils imagemagick openjdk-17-jdk-headless
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    echo "setup: all ${#packages[@]} packages present"
    exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi
echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
