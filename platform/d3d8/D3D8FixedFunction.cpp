/*
 * Writes the GLSL 1.20 sources for the fixed-function pipeline and the key that names each program
 * in a cache. D3D8ProgramKey packs the pixel shader handle and the vertex, fragment and combiner
 * keys into bytes, which CD3D8ProgramKeyHash hashes and D3D8ProgramKeyShader reads the handle back
 * from. D3D8VertexSource writes the vertex shader; D3D8CombinerBody turns the texture stages into
 * statements ending in color and reports the stages it samples; D3D8FragmentSource wraps such a
 * body, or one translated from a pixel shader, with samplers, coordinates, fog and the alpha test.
 * The vertex shader hands on colours, gl_TexCoord and gl_FogFragCoord, which the fragment side
 * reads.
 */
#include "platform/d3d8/D3D8FixedFunction.h"

#include <functional>
#include <string_view>

namespace {

// Decimal text for counts and indices written into the source, so stage 3 gives names such as
// texel3.
std::string N(UINT value)
{
    return std::to_string(value);
}

// The vertex colour sources name the vertex's own colours; any other source falls back to the
// material uniform the caller names.
const char* SourceName(ED3D8ColorSource source, const char* material)
{
    switch (source) {
    case ED3D8ColorSource::VertexDiffuse:
        return "vertexDiffuse";
    case ED3D8ColorSource::VertexSpecular:
        return "vertexSpecular";
    default:
        return material;
    }
}

// uFog carries the start in x, the end in y and the density in z, as used here. Linear fog with
// start 10 and end 50 gives at depth 30 the factor (50 - 30) / 40 = 0.5; when start equals end the
// factor is 1 before the end and 0 from there on. An unknown formula gives 1, which leaves the
// colour unfogged.
std::string FogFunction(DWORD formula)
{
    std::string text = "float FogFactor(float d) {\n";
    if (formula == D3DFOG_LINEAR)
        text += "    float span = uFog.y - uFog.x;\n"
                "    return span == 0.0 ? (d < uFog.y ? 1.0 : 0.0) : (uFog.y - d) / span;\n";
    else if (formula == D3DFOG_EXP)
        text += "    return exp(-uFog.z * d);\n";
    else if (formula == D3DFOG_EXP2)
        text += "    return exp(-(uFog.z * d) * (uFog.z * d));\n";
    else
        text += "    return 1.0;\n";
    return text + "}\n";
}

std::string LightingUniforms(UINT lights)
{
    std::string text = "uniform vec4 uMaterialDiffuse;\nuniform vec4 uMaterialAmbient;\n"
                       "uniform vec4 uMaterialSpecular;\nuniform vec4 uMaterialEmissive;\n"
                       "uniform float uMaterialPower;\nuniform vec4 uAmbient;\n";
    // With no lights only the material and ambient uniforms are declared: GLSL has no arrays of
    // size zero, and Lighting then writes no loop that reads them.
    if (lights == 0)
        return text;
    std::string size = "[" + N(lights) + "];\n";
    return text + "uniform vec4 uLightDiffuse" + size + "uniform vec4 uLightSpecular" + size +
           "uniform vec4 uLightAmbient" + size + "uniform vec4 uLightPosition" + size +
           "uniform vec4 uLightDirection" + size + "uniform vec4 uLightAttenuation" + size +
           "uniform vec4 uLightSpot" + size;
}

std::string Lighting(const CD3D8VertexKey& key)
{
    // Without a normal attribute the normal is zero, which leaves the diffuse and specular sums at
    // zero; normalizing skips a zero-length normal to avoid dividing by zero.
    std::string text = key.normal ? "    vec3 normal = uNormalMatrix * aNormal;\n" : "    vec3 normal = vec3(0.0);\n";
    if (key.normalize)
        text += "    if (length(normal) > 0.0) normal = normalize(normal);\n";
    text += std::string("    vec4 materialDiffuse = ") + SourceName(key.diffuseSource, "uMaterialDiffuse") + ";\n" +
            "    vec4 materialAmbient = " + SourceName(key.ambientSource, "uMaterialAmbient") + ";\n" +
            "    vec4 materialSpecular = " + SourceName(key.specularSource, "uMaterialSpecular") + ";\n" +
            "    vec4 materialEmissive = " + SourceName(key.emissiveSource, "uMaterialEmissive") + ";\n" +
            "    vec3 ambientSum = vec3(0.0);\n    vec3 diffuseSum = vec3(0.0);\n    vec3 specularSum = vec3(0.0);\n";
    // The w of uLightPosition picks the light: 3 lights along its direction with no falloff, 2 is
    // a spot and anything else a point light. Point and spot lights are skipped beyond
    // uLightAttenuation.w and weakened by 1 / (x + y d + z d²) of that attenuation, kept away from
    // zero by the max.
    if (key.lights > 0) {
        // In the cone: with uLightSpot x = 0.9, y = 0.7 and z = 1, a point at rho = 0.8 gets (0.8
        // - 0.7) / 0.2 = 0.5 of the light; at or below y it gets none, above x all of it.
        text += "    for (int i = 0; i < " + N(key.lights) + "; ++i) {\n"
                "        vec3 toLight;\n"
                "        float factor = 1.0;\n"
                "        if (uLightPosition[i].w == 3.0) {\n"
                "            toLight = -normalize(uLightDirection[i].xyz);\n"
                "        } else {\n"
                "            vec3 offset = uLightPosition[i].xyz - eye.xyz;\n"
                "            float d = length(offset);\n"
                "            if (d > uLightAttenuation[i].w) continue;\n"
                "            toLight = d > 0.0 ? offset / d : vec3(0.0, 0.0, -1.0);\n"
                "            float falloff = uLightAttenuation[i].x + uLightAttenuation[i].y * d + "
                "uLightAttenuation[i].z * d * d;\n"
                "            factor = 1.0 / max(falloff, 1e-20);\n"
                "            if (uLightPosition[i].w == 2.0) {\n"
                "                float rho = dot(-toLight, normalize(uLightDirection[i].xyz));\n"
                "                if (rho <= uLightSpot[i].y) factor = 0.0;\n"
                "                else if (rho <= uLightSpot[i].x) factor *= pow((rho - uLightSpot[i].y) / "
                "(uLightSpot[i].x - uLightSpot[i].y), uLightSpot[i].z);\n"
                "            }\n"
                "        }\n"
                "        ambientSum += uLightAmbient[i].rgb * factor;\n"
                "        float lambert = max(dot(normal, toLight), 0.0);\n"
                "        diffuseSum += uLightDiffuse[i].rgb * lambert * factor;\n";
        // Specular uses the half vector between the light and the viewer; without a local viewer
        // the viewer is the fixed direction (0, 0, -1), so the eye position does not matter. Only
        // surfaces lit from the front get a highlight.
        if (key.specularLighting) {
            text += key.localViewer ? "        vec3 viewer = length(eye.xyz) > 0.0 ? normalize(-eye.xyz) : vec3(0.0, 0.0, -1.0);\n"
                                    : "        vec3 viewer = vec3(0.0, 0.0, -1.0);\n";
            text += "        float facing = max(dot(normal, normalize(toLight + viewer)), 0.0);\n"
                    "        if (lambert > 0.0 && facing > 0.0)\n"
                    "            specularSum += uLightSpecular[i].rgb * pow(facing, uMaterialPower) * factor;\n";
        }
        text += "    }\n";
    }
    // Diffuse is emissive, plus ambient times the global and summed light ambient, plus diffuse
    // times the summed diffuse light, with alpha from the diffuse source; specular keeps the
    // vertex specular alpha, which VertexFog may read as the fog factor.
    text += "    diffuse = vec4(materialEmissive.rgb + materialAmbient.rgb * (uAmbient.rgb + ambientSum) + "
            "materialDiffuse.rgb * diffuseSum, materialDiffuse.a);\n"
            "    specular = vec4(materialSpecular.rgb * specularSum, specular.a);\n";
    return text;
}

// Pixel-depth fog hands the raw depth on and leaves the formula to the fragment shader; vertex fog
// works out the factor here.
std::string VertexFog(const CD3D8VertexKey& key)
{
    if (key.fog == ED3D8Fog::PixelDepth)
        return "    gl_FogFragCoord = fogDepth;\n";
    if (key.fog != ED3D8Fog::VertexFactor)
        return std::string();
    // With no formula, or with vertices already transformed, the factor is taken from the specular
    // alpha; otherwise range fog uses the distance from the eye and plain fog the eye-space z.
    if (key.fogFormula == D3DFOG_NONE || key.transformed)
        return "    gl_FogFragCoord = specular.a;\n";
    return key.rangeFog ? "    gl_FogFragCoord = FogFactor(length(eye.xyz));\n"
                        : "    gl_FogFragCoord = FogFactor(eye.z);\n";
}

// Index 0 is the third argument, which only MULTIPLYADD and LERP read; the other two are read by
// every operation but the select that picks the other one.
bool UsesArgument(DWORD op, int index)
{
    if (index == 0)
        return op == D3DTOP_MULTIPLYADD || op == D3DTOP_LERP;
    if (index == 1)
        return op != D3DTOP_SELECTARG2;
    return op != D3DTOP_SELECTARG1;
}

// The two texture-alpha blends read the texture even when no argument names it.
bool ReadsTexture(DWORD op, const std::array<DWORD, 3>& args)
{
    for (int i = 0; i < 3; ++i) {
        if (UsesArgument(op, i) && (args[i] & D3DTA_SELECTMASK) == D3DTA_TEXTURE)
            return true;
    }
    return op == D3DTOP_BLENDTEXTUREALPHA || op == D3DTOP_BLENDTEXTUREALPHAPM;
}

// At stage 0 current means the vertex diffuse, since nothing came before. Alpha replication is
// applied before the complement, so both flags on one argument give 1 - alpha in every channel; an
// unknown selector gives zero.
std::string Argument(DWORD arg, UINT stage)
{
    std::string value;
    switch (arg & D3DTA_SELECTMASK) {
    case D3DTA_DIFFUSE:
        value = "diffuse";
        break;
    case D3DTA_CURRENT:
        value = stage == 0 ? "diffuse" : "current";
        break;
    case D3DTA_TEXTURE:
        value = "texel" + N(stage);
        break;
    case D3DTA_TFACTOR:
        value = "uTFactor";
        break;
    case D3DTA_SPECULAR:
        value = "specular";
        break;
    case D3DTA_TEMP:
        value = "temp";
        break;
    default:
        value = "vec4(0.0)";
        break;
    }
    if (arg & D3DTA_ALPHAREPLICATE)
        value = "vec4(" + value + ".a)";
    if (arg & D3DTA_COMPLEMENT)
        value = "(vec4(1.0) - " + value + ")";
    return value;
}

// Operations whose results stay within 0 to 1, as their arguments do: they need no clamp.
bool StaysInRange(DWORD op)
{
    return op == D3DTOP_SELECTARG1 || op == D3DTOP_SELECTARG2 || op == D3DTOP_MODULATE;
}

// All three arguments are written out even when the operation ignores some; an unsampled stage
// uses white in place of its texel, so a texture-alpha blend without one takes arg1 whole.
std::string Operation(DWORD op, const std::array<DWORD, 3>& args, UINT stage, bool texture)
{
    std::string a0 = Argument(args[0], stage);
    std::string a1 = Argument(args[1], stage);
    std::string a2 = Argument(args[2], stage);
    std::string texel = texture ? "texel" + N(stage) : "vec4(1.0)";
    switch (op) {
    case D3DTOP_SELECTARG2:
        return a2;
    case D3DTOP_MODULATE:
        return a1 + " * " + a2;
    case D3DTOP_MODULATE2X:
        return a1 + " * " + a2 + " * 2.0";
    case D3DTOP_MODULATE4X:
        return a1 + " * " + a2 + " * 4.0";
    case D3DTOP_ADD:
        return a1 + " + " + a2;
    case D3DTOP_ADDSIGNED:
        return a1 + " + " + a2 + " - vec4(0.5)";
    case D3DTOP_ADDSIGNED2X:
        return "(" + a1 + " + " + a2 + " - vec4(0.5)) * 2.0";
    case D3DTOP_SUBTRACT:
        return a1 + " - " + a2;
    case D3DTOP_ADDSMOOTH:
        return a1 + " + " + a2 + " - " + a1 + " * " + a2;
    // mix(a2, a1, f) is a1 f + a2 (1 - f): with diffuse alpha 0.25 the stage gives a quarter of
    // arg1 and three quarters of arg2.
    case D3DTOP_BLENDDIFFUSEALPHA:
        return "mix(" + a2 + ", " + a1 + ", diffuse.a)";
    case D3DTOP_BLENDTEXTUREALPHA:
        return "mix(" + a2 + ", " + a1 + ", " + texel + ".a)";
    case D3DTOP_BLENDFACTORALPHA:
        return "mix(" + a2 + ", " + a1 + ", uTFactor.a)";
    case D3DTOP_BLENDTEXTUREALPHAPM:
        return a1 + " + " + a2 + " * (1.0 - " + texel + ".a)";
    case D3DTOP_BLENDCURRENTALPHA:
        return "mix(" + a2 + ", " + a1 + ", " + (stage == 0 ? std::string("diffuse") : std::string("current")) + ".a)";
    case D3DTOP_MODULATEALPHA_ADDCOLOR:
        return a1 + " + " + a1 + ".a * " + a2;
    case D3DTOP_MODULATECOLOR_ADDALPHA:
        return a1 + " * " + a2 + " + vec4(" + a1 + ".a)";
    case D3DTOP_MODULATEINVALPHA_ADDCOLOR:
        return "(1.0 - " + a1 + ".a) * " + a2 + " + " + a1;
    case D3DTOP_MODULATEINVCOLOR_ADDALPHA:
        return "(vec4(1.0) - " + a1 + ") * " + a2 + " + vec4(" + a1 + ".a)";
    // Both arguments are stretched from 0..1 to -1..1 and the dot product is copied to all four
    // channels, alpha included.
    case D3DTOP_DOTPRODUCT3:
        return "vec4(dot(" + a1 + ".rgb * 2.0 - vec3(1.0), " + a2 + ".rgb * 2.0 - vec3(1.0)))";
    case D3DTOP_MULTIPLYADD:
        return a0 + " + " + a1 + " * " + a2;
    case D3DTOP_LERP:
        return "mix(" + a2 + ", " + a1 + ", " + a0 + ")";
    default:  // SELECTARG1 and what this layer does not do (bump mapping, premodulate)
        return a1;
    }
}

// A stage that reads a texture without one bound passes the current colour on.
void PassWithoutTexture(DWORD& op, std::array<DWORD, 3>& args, bool texture)
{
    if (texture || op == D3DTOP_DISABLE || !ReadsTexture(op, args))
        return;
    // The stage then selects the current colour, which at stage 0 is the diffuse; stages that do
    // not read a texture keep their operation.
    op = D3DTOP_SELECTARG1;
    args[1] = D3DTA_CURRENT;
}

// Alpha is compared as a whole number from 0 to 255 against uAlphaRef: alpha 0.5 becomes
// floor(127.5 + 0.5) = 128, so GREATER with a reference of 128 discards it. ALWAYS and values
// outside NEVER to ALWAYS write no test.
std::string AlphaTest(DWORD func)
{
    // Indexed by the comparison value; values below NEVER and ALWAYS return before the lookup, so
    // the table needs no entry for ALWAYS and entry 0 is never read.
    static const char* const kCompare[] = {"", "false", "<", "==", "<=", ">", "!=", ">="};
    if (func == D3DCMP_ALWAYS || func < D3DCMP_NEVER || func > D3DCMP_ALWAYS)
        return std::string();
    std::string text = "    float alpha8 = floor(clamp(color.a, 0.0, 1.0) * 255.0 + 0.5);\n";
    if (func == D3DCMP_NEVER)
        return text + "    discard;\n";
    return text + "    if (!(alpha8 " + kCompare[func] + " uAlphaRef)) discard;\n";
}

// Appends small values as bytes, and 32-bit ones as four.
class CKeyWriter {
public:
    explicit CKeyWriter(CD3D8ProgramKey& key) : m_key(key) {}

