// The PNG writer the renderer's screenshots use; on the desktop it comes from Debian's stb
// library, here it is compiled from the same header.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
