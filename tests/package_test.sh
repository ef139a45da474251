#!/usr/bin/env bash
# Installs the build into a temporary prefix and builds the Debian package,
# unpacks it into a temporary root, and runs each installed program on one
# session, checking its exact output; every man page must render.
#   package_test.sh <build directory>
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

check_session() {  # program, input, expected output
  local actual
  actual=$(printf "$2" | "$1"; printf x)
  if [ "${actual%x}" != "$(printf "$3")" ]; then
    echo "unexpected output of $1:"; printf '%s' "${actual%x}" | od -c | head -20
    exit 1
  fi
}

check_tree() {  # root of an installed tree: bin/ and share/man/man1/ below it
  local root=$1
  check_session "$root/bin/orderprice" '10\n2\n\n' "\nGeben Sie bitte die Anzahl der gewuenschten Taschenrechner ein:\t\nGeben Sie bitte die Rabattkategorie entsprechend folgender Bestelltabelle ein:\n\nZiffer 1 fuer 0 bis 9 Geraete.\nZiffer 2 fuer 10 bis 19 Geraete.\nZiffer 3 fuer 20 bis 49 Geraete.\nZiffer 4 fuer 50 bis 100 Geraete.\nZiffer 5 fuer mehr als 100 Geraete.\n\n\n\nStueckzahl:\t10\n\nGesamtpreis:\t   99.50 Euro\nRabatt:\t\t    9.95 Euro\n===============================\n\nZwischensumme:\t   89.55 Euro\n\nSteuer:\t\t   14.33 Euro\n===============================\n\nEndpreis:\t  103.88 Euro"
  check_session "$root/bin/premium" '99.99\n4\n\n' "\nGeben Sie bitte die Beitragshoehe ein:\t\nGeben Sie bitte die Versicherungsdauer entsprechend folgender Tabelle ein:\n\nZiffer 1 fuer 0 bis 5 Jahre.\nZiffer 2 fuer 6 bis 8 Jahre.\nZiffer 3 fuer 9 bis 11 Jahre.\nZiffer 4 fuer 12 bis 14 Jahre.\nZiffer 5 fuer mehr 14 Jahre.\n\n\n\nBeitrag:\t   99.99 Euro\nRabatt:\t\t   18.00 Euro\n===============================\n\nEndpreis:\t   81.99 Euro"
  check_session "$root/bin/calculator" 'u\n255\nn\n' "\nWelche Rechenoperation wollen Sie ausfuehren?\nWaehlen Sie aus der nachfolgenden Liste aus\nund geben Sie das entsprechende Zeichen ein.\nBestaetigen Sie Ihre Wahl mit der ENTER-Taste.\nAddition:\t\t\t\t+\nSubtraktion:\t\t\t\t-\nMultiplikation:\t\t\t\t*\nDivision:\t\t\t\t/\nPotenz:\t\t\t\t\tp\nRestwert:\t\t\t\tr\nUmrechnung in das Hexadezimalsystem:\tu\n\n\nGeben Sie die Dezimalzahl ein, die als Hexadezimalzahl dargestellt werden soll:\t0xff\n\nWollen Sie weitermachen?\n\t(J)a\toder\t(N)ein?\n\nAuf Wiedersehen!"
  for page in orderprice premium calculator; do
    local file="$root/share/man/man1/$page.1"
    [ -f "$file" ] || { echo "missing man page $file"; exit 1; }
    if command -v man >/dev/null; then
      MANWIDTH=80 man -l "$file" 2>/dev/null | grep -q "^NAME" || { echo "man page $file does not render"; exit 1; }
    fi
  done
}

cmake --install "$build" --prefix "$work/prefix" >/dev/null
check_tree "$work/prefix"

(cd "$work" && cpack --config "$build/CPackConfig.cmake" -B "$work/package" >/dev/null)
deb=$(ls "$work"/package/*.deb)
if command -v dpkg >/dev/null; then
  dpkg -x "$deb" "$work/root"
else  # a .deb is an ar archive holding data.tar.*
  (mkdir -p "$work/root" && cd "$work/root" && ar x "$deb" && tar -xf data.tar.*)
fi
check_tree "$work/root/usr"
echo "installed tree and $(basename "$deb") run every program"
