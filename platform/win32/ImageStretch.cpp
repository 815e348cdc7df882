/*
 * Draws a texture as a quad that fills the viewport, through a tiny GLSL 1.20 program; the GL
 * calls beyond the base library are looked up once, on first use. Make builds the program on the
 * first Draw and remembers a failure, so it is not retried until Forget. Draw saves the state it
 * touches in a CStretchState, resets the fragment operations, sets the viewport to the target
 * rectangle and draws. The CStretchState destructor then restores what was saved. The loaded calls
 * and the program are used only with a GL context current.
 */
#include "platform/win32/ImageStretch.h"

#include "platform/win32/GLCalls.h"

#include <SDL.h>
#include <SDL_opengl.h>

namespace {

// Passes position and texture coordinate 0 through unchanged: the quad's corners are already in
// clip space, so the caller's modelview and projection matrices play no part.
const char* const kVertexSource =
    "#version 120\n"
    "void main() {\n"
    "    gl_Position = gl_Vertex;\n"
    "    gl_TexCoord[0] = gl_MultiTexCoord0;\n"
    "}\n";

// uImage is never set, so it keeps the default 0 that GLSL gives every uniform and samples texture
// unit 0.
const char* const kFragmentSource =
    "#version 120\n"
    "uniform sampler2D uImage;\n"
    "void main() {\n"
    "    gl_FragColor = texture2D(uImage, gl_TexCoord[0].xy);\n"
    "}\n";

// The program calls, newer than the system's GL library promises (the sampler and clip-control
// calls may lack).
struct CProgramCalls {
    PFNGLCREATESHADERPROC createShader = nullptr;
    PFNGLSHADERSOURCEPROC shaderSource = nullptr;
    PFNGLCOMPILESHADERPROC compileShader = nullptr;
    PFNGLGETSHADERIVPROC getShaderiv = nullptr;
    PFNGLDELETESHADERPROC deleteShader = nullptr;
    PFNGLCREATEPROGRAMPROC createProgram = nullptr;
    PFNGLATTACHSHADERPROC attachShader = nullptr;
    PFNGLLINKPROGRAMPROC linkProgram = nullptr;
    PFNGLGETPROGRAMIVPROC getProgramiv = nullptr;
    PFNGLDELETEPROGRAMPROC deleteProgram = nullptr;
    PFNGLUSEPROGRAMPROC useProgram = nullptr;
    PFNGLACTIVETEXTUREPROC activeTexture = nullptr;
    PFNGLBINDSAMPLERPROC bindSampler = nullptr;
    PFNGLCLIPCONTROLPROC clipControl = nullptr;

    // Covers only the calls the program path needs; bindSampler and clipControl are left out
    // because each use tests them separately.
    bool Complete() const
    {
        return createShader && shaderSource && compileShader && getShaderiv && deleteShader && createProgram &&
               attachShader && linkProgram && getProgramiv && deleteProgram && useProgram && activeTexture;
    }
};

const CProgramCalls& Calls()
{
    // Runs once, on the first call, and is kept for the life of the process; a pointer LoadGLCall
    // does not fill keeps its nullptr default and shows up in Complete.
    static CProgramCalls calls = [] {
        CProgramCalls loaded;
        LoadGLCall(loaded.createShader, "glCreateShader");
        LoadGLCall(loaded.shaderSource, "glShaderSource");
        LoadGLCall(loaded.compileShader, "glCompileShader");
        LoadGLCall(loaded.getShaderiv, "glGetShaderiv");
        LoadGLCall(loaded.deleteShader, "glDeleteShader");
        LoadGLCall(loaded.createProgram, "glCreateProgram");
        LoadGLCall(loaded.attachShader, "glAttachShader");
        LoadGLCall(loaded.linkProgram, "glLinkProgram");
        LoadGLCall(loaded.getProgramiv, "glGetProgramiv");
        LoadGLCall(loaded.deleteProgram, "glDeleteProgram");
        LoadGLCall(loaded.useProgram, "glUseProgram");
        LoadGLCall(loaded.activeTexture, "glActiveTexture");
        LoadGLCall(loaded.bindSampler, "glBindSampler");
        LoadGLCall(loaded.clipControl, "glClipControl");
        return loaded;
    }();
    return calls;
}

// Returns the shader name, or 0 after deleting a shader that failed to compile; 0 is never a valid
// name, so callers test it as false. The pointers are not checked here, so Complete must already
// hold.
GLuint CompileStage(GLenum kind, const char* source)
{
    const CProgramCalls& gl = Calls();
    GLuint shader = gl.createShader(kind);
    gl.shaderSource(shader, 1, &source, nullptr);
    gl.compileShader(shader);
    GLint compiled = GL_FALSE;
    gl.getShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled)
        return shader;
    gl.deleteShader(shader);
    return 0;
}

