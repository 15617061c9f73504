#!/bin/sh
# Link fixtures for the path tests, made from the Linux side (a folder link
# made by Wine itself is nothing; a link to a file shows in Wine as a plain
# file, so there is none). Everything lives below the given folder, the
# links' targets included:
#   outside/keep.txt, outside/deep/deep.txt   what the links point to
#   removal/file.txt, removal/sub/inner.txt
#   removal/sub/folder-link -> outside
#   slashed/file.txt, slashed/sub/folder-link -> outside
#   top-link -> outside
#   search/a/b/, search/a/loop -> search (a cycle), search/out -> outside
#   made/dangling -> nowhere (a link to nothing)
set -eu
dir=$1
rm -rf "$dir"
mkdir -p "$dir/outside/deep" "$dir/removal/sub" "$dir/slashed/sub" "$dir/search/a/b" "$dir/made"
printf keep > "$dir/outside/keep.txt"
printf keep > "$dir/outside/deep/deep.txt"
printf x > "$dir/slashed/file.txt"
ln -s "$dir/outside" "$dir/slashed/sub/folder-link"
printf x > "$dir/removal/file.txt"
printf x > "$dir/removal/sub/inner.txt"
ln -s "$dir/outside" "$dir/removal/sub/folder-link"
ln -s "$dir/outside" "$dir/top-link"
ln -s "$dir/search" "$dir/search/a/loop"
ln -s "$dir/outside" "$dir/search/out"
ln -s "$dir/nowhere" "$dir/made/dangling"
