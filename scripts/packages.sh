# Debian packages the project needs, sourced by the run and test scripts.
build_packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev
  libgtest-dev libbenchmark-dev libgif-dev
  fonts-dejavu-core
)
test_packages=(
  xvfb xdotool x11-utils imagemagick desktop-file-utils procps
  weston qt6-wayland dbus at-spi2-core
  python3 python3-pytest python3-pyatspi gir1.2-atspi-2.0 python3-pil python3-xlib
  clang libclang-rt-14-dev
  dpkg-dev file lintian appstream librsvg2-bin
)
# The web page: its WebAssembly build, its app icons (rsvg-convert) and its browser tests.
web_packages=(
  cmake ninja-build
  emscripten node-acorn
  chromium chromium-driver python3-selenium python3-pil librsvg2-bin
)
# The Windows program: MinGW-w64 cross-builds it, makensis its installer (ImageMagick makes the
# icon), and its tests run it under Wine.
windows_packages=(
  cmake ninja-build imagemagick
  g++-mingw-w64-x86-64-posix nsis wine wine64
)
