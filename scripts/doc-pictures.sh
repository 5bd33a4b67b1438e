#!/usr/bin/env bash
# Renders the pictures of the README with the built tool: the box in the three schemes, the
# three shell examples, the elements, the HiDPI pictures and the gallery of every control.
# Run after a build:  scripts/doc-pictures.sh [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."
V=${1:-build}/vlmsg
export VL_BACKEND=headless
# The pictures show the boxes in German, the library's own language, whatever the desktop's.
export LC_ALL=C.UTF-8 LANGUAGE=de

# The box at the top of the README, in the three schemes.
for scheme in blue silver olive; do
  "$V" --headless --title "Speichern" --buttons yesnocancel --icon question --no-sound --scheme "$scheme" \
    --text $'Möchten Sie die Datei speichern?\n<Obj Check Name=\'immer\' Value=\'1\'> immer speichern\n<Obj Option Name=\'a\' Value=\'1\'> A  <Obj Option Name=\'b\' Value=\'0\'> B\nName: <Obj Text Name=\'name\' Value=\'Bericht\' Width=\'120\' Height=\'0\' Align=\'0\'>\nNoch <Timer Name=\'s\' Start=\'10\' Interval=\'1000\' Event=\'-1\'> Sekunden' \
    --render "docs/box-$scheme.png" --input "key Enter" >/dev/null
done

"$V" --headless --title "Speichern" --buttons yesnocancel --icon question \
  --text $'Die Datei "Brief.txt" wurde geändert.\nÄnderungen speichern?\n<Obj Check Name=\'immer\' Value=\'0\'> nicht mehr fragen' \
  --render docs/example-save.png --input "click check:immer; key Enter" >/dev/null

"$V" --headless --title "Neustart" --buttons okcancel --icon exclamation --no-sound \
  --text "Der Rechner startet in <Timer Name='s' Start='5' Interval='1000' Event='-1'> Sekunden neu." \
  --close-on s=0:ok --render docs/example-countdown.png --input "wait 6000" >/dev/null

"$V" --headless --title "Anmeldung" --buttons okcancel --icon information --no-sound \
  --text $'Name: <Obj Text Name=\'name\' Value=\'\' Width=\'150\' Height=\'0\' Align=\'0\'>\nZugang: <Obj Option Name=\'lan\' Value=\'1\'> LAN  <Obj Option Name=\'wlan\' Value=\'0\'> WLAN' \
  --render docs/example-login.png --input "click text:name; type Jürgen; click option:wlan; key Enter" >/dev/null

for scheme in blue silver olive; do
  "$V" --headless --title "Kopieren" --buttons okcancel --no-sound --scheme "$scheme" \
    --text $'PIN: <Obj Password Name=\'pin\' Value=\'4711\' Width=\'120\'>\nKopiert: <Obj Progress Name=\'p\' Value=\'45\' Width=\'160\'>\nSuche: <Obj Progress Name=\'b\' Value=\'-1\' Width=\'160\'>\nTempo: <Obj Slider Name=\'s\' Value=\'70\' Width=\'176\'>\nDateien: <Obj List Name=\'l\' Value=\'0,2\' Width=\'176\' Height=\'70\' Multi=\'1\' Columns=\'Name|Größe\' Items=\'Brief.txt;2 kB|Bild.png;340 kB|Liste.csv;12 kB|Notiz.md;1 kB\'>\nFormat: <Obj Combo Name=\'c\' Value=\'1\' Width=\'120\' Items=\'Text|PDF|HTML\'>' \
    --render "docs/elements-$scheme.png" --input "key Enter" >/dev/null
done

# One box with every element, drawn for screens of scale 1, 1.5 and 2.
for scale in 1 1.5 2; do
  VL_SCALE=$scale "$V" --headless --title "Einstellungen" --buttons okcancel --icon information --no-sound \
    --text $'Name: <Obj Text Name=\'name\' Value=\'Jürgen\' Width=\'120\' Height=\'0\' Align=\'0\'>\nPIN: <Obj Password Name=\'pin\' Value=\'4711\' Width=\'120\'>\n<Obj Check Name=\'auto\' Value=\'1\'> automatisch  <Obj Option Name=\'lan\' Value=\'1\'> LAN  <Obj Option Name=\'wlan\' Value=\'0\'> WLAN\nKopiert: <Obj Progress Name=\'p\' Value=\'45\' Width=\'140\'>\nTempo: <Obj Slider Name=\'s\' Value=\'70\' Width=\'150\'>' \
    --render "docs/hidpi-$scale.png" --input "key Enter" >/dev/null
done

# The same question from zenity and from vlmsg at scale 1, 1.5 and 2; zenity's window is cut from
# the screen of a private display (only when zenity, xdotool and ImageMagick's import are there).
# GTK scales X11 windows by whole numbers only: at 1.5 zenity gets what a desktop of 144 dpi
# gives it, its text one and a half times as large (GDK_DPI_SCALE) and the rest at 1.
for scale in 1 1.5 2; do
  VL_SCALE=$scale "$V" --headless --title "Frage" --buttons yesno --icon question --no-sound \
    --text "Alle Dateien löschen?" --render "docs/hidpi-question-$scale.png" --input "key Enter" >/dev/null
done
if command -v zenity >/dev/null && command -v xdotool >/dev/null && command -v import >/dev/null; then
  # shellcheck disable=SC2016  # expanded by the inner shell
  scripts/with-xvfb.sh -s 1600x1000x24 bash -c '
    for scale in 1 1.5 2; do
      title="doc-zenity-$scale-$$"
      case $scale in
        1.5) gdk_scale=1 dpi_scale=1.5 ;;
        *) gdk_scale=$scale dpi_scale=1 ;;
      esac
      GDK_SCALE=$gdk_scale GDK_DPI_SCALE=$dpi_scale \
        zenity --question --title "$title" --text "Alle Dateien löschen?" >/dev/null 2>&1 &
      pid=$!
      wid=$(timeout 10 xdotool search --sync --name "$title" | head -1)
      sleep 1.5  # drawn
      import -window "$wid" "docs/hidpi-zenity-$scale.png"
      kill "$pid"
      wait "$pid" 2>/dev/null
    done
    exit 0'
fi

"$V" gallery --out docs/gallery.png
echo "doc-pictures: docs/box-*.png, example-save.png, example-countdown.png, example-login.png, elements-*.png, hidpi-*.png, gallery.png"
