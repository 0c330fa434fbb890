// An OpenGL texture owned by one object: RGBA images and sprites, or the one-channel font atlases.
#pragma once

#include <cstdint>

#include "app/GlHeaders.h"

namespace crease::app {

class Texture {
  public:
    enum class Format { Rgba8, R8 };

    Texture() = default;
    ~Texture();
    Texture(Texture&& o) noexcept;
    Texture& operator=(Texture&& o) noexcept;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Rows bottom first, tightly packed. Mipmaps let big sprites shrink without shimmering.
    static Texture Create(Format format, int width, int height, const std::uint8_t* pixels, bool mipmaps);
    void Update(const std::uint8_t* pixels);

    bool Valid() const { return id != 0; }
    GLuint Id() const { return id; }
    int Width() const { return width; }
    int Height() const { return height; }
    void Bind(int unit) const;

  private:
    GLuint id = 0;
    int width = 0, height = 0;
    Format format = Format::Rgba8;
    bool mipmapped = false;
};

}  // namespace crease::app
