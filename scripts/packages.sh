# The Debian packages of each use, sourced by the other scripts.
BUILD_PACKAGES=(build-essential cmake pkg-config libsdl2-dev libsdl2-image-dev libfreetype-dev
  libmpg123-dev libxml2-dev libexpat1-dev libpng-dev python3)
# libsdl2-ttf-dev: the game no longer links SDL2_ttf; a test compares our text with its pictures.
TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth xdotool x11-utils imagemagick openbox
  libxdamage-dev libsdl2-ttf-dev)
# Measuring the game beside its peer (scripts/measure-peer).
MEASURE_PACKAGES=(xvfb xdotool x11-utils libxdamage-dev lmemory)
FUZZ_PACKAGES=(clang-14 libclang-rt-14-dev)
# Building the Debian package (dpkg-shlibdeps, file) and checking what it installs.
PACKAGE_PACKAGES=(dpkg-dev file desktop-file-utils appstream man-db)
# The browser build: Debian's emscripten, and what fetches and unpacks source packages.
WEB_PACKAGES=(cmake make dpkg-dev emscripten python3 brotli)
# The browser test: Debian's chromium, driven by npm's playwright-core (npm comes with node).
WEB_TEST_PACKAGES=(chromium)
# The pinned formatter that CI checks the tree with.
FORMAT_PACKAGES=(clang-format)
# The linter CI runs over the tree (scripts/tidy, .clang-tidy); Debian 12's is clang-tidy 14.
TIDY_PACKAGES=(clang-tidy)
