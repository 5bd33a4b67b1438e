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
  clang libclang-rt-14-dev valgrind python3 locales gettext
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

# The locales the tests use: German for the numbers with a decimal comma, and one of each
# language the library's catalogues (po/) speak, for the captions under that locale.
TEST_LOCALES=(
  de_DE en_US fr_FR es_ES it_IT pt_PT pt_BR nl_NL pl_PL cs_CZ sv_SE da_DK fi_FI nb_NO hu_HU
  tr_TR el_GR ru_RU uk_UA zh_CN zh_TW ja_JP ko_KR ar_EG he_IL
)
ensure_locale() {
  local have name
  have=$(locale -a 2>/dev/null | tr 'A-Z' 'a-z' | sed 's/utf-\?8$/utf8/')
  for name in "${TEST_LOCALES[@]}"; do
    local want
    want=$(echo "$name.utf8" | tr 'A-Z' 'a-z')
    grep -qx "$want" <<<"$have" && continue
    if [ "$(id -u)" -eq 0 ]; then
      localedef -i "$name" -f UTF-8 "$name.UTF-8" && echo "setup: made the locale $name.UTF-8"
    else
      echo "setup: the locale $name.UTF-8 is missing (the tests that need it will be skipped)" >&2
    fi
  done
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
