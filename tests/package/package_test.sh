#!/usr/bin/env bash
# Checks the Debian package without installing it: unpacks it into a temporary
# root, checks its declared dependencies and its files, and runs the unpacked
# helper as a host would.
#   tests/package/package_test.sh [path/to/vornic-speech.deb]
# Without an argument it builds the package first (scripts/package).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

deb=${1:-$("$root/scripts/package")}
[[ -f $deb ]] || { echo "package test: no package at $deb" >&2; exit 1; }

failed=0
fail() { echo "package test: $*" >&2; failed=1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unpacked=$work/root
dpkg-deb -x "$deb" "$unpacked"

helper_dir=usr/libexec/vornic
helper=$unpacked/$helper_dir/vornic-speech

# Exactly these files, no strays (test tools, headers, static libraries).
expected=$(printf '%s\n' \
  "$helper_dir/Info.plist" \
  "$helper_dir/vornic-speech" \
  usr/share/doc/vornic-speech/changelog.gz \
  usr/share/doc/vornic-speech/copyright \
  usr/share/lintian/overrides/vornic-speech \
  usr/share/man/man1/vornic-speech.1.gz | sort)
actual=$(cd "$unpacked" && find . ! -type d | sed 's|^\./||' | sort)
[[ $actual == "$expected" ]] ||
  fail "files differ from the expected layout:"$'\n'"$(diff <(echo "$expected") <(echo "$actual") || true)"
[[ -x $helper ]] || fail "$helper_dir/vornic-speech is not executable"
cmp -s "$unpacked/$helper_dir/Info.plist" "$root/resources/Info.plist" ||
  fail "Info.plist is not the one in resources/"
gzip -dc "$unpacked/usr/share/man/man1/vornic-speech.1.gz" 2>/dev/null |
  cmp -s - "$root/resources/vornic-speech.1" ||
  fail "the manual page does not decompress to resources/vornic-speech.1"
# The changelog's latest entry is the version being packed.
changelog_version=$(gzip -dc "$unpacked/usr/share/doc/vornic-speech/changelog.gz" 2>/dev/null |
  dpkg-parsechangelog -l - -S Version 2>/dev/null || true)
[[ $changelog_version == "$(dpkg-deb -f "$deb" Version)" ]] ||
  fail "the changelog's latest version ($changelog_version) is not the package's"
# Hosts and packagers go by the README's list of installed files.
for file in $expected; do
  grep -qF "/$file" "$root/README.md" || fail "README.md does not list /$file"
done

# Declared dependencies: the English model, and the package of every library the
# binary links directly, as this machine's dpkg database names it. Only plain
# entries count: one alternative of "a | b" does not make a present.
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
declare -A declared=()
while read -r name; do
  [[ -n $name ]] && declared[$name]=1
done < <(tr ',' '\n' <<<"$depends" | grep -v '|' | sed -E 's/\(.*\)//; s/:.*//; s/[[:space:]]//g')

owner() {  # owner PATH: the package that installed the library at PATH
  local path=$1 real candidates=() candidate
  real=$(readlink -f "$path")
  candidates=("$path" "$real")
  # Merged /usr: dpkg may know the file under /lib while the loader finds /usr/lib, or back.
  for candidate in "$path" "$real"; do
    case $candidate in
      /usr/*) candidates+=("${candidate#/usr}") ;;
      *) candidates+=("/usr$candidate") ;;
    esac
  done
  for candidate in "${candidates[@]}"; do
    dpkg-query -S "$candidate" 2>/dev/null | head -n 1 | sed 's/[:,].*//' && return 0
  done
  return 1
}

[[ -n ${declared[pocketsphinx-en-us]:-} ]] || fail "Depends lacks pocketsphinx-en-us"
needed=$(readelf -d "$helper" 2>/dev/null | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' || true)
[[ -n $needed ]] || fail "the helper is not a dynamically linked program"
for soname in $needed; do
  path=$(ldd "$helper" | awk -v lib="$soname" '$1 == lib && $3 ~ /^\// { print $3 }')
  if [[ -z $path ]]; then
    fail "$soname does not resolve on this machine"
    continue
  fi
  if ! package=$(owner "$path") || [[ -z $package ]]; then
    fail "no installed package owns $path ($soname)"
    continue
  fi
  [[ -n ${declared[$package]:-} ]] || fail "Depends lacks $package, which provides $soname"
done

# Debian's checks of the package: lintian, pedantic and with every tag shown, fails
# on any error or warning (status 2 from --fail-on; info and pedantic tags are
# listed but do not fail), and on a run that did not finish (status 1).
if ! command -v lintian >/dev/null; then
  fail "lintian is not installed (scripts/install-deps installs it)"
else
  lintian_status=0
  lintian_out=$(lintian -I -E --pedantic --fail-on error,warning --color never "$deb" 2>&1) ||
    lintian_status=$?
  echo "lintian (status $lintian_status): ${lintian_out:-nothing to report}"
  [[ $lintian_status -eq 0 ]] && ! grep -qE '^[EW]: ' <<<"$lintian_out" ||
    fail "lintian reports errors or warnings, or did not finish"
fi

# Debian's hardening, on the binary as packed: PIE, read-only relocations bound at
# start (RELRO, BIND_NOW), the stack protector, fortified libc calls, stack clash
# protection and control-flow protection (the last two added by scripts/package where
# Debian 12's dpkg-buildflags leaves them out). hardening-check exits non-zero when
# any is missing, with no option. Control-flow protection shows as a property note
# that the linker keeps only when every object linked carries it, the C library's
# start files included; Debian 12's (glibc 2.36) carry none, so no program linked
# there has the note (/bin/ls neither). There, and only there, the check is left to
# the code itself: the helper's functions must begin with the endbr64 landing pads
# that -fcf-protection puts there (a build without it has two, from the compiler's
# own start files).
if ! command -v hardening-check >/dev/null; then
  fail "hardening-check is not installed (scripts/install-deps installs devscripts)"
else
  options=()
  start_files=$(c++ -print-file-name=crti.o)
  if [[ $(dpkg --print-architecture) == amd64 ]] &&
    ! readelf -n "$start_files" | grep -q 'x86 feature: IBT, SHSTK'; then
    options+=(--nocfprotection)
    landing_pads=$(objdump -d "$helper" | grep -c endbr64 || true)
    echo "control-flow protection: the C library's start files have no property note;" \
      "$landing_pads endbr64 landing pads in the helper"
    [[ $landing_pads -gt 100 ]] || fail "the helper is not built with -fcf-protection"
  fi
  hardening_status=0
  hardening=$(hardening-check "${options[@]}" "$helper" 2>&1) || hardening_status=$?
  echo "${hardening/#"$helper"/vornic-speech}"
  [[ $hardening_status -eq 0 ]] || fail "hardening-check finds hardening missing"
fi

# The unpacked helper, started as a host starts it with a tag no model serves: an
# error event and the end event, nothing on standard error, exit status 0.
status=0
env -u VORNIC_MODEL_DIR timeout 30 "$helper" xx-XX </dev/null \
  >"$work/stdout" 2>"$work/stderr" || status=$?
[[ $status -eq 0 ]] || fail "the helper exited with status $status"
[[ ! -s $work/stderr ]] || fail "the helper wrote to standard error: $(cat "$work/stderr")"
mapfile -t lines <"$work/stdout"
# The two keys of an error event come in no fixed order.
case ${#lines[@]}:${lines[0]:-}:${lines[1]:-} in
  '2:{"type":"error","error":"language-not-supported"}:{"type":"end"}' | \
  '2:{"error":"language-not-supported","type":"error"}:{"type":"end"}') ;;
  *) fail "expected the language-not-supported error and the end event, got:"$'\n'"$(cat "$work/stdout")" ;;
esac

if [[ $failed -eq 0 ]]; then
  echo "package test: passed ($deb)"
fi
exit $failed
