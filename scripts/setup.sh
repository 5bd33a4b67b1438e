#!/usr/bin/env bash
# Installs every Debian package that building, testing, benchmarking and fuzzing need.
# Idempotent: packages already present are left alone, and a second run changes nothing.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config git
  libsdl2-dev libfreetype-dev libfontconfig-dev libpng-dev libstb-dev
  libxcb1-dev libxcb-xkb-dev libxkbcommon-dev libxkbcommon-x11-dev libxcb-imdkit-dev
  nlohmann-json3-dev libcli11-dev libgtest-dev libgmock-dev libbenchmark-dev
  fonts-wine fonts-dejavu-core libharfbuzz-dev libfribidi-dev
  fonts-noto-core fonts-noto-cjk fonts-noto-color-emoji
  xvfb xdotool xclip x11-apps x11-xserver-utils x11-xkb-utils procps clang-format clang-tidy imagemagick x11-utils libx11-dev
  clang libclang-rt-14-dev valgrind python3 locales
  zenity yad libxdamage-dev libgtk-3-dev openbox libncurses-dev tmux
  pandoc python3-pytest dpkg-dev file man-db zsh fish
  lintian python3-pip python3-venv python3-setuptools python3-wheel
  openbox weston libdecor-0-plugin-1-cairo
  libatk1.0-dev libatk-bridge2.0-dev at-spi2-core dbus-daemon python3-pyatspi
  fcitx5 fcitx5-chinese-addons dbus-bin
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

# A German locale, for the tests of numbers with a decimal comma.
ensure_locale() {
  locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$' && return 0
  if [ "$(id -u)" -eq 0 ]; then
    localedef -i de_DE -f UTF-8 de_DE.UTF-8 && echo "setup: made the locale de_DE.UTF-8"
  else
    echo "setup: the locale de_DE.UTF-8 is missing (the decimal-comma tests will be skipped)" >&2
  fi
}

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all ${#PACKAGES[@]} packages are installed"
  ensure_locale
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  SUDO=sudo
  if ! command -v sudo >/dev/null 2>&1; then
    echo "setup: these packages are missing and installing them needs root: ${missing[*]}" >&2
    echo "setup: run this script as root (or install sudo)" >&2
    exit 1
  fi
else
  SUDO=
fi

echo "setup: installing ${missing[*]}"
$SUDO apt-get update -q
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
ensure_locale