    // Only the low byte is kept: 0x1234 is written as 0x34, so wider values go through Word.
    CKeyWriter& operator<<(UINT value)
    {
        m_key.bytes[m_at++] = static_cast<uint8_t>(value);
        return *this;
    }

    // Low byte first: 0x00000105 is written as 05 01 00 00.
    void Word(DWORD value)
    {
        for (int i = 0; i < 4; ++i)
            *this << ((value >> (8 * i)) & 0xFF);
    }

private:
    CD3D8ProgramKey& m_key;
    size_t m_at = 0;
};

// D3D8ProgramKey writes the pixel shader handle first, so it starts at byte 0;
// D3D8ProgramKeyShader reads it from here and the two have to agree.
constexpr size_t kShaderOffset = 0;

} // namespace

// Hashes the whole byte array as one string, including bytes past those D3D8ProgramKey writes.
size_t CD3D8ProgramKeyHash::operator()(const CD3D8ProgramKey& key) const
{
    return std::hash<std::string_view>()(
        std::string_view(reinterpret_cast<const char*>(key.bytes.data()), key.bytes.size()));
}

// Fields go in a fixed order, one byte each except the four-byte handle. Stage entries past
// combiner.count are not written, so leftovers there do not split programs that are otherwise the
// same.
CD3D8ProgramKey D3D8ProgramKey(DWORD pixelShader, const CD3D8VertexKey& vertex, const CD3D8FragmentKey& fragment,
                               const CD3D8CombinerKey& combiner)
{
    CD3D8ProgramKey key;
    CKeyWriter out(key);
    out.Word(pixelShader);
    out << vertex.transformed << vertex.normal << vertex.diffuse << vertex.specular << vertex.pointSize
        << vertex.texSets << vertex.stagesWithCoordinates;
    for (UINT i = 0; i < 8; ++i)
        out << vertex.texComponents[i] << vertex.texCoordIndex[i];
    out << vertex.lighting << vertex.lights << static_cast<UINT>(vertex.diffuseSource)
        << static_cast<UINT>(vertex.ambientSource) << static_cast<UINT>(vertex.specularSource)
        << static_cast<UINT>(vertex.emissiveSource) << vertex.specularLighting << vertex.localViewer
        << vertex.normalize << static_cast<UINT>(vertex.fog) << vertex.fogFormula << vertex.rangeFog
        << vertex.fogFromW << vertex.pointScale;
    out << static_cast<UINT>(fragment.fog) << fragment.fogFormula << fragment.alphaFunc << fragment.sprite;
    out << combiner.specularAdd << combiner.count;
    for (UINT s = 0; s < combiner.count; ++s) {
        const CD3D8StageKey& stage = combiner.stages[s];
        out << stage.colorOp << stage.colorArgs[0] << stage.colorArgs[1] << stage.colorArgs[2] << stage.alphaOp
            << stage.alphaArgs[0] << stage.alphaArgs[1] << stage.alphaArgs[2] << stage.toTemp << stage.texture;
    }
    return key;
}

