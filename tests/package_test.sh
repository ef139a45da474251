#!/usr/bin/env bash
# Installs the build into a temporary prefix and builds the Debian package,
# unpacks it into a temporary root, and runs each installed program on its
# golden session, checking its exact output. Every man page, English under
# man1/ and German under de/man1/, must render without a warning, fit 80
# columns at MANWIDTH=80, hyphenate no word and break no quoted message of the
# programs, and man must pick the page of the locale or of -L de. The
# package's own files stay out of the install into a prefix. lintian --pedantic must find no error and no
# warning in the package of a release build.
#   package_test.sh <build directory> <folder of the golden sessions> <release|sanitized>
set -euo pipefail
form=$3

source "$(dirname "$0")/skip.sh" package
require man man-db
require dpkg dpkg
require localedef libc-bin
[ -f /usr/share/i18n/locales/de_DE ] || skip "the German locale's source not found (install locales)"
[ "$form" = release ] && require lintian lintian
require file file  # cpack's Debian generator tells the programs by it
tools_checked
build=$(cd "$1" && pwd)
golden=$(cd "$2" && pwd)
mapfile -t programs <"$build/programs"  # the build's list of programs
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

check_session() {  # installed program, name of its golden session
  if ! "$1" <"$golden/$2.in" | cmp -s - "$golden/$2.out"; then
    echo "unexpected output of $1:"; "$1" <"$golden/$2.in" | cmp - "$golden/$2.out" || true
    exit 1
  fi
}

check_page() {  # page file, the heading of its name section
  [ -f "$1" ] || { echo "missing man page $1"; exit 1; }
  local warnings rendered source line next message
  # Characters, not bytes, for the widths below.
  local LC_ALL=C.UTF-8
  warnings=$(MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$1" 2>&1 >/dev/null)
  [ -z "$warnings" ] || { echo "man page $1 renders with warnings:"; echo "$warnings"; exit 1; }
  rendered=$(MANWIDTH=80 man -l "$1" 2>/dev/null)
  grep -q "^$2" <<<"$rendered" || { echo "man page $1 has no $2 section"; exit 1; }
  source=$(gzip -dc "$1" | sed 's/\\-/-/g')
  # Every line fits 80 columns.
  while IFS= read -r line; do
    [ ${#line} -le 80 ] ||
      { echo "man page $1 has a line wider than 80 columns: $line"; exit 1; }
  done <<<"$rendered"
  # A quoted message of the programs stands whole on one line.
  while IFS= read -r message; do
    [ -z "$message" ] || grep -qF -- "$message" <<<"$rendered" ||
      { echo "man page $1 breaks the quoted message \"$message\""; exit 1; }
  done < <(sed -n 's/^\.RB \\(dq "\(.*\)" \\(dq.*/\1/p' <<<"$source" | sed 's/\\ / /g')
  # No word is hyphenated: a line may end in a hyphen only where the source
  # has that hyphen between the two words.
  while IFS= read -r line; do
    if [[ $line =~ ([[:alpha:]]+)[‐-]$ ]]; then
      IFS= read -r next || next=
      next=${next#"${next%%[![:space:]]*}"}
      grep -qF -- "${BASH_REMATCH[1]}-${next%%[[:space:]]*}" <<<"$source" ||
        { echo "man page $1 hyphenates ${BASH_REMATCH[1]}‐${next%%[[:space:]]*}"; exit 1; }
    fi
  done <<<"$rendered"
}

check_tree() {  # root of an installed tree: bin/ and share/ below it
  local root=$1
  local program
  for program in "${programs[@]}"; do
    check_session "$root/bin/$program" "$program"
    check_page "$root/share/man/man1/$program.1.gz" NAME
    check_page "$root/share/man/de/man1/$program.1.gz" BEZEICHNUNG
  done
  # man picks the page of the locale: German under de_DE.UTF-8, English under
  # C; the first program's page shows it.
  local page=${programs[0]}
  MANPATH="$root/share/man" LANG=C MANWIDTH=80 man "$page" 2>/dev/null | grep -q "^DESCRIPTION" ||
    { echo "man $page does not show the English page under LANG=C"; exit 1; }
  LOCPATH="$work/locales" MANPATH="$root/share/man" LANG=de_DE.UTF-8 MANWIDTH=80 man "$page" 2>/dev/null |
    grep -q "^BESCHREIBUNG" || { echo "man $page does not show the German page under LANG=de_DE.UTF-8"; exit 1; }
  # man -L de picks the German page without a German locale.
  MANPATH="$root/share/man" LANG=C MANWIDTH=80 man -L de "$page" 2>/dev/null | grep -q "^BESCHREIBUNG" ||
    { echo "man -L de $page does not show the German page"; exit 1; }
}

# The German locale, built here so that the test needs none installed.
mkdir -p "$work/locales"
localedef -i de_DE -f UTF-8 "$work/locales/de_DE.UTF-8"

cmake --install "$build" --prefix "$work/prefix" >/dev/null
check_tree "$work/prefix"
[ ! -e "$work/prefix/share/lintian" ] || { echo "package: the lintian override went into a user's prefix"; exit 1; }

(cd "$work" && cpack --config "$build/CPackConfig.cmake" -B "$work/package" >/dev/null)
deb=$(ls "$work"/package/*.deb)
dpkg -x "$deb" "$work/root"
check_tree "$work/root/usr"
echo "package: the installed tree and $(basename "$deb") ($(wc -c <"$deb") bytes) run every program"

[ "$form" = release ] || exit 0
lintian_output=$(lintian --pedantic "$deb" 2>&1 | grep -v '^running with root privileges' || true)
echo "package: lintian --pedantic: ${lintian_output:-nothing to report}"
if grep -Eq '^[EW]: ' <<<"$lintian_output"; then
  echo "package: lintian reports errors or warnings"
  exit 1
fi
