#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the program and its tests need;
# packages already present are left alone, so a set-up machine pays nothing.
set -euo pipefail

packages=(
  # build
  build-essential cmake ninja-build pkg-config ccache
  # the fast linker the build picks when it is there (cmake/KvLinker.cmake)
  mold
  # libraries
  libsdl2-dev libepoxy-dev libegl-dev libgl-dev libtomlplusplus-dev nlohmann-json3-dev zlib1g-dev libssl-dev
  libpng-dev libspdlog-dev libfmt-dev libglm-dev robin-map-dev libfreetype-dev libfontconfig-dev libicu-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  # the window tests: X input made by the XTest extension
  libxtst-dev
  # what the program runs, and what its tests run it with
  curl tar unzip xdg-utils xclip python3 libegl-mesa0 libgl1-mesa-dri fonts-dejavu-core xvfb xauth
  # the zip reader's tests: packs archived by the tools players make them with
  zip libarchive-tools
  # fuzzing (fuzz/, built with -DKV_FUZZ=ON): Clang with libFuzzer and the sanitizers
  clang-14 libclang-rt-14-dev
)

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ $status == "install ok installed" ]] || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}" >&2
sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q >&2
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}" >&2
