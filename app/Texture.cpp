// OpenGL textures.
#include "app/Texture.h"

#include <utility>

namespace crease::app {

// Ties one GL texture name to one object and frees it with the object; id 0 means there is nothing
// to free. Create stores size, format and mipmap choice before handing the pixels to Update, which
// uploads at those stored values and can be called again for new pixels. Every GL call here needs
// the owning context current.
Texture::~Texture() {
    if (id) glDeleteTextures(1, &id);
}

Texture::Texture(Texture&& o) noexcept
    : id(std::exchange(o.id, 0)),
      width(o.width),
      height(o.height),
      format(o.format),
      mipmapped(o.mipmapped) {}

Texture& Texture::operator=(Texture&& o) noexcept {
    if (this != &o) {
        // The old name must be deleted before id is overwritten, or its texture could no longer be
        // freed.
        if (id) glDeleteTextures(1, &id);
        id = std::exchange(o.id, 0);
        width = o.width;
        height = o.height;
        format = o.format;
        mipmapped = o.mipmapped;
    }
    return *this;
}

Texture Texture::Create(Format format, int width, int height, const std::uint8_t* pixels, bool mipmaps) {
    Texture t;
    t.width = width;
    t.height = height;
    t.format = format;
    t.mipmapped = mipmaps;
    glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    t.Update(pixels);
    return t;
}

void Texture::Update(const std::uint8_t* pixels) {
    glBindTexture(GL_TEXTURE_2D, id);
    // GL's default alignment of 4 would misread packed R8 rows: 5 pixels would be taken as 8
    // bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (format == Format::R8) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    }
    // An upload replaces level 0 only, so the smaller levels must be rebuilt from it.
    if (mipmapped) glGenerateMipmap(GL_TEXTURE_2D);
}

void Texture::Bind(int unit) const {
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
    glBindTexture(GL_TEXTURE_2D, id);
}

}  // namespace crease::app
