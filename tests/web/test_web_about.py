"""About on the web: opened from the menu, it names the developer and the
site as links (announced as links, with the right addresses, the site in a
new tab without a way back to this one), Tab goes Ok -> developer -> site,
Escape leaves it open, Ok closes it, and the pass behind it waits inert.

The links are not followed: the mail link would leave the browser and the
site link the machine."""


from harness.web_person import WebTestCase, main
from harness.accessibility import Role, State
from harness.processes import holds_throughout, wait_for
from harness.dom_tree import call_on
from harness.design import (ABOUT_OK_CAPTION, ABOUT_TITLE, ANSWERS, DEVELOPER_MAIL,
                            DEVELOPER_NAME, NEXT_BUTTON, SITE_HOST)
from harness.person import is_about, message_text

LINK_FACTS = """function() {
    return [this.getAttribute("href"), this.getAttribute("target") || "",
            (this.getAttribute("rel") || "").split(/\\s+/).filter(w => w)];
}"""
# What an element tells beside its name: the texts its aria-describedby names.
TOLD = """function() {
    return (this.getAttribute("aria-describedby") || "").split(/\\s+/)
        .map(id => document.getElementById(id)).filter(e => e)
        .map(e => e.textContent).join(" ");
}"""


def reach(user, number, chosen):
    """Answers "Да" up to question `number` (from 1), then picks `chosen` there."""
    user.begin()
    for n in range(1, number):
        user.answer(n, ("Да",), "mouse")
    if chosen:
        user.click_answer(chosen)
    return user.state()


def focused_in_about(user):
    about = user.about_node()
    node = about.find(where=lambda n: n.has(State.FOCUSED)) if about else None
    return (node.role, node.name) if node else None


class About(WebTestCase):
    def about_is_up(self, user):
        return user.about_node() is not None

    def test_names_the_developer_and_the_site_as_links(self):
        user = self.person()
        before = reach(user, 3, "Иногда")
        about = user.open_about()
        self.assertEqual((about.role, about.name), (Role.DIALOG, ABOUT_TITLE))
        self.assertTrue(about.has(State.MODAL), "About is modal")
        user.screenshot("about")

        links = about.find_all(Role.LINK)
        self.assertEqual([link.name for link in links], [DEVELOPER_NAME, SITE_HOST],
                         f"both are announced as links:\n{about.outline()}")
        facts = [call_on(user.session, link.acc, LINK_FACTS) for link in links]
        self.assertEqual(facts[0], [f"mailto:{DEVELOPER_MAIL}", "", []])
        href, target, rel = facts[1]
        self.assertEqual((href.rstrip("/"), target), (f"http://{SITE_HOST}", "_blank"))
        self.assertIn("noopener", rel, "the site's tab gets no hold on this one")
        heard = " ".join(message_text(about).split())
        self.assertEqual(heard, f"Разработал {DEVELOPER_NAME}, специально для сайта {SITE_HOST}",
                         "the line is read whole, in the order it is seen")
        ok = about.find(Role.PUSH_BUTTON, ABOUT_OK_CAPTION)
        self.assertEqual(" ".join(call_on(user.session, ok.acc, TOLD).split()), heard,
                         "Ok, which has the focus when About opens, tells the line too")
        self.assertEqual(links[0].rect.y, links[1].rect.y, "the links are on one line")
        self.assertLess(links[0].rect.right, links[1].rect.x)

        # Ok first, then the links, as on the desktop.
        wait_for("Ok to have the focus",
                 lambda: focused_in_about(user) == (Role.PUSH_BUTTON, ABOUT_OK_CAPTION), 3.0)
        for name in (DEVELOPER_NAME, SITE_HOST):
            user.session.key("Tab")
            wait_for(f"Tab to reach {name}",
                     lambda: focused_in_about(user) == (Role.LINK, name), 3.0)
        user.session.key("Escape")
        self.assertTrue(holds_throughout(lambda: self.about_is_up(user), 1.0),
                        "Escape does not close About")

        user.session.click(*user.about_node().find(Role.PUSH_BUTTON, ABOUT_OK_CAPTION)
                           .rect.center)
        wait_for("About to close on Ok", lambda: not self.about_is_up(user))
        self.assertEqual(user.state().of_pass, before.of_pass, "the pass stands as it was")
        user.click_next()
        wait_for("question 4", lambda: user.state().question == user.questions[3])
        self.assertEqual(user.wait_tones(1), 1.0, "About does not begin a new pass")

    def test_main_window_takes_no_input_while_about_is_open(self):
        user = self.person()
        before = reach(user, 2, "Нет")
        radios = {a: user.radio(a).rect.center for a in ANSWERS}
        next_at = user.on_screen(NEXT_BUTTON).center
        menu = [user.menu_item(c).rect.center for c in ("About", "File")]
        user.open_about()

        def unchanged():
            return user.state().of_pass == before.of_pass and self.about_is_up(user)
        for answer in sorted(ANSWERS, key=lambda a: a != before.checked):
            user.session.click(*radios[answer])
        user.session.click(*next_at)
        for item in menu:
            user.session.click(*item)
        user.session.key("Up", "Tab", "Up")
        self.assertTrue(holds_throughout(unchanged, 1.0),
                        f"input reached the main window under About: {user.state()}")
        self.assertEqual(sum(1 for t in user.tops() if is_about(t)), 1, "one About")

        # Tab goes round About's three and stays in it.
        ok = (Role.PUSH_BUTTON, ABOUT_OK_CAPTION)
        seen = [focused_in_about(user)]
        while seen[-1] != ok and len(seen) < 4:
            user.session.key("Tab")
            seen.append(wait_for("the focus in About", lambda: focused_in_about(user), 3.0))
        self.assertEqual(seen[-1], ok, f"Tab went {seen}")
        user.session.key("space")
        wait_for("About to close by Space on Ok", lambda: not self.about_is_up(user))
        self.assertEqual(user.state().of_pass, before.of_pass)
        user.open_about()
        self.assertTrue(self.about_is_up(user), "About opens again")


if __name__ == "__main__":
    main()
