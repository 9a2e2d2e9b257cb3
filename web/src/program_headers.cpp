// A WebAssembly module has no ELF program headers to walk: the C library of the browser
// declares dl_iterate_phdr without one. With nothing to visit, the program has no build id and
// the level check record is neither trusted nor written (each scene load still checks itself).
#include <link.h>

extern "C" int dl_iterate_phdr(int (*)(struct dl_phdr_info*, size_t, void*), void*) { return 0; }
