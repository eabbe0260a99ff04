#!/usr/bin/env bash
# Installs every Debian package that building, testing and benchmarking Loopdesk needs.
# Idempotent: when everything is present it only runs dpkg-query and returns.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config git ccache
  clang libclang-rt-14-dev clang-format clang-tidy
  # Qt 6 and its SQLite driver, multimedia on GStreamer
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6opengl6-dev
  qt6-multimedia-dev gstreamer1.0-plugins-good gstreamer1.0-plugins-bad
  # translations: lupdate and lrelease for ours, Qt's own catalogues for its dialogs' buttons
  qt6-l10n-tools qt6-translations-l10n
  # audio files
  libsndfile1-dev libvorbis-dev
  # loudness measurement (EBU R128)
  libebur128-dev
  # tempo estimation
  libaubio-dev
  # SHA-256 of backups and snapshots (libcrypto)
  libssl-dev
  # tests and benchmarks
  libsoxr-dev
  # icons drawn as SVG and rendered during the build; fonts for the offscreen platform
  librsvg2-bin fonts-dejavu-core
  # manual pages written during the build from the programs' --help and --version
  help2man
  # checking the desktop entry and the AppStream metainfo
  desktop-file-utils appstream
  # looking at the program headless
  xvfb imagemagick xauth xdotool openbox
  # the converter's tests on an emulated processor without AVX or FMA (scripts/oldcpu)
  qemu-user
  # the Debian package: dpkg-shlibdeps for its dependencies, lintian to check it
  dpkg-dev lintian
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "setup: installing ${missing[*]}" >&2
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
