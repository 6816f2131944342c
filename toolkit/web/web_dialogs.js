// Message boxes, the page left when the program has ended, the tone, the
// hand-off of addresses and the program's icon.

(function () {
    const objects = Page.objects;
    const keep = Page.keep;
    const make = Page.make;
    const uniqueId = Page.uniqueId;
    const post = Page.post;
    const modals = Page.modals;

    // A modal <dialog> captioned with the title, its text (every line break
    // kept) and one OK, which Enter presses; Escape dismisses it as OK does.
    function messageBox(title, text) {
        const dialog = make('dialog', 'window message');
        const caption = make('div', 'caption', dialog);
        caption.id = uniqueId('caption');
        make('span', 'caption-text', caption).textContent = title;
        const body = make('div', 'message-body', dialog);
        const message = make('p', 'message-text', body);
        message.id = uniqueId('message');
        message.textContent = text;
        const ok = make('button', 'message-ok', make('div', 'message-buttons', body));
        ok.type = 'button';
        ok.textContent = 'OK';
        dialog.setAttribute('aria-labelledby', caption.id);
        dialog.setAttribute('aria-describedby', message.id);
        ok.setAttribute('aria-describedby', message.id);

        const handle = keep({ element: dialog });
        const returnFocus = document.activeElement;
        ok.addEventListener('click', () => dialog.close());
        dialog.addEventListener('keydown', (event) => {
            // OK is all there is to go to.
            if (event.key === 'Tab') {
                event.preventDefault();
                ok.focus();
            }
        });
        dialog.addEventListener('close', () => {
            if (modals.includes(dialog))
                modals.splice(modals.indexOf(dialog), 1);
            Page.dropSelectionIn(dialog);
            dialog.remove();
            // The program goes on, and moves the focus, only once the page
            // has been painted with the focus out of the box: a screen
            // reader that last saw the focus in the box, now gone, takes a
            // focus given straight after as no change to speak of (Orca 43
            // does). A focus the program puts nowhere goes back where it was.
            Page.afterPaint(() => {
                Page.whenProgramWaits(() => {
                    const focused = document.activeElement;
                    if ((!focused || focused === document.body) && returnFocus &&
                        returnFocus.isConnected)
                        returnFocus.focus();
                });
                post(handle, 0);
            });
        });
        // Closed, the box gives the focus back to the document, not to the
        // control that had it: the program may be about to disable that one
        // (Next, as a new pass begins), and a screen reader would say so
        // ("Далее button grayed") before the new question.
        if (returnFocus)
            returnFocus.blur();
        Page.dropCaret();
        document.body.appendChild(dialog);
        dialog.showModal();
        modals.push(dialog);
        ok.focus();
        return handle;
    }

    function forget(handle) {
        objects[handle] = null;
    }

    // What the page says once the program has ended, or stopped on an error:
    // never a blank page, and a way to start it again.
    function showEnded(text, again) {
        const shown = document.querySelectorAll('body > .window, body > .desk, body > .loading');
        for (const element of shown)
            element.remove();
        modals.length = 0;
        const main = make('main', 'ended');
        make('p', 'ended-text', main).textContent = text;
        const restart = make('button', 'ended-again', main);
        restart.type = 'button';
        restart.textContent = again;
        restart.addEventListener('click', () => location.reload());
        document.body.appendChild(main);
        restart.focus();
    }

    let audio = null;

    // The tone is set on the audio clock this far ahead of its present: a
    // start already gone by when the audio thread takes it would be played
    // late and cut short at its stop.
    const toneLeadSeconds = 0.05;

    // A sine tone on the page's audio output; where the browser has none or
    // refuses it, the program goes on silently, as on a desktop without a
    // sound device.
    function play(frequency, ms) {
        try {
            audio = audio || new AudioContext();
            if (audio.state === 'suspended')
                audio.resume();
            const tone = new OscillatorNode(audio, { type: 'sine', frequency });
            const level = new GainNode(audio, { gain: 0.4 });
            tone.connect(level).connect(audio.destination);
            const start = audio.currentTime + toneLeadSeconds;
            tone.start(start);
            tone.stop(start + ms / 1000);
        } catch (error) {
            console.warn('no tone:', error);
        }
    }

    // The program sounds the tone with the question it has just shown, and
    // the person should hear it with the question on the screen: at the
    // first pass the main window is not on the page yet. True if the tone
    // is on its way now, false if it waits for the main window.
    function beep(frequency, ms) {
        return Page.afterMainShown(() => Page.afterPaint(() => play(frequency, ms)));
    }

    // An address no link of the page has just followed: a web page in a new
    // tab that cannot reach back to this one, anything else (mail) from here.
    function openAddress(address) {
        if (Page.takeFollowed(address))
            return;
        const link = make('a');
        link.href = address;
        if (/^https?:/i.test(address)) {
            link.target = '_blank';
            link.rel = 'noopener';
        }
        link.click();
    }

    Object.assign(Page, { messageBox, forget, showEnded, beep, openAddress });
})();
