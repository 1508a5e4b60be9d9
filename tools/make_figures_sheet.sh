#!/usr/bin/env bash
# Renders the twenty figures with the project's renderer and lays them out
# five by four, each labelled with its number and name, as docs/figures.png.
# Usage: tools/make_figures_sheet.sh [BUILD_DIR]   (default build/native)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/native}
tool="$build/tools/contact_sheet"
if [ ! -x "$tool" ]; then
  echo "make_figures_sheet: $tool not found; build the contact_sheet target first" >&2
  exit 1
fi
command -v montage >/dev/null || { echo "make_figures_sheet: ImageMagick's montage is missing" >&2; exit 1; }

tiles=$(mktemp -d)
trap 'rm -rf "$tiles"' EXIT
"$tool" "$tiles"

args=()
while IFS=$'\t' read -r file label; do
  args+=(-label "$label" "$tiles/$file")
done < "$tiles/labels.txt"

mkdir -p docs
montage "${args[@]}" -tile 5x4 -geometry +6+6 -background black -fill white \
  -font DejaVu-Sans -pointsize 15 -define png:exclude-chunk=date,time "$tiles/sheet.png"
mv "$tiles/sheet.png" docs/figures.png
echo "wrote docs/figures.png"
