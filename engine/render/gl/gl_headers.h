// The one include for GL: OpenGL ES 3.0 natively (Mesa), WebGL2 through emscripten.
#pragma once

#include <GLES3/gl3.h>
