// The controls of a form as native HTML: a <textarea> for the memo, a
// <fieldset> of radio inputs for the radio group, a <button>, and a text
// that becomes a real <a> when it is a link, so that the browser follows it
// itself, in the click's own turn, as it follows any link.

(function () {
    const objects = Page.objects;
    const keep = Page.keep;
    const make = Page.make;
    const uniqueId = Page.uniqueId;
    const post = Page.post;

    function createControl(formHandle, kind, tag) {
        const form = objects[formHandle];
        const element = make(tag, 'control ' + kind, form.client);
        const control = { kind, element, form, left: 0, top: 0, tabOrder: -1, items: [],
                          tabStop: kind !== 'label' };
        form.controls.push(control);
        return keep(control);
    }

    function destroyControl(handle) {
        const control = objects[handle];
        const controls = control.form.controls;
        controls.splice(controls.indexOf(control), 1);
        control.element.remove();
        objects[handle] = null;
    }

    function setBounds(handle, left, top, width, height) {
        const control = objects[handle];
        control.left = left;
        control.top = top;
        Page.setDesign(control.element, ['left', 'top', 'width', 'height'],
                       [left, top, width, height]);
    }

    function setEnabled(handle, enabled) {
        objects[handle].element.disabled = !enabled;
    }

    function setTabOrder(handle, order) {
        objects[handle].tabOrder = order;
    }

    // The element a screen reader names: the control itself, or for a
    // label the hidden text that stands for it.
    function setAccessibleName(handle, name) {
        const control = objects[handle];
        if (control.kind === 'radiogroup' && control.element.getAttribute('aria-label') !== name)
            renewRadioGroup(handle);
        if (control.kind !== 'label') {
            if (name)
                control.element.setAttribute('aria-label', name);
            else
                control.element.removeAttribute('aria-label');
            return;
        }
        // A label's text on screen stays as it is; assistive technology
        // reads the name instead (a form is described by it, see showForm).
        if (!control.spoken) {
            control.spoken = make('span', '', control.element.parentNode);
            control.spoken.id = uniqueId('name');
            control.spoken.hidden = true;
        }
        control.spoken.textContent = name;
        control.named = Boolean(name);
        hideShownText(control);
    }

    // A named label's own text is hidden from assistive technology, which
    // reads the name; the labels that follow it in its line are not.
    function hideShownText(control) {
        const hidden = control.named ? 'true' : 'false';
        if (!control.followers) {
            control.element.setAttribute('aria-hidden', hidden);
            return;
        }
        control.element.removeAttribute('aria-hidden');
        for (const part of control.text.querySelectorAll(':scope > .line-part'))
            part.setAttribute('aria-hidden', hidden);
    }

    function setAccessibleDescription(handle, description) {
        const control = objects[handle];
        if (!control.description) {
            control.description = make('span', '', control.form.client);
            control.description.id = uniqueId('description');
            control.description.hidden = true;
            control.element.setAttribute('aria-describedby', control.description.id);
        }
        control.description.textContent = description;
    }

    // --- memo --------------------------------------------------------------

    function createMemo(formHandle) {
        const handle = createControl(formHandle, 'memo', 'textarea');
        objects[handle].element.spellcheck = false;
        return handle;
    }

    function setMemoText(handle, text) {
        objects[handle].element.value = text;
    }

    function memoText(handle) {
        return objects[handle].element.value;
    }

    function setWordWrap(handle, wrap) {
        objects[handle].element.classList.toggle('nowrap', !wrap);
    }

    function setScrollBars(handle, visible) {
        objects[handle].element.classList.toggle('noscroll', !visible);
    }

    function setReadOnly(handle, readOnly) {
        objects[handle].element.readOnly = readOnly;
    }

    // --- button ------------------------------------------------------------

    function createButton(formHandle) {
        const handle = createControl(formHandle, 'button', 'button');
        const element = objects[handle].element;
        element.type = 'button';
        element.addEventListener('click', () => post(handle, 0));
        return handle;
    }

    function setButtonCaption(handle, caption) {
        objects[handle].element.textContent = caption;
    }

    // --- radio group -------------------------------------------------------

    function createRadioGroup(formHandle) {
        const handle = createControl(formHandle, 'radiogroup', 'fieldset');
        objects[handle].element.setAttribute('role', 'radiogroup');
        objects[handle].name = uniqueId('answer');
        return handle;
    }

    function clearRadioItems(handle) {
        const control = objects[handle];
        control.element.replaceChildren();
        control.items = [];
    }

    // Only a pick by the person raises "change"; setting .checked does not.
    function addRadioItem(handle, caption) {
        const control = objects[handle];
        const index = control.items.length;
        const row = make('label', 'radio-item', control.element);
        const input = make('input', '', row);
        input.type = 'radio';
        input.name = control.name;
        input.value = String(index);
        input.addEventListener('change', () => post(handle, index));
        input.addEventListener('keydown', (event) => pickByArrow(control, input, event));
        make('span', '', row).textContent = caption;
        control.items.push(input);
    }

    // Arrows pick the item before or after the focused one, round the
    // column's ends, as on the desktop: engines differ here (one stops at
    // the ends), so the page does not leave them to the browser. The pick is
    // a click, which raises "change" as the person's own pick does; Tab and
    // Space stay the browser's.
    const arrowSteps = { ArrowUp: -1, ArrowLeft: -1, ArrowDown: 1, ArrowRight: 1 };

    function pickByArrow(control, input, event) {
        const step = arrowSteps[event.key];
        if (!step || event.altKey || event.ctrlKey || event.metaKey || event.shiftKey)
            return;
        event.preventDefault();
        const items = control.items;
        const next = items[(items.indexOf(input) + step + items.length) % items.length];
        next.focus();
        if (!next.checked)
            next.click();
    }

    // The group and its answers as new elements, the same to the eye and to
    // the program. A screen reader may keep what it has learnt of an object
    // it has met, the name of the answers' group among it (Orca 48 does
    // after a message box has covered them), so a renamed group is made of
    // objects it has not met.
    function renewRadioGroup(handle) {
        const control = objects[handle];
        const chosen = itemIndex(handle);
        const captions = control.items.map((input) => input.parentNode.textContent);
        const fresh = control.element.cloneNode(false);
        Page.dropSelectionIn(control.element);
        control.element.replaceWith(fresh);
        control.element = fresh;
        control.items = [];
        captions.forEach((caption) => addRadioItem(handle, caption));
        setItemIndex(handle, chosen);
    }

    function setItemIndex(handle, index) {
        const control = objects[handle];
        control.items.forEach((input, i) => { input.checked = i === index; });
    }

    function itemIndex(handle) {
        return objects[handle].items.findIndex((input) => input.checked);
    }

    // --- label -------------------------------------------------------------

    function createLabel(formHandle) {
        const handle = createControl(formHandle, 'label', 'span');
        const control = objects[handle];
        control.text = make('span', 'label-text', control.element);
        control.focusElement = control.text;
        return handle;
    }

    function setLabelCaption(handle, caption) {
        const control = objects[handle];
        control.caption = caption;
        if (control.followers)
            return;  // its line is drawn anew, part by part (drawLinePart)
        control.text.textContent = caption;
        if (control.link)
            control.link.textContent = caption;
    }

    // A label that follows another's text goes into that text's own line,
    // among its parts (placeInLine), so that the line is read as it is seen.
    function setFollows(handle, textHandle) {
        const follower = objects[handle];
        const sentence = objects[textHandle];
        sentence.followers = sentence.followers || [];
        sentence.followers.push(follower);
        follower.follows = sentence;
        sentence.element.classList.add('line');
    }

    // The toolkit lays a line out (LayOutLines) from the widths measured
    // here, in the face the browser has given each label, its letters not
    // closed up. The canvas is made when first measured in, which the
    // instruction box, the page's first screen, never is.
    let measuring = null;

    function measuredIn(handle) {
        const control = objects[handle];
        measuring = measuring || document.createElement('canvas').getContext('2d');
        const style = getComputedStyle(control.link || control.text);
        measuring.font = [style.fontStyle, style.fontWeight, style.fontSize, style.fontFamily]
            .join(' ');
        return measuring;
    }

    function textWidth(handle, text) {
        return Math.ceil(measuredIn(handle).measureText(text).width);
    }

    // From the top of the face's ascent to the bottom of its descent.
    function lineHeight(handle) {
        const metrics = measuredIn(handle).measureText(' ');
        return Math.ceil(metrics.fontBoundingBoxAscent + metrics.fontBoundingBoxDescent);
    }

    // A sentence's line is drawn anew part by part (SplitAtBlankRuns), each
    // at its left from the sentence's.
    function clearLine(handle) {
        objects[handle].text.replaceChildren();
    }

    function drawLinePart(handle, words, left) {
        const sentence = objects[handle];
        const part = make('span', 'line-part', sentence.text);
        part.textContent = words;
        part.lineLeft = left;
        Page.setDesign(part, ['left'], [left]);
        hideShownText(sentence);
    }

    // A label of a line goes where the toolkit has laid it out, from its
    // form's left edge; a follower lies inside its sentence, after the parts
    // before it, and is placed from the sentence's own corner.
    function placeInLine(handle, left, top, width, height, letterSpacing) {
        const control = objects[handle];
        const sentence = control.follows;
        if (sentence) {
            const next = Array.from(sentence.text.querySelectorAll(':scope > .line-part'))
                .find((part) => sentence.left + part.lineLeft > left);
            sentence.text.insertBefore(control.element, next || null);
            left -= sentence.left;
            top -= sentence.top;
        }
        Page.setDesign(control.element, ['left', 'top', 'width', 'height'],
                       [left, top, width, height]);
        setLetterSpacing(handle, letterSpacing);
    }

    // Tab reaches a label only where it is asked to (see cycleFocus); a
    // label that is no link can take the focus too.
    function setTabStop(handle, tabStop) {
        const control = objects[handle];
        control.tabStop = tabStop;
        if (tabStop && !control.link)
            control.text.tabIndex = -1;
        else
            control.text.removeAttribute('tabindex');
    }

    // A link follows its address itself; the program's click handler still
    // runs, and the address it hands to ShellOpen is the one just followed
    // (see takeFollowed).
    let followed = null;

    function setLink(handle, address) {
        const control = objects[handle];
        if (!address) {
            if (control.link) {
                control.link.replaceWith(control.text);
                control.link = null;
            }
            control.focusElement = control.text;
            return;
        }
        if (!control.link) {
            control.link = make('a', 'label-text link');
            control.link.addEventListener('click', () => {
                followed = control.link.href;
                post(handle, 0);
            });
            // Space follows a link too, as Enter does.
            control.link.addEventListener('keydown', (event) => {
                if (event.key === ' ' && !event.repeat) {
                    event.preventDefault();
                    control.link.click();
                }
            });
            control.text.replaceWith(control.link);
        }
        control.focusElement = control.link;
        control.link.textContent = control.text.textContent;
        control.link.href = address;
        // A web page opens in a tab of its own, which cannot reach back to
        // this one; a mail address goes to the mail program from here.
        if (/^https?:/i.test(address)) {
            control.link.target = '_blank';
            control.link.rel = 'noopener';
        } else {
            control.link.removeAttribute('target');
            control.link.removeAttribute('rel');
        }
    }

    function takeFollowed(address) {
        const wasFollowed = followed !== null && new URL(address, location.href).href === followed;
        followed = null;
        return wasFollowed;
    }

    function setLetterSpacing(handle, px) {
        const control = objects[handle];
        (control.link || control.text).style.letterSpacing = px ? px + 'px' : '';
    }

    Object.assign(Page, {
        destroyControl, setBounds, setEnabled, setTabOrder, setAccessibleName,
        setAccessibleDescription, createMemo, setMemoText, memoText, setWordWrap, setScrollBars,
        setReadOnly, createButton, setButtonCaption, createRadioGroup, clearRadioItems,
        addRadioItem, setItemIndex, itemIndex, createLabel, setLabelCaption, setFollows, textWidth,
        lineHeight, clearLine, drawLinePart, placeInLine, setTabStop, setLink, takeFollowed, setLetterSpacing,
    });
})();
