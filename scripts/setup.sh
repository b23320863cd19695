#!/usr/bin/env bash
# Installs the Debian packages that the build and the tests need, when missing
# (the desktop tests draw with the DejaVu font; ccache keeps compiled objects
# between builds and clones; mold links the test executables quickly).
# "scripts/setup.sh fuzz" also installs clang and its libFuzzer for the fuzz
# preset; the default build and the tests need neither.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config ccache mold
  libgtest-dev libgmock-dev libbenchmark-dev
  libfmt-dev libpcap-dev qt6-base-dev fonts-dejavu-core dbus
  iproute2
)
if [ "${1:-}" = fuzz ]; then
  packages+=(clang libclang-rt-dev)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
