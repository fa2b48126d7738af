#pragma once

namespace folivo::reader {

// Gives the pages the allocator holds free back to the system. Reading a
// book into the index passes every page's bytes, text and words through
// temporary buffers on several threads; once it is done, tens of megabytes
// of them lie free in the allocator's pools, still counted against the
// reader. Takes some milliseconds: call it off the window's thread. Does
// nothing where the C library has no such call.
void ReturnFreeMemory();

} // namespace folivo::reader
