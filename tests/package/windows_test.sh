#!/usr/bin/env bash
# The Windows zip as a Windows user gets it: cpack builds it from a Windows
# build, and it must hold the programs of the build's list, the Windows
# README.txt with the version, the licence with fast_float's notice where
# its code is compiled in, and each program's pages as text in German and
# English, each text with CR LF line ends, and nothing else. Each program in
# it, run under Wine on its golden session typed with CR LF line ends, from a
# pipe and from a file, must write its golden dialogue with every LF as CR LF:
# the golden output that the copies test judges on Linux.
# The Windows build's tests run it, with Wine's prefix made by their fixture.
#   tests/package/windows_test.sh <Windows build folder> <source folder> <wine> <fast_float|standard>
set -euo pipefail
windows=$1
cd "$2"
wine=$3
decimal_reader=$4
golden=tests/golden

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$windows/CMakeCache.txt")
zip=konsolenrechner-$version-win64.zip
rm -f "$windows/$zip"
(cd "$windows" && cpack -G ZIP >/dev/null)
[ -f "$windows/$zip" ] || { echo "windows: cpack made no $zip"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && cmake -E tar xf "$windows/$zip")
unpacked=$work/konsolenrechner-$version-win64
mapfile -t programs <"$windows/programs"  # the build's list of programs
listing=$(cd "$unpacked" && find . -type f | sort | tr '\n' ' ')
expected_listing=$( (echo ./LICENSE.txt; echo ./README.txt
  for program in "${programs[@]}"; do printf './%s\n' "$program.exe" "$program.de.txt" "$program.en.txt"; done) |
  sort | tr '\n' ' ')
if [ "$listing" != "$expected_listing" ]; then
  echo "windows: $zip holds: $listing"
  echo "windows: it should hold: $expected_listing"
  exit 1
