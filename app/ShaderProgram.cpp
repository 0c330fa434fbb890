// GLSL programs for either context kind.
#include "app/ShaderProgram.h"

#include <vector>

namespace crease::app {

namespace {

// Compiles and links GLSL programs from two shader bodies. Build puts the version header for the
// context in front of each body, passes both to Compile and links the results. A failure at any
// stage writes GL's log to `error`, if given, and yields an empty program. The program object has
// one owner, which deletes it when destroyed.
GLuint Compile(GLenum type, const std::string& source, std::string* error) {
    GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // At least one zeroed byte, so that data() is a valid empty string when GL has no log.
        std::vector<char> log(static_cast<std::size_t>(length > 1 ? length : 1));
        glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
        if (error) {
            *error = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log.data();
        }
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

ShaderProgram::~ShaderProgram() {
    if (id) glDeleteProgram(id);
}

// Frees the program held so far and zeroes the source's id, so that only one of the two deletes
// it.
ShaderProgram& ShaderProgram::operator=(ShaderProgram&& o) noexcept {
    if (this != &o) {
        if (id) glDeleteProgram(id);
        id = o.id;
        o.id = 0;
    }
    return *this;
}

ShaderProgram ShaderProgram::Build(GlProfile profile, std::string_view vertexBody,
                                   std::string_view fragmentBody, std::string* error) {
    // ES wants a default float precision in fragment shaders; highp keeps world-space lighting and
    // the radial fill's angles exact enough on every ES 3.0 device, which all support it.
    const std::string header =
        profile == GlProfile::Core ? "#version 330 core\n" : "#version 300 es\nprecision highp float;\n";
    // The bodies must not carry a #version line of their own, as GLSL wants it first.
    GLuint vs = Compile(GL_VERTEX_SHADER, header + std::string(vertexBody), error);
    if (!vs) return {};
    GLuint fs = Compile(GL_FRAGMENT_SHADER, header + std::string(fragmentBody), error);
    if (!fs) {
        glDeleteShader(vs);
        return {};
    }
    ShaderProgram p;
    p.id = glCreateProgram();
    glAttachShader(p.id, vs);
    glAttachShader(p.id, fs);
    glLinkProgram(p.id);
    // Attached shaders are only marked here; GL frees them together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetProgramiv(p.id, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> log(static_cast<std::size_t>(length > 1 ? length : 1));
        glGetProgramInfoLog(p.id, static_cast<GLsizei>(log.size()), nullptr, log.data());
        if (error) *error = std::string("link: ") + log.data();
        // The failed program is deleted by p's destructor.
        return {};
    }
    return p;
}

}  // namespace crease::app
