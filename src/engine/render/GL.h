// GL: the one place the renderer's files get OpenGL from (libepoxy loads the functions).
// Only files in src/engine/render include this; no GL call lives anywhere else.
#pragma once

#include <epoxy/gl.h>
