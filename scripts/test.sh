#!/usr/bin/env bash
# Sets up a Debian 12 machine, builds the program and runs the whole test suite.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
scripts/setup.sh
ctest --preset default
