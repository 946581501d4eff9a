# Debian packages the project needs, sourced by the run and test scripts.
build_packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev
  libgtest-dev libbenchmark-dev libgif-dev
  nlohmann-json3-dev
  fonts-dejavu-core
)
test_packages=(
  xvfb xdotool x11-utils imagemagick desktop-file-utils procps
  weston qt6-wayland dbus at-spi2-core
  python3 python3-pytest python3-pyatspi gir1.2-atspi-2.0 python3-pil python3-xlib
  clang libclang-rt-14-dev
  dpkg-dev file lintian appstream librsvg2-bin
)
# The web page: its WebAssembly build, its one file (esbuild), its app icons (rsvg-convert), its
# browser tests in three engines (MiniBrowser, which WebKitWebDriver drives, comes with
# libwebkit2gtk-4.1-0; it draws in an Xvfb) and the benches, which drive Chromium with selenium.
web_packages=(
  cmake ninja-build
  emscripten node-acorn esbuild
  nlohmann-json3-dev
  chromium firefox-esr webkit2gtk-driver libwebkit2gtk-4.1-0 xvfb
  chromium-driver python3-selenium python3-pil librsvg2-bin
)

# The web tests' drivers and PNG decoder, which Debian lacks, at the exact versions of
# tests/web/package-lock.json. `npm ci` installs them afresh when node_modules is missing or
# older than the lock file (a pull that changed a version); --ignore-scripts, since no package's
# install script is needed and none may download a browser.
install_web_test_packages() {
  local folder=tests/web
  if [ ! -f "$folder/node_modules/.package-lock.json" ] \
     || [ "$folder/package-lock.json" -nt "$folder/node_modules/.package-lock.json" ]; then
    (cd "$folder" && npm ci --ignore-scripts --no-audit --no-fund)
  fi
}
# The Windows program: MinGW-w64 cross-builds it, makensis its installer (ImageMagick makes the
# icon), and its tests run it under Wine.
windows_packages=(
  cmake ninja-build imagemagick
  g++-mingw-w64-x86-64-posix nsis wine wine64
)
