#!/usr/bin/env bash
# Installs what the build and the tests need from Debian's packages, quietly, and only what is missing.
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
PKGS=(cmake ninja-build g++ clang libclang-rt-14-dev llvm ccache pkg-config
      googletest libgtest-dev libgmock-dev libbenchmark-dev
      liblzo2-dev libpng-dev zlib1g-dev libyaml-cpp-dev
      libfreetype-dev fonts-dejavu-core
      libsdl2-dev libx11-dev xvfb xauth
      espeak-ng universal-ctags)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -qx 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "deps: installing ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  log=$(mktemp)
  if ! { $SUDO apt-get update -qq && $SUDO apt-get install -y -qq --no-install-recommends \
           -o Dpkg::Use-Pty=0 -o DPkg::Lock::Timeout=300 "${missing[@]}"; } >"$log" 2>&1 </dev/null; then
    cat "$log"; echo "deps: apt-get failed" >&2; exit 1
  fi
  rm -f "$log"
fi
