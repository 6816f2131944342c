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

Module['onAbort'] = showStopped;
window.addEventListener('error', showStopped);
window.addEventListener('unhandledrejection', showStopped);
