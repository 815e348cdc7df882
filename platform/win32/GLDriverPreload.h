#pragma once

// The display's OpenGL driver loaded on a thread of its own while the program starts, so that the
// first context finds it in memory: the thread opens a connection of its own to the X display and
// initialises EGL on it, which loads the vendor library and the driver that display uses (EGL
// gets there sooner than GLX, with fewer round trips to the server). It then compiles a shader on
// a context of its own, which builds the driver's shader compiler for every context, and keeps its
// connection and context until the program has shown its first frame. A fork meanwhile (SDL
// starting a session bus, drawing a message box) waits until the thread is out of its X and GL
// calls. Nothing without an X display.

// True when starting SDL's video forks a session bus launcher, as it does where the session has
// no bus (none named in the environment, none in the user's runtime folder).
bool VideoStartForks();
// Makes Xlib safe for threads first: called before any other X call of the program. With
// afterFork the loading begins once the process has forked (a fork it would only hold up), and
// not at all when a context of the program comes first.
void StartGLDriverPreload(bool afterFork = false);
// A context of the program was made: loading that has not begun is left to it.
void CancelGLDriverPreload();
// The program has shown a frame: the thread lets its context and connection go.
void ReleaseGLDriverPreload();
// Lets the context and connection go and waits for the thread.
void FinishGLDriverPreload();
