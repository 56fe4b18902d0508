# The Debian packages the build, the tests and the demo need, and their
# install (as root, or through sudo) when some are missing. Sourced by
# tests/run.sh and tools/run-demo.sh.
packages=(
  cmake ninja-build ccache g++ clang libclang-rt-14-dev pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libsdl2-ttf-dev libfreetype-dev libpng-dev
  libsodium-dev libmpg123-dev libmp3lame-dev libcurl4-openssl-dev libunwind-dev
  libenet-dev fonts-dejavu-core xvfb xauth
)

install_missing_packages() {
  local missing=() p sudo=""
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -gt 0 ] || return 0
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
}
