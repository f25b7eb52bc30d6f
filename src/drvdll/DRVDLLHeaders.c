/*
 * Opens the library with dlopen and fills each binding member with the address dlsym finds under
 * that member's name. Members and look-ups both expand from DRV_BOUND_EXPORTS, so their names
 * always match.
 */
#include "DRVDLLHeaders.h"

#include <dlfcn.h>
#include <string.h>

int DRVBindLibrary(DRVDLLBinding* binding, const char* fileName) {
    /* Clearing first means a failed dlopen returns with loaded at 0 and every pointer null. */
    memset(binding, 0, sizeof *binding);
    void* library = dlopen(fileName != NULL ? fileName : DRV_LIBRARY_FILE_NAME, RTLD_NOW | RTLD_LOCAL);
    if (library == NULL)
        return 0;
    binding->loaded = 1;
/* memcpy moves the object pointer's bits into the function pointer member, because C defines no
   direct conversion between the two kinds of pointer. */
#define DRV_BIND(name, result, arguments)                 \
    {                                                     \
        void* address = dlsym(library, #name);            \
        if (address == NULL)                              \
            binding->loaded = 0;                          \
        memcpy(&binding->name, &address, sizeof address); \
    }
    DRV_BOUND_EXPORTS(DRV_BIND)
#undef DRV_BIND
    return binding->loaded;
}
