// The DOM side of the toolkit's web backend: the page's windows, controls
// and dialogs, and the queue of the person's input for the program's loop.
//
// The program runs its own loop (TApplication::Run, modal calls) and waits
// in it for the next event; the DOM's listeners only queue what happened,
// so that every handler of the program runs on the program's one stack, one
// at a time, as on the desktop. Everything here is plain DOM and CSS: the
// page's Content-Security-Policy allows no inline script or style, and
// styles set through the CSSOM (element.style) are not inline markup.

var Page = (function () {
    // Handle 0 is no element; the program holds the others as ints.
    const objects = [null];
    const queue = [];
    let wake = null;
    let nextId = 0;

    function keep(object) {
        objects.push(object);
        return objects.length - 1;
    }

    function make(tag, className, parent) {
        const element = document.createElement(tag);
        if (className)
            element.className = className;
        if (parent)
            parent.appendChild(element);
        return element;
    }

    // For elements about to leave the page. A screen reader's reading caret
    // may have left the document's selection inside them; removed with
    // them, the selection would fall to the window around, and Chromium
    // says so before the focus reaches where the program puts it next:
    // Orca 43 then takes the caret's move for the move of its focus, and
    // what the focus reaches goes unspoken.
    function dropSelectionIn(element) {
        const selection = document.getSelection();
        if (selection.rangeCount && element.contains(selection.anchorNode))
            selection.removeAllRanges();
    }

    // For the page as a modal box covers it. The focus falls to the
    // document when the box goes, and a screen reader looks for its place
    // there by the document's caret: one its reading left on a control the
    // program is about to renew (Orca 43 in Chromium leaves it on the answer
    // it moved to by Down) becomes that place, which is then gone, and the
    // focus the program gives the new control is taken as no move, unspoken.
    // A caret holds nothing of the person's; text they selected is kept.
    function dropCaret() {
        const selection = document.getSelection();
        if (selection.rangeCount && selection.isCollapsed)
            selection.removeAllRanges();
    }

    function uniqueId(prefix) {
        nextId += 1;
        return prefix + '-' + nextId;
    }

    // What the person did, for the program's loop to take.
    function post(handle, detail) {
        queue.push([handle, detail | 0]);
        if (wake) {
            const resume = wake;
            wake = null;
            resume();
        }
    }

    // The windows open now, the topmost last: input outside the topmost
    // modal one is not the program's to see (the browser makes the rest
    // inert; an event queued before it opened is dropped like a click on a
    // blocked desktop window).
    const modals = [];

    function blocked(handle) {
        const top = modals[modals.length - 1];
        const object = objects[handle];
        return top !== undefined && object && object.element && !top.contains(object.element);
    }

    // --- the loop ----------------------------------------------------------

    function waitForEvent() {
        if (queue.length === 0)
            whenWaiting.splice(0).forEach((run) => run());
        return queue.length > 0 ? Promise.resolve() : new Promise((resolve) => { wake = resolve; });
    }

    // What is to run once the program has done with what it was given and
    // waits for the person again.
    const whenWaiting = [];

    function whenProgramWaits(run) {
        whenWaiting.push(run);
    }

    // [handle, detail] of the next event the program should see, or null.
    function takeEvent() {
        while (queue.length > 0) {
            const event = queue.shift();
            if (objects[event[0]] && !blocked(event[0]))
                return event;
        }
        return null;
    }

    function pause(ms) {
        return new Promise((resolve) => setTimeout(resolve, ms));
    }

    // --- forms -------------------------------------------------------------

    // A form's controls live in its client area from the start; the frame
    // round it (a region of the page for the main form, a <dialog> for the
    // others) is made when it first shows.
    function createForm() {
        const client = make('div', 'client');
        return keep({ kind: 'form', client, caption: '', frame: null, controls: [] });
    }

    function setCaption(handle, text) {
        const form = objects[handle];
        form.caption = text;
        if (form.captionText)
            form.captionText.textContent = text;
        if (form.isMain)
            document.title = text;
    }

    function setDesign(element, names, values) {
        names.forEach((name, i) => element.style.setProperty('--' + name, String(values[i])));
    }

    function setClientSize(handle, width, height) {
        setDesign(objects[handle].client, ['width', 'height'], [width, height]);
    }

    function setPosition(handle, left, top) {
        const form = objects[handle];
        form.position = [left, top];
        if (form.frame)
            setDesign(form.frame, ['left', 'top'], form.position);
    }

    function setFormColor(handle, color) {
        objects[handle].client.style.backgroundColor = color;
    }

    // The element of a form (its client area) or of a control.
    function elementOf(handle) {
        const object = objects[handle];
        return object.kind === 'form' ? object.client : object.element;
    }

    // The size goes to the stylesheet as a number, which scales it where
    // the page is narrower than the design (style.css).
    function setFont(handle, family, px, color, style) {
        const element = elementOf(handle);
        element.style.fontFamily = family;
        element.style.color = color;
        element.style.setProperty('--font-px', String(px));
        element.classList.toggle('bold', (style & 1) !== 0);
        element.classList.toggle('italic', (style & 2) !== 0);
        element.classList.toggle('underline', (style & 4) !== 0);
    }

    // The colour a control's text is drawn on, as the toolkit gives colours
    // (red in the low byte): the first ground behind it that is painted.
    function groundColor(handle) {
        for (let element = elementOf(handle).parentElement; element; element = element.parentElement) {
            const rgba = getComputedStyle(element).backgroundColor.match(/[\d.]+/g);
            if (rgba && (rgba.length < 4 || Number(rgba[3]) > 0))
                return Number(rgba[0]) | (Number(rgba[1]) << 8) | (Number(rgba[2]) << 16);
        }
        return 0xffffff;
    }

    function setTextColor(handle, color) {
        elementOf(handle).style.color = color;
    }

    // Once what the program has just put on the page is painted; a hidden
    // page paints nothing, so a timer stands in for the frame there.
    function afterPaint(run) {
        let done = false;
        const once = () => {
            if (!done) {
                done = true;
                run();
            }
        };
        requestAnimationFrame(() => setTimeout(once, 0));
        setTimeout(once, 250);
    }

    // The program has started: the page's note that it is loading goes.
    function start() {
        for (const note of document.querySelectorAll('.loading'))
            note.remove();
    }

    // What a press acts on or puts the focus in.
    const pressable = 'a[href], button, input, label, select, textarea, [tabindex]';

    // The frame: caption bar, menu bar, client area. The main window is the
    // page's main content, and its caption the page's heading.
    function makeFrame(form, asMain) {
        const frame = make(asMain ? 'section' : 'dialog', 'window');
        const caption = make(asMain ? 'h1' : 'div', 'caption', frame);
        caption.id = uniqueId('caption');
        form.captionText = make('span', 'caption-text', caption);
        form.captionText.textContent = form.caption;
        frame.setAttribute('aria-labelledby', caption.id);
        if (form.menuBar)
            frame.appendChild(form.menuBar.element);
        frame.appendChild(form.client);
        if (form.position)
            setDesign(frame, ['left', 'top'], form.position);
        frame.addEventListener('keydown', (event) => cycleFocus(form, event));
        // A press on what takes no focus (the window's ground, a text, a
        // disabled control: style.css lets a press through it to the ground)
        // leaves the focus where it is, as on the desktop, where a page would
        // take it away to itself.
        frame.addEventListener('mousedown', (event) => {
            if (!event.target.closest(pressable))
                event.preventDefault();
        });
        if (!asMain) {
            // Escape is no way out of a form: only its own buttons close it.
            frame.addEventListener('cancel', (event) => event.preventDefault());
            frame.addEventListener('keydown', (event) => {
                if (event.key === 'Escape')
                    event.preventDefault();
            });
        }
        form.frame = frame;
        form.isMain = asMain;
        if (asMain) {
            document.title = form.caption;
            form.landmark = make('main', 'desk');
            form.landmark.appendChild(frame);
        }
    }

    // Controls read top to bottom, left to right, whatever order they were
    // made in; Tab follows the form's tab order instead (cycleFocus).
    function orderControls(form) {
        const sorted = form.controls.slice().sort((a, b) => a.top - b.top || a.left - b.left);
        for (const control of sorted) {
            if (!control.follows)  // it lies in the line of the text it follows
                form.client.appendChild(control.element);
        }
    }

    function showForm(handle, asMain, modal) {
        const form = objects[handle];
        if (!form.frame)
            makeFrame(form, asMain);
        orderControls(form);
        // A dialog is described by what its labels say, as a screen reader
        // reads a message box by its text.
        const spoken = form.controls.filter((c) => c.spoken && c.spoken.textContent);
        if (!asMain && spoken.length > 0)
            form.frame.setAttribute('aria-describedby', spoken.map((c) => c.spoken.id).join(' '));
        form.returnFocus = document.activeElement;
        document.body.appendChild(form.landmark || form.frame);
        if (modal) {
            form.frame.showModal();
            modals.push(form.frame);
        } else if (!asMain) {
            form.frame.show();
        }
        const first = form.focusOnShow || tabStops(form)[0];
        form.focusOnShow = null;
        if (first)
            focusControl(first);
        if (asMain)
            whenMainShown.splice(0).forEach((run) => run());
    }

    // What waits for the main window to be on the page: the program makes
    // its first question before its loop shows the window.
    const whenMainShown = [];

    function afterMainShown(run) {
        const main = objects.find((o) => o && o.kind === 'form' && o.isMain);
        if (main && main.frame.isConnected) {
            run();
            return true;
        }
        whenMainShown.push(run);
        return false;
    }

    function hideForm(handle) {
        const form = objects[handle];
        if (!form.frame || !form.frame.isConnected)
            return;
        const at = modals.indexOf(form.frame);
        if (at >= 0)
            modals.splice(at, 1);
        if (form.frame.open)
            form.frame.close();
        const onPage = form.landmark || form.frame;
        dropSelectionIn(onPage);
        onPage.remove();
        const back = form.returnFocus;
        form.returnFocus = null;
        if (back && back.isConnected)
            back.focus();
    }

    // --- focus -------------------------------------------------------------

    // Controls without a place in the tab order come after those with one.
    // The menu bar is none of them: Alt or F10 enters it (web_menu.js).
    function tabStops(form) {
        const stops = form.controls.filter((c) => c.tabStop && focusable(c));
        const place = (c) => (c.tabOrder < 0 ? Infinity : c.tabOrder);
        stops.sort((a, b) => place(a) - place(b));
        return stops;
    }

    function focusable(control) {
        const target = focusTarget(control);
        return target !== null && !target.disabled && !control.element.disabled;
    }

    // A radio group takes the focus on its chosen item, or on its first.
    function focusTarget(control) {
        if (control.kind === 'radiogroup') {
            const items = control.items;
            return items.find((item) => item.checked) || items[0] || null;
        }
        return control.focusElement || control.element;
    }

    function focusControl(control) {
        const target = focusTarget(control);
        if (target)
            target.focus();
    }

    function owningStop(form, element) {
        return tabStops(form).findIndex((stop) => stop.element.contains(element));
    }

    // Tab and Shift+Tab go round the form's own tab stops in its tab order,
    // and never leave a window for the page around it.
    function cycleFocus(form, event) {
        if (event.key !== 'Tab' || event.altKey || event.ctrlKey || event.metaKey)
            return;
        const stops = tabStops(form);
        if (stops.length === 0)
            return;
        event.preventDefault();
        const at = owningStop(form, document.activeElement);
        const step = event.shiftKey ? stops.length - 1 : 1;
        const next = at < 0 ? (event.shiftKey ? stops.length - 1 : 0) : (at + step) % stops.length;
        focusControl(stops[next]);
    }

    function focusOnShow(handle, controlHandle) {
        const control = objects[controlHandle];
        const form = objects[handle];
        if (form.frame && form.frame.isConnected)
            focusControl(control);
        else
            form.focusOnShow = control;
    }

    return {
        objects, keep, make, uniqueId, post, modals, waitForEvent, whenProgramWaits, takeEvent,
        pause, dropSelectionIn, dropCaret,
        createForm, setCaption, setClientSize, setPosition, setFormColor, setFont, groundColor,
        setTextColor, start, afterPaint,
        setDesign,
        showForm, hideForm, focusOnShow, afterMainShown,
    };
})();
