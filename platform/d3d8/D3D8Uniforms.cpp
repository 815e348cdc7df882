/*
 * Uploads the fixed-function state a CD3D8Program needs as GL uniforms. The state keeps one serial
 * per change group, and the program remembers the serial it last loaded. D3D8LoadUniforms
 * therefore sends a group only when the two differ; the groups are transforms, projection,
 * constants, texture factor, material and lights. Lights are moved into view space and packed as
 * vec4 arrays of at most kMostLights entries, and D3D8ActiveLights reports that same count.
 */
#include "platform/d3d8/D3D8Uniforms.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr UINT kMostLights = 8;

// Row-major 4 x 4 product a x b; with row vectors this applies a first, then b.
D3DMATRIX Multiply(const D3DMATRIX& a, const D3DMATRIX& b)
{
    D3DMATRIX product{};
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a.m[row][k] * b.m[k][column];
            product.m[row][column] = sum;
        }
    }
    return product;
}

// The inverse transpose of the upper 3 x 3 part, row-major, for normals taken as row vectors.
void NormalMatrix(const D3DMATRIX& m, float out[9])
{
    float a = m.m[0][0], b = m.m[0][1], c = m.m[0][2];
    float d = m.m[1][0], e = m.m[1][1], f = m.m[1][2];
    float g = m.m[2][0], h = m.m[2][1], i = m.m[2][2];
    // Cofactors of the 3 x 3 part in row order; the first three also expand the determinant along
    // row 0.
    float cofactors[9] = {e * i - f * h, f * g - d * i, d * h - e * g, c * h - b * i, a * i - c * g,
                          b * g - a * h, b * f - c * e, c * d - a * f, a * e - b * d};
    float determinant = a * cofactors[0] + b * cofactors[1] + c * cofactors[2];
    // A determinant this close to zero yields an all-zero matrix instead of dividing.
    float scale = std::fabs(determinant) > 1e-30f ? 1.0f / determinant : 0.0f;
    for (int k = 0; k < 9; ++k)
        out[k] = cofactors[k] * scale;  // the cofactor matrix over the determinant is the inverse transposed
}

void Color(GLint location, D3DCOLOR color)
{
    if (location < 0)
        return;
    // D3DCOLOR packs alpha, red, green and blue from the high byte down, and each becomes 0 to 1.
    // Example: 0x80FF0000 gives (1, 0, 0, about 0.502). A location of -1 means the program lacks
    // the uniform.
    glUniform4f(location, static_cast<float>((color >> 16) & 0xFF) / 255.0f, static_cast<float>((color >> 8) & 0xFF) / 255.0f,
                static_cast<float>(color & 0xFF) / 255.0f, static_cast<float>(color >> 24) / 255.0f);
}

void Value(GLint location, const D3DCOLORVALUE& color)
{
    if (location >= 0)
        glUniform4f(location, color.r, color.g, color.b, color.a);
}

void LoadLights(const CD3D8Program& program, const CD3D8State& state)
{
    std::vector<float> diffuse, specular, ambient, position, direction, attenuation, spot;
    const D3DMATRIX& view = state.view;
    for (const auto& entry : state.lights) {
        // Disabled lights are skipped. Once kMostLights lights are packed (four floats each in
        // diffuse), the remaining lights are skipped too.
        if (!entry.second.enabled || diffuse.size() >= kMostLights * 4)
            continue;
        const D3DLIGHT8& light = entry.second.light;
        const D3DVECTOR& p = light.Position;
        const D3DVECTOR& d = light.Direction;
        for (int k = 0; k < 3; ++k) {
            // The position is transformed as the row vector (x, y, z, 1) times the view matrix, so
            // row 3 adds the translation. The direction uses w = 0 and gets no translation.
            position.push_back(p.x * view.m[0][k] + p.y * view.m[1][k] + p.z * view.m[2][k] + view.m[3][k]);
            direction.push_back(d.x * view.m[0][k] + d.y * view.m[1][k] + d.z * view.m[2][k]);
        }
        // The fourth component of the position carries the light type; the fourth component of the
        // direction is 0.
        position.push_back(static_cast<float>(light.Type));
        direction.push_back(0.0f);
        auto push = [](std::vector<float>& target, const D3DCOLORVALUE& color) {
            target.insert(target.end(), {color.r, color.g, color.b, color.a});
        };
        push(diffuse, light.Diffuse);
        push(specular, light.Specular);
        push(ambient, light.Ambient);
        attenuation.insert(attenuation.end(), {light.Attenuation0, light.Attenuation1, light.Attenuation2, light.Range});
        // Theta and Phi are full cone angles, and the shader gets the cosines of their halves,
        // with Falloff in the third slot.
        spot.insert(spot.end(), {std::cos(light.Theta / 2.0f), std::cos(light.Phi / 2.0f), light.Falloff, 0.0f});
    }
    // With no enabled light nothing is uploaded, and the program's light arrays keep what they
    // last held.
    if (diffuse.empty())
        return;
    GLsizei count = static_cast<GLsizei>(diffuse.size() / 4);
    std::pair<ED3D8Uniform, const std::vector<float>*> arrays[] = {
        {ED3D8Uniform::LightDiffuse, &diffuse},         {ED3D8Uniform::LightSpecular, &specular},
        {ED3D8Uniform::LightAmbient, &ambient},         {ED3D8Uniform::LightPosition, &position},
        {ED3D8Uniform::LightDirection, &direction},     {ED3D8Uniform::LightAttenuation, &attenuation},
        {ED3D8Uniform::LightSpot, &spot},
    };
    for (const auto& array : arrays) {
        GLint location = program.Location(array.first);
        if (location >= 0)
            glUniform4fv(location, count, array.second->data());
    }
}

