# Shared by scripts/run and scripts/test: install what is missing, then build.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
PACKAGES=(cmake g++ make libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev binutils
  pkg-config libcairo2-dev libfontconfig-dev fonts-dejavu-core fonts-dseg
  libboost1.81-dev libpng-dev chromium nodejs)
# The 32-bit Windows build and its test run (scripts/test-windows); wine32
# needs the i386 architecture.
# zip and unzip make and check the release archive (scripts/package).
WINDOWS_PACKAGES=(g++-mingw-w64-i686-posix binutils-mingw-w64-i686 wine wine64 wine32:i386 zip unzip)
# The fuzz targets with libFuzzer (scripts/fuzz) and the coverage figures
# (scripts/coverage).
FUZZ_PACKAGES=(clang libclang-rt-14-dev)
COVERAGE_PACKAGES=(gcovr)

install_missing() {
  local missing=()
  local wanted=("${PACKAGES[@]}")
  [ "${1:-}" = windows ] && wanted=("${WINDOWS_PACKAGES[@]}")
  [ "${1:-}" = fuzz ] && wanted=("${FUZZ_PACKAGES[@]}")
  [ "${1:-}" = coverage ] && wanted=("${COVERAGE_PACKAGES[@]}")
  for p in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    if [ "${1:-}" = windows ] && ! dpkg --print-foreign-architectures | grep -qx i386; then
      $sudo dpkg --add-architecture i386 >&2
    fi
    # The installer talks on standard error: standard output is the main job's.
    echo "installing ${missing[*]}" >&2
    $sudo apt-get update >&2
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}" >&2
  fi
  # The browser tests' npm: Debian's own package, unless the installed
  # nodejs brings one (and then conflicts with it).
  if [ "${1:-}" != windows ] && ! command -v npm >/dev/null; then
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends npm
  fi
}

# build DIR [cmake options...]
build() {
  local dir="$1"
  shift
  cmake -S "$ROOT" -B "$dir" "$@" >/dev/null
  cmake --build "$dir" -j "$(nproc)"
}
