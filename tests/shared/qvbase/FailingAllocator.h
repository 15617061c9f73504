// The global allocator of a program of its own (link FailingAllocator.cpp
// into it): it counts the blocks it hands out and can be told to raise the
// foundation's out-of-memory failure once, after a given number of blocks.
#pragma once

// -1: never fail; 0: the next block fails; n: n more blocks, then one fails.
void FailAfterBlocks(int count);
// Blocks handed out since the program started.
long BlocksHandedOut();