// Whether the program's values of the group are older than the state's; they count as loaded from now.
bool Stale(CD3D8Program& program, const CD3D8State& state, uint32_t group)
{
    // group must be a single nonzero bit, because __builtin_ctz of 0 is undefined. Its bit index
    // picks the serial slot: for example, 1u << 3 gives slot 3.
    size_t index = static_cast<size_t>(__builtin_ctz(group));
    if (program.loaded[index] == state.serials[index])
        return false;
    // The group is marked loaded before the caller uploads, so it is not sent again until the
    // state's serial changes.
    program.loaded[index] = state.serials[index];
    return true;
}

void LoadTransforms(const CD3D8Program& program, const CD3D8State& state)
{
    D3DMATRIX worldView = Multiply(state.world[0], state.view);
    // Only world[0] is used. glUniform calls ignore a location of -1, so a uniform the program
    // lacks is simply skipped.
    glUniformMatrix4fv(program.Location(ED3D8Uniform::WorldView), 1, GL_FALSE, &worldView.m[0][0]);
    GLint normal = program.Location(ED3D8Uniform::NormalMatrix);
    if (normal >= 0) {
        float matrix[9];
        // The normal matrix comes from world-view, so normals end up in view space, the same space
        // as the light positions.
        NormalMatrix(worldView, matrix);
        glUniformMatrix3fv(normal, 1, GL_FALSE, matrix);
    }
}

void LoadConstants(const CD3D8Program& program, const CD3D8State& state, const D3DCAPS8& caps, UINT targetWidth,
                   UINT targetHeight)
{
    const D3DVIEWPORT8& viewport = state.viewport;
    // Reciprocal viewport size, with each side raised to at least 1 so a zero size cannot divide
    // by zero, followed by the render target size.
    glUniform4f(program.Location(ED3D8Uniform::Target), 1.0f / static_cast<float>(std::max<DWORD>(viewport.Width, 1)),
                1.0f / static_cast<float>(std::max<DWORD>(viewport.Height, 1)), static_cast<float>(targetWidth),
                static_cast<float>(targetHeight));
    glUniform4f(program.Location(ED3D8Uniform::Point), state.RenderFloat(D3DRS_POINTSIZE),
                state.RenderFloat(D3DRS_POINTSIZE_MIN),
                std::min(state.RenderFloat(D3DRS_POINTSIZE_MAX), caps.MaxPointSize), static_cast<float>(viewport.Height));
    glUniform3f(program.Location(ED3D8Uniform::PointScale), state.RenderFloat(D3DRS_POINTSCALE_A),
                state.RenderFloat(D3DRS_POINTSCALE_B), state.RenderFloat(D3DRS_POINTSCALE_C));
    GLint fog = program.Location(ED3D8Uniform::Fog);
    if (fog >= 0)
        glUniform4f(fog, state.RenderFloat(D3DRS_FOGSTART), state.RenderFloat(D3DRS_FOGEND),
                    state.RenderFloat(D3DRS_FOGDENSITY), 0.0f);
    Color(program.Location(ED3D8Uniform::FogColor), state.Render(D3DRS_FOGCOLOR));
    GLint alphaRef = program.Location(ED3D8Uniform::AlphaRef);
    if (alphaRef >= 0)
        glUniform1f(alphaRef, static_cast<float>(state.Render(D3DRS_ALPHAREF) & 0xFF));
    Color(program.Location(ED3D8Uniform::Ambient), state.Render(D3DRS_AMBIENT));
}

void LoadMaterial(const CD3D8Program& program, const CD3D8State& state)
{
    Value(program.Location(ED3D8Uniform::MaterialDiffuse), state.material.Diffuse);
    Value(program.Location(ED3D8Uniform::MaterialAmbient), state.material.Ambient);
    Value(program.Location(ED3D8Uniform::MaterialSpecular), state.material.Specular);
    Value(program.Location(ED3D8Uniform::MaterialEmissive), state.material.Emissive);
    GLint power = program.Location(ED3D8Uniform::MaterialPower);
    if (power >= 0)
        glUniform1f(power, state.material.Power);
}

} // namespace

UINT D3D8ActiveLights(const CD3D8State& state)
{
    UINT count = 0;
    for (const auto& entry : state.lights) {
        if (entry.second.enabled)
            ++count;
    }
    // Capped the same way as LoadLights, so with 10 enabled lights both see 8.
    return std::min(count, kMostLights);
}

void D3D8LoadUniforms(CD3D8Program& program, const CD3D8State& state, const D3DCAPS8& caps, UINT targetWidth,
                      UINT targetHeight)
{
    // Each group's check and upload are independent of the others, and Stale marks the group
    // loaded as it checks.
    if (Stale(program, state, kD3D8ChangeTransforms))
        LoadTransforms(program, state);
    if (Stale(program, state, kD3D8ChangeProjection))
        glUniformMatrix4fv(program.Location(ED3D8Uniform::Projection), 1, GL_FALSE, &state.projection.m[0][0]);
    if (Stale(program, state, kD3D8ChangeConstants))
        LoadConstants(program, state, caps, targetWidth, targetHeight);
    if (Stale(program, state, kD3D8ChangeFactor))
        Color(program.Location(ED3D8Uniform::TFactor), state.Render(D3DRS_TEXTUREFACTOR));
    if (Stale(program, state, kD3D8ChangeMaterial))
        LoadMaterial(program, state);
    if (Stale(program, state, kD3D8ChangeLights))
        LoadLights(program, state);
}