// Undoes Word: reading bytes 3 down to 0, the bytes 05 01 00 00 give 0x105.
DWORD D3D8ProgramKeyShader(const CD3D8ProgramKey& key)
{
    DWORD handle = 0;
    for (int i = 3; i >= 0; --i)
        handle = (handle << 8) | key.bytes[kShaderOffset + static_cast<size_t>(i)];
    return handle;
}

std::string D3D8VertexSource(const CD3D8VertexKey& key)
{
    std::string text = "#version 120\nattribute vec4 aPosition;\n";
    if (key.normal)
        text += "attribute vec3 aNormal;\n";
    if (key.diffuse)
        text += "attribute vec4 aDiffuse;\n";
    if (key.specular)
        text += "attribute vec4 aSpecular;\n";
    if (key.pointSize)
        text += "attribute float aPointSize;\n";
    for (UINT set = 0; set < key.texSets; ++set)
        text += "attribute vec4 aTex" + N(set) + ";\n";
    text += "uniform mat4 uWorldView;\nuniform mat4 uProjection;\nuniform mat3 uNormalMatrix;\n"
            "uniform vec4 uTarget;\nuniform vec4 uPoint;\nuniform vec3 uPointScale;\nuniform vec4 uFog;\n";
    if (key.lighting)
        text += LightingUniforms(key.lights);
    if (key.fog == ED3D8Fog::VertexFactor)
        text += FogFunction(key.fogFormula);
    text += "void main() {\n";
    // D3DCOLOR bytes arrive as blue, green, red, alpha, so zyxw puts them in RGBA order.
    text += key.diffuse ? "    vec4 vertexDiffuse = aDiffuse.zyxw;\n" : "    vec4 vertexDiffuse = vec4(1.0);\n";
    text += key.specular ? "    vec4 vertexSpecular = aSpecular.zyxw;\n" : "    vec4 vertexSpecular = vec4(0.0);\n";
    text += "    vec4 diffuse = vertexDiffuse;\n    vec4 specular = vertexSpecular;\n";
    if (key.transformed) {
        // Transformed vertices give pixel positions with reciprocal w: w becomes 1 / rhw, or 1
        // when rhw is not above 0 or is huge. With uTarget.z = 640, x = 319.5 maps to 320 * 2 /
        // 640 - 1 = 0. Depth goes from 0..1 to -1..1, and everything is multiplied by w so the
        // divide by w gives these values back while interpolation stays perspective-correct.
        text += "    float w = (aPosition.w > 0.0 && aPosition.w < 1e30) ? 1.0 / aPosition.w : 1.0;\n"
                "    vec4 eye = vec4(0.0, 0.0, w, 1.0);\n"
                "    vec2 ndc = (aPosition.xy + vec2(0.5)) * 2.0 / uTarget.zw - vec2(1.0);\n"
                "    gl_Position = vec4(ndc * w, (2.0 * aPosition.z - 1.0) * w, w);\n";
        text += key.fogFromW ? "    float fogDepth = w;\n" : "    float fogDepth = aPosition.z;\n";
    } else {
        // fogDepth is taken before the depth remap below, so it sees the Direct3D depth: clip z
        // over w, or w itself when fog comes from w.
        text += "    vec4 eye = uWorldView * vec4(aPosition.xyz, 1.0);\n"
                "    vec4 clip = uProjection * eye;\n";
        text += key.fogFromW ? "    float fogDepth = clip.w;\n" : "    float fogDepth = clip.z / clip.w;\n";
        // x is moved by uTarget.x times w and y flipped around uTarget.y times w; z goes from
        // Direct3D's 0..w to OpenGL's -w..w, so z = 0 lands at -w and z = w at w.
        text += "    clip.x += clip.w * uTarget.x;\n"
                "    clip.y = clip.w * uTarget.y - clip.y;\n"
                "    clip.z = 2.0 * clip.z - clip.w;\n"
                "    gl_Position = clip;\n";
        if (key.lighting)
            text += Lighting(key);
    }
    text += "    gl_FrontColor = clamp(diffuse, 0.0, 1.0);\n"
            "    gl_FrontSecondaryColor = clamp(specular, 0.0, 1.0);\n";
    // Each stage reads the set texCoordIndex names; a set past the vertex's sets gives (0, 0, 0,
    // 1).
    for (UINT stage = 0; stage < key.stagesWithCoordinates; ++stage) {
        UINT set = key.texCoordIndex[stage];
        text += "    gl_TexCoord[" + N(stage) + "] = " + (set < key.texSets ? "aTex" + N(set) : "vec4(0.0, 0.0, 0.0, 1.0)") +
                ";\n";
    }
    text += VertexFog(key);
    text += key.pointSize ? "    float size = aPointSize;\n" : "    float size = uPoint.x;\n";
    // Scaled points: with uPointScale (1, 0, 0) the size is just uPoint.w times the base size, and
    // larger y or z shrink it with distance. Pre-transformed vertices are never scaled.
    if (key.pointScale && !key.transformed)
        text += "    float distance = length(eye.xyz);\n"
                "    size = uPoint.w * size * sqrt(1.0 / max(uPointScale.x + uPointScale.y * distance + "
                "uPointScale.z * distance * distance, 1e-20));\n";
    // The size is kept between uPoint.y and uPoint.z.
    text += "    gl_PointSize = clamp(size, uPoint.y, uPoint.z);\n}\n";
    return text;
}

