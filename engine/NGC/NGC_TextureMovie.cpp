#include "engine/NGC/NGC_TextureMovie.h"

void TextureMovieFree() {}
s_texture* TextureMovieGetTexture() { return nullptr; }
