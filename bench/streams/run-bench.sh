#!/bin/sh
# Builds the stream benchmark with optimisation in its own build folder and
# runs it once under Wine. Not a test: it prints times and ratios.
# Usage: bench/streams/run-bench.sh [typed values [distinct strings]]
exec "$(dirname "$0")/../run-optimised.sh" stream_bench streams "$@"
