#!/usr/bin/env bash
# Checks the Debian package that cpack builds, without installing it into the system.
#   package_test.sh build    WORK CPACK CONFIG   builds the package into WORK, unpacks it to WORK/root
#   package_test.sh contents WORK VERSION TOOLS  its files, control fields and changelog
#   package_test.sh metadata WORK                desktop entry and AppStream metadata as installed
#   package_test.sh lintian  WORK                Debian's policy checker
#   package_test.sh icons    WORK                the SVG and the PNGs show the same picture
#   package_test.sh committed WORK PACKAGING     the committed icons are what make-icon.py draws
set -euo pipefail
step=$1 work=$2
shift 2
root=$work/root

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

package() {
  local found=("$work"/kantrollbahn_*.deb)
  [ ${#found[@]} -eq 1 ] && [ -f "${found[0]}" ] || fail "expected one package in $work"
  echo "${found[0]}"
}

build() {
  local cpack=$1 config=$2
  rm -rf "$work"
  mkdir -p "$work"
  "$cpack" --config "$config" -B "$work" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack"; }
  dpkg-deb -x "$(package)" "$root"
}

# TOOLS: the command-line tools the build has, each with its manual page (a CMake list).
contents() {
  local version=$1 tools=${2//;/ } deb tool size
  deb=$(package)
  local expected=(
    usr/bin/kantrollbahn
    usr/share/man/man1/kantrollbahn.1.gz
    usr/share/applications/org.kantrollbahn.Kantrollbahn.desktop
    usr/share/metainfo/org.kantrollbahn.Kantrollbahn.metainfo.xml
    usr/share/icons/hicolor/scalable/apps/kantrollbahn.svg
    usr/share/doc/kantrollbahn/copyright
    usr/share/doc/kantrollbahn/changelog.gz
  )
  for tool in $tools; do
    expected+=(usr/bin/"$tool" usr/share/man/man1/"$tool".1.gz)
  done
  for size in 16 32 48 64 128 256; do
    expected+=(usr/share/icons/hicolor/${size}x${size}/apps/kantrollbahn.png)
  done
  # Every file, so that a stray one (a test program, a benchmark) shows up as well as a missing one.
  diff -u <(printf '%s\n' "${expected[@]}" | sort) \
          <(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $6 }' | sort) \
    || fail "the package's files differ from the list above (- missing, + unexpected)"

  [ "$(dpkg-deb -f "$deb" Package)" = kantrollbahn ] || fail "package name"
  [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "version is not the project's $version"
  local depends
  depends=$(dpkg-deb -f "$deb" Depends)
  for library in libc6 libqt6core6 libqt6gui6 libqt6widgets6; do
    grep -qw "$library" <<<"$depends" || fail "Depends lacks $library: $depends"
  done
  zcat "$root/usr/share/doc/kantrollbahn/changelog.gz" >"$work/changelog"
  [ "$(dpkg-parsechangelog -l "$work/changelog" -S Version)" = "$version" ] \
    || fail "the changelog's latest entry is not for version $version"
}

metadata() {
  desktop-file-validate "$root"/usr/share/applications/*.desktop
  appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml
  # The installed tree as a whole: the id, the desktop entry it launches and the icon agree.
  appstreamcli validate-tree --no-net "$root"
}

run_lintian() {
  lintian --fail-on error,warning "$(package)"
}

# rsvg-convert antialiases by exact coverage, the PNGs average a finer raster, so edge pixels
# differ a little; their share of the picture shrinks as 1/size. 0.025 + 1/size of the full range
# (RMSE) passes the true pair with room, while a mirrored, rotated, 5 % smaller or hue-shifted
# star lies above 0.11 at every size.
icons() {
  local svg=$root/usr/share/icons/hicolor/scalable/apps/kantrollbahn.svg size png background rmse
  for size in 16 32 48 64 128 256; do
    png=$root/usr/share/icons/hicolor/${size}x${size}/apps/kantrollbahn.png
    [ "$(identify -format %wx%h "$png")" = "${size}x${size}" ] || fail "$png is not ${size}x${size}"
    rsvg-convert -w "$size" -h "$size" "$svg" -o "$work/svg-$size.png"
    # Over a light and a dark panel, so that colour and transparency both count.
    for background in white black; do
      convert "$png" -background "$background" -flatten -alpha off "$work/png-flat.png"
      convert "$work/svg-$size.png" -background "$background" -flatten -alpha off "$work/svg-flat.png"
      rmse=$(compare -metric RMSE "$work/png-flat.png" "$work/svg-flat.png" null: 2>&1) || [ $? -eq 1 ] \
        || fail "compare: $rmse"
      rmse=$(sed -E 's/.*\((.*)\)/\1/' <<<"$rmse")
      awk -v rmse="$rmse" -v size="$size" 'BEGIN { exit !(rmse <= 0.025 + 1 / size) }' \
        || fail "${size}x${size} on $background: RMSE $rmse against the SVG"
      echo "${size}x${size} on $background: RMSE $rmse"
    done
  done
}

committed() {
  local packaging=$1 drawn
  rm -rf "$work" && mkdir -p "$work"
  python3 "$packaging/make-icon.py" "$work/kantrollbahn.png" "$work/icons"
  cmp "$work/kantrollbahn.png" "$packaging/kantrollbahn.png" || fail "redraw packaging/kantrollbahn.png"
  for drawn in "$work"/icons/*; do
    cmp "$drawn" "$packaging/icons/${drawn##*/}" || fail "redraw packaging/icons/${drawn##*/}"
  done
}

case $step in
  build) build "$@" ;;
  contents) contents "$@" ;;
  metadata) metadata ;;
  lintian) run_lintian ;;
  icons) icons ;;
  committed) committed "$@" ;;
  *) fail "unknown step $step" ;;
esac
