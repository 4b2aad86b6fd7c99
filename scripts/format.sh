#!/usr/bin/env bash
# Formats every C and C++ file of the repository with clang-format and the .clang-format
# at its top: whatever git tracks (or, outside a git checkout, what the source folders
# hold), except the templates CMake fills in (*.in).
# Usage: scripts/format.sh           formats the files in place and names those it changed
#        scripts/format.sh --check   names the files that are not formatted, with the
#                                    command that formats them, and exits 1 if there are any
# The layout is clang-format 14's (Debian 12's package); another release lays out some
# lines differently, so the script says so when it finds one.
set -euo pipefail
cd "$(dirname "$0")/.."

check=false
case "${1:-}" in
  --check) check=true ;;
  "") ;;
  *) echo "usage: scripts/format.sh [--check]" >&2; exit 2 ;;
esac

formatter=""
for candidate in clang-format-14 clang-format; do
  if command -v "${candidate}" >/dev/null; then formatter="${candidate}"; break; fi
done
if [[ -z "${formatter}" ]]; then
  echo "scripts/format.sh: clang-format is not installed (Debian: apt-get install clang-format)" >&2
  exit 2
fi
version="$("${formatter}" --version)"
if [[ ! "${version}" =~ version\ 14\. ]]; then
  echo "scripts/format.sh: ${version}: the files are laid out as clang-format 14 lays them out;" \
       "this release may see some of them differently" >&2
fi

# The files, one name a line, in a fixed order.
export LC_ALL=C
patterns=('*.c' '*.h' '*.cc' '*.cpp' '*.cxx' '*.hh' '*.hpp' '*.hxx')
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -d '' -t files < <(git ls-files -z -- "${patterns[@]}" | sort -z)
else
  names=()
  for p in "${patterns[@]}"; do names+=(-o -name "${p}"); done
  mapfile -d '' -t files < <(find app assets bench examples fuzz include src tests tools -type f \
                               \( "${names[@]:1}" \) -print0 2>/dev/null | sort -z)
fi

# Names those of the given files whose formatted text differs from what they hold, in
# order; several formatters run at once.
unformatted_of() {
  [[ $# -gt 0 ]] || return 0
  printf '%s\0' "$@" |
    xargs -0 -n 16 -P "$(nproc 2>/dev/null || echo 2)" bash -c '
      formatter="$1"; shift
      for f; do "${formatter}" --style=file "${f}" | cmp -s - "${f}" || printf "%s\n" "${f}"; done
    ' _ "${formatter}" | sort
}

mapfile -t unformatted < <(unformatted_of "${files[@]}")

if ${check}; then
  if [[ ${#unformatted[@]} -eq 0 ]]; then
    echo "== format: all ${#files[@]} C and C++ files are formatted"
    exit 0
  fi
  echo "== format: ${#unformatted[@]} of ${#files[@]} C and C++ files are not formatted:" >&2
  printf '  %s\n' "${unformatted[@]}" >&2
  echo "Format them with:  scripts/format.sh" >&2
  exit 1
fi

# Until a pass changes nothing: a file that a first pass leaves different from what a
# second would make of it is formatted again, so that --check passes afterwards.
todo=("${unformatted[@]}")
for pass in 1 2 3; do
  [[ ${#todo[@]} -gt 0 ]] || break
  printf '%s\0' "${todo[@]}" | xargs -0 -n 16 "${formatter}" --style=file -i
  mapfile -t todo < <(unformatted_of "${todo[@]}")
done
if [[ ${#todo[@]} -gt 0 ]]; then
  echo "scripts/format.sh: clang-format changes these again on every pass:" >&2
  printf '  %s\n' "${todo[@]}" >&2
  exit 1
fi
[[ ${#unformatted[@]} -eq 0 ]] || printf 'formatted %s\n' "${unformatted[@]}"
echo "== format: ${#files[@]} C and C++ files, ${#unformatted[@]} formatted now"
