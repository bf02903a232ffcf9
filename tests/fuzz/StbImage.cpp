// The picture library compiled into every fuzz target, so that it is instrumented like our code and
// its branches guide the fuzzer (the game itself links the system's copy of the same header).
// Not checked for null arguments: it calls memcpy(NULL, src, 0) on a PNG whose first IDAT chunk is
// empty, which copies nothing; AddressSanitizer still checks every real access.
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
