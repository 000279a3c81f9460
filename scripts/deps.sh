#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the tests, the touch keyboard
# (Onboard), the screen-reader test (the AT-SPI bus and its Python bindings),
# the fuzz targets (clang with libFuzzer) and the Debian package with its
# checks need, only when missing.
set -euo pipefail
packages=(cmake ninja-build g++ qt6-base-dev qt6-image-formats-plugins libgl-dev
          libdeflate-dev libgtest-dev libgmock-dev libbenchmark-dev fonts-dejavu-core
          libmimalloc-dev libxcb1-dev xvfb onboard dbus at-spi2-core python3-pyatspi
          clang libclang-rt-14-dev dpkg-dev file lintian appstream bash-completion zsh man-db groff-base)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    sudo_cmd=()
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update -q
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
