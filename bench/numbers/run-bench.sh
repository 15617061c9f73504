#!/bin/sh
# Builds the number benchmark with optimisation in its own build folder and
# runs it once under Wine. Not a test: it prints times and ratios.
# Usage: bench/numbers/run-bench.sh [values [attributes]]
exec "$(dirname "$0")/../run-optimised.sh" number_bench numbers "$@"
