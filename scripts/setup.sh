#!/usr/bin/env bash
# Installs every Debian package the build, the programs and the tests need.
# Idempotent: when everything is present it does nothing and prints nothing.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-5compat-dev
  qt6-image-formats-plugins qt6-qpa-plugins
  libpoppler-qt6-dev libicu-dev
  qt6-svg-dev libwmf-dev libemf2svg-dev libuemf-dev libgsf-1-dev fonts-urw-base35
  fonts-liberation2 fonts-dejavu-core fontconfig
  # Chinese, Japanese and Korean, Thai, Gothic: the print of our HTML
  # (tests/html/tst_htmlchromium) shows them, not boxes
  fonts-noto-cjk fonts-tlwg-loma-otf fonts-ancient-scripts
  xvfb xclip xauth x11-utils
  python3 doxygen
  poppler-utils unzip unrtf
  hyperfine time bc
)

missing=()
for p in "${PACKAGES[@]}"; do
  case "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null)" in
  "install ok installed" | "install ok triggers-pending" | "install ok triggers-awaited") ;;
  *) missing+=("$p") ;;
  esac
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
echo "Installing: ${missing[*]}" >&2
$SUDO apt-get update -qq >/dev/null
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
