#!/usr/bin/env bash
# Installs the Debian packages Tervain needs to build, test and run, and only
# those that are missing. Uses sudo when not run as root.
set -euo pipefail

packages=(
    build-essential cmake make pkg-config
    qt6-base-dev qt6-base-dev-tools libgl-dev
    libgtest-dev librapidcheck-dev libbenchmark-dev valgrind
    fonts-comic-neue fonts-liberation
    librsvg2-bin
    xvfb xdotool xclip x11-utils
    dbus-daemon dbus-bin at-spi2-core python3-pyatspi
    desktop-file-utils appstream lintian dpkg-dev file
    xdg-utils vim-nox
    nlohmann-json3-dev neovim emacs-nox elpa-eglot elpa-lsp-mode
    libkf5syntaxhighlighting-tools
    chromium chromium-driver python3-selenium libkrb5-dev ripgrep
)
# node and npm for the VS Code extension, unless some node is there already:
# a node 20 or later from elsewhere is kept (Debian 12's is 18, too old for
# the code-server that vscode_test runs, which then says so and is skipped).
command -v node > /dev/null || packages+=(nodejs)
command -v npm > /dev/null || packages+=(npm)

missing=()
for package in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
    [ "$status" = installed ] || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
