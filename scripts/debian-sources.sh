# Fetching Debian's own source packages, for the scripts that build a library from one
# (scripts/web-deps, scripts/desktop-deps). Sourced; the caller defines log() and $work, the
# folder the sources are fetched into.

# apt-get source needs deb-src lines; add them beside the deb lines when there are none.
ensure_deb_src() {
  local probe="$1" sudo="" list=/etc/apt/sources.list.d/card-recall-deb-src.sources
  if apt-cache showsrc "$probe" >/dev/null 2>&1 && [ -n "$(apt-cache showsrc "$probe" 2>/dev/null)" ]; then
    return 0
  fi
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  log "adding deb-src lines in $list"
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed -e 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources | $sudo tee "$list" >/dev/null
  else
    grep -h '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' | $sudo tee "${list%.sources}.list" >/dev/null
  fi
  $sudo apt-get update -qq
}

# Newest first, in Debian's own order of versions.
sort_versions() {
  python3 -c '
import sys, functools, subprocess
vs = [l.strip() for l in sys.stdin if l.strip()]
def cmp(a, b):
    if a == b: return 0
    return -1 if subprocess.call(["dpkg", "--compare-versions", a, "gt", b]) == 0 else 1
print("\n".join(sorted(vs, key=functools.cmp_to_key(cmp))))'
}

# The version asked for first, then every other version apt knows, newest first: a mirror may
# list a source it no longer serves. Appends "source version" to $work/SOURCES.
fetch_source() {
  local src="$1" wanted="$2" version
  local versions=("$wanted")
  while read -r version; do
    [ "$version" != "$wanted" ] && versions+=("$version")
  done < <(apt-cache showsrc "$src" | awk -v p="$src" '/^Package:/ {ok = ($2 == p)} ok && /^Version:/ {print $2}' |
    sort -u | sort_versions)
  for version in "${versions[@]}"; do
    if apt-get source -qq --download-only "$src=$version" >"$work/fetch-$src.log" 2>&1; then
      [ "$version" != "$wanted" ] && log "$src: $wanted is not served, using $version"
      echo "$src $version" >>"$work/SOURCES"
      return 0
    fi
  done
  log "could not fetch the source of $src:"
  cat "$work/fetch-$src.log" >&2
  return 1
}

# The unpacked folder of a source package in $work.
srcdir() { find "$work" -maxdepth 1 -mindepth 1 -type d -name "$1-[0-9]*" | head -1; }
