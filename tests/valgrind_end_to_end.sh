#!/usr/bin/env bash
# Runs the end-to-end test under valgrind's memcheck: any memory error, or any
# block definitely lost, fails it. Exit status 77 (skipped) without valgrind.
set -euo pipefail
command -v valgrind >/dev/null || { echo "valgrind not installed"; exit 77; }
exec valgrind --tool=memcheck --error-exitcode=1 --leak-check=full --show-leak-kinds=definite \
    --errors-for-leak-kinds=definite --track-origins=no --num-callers=30 "$@"
