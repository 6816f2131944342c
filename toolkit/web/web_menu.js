// A form's menu bar as the ARIA menu bar pattern: top-level items that drop
// down their children or act at once, by mouse and by keyboard (Alt or F10
// to enter, arrows to move, Enter or Space to act, Escape to leave). As on
// the desktop, the menu never keeps the focus: a command runs with the
// focus back where it was before the menu was entered.

(function () {
    const objects = Page.objects;
    const keep = Page.keep;
    const make = Page.make;
    const post = Page.post;

    function createMenuBar(formHandle) {
        const form = objects[formHandle];
        const element = make('div', 'menubar');
        element.setAttribute('role', 'menubar');
        const bar = { kind: 'menubar', element, items: [], returnFocus: null };
        form.menuBar = bar;
        element.addEventListener('keydown', (event) => onKey(bar, event));
        // A click on an item must not take the focus from the controls.
        element.addEventListener('mousedown', (event) => event.preventDefault());
        document.addEventListener('mousedown', (event) => {
            if (!element.contains(event.target))
                closeAll(bar);
        });
        document.addEventListener('keydown', (event) => enterByKey(bar, form, event));
        document.addEventListener('keyup', (event) => enterByAlt(bar, form, event));
        return keep(bar);
    }

    // parentHandle is the bar or an item of it; an item with children drops
    // them down.
    function addMenuItem(barHandle, parentHandle, caption) {
        const bar = objects[barHandle];
        const parent = objects[parentHandle];
        const entry = make('div', 'menu-entry');
        entry.setAttribute('role', 'none');
        const element = make('div', 'menu-item', entry);
        element.setAttribute('role', 'menuitem');
        element.tabIndex = -1;
        element.textContent = caption;
        const item = { element, entry, parent: parent === bar ? null : parent, children: [],
                       menu: null };
        const handle = keep(item);
        item.handle = handle;
        if (item.parent === null) {
            bar.element.appendChild(entry);
            bar.items.push(item);
        } else {
            if (!parent.menu) {
                parent.menu = make('div', 'menu', parent.entry);
                parent.menu.setAttribute('role', 'menu');
                parent.menu.hidden = true;
                parent.element.setAttribute('aria-haspopup', 'menu');
                parent.element.setAttribute('aria-expanded', 'false');
            }
            parent.menu.appendChild(entry);
            parent.children.push(item);
        }
        element.addEventListener('click', () => {
            if (item.menu)
                toggle(bar, item);
            else
                act(bar, item);
        });
        return handle;
    }

    function open(bar, item, focusFirst) {
        closeAll(bar);
        item.menu.hidden = false;
        item.element.setAttribute('aria-expanded', 'true');
        if (focusFirst && item.children[0]) {
            remember(bar);
            item.children[0].element.focus();
        }
    }

    function toggle(bar, item) {
        if (item.menu.hidden)
            open(bar, item, false);
        else
            closeAll(bar);
    }

    function closeAll(bar) {
        for (const item of bar.items) {
            if (item.menu) {
                item.menu.hidden = true;
                item.element.setAttribute('aria-expanded', 'false');
            }
        }
    }

    function remember(bar) {
        if (bar.returnFocus === null && !bar.element.contains(document.activeElement))
            bar.returnFocus = document.activeElement;
    }

    function leave(bar) {
        closeAll(bar);
        const back = bar.returnFocus;
        bar.returnFocus = null;
        // Entered from no control at all, the focus stays on the item.
        if (back && back.isConnected && back !== document.body)
            back.focus();
    }

    function act(bar, item) {
        leave(bar);
        post(item.handle, 0);
    }

    function inBar(bar, form) {
        return form.frame && form.frame.isConnected && Page.modals.length === 0 &&
               bar.element.isConnected;
    }

    function enterByKey(bar, form, event) {
        bar.altAlone = event.key === 'Alt';
        // A drop-down opened by the mouse closes by Escape too.
        if (event.key === 'Escape' && !bar.element.contains(document.activeElement))
            closeAll(bar);
        if (event.key === 'F10' && inBar(bar, form) && !bar.element.contains(event.target)) {
            event.preventDefault();
            enter(bar);
        }
    }

    // Alt pressed and let go alone enters the menu bar, as on the desktop.
    function enterByAlt(bar, form, event) {
        if (event.key !== 'Alt' || !bar.altAlone)
            return;
        bar.altAlone = false;
        if (!inBar(bar, form))
            return;
        event.preventDefault();
        if (bar.element.contains(document.activeElement))
            leave(bar);
        else
            enter(bar);
    }

    function enter(bar) {
        remember(bar);
        if (bar.items[0])
            bar.items[0].element.focus();
    }

    function onKey(bar, event) {
        const focused = bar.items.concat(...bar.items.map((i) => i.children))
                            .find((i) => i.element === document.activeElement);
        if (!focused)
            return;
        // Tab leaves the bar for the form's next tab stop (see cycleFocus).
        if (event.key === 'Tab') {
            closeAll(bar);
            bar.returnFocus = null;
            return;
        }
        const top = focused.parent || focused;
        const at = bar.items.indexOf(top);
        const count = bar.items.length;
        const handled = {
            ArrowRight: () => moveTop(bar, (at + 1) % count, focused.parent !== null),
            ArrowLeft: () => moveTop(bar, (at + count - 1) % count, focused.parent !== null),
            ArrowDown: () => focused.parent ? moveIn(focused, 1) : focused.menu && open(bar, focused, true),
            ArrowUp: () => focused.parent ? moveIn(focused, -1) : focused.menu && open(bar, focused, true),
            Enter: () => activate(bar, focused),
            ' ': () => activate(bar, focused),
            Escape: () => focused.parent ? (closeAll(bar), top.element.focus()) : leave(bar),
        }[event.key];
        if (!handled)
            return;
        event.preventDefault();
        event.stopPropagation();
        handled();
    }

    function activate(bar, item) {
        if (item.menu)
            open(bar, item, true);
        else
            act(bar, item);
    }

    function moveTop(bar, index, keepOpen) {
        const item = bar.items[index];
        closeAll(bar);
        if (keepOpen && item.menu)
            open(bar, item, true);
        else
            item.element.focus();
    }

    function moveIn(item, step) {
        const siblings = item.parent.children;
        const at = siblings.indexOf(item);
        siblings[(at + step + siblings.length) % siblings.length].element.focus();
    }

    function setMenuCaption(handle, caption) {
        objects[handle].element.textContent = caption;
    }

    Object.assign(Page, { createMenuBar, addMenuItem, setMenuCaption });
})();
