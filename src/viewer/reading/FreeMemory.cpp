#include "reading/FreeMemory.h"

#include <cstdlib> // defines __GLIBC__ where it is the C library

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace folivo::reader {

void ReturnFreeMemory()
{
#if defined(__GLIBC__)
    // Every pool (one per thread that allocated), not only the main one; the
    // chunks stay where they are, only their whole pages are let go.
    malloc_trim(0);
#endif
}

} // namespace folivo::reader
