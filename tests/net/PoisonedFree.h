// How often code of this test program read or wrote memory after it was freed
// (blocks of component size and more; see PoisonedFree.cpp).
#pragma once

int FreedMemoryTouches();
// Blocks of component size and more that are allocated and not yet freed.
long LiveFencedBlocks();
