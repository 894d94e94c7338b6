// Texture movies of another movie layer: none on this console (movies into textures are BinkMovie's).
#pragma once

struct s_texture;

void TextureMovieFree();
s_texture* TextureMovieGetTexture();
