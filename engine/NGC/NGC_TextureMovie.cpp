#include "engine/NGC/NGC_TextureMovie.h"

// No movie is ever played into a texture, so there is none to free.
void TextureMovieFree() {}
s_texture* TextureMovieGetTexture() { return nullptr; }
