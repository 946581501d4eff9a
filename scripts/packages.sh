# Debian packages the project needs, sourced by the run and test scripts.
build_packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev
  libgtest-dev libbenchmark-dev libgif-dev
  fonts-dejavu-core
)
test_packages=(
  xvfb xauth xdotool x11-utils imagemagick desktop-file-utils procps
  clang libclang-rt-14-dev
  dpkg-dev file lintian appstream librsvg2-bin python3
)
