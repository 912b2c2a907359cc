// The browser build compiles the stb libraries it uses here (the desktop links Debian's
// libstb, which holds them already).
#define STB_TRUETYPE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#include <stb_truetype.h>