// Writes the stage statements; bit s of samplers is set for each stage that samples its texture,
// and bits are only added, never cleared. Each stage works on a copy of its key, so the changes
// below stay local.
std::string D3D8CombinerBody(const CD3D8CombinerKey& key, DWORD& samplers)
{
    std::string text = "    vec4 diffuse = gl_Color;\n    vec4 specular = gl_SecondaryColor;\n"
                       "    vec4 current = diffuse;\n    vec4 temp = vec4(0.0);\n";
    for (UINT s = 0; s < key.count; ++s) {
        CD3D8StageKey stage = key.stages[s];
        PassWithoutTexture(stage.colorOp, stage.colorArgs, stage.texture);
        // A disabled alpha operation passes the current alpha on unchanged.
        if (stage.alphaOp == D3DTOP_DISABLE) {
            stage.alphaOp = D3DTOP_SELECTARG1;
            stage.alphaArgs[1] = D3DTA_CURRENT;
        }
        PassWithoutTexture(stage.alphaOp, stage.alphaArgs, stage.texture);
        // A bound texture is sampled only when the colour or alpha operation reads it; a stage
        // reading an unbound one was already turned into a pass by PassWithoutTexture.
        bool sampled = stage.texture && (ReadsTexture(stage.colorOp, stage.colorArgs) ||
                                         ReadsTexture(stage.alphaOp, stage.alphaArgs));
        std::string name = N(s);
        if (sampled) {
            samplers |= 1u << s;
            text += "    vec4 texel" + name + " = texture2D(uSampler" + name + ", coord" + name + ".xy);\n";
        }
        std::string color = Operation(stage.colorOp, stage.colorArgs, s, sampled);
        // DOTPRODUCT3 fills alpha as well, so the alpha operation is ignored and the colour result
        // is used for both.
        std::string alpha = stage.colorOp == D3DTOP_DOTPRODUCT3 ? "colorResult" + name
                                                                : Operation(stage.alphaOp, stage.alphaArgs, s, sampled);
        text += "    vec4 colorResult" + name + " = " + color + ";\n";
        text += "    vec4 alphaResult" + name + " = " + alpha + ";\n";
        const std::string result = "vec4(colorResult" + name + ".rgb, alphaResult" + name + ".a)";
        // The clamp is left out only when both operations stay in range; the result goes to temp
        // or to current as the stage says.
        const bool inRange = StaysInRange(stage.colorOp) && StaysInRange(stage.alphaOp);
        text += std::string("    ") + (stage.toTemp ? "temp" : "current") + " = " +
                (inRange ? result : "clamp(" + result + ", 0.0, 1.0)") + ";\n";
    }
    // Specular is added once, after the last stage.
    if (key.specularAdd)
        text += "    current.rgb = clamp(current.rgb + specular.rgb, 0.0, 1.0);\n";
    return text + "    color = current;\n";
}

