// A linked GLSL program built from one body of source for both context kinds: the version line and
// precision statements that OpenGL 3.3 core and OpenGL ES 3.0 differ in are prepended here.
#pragma once

#include <string>
#include <string_view>

#include "app/GlHeaders.h"
#include "app/Window.h"

namespace crease::app {

class ShaderProgram {
  public:
    ShaderProgram() = default;
    ~ShaderProgram();
    ShaderProgram(ShaderProgram&& o) noexcept : id(o.id) { o.id = 0; }
    ShaderProgram& operator=(ShaderProgram&& o) noexcept;
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    // Compiles and links; on failure returns an empty program and fills `error` with the driver's log.
    static ShaderProgram Build(GlProfile profile, std::string_view vertexBody, std::string_view fragmentBody,
                               std::string* error);

    bool Valid() const { return id != 0; }
    GLuint Id() const { return id; }
    void Use() const { glUseProgram(id); }
    GLint Uniform(const char* name) const { return glGetUniformLocation(id, name); }

  private:
    GLuint id = 0;
};

}  // namespace crease::app
