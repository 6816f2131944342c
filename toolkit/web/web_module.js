// What the page does when the program cannot run on: it says so and offers
// to start it again, rather than leave the page blank, half made or saying
// it is still loading. That is an abort of the program, and any error that
// escapes it, such as the browser refusing to compile its WebAssembly; so
// the words are the page's own (its template "stopped"), there before the
// program is.

function showStopped() {
    const words = document.getElementById('stopped').dataset;
    Page.showEnded(words.text, words.again);
}

// Errors and rejections reach the window from anything on the page: a
// browser extension, a driver's command (a full-screen request left
// unanswered), a script a person runs in the console. Only the program's own
// end it. The program is this one script (every part of the page's code is
// in it), so a fault is the program's when it was raised in this script: an
// error event whose file is this script, or an error (thrown, or the reason
// a promise was rejected with) whose stack passes through it. Every engine
// names a stack's files by their address, though each writes the frames
// differently. Anything else is logged and the program goes on.
//
// A page opened from disk is the exception: there an engine may see its own
// script as of another origin and hide what its errors say (an error event
// with no error and no file). The page's policy lets no other script in, so
// such an error there is taken as the program's.
const programScript = document.currentScript ? document.currentScript.src : '';

function raisedByProgram(event, error, filename) {
    if (!programScript)
        return true;  // no way to tell: stop rather than run on broken
    if (filename === programScript)
        return true;
    if (location.protocol === 'file:' && event.type === 'error' && error == null && !filename)
        return true;
    const stack = error instanceof Error ? String(error.stack || '') : '';
    return stack.includes(programScript);
}

function stopOnProgramFault(event, error, filename) {
    if (raisedByProgram(event, error, filename)) {
        showStopped();
        return;
    }
    console.warn('Not the program\'s, ignored:', error === undefined ? event : error);
}

Module['onAbort'] = showStopped;
window.addEventListener('error', (event) => stopOnProgramFault(event, event.error, event.filename));
window.addEventListener('unhandledrejection', (event) => stopOnProgramFault(event, event.reason, ''));
