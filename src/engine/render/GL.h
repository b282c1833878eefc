// GL: the one place the renderer's files get OpenGL from (libepoxy loads the functions; the
// browser build links GL ES 3 directly). Only files in src/engine/render include this; no GL
// call lives anywhere else.
#pragma once

#ifdef SUMOROLL_GLES_ONLY
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

#include <string>

namespace engine {

/// Compiles and links one shader program from whole vertex and fragment sources (version header
/// included). On failure logs under `tag` which stage failed with the driver's message, e.g.
/// "UI vertex shader does not compile: ...", and returns 0; nothing is left allocated.
/// `what` names the program in those lines ("Scene", "UI").
GLuint BuildShaderProgram(const std::string& vertex, const std::string& fragment, const char* tag, const char* what);

}  // namespace engine
