#!/usr/bin/env bash
# Installs on Debian 12 what building libdalv and running the example host
# need; with --tests also what the tests and benchmarks need: GoogleTest,
# Google Benchmark, clang 14 (the test script builds the library with it
# too), the de_DE.UTF-8 locale, and Node.js with the cloud tests' loopback
# peers.  Safe to run any number of times: what is already there is
# left alone.
set -euo pipefail

tests=0
case "${1:-}" in
  "") ;;
  --tests) tests=1 ;;
  *) echo "usage: $0 [--tests]" >&2; exit 2 ;;
esac

if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
apt_install() {
  echo "setup: installing $*"
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "$@"
}

packages=(
  build-essential cmake g++ pkg-config python3
  libsqlite3-dev
  libcurl4-openssl-dev libssl-dev nlohmann-json3-dev ca-certificates
  libpugixml-dev
)
if [ "$tests" -eq 1 ]; then
  packages+=(libgtest-dev libgmock-dev libbenchmark-dev openssl locales clang-14)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  apt_install "${missing[@]}"
fi

[ "$tests" -eq 1 ] || exit 0

# Node.js for the cloud tests' loopback peers (cognito-local, dynalite), and
# the peers themselves, pinned by tests/peers/package-lock.json and installed
# into tests/peers/node_modules.  Reinstalled only when the lock file changes.
if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
  apt_install nodejs npm
fi
peers="$(dirname "$0")/../tests/peers"
stamp="$peers/node_modules/.dalv-lock.sha256"
want="$(sha256sum "$peers/package-lock.json" | cut -d' ' -f1)"
if [ ! -f "$stamp" ] || [ "$(cat "$stamp")" != "$want" ]; then
  echo "setup: installing the test peers (npm ci in tests/peers)"
  (cd "$peers" && npm ci --no-audit --no-fund --loglevel=error)
  echo "$want" > "$stamp"
fi

# A comma-decimal locale for the tests that check design files and documents
# do not follow LC_NUMERIC.
if ! locale -a 2>/dev/null | grep -qix 'de_DE.utf8'; then
  echo "setup: generating the de_DE.UTF-8 locale"
  "${sudo[@]}" localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi
