#pragma once

namespace fmx {

// Reading an object-heavy style allocates about a million small blocks, and
// on fresh 4 KiB pages the page faults cost more than the reading itself.
// Where the program is linked with mimalloc, this asks it for huge pages;
// call it first thing in main. Elsewhere it does nothing.
void UseHugePagesForHeap();

}  // namespace fmx