fi
# Every text ends each line in CR LF: no LF without its CR, no CR alone.
for text in "$unpacked"/*.txt; do
  lines=$(tr -cd '\n' <"$text" | wc -c)
  crlf=$(grep -c $'\r$' "$text" || true)
  carriage_returns=$(tr -cd '\r' <"$text" | wc -c)
  if [ "$lines" -eq 0 ] || [ "$crlf" -ne "$lines" ] || [ "$carriage_returns" -ne "$lines" ]; then
    echo "windows: $(basename "$text") has $lines line ends, $crlf of them CR LF, and $carriage_returns CRs"
    exit 1
  fi
done
# A text beyond ASCII starts with UTF-8's byte-order mark, without which
# older Notepads read it in the system's code page.
bom=$'\xef\xbb\xbf'
as_windows_text() {  # file: its text as the zip must hold it
  if LC_ALL=C grep -q '[^[:print:][:space:]]' "$1"; then printf '%s' "$bom"; fi
  sed -z 's/\n/\r\n/g' "$1"
}
for text in "$unpacked"/*.txt; do
  if LC_ALL=C grep -q '[^[:print:][:space:]]' "$text" && [ "$(head -c 3 "$text")" != "$bom" ]; then
    echo "windows: $(basename "$text") is not ASCII and does not start with UTF-8's byte-order mark"
    exit 1
  fi
done
sed "s/@PROJECT_VERSION@/$version/g" packaging/windows/README.txt.in >"$work/README.txt"
grep -qF "$version" "$work/README.txt" || { echo "windows: README.txt names no version"; exit 1; }
as_windows_text "$work/README.txt" | cmp -s - "$unpacked/README.txt" ||
  { echo "windows: the zip's README.txt is not the source's with the version and CR LF"; exit 1; }
licence=$(tr -d '\r' <"$unpacked/LICENSE.txt" | sed "1s/^$bom//")
head -c "$(wc -c <LICENSE)" <<<"$licence" | cmp -s - LICENSE ||
  { echo "windows: the zip's LICENSE.txt does not start with LICENSE"; exit 1; }
if [ "$decimal_reader" != fast_float ]; then
  ! grep -q 'fast_float\|Apache' <<<"$licence" ||
    { echo "windows: LICENSE.txt names fast_float, whose code is not compiled in"; exit 1; }
else
  grep -q 'fast_float' <<<"$licence" && grep -q 'Apache License' <<<"$licence" ||
    { echo "windows: LICENSE.txt names no fast_float, whose code is compiled in"; exit 1; }
fi
# Each manual is its built page as man renders it for a terminal of 80
# columns, in its language: the version, the release date and the SEE ALSO
# list put in, its umlauts (preconv) and its tables (tbl) rendered, and the
# text of what holds on Windows: the end of input by Ctrl+Z, no command of a
# Linux shell, and the other programs' texts under SEE ALSO.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$windows/CMakeCache.txt")
for program in "${programs[@]}"; do
  for language in en de; do
    manual=$unpacked/$program.$language.txt
    text=$(tr -d '\r' <"$manual")
    page=$windows/man/$language/$program.1
    date=$(sed -n 's/^\.TH [^ ]* 1 \([0-9-]*\) .*/\1/p' "$page")
    faults=()
    [ "$language" = en ] && heading=NAME see_also="SEE ALSO" end_key=Ctrl+Z umlaut=
    [ "$language" = de ] && heading=BEZEICHNUNG see_also="SIEHE AUCH" end_key=Strg+Z umlaut=für
    grep -q "^$heading\$" <<<"$text" || faults+=("no $heading heading")
    grep -qF "konsolenrechner $version" <<<"$text" || faults+=("no version $version")
    [ -n "$date" ] && grep -qF "$date" <<<"$text" || faults+=("no release date \"$date\"")
    ! grep -q '@[A-Z_]*@' <<<"$text" || faults+=("a placeholder of the unbuilt page")
    [ -z "$umlaut" ] || grep -qF "$umlaut" <<<"$text" || faults+=("no umlaut as UTF-8 (\"$umlaut\")")
    grep -qF "$end_key" <<<"$text" || faults+=("no word of $end_key, which ends the input on Windows")
    ! grep -qE '[a-z]\(1\)|; cat\)' <<<"$text" || faults+=("a Linux command or a man page's reference")
    # Each row of the page's first table starts a line of its own.
    while IFS= read -r cell; do
      grep -qE "^ +${cell//[*+]/\\&} +[^ ]" <<<"$text" || faults+=("the table's row \"$cell\" is not a row")
    done < <(awk '/^\.TS/ { table = 1; format = 1; next } table && format { format = 0; next }
                  /^\.TE/ { exit } table { split($0, cell, "\t"); gsub(/\\-/, "-", cell[1]); print cell[1] }' "$page")
    for other in "${programs[@]}"; do
      [ "$other" = "$program" ] || grep -qF "$other.$language.txt" <<<"$(sed -n "/^$see_also/,\$p" <<<"$text")" ||
        faults+=("no $other.$language.txt under $see_also")
    done
    if [ ${#faults[@]} -gt 0 ]; then
      for fault in "${faults[@]}"; do echo "windows: $(basename "$manual"): $fault"; done
      exit 1
    fi
  done
done
echo "windows: $zip ($(wc -c <"$windows/$zip") bytes): $listing"

# Each program from a pipe, and from a file with more after the dialogue, as
# in (program; cat) < file: on Windows the rest is not left for the next
# reader, since text mode turns CR LF into one character and what was taken
# no longer counts the file's bytes. That the rest is gone pins it.
status=0
for program in "${programs[@]}"; do
  # Each LF as CR LF, and nothing else changed: the last line may lack its LF.
  sed -z 's/\n/\r\n/g' "$golden/$program.out" >"$work/expected"
  sed -z 's/\n/\r\n/g' "$golden/$program.in" >"$work/input"
  for source in pipe file; do
    exit_status=0
    : >"$work/rest"
    if [ "$source" = pipe ]; then
      cat "$work/input" | "$wine" "$unpacked/$program.exe" >"$work/actual" 2>"$work/errors" || exit_status=$?
    else
      printf 'the rest\r\n' | cat "$work/input" - >"$work/file"
      { "$wine" "$unpacked/$program.exe" >"$work/actual" 2>"$work/errors" || exit_status=$?; cat >"$work/rest"; } <"$work/file"
    fi
    if cmp -s "$work/expected" "$work/actual" && [ "$exit_status" -eq 0 ] && [ ! -s "$work/errors" ] &&
      [ ! -s "$work/rest" ]; then
      echo "windows: $program.exe from the zip, input from a $source: the golden dialogue, with CR LF"
    else
      echo "windows: $program.exe from the zip, input from a $source: status $exit_status, the dialogue," \
        "standard error or the rest of the file differs"
      cmp "$work/expected" "$work/actual" || true
      cat "$work/errors"
      [ ! -s "$work/rest" ] || { echo "windows: left for the next reader:"; od -c "$work/rest"; }
      status=1
    fi
  done
done
exit "$status"