// Sampler uniforms are declared only for the bits set, whether they come from the combiner or a
// translated shader.
std::string D3D8FragmentSource(const std::string& body, DWORD samplers, const CD3D8FragmentKey& key)
{
    std::string text = "#version 120\n";
    for (UINT s = 0; s < 8; ++s) {
        if (samplers & (1u << s))
            text += "uniform sampler2D uSampler" + N(s) + ";\n";
    }
    text += "uniform vec4 uTFactor;\nuniform vec4 uFogColor;\nuniform vec4 uFog;\nuniform float uAlphaRef;\n";
    if (key.fog == ED3D8Fog::PixelDepth)
        text += FogFunction(key.fogFormula);
    text += "void main() {\n";
    for (UINT s = 0; s < 8; ++s) {
        std::string name = "coord" + N(s);
        // A coordinate is declared only when the body names it, found by searching the text for
        // coordN.
        if (body.find(name) == std::string::npos)
            continue;
        // Point sprites take every stage's coordinates from gl_PointCoord.
        text += "    vec4 " + name + " = " +
                (key.sprite ? std::string("vec4(gl_PointCoord, 0.0, 1.0)") : "gl_TexCoord[" + N(s) + "]") + ";\n";
    }
    text += "    vec4 color;\n" + body;
    // A fog factor of 1 keeps the colour and 0 gives the fog colour; pixel-depth fog works the
    // factor out from the depth passed on, vertex fog takes the passed factor as it is.
    if (key.fog == ED3D8Fog::PixelDepth)
        text += "    color.rgb = mix(uFogColor.rgb, color.rgb, clamp(FogFactor(gl_FogFragCoord), 0.0, 1.0));\n";
    else if (key.fog == ED3D8Fog::VertexFactor)
        text += "    color.rgb = mix(uFogColor.rgb, color.rgb, clamp(gl_FogFragCoord, 0.0, 1.0));\n";
    // The alpha test runs after fog, on the final colour.
    text += AlphaTest(key.alphaFunc);
    return text + "    gl_FragColor = color;\n}\n";
}