// Every state the drawing changes, put back as it was: the attribute groups, and the program,
// texture unit, texture and sampler the groups leave out.
class CStretchState {
public:
    // Switches to unit 0 before reading the texture binding because GL_TEXTURE_BINDING_2D and
    // GL_SAMPLER_BINDING report the active unit, and Draw binds on unit 0; the caller's unit is
    // saved first so it can be restored.
    CStretchState()
    {
        const CProgramCalls& gl = Calls();
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        m_program = static_cast<GLuint>(GLInteger(GL_CURRENT_PROGRAM));
        m_unit = static_cast<GLenum>(GLInteger(GL_ACTIVE_TEXTURE));
        gl.activeTexture(GL_TEXTURE0);
        m_texture = static_cast<GLuint>(GLInteger(GL_TEXTURE_BINDING_2D));
        if (gl.bindSampler)
            m_sampler = static_cast<GLuint>(GLInteger(GL_SAMPLER_BINDING));
    }
    // Restores in reverse order: the sampler and texture while unit 0 is still active, then the
    // caller's unit. Rebinding the texture after activeTexture(m_unit) would put it on the wrong
    // unit.
    ~CStretchState()
    {
        const CProgramCalls& gl = Calls();
        if (gl.bindSampler)
            gl.bindSampler(0, m_sampler);
        glBindTexture(GL_TEXTURE_2D, m_texture);
        gl.activeTexture(m_unit);
        gl.useProgram(m_program);
        glPopAttrib();
    }
    // A copy would restore the state and pop the attribute stack a second time.
    CStretchState(const CStretchState&) = delete;
    CStretchState& operator=(const CStretchState&) = delete;

private:
    GLuint m_program = 0;
    GLenum m_unit = GL_TEXTURE0;
    GLuint m_texture = 0;
    GLuint m_sampler = 0;
};

// Whatever of the fragment operations could change the texture's pixels on their way.
void PlainFragments()
{
    const GLenum caps[] = {GL_ALPHA_TEST, GL_BLEND,          GL_DEPTH_TEST,     GL_STENCIL_TEST, GL_SCISSOR_TEST,
                           GL_CULL_FACE,  GL_COLOR_LOGIC_OP, GL_POLYGON_STIPPLE, GL_DITHER};
    for (GLenum cap : caps)
        glDisable(cap);
    // The count comes from the implementation; planes are numbered upward from GL_CLIP_PLANE0.
    const GLint planes = GLInteger(GL_MAX_CLIP_PLANES);
    for (GLint plane = 0; plane < planes; ++plane)
        glDisable(static_cast<GLenum>(GL_CLIP_PLANE0 + plane));
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // Where clip control exists, a caller's flipped origin or depth mode would otherwise turn or
    // clip the image.
    if (Calls().clipControl)
        Calls().clipControl(GL_LOWER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
}

} // namespace

bool CImageStretch::Make()
{
    // Caches both outcomes: once a program exists or an attempt failed, no GL work is repeated
    // until Forget.
    if (m_program || m_failed)
        return m_program != 0;
    const CProgramCalls& gl = Calls();
    // Set before any early return, so missing calls count as a failure and are not checked again.
    m_failed = true;
    if (!gl.Complete())
        return false;
    GLuint vertex = CompileStage(GL_VERTEX_SHADER, kVertexSource);
    GLuint fragment = CompileStage(GL_FRAGMENT_SHADER, kFragmentSource);
    if (vertex && fragment) {
        GLuint program = gl.createProgram();
        gl.attachShader(program, vertex);
        gl.attachShader(program, fragment);
        gl.linkProgram(program);
        GLint linked = GL_FALSE;
        gl.getProgramiv(program, GL_LINK_STATUS, &linked);
        if (linked)
            m_program = program;
        else
            gl.deleteProgram(program);
    }
    // The shaders are released even after a successful link; an attached shader is only marked for
    // deletion and lives on inside the program.
    if (vertex)
        gl.deleteShader(vertex);
    if (fragment)
        gl.deleteShader(fragment);
    m_failed = m_program == 0;
    return m_program != 0;
}

bool CImageStretch::Draw(unsigned int texture, const RECT& shown, int framebufferHeight)
{
    if (!Make())
        return false;
    const CProgramCalls& gl = Calls();
    CStretchState kept;
    PlainFragments();
    // shown is measured from the top while GL's viewport starts at the bottom. Example: height
    // 600, top 100, bottom 300 gives y = 300 and height 200.
    glViewport(shown.left, framebufferHeight - shown.bottom, shown.right - shown.left, shown.bottom - shown.top);
    gl.useProgram(m_program);  // its sampler reads unit 0, where a sampler starts
    glBindTexture(GL_TEXTURE_2D, texture);
    // With no sampler object on unit 0, the texture's own filtering parameters apply.
    if (gl.bindSampler)
        gl.bindSampler(0, 0);
    // Texture coordinate (0,0) sits at the bottom-left corner, so the texture's first row is drawn
    // at the bottom of the rectangle.
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(-1.0f, -1.0f);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f(1.0f, -1.0f);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2f(1.0f, 1.0f);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2f(-1.0f, 1.0f);
    glEnd();
    return true;
}

// Drops the name without calling glDeleteProgram, so it may run after the context is gone;
// clearing m_failed lets the next Draw build the program in the new context.
void CImageStretch::Forget()
{
    m_program = 0;
    m_failed = false;
}
