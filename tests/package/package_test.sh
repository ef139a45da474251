#!/usr/bin/env bash
# The install into a prefix and the Debian package, as a user and a
# distribution get them: every program runs its golden session where it was
# put as the built one runs it, every page renders cleanly in its language
# and locale with the release's date and version, and the package's name,
# control fields, changelog and copyright say what the build gives, where
# lintian has no tag for it; lintian finds no tag at all in a release
# build's package.
#   package_test.sh <build directory> <source folder> <release|sanitized> <fast_float|standard>
#     <version> <release date, YYYY-MM-DD> <nothing|libraries: what the programs depend on> <maintainer>
set -euo pipefail
form=$3
decimal_reader=$4
version=$5
release_date=$6
depends_on=$7
maintainer=$8

build=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
golden=$source_dir/tests/golden
mapfile -t programs <"$build/programs"  # the build's list of programs
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The German locale, in which man shows the German pages.
mkdir -p "$work/locales"
localedef -i de_DE -f UTF-8 "$work/locales/de_DE.UTF-8"

# The installed program writes what the built one writes: whether that is
# right, the session tables and the copies test judge.
check_session() {  # installed program, name of its golden session
  "$build/bin/$2" <"$golden/$2.in" >"$work/$2.built.out"
  if ! "$1" <"$golden/$2.in" | cmp -s - "$work/$2.built.out"; then
    echo "the installed $1 writes otherwise than the built one:"; "$1" <"$golden/$2.in" | cmp - "$work/$2.built.out" || true
    exit 1
  fi
}

check_page() {  # page file, the heading of its name section
  [ -f "$1" ] || { echo "missing man page $1"; exit 1; }
  local title name
  name=$(basename "$1" .1.gz)
  title=$(gzip -dc "$1" | grep -m1 '^\.TH ')
  [[ $title == ".TH ${name^^} 1 $release_date \"konsolenrechner $version\" "* ]] ||
    { echo "man page $1 has the title line $title, not the release date $release_date and version $version"; exit 1; }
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
  done < <(sed -n 's/^\.RB \\([dB]q "\(.*\)" \\([dl]q.*/\1/p' <<<"$source" | sed 's/\\ / /g')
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

check_changelog() {  # the package's changelog, gzipped
  local first last
  first=$(gzip -dc "$1" | head -n 1)
  last=$(gzip -dc "$1" | grep -m1 '^ -- ')
  [ "$first" = "konsolenrechner ($version) unstable; urgency=medium" ] ||
    { echo "package: the changelog starts \"$first\", not with version $version"; exit 1; }
  [[ $last == *"  $(LC_ALL=C date -u -R -d "$release_date")" ]] ||
    { echo "package: the changelog's trailer \"$last\" does not end with the release date $release_date"; exit 1; }
}

# What lintian, which judges the package's form below, has no tag for: the
# name, version, architecture, section, priority and maintainer that the
# build gives, and the dependencies that its linkage means. The description
# is the build's too (packaging/CMakeLists.txt), and lintian judges its form.
check_control() {  # the package
  local architecture field actual
  architecture=$(dpkg --print-architecture)
  [ "$(basename "$1")" = "konsolenrechner_${version}_$architecture.deb" ] ||
    { echo "package: named $(basename "$1"), not konsolenrechner_${version}_$architecture.deb"; exit 1; }
  for field in "Package=konsolenrechner" "Version=$version" "Architecture=$architecture" "Section=utils" \
    "Priority=optional" "Maintainer=$maintainer"; do
    actual=$(dpkg-deb -f "$1" "${field%%=*}")
    [ "$actual" = "${field#*=}" ] ||
      { echo "package: the field ${field%%=*} is \"$actual\", not \"${field#*=}\""; exit 1; }
  done
  actual=$(dpkg-deb -f "$1" Depends)
  if [ "$depends_on" = nothing ]; then
    [ -z "$actual" ] || { echo "package: static programs, yet the package depends on $actual"; exit 1; }
  else
    [[ $actual == *libc6* ]] || { echo "package: dynamic programs, yet the package depends on \"$actual\""; exit 1; }
  fi
}

# The machine-readable copyright's form is lintian's to judge; it has no tag
# for what the paragraphs must say: the licence's text as LICENSE has it (an
# empty line as " ."), and fast_float's paragraphs where its code is compiled
# in, and only there.
check_copyright() {  # the copyright file
  local expected
  expected=$( (echo "License: Expat"; sed -n '/^Permission/,$p' "$source_dir/LICENSE" | sed 's/^$/./; s/^/ /') |
    sed -e :a -e '/^ *$/{$d;N;ba' -e '}')
  awk 'BEGIN { RS = "" } /^License: Expat\n/' "$1" | cmp -s - <(echo "$expected") ||
    { echo "package: the Expat paragraph of $1 is not LICENSE's text:"; diff <(echo "$expected") \
        <(awk 'BEGIN { RS = "" } /^License: Expat\n/' "$1") || true; exit 1; }
  if [ "$decimal_reader" = fast_float ]; then
    grep -q '^Files: fast_float/\*$' "$1" || { echo "package: $1 names no fast_float, whose code is compiled in"; exit 1; }
  elif grep -qi 'fast_float\|Apache' "$1"; then
    echo "package: $1 names fast_float or its licence, whose code is not compiled in"
    exit 1
  fi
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

cmake --install "$build" --prefix "$work/prefix" >/dev/null
check_tree "$work/prefix"
[ ! -e "$work/prefix/share/lintian" ] || { echo "package: the lintian override went into a user's prefix"; exit 1; }

(cd "$work" && cpack --config "$build/CPackConfig.cmake" -B "$work/package" >/dev/null)
deb=$(ls "$work"/package/*.deb)
dpkg -x "$deb" "$work/root"
check_tree "$work/root/usr"
check_control "$deb"
check_changelog "$work/root/usr/share/doc/konsolenrechner/changelog.gz"
check_copyright "$work/root/usr/share/doc/konsolenrechner/copyright"
echo "package: the installed tree and $(basename "$deb") ($(wc -c <"$deb") bytes) run every program"

[ "$form" = release ] || exit 0
# Every tag fails it, down to the pedantic ones; the override for the static
# link is the package's own.
lintian --pedantic --fail-on error,warning,info,pedantic,experimental "$deb" ||
  { echo "package: lintian reports tags (above)"; exit 1; }
echo "package: lintian --pedantic finds nothing to report"
