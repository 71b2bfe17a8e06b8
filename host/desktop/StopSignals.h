#pragma once
// How the desktop program hears that it must stop: SIGTERM, SIGINT and SIGHUP (the terminal or
// the session going away) all end it the same way, through the window loop's normal exit, so
// that the settings and the window's state are written and the status is 0.
//
// SDL turns SIGTERM and SIGINT into its quit event, which also wakes a loop that waits for
// events; SIGHUP it leaves to the default, which killed the program with nothing written. Each
// of the three now also raises the engine's stop request (engine/core/StopRequest.h), which the
// loop and the label renderer check between steps, so that a slow frame, or a scene still being
// built, cannot keep the program deaf until it is done.

// Call once SDL has started its event subsystem (after the surface opens), which installs its
// own handlers: these take their place and pass every signal on to SDL's as SIGTERM. A signal
// the program was started ignoring (nohup, a background job's SIGINT) stays ignored.
void installStopSignals();
