#include <cstdlib>  // says which C library this is (__GLIBC__), as cli.h does not

#include "app/shell/cli.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

int main(int argc, char** argv) {
#if defined(__GLIBC__)
  // Pixel buffers (decoded and scaled pictures) come and go by the
  // megabyte; held to a fixed threshold, each is mapped on its own and goes
  // back to the system when freed, instead of the heap keeping its peak.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
  return app::runCommandLine(argc, argv);
}
