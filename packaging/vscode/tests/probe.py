#!/usr/bin/python3
"""Drives VS Code in headless Chromium as a user would: opens signals.ulp,
types, asks for hover, reads the Problems panel and the notifications, and
edits the user's settings between steps. Prints a line per check."""
import json
import os
import sys
import time

from selenium import webdriver
from selenium.common.exceptions import WebDriverException
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

url, settings_file, screenshot = sys.argv[1:4]
WAIT = int(os.environ.get("PROBE_WAIT", "90"))

options = webdriver.ChromeOptions()
options.binary_location = "/usr/bin/chromium"
for flag in ("--headless=new", "--no-sandbox", "--disable-dev-shm-usage", "--window-size=1400,1000",
             "--no-first-run", "--disable-background-networking", "--disable-component-update",
             "--disable-sync", "--disable-default-apps",
             # Names other than the loopback one resolve to nothing, so the
             # browser sends no traffic anywhere else.
             "--host-resolver-rules=MAP * ~NOTFOUND , EXCLUDE 127.0.0.1"):
    options.add_argument(flag)
driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)

passed = failed = 0


def check(name, ok, seen):
    global passed, failed
    if ok:
        passed += 1
        print(f"ok   {name}")
    else:
        failed += 1
        print(f"FAIL {name}; seen: {seen!r}")


def texts(selector):
    return driver.execute_script(
        "return [...document.querySelectorAll(arguments[0])]"
        ".map(e => e.getAttribute('aria-label') || e.textContent);", selector)


def wait_for(name, selector, test):
    """Polls the text of the elements under selector until test holds."""
    deadline = time.monotonic() + WAIT
    seen = []
    while time.monotonic() < deadline:
        try:
            seen = texts(selector)
        except WebDriverException:
            seen = []
        if test(seen):
            check(name, True, seen)
            return seen
        time.sleep(0.5)
    check(name, False, seen)
    return seen


def keys(*sequence):
    """Each item a string to type or a tuple (modifier..., key) pressed together."""
    for item in sequence:
        chain = ActionChains(driver)
        if isinstance(item, tuple):
            *modifiers, key = item
            for modifier in modifiers:
                chain.key_down(modifier)
            chain.send_keys(key)
            for modifier in reversed(modifiers):
                chain.key_up(modifier)
        else:
            chain.send_keys(item)
        chain.perform()
        time.sleep(0.3)


def go_to(line_column):
    keys((Keys.CONTROL, "g"))
    time.sleep(0.5)
    keys(line_column, Keys.ENTER)
    time.sleep(0.5)


def settings(**values):
    """Rewrites the user's settings.json in VS Code's own editor and saves it,
    as a user would; the workbench then tells the extensions. The settings
    keep that editor from closing brackets and quotes, so what is typed is
    what is saved."""
    with open(settings_file) as file:
        wanted = json.load(file)
    wanted.update({f"tervain.{key}": value for key, value in values.items()})
    keys(Keys.F1)
    time.sleep(1)
    keys("Preferences: Open User Settings (JSON)")
    time.sleep(1)
    keys(Keys.ENTER)
    time.sleep(2)
    keys((Keys.CONTROL, "a"), Keys.DELETE, json.dumps(wanted), Keys.ESCAPE, (Keys.CONTROL, "s"))
    time.sleep(1)
    with open(settings_file) as file:
        saved = file.read()
    try:
        ok = json.loads(saved) == wanted
    except ValueError:
        ok = False
    check(f"settings.json saved with {values}", ok, saved)


def any_with(part):
    return lambda seen: any(part in text for text in seen)


PROBLEMS = ".markers-panel .monaco-list-row"
try:
    driver.get(url)
    wait_for("the workbench opens", ".monaco-workbench .part.editor", lambda seen: len(seen) > 0)
    wait_for("the explorer lists signals.ulp", ".explorer-folders-view .monaco-list-row",
             any_with("signals.ulp"))
    driver.find_element(By.XPATH, "//div[contains(@class, 'explorer-folders-view')]"
                        "//div[contains(@class, 'monaco-list-row')][.//text()[. = 'signals.ulp']]").click()
    wait_for("signals.ulp opens", ".monaco-editor .view-lines", any_with("board(B)"))
    wait_for("the file's language is User Language", "#status\\.editor\\.mode", any_with("User Language"))

    keys((Keys.CONTROL, Keys.SHIFT, "m"))
    wait_for("the Problems panel lists V.dril", PROBLEMS, any_with('did you mean "drill"?'))
    wait_for("no warning for members of one version while versions is both", PROBLEMS,
             lambda seen: any_with("drill")(seen) and not any_with("only in Eagle 4")(seen))

    keys((Keys.CONTROL, "1"))
    go_to("5")
    keys(Keys.END, ".")
    completions = wait_for("typing S. lists the members of UL_SIGNAL", ".suggest-widget .monaco-list-row",
                           lambda seen: all(any(text.startswith(member) for text in seen)
                                            for member in ("name", "vias", "class")))
    keys(Keys.ESCAPE)

    go_to("3:20")
    keys((Keys.CONTROL, "k"), (Keys.CONTROL, "i"))
    wait_for("hover on S.name shows its path", ".monaco-hover", any_with("B.signals.name"))
    keys(Keys.ESCAPE)

    settings(versions="3")
    wait_for("versions 3 flags S.class at once", PROBLEMS, any_with('UL_SIGNAL has "class" only in Eagle 4'))
    settings(versions="both")
    wait_for("versions both takes the warning away again", PROBLEMS,
             lambda seen: any_with("drill")(seen) and not any_with("only in Eagle 4")(seen))

    settings(path="/nonexistent/tervain")
    wait_for("a program that cannot be started is named with the setting to fix",
             ".notifications-toasts .notification-list-item-message",
             lambda seen: any("/nonexistent/tervain" in text and "tervain.path" in text for text in seen))
finally:
    if failed:
        driver.save_screenshot(screenshot)
    driver.quit()

print(f"{passed} passed, {failed} failed")
sys.exit(1 if failed else 0)
