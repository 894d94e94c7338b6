// The material set-up of created-player models: the first material of every model the builder loads or
// builds draws the baked texture with the specular highlight map in its second pass.
#pragma once

struct s_QOR_MATERIAL;

// Second pass "SPECHL01" as a specular reflection blended by the texture's alpha, the mode's set-up
// function, stencil 0xFF.
void CapSpecularSetup(s_QOR_MATERIAL* material);
