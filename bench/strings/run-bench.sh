#!/bin/sh
# Builds the string benchmark with optimisation in its own build folder and
# runs it once under Wine. Not a test: it prints times and ratios.
# Usage: bench/strings/run-bench.sh [replace-all runs [std::string copies [path components]]]
# (DynamicString makes a thousand times as many copies: each takes far less time.)
exec "$(dirname "$0")/../run-optimised.sh" string_bench strings "$@"
