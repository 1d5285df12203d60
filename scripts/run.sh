#!/usr/bin/env bash
# Sets up a Debian 12 or 13 machine, builds the program and starts it.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
scripts/setup.sh
exec build/default/division-table
