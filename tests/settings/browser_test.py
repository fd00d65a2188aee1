"""A real browser uses the settings pages: it chooses English on the welcome page,
changes the POP3 port and adds and selects a proxy through the forms; mq.ini and
proxy.ini then hold the changes. A screenshot of the setup page is kept."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cdp import Browser  # noqa: E402
from mq_instance import MqInstance, free_port  # noqa: E402

OUTPUT = os.path.join(os.environ.get("BUILD_DIR", "."), "test-output", "settings")


def at_page(name):
    return "location.pathname === '/%s' && document.readyState === 'complete'" % name


def submit(form_action, button=None):
    """Clicks the submit button of a form, as a user would."""
    pick = "button[value='%s']" % button if button else "button"
    return ("document.querySelector(\"form[action='%s'] %s\").click()" % (form_action, pick))


def post_form(browser, action, button=None, then="en_setup"):
    """Submits a form and follows the "complete" page (shown at the action's address)
    back to the setup page."""
    browser.evaluate(submit(action, button))
    browser.wait_for("location.pathname === '%s'" % action)
    browser.wait_for(at_page(then))


class BrowserSettings(unittest.TestCase):
    def setUp(self):
        self.mq = MqInstance()
        self.browser = Browser()
        self.base = "http://127.0.0.1:%d" % self.mq.port

    def tearDown(self):
        self.browser.close()
        self.mq.stop()
        self.mq.remove()

    def test_user_changes_settings(self):
        b = self.browser
        b.navigate(self.base + "/welcome")
        b.wait_for(at_page("welcome"))
        b.evaluate("document.querySelector('input[name=LANGUAGE][value=en]').click()")
        post_form(b, "/language")

        new_port = free_port()
        b.evaluate("document.querySelector('input[name=POP3_PORT]').value = '%d'" % new_port)
        b.evaluate("document.querySelector('input[name=DELETE_MAIL]').click()")
        post_form(b, "/setvalue")
        self.assertEqual(b.evaluate("document.querySelector('input[name=POP3_PORT]').value"),
                         str(new_port))
        self.assertTrue(b.evaluate("document.querySelector('input[name=DELETE_MAIL]').checked"))

        b.evaluate("document.querySelector('input[name=PROXY_ADDR_PORT]').value = 'proxy.example.org:8080'")
        b.evaluate("document.querySelector('input[name=PROXY_USER]').value = 'someone'")
        b.evaluate("document.querySelector('input[name=PROXY_PASSWORD]').value = 'pass word'")
        post_form(b, "/addproxy")
        self.assertEqual(b.evaluate("document.querySelectorAll('option').length"), 1)
        self.assertEqual(b.evaluate("document.querySelector('option').textContent"),
                         "proxy.example.org:8080")

        b.evaluate("document.querySelector('input[name=USE_PROXY]').click()")
        post_form(b, "/setproxy", "1")
        self.assertTrue(b.evaluate("document.querySelector('input[name=USE_PROXY]').checked"))

        os.makedirs(OUTPUT, exist_ok=True)
        shot = os.path.join(OUTPUT, "setup.png")
        b.screenshot(shot)
        self.assertGreater(os.path.getsize(shot), 1000)

        # The Japanese pages carry their own charset and show as Japanese.
        b.navigate(self.base + "/ja_setup")
        b.wait_for(at_page("ja_setup"))
        self.assertIn("設定", b.evaluate("document.title"))
        b.screenshot(os.path.join(OUTPUT, "ja_setup.png"))

        self.mq.stop()
        s = self.mq.settings()
        self.assertEqual(s["POP3_PORT"], str(new_port))
        self.assertEqual(s["LANGUAGE"], "en")
        self.assertEqual(s["DELETE_MAIL"], "1")
        self.assertEqual((s["USE_PROXY"], s["PROXY_INDEX"]), ("1", "0"))
        proxies = self.mq.read("proxy.ini")
        self.assertEqual(len(proxies), 256)
        for secret in (b"proxy.example.org", b"someone", b"pass word"):
            self.assertNotIn(secret, proxies)


if __name__ == "__main__":
    unittest.main()
