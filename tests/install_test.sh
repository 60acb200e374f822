#!/usr/bin/env bash
# Installs the build into a temporary prefix and plays the installed game headless from another
# folder: it must read the assets under the prefix, not the source tree's, and write nothing
# outside its data folder.
set -euo pipefail
build="$1"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cmake --install "$build" --prefix "$tmp/prefix" >/dev/null
for f in bin/oncoming share/oncoming/assets/scenes/universal4.json share/applications/oncoming.desktop \
         share/icons/hicolor/256x256/apps/oncoming.png; do
  [ -e "$tmp/prefix/$f" ] || { echo "install_test: $f is missing"; exit 1; }
done
grep -q '^Exec=oncoming$' "$tmp/prefix/share/applications/oncoming.desktop"
mkdir "$tmp/elsewhere"
cd "$tmp/elsewhere"
summary=$("$tmp/prefix/bin/oncoming" --headless --scene universal4 --seconds 3 --seed 1 --data-dir "$tmp/data" | tail -n 1)
case "$summary" in
  run:*) ;;
  *) echo "install_test: no summary line: $summary"; exit 1 ;;
esac
grep -q "assets from $(cd "$tmp/prefix/share/oncoming/assets" && pwd -P)" "$tmp/data/oncoming.log" || {
  echo "install_test: the installed game did not read its own assets:"; grep "assets from" "$tmp/data/oncoming.log"; exit 1; }
[ -z "$(ls -A "$tmp/elsewhere")" ] || { echo "install_test: files written into the working folder"; exit 1; }
echo "install_test: $summary"
