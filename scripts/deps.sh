#!/usr/bin/env bash
# Installs the Debian 12 packages that building and testing Kelmworks need,
# when any is missing. As root it runs apt-get; otherwise it prints the line.
# With --fuzz it adds the compiler and libFuzzer of the fuzz build
# (scripts/fuzz.sh); the normal set-up does not install them.
set -euo pipefail

packages=(
    g++ make cmake ninja-build pkg-config ccache
    qtbase5-dev qtbase5-dev-tools libqt5serialport5-dev libqt5charts5-dev
    libsqlite3-dev zlib1g-dev
    tzdata
    putty-tools openssh-server openssh-client
    poppler-utils fonts-crosextra-carlito fonts-dejavu-core fonts-liberation2 fonts-wine fonts-open-sans
    xvfb xauth libxcb1-dev openbox
    qttools5-dev-tools qttools5-dev
    libssh-dev libsodium-dev qtkeychain-qt5-dev gnome-keyring dbus dbus-x11
    libquazip1-qt5-dev python3-openpyxl
)
if [ "${1:-}" = "--fuzz" ]; then
    packages+=(clang-14 libclang-rt-14-dev libfuzzer-14-dev)
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

line="apt-get update && apt-get install -y --no-install-recommends ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages. Run as root:" >&2
    echo "  $line" >&2
    exit 1
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
