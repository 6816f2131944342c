"""Only the program's own faults end it. An error or a promise rejection that
something else on the page raises (an extension, a driver's command, a
script run in the console) leaves the program running, answering as before;
a fault raised in the program's own code still replaces it with the page
that says it stopped, with a way to start it again."""


from harness.web_person import WebTestCase, main
from harness.design import ANSWERS
from harness.processes import wait_for
from harness.person import is_main

# Raised by a script of its own, as an extension's are: an uncaught error,
# and unhandled rejections with an error and with none.
FOREIGN = (
    ("an error", "setTimeout(() => { throw new Error('not the program'); }, 0);"),
    ("a rejection", "Promise.reject(new Error('not the program'));"),
    ("a rejection without an error", "Promise.reject('not the program');"),
    ("an error thrown from a listener",
     "addEventListener('click', () => { throw new TypeError('not the program'); },"
     " {once: true});"),
)

# The page's words when the program stopped, from its template, and what
# the page shows now, if it has ended.
STOPPED = """
const stopped = document.getElementById('stopped').dataset.text;
const ended = document.querySelector('main.ended');
return [stopped, ended ? ended.innerText : null];
"""


class Faults(WebTestCase):
    def test_a_fault_not_the_programs_is_ignored(self):
        user = self.person()
        user.begin()
        for number, (what, script) in enumerate(FOREIGN, start=1):
            with self.subTest(raised=what):
                user.session.js(script)
                answer = ANSWERS[number % len(ANSWERS)]
                user.click_answer(answer)
                self.assertEqual(user.session.js(STOPPED)[1], None, f"{what} ended the program")
                user.answer(number, (), "mouse")
                self.assertEqual(user.state().question, user.questions[number])

    def test_the_programs_own_fault_ends_it(self):
        user = self.person()
        user.begin()
        user.session.js(FOREIGN[1][1])
        # The program's own code fails the next time it takes the person's
        # input: a call to what is no longer there, raised in the program.
        user.session.js("Page.takeEvent = undefined;")
        user.session.click(*user.radio(ANSWERS[0]).rect.center)
        stopped, shown = wait_for("the page to say the program stopped",
                                  lambda: (lambda s: s if s[1] is not None else None)(
                                      user.session.js(STOPPED)))
        self.assertIn(stopped, shown)
        self.assertFalse(any(is_main(top) for top in user.tops()),
                         "no window of the program is left")


if __name__ == "__main__":
    main()
