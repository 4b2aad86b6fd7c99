#!/bin/sh
# Runs a program that makes a fault on purpose and passes only when the sanitizer
# reported it and the program failed, as any test with such a fault must.
# Usage: expect_sanitizer_report.sh PATTERN PROGRAM ARGS...
pattern="$1"
shift
output=$("$@" 2>&1)
status=$?
if [ "$status" -eq 0 ]; then
  echo "the sanitizer's report did not fail the program (exit 0):"
  echo "$output"
  exit 1
fi
if ! printf '%s\n' "$output" | grep -q -- "$pattern"; then
  echo "the program failed (exit $status) without the report \"$pattern\":"
  echo "$output"
  exit 1
fi
echo "reported and failed (exit $status): $pattern"
